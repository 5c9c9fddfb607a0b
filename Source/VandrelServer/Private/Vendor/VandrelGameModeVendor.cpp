// Purchases and sales at a counter: judged on the zone with facts it gathers
// itself (the character, its body, the counter's row and the person keeping
// it standing within reach, the shelf or the bag as the zone last read it,
// whether an act of the character is still on the wire or awaits its
// settlement, whether a purchase can be settled at all), recorded with
// character-service under a fresh key, and answered; a recorded trade's claim
// goes to the settlement queue and the bag is read again. The zone prices
// nothing: the price and the copper come from character-service's answer.

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCraftClient.h"
#include "VandrelGameMode.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelReach.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelServiceGlue.h"
#include "VandrelSettlementClient.h"
#include "VandrelVendor.h"

#include <cmath>

namespace
{
// RequestVendorTrade gathers the facts of a press, lets VandrelVendor::RequestReason name the
// first objection, and either refuses or hands over to SendVendorTrade. The outcome comes back
// later in HandleVendorAnswered, which counts it, queues the claim and tells the player if still
// there. CraftState ties the two together: a character is marked as on the wire before the send,
// and the mark must come off on every way out, or IsTradeBusy would keep reporting the character
// busy. Refusals for a present player end in RefuseVendorTrade, which counts, logs and answers.
const FName TalkReachRow(TEXT("npc_talk_reach_uu"));
const FName UnknownWord(TEXT("unknown_to_this_build"));
const FName NotSentWord(TEXT("not_sent"));
const FName UnansweredWord(TEXT("unanswered"));
const FName NoReachRowWord(TEXT("no_reach_row"));

FString NameOf(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("None"));
}

FVector RootOf(const AActor* Actor)
{
	const USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
	return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

// First index of VendorState.VendorRequests: sales are row 0, purchases row 1.
int32 OperationRow(EVandrelVendorOperation Operation)
{
	return Operation == EVandrelVendorOperation::Buy ? 1 : 0;
}

// The result's column of the vendor counters: traded, refused, unanswered, not_sent.
int32 ResultColumn(FName Word)
{
	// Column 0 is never returned, because only refusals ask; HandleVendorAnswered raises it
	// directly for a trade that went through. A word from the service, or one of the zone's other
	// words, lands in column 1.
	if (Word == NotSentWord)
	{
		return 3;
	}
	return Word == UnansweredWord ? 2 : 1;
}
// The subject of a press: a purchase names a shelf's item, a sale a stack of
// the bag as the zone last read it (its id as the bag stores it, whatever case
// the client wrote, since character-service is sent its own spelling).
struct FVendorSubject
{
	FName ItemId;
	FString InstanceId;
	// False means that the shelf or the bag lacks the subject; for a purchase ItemId is filled all
	// the same.
	bool bHave = false;
};

// Turns the client's text into something the zone has seen itself. For a purchase the text is an
// item id and InstanceId stays empty; for a sale it is a stack's instance id, and both ids come
// from the bag.
FVendorSubject FindVendorSubject(bool bBuy, bool bVendor, const FVandrelVendorDefinition& Vendor,
                                 const AVandrelPlayerState* State, const FString& Subject)
{
	FVendorSubject Item;
	if (bBuy)
	{
		Item.ItemId = FName(*Subject);
		for (const FVandrelVendorStock& Shelf : Vendor.Stock)
		{
			// bVendor guards against a definition that was never found, so without a counter
			// nothing counts as shelved.
			Item.bHave = Item.bHave || (bVendor && Shelf.ItemId == Item.ItemId);
		}
	}
	else if (State != nullptr)
	{
		const FVandrelBagSnapshot Bag = State->GetBag();
		for (const FVandrelBagStack& Stack : Bag.Stacks)
		{
			// Case is ignored for the match only. If the bag stores ab12 and the client wrote
			// AB12, the sale goes out as ab12.
			if (Stack.InstanceId.Equals(Subject, ESearchCase::IgnoreCase))
			{
				Item.bHave = true;
				Item.ItemId = Stack.ItemId;
				Item.InstanceId = Stack.InstanceId;
				break;
			}
		}
	}
	return Item;
}

// A craft or trade of the character on the wire, or a claim of it still queued.
bool IsTradeBusy(const AVandrelGameMode& GameMode, const FString& CharacterId)
{
	// Two stretches make up one busy period: the act on the wire, then its claim in the queue.
	// Checking just one would let a second trade start in the other.
	bool bAwaitingSettlement = false;
	for (const FVandrelPendingSettlement& Entry : GameMode.SettlementState.PendingSettlements)
	{
		bAwaitingSettlement =
		    bAwaitingSettlement || Entry.CharacterId.Equals(CharacterId, ESearchCase::IgnoreCase);
	}
	return VandrelVendor::IsBusy(GameMode.CraftState.IsActOnWire(CharacterId), bAwaitingSettlement);
}

// A purchase is sold only when its claim can be settled with economy-service.
bool CanSettlePurchases(const AVandrelGameMode& GameMode)
{
	UVandrelSettlementClient* Settler =
	    UGameInstance::GetSubsystem<UVandrelSettlementClient>(GameMode.FindGameInstance());
	// A client that exists but is not ready counts the same as none.
	return Settler != nullptr && Settler->IsReady();
}

// What a refusal's sentence and a sent trade's line say of the counter.
struct FCounterFacts
{
	int32 Version = 0;
	FString VendorName;
	FString CounterName; // the person keeping it, else the counter's own name
	bool bKept = false;
	// In Unreal units, like ReachRow; it stays 0 when it could not be measured.
	float Distance = 0.f;
	double ReachRow = 0.0;
};

// The reach row a press at a counter shares with a press at a person, said once for both.
void SayNoCounterReach(AVandrelGameMode& GameMode, int32 Version)
{
	// The flag belongs to TalkState, so if a press at a person has already logged the missing row,
	// nothing more is logged here.
	if (VandrelZone::SayOnce(GameMode.TalkState.bSaidNoTalkReach))
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: content version %d carries no positive balance_config row %s, so this "
		            "zone judges NO press at a person or a counter and refuses every one no_reach_row "
		            "until the bundle carries it"),
		       *GameMode.RegionText(), Version, *TalkReachRow.ToString());
	}
}

