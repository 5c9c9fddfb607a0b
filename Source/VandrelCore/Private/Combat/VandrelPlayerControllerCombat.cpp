// The player controller's combat calls: a swing and a cast from an action-bar
// slot on their way to the zone's combat host, and their answers coming back.

#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAttackRefusal.h"
#include "VandrelCombatHost.h"
#include "VandrelLogout.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerControllerChannel.h"

using VandrelControllerText::NameText;

template <> struct TVandrelHostWords<IVandrelCombatHost>
{
	static constexpr const TCHAR* Words = TEXT("a combat host");
};

namespace
{
// Both requests send this word and sentence from their third callback, so a client sees the same
// refusal for a swing and for a cast.
const FName NoCombatHost(TEXT("no_combat_host"));
const TCHAR* const NoFightSentence = TEXT("this world does not fight");
} // namespace

// Each name registered here is repeated as text at its call site below. The compiler does not
// compare the two spellings, so they have to change together. Only the server calls carry a
// validator; the answers to the client have none.
void AVandrelPlayerController::RegisterCombatCalls(TClassBuilder<AVandrelPlayerController>& Class)
{
	using ThisClass = AVandrelPlayerController;
	Class
	    .Server(TEXT("ServerRequestAttack"), &ThisClass::ServerRequestAttack_Implementation,
	            &ThisClass::ServerRequestAttack_Validate)
	    .Server(TEXT("ServerRequestCast"), &ThisClass::ServerRequestCast_Implementation,
	            &ThisClass::ServerRequestCast_Validate)
	    .Client(TEXT("ClientAttackAnswered"), &ThisClass::ClientAttackAnswered_Implementation)
	    .Client(TEXT("ClientCastAnswered"), &ThisClass::ClientCastAnswered_Implementation);
}

// ---------------------------------------------------------------------------
// Call sites. Where a call runs is the network layer's decision.

void AVandrelPlayerController::ServerRequestAttack(const FVandrelTargetChoice& Target)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestAttack"), Target);
}
void AVandrelPlayerController::ServerRequestCast(int32 SlotNo, const FVandrelTargetChoice& Target)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestCast"), SlotNo, Target);
}
void AVandrelPlayerController::ClientAttackAnswered(const FVandrelAttackResult& Result)
{
	UE::Net::CallRemote(this, TEXT("ClientAttackAnswered"), Result);
}
void AVandrelPlayerController::ClientCastAnswered(const FVandrelCastAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientCastAnswered"), Answer);
}

// ---------------------------------------------------------------------------
// Validation, run on the zone before a call's body. A refusal is the sender's
// fault: the call is dropped and the connection closed.

bool AVandrelPlayerController::ServerRequestAttack_Validate(const FVandrelTargetChoice&)
{
	// Nothing about the target is checked at this point; the body passes the choice on to the
	// combat host as it came.
	return true;
}
bool AVandrelPlayerController::ServerRequestCast_Validate(int32 SlotNo, const FVandrelTargetChoice&)
{
	// Accepts 0 to 63 inclusive, so a request for slot 64 or -1 never reaches the body. Whether
	// the slot holds anything is not looked at here.
	return SlotNo >= 0 && SlotNo <= 63;
}

// ---------------------------------------------------------------------------
// Bodies. A swing or a cast in a fighting world first stops a counting logout.

void AVandrelPlayerController::ServerRequestAttack_Implementation(const FVandrelTargetChoice& Target)
{
	// The cancel sits inside the host callback and ahead of the request, so it is skipped whenever
	// that callback does not run. The third callback refuses through the same client call that
	// carries a real answer, which leaves the client with one path to handle both.
	ForwardToHost<IVandrelCombatHost>(
	    [&](IVandrelCombatHost& Host)
	    {
		    CancelCountingLogout(VandrelLogout::SwungWord());
		    Host.RequestAttack(this, Target);
	    },
	    [&] { return FString(TEXT("asked to attack")); },
	    [&] { ClientAttackAnswered(VandrelCombat::MakeAttackRefusal(0, NoCombatHost, NoFightSentence, 0)); });
}

