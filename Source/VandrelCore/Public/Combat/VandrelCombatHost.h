#pragma once

// The zone's fighting: attacks and casts from the player controller, and what
// creatures report when they are hurt, killed or leave a fight.

#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"
#include "VandrelTargetChoice.h"

class APlayerController;
class AController;
class AVandrelCreature;

class UVandrelCombatHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelCombatHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelCombatHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelCombatHost, UVandrelCombatHost)

	// Answered with ClientAttackAnswered: refused, landed or killed.
	virtual void RequestAttack(APlayerController* Requester, const FVandrelTargetChoice& Target) = 0;
	// Damage that left the creature alive. Instigator may be null.
	virtual void NoteCreatureDamaged(AVandrelCreature* Creature, AController* Instigator, float Damage) = 0;
	// Damage that killed the creature. Killer may be null.
	virtual void NoteCreatureKilled(AVandrelCreature* Creature, AController* Killer) = 0;
	// The creature's disengage clock ran out and its fight is over.
	virtual void NoteCreatureDisengaged(AVandrelCreature* Creature) = 0;
	// Answered with ClientCastAnswered: started and later landed, interrupted or
	// target lost; or refused at once.
	virtual void RequestCast(APlayerController* Requester, int32 SlotNo,
	                         const FVandrelTargetChoice& Target) = 0;
};
