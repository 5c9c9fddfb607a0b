/*
 * Reads the quality data of a bundle: the names of the ranks, the stats items carry at higher
 * ranks, and the crafting settings held in one balance row. The two parsers that walk many rows
 * are lenient, logging a bad entry and carrying on. ParseCraftingQuality is strict: it stops at
 * the first fault, describes it in OutFault and leaves the caller's settings alone.
 * ReadRankWeights serves it and reports faults the same way.
 */
#include "VandrelQualityBundle.h"

#include "VandrelContentRead.h"
#include "VandrelNetLog.h"
#include "VandrelQuality.h"

using namespace VandrelContentRead;

namespace
{
// The upper bound given to ReadWholeNumber before a cast to int32, for ranks as well as for draws
// and the mastery margin. A double holds 2147483647 exactly, so the bound itself is not rounded up
// past the int32 range.
constexpr double LargestRank = static_cast<double>(MAX_int32);

const FJsonObject* FindObject(const FJsonObject& Object, const FString& Key)
{
	return AsObject(Object.TryGetField(Key));
}
} // namespace

namespace VandrelContent
{
// Ranks is added to, not emptied, so earlier entries stay unless a row has the same rank, which
// replaces them. The name and numeral are not checked and may be empty.
bool ParseQualityRanks(const TSharedPtr<FJsonObject>& Bundle, TMap<int32, FVandrelQualityRank>& Ranks)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("item_qualities"));
	if (!Array)
	{
		return false;
	}
	for (int32 Index = 0; Index < Array->Num(); ++Index)
	{
		const FJsonObject* Row = AsObject((*Array)[Index]);
		double Rank = 0.0;
		// An element that is not an object falls into the same warning as one with a bad rank. The
		// pointer test must come first, because the second test reads through Row.
		if (!Row || !ReadWholeNumber(Row->TryGetField(TEXT("rank")), 1.0, LargestRank, Rank))
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("item quality %d in the bundle has no rank above zero and was skipped"), Index);
			continue;
		}
		FVandrelQualityRank Quality;
		Quality.Rank = static_cast<int32>(Rank);
		Quality.Name = ReadText(*Row, TEXT("name"));
		Quality.Numeral = ReadString(*Row, TEXT("numeral"));
		Ranks.Add(Quality.Rank, std::move(Quality));
	}
	return true;
}

// Fills Stats by item id, then by rank, then by stat name. Rank 1 is refused here, so the table
// holds differences in stats from rank 2 upwards and says nothing about rank 1.
bool ParseQualityStats(const TSharedPtr<FJsonObject>& Bundle, FVandrelQualityStatsTable& Stats)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("items"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(
	    *Array,
	    [&](int32, const FJsonObject& Item)
	    {
		    const FString ItemId = ReadString(Item, TEXT("id"));
		    const FJsonObject* QualityStats = FindObject(Item, TEXT("quality_stats"));
		    // An item without quality stats is an ordinary case and is passed over without a
		    // warning.
		    if (ItemId.IsEmpty() || !QualityStats || QualityStats->Values.IsEmpty())
		    {
			    return;
		    }
		    TMap<int32, TMap<FName, float>> ByRank;
		    for (const auto& Entry : QualityStats->Values)
		    {
			    // The reader's result is not tested. Rank starts at 0, so a key that leaves it
			    // unset is caught by the Rank <= 1 test below.
			    int32 Rank = 0;
			    ReadDecimalRankKey(Entry.Key, Rank);
			    const FJsonObject* RankStats = AsObject(Entry.Value);
			    if (Rank <= 1 || !RankStats)
			    {
				    UE_LOG(LogVandrelNet, Warning,
				           TEXT("item %s carries quality_stats.%s, which is not a rank above 1's stats"),
				           *ItemId, *Entry.Key);
				    continue;
			    }
			    // The rank is entered before its stats are read, so it stays with an empty map
			    // even if each stat is dropped. The reference holds good through the inner loop
			    // because nothing is added to ByRank there.
			    TMap<FName, float>& Values = ByRank.Add(Rank, TMap<FName, float>());
			    for (const auto& Stat : RankStats->Values)
			    {
				    double Number = 0.0;
				    // The type is tested because TryGetNumber alone would also accept a string
				    // such as "5".
				    if (!Stat.Value.IsValid() || Stat.Value->Type != EJson::Number ||
				        !Stat.Value->TryGetNumber(Number))
				    {
					    UE_LOG(LogVandrelNet, Warning,
					           TEXT("item %s quality_stats.%s.%s is not a number and was dropped"), *ItemId,
					           *Entry.Key, *Stat.Key);
					    continue;
				    }
				    Values.Add(FName(Stat.Key), NarrowToFloat(Number));
			    }
		    }
		    // An item whose entries were all refused, say with the keys "0" and "1", gets no entry
		    // in the table.
		    if (!ByRank.IsEmpty())
		    {
			    Stats.Add(FName(ItemId), std::move(ByRank));
		    }
	    });
	return true;
}

