// The player controller's loot and gather calls: the presses that reach a body
// or a gather node on the zone's loot and gather hosts, and their answers
// coming back.

#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCreature.h"
#include "VandrelGather.h"
#include "VandrelGatherHost.h"
#include "VandrelGatherNode.h"
#include "VandrelLootHost.h"
#include "VandrelMath.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerControllerChannel.h"

using VandrelControllerText::ActorText;
using VandrelControllerText::NameText;

// The words that stand for each host type. A specialization has to be declared before the first
// use that would instantiate it, so both stay above the ForwardToHost calls.
template <> struct TVandrelHostWords<IVandrelLootHost>
{
	static constexpr const TCHAR* Words = TEXT("a loot host");
};
template <> struct TVandrelHostWords<IVandrelGatherHost>
{
	static constexpr const TCHAR* Words = TEXT("a gather host");
};

namespace
{
// VandrelLoot::ZoneReasons spells the same word in its own list; change both together.
const FName NoLootHost(TEXT("no_loot_host"));
const FName NoGatherHost(TEXT("no_gather_host"));
const TCHAR* const NoLootSentence = TEXT("nothing in this world can be looted");

// The refusals of a world without the feature's host. They name the body or
// node asked about by its ids, None when the zone does not have it.
FVandrelLootAnswer LootRefusal(EVandrelLootAct Act, AVandrelCreature* Corpse, int64 RollId)
{
	// The corpse may be null here. Act and roll are passed back so that the client can tell which
	// press was refused.
	return FVandrelLootAnswer::Refusal(Act, Corpse, 0, RollId, NoLootHost, NoLootSentence);
}
FVandrelGatherAnswer GatherRefusal(const AVandrelGatherNode* Node)
{
	// A null node still gives a complete refusal, with both ids None, rather than being
	// dereferenced.
	const FName NodeId = Node != nullptr ? Node->GetNodeId() : NAME_None;
	const FName ItemId = Node != nullptr ? VandrelGather::NodeIdFromTags(Node->Tags) : NAME_None;
	return FVandrelGatherAnswer::Refusal(0, NodeId, ItemId, NoGatherHost,
	                                     VandrelGather::RefusalText(NoGatherHost));
}
} // namespace

void AVandrelPlayerController::RegisterLootCalls(TClassBuilder<AVandrelPlayerController>& Class)
{
	using ThisClass = AVandrelPlayerController;
	// Each name must match the string its call site hands to CallRemote, because the call is made
	// by name and not through the function pointer. The calls to the zone carry a validator beside
	// the body; the answers to the client have a body only.
	Class
	    .Server(TEXT("ServerRequestLoot"), &ThisClass::ServerRequestLoot_Implementation,
	            &ThisClass::ServerRequestLoot_Validate)
	    .Server(TEXT("ServerRequestLootTake"), &ThisClass::ServerRequestLootTake_Implementation,
	            &ThisClass::ServerRequestLootTake_Validate)
	    .Server(TEXT("ServerRequestGather"), &ThisClass::ServerRequestGather_Implementation,
	            &ThisClass::ServerRequestGather_Validate)
	    .Client(TEXT("ClientLootAnswered"), &ThisClass::ClientLootAnswered_Implementation)
	    .Client(TEXT("ClientGatherAnswered"), &ThisClass::ClientGatherAnswered_Implementation);
}

// ---------------------------------------------------------------------------
// Call sites. Where a call runs is the network layer's decision.

void AVandrelPlayerController::ServerRequestLoot(AVandrelCreature* Corpse)
{
	// Sends by name; the work is in the _Implementation function registered under this string.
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
	// The refusal lambdas below call this on the zone, and the log and broadcast then happen in
	// ClientLootAnswered_Implementation.
	UE::Net::CallRemote(this, TEXT("ClientLootAnswered"), Answer);
}
void AVandrelPlayerController::ClientGatherAnswered(const FVandrelGatherAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientGatherAnswered"), Answer);
}

// ---------------------------------------------------------------------------
// Validation, run on the zone before a call's body. A refusal is the sender's
// fault: the call is dropped and the connection closed.

