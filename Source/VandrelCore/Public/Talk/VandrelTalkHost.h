#pragma once

// Talking to people and acting on their quests, as the player controller reaches it.

#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"
#include "VandrelTalkAnswer.h"

class APlayerController;

class UVandrelTalkHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelTalkHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelTalkHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelTalkHost, UVandrelTalkHost)

	// Answered with ClientTalkAnswered.
	virtual void RequestTalk(APlayerController* Requester, FName NpcId) = 0;
	// Accepting or turning in a quest; answered with ClientTalkAnswered.
	virtual void RequestTalkAct(APlayerController* Requester, FName NpcId, FName QuestId,
	                            EVandrelTalkAct Act) = 0;
};