// Stops at the first bad entry, with the earlier ones already in Weights, so a caller must discard
// the map on false. ParseCraftingQuality does so by passing in members of its local copy. Zero
// draws are allowed, and an empty object succeeds with no weights.
bool ReadRankWeights(const FJsonObject& Value, const FString& Key, TMap<int32, int32>& Weights,
                     FString& OutFault)
{
	const FJsonObject* Object = FindObject(Value, Key);
	if (!Object)
	{
		OutFault = FString::Printf(TEXT("crafting_quality.%s is not an object of ranks"), *Key);
		return false;
	}
	for (const auto& Entry : Object->Values)
	{
		int32 Rank = 0;
		double Draws = 0.0;
		if (!ReadDecimalRankKey(Entry.Key, Rank) || Rank <= 1 ||
		    !ReadWholeNumber(Entry.Value, 0.0, LargestRank, Draws))
		{
			OutFault = FString::Printf(
			    TEXT("crafting_quality.%s.%s is not a whole number of draws for a rank above 1"), *Key,
			    *Entry.Key);
			return false;
		}
		Weights.Add(Rank, static_cast<int32>(Draws));
	}
	return true;
}

bool ParseCraftingQuality(const TSharedPtr<FJsonObject>& Bundle, FVandrelCraftingQuality& Quality,
                          FString& OutFault)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("balance_config"));
	if (!Array)
	{
		OutFault = TEXT("the bundle carries no balance_config array");
		return false;
	}
	const FJsonObject* Value = nullptr;
	// Kept apart from Value so that a missing row and a row whose value is not an object give
	// different faults.
	bool bFound = false;
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		const FJsonObject* Row = AsObject(Element);
		// The key is matched without regard to case, and the first match ends the search, so a
		// second row of that key is ignored.
		if (Row && ReadString(*Row, TEXT("key")).Equals(TEXT("crafting_quality"), ESearchCase::IgnoreCase))
		{
			bFound = true;
			Value = FindObject(*Row, TEXT("value"));
			break;
		}
	}
	if (!bFound)
	{
		OutFault = TEXT("balance_config carries no crafting_quality row");
		return false;
	}
	if (!Value)
	{
		OutFault = TEXT("crafting_quality's value is not an object");
		return false;
	}

	// Everything is gathered in this local copy, so that a fault halfway through cannot leave the
	// caller with half-changed settings.
	FVandrelCraftingQuality Read;
	const FJsonArray* Types = FindArray(*Value, TEXT("types"));
	if (!Types)
	{
		OutFault = TEXT("crafting_quality.types is not a list");
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Type : *Types)
	{
		FString Text;
		if (!Type.IsValid() || Type->Type != EJson::String || !Type->TryGetString(Text) || Text.IsEmpty())
		{
			OutFault = TEXT("crafting_quality.types holds something that is not an item type");
			return false;
		}
		Read.Types.Add(FName(Text));
	}

	double Margin = 0.0;
	if (!ReadWholeNumber(Value->TryGetField(TEXT("mastery_margin")), 1.0, LargestRank, Margin))
	{
		OutFault = TEXT("crafting_quality.mastery_margin is not a whole number above zero");
		return false;
	}
	Read.MasteryMargin = static_cast<int32>(Margin);

	// The second object is read only if the first succeeded, so OutFault keeps the text of the one
	// that failed.
	if (!ReadRankWeights(*Value, TEXT("weights_at_rung"), Read.WeightsAtRung, OutFault) ||
	    !ReadRankWeights(*Value, TEXT("weights_at_mastery"), Read.WeightsAtMastery, OutFault))
	{
		return false;
	}

	const FJsonObject* Price = FindObject(*Value, TEXT("price"));
	if (!Price)
	{
		OutFault = TEXT("crafting_quality.price is not an object of ranks");
		return false;
	}
	for (const auto& Entry : Price->Values)
	{
		int32 Rank = 0;
		double Multiplier = 0.0;
		int64 Millionths = 0;
		// The tests run from left to right and later ones need the earlier: the value pointer
		// before its type, and the multiplier before its conversion. The price is kept as the
		// int64 from that conversion, not as the double.
		if (!ReadDecimalRankKey(Entry.Key, Rank) || Rank <= 1 || !Entry.Value.IsValid() ||
		    Entry.Value->Type != EJson::Number || !Entry.Value->TryGetNumber(Multiplier) ||
		    !VandrelQuality::MultiplierToMillionths(Multiplier, Millionths))
		{
			OutFault = FString::Printf(
			    TEXT("crafting_quality.price.%s is not a number above zero for a rank above 1"), *Entry.Key);
			return false;
		}
		Read.Price.Add(Rank, Millionths);
	}

	// The one place Quality is written, replacing it whole. OutFault is then emptied so that text
	// from an earlier failed call does not outlast a success.
	Quality = std::move(Read);
	OutFault.Empty();
	return true;
}
} // namespace VandrelContent