// The player's sentence of a refused press at a counter.
FString VendorRefusalDetail(FName Word, const FCounterFacts& Counter, FName VendorId, const FString& Subject)
{
	FString Detail;
	const FString W = Word.ToString();
	if (W == TEXT("not_admitted"))
	{
		Detail = TEXT("no admitted character is behind this connection");
	}
	else if (W == TEXT("no_pawn"))
	{
		Detail = TEXT("you have no body in the world to stand at a counter with");
	}
	else if (W == TEXT("dead"))
	{
		Detail = TEXT("you are dead");
	}
	else if (W == TEXT("no_such_vendor"))
	{
		Detail = FString::Printf(TEXT("this zone's content (version %d) has no counter %s"), Counter.Version,
		                         *VendorId.ToString());
	}
	else if (W == TEXT("no_person_actor"))
	{
		// The word covers two cases: a counter whose keeper is not standing in the zone, and a
		// counter whose row names no keeper at all.
		Detail = Counter.bKept ? FString::Printf(TEXT("%s is not in this zone"), *Counter.CounterName)
		                       : FString::Printf(TEXT("nobody keeps the counter %s"), *Counter.VendorName);
	}
	else if (W == TEXT("no_reach_row"))
	{
		Detail = FString::Printf(TEXT("this zone's content (version %d) carries no reach for a counter"),
		                         Counter.Version);
	}
	else if (W == TEXT("out_of_reach"))
	{
		// A distance of 450 against a row of 300 reads as 4.5 m away and a reach of 3.0 m.
		Detail = FString::Printf(TEXT("%s is %.1f m away and a counter reaches %.1f m"), *Counter.CounterName,
		                         Counter.Distance * 0.01f, static_cast<float>(Counter.ReachRow) * 0.01f);
	}
	else if (W == TEXT("not_in_stock"))
	{
		Detail = FString::Printf(TEXT("%s does not shelve %s"), *Counter.VendorName, *Subject);
	}
	else if (W == TEXT("not_in_bag"))
	{
		Detail = FString::Printf(TEXT("your bag holds no stack %s, as this zone last read it"), *Subject);
	}
	else if (W == TEXT("settling"))
	{
		Detail = TEXT("your last trade or craft is still being answered or settled; a moment");
	}
	else
	{
		// Takes every word without a branch above, so a new word in RequestReason needs its own
		// branch or the player is told about settling.
		Detail = TEXT("this zone cannot settle a purchase with economy-service right now, so nothing is "
		              "sold to you on credit; selling still works");
	}
	return Detail;
}

