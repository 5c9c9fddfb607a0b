/*
 * Takes a press through fact gathering and a verdict to either a refusal or a request to
 * character-service, and later settles the reply. JudgeGather collects the facts first and lets
 * VandrelGather::RequestReason pick one word from them; no word means the gather is sent. The
 * reply returns through a lambda to HandleGatherAnswered with the attempt, node, item and respawn
 * time of the press. Pending joins the two halves: a node enters it once the client has taken the
 * request and leaves it when the answer is handled. Refusals from both halves end in RefuseGather.
 */
#include "VandrelGatherZone.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Misc/Guid.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelGather.h"
#include "VandrelGatherClient.h"
#include "VandrelGatherNode.h"
#include "VandrelItem.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelReach.h"
#include "VandrelServerLog.h"

#include <cmath>
#include <utility>

namespace
{
const FName ReachRow(TEXT("gather_reach_uu"));
const FName RespawnRow(TEXT("gather_respawn_seconds"));
const FName NotSent(TEXT("not_sent"));
const FName Unanswered(TEXT("unanswered"));

// A positive balance number, or 0 (and false) without one.
bool ReadPositiveRow(const UVandrelContentClient* Content, FName Row, double& OutValue)
{
	// OutValue is 0 on every failing path. NaN, infinity, zero and negative numbers are treated
	// like a missing row, and reading into a local keeps such a value away from the caller.
	OutValue = 0.0;
	double Value = 0.0;
	if (Content == nullptr || !Content->FindBalanceNumber(Row, Value) || !std::isfinite(Value) ||
	    Value <= 0.0)
	{
		return false;
	}
	OutValue = Value;
	return true;
}
} // namespace

// KeysSent starts at 0 in every keeper, so the fresh GUID in RunId is what keeps a new keeper's
// keys apart from those of an earlier run.
FVandrelGatherZone::FVandrelGatherZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
                                       FAskAgain InOnBagChanged)
    : GameMode(InGameMode), RegionId(InRegionId), OnBagChanged(std::move(InOnBagChanged)),
      RunId(FGuid::NewGuid().ToString(EGuidFormats::DigitsLower))
{
	const FString Region = RegionId.ToString();
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: gathering is up; this run's gather keys begin gather-%s-%s-"), *Region,
	       *(RegionId.IsNone() ? FString() : Region.ToLower()), *RunId);
}

bool FVandrelGatherZone::IsPending(const AVandrelGatherNode* Node) const
{
	// The set holds non-const pointers, hence the const_cast; the node itself is not changed.
	return Node != nullptr &&
	       Pending.Contains(TWeakObjectPtr<AVandrelGatherNode>(const_cast<AVandrelGatherNode*>(Node)));
}

double FVandrelGatherZone::Now() const
{
	const AVandrelGameMode* Owner = GameMode.Get();
	const UWorld* World = Owner != nullptr ? Owner->GetWorld() : nullptr;
	return World != nullptr ? World->GetTimeSeconds() : 0.0;
}

