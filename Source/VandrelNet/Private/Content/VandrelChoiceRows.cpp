/*
 * Reads the questions and their options into a fresh map, then swaps it in whole, so choices from
 * an earlier bundle do not linger. Each choice is checked for its id and person before its other
 * fields are read, and its options are sorted before it is stored. An option without an id costs
 * only that option; the choice itself stays, even with no options left.
 */
#include "VandrelChoiceRows.h"

#include "VandrelContentRead.h"
#include "VandrelNetLog.h"

#include <cmath>

using namespace VandrelContentRead;

namespace
{
// The stricter sort-order read of choices: only a JSON number, truncated.
int32 ReadChoiceSortOrder(const FJsonObject& Row)
{
	const TSharedPtr<FJsonValue> Value = Row.TryGetField(TEXT("sort_order"));
	double Number = 0.0;
	// Numeric text such as "5" fails the type test and takes the fallback of 1, so unnumbered rows
	// sort after an explicit 0 and level with an explicit 1.
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number))
	{
		return 1;
	}
	return SaturateToInt32(std::trunc(Number));
}

// Names in the alphabetical order of their text, ignoring case.
bool TextBefore(FName A, FName B)
{
	return A.ToString().Compare(B.ToString(), ESearchCase::IgnoreCase) < 0;
}
} // namespace

namespace VandrelContent
{
bool ParseChoices(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                  TMap<FName, FVandrelChoiceDefinition>& OutChoices)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("choices"));
	if (!Array)
	{
		return false;
	}
	TMap<FName, FVandrelChoiceDefinition> Choices;
	ForEachObject(
	    *Array,
	    [&](int32 Index, const FJsonObject& Row)
	    {
		    FVandrelChoiceDefinition Choice;
		    const FString IdText = ReadString(Row, TEXT("id"));
		    // An id spelled "None" also becomes the None name and is refused below, just like an
		    // empty one. The text itself is kept for the option Warnings.
		    Choice.Id = NameOf(IdText);
		    Choice.NpcId = ReadName(Row, TEXT("npc_id"));
		    if (Choice.Id.IsNone() || Choice.NpcId.IsNone())
		    {
			    UE_LOG(LogVandrelNet, Warning,
			           TEXT("content version %d: choice %d in the bundle has no %s and was skipped"),
			           ContentVersion, Index, Choice.Id.IsNone() ? TEXT("id") : TEXT("npc_id"));
			    return;
		    }
		    Choice.RegionId = ReadName(Row, TEXT("region_id"));
		    Choice.Prompt = ReadString(Row, TEXT("prompt"));
		    Choice.SortOrder = ReadChoiceSortOrder(Row);
		    if (const FJsonArray* Options = FindArray(Row, TEXT("options")))
		    {
			    ForEachObject(
			        *Options,
			        [&](int32 OptionIndex, const FJsonObject& OptionRow)
			        {
				        FVandrelChoiceOption Option;
				        Option.Id = ReadName(OptionRow, TEXT("id"));
				        if (Option.Id.IsNone())
				        {
					        UE_LOG(
					            LogVandrelNet, Warning,
					            TEXT("content version %d: option %d of choice %s has no id and was skipped"),
					            ContentVersion, OptionIndex, *IdText);
					        return;
				        }
				        Option.Label = ReadString(OptionRow, TEXT("label"));
				        Option.SortOrder = ReadChoiceSortOrder(OptionRow);
				        Choice.Options.Add(std::move(Option));
			        });
			    // Lower sort orders come first and ties go by id: b with 1, a with 1 and c with 0
			    // end as c, a, b. The sort is stable, so options with equal orders and ids keep
			    // their bundle order.
			    Choice.Options.StableSort(
			        [](const FVandrelChoiceOption& A, const FVandrelChoiceOption& B) {
				        return A.SortOrder != B.SortOrder ? A.SortOrder < B.SortOrder
				                                          : TextBefore(A.Id, B.Id);
			        });
		    }
		    Choice.ContentVersion = ContentVersion;
		    // The key is copied out first so that the Add does not depend on a Choice that is
		    // being moved from.
		    const FName Key = Choice.Id;
		    Choices.Add(Key, std::move(Choice));
	    });
	OutChoices = std::move(Choices);
	return true;
}
} // namespace VandrelContent
