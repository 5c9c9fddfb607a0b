#pragma once

// The zone's chat relay, as the player controller reaches it.

#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"
#include "VandrelChatRecords.h"

class APlayerController;

class UVandrelChatHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelChatHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelChatHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelChatHost, UVandrelChatHost)

	// A refusal comes back as ClientChatAnswered; an accepted line reaches each
	// recipient, the sender included, as ClientChatLine once the chat service took it.
	virtual void RequestChat(APlayerController* Requester, const FVandrelChatRequest& Request) = 0;
};
