/*
 * Pure functions over rows and plain facts, with nothing kept between calls: pending takes, spent
 * re-asks and distances all come in as arguments. The frame rule goes by the same drawn test the
 * rows use, and the take-everything list goes by the same takeable test as a single row.
 */
#include "VandrelLootWindow.h"
#include "VandrelReach.h"

#include <algorithm>

namespace VandrelLootWindow
{
bool IsRowDrawn(const FVandrelLootRow& Row)
{
	return Row.State == EVandrelLootRowState::Ready || Row.State == EVandrelLootRowState::Taking;
}

bool IsRowTakeable(const FVandrelLootRow& Row, bool bPending)
{
	return Row.State == EVandrelLootRowState::Ready && Row.RollId >= 1 && !bPending;
}

TArray<int64> TakeableRollIds(const TArray<FVandrelLootRow>& Rows, const TSet<int64>& Pending)
{
	TArray<int64> Ids;
	for (const FVandrelLootRow& Row : Rows)
	{
		// A roll listed twice is named once. For Ready rows 5, 5 and 7 with 7 pending, the result
		// is just 5.
		if (IsRowTakeable(Row, Pending.Contains(Row.RollId)) && !Ids.Contains(Row.RollId))
		{
			Ids.Add(Row.RollId);
		}
	}
	return Ids;
}

FText RowStateWords(EVandrelLootRowState State, bool bPending)
{
	if (State == EVandrelLootRowState::Taking || (State == EVandrelLootRowState::Ready && bPending))
	{
		return NSLOCTEXT("Vandrel", "LootRowTaking", "Taking");
	}
	return FText();
}

EVandrelLootFrame DecideFrame(const TArray<FVandrelLootRow>& Rows, bool bReasksSpent)
{
	bool bRolling = false;
	for (const FVandrelLootRow& Row : Rows)
	{
		// One drawn row outweighs any rolling ones, so Rolling then Ready gives Show. Rolling then
		// Taken gives Wait, and Close once the re-asks are spent.
		if (IsRowDrawn(Row))
		{
			return EVandrelLootFrame::Show;
		}
		bRolling = bRolling || Row.State == EVandrelLootRowState::Rolling;
	}
	return bRolling && !bReasksSpent ? EVandrelLootFrame::Wait : EVandrelLootFrame::Close;
}

const TCHAR* FrameWord(EVandrelLootFrame Frame)
{
	switch (Frame)
	{
	case EVandrelLootFrame::Wait:
		return TEXT("wait");
	case EVandrelLootFrame::Show:
		return TEXT("show");
	default:
		return TEXT("close");
	}
}

EVandrelLootWalkAway DecideWalkAway(bool bBodyExists, bool bBodyDead, bool bPawnExists, bool bReachKnown,
                                    double Distance, double Reach)
{
	// Tested before the distance, so a missing body reads as gone even when the player is also out
	// of reach.
	if (!bBodyExists || !bBodyDead)
	{
		return EVandrelLootWalkAway::BodyGone;
	}
	// Out of the reach the zone's loot keeper judges a take by.
	if (bPawnExists && bReachKnown && Reach > 0.0 && !VandrelReach::IsDistanceWithin(Distance, Reach))
	{
		return EVandrelLootWalkAway::WalkedAway;
	}
	return EVandrelLootWalkAway::Stay;
}

bool ShiftTakesEverything(bool bInverted, bool bShiftHeld)
{
	// Not inverted, Shift takes everything. Inverted, a plain click does and Shift takes one.
	return bShiftHeld != bInverted;
}

bool IsBodyEndingReason(FName Reason)
{
	return Reason == FName(TEXT("expired")) || Reason == FName(TEXT("forfeited")) ||
	       Reason == FName(TEXT("no_such_corpse"));
}

FText TakenSentence(const FText& ItemName, int32 Quantity, bool bReplayed)
{
	// Without grouping, 1200 reads as 1200 in every culture that would otherwise separate the
	// thousands.
	const FText Count = FText::AsNumber(Quantity, &FNumberFormattingOptions::DefaultNoGrouping());
	return bReplayed
	           ? FText::Format(NSLOCTEXT("Vandrel", "LootTakenReplayed",
	                                     "{0} x {1} is in your bag (the zone had that answer already)."),
	                           ItemName, Count)
	           : FText::Format(NSLOCTEXT("Vandrel", "LootTaken", "{0} x {1} is in your bag."), ItemName,
	                           Count);
}

FText WalkAwaySentence(EVandrelLootWalkAway Outcome)
{
	switch (Outcome)
	{
	case EVandrelLootWalkAway::BodyGone:
		return NSLOCTEXT("Vandrel", "LootCorpseGone", "The body is gone.");
	case EVandrelLootWalkAway::WalkedAway:
		return NSLOCTEXT("Vandrel", "LootWalkedAway", "You walked away from the body.");
	default:
		return FText();
	}
}

FText TitleWords(const FText& CreatureName)
{
	// Formatting an empty name would leave a leading space before the word.
	if (CreatureName.IsEmpty())
	{
		return NSLOCTEXT("Vandrel", "LootTitleUnnamed", "Remains");
	}
	return FText::Format(NSLOCTEXT("Vandrel", "LootTitle", "{0} Remains"), CreatureName);
}

FVector2D FramePosition(const FVector2D& Pointer, const FVector2D& PictureOffset, const FVector2D& FrameSize,
                        const FVector2D& ViewportSize, float Margin)
{
	const double M = Margin;
	// The max is outermost, so the near margin wins. With a viewport 1920 wide, margin 10, pointer
	// 1900 and offset 40, a 300 wide frame lands at min(1610, 1860) = 1610; a 2000 wide one gives
	// -90 and is held at 10.
	return FVector2D(std::max(M, std::min(ViewportSize.X - M - FrameSize.X, Pointer.X - PictureOffset.X)),
	                 std::max(M, std::min(ViewportSize.Y - M - FrameSize.Y, Pointer.Y - PictureOffset.Y)));
}
} // namespace VandrelLootWindow