void FVandrelGatherZone::JudgeGather(APlayerController* Requester, AVandrelGatherNode* Node)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		return;
	}
	// The number is taken before any check, so a refused press uses one up as well. It is copied
	// out because the reference into the map is good only until the map changes.
	int32& Attempt = Attempts.FindOrAdd(Controller->GetUniqueID(), 0);
	++Attempt;
	const int32 ThisAttempt = Attempt;

	AVandrelGameMode* Owner = GameMode.Get();
	UWorld* World = Owner != nullptr ? Owner->GetWorld() : nullptr;
	UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
	const UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(GameInstance);
	const AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>();
	const FString CharacterId = State != nullptr ? State->GetCharacterId() : FString();
	const AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	// IsValid turns a null node away before the calls after it. A node of another world counts as
	// not found, even though its id is still read for the log and the answer.
	const bool bUsable =
	    IsValid(Node) && !Node->IsActorBeingDestroyed() && World != nullptr && Node->GetWorld() == World;
	const FName NodeId = Node != nullptr ? Node->GetNodeId() : NAME_None;
	const FName ItemId = bUsable ? VandrelGather::NodeIdFromTags(Node->Tags) : NAME_None;
	const double Present = Now();

	double Reach = 0.0;
	double Respawn = 0.0;
	FVandrelGatherFacts Facts;
	Facts.bAdmitted = !CharacterId.IsEmpty();
	Facts.bHasPawn = Pawn != nullptr;
	// A pawn whose maximum health is 0 is not called dead: 0 of 0 gives false, 0 of 100 gives
	// true.
	Facts.bDead = Pawn != nullptr && Pawn->GetMaxHealth() > 0.f && Pawn->GetHealth() <= 0.f;
	Facts.bNodeFound = bUsable && !NodeId.IsNone() && !ItemId.IsNone();
	// A missing row leaves its number at 0, which is why the presence of each row travels as a
	// fact of its own.
	Facts.bHasReachRow = ReadPositiveRow(Content, ReachRow, Reach);
	Facts.bHasRespawnRow = ReadPositiveRow(Content, RespawnRow, Respawn);
	Facts.bWithinReach = Pawn != nullptr && bUsable &&
	                     VandrelReach::IsWithin(Pawn->GetActorLocation(), Node->GetActorLocation(), Reach);
	Facts.bSpent = bUsable && !Node->IsReadyAt(Present);
	Facts.bInFlight = bUsable && IsPending(Node);
	// For the logs only; -1 stands for a distance that could not be measured.
	const double Distance =
	    Pawn != nullptr && bUsable
	        ? VandrelReach::GroundDistance(Pawn->GetActorLocation(), Node->GetActorLocation())
	        : -1.0;

	const FName Word = VandrelGather::RequestReason(Facts);
	const FString Region = RegionId.ToString();
	if (!Word.IsNone())
	{
		// The log shows the item's display name, falls back to its id, and shows nothing for a
		// node without an item.
		FString ItemName = ItemId.IsNone() ? FString() : ItemId.ToString();
		FVandrelItem Item;
		if (Content != nullptr && !ItemId.IsNone() && Content->FindItem(ItemId, Item) &&
		    !Item.DisplayName.IsEmpty())
		{
			ItemName = Item.DisplayName.ToString();
		}
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT("zone %s: gather attempt %d at %s (%s): %.0f uu from the pawn against a reach row of %.0f, "
		         "%.0f s until the bed grows back, respawn row %.0f s"),
		    *Region, ThisAttempt, *NodeId.ToString(), *ItemName, Distance, Reach,
		    bUsable ? Node->SecondsUntilReady(Present) : 0.0, Respawn);
		RefuseGather(Controller, ThisAttempt, NodeId, ItemId, Word, VandrelGather::RefusalText(Word));
		return;
	}

	const FString Key = VandrelGather::MutationKey(RegionId, RunId, KeysSent + 1);
	// The player, the node or the keeper may be gone when the reply arrives, so none of the three
	// is kept alive by the request. The other values are copied as they stood at the press; a
	// respawn row changed in the meantime does not alter this gather.
	const TWeakPtr<FVandrelGatherZone> WeakThis = AsWeak();
	const TWeakObjectPtr<AVandrelPlayerController> WeakController(Controller);
	const TWeakObjectPtr<AVandrelGatherNode> WeakNode(Node);
	const FVandrelGatherOutcomeDelegate Completion = FVandrelGatherOutcomeDelegate::CreateLambda(
	    [WeakThis, WeakController, WeakNode, ThisAttempt, NodeId, ItemId, Respawn,
	     Key](const FVandrelGatherOutcome& Reply)
	    {
		    if (const TSharedPtr<FVandrelGatherZone> Zone = WeakThis.Pin())
		    {
			    Zone->HandleGatherAnswered(WeakController, WeakNode, ThisAttempt, NodeId, ItemId, Respawn,
			                               Key, Reply);
		    }
	    });
	UVandrelGatherClient* Gathers = UGameInstance::GetSubsystem<UVandrelGatherClient>(GameInstance);
	if (Gathers != nullptr && Gathers->Gather(CharacterId, ItemId, NodeId, Key, Completion))
	{
		// Only a request the client took moves the number on and marks the node. With KeysSent at
		// 4 the key is made from 5; when Gather returns false the count stays 4 and the next key
		// is made from 5 again.
		++KeysSent;
		Pending.Add(WeakNode);
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: gather attempt %d by %s at %s (%s), %.0f of %.0f uu, sent under %s"), *Region,
		       ThisAttempt, *CharacterId, *NodeId.ToString(), *ItemId.ToString(), Distance, Reach, *Key);
		return;
	}
	UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the gather of %s at %s for %s was not sent -- %s"),
	       *Region, *ItemId.ToString(), *NodeId.ToString(), *CharacterId,
	       Gathers != nullptr
	           ? *Gathers->DescribeWhyNotSent()
	           : TEXT("this process has no gather client (every process but a dedicated server)"));
	// The node was not added to Pending, so this failure does not block the next press.
	RefuseGather(Controller, ThisAttempt, NodeId, ItemId, NotSent, VandrelGather::RefusalText(NotSent));
}

