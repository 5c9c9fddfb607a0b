/*
 * Works out whether two parties share a side, and which targets a cast may be passed.
 */
#include "VandrelSides.h"

namespace VandrelCombat
{
void CompareSides(FName PeopleA, FName PeopleB, const FString& FactionA, const FString& FactionB,
                  bool& bOutSideKnown, bool& bOutSameSide)
{
	// A shared people settles it at once; different peoples still go on to the faction test.
	if (!PeopleA.IsNone() && PeopleA == PeopleB)
	{
		bOutSideKnown = true;
		bOutSameSide = true;
		return;
	}
	if (FactionA.IsEmpty() || FactionB.IsEmpty())
	{
		bOutSideKnown = false;
		bOutSameSide = false;
		return;
	}
	bOutSideKnown = true;
	bOutSameSide = FactionA.Equals(FactionB, ESearchCase::IgnoreCase);
}

bool TargetPassesToCast(EVandrelTargetKind Kind, bool bSideKnown, bool bSameSide)
{
	switch (Kind)
	{
	case EVandrelTargetKind::Creature:
	case EVandrelTargetKind::Person:
	case EVandrelTargetKind::Caster:
		return true;
	case EVandrelTargetKind::Player:
		// An unknown side blocks a player target, so an empty faction does not count as hostile.
		return bSideKnown && !bSameSide;
	case EVandrelTargetKind::None:
		return false;
	}
	return false;
}
} // namespace VandrelCombat
