#pragma once

// Opening bodies and taking their rows, as the player controller reaches them.

#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"
#include "VandrelLootAnswer.h"

class APlayerController;
class AVandrelCreature;

class UVandrelLootHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelLootHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelLootHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelLootHost, UVandrelLootHost)

	// RollId is 0 for Open and the chosen roll for Take. Answered with ClientLootAnswered.
	virtual void RequestLoot(APlayerController* Requester, EVandrelLootAct Act, AVandrelCreature* Corpse,
	                         int64 RollId) = 0;
};