void FVandrelGatherZone::HandleGatherAnswered(TWeakObjectPtr<AVandrelPlayerController> Controller,
                                              TWeakObjectPtr<AVandrelGatherNode> Node, int32 Attempt,
                                              FName NodeId, FName ItemAsked, double RespawnSeconds,
                                              const FString& Key, const FVandrelGatherOutcome& Reply)
{
	// Done before the reply is looked at, so a grant, a refusal and a missing answer all free the
	// node. A path that skipped this would leave it refused as in flight.
	Pending.Remove(Node);
	const FString Region = RegionId.ToString();
	AVandrelPlayerController* Player = Controller.Get();
	if (Reply.bGranted)
	{
		// The node is spent even when the player has left. Spend gets the time of the answer, not
		// of the press, with the respawn seconds read at the press.
		const double Present = Now();
		if (AVandrelGatherNode* Spent = Node.Get())
		{
			Spent->Spend(Present, RespawnSeconds);
		}
		const int32 Quantity = static_cast<int32>(Reply.Quantity);
		if (Reply.bReplayed)
		{
			// A replay repeats a grant made earlier under the same key, so adding its quantity to
			// Units would count those units twice.
			++Counters.Replayed;
		}
		else
		{
			++Counters.Granted;
			Counters.Units += Reply.Quantity;
		}
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: gather attempt %d at %s granted %d x %s under %s%s%s; the bed grows back in "
		            "%.0f s"),
		       *Region, Attempt, *NodeId.ToString(), Quantity, *Reply.ItemId.ToString(), *Key,
		       Reply.bReplayed ? TEXT(" (a replay)") : TEXT(""),
		       Reply.MutationId >= 1
		           ? *FString::Printf(TEXT(", claim %lld"), static_cast<long long>(Reply.MutationId))
		           : TEXT(""),
		       RespawnSeconds);
		// A different item is only logged: the grant stands, and the player is told the item the
		// service named.
		if (Reply.ItemId != ItemAsked)
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: the gather at %s asked for %s and the service granted %s"), *Region,
			       *NodeId.ToString(), *ItemAsked.ToString(), *Reply.ItemId.ToString());
		}
		// The node and the counters are settled by now; a player who has left misses only the
		// answer and the bag read.
		if (Player == nullptr)
		{
			return;
		}
		FVandrelGatherAnswer Answer;
		Answer.Attempt = Attempt;
		Answer.NodeId = NodeId;
		Answer.ItemId = Reply.ItemId;
		Answer.Quantity = Quantity;
		Answer.bReplayed = Reply.bReplayed;
		Player->ClientGatherAnswered(Answer);
		if (OnBagChanged)
		{
			OnBagChanged(Player);
		}
		return;
	}
	// A reply without a reason and one whose reason is already "unanswered" take the same path
	// below. Any other word is a refusal, passed on with the sentence that came with it.
	const FName Word = Reply.Reason.IsNone() ? Unanswered : Reply.Reason;
	if (Word != Unanswered)
	{
		RefuseGather(Player, Attempt, NodeId, ItemAsked, Word, Reply.Sentence);
		return;
	}
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: the gather under %s was not answered (%s); the bed stands and the bag is re-read"),
	       *Region, *Key, *Reply.Sentence);
	// Without an answer the service may or may not have put the units in the bag, so the bag is
	// read again to show what it holds. The node is not spent, since nothing confirms a grant.
	if (Player != nullptr && OnBagChanged)
	{
		OnBagChanged(Player);
	}
	RefuseGather(Player, Attempt, NodeId, ItemAsked, Unanswered, VandrelGather::RefusalText(Unanswered));
}

void FVandrelGatherZone::RefuseGather(AVandrelPlayerController* Controller, int32 Attempt, FName NodeId,
                                      FName ItemId, FName Word, const FString& Sentence)
{
	// Counting and logging come before the controller is tested, so a refusal that arrives after
	// the player has left still shows in both.
	const bool bKnown = Counters.CountRefusal(Word);
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: gather attempt %d by %s at %s refused %s%s -- %s"),
	       *RegionId.ToString(), Attempt, Controller != nullptr ? *Controller->GetName() : TEXT("None"),
	       *NodeId.ToString(), *Word.ToString(),
	       bKnown ? TEXT("") : TEXT(" (a word this build does not count; counted unknown_to_this_build)"),
	       *Sentence);
	if (Controller != nullptr)
	{
		Controller->ClientGatherAnswered(
		    FVandrelGatherAnswer::Refusal(Attempt, NodeId, ItemId, Word, Sentence));
	}
}
