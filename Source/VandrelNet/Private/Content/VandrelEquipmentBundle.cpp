/*
 * Adds calling restrictions to items already read and builds the table of words for quality ranks.
 * The items map must be filled before ApplyItemCallings runs, since it only looks items up and
 * never creates them. Unusable rows are counted and reported in one line at the end rather than
 * one by one.
 */
#include "VandrelEquipmentBundle.h"

#include "VandrelContentRead.h"
#include "VandrelNetLog.h"

using namespace VandrelContentRead;

namespace VandrelContent
{
bool ApplyItemCallings(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, FVandrelItem>& Items)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("item_callings"));
	if (!Array)
	{
		return false;
	}
	int32 Applied = 0;
	int32 Unmatched = 0;
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		const FJsonObject* Row = AsObject(Element);
		const FName ItemId = Row ? ReadName(*Row, TEXT("item_id")) : FName();
		const FName CallingId = Row ? ReadName(*Row, TEXT("calling_id")) : FName();
		// Skips the lookup when either name is None. An element that is not an object has both
		// names None, so it is counted as unmatched too.
		FVandrelItem* Item = ItemId.IsNone() || CallingId.IsNone() ? nullptr : Items.Find(ItemId);
		if (!Item)
		{
			++Unmatched;
			continue;
		}
		// A repeated row does not list the calling twice but still counts as applied, so the
		// logged number can exceed the restrictions stored.
		Item->Callings.AddUnique(CallingId);
		++Applied;
	}
	UE_LOG(LogVandrelNet, Log,
	       TEXT("content: %d Calling restriction(s) applied to the items, %d row(s) naming no served item"),
	       Applied, Unmatched);
	return true;
}

bool ParseQualityRankWords(const TSharedPtr<FJsonObject>& Bundle, TMap<int32, FVandrelRankWords>& RankWords)
{
	// Emptied before the array is looked for, so a false answer leaves an empty table and not the
	// previous words.
	RankWords.Empty();
	const FJsonArray* Array = FindArray(Bundle, TEXT("item_qualities"));
	if (!Array)
	{
		return false;
	}
	int32 Skipped = 0;
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		const FJsonObject* Row = AsObject(Element);
		double Rank = 0.0;
		FVandrelRankWords Words;
		if (Row)
		{
			Words.Numeral = ReadString(*Row, TEXT("numeral"));
			Words.Name = ReadString(*Row, TEXT("name"));
		}
		// A rank must also fit the table's int32 key.
		if (!Row ||
		    !ReadWholeNumber(Row->TryGetField(TEXT("rank")), 1.0, static_cast<double>(MAX_int32), Rank) ||
		    Words.Numeral.IsEmpty() || Words.Name.IsEmpty())
		{
			++Skipped;
			continue;
		}
		// The cast is exact because the rank was checked to be whole and within range; a later row
		// of the same rank replaces the earlier words.
		RankWords.Add(static_cast<int32>(Rank), std::move(Words));
	}
	if (Skipped > 0)
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("content: %d item_qualities row(s) without a rank, a name and a numeral were skipped"),
		       Skipped);
	}
	return true;
}
} // namespace VandrelContent