void AVandrelPlayerController::ServerRequestCast_Implementation(int32 SlotNo,
                                                                const FVandrelTargetChoice& Target)
{
	ForwardToHost<IVandrelCombatHost>(
	    [&](IVandrelCombatHost& Host)
	    {
		    CancelCountingLogout(VandrelLogout::CastWord());
		    Host.RequestCast(this, SlotNo, Target);
	    },
	    [&] { return FString::Printf(TEXT("asked to cast slot %d"), SlotNo); },
	    [&]
	    {
		    // The refusal echoes the requested SlotNo, so the answer still tells the client which
		    // slot it concerns.
		    ClientCastAnswered(FVandrelCastAnswer::Refusal(0, SlotNo, NAME_None, FString(), NoCombatHost,
		                                                   NoFightSentence, 0));
	    });
}

// ---------------------------------------------------------------------------
// Answers on the owning client: log, take up the zone's pick, re-broadcast.

void AVandrelPlayerController::ClientAttackAnswered_Implementation(const FVandrelAttackResult& Result)
{
	// Within this branch any verdict other than Killed is written as a hit. HealthFractionAfter is
	// a fraction, so 0.25 is logged as 25% left.
	if (Result.Landed())
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: swing %d %s %s (level %d) for %.1f, %.0f%% left, next in %d ms"),
		       *GetName(), Result.Attempt,
		       Result.Verdict == EVandrelAttackVerdict::Killed ? TEXT("killed") : TEXT("hit"),
		       *Result.CreatureName, Result.CreatureLevel, Result.Damage, Result.HealthFractionAfter * 100.0f,
		       Result.IntervalMs);
	}
	else
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: swing %d refused: %s -- %s"), *GetName(), Result.Attempt,
		       *NameText(Result.Reason), *Result.Detail);
	}
	// The last argument is true for every swing answer, refused or landed, whereas the cast
	// handler passes true only for Started.
	AdoptAnsweredTarget(Result.Target, Result.bSoftTarget, true);
	// Broadcast last, so listeners run after AdoptAnsweredTarget has returned. They are handed a
	// fresh copy and not the reference this call received.
	OnAttackAnswered.Broadcast(FVandrelAttackResult(Result));
}

void AVandrelPlayerController::ClientCastAnswered_Implementation(const FVandrelCastAnswer& Answer)
{
	// Started and Landed each log figures of their own, while the remaining verdicts share the
	// default branch, which logs a reason and its detail. All of them then reach the adoption and
	// the broadcast below the switch.
	switch (Answer.Verdict)
	{
	case EVandrelCastVerdict::Started:
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: cast %d of %s (slot %d) started: %d ms, %d %s spent (%.0f/%.0f left)"), *GetName(),
		       Answer.Attempt, *NameText(Answer.AbilityId), Answer.SlotNo, Answer.CastTimeMs, Answer.Spent,
		       *NameText(Answer.CostResource), Answer.PoolAfter, Answer.PoolMax);
		break;
	case EVandrelCastVerdict::Landed:
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: cast %d of %s (slot %d) landed on %s: damage %.1f, healing %.1f, %d ms; %s"),
		       *GetName(), Answer.Attempt, *NameText(Answer.AbilityId), Answer.SlotNo, *Answer.TargetName,
		       Answer.Damage, Answer.Healing, Answer.DurationMs, *Answer.Detail);
		break;
	default:
	{
		// Only Refused and Interrupted are tested by name. Any other verdict that gets here is
		// logged as a lost target, so a new enum value would carry that wording until it has a
		// case of its own.
		const TCHAR* Outcome = Answer.Verdict == EVandrelCastVerdict::Refused       ? TEXT("refused")
		                       : Answer.Verdict == EVandrelCastVerdict::Interrupted ? TEXT("interrupted")
		                                                                            : TEXT("lost its target");
		UE_LOG(LogVandrel, Log, TEXT("%s: cast %d of %s (slot %d) %s: %s -- %s"), *GetName(), Answer.Attempt,
		       *NameText(Answer.AbilityId), Answer.SlotNo, Outcome, *NameText(Answer.Reason), *Answer.Detail);
		break;
	}
	}
	// A landed, interrupted or refused cast passes false here, so only the answer that starts a
	// cast is marked as such when its target is offered for adoption.
	AdoptAnsweredTarget(Answer.Target, Answer.bSoftTarget, Answer.Verdict == EVandrelCastVerdict::Started);
	OnCastAnswered.Broadcast(FVandrelCastAnswer(Answer));
}
