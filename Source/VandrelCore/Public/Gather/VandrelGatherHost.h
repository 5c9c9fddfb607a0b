#pragma once

// Gathering at nodes, as the player controller reaches it.

#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"

class APlayerController;
class AVandrelGatherNode;

class UVandrelGatherHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelGatherHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelGatherHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelGatherHost, UVandrelGatherHost)

	// Answered with ClientGatherAnswered.
	virtual void RequestGather(APlayerController* Requester, AVandrelGatherNode* Node) = 0;
};