// Records an accepted press with character-service under a fresh key; the
// answer comes to HandleVendorAnswered. One that cannot leave is refused not_sent.
void SendVendorTrade(AVandrelGameMode& GameMode, AVandrelPlayerController& Controller,
                     EVandrelVendorOperation Operation, FName VendorId, const FVendorSubject& Item,
                     const FString& Subject, int32 Quantity, int32 Attempt, const FString& CharacterId,
                     const FCounterFacts& Counter)
{
	const TCHAR* Verb = VandrelVendor::OperationWord(Operation);
	const bool bBuy = Operation == EVandrelVendorOperation::Buy;
	// Made once for each accepted press and also captured by the callback, so the log lines of the
	// send and of the answer can be matched by key.
	const FString Key = VandrelNet::NewIdempotencyKey();
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(&GameMode);
	const FVandrelPlayerKey WeakController(&Controller);
	// CharacterId is captured by value next to the weak controller, because the mark has to be
	// cleared and the claim settled even when the player has left and there is no player state to
	// ask.
	const FVandrelTradeComplete OnAnswered = FVandrelTradeComplete::CreateLambda(
	    [WeakThis, WeakController, CharacterId, Operation, VendorId, Attempt,
	     Key](const FVandrelTradeOutcome& Outcome)
	    {
		    if (AVandrelGameMode* Self = WeakThis.Get())
		    {
			    Self->HandleVendorAnswered(WeakController, CharacterId, Operation, VendorId, Attempt, Key,
			                               Outcome);
		    }
	    });
	// Marked before the send, so that an answer can only ever clear a mark that is already there;
	// the failed send below takes it off again.
	GameMode.CraftState.NoteActOnWire(CharacterId);
	UVandrelCraftClient* Trader =
	    UGameInstance::GetSubsystem<UVandrelCraftClient>(GameMode.FindGameInstance());
	// A purchase is named by item id, a sale by the bag's instance id, so the two calls differ in
	// that argument alone.
	const bool bSent =
	    Trader != nullptr &&
	    (bBuy ? Trader->BuyFromVendor(CharacterId, VendorId, Item.ItemId, Quantity, Key, OnAnswered)
	          : Trader->SellToVendor(CharacterId, VendorId, Item.InstanceId, Quantity, Key, OnAnswered));
	if (bSent)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s asks to %s %d x %s (%s) at %s (attempt %d), %.1f m from %s; sent "
		            "under key %s"),
		       *GameMode.RegionText(), *CharacterId, Verb, Quantity, *Item.ItemId.ToString(),
		       bBuy ? *Subject : *Item.InstanceId, *VendorId.ToString(), Attempt, Counter.Distance * 0.01f,
		       *Counter.CounterName, *Key);
		return;
	}
	// No answer will come for a trade that never left, so the mark has to come off here; left on,
	// the character would read as busy at its next press.
	GameMode.CraftState.NoteActAnswered(CharacterId);
	UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the %s at %s for %s was not sent -- %s"),
	       *GameMode.RegionText(), Verb, *VendorId.ToString(), *CharacterId,
	       Trader != nullptr ? *Trader->DescribeWhyNotSent(CharacterId)
	                         : TEXT("this process has no craft client (a build or configuration fault; a "
	                                "listen host takes this branch too)"));
	GameMode.RefuseVendorTrade(&Controller, Operation, VendorId, Attempt, NotSentWord,
	                           TEXT("the trade could not be sent to character-service; nothing was traded"));
}
} // namespace

