// The zone's answers to the player controller's requests, the one way the
// controller reaches the zone. Each feature answers its own requests; until
// it does, a request is refused at once with the word a world without the
// feature's host gives, so no client waits for an answer that never comes.
// Only the game's controller is answered.

#include "VandrelChat.h"
#include "VandrelChatRefusalDetails.h"
#include "VandrelGameMode.h"
#include "VandrelLootAnswer.h"
#include "VandrelLootKeeper.h"
#include "VandrelPlayerController.h"
#include "VandrelServerLog.h"
#include "VandrelTalkRefusal.h"

namespace
{
const FName NoLootHost(TEXT("no_loot_host"));

AVandrelPlayerController* GameController(APlayerController* Requester)
{
	return Cast<AVandrelPlayerController>(Requester);
}
} // namespace

void AVandrelGameMode::RequestLoot(APlayerController* Requester, EVandrelLootAct Act,
                                   AVandrelCreature* Corpse, int64 RollId)
{
	// Only a dedicated zone keeps corpses: without the keeper every request
	// is refused at once, uncounted.
	UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: %s has nothing of its own to do yet"), *RegionText(),
	       TEXT("RequestLoot"));
	if (LootKeeper)
	{
		LootKeeper->JudgeLootRequest(Requester, Act, Corpse, RollId);
		return;
	}
	if (AVandrelPlayerController* Controller = GameController(Requester))
	{
		Controller->ClientLootAnswered(FVandrelLootAnswer::Refusal(
		    Act, Corpse, 0, RollId, NoLootHost, TEXT("nothing in this world can be looted yet")));
	}
}
