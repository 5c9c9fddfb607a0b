// The settlement queue: every copper claim of a recorded act waits here until
// economy-service has settled it or given an answer that asking again cannot
// change. Each entry keeps its own key for every send; the pump sends every
// entry that is not in flight, so one claim is never on the wire twice. The
// queue outlives the player whose act made the claim.

#include "Engine/GameInstance.h"
#include "HAL/PlatformTime.h"
#include "VandrelGameMode.h"
#include "VandrelServerLog.h"
#include "VandrelServiceGlue.h"
#include "VandrelSettlementClient.h"

namespace
{
const FName AlreadySettled(TEXT("mutation_already_settled"));

// The operation's row of the counters, or INDEX_NONE for one counted nowhere.
int32 OperationIndex(FName Operation)
{
	const FName Operations[4] = {FName(TEXT("vendor_sell")), FName(TEXT("vendor_buy")), FName(TEXT("craft")),
	                             FName(TEXT("quest_complete"))};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		if (Operations[Index] == Operation)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

// The result's column: recorded, replayed, refused, unanswered, not_sent.
int32 ResultIndex(const FString& Word)
{
	if (Word == TEXT("recorded"))
	{
		return 0;
	}
	if (Word == TEXT("replayed"))
	{
		return 1;
	}
	return Word == TEXT("refused") ? 2 : 3;
}
} // namespace

// A recorded act's claim (a mutation id and a non-zero amount, which the
// caller checks) queued and sent at once.
void AVandrelGameMode::QueueSettlement(APlayerController* Controller, const FString& CharacterId,
                                       const FString& Operation, int64 MutationId, int64 Amount)
{
	FVandrelPendingSettlement& Entry = SettlementState.PendingSettlements.AddDefaulted_GetRef();
	Entry.CharacterId = CharacterId;
	Entry.Controller = Controller;
	Entry.Operation = FName(*Operation);
	Entry.MutationId = MutationId;
	Entry.Amount = Amount;
	Entry.Key = VandrelNet::NewIdempotencyKey();
	Entry.QueuedAt = FPlatformTime::Seconds();
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT(
	        "zone %s: claim %lld (%s, %lld copper) for %s is queued for settlement under key %s; %d pending"),
	    *RegionText(), static_cast<long long>(MutationId), *Operation, static_cast<long long>(Amount),
	    *CharacterId, *Entry.Key, SettlementState.PendingSettlements.Num());
	SendSettlement(SettlementState.PendingSettlements.Last());
}

// True when the send left.
bool AVandrelGameMode::SendSettlement(FVandrelPendingSettlement& Entry)
{
	UVandrelSettlementClient* Settler =
	    UGameInstance::GetSubsystem<UVandrelSettlementClient>(FindGameInstance());
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const FString Key = Entry.Key;
	const FVandrelSettlementComplete OnAnswered = FVandrelSettlementComplete::CreateLambda(
	    [WeakThis, Key](const FVandrelSettlementAnswer& Answer)
	    {
		    if (AVandrelGameMode* GameMode = WeakThis.Get())
		    {
			    GameMode->HandleSettlementAnswered(Key, Answer);
		    }
	    });
	if (Settler != nullptr && Settler->Settle(Entry.CharacterId, Entry.MutationId, Entry.Key, OnAnswered))
	{
		++Entry.Sends;
		Entry.bInFlight = true;
		return true;
	}
	const int32 Operation = OperationIndex(Entry.Operation);
	if (Operation != INDEX_NONE)
	{
		++SettlementState.Settlements[Operation][4];
	}
	UE_LOG(
	    LogVandrelServer, Warning,
	    TEXT(
	        "zone %s: the settlement of claim %lld (%s) for %s was not sent (send %d) -- %s; it stays queued "
	        "for the next tick"),
	    *RegionText(), static_cast<long long>(Entry.MutationId), *Entry.Operation.ToString(),
	    *Entry.CharacterId, Entry.Sends + 1,
	    Settler != nullptr ? *Settler->DescribeWhyNotSent(Entry.CharacterId)
	                       : TEXT("this process has no settlement client (a build or configuration fault; a "
	                              "listen host takes this branch too)"));
	return false;
}

