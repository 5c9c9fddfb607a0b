#pragma once

// The zone's crafting, as the player controller reaches it.

#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"

class APlayerController;

class UVandrelCraftHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelCraftHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelCraftHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelCraftHost, UVandrelCraftHost)

	// Answered with ClientCraftStarted (recipe id and craft time) when the craft
	// begins and ClientCraftAnswered with its outcome; a refusal at once.
	virtual void RequestCraft(APlayerController* Requester, FName RecipeId) = 0;
	// Stops the requester's craft that still waits for its timer and answers it
	// with the reason word; with no such craft nothing is answered.
	virtual void CancelCraft(APlayerController* Requester, FName Reason) = 0;
};
