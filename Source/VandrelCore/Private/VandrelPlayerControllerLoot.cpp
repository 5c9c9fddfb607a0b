// The player controller's gather and loot calls: the presses that reach a
// gather node or a body on the zone, and the loot answer coming back.

#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCreature.h"
#include "VandrelGather.h"
#include "VandrelGatherHost.h"
#include "VandrelGatherNode.h"
#include "VandrelHosts.h"
#include "VandrelLog.h"
#include "VandrelLootHost.h"
#include "VandrelMath.h"
#include "VandrelPlayerController.h"

namespace
{
const FName NoLootHost(TEXT("no_loot_host"));
const FName NoGatherHost(TEXT("no_gather_host"));
const TCHAR* const NoLootSentence = TEXT("nothing in this world can be looted");

FString ActorText(const AActor* Actor)
{
	return Actor != nullptr ? Actor->GetName() : FString(TEXT("None"));
}
} // namespace

void AVandrelPlayerController::RegisterGatherAndLootCalls(TClassBuilder<AVandrelPlayerController>& Class)
{
	using ThisClass = AVandrelPlayerController;
	Class
	    .Server(TEXT("ServerRequestLoot"), &ThisClass::ServerRequestLoot_Implementation,
	            &ThisClass::ServerRequestLoot_Validate)
	    .Server(TEXT("ServerRequestLootTake"), &ThisClass::ServerRequestLootTake_Implementation,
	            &ThisClass::ServerRequestLootTake_Validate)
	    .Server(TEXT("ServerRequestGather"), &ThisClass::ServerRequestGather_Implementation,
	            &ThisClass::ServerRequestGather_Validate)
	    .Client(TEXT("ClientLootAnswered"), &ThisClass::ClientLootAnswered_Implementation);
}

void AVandrelPlayerController::ServerRequestLoot(AVandrelCreature* Corpse)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestLoot"), Corpse);
}
void AVandrelPlayerController::ServerRequestLootTake(AVandrelCreature* Corpse, int64 RollId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestLootTake"), Corpse, RollId);
}
void AVandrelPlayerController::ServerRequestGather(AVandrelGatherNode* Node)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestGather"), Node);
}
void AVandrelPlayerController::ClientLootAnswered(const FVandrelLootAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientLootAnswered"), Answer);
}

bool AVandrelPlayerController::ServerRequestLoot_Validate(AVandrelCreature*)
{
	return true;
}
bool AVandrelPlayerController::ServerRequestLootTake_Validate(AVandrelCreature*, int64 RollId)
{
	return VandrelMath::IsPositive64(RollId);
}
bool AVandrelPlayerController::ServerRequestGather_Validate(AVandrelGatherNode*)
{
	return true;
}

void AVandrelPlayerController::ServerRequestLoot_Implementation(AVandrelCreature* Corpse)
{
	if (IVandrelLootHost* Host = VandrelHosts::Find<IVandrelLootHost>(this))
	{
		Host->RequestLoot(this, EVandrelLootAct::Open, Corpse, 0);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to open the body %s in a world whose game mode is not a loot host; refused"),
	       *GetName(), *ActorText(Corpse));
	ClientLootAnswered(
	    FVandrelLootAnswer::Refusal(EVandrelLootAct::Open, Corpse, 0, 0, NoLootHost, NoLootSentence));
}

void AVandrelPlayerController::ServerRequestLootTake_Implementation(AVandrelCreature* Corpse, int64 RollId)
{
	if (IVandrelLootHost* Host = VandrelHosts::Find<IVandrelLootHost>(this))
	{
		Host->RequestLoot(this, EVandrelLootAct::Take, Corpse, RollId);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to take roll %lld off the body %s in a world whose game mode is not a loot host; "
	            "refused"),
	       *GetName(), static_cast<long long>(RollId), *ActorText(Corpse));
	ClientLootAnswered(
	    FVandrelLootAnswer::Refusal(EVandrelLootAct::Take, Corpse, 0, RollId, NoLootHost, NoLootSentence));
}

void AVandrelPlayerController::ServerRequestGather_Implementation(AVandrelGatherNode* Node)
{
	if (IVandrelGatherHost* Host = VandrelHosts::Find<IVandrelGatherHost>(this))
	{
		Host->RequestGather(this, Node);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to gather %s in a world whose game mode is not a gather host; refused"), *GetName(),
	       *ActorText(Node));
	const FName NodeId = Node != nullptr ? Node->GetNodeId() : NAME_None;
	const FName ItemId = Node != nullptr ? VandrelGather::NodeIdFromTags(Node->Tags) : NAME_None;
	ClientGatherAnswered(FVandrelGatherAnswer::Refusal(0, NodeId, ItemId, NoGatherHost,
	                                                   VandrelGather::RefusalText(NoGatherHost)));
}

void AVandrelPlayerController::ClientLootAnswered_Implementation(const FVandrelLootAnswer& Answer)
{
	const FString CreatureId = Answer.CreatureId.ToString();
	if (!Answer.Reason.IsNone())
	{
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: loot %s at %s (roll %lld) attempt %d refused: %s -- %s; %d row(s) listed"),
		       *GetName(), Answer.Act == EVandrelLootAct::Take ? TEXT("take") : TEXT("open"), *CreatureId,
		       static_cast<long long>(Answer.RollId), Answer.Attempt, *Answer.Reason.ToString(),
		       *Answer.Detail, Answer.Rows.Num());
	}
	else if (Answer.Act == EVandrelLootAct::Take)
	{
		UE_LOG(
		    LogVandrel, Log,
		    TEXT("%s: loot take at %s attempt %d: roll %lld, %d x %s under mutation %lld%s; %d row(s) left"),
		    *GetName(), *CreatureId, Answer.Attempt, static_cast<long long>(Answer.RollId), Answer.Quantity,
		    *Answer.ItemId.ToString(), static_cast<long long>(Answer.MutationId),
		    Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""), Answer.Rows.Num());
	}
	else
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: loot open at %s attempt %d: %d row(s), %d s left"), *GetName(),
		       *CreatureId, Answer.Attempt, Answer.Rows.Num(), Answer.SecondsLeft);
	}
	OnLootAnswered.Broadcast(FVandrelLootAnswer(Answer));
}
