/*
 * Builds a short text that names a pawn. The overload taking a pointer finds the pawn's kind and
 * gathers its names, then hands them to the other overload, which does the formatting.
 */
#include "VandrelPawnDescription.h"

#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "VandrelCreature.h"
#include "VandrelNpc.h"

namespace VandrelTarget
{
FString DescribePawn(EVandrelTargetKind Kind, const FString& ObjectName, const FString& ShownName, bool bDead)
{
	switch (Kind)
	{
	case EVandrelTargetKind::None:
		return TEXT("nothing");
	case EVandrelTargetKind::Creature:
		// A dead creature Wolf_3 shown as Wolf reads "Wolf_3 (Wolf, dead)".
		return FString::Printf(TEXT("%s (%s%s)"), *ObjectName, *ShownName, bDead ? TEXT(", dead") : TEXT(""));
	case EVandrelTargetKind::Person:
		return FString::Printf(TEXT("%s (%s)"), *ObjectName, *ShownName);
	case EVandrelTargetKind::Player:
	case EVandrelTargetKind::Caster:
		break;
	}
	return FString::Printf(TEXT("%s (%s)"), *ObjectName, ShownName.IsEmpty() ? TEXT("a player") : *ShownName);
}

FString DescribePawn(const APawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return DescribePawn(EVandrelTargetKind::None, FString(), FString(), false);
	}
	if (const auto* Creature = Cast<AVandrelCreature>(Pawn))
	{
		return DescribePawn(EVandrelTargetKind::Creature, Creature->GetName(), Creature->GetDisplayName(),
		                    Creature->IsDead());
	}
	if (const auto* Person = Cast<AVandrelNpc>(Pawn))
	{
		return DescribePawn(EVandrelTargetKind::Person, Person->GetName(), Person->GetDisplayName(), false);
	}
	// Any pawn that is neither a creature nor an NPC is described as a player. Without a player
	// state the name is empty, which the formatter replaces with "a player".
	const APlayerState* State = Pawn->GetPlayerState();
	return DescribePawn(EVandrelTargetKind::Player, Pawn->GetName(),
	                    State != nullptr ? State->GetPlayerName() : FString(), false);
}
} // namespace VandrelTarget