// Gathers all the facts first, without stopping at one that fails, and leaves it to RequestReason
// to choose the word. Each lookup must therefore cope with what an earlier one did not find.
void AVandrelGameMode::RequestVendorTrade(APlayerController* Requester, EVandrelVendorOperation Operation,
                                          FName VendorId, const FString& Subject, int32 Quantity)
{
	const TCHAR* Verb = VandrelVendor::OperationWord(Operation);
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: a %s at %s was requested through %s, which is not a AVandrelPlayerController; "
		            "nothing can be answered"),
		       *RegionText(), Verb, *VendorId.ToString(), *NameOf(Requester));
		return;
	}
	// A player's first press is attempt 1. Refused presses use up numbers as well.
	const int32 Attempt = ++VendorState.VendorAttempts.FindOrAdd(FVandrelPlayerKey(Controller), 0);
	const bool bBuy = Operation == EVandrelVendorOperation::Buy;

	UVandrelContentClient* Content = GetContentClient();
	const int32 Version = Content != nullptr ? Content->GetContentVersion() : 0;
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
	// An empty id stands for not admitted, whether the player state is missing or has no character
	// yet.
	const FString CharacterId = State != nullptr ? State->GetCharacterId() : FString();
	const bool bAdmitted = !CharacterId.IsEmpty();
	const AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	// With a maximum of 0 the body is not taken for dead, so 0 of 0 passes and 0 of 100 does not.
	const bool bDead = Pawn != nullptr && Pawn->GetMaxHealth() > 0.f && Pawn->GetHealth() <= 0.f;
	FVandrelVendorDefinition Vendor;
	const bool bVendor = Content != nullptr && Content->FindVendor(VendorId, Vendor);
	// A counter can exist in the content without a keeper. Keeper then stays null, and bKept lets
	// the refusal say so.
	const bool bKept = bVendor && !Vendor.NpcId.IsNone();
	const AVandrelNpc* Keeper = bKept ? FindPersonActor(Vendor.NpcId) : nullptr;
	FString CounterName = Vendor.DisplayName;
	FVandrelNpcDefinition Person;
	// Content needs no null check here, since bKept implies bVendor and that implies Content. A
	// keeper without a row or a display name leaves the counter's own name in place.
	if (bKept && Content->FindNpc(Vendor.NpcId, Person) && !Person.DisplayName.IsEmpty())
	{
		CounterName = Person.DisplayName;
	}
	double ReachRow = 0.0;
	// A row of zero or less is treated as no row.
	const bool bReachRow =
	    Content != nullptr && Content->FindBalanceNumber(TalkReachRow, ReachRow) && ReachRow > 0.0;
	float Distance = 0.f;
	bool bInReach = false;
	// If this is skipped, bInReach is false because the body, the keeper or the row is missing,
	// and each of those is handed to RequestReason as a fact of its own.
	if (Pawn != nullptr && Keeper != nullptr && bReachRow)
	{
		Distance = static_cast<float>(VandrelReach::GroundDistance(RootOf(Pawn), RootOf(Keeper)));
		bInReach = VandrelReach::IsWithin(RootOf(Pawn), RootOf(Keeper), ReachRow);
	}
	const FVendorSubject Item = FindVendorSubject(bBuy, bVendor, Vendor, State, Subject);
	// The queue is not searched with an empty id; a connection without a character is simply not
	// busy.
	const bool bBusy = bAdmitted && IsTradeBusy(*this, CharacterId);
	const bool bSettleable = CanSettlePurchases(*this);
	const FCounterFacts Counter{Version, Vendor.DisplayName, CounterName, bKept, Distance, ReachRow};

	// The facts are a long run of bools told apart by position alone, so two swapped by mistake
	// would compile and yield the wrong word.
	const FName Word =
	    VandrelVendor::RequestReason(Operation, bAdmitted, Pawn != nullptr, bDead, bVendor, Keeper != nullptr,
	                                 bReachRow, bInReach, Item.bHave, bBusy, bSettleable);
	if (!Word.IsNone())
	{
		if (Word == NoReachRowWord)
		{
			SayNoCounterReach(*this, Version);
		}
		RefuseVendorTrade(Controller, Operation, VendorId, Attempt, Word,
		                  VendorRefusalDetail(Word, Counter, VendorId, Subject));
		return;
	}
	SendVendorTrade(*this, *Controller, Operation, VendorId, Item, Subject, Quantity, Attempt, CharacterId,
	                Counter);
}

