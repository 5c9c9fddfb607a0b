#pragma once

// Whether two characters are on one side, and where an ally cast goes when the
// target chosen for it is not an ally.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelTargetFacts.h"

namespace VandrelCombat
{
// One named people on both sides is one side whatever the factions; otherwise an
// empty faction on either side leaves the side unknown (and never the same);
// otherwise the side is known and the same when the factions are equal ignoring
// ASCII letter case.
void CompareSides(FName PeopleA, FName PeopleB, const FString& FactionA, const FString& FactionB,
                  bool& bOutSideKnown, bool& bOutSameSide);

// For an ally act: true when the chosen target hands the cast to the caster
// unjudged (a creature, a person, the caster, a player known to be of another
// side). Nothing, a player of the caster's side and a player of unknown side are
// judged as the target.
bool TargetPassesToCast(EVandrelTargetKind Kind, bool bSideKnown, bool bSameSide);
} // namespace VandrelCombat
