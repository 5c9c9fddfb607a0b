#pragma once

// Answering a choice a person puts, as the player controller reaches it.

#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"

class APlayerController;

class UVandrelChoiceHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelChoiceHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelChoiceHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelChoiceHost, UVandrelChoiceHost)

	// Answered with ClientTalkAnswered, which carries the choice and its outcome.
	virtual void RequestChoice(APlayerController* Requester, FName NpcId, FName ChoiceId, FName OptionId) = 0;
};