bool AVandrelPlayerController::ServerRequestLoot_Validate(AVandrelCreature*)
{
	// The body is not judged here. A reference can arrive null when the zone no longer has that
	// actor, which is no fault of the sender, so it goes on to be answered rather than costing the
	// connection.
	return true;
}
bool AVandrelPlayerController::ServerRequestLootTake_Validate(AVandrelCreature*, int64 RollId)
{
	// A take must name a roll with an id of 1 or more. Zero is what the open request passes for no
	// roll, so a take carrying 0 or a negative id is dropped before its body runs.
	return VandrelMath::IsPositive64(RollId);
}
bool AVandrelPlayerController::ServerRequestGather_Validate(AVandrelGatherNode*)
{
	// As with a body, a node that arrives null passes and is left to the gather answer.
	return true;
}

// ---------------------------------------------------------------------------
// Bodies.

void AVandrelPlayerController::ServerRequestLoot_Implementation(AVandrelCreature* Corpse)
{
	// The three callables are the request made on a host, the text describing the press, and the
	// answer for a world without a host. They capture by reference, so they hold only while this
	// call is running. Roll 0 stands for no roll.
	ForwardToHost<IVandrelLootHost>(
	    [&](IVandrelLootHost& Host) { Host.RequestLoot(this, EVandrelLootAct::Open, Corpse, 0); },
	    [&] { return FString::Printf(TEXT("asked to open the body %s"), *ActorText(Corpse)); },
	    [&] { ClientLootAnswered(LootRefusal(EVandrelLootAct::Open, Corpse, 0)); });
}

void AVandrelPlayerController::ServerRequestLootTake_Implementation(AVandrelCreature* Corpse, int64 RollId)
{
	// Takes the same road as an open, with the other act and a real roll id. The refusal carries
	// that id back, where the open's refusal carries 0.
	ForwardToHost<IVandrelLootHost>(
	    [&](IVandrelLootHost& Host) { Host.RequestLoot(this, EVandrelLootAct::Take, Corpse, RollId); },
	    [&]
	    {
		    // The cast makes the argument exactly the type %lld reads, whatever int64 is on the
		    // platform.
		    return FString::Printf(TEXT("asked to take roll %lld off the body %s"),
		                           static_cast<long long>(RollId), *ActorText(Corpse));
	    },
	    [&] { ClientLootAnswered(LootRefusal(EVandrelLootAct::Take, Corpse, RollId)); });
}

void AVandrelPlayerController::ServerRequestGather_Implementation(AVandrelGatherNode* Node)
{
	// The gather host gets the node as it came, null included. GatherRefusal copes with null too,
	// so both roads accept a node the zone does not have.
	ForwardToHost<IVandrelGatherHost>(
	    [&](IVandrelGatherHost& Host) { Host.RequestGather(this, Node); },
	    [&] { return FString::Printf(TEXT("asked to gather %s"), *ActorText(Node)); },
	    [&] { ClientGatherAnswered(GatherRefusal(Node)); });
}

// ---------------------------------------------------------------------------
// Answers on the owning client: log and re-broadcast.

void AVandrelPlayerController::ClientLootAnswered_Implementation(const FVandrelLootAnswer& Answer)
{
	const FString CreatureId = Answer.CreatureId.ToString();
	// The reason is read before the act: a refused take is logged as a refusal and its item fields
	// are not reported. Rows are counted here too, since the answer has them whatever its outcome.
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
		// A take without a reason is a grant. The mutation id and the replay mark let a repeated
		// answer be told from a second grant in the log.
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
	// Sent after all three branches, so listeners hear refusals as well as successes and have to
	// read Reason themselves. They are given a copy of the answer.
	OnLootAnswered.Broadcast(FVandrelLootAnswer(Answer));
}

void AVandrelPlayerController::ClientGatherAnswered_Implementation(const FVandrelGatherAnswer& Answer)
{
	// An answer without a reason but with a quantity of 0 or less is logged as refused as well,
	// because nothing was gathered.
	if (!Answer.Reason.IsNone() || Answer.Quantity < 1)
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: gather attempt %d at %s refused %s -- %s"), *GetName(),
		       Answer.Attempt, *NameText(Answer.NodeId), *NameText(Answer.Reason), *Answer.Detail);
	}
	else
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: gather attempt %d at %s: %d x %s%s"), *GetName(), Answer.Attempt,
		       *NameText(Answer.NodeId), Answer.Quantity, *NameText(Answer.ItemId),
		       Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
	}
	// The answer goes out unchanged: the quantity test above only picks the log line, so a
	// listener has to make its own.
	OnGatherAnswered.Broadcast(FVandrelGatherAnswer(Answer));
}
