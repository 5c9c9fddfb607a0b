/*
 * Reads an explore target from a tag list: a slug from an explore: tag and a reach from an
 * explore_reach_uu: tag. ParseExploreTags walks the whole list before ReadReach judges the reach
 * text, so the two tags may come in either order. A false result with an empty reason means there
 * was no explore: tag; with a reason, the tag was there but unusable.
 */
#include "VandrelExploreTags.h"

namespace VandrelQuest
{
namespace
{
const TCHAR* const ExplorePrefix = TEXT("explore:");
const TCHAR* const ReachPrefix = TEXT("explore_reach_uu:");
// Character counts of the prefixes above, which RightChop relies on; they must change together.
constexpr int32 ExplorePrefixLength = 8;
constexpr int32 ReachPrefixLength = 17;
// Caps the value at 9999999, so the int32 sum in ReadReach cannot overflow.
constexpr int32 MaxReachDigits = 7;

// One to seven decimal digits worth more than 0.
bool ReadReach(const FString& Text, double& OutReach)
{
	if (Text.Len() < 1 || Text.Len() > MaxReachDigits)
	{
		return false;
	}
	int32 Value = 0;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Char = Text[Index];
		if (Char < u'0' || Char > u'9')
		{
			return false;
		}
		Value = Value * 10 + static_cast<int32>(Char - u'0');
	}
	if (Value <= 0)
	{
		return false;
	}
	OutReach = static_cast<double>(Value);
	return true;
}
} // namespace

bool ParseExploreTags(const TArray<FName>& Tags, FName& OutSlug, double& OutReach, FString& OutReason)
{
	OutSlug = FName();
	OutReach = 0.0;
	OutReason.Empty();
	bool bExploreSeen = false;
	bool bReachSeen = false;
	FString ReachText;
	for (const FName& Tag : Tags)
	{
		const FString Text = Tag.ToString();
		if (Text.StartsWith(ExplorePrefix, ESearchCase::CaseSensitive))
		{
			bExploreSeen = true;
			const FString Rest = Text.RightChop(ExplorePrefixLength);
			// A bare explore: tag leaves the slug of an earlier tag in place.
			if (!Rest.IsEmpty())
			{
				OutSlug = FName(Rest);
			}
		}
		else if (Text.StartsWith(ReachPrefix, ESearchCase::CaseSensitive))
		{
			bReachSeen = true;
			ReachText = Text.RightChop(ReachPrefixLength);
		}
	}
	if (!bExploreSeen)
	{
		return false;
	}
	if (OutSlug.IsNone())
	{
		OutReason = TEXT("its explore: tag names no slug");
		return false;
	}
	if (!bReachSeen)
	{
		OutReason = TEXT("it carries no explore_reach_uu: tag");
		return false;
	}
	if (!ReadReach(ReachText, OutReach))
	{
		OutReason = FString::Printf(TEXT("its reach '%s' is not a positive whole number of uu"), *ReachText);
		OutSlug = FName();
		OutReach = 0.0;
		return false;
	}
	return true;
}
} // namespace VandrelQuest