void AVandrelGameMode::HandleVendorAnswered(TWeakObjectPtr<APlayerController> WeakController,
                                            const FString& CharacterId, EVandrelVendorOperation Operation,
                                            FName VendorId, int32 Attempt, const FString& Key,
                                            const FVandrelTradeOutcome& Outcome)
{
	// Comes before any branch, so the mark is lifted for a trade, a refusal and a silence alike,
	// and for a player who has left.
	CraftState.NoteActAnswered(CharacterId);
	// A copy, whose counter, operation and attempt are then overwritten with those of the press,
	// so the client gets back what it asked under, whatever the outcome held.
	FVandrelVendorAnswer Answer = Outcome.Answer;
	Answer.VendorId = VendorId;
	Answer.Operation = Operation;
	Answer.Attempt = Attempt;
	const TCHAR* Verb = VandrelVendor::OperationWord(Operation);
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(WeakController.Get());
	// An empty reason means that the trade was recorded; any other word is a refusal or a silence.
	if (Answer.Reason.IsNone())
	{
		++VendorState.VendorRequests[OperationRow(Operation)][0];
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT("zone %s: the %s at %s for %s (attempt %d, key %s) is answered: %d x %s at %d, settle %lld "
		         "under mutation %lld%s%s"),
		    *RegionText(), Verb, *VendorId.ToString(), *CharacterId, Attempt, *Key, Answer.Quantity,
		    *Answer.ItemId.ToString(), Answer.UnitPriceSeen, static_cast<long long>(Answer.SettleCopper),
		    static_cast<long long>(Answer.MutationId), Outcome.bReplayed ? TEXT(" (a replay)") : TEXT(""),
		    Outcome.bRetried ? TEXT(" (on the retry)") : TEXT(""));
		// A claim needs both an id to settle under and an amount. With an id and 0 copper, or with
		// copper and no id, the trade still counts as traded but nothing is queued.
		if (Answer.bHasMutationId && Answer.SettleCopper != 0)
		{
			// Controller may be null here. The claim is queued before the player is looked at,
			// because a recorded trade has to be settled whether or not anybody is there to be
			// told.
			QueueSettlement(Controller, CharacterId, VandrelVendor::OperationMetricWord(Operation),
			                Answer.MutationId, Answer.SettleCopper);
		}
		else
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: the %s at %s for %s answered with no settleable claim (id %s, settle %lld); "
			         "nothing is settled"),
			    *RegionText(), Verb, *VendorId.ToString(), *CharacterId,
			    Answer.bHasMutationId ? TEXT("present") : TEXT("absent"),
			    static_cast<long long>(Answer.SettleCopper));
		}
		if (Controller != nullptr)
		{
			Controller->ClientVendorAnswered(Answer);
			// The zone does not work out the new bag itself; until this read arrives, a sale is
			// judged on the old one.
			RequestBag(Controller);
			return;
		}
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: a %s at %s was answered (HTTP %d) after its player had left; counted and "
		            "settled, nobody to tell"),
		       *RegionText(), Verb, *VendorId.ToString(), Outcome.HttpStatus);
		return;
	}
	if (Controller != nullptr)
	{
		// A refusal or a silence: the trade may still have landed, so the bag follows the service.
		RefuseVendorTrade(Controller, Operation, VendorId, Attempt, Answer.Reason, Answer.Detail);
		RequestBag(Controller);
		return;
	}
	// RefuseVendorTrade would do this counting, but it is not called without a player, so word and
	// column are raised by hand. An unanswered purchase goes to row 1, column 2.
	CountVendorRefusal(Answer.Reason);
	++VendorState.VendorRequests[OperationRow(Operation)][Answer.Reason == UnansweredWord ? 2 : 1];
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: a %s at %s was refused (HTTP %d, %s) after its player had left; counted, nobody to "
	            "tell"),
	       *RegionText(), Verb, *VendorId.ToString(), Outcome.HttpStatus, *Answer.Reason.ToString());
}

// Serves the zone's own refusals and the service's alike. Each call raises two counters, one by
// word and one by operation and result, so it must run once for each refused press.
void AVandrelGameMode::RefuseVendorTrade(APlayerController* Controller, EVandrelVendorOperation Operation,
                                         FName VendorId, int32 Attempt, FName Word, const FString& Detail)
{
	CountVendorRefusal(Word);
	++VendorState.VendorRequests[OperationRow(Operation)][ResultColumn(Word)];
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: %s at %s by %s (attempt %d) refused: %s -- %s"),
	       *RegionText(), VandrelVendor::OperationWord(Operation), *VendorId.ToString(), *NameOf(Controller),
	       Attempt, *Word.ToString(), *Detail);
	if (AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(Controller))
	{
		// The refusal is built anew from the arguments, so nothing else from the service's answer
		// reaches the client.
		Game->ClientVendorAnswered(FVandrelVendorAnswer::Refusal(Operation, VendorId, Attempt, Word, Detail));
	}
}

// A word neither list knows counts as unknown, with a warning each time.
void AVandrelGameMode::CountVendorRefusal(FName Word)
{
	// Built at the first refusal and kept. A word in both lists is held once, and the order has no
	// meaning here.
	static const TSet<FName> Known = []
	{
		TSet<FName> Set;
		for (const FName& Each : VandrelVendor::ZoneReasons())
		{
			Set.Add(Each);
		}
		for (const FName& Each : VandrelVendor::ServiceReasons())
		{
			Set.Add(Each);
		}
		return Set;
	}();
	// None counts as unknown too, even if a list should contain it.
	if (!Word.IsNone() && Known.Contains(Word))
	{
		VandrelZone::CountWord(VendorState.VendorRefusals, Word);
		return;
	}
	VandrelZone::CountWord(VendorState.VendorRefusals, UnknownWord);
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: a trade was refused with '%s', a word this build does not know; it is shown to the "
	            "player as it came and counted as unknown_to_this_build"),
	       *RegionText(), *Word.ToString());
}