// Every entry not in flight is sent (the pump's step).
void AVandrelGameMode::SendAllSettlements()
{
	// By index against the current length: an answer that came at once may
	// take an entry out while the pass walks.
	int32 Sent = 0;
	int32 NotSent = 0;
	for (int32 Index = 0; Index < SettlementState.PendingSettlements.Num(); ++Index)
	{
		if (!SettlementState.PendingSettlements[Index].bInFlight)
		{
			++(SendSettlement(SettlementState.PendingSettlements[Index]) ? Sent : NotSent);
		}
	}
	UE_LOG(LogVandrelServer, Verbose,
	       TEXT("zone %s: settlement pass: %d sent, %d not sent, %lld in flight, of %d queued claim(s)"),
	       *RegionText(), Sent, NotSent, static_cast<long long>(SettlementState.SettlementsInFlight()),
	       SettlementState.PendingSettlements.Num());
}

void AVandrelGameMode::HandleSettlementAnswered(const FString& Key, const FVandrelSettlementAnswer& Answer)
{
	const int32 Index = SettlementState.PendingSettlements.IndexOfByPredicate(
	    [&Key](const FVandrelPendingSettlement& Entry)
	    { return Entry.Key.Equals(Key, ESearchCase::IgnoreCase); });
	if (Index == INDEX_NONE)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: a settlement answered (HTTP %d) under key %s that no pending entry holds; counted "
		         "nowhere"),
		    *RegionText(), Answer.HttpStatus, *Key);
		return;
	}
	FVandrelPendingSettlement& Entry = SettlementState.PendingSettlements[Index];
	Entry.bInFlight = false;
	const int32 Operation = OperationIndex(Entry.Operation);
	if (Operation != INDEX_NONE)
	{
		++SettlementState.Settlements[Operation][ResultIndex(Answer.Describe())];
	}
	const FString Claim = FString::Printf(TEXT("claim %lld (%s)"), static_cast<long long>(Entry.MutationId),
	                                      *Entry.Operation.ToString());
	switch (Answer.Judge())
	{
	case EVandrelSettlementFate::Done:
	{
		if (Answer.Reason == AlreadySettled)
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: %s for %s was already settled when this zone asked under key %s; dropped "
			            "-- %s"),
			       *RegionText(), *Claim, *Entry.CharacterId, *Entry.Key, *Answer.Sentence);
		}
		else
		{
			UE_LOG(LogVandrelServer, Log,
			       TEXT("zone %s: %s for %s settled%s: %s %lld copper, balance %lld, after %d send(s) and "
			            "%.1f s"),
			       *RegionText(), *Claim, *Entry.CharacterId,
			       Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""), *Answer.LedgerReason,
			       static_cast<long long>(Answer.DeltaCopper), static_cast<long long>(Answer.BalanceAfter),
			       Entry.Sends, FPlatformTime::Seconds() - Entry.QueuedAt);
		}
		const TWeakObjectPtr<APlayerController> Player = Entry.Controller;
		SettlementState.PendingSettlements.RemoveAt(Index);
		if (APlayerController* Live = Player.Get())
		{
			RequestBag(Live);
		}
		return;
	}
	case EVandrelSettlementFate::GiveUp:
		++SettlementState.SettlementsGivenUp;
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: claim %lld (%s, %lld copper) for %s is given up after economy-service answered "
		        "HTTP "
		        "%d %s -- %s; the claim is left for economy's sweep (vdl_economy_mutations_unsettled) and an "
		        "operator"),
		    *RegionText(), static_cast<long long>(Entry.MutationId), *Entry.Operation.ToString(),
		    static_cast<long long>(Entry.Amount), *Entry.CharacterId, Answer.HttpStatus,
		    *Answer.Reason.ToString(), *Answer.Sentence);
		SettlementState.PendingSettlements.RemoveAt(Index);
		return;
	case EVandrelSettlementFate::Retry:
	default:
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: %s for %s is not settled after send %d (HTTP %d: %s); asked again on the next tick "
		        "under the same key"),
		    *RegionText(), *Claim, *Entry.CharacterId, Entry.Sends, Answer.HttpStatus, *Answer.Sentence);
		return;
	}
}

// Every claim still queued as the zone stops, each at Warning.
void AVandrelGameMode::LogUnsettledAtStop() const
{
	for (const FVandrelPendingSettlement& Entry : SettlementState.PendingSettlements)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: claim %lld (%s, %lld copper) for %s is still unsettled as the zone stops, after %d "
		        "send(s) under key %s%s; the queue is not kept, so the claim is left for economy's sweep "
		        "(vdl_economy_mutations_unsettled) and an operator"),
		    *RegionText(), static_cast<long long>(Entry.MutationId), *Entry.Operation.ToString(),
		    static_cast<long long>(Entry.Amount), *Entry.CharacterId, Entry.Sends, *Entry.Key,
		    Entry.bInFlight ? TEXT(", its last send unanswered") : TEXT(""));
	}
}
