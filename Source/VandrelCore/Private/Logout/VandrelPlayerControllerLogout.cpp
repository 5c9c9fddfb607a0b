// The player controller's way out of a zone: the logout and exit calls with
// the zone's countdown behind them, the linger of a pawn whose connection
// closed, the position a departing pawn had, the unattended logout switch, and
// the zone transition call (logged only).

#include "Engine/Player.h"
#include "Engine/World.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/Pawn.h"
#include "HAL/PlatformTime.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Net/RemoteCall.h"
#include "TimerManager.h"
#include "UObject/ClassBuilder.h"
#include "VandrelHosts.h"
#include "VandrelLog.h"
#include "VandrelLogout.h"
#include "VandrelLogoutHost.h"
#include "VandrelLogoutPawn.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerControllerChannel.h"
#include "VandrelPlayerState.h"

using VandrelControllerText::LocationText;
using VandrelControllerText::NameText;

// The names given here are the ones the call sites below pass to CallRemote, so both must change
// together. HandleLogoutPawnDamaged is listed as a plain function because OnPossess binds it to
// the pawn's damage event.
void AVandrelPlayerController::RegisterLogoutCalls(TClassBuilder<AVandrelPlayerController>& Class)
{
	using ThisClass = AVandrelPlayerController;
	Class
	    .Server(TEXT("ServerRequestLogout"), &ThisClass::ServerRequestLogout_Implementation,
	            &ThisClass::ServerRequestLogout_Validate)
	    .Server(TEXT("ServerCancelLogout"), &ThisClass::ServerCancelLogout_Implementation,
	            &ThisClass::ServerCancelLogout_Validate)
	    .Server(TEXT("ServerRequestZoneTransition"), &ThisClass::ServerRequestZoneTransition_Implementation,
	            &ThisClass::ServerRequestZoneTransition_Validate)
	    .Client(TEXT("ClientLogoutAnswered"), &ThisClass::ClientLogoutAnswered_Implementation)
	    .Function(TEXT("HandleLogoutPawnDamaged"), &ThisClass::HandleLogoutPawnDamaged);
}

// ---------------------------------------------------------------------------
// Call sites. Where a call runs is the network layer's decision.

void AVandrelPlayerController::ServerRequestLogout(EVandrelLogoutKind Kind)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestLogout"), Kind);
}
void AVandrelPlayerController::ServerCancelLogout()
{
	UE::Net::CallRemote(this, TEXT("ServerCancelLogout"));
}
void AVandrelPlayerController::ServerRequestZoneTransition(FName DestinationRegionId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestZoneTransition"), DestinationRegionId);
}
void AVandrelPlayerController::ClientLogoutAnswered(const FVandrelLogoutAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientLogoutAnswered"), Answer);
}

// ---------------------------------------------------------------------------
// Validation, run on the zone before a call's body. A refusal is the sender's
// fault: the call is dropped and the connection closed.

bool AVandrelPlayerController::ServerRequestLogout_Validate(EVandrelLogoutKind Kind)
{
	// The kind arrives as a raw value, and only 0 and 1 pass. A new kind with a higher value needs
	// this bound raised, or asking for it closes the sender's connection.
	return static_cast<uint8>(Kind) < 2;
}
bool AVandrelPlayerController::ServerCancelLogout_Validate()
{
	return true;
}
bool AVandrelPlayerController::ServerRequestZoneTransition_Validate(FName DestinationRegionId)
{
	return !DestinationRegionId.IsNone();
}

// ---------------------------------------------------------------------------
// Bodies without a host: the cancel stops this player's count itself, and a
// zone transition is only logged.

void AVandrelPlayerController::ServerCancelLogout_Implementation()
{
	// This also withdraws a logout that has already finished, since CancelCountingLogout clears
	// both states.
	CancelCountingLogout(VandrelLogout::AskedWord());
}

void AVandrelPlayerController::ServerRequestZoneTransition_Implementation(FName DestinationRegionId)
{
	UE_LOG(LogVandrel, Log, TEXT("zone transition requested to %s by %s"), *NameText(DestinationRegionId),
	       *GetName());
}

// ---------------------------------------------------------------------------
// The answer on the owning client: log, re-broadcast, and leave when the
// unattended switch asked for it.

void AVandrelPlayerController::ClientLogoutAnswered_Implementation(const FVandrelLogoutAnswer& Answer)
{
	// A reason of None is turned into empty text so the log line ends without a stray ", None".
	const FString Word = Answer.Reason.IsNone() ? FString() : NameText(Answer.Reason);
	UE_LOG(LogVandrel, Log, TEXT("%s: logout answer %s (%s), %d ms left%s%s"), *GetName(),
	       *VandrelLogout::StateWord(Answer.State), *VandrelLogout::KindWord(Answer.Kind), Answer.RemainingMs,
	       Word.IsEmpty() ? TEXT("") : TEXT(", "), *Word);
	// Listeners hear the answer before the disconnect below, while the controller is still
	// connected.
	OnLogoutAnswered.Broadcast(Answer);
	// Only the unattended switch leaves from here. For a player at the keyboard, acting on a
	// finished answer is left to whoever listens to OnLogoutAnswered.
	if (bAutoLogoutArmed && Answer.State == EVandrelLogoutState::Finished)
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: auto-logout finished by the zone; disconnecting"), *GetName());
		ConsoleCommand(TEXT("disconnect"));
	}
}

// ---------------------------------------------------------------------------
// The owning client's leave requests and the unattended logout.

void AVandrelPlayerController::RequestLogout(EVandrelLogoutKind Kind)
{
	// Only the owning player's controller may ask; on any other copy the request is dropped
	// without a message.
	if (!IsLocalController())
	{
		return;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: asking the zone to begin a %s"), *GetName(),
	       *VandrelLogout::KindWord(Kind));
	ServerRequestLogout(Kind);
}

void AVandrelPlayerController::RequestLogoutCancel()
{
	if (!IsLocalController())
	{
		return;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: asking the zone to stop the logout"), *GetName());
	ServerCancelLogout();
}

// Reads the switch as a kind with an optional delay after "@": Exit@5 asks for an exit after 5 s,
// and Logout asks at once. It arms at most once per controller, and only on a network client's own
// controller.
void AVandrelPlayerController::ArmAutoLogout()
{
	UWorld* World = GetWorld();
	FString Value;
	if (bAutoLogoutArmed || World == nullptr || World->GetNetMode() != NM_Client || !IsLocalController() ||
	    !FParse::Value(FCommandLine::Get(), TEXT("VandrelAutoLogout="), Value) || Value.IsEmpty())
	{
		return;
	}
	bAutoLogoutArmed = true;
	// Split leaves its outputs alone when there is no "@", so the whole value must already stand
	// in KindText.
	FString KindText = Value;
	FString DelayText;
	Value.Split(TEXT("@"), &KindText, &DelayText);
	// Anything other than Exit, in any case, means Logout.
	AutoLogoutKind = KindText.Equals(TEXT("Exit"), ESearchCase::IgnoreCase) ? EVandrelLogoutKind::Exit
	                                                                        : EVandrelLogoutKind::Logout;
	// Text that is not a number reads as 0, which sends the request immediately.
	const double Delay = DelayText.IsEmpty() ? 0.0 : FCString::Atod(*DelayText);
	UE_LOG(LogVandrel, Log,
	       TEXT("%s: auto-logout armed (%s in %.1f s) -- this press is NOT a human at a keyboard"),
	       *GetName(), *VandrelLogout::KindWord(AutoLogoutKind), Delay);
	if (Delay > 0.0)
	{
		World->GetTimerManager().SetTimer(AutoLogoutTimer, this,
		                                  &AVandrelPlayerController::HandleAutoLogoutTimer,
		                                  static_cast<float>(Delay), false);
	}
	else
	{
		RequestLogout(AutoLogoutKind);
	}
}

void AVandrelPlayerController::HandleAutoLogoutTimer()
{
	RequestLogout(AutoLogoutKind);
}

// ---------------------------------------------------------------------------
// The logout countdown on the zone.

FString AVandrelPlayerController::AdmittedCharacterId() const
{
	const AVandrelPlayerState* State = GetPlayerState<AVandrelPlayerState>();
	// An empty id stands for "not admitted" in both the start facts and the linger facts.
	return State != nullptr ? State->GetCharacterId() : FString();
}

float AVandrelPlayerController::LogoutTimerRemaining() const
{
	const UWorld* World = GetWorld();
	const float Remaining = World != nullptr ? World->GetTimerManager().GetTimerRemaining(LogoutTimer) : 0.0f;
	// A timer that is not running can report a negative time, which would otherwise leak into
	// answers and linger facts; it is held at 0.
	return Remaining > 0.0f ? Remaining : 0.0f;
}

void AVandrelPlayerController::AnswerLogout(EVandrelLogoutState State, int32 RemainingMs, FName Reason)
{
	// The kind comes from LogoutKind, so callers must store the kind being answered before calling
	// this.
	ClientLogoutAnswered(FVandrelLogoutAnswer::Make(State, LogoutKind, RemainingMs, Reason));
}

// Starts, refuses or reports a logout on the zone. Existing state is answered first; otherwise the
// facts are gathered, JudgeStart rules on them, and the verdict sets the flags that FinishLogout,
// WatchLogout and OnNetCleanup read later.
void AVandrelPlayerController::ServerRequestLogout_Implementation(EVandrelLogoutKind Kind)
{
	// A standing finish or a running count is answered as it is; it never restarts.
	if (bLogoutFinished)
	{
		LogoutKind = Kind;
		AnswerLogout(EVandrelLogoutState::Finished, 0, NAME_None);
		return;
	}
	if (bLogoutCounting)
	{
		// A second press may switch between logout and exit, but the time keeps running: asked
		// again with 12 s left, it answers 12000 ms.
		LogoutKind = Kind;
		AnswerLogout(EVandrelLogoutState::Counting, VandrelLogout::CountMilliseconds(LogoutTimerRemaining()),
		             NAME_None);
		return;
	}

	IVandrelLogoutHost* Host = VandrelHosts::Find<IVandrelLogoutHost>(this);
	const FVandrelLogoutRules Rules = Host != nullptr ? Host->GetLogoutRules() : FVandrelLogoutRules();
	const FString CharacterId = AdmittedCharacterId();
	const APawn* MyPawn = GetPawn();
	// The same clock stamps LastHurtSeconds, so the two can be subtracted.
	const double Now = FPlatformTime::Seconds();
	const double LastHitGiven = VandrelLogout::LastHitGivenAt(GetWorld(), CharacterId);

	FVandrelLogoutFacts Facts;
	Facts.bHasHost = Host != nullptr;
	Facts.bAdmitted = !CharacterId.IsEmpty();
	// A pawn already being destroyed counts as none, both here and in ReadLingerFacts.
	Facts.bHasPawn = MyPawn != nullptr && !MyPawn->IsActorBeingDestroyed();
	Facts.bAlive = VandrelLogout::IsPawnAlive(MyPawn);
	Facts.bInCombat = VandrelLogout::IsInCombat(Now, LastHurtSeconds, LastHitGiven, Rules.DisengageSeconds);
	Facts.bTimed = Rules.bTimed;
	Facts.LogoutSeconds = Rules.LogoutSeconds;
	const FVandrelLogoutStart Start = VandrelLogout::JudgeStart(Facts);

	const FString KindWord = VandrelLogout::KindWord(Kind);
	const FString Who = CharacterId.IsEmpty() ? FString(TEXT("no character")) : CharacterId;
	switch (Start.Verdict)
	{
	case EVandrelLogoutStart::Refuse:
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: %s refused for %s: %s (hurt %.1f s ago, last hit given %.1f s ago)"), *GetName(),
		       *KindWord, *Who, *NameText(Start.Reason), LastHurtSeconds < 0.0 ? -1.0 : Now - LastHurtSeconds,
		       LastHitGiven < 0.0 ? -1.0 : Now - LastHitGiven);
		// Built directly rather than through AnswerLogout, so a refusal leaves LogoutKind
		// untouched.
		ClientLogoutAnswered(FVandrelLogoutAnswer::Make(EVandrelLogoutState::Refused, Kind, 0, Start.Reason));
		return;
	case EVandrelLogoutStart::Instant:
		LogoutKind = Kind;
		// The finish is remembered, not just answered: when the connection closes, LingerSeconds
		// sees it and returns 0, so the pawn is not held.
		bLogoutFinished = true;
		UE_LOG(LogVandrel, Log, TEXT("%s: %s for %s finishes at once: %s"), *GetName(), *KindWord, *Who,
		       *NameText(Start.Reason));
		AnswerLogout(EVandrelLogoutState::Finished, 0, Start.Reason);
		return;
	case EVandrelLogoutStart::Count:
	default:
		break;
	}

	LogoutKind = Kind;
	// The flag has to be set before the timer and the watch run, because both FinishLogout and
	// WatchLogout return at once without it.
	bLogoutCounting = true;
	// A character's fall under way at the press is no jump; other pawns do not fall.
	bFallingAtLogoutPress = VandrelLogout::IsPawnFalling(MyPawn);
	GetWorld()->GetTimerManager().SetTimer(LogoutTimer, this, &AVandrelPlayerController::FinishLogout,
	                                       static_cast<float>(Start.Seconds), false);
	StartLogoutWatch();
	UE_LOG(LogVandrel, Log, TEXT("%s: %s for %s counting %.1f s on the zone's clock"), *GetName(), *KindWord,
	       *Who, Start.Seconds);
	AnswerLogout(EVandrelLogoutState::Counting, VandrelLogout::CountMilliseconds(Start.Seconds), NAME_None);
}

void AVandrelPlayerController::StartLogoutWatch()
{
	UWorld* World = GetWorld();
	// At most one watch tick is pending. A new count begun before the old tick fires reuses it
	// instead of starting a second chain.
	if (World == nullptr || World->GetTimerManager().TimerExists(LogoutWatchTimer))
	{
		return;
	}
	LogoutWatchTimer =
	    World->GetTimerManager().SetTimerForNextTick(this, &AVandrelPlayerController::WatchLogout);
}

// Checks the pawn once per tick and re-arms itself for the next one. The chain goes on after the
// finish, so moving before the client has left spoils a finished logout too.
void AVandrelPlayerController::WatchLogout()
{
	// The handle is cleared first; a handle still seen as live would make StartLogoutWatch return
	// early and end the chain.
	LogoutWatchTimer.Invalidate();
	if (!bLogoutCounting && !bLogoutFinished)
	{
		return;
	}
	// The falling state stored at the press is passed in each time, so that a fall begun before
	// the request is not read as a jump.
	const FName Word = VandrelLogout::WatchWord(GetPawn(), bFallingAtLogoutPress);
	if (!Word.IsNone())
	{
		CancelCountingLogout(Word);
		return;
	}
	StartLogoutWatch();
}

void AVandrelPlayerController::FinishLogout()
{
	// A count that was cancelled or handed over to a linger must not finish.
	if (!bLogoutCounting)
	{
		return;
	}
	bLogoutCounting = false;
	// Counting and finished are never both set: this swaps one for the other, and a request made
	// while finished returns before it can start a count.
	bLogoutFinished = true;
	LogoutTimer.Invalidate();
	UE_LOG(LogVandrel, Log, TEXT("%s: %s finished on the zone's clock; the client leaves"), *GetName(),
	       *VandrelLogout::KindWord(LogoutKind));
	AnswerLogout(EVandrelLogoutState::Finished, 0, NAME_None);
}

// Ends a running count or withdraws a finished one, on the zone only. The client is answered only
// for a running count; a spoiled finish is just logged, and its effect shows when the connection
// closes. With neither state set, nothing is sent.
void AVandrelPlayerController::CancelCountingLogout(FName Reason)
{
	if (!HasAuthority())
	{
		return;
	}
	// Both flags are copied before they are cleared, since the branches below need to know which
	// state was ended.
	const bool bWasCounting = bLogoutCounting;
	const bool bHadFinished = bLogoutFinished;
	bLogoutFinished = false;
	if (bWasCounting)
	{
		// Read before the timer is cleared; afterwards the time left would be 0 and the log would
		// lose it.
		const float SecondsLeft = LogoutTimerRemaining();
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().ClearTimer(LogoutTimer);
		}
		bLogoutCounting = false;
		UE_LOG(LogVandrel, Log, TEXT("%s: %s cancelled (%s) with %.1f s left"), *GetName(),
		       *VandrelLogout::KindWord(LogoutKind), *NameText(Reason), SecondsLeft);
		AnswerLogout(EVandrelLogoutState::Cancelled, 0, Reason);
	}
	else if (bHadFinished)
	{
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: a finished logout is spoiled (%s); a closed connection lingers again"), *GetName(),
		       *NameText(Reason));
	}
}

void AVandrelPlayerController::HandleLogoutPawnDamaged(AActor*, float Damage, const UDamageType*,
                                                       AController*, AActor*)
{
	// Hits that do no damage neither break a logout nor count as combat; the negated test turns
	// away NaN as well.
	if (!HasAuthority() || !(Damage > 0.0f))
	{
		return;
	}
	// This stamp outlives the cancel: a new request is judged against it and refused until the
	// host's DisengageSeconds have passed.
	LastHurtSeconds = FPlatformTime::Seconds();
	CancelCountingLogout(VandrelLogout::HurtWord());
}

void AVandrelPlayerController::OnPossess(APawn* InPawn)
{
	Super::OnPossess(InPawn);
	if (!HasAuthority() || InPawn == nullptr)
	{
		return;
	}
	// The previous pawn is released first, or damage to a body this player no longer controls
	// would still cancel the logout.
	if (APawn* Bound = DamageBoundPawn.Get(); Bound != nullptr && Bound != InPawn)
	{
		Bound->OnTakeAnyDamage.RemoveDynamic(this, &AVandrelPlayerController::HandleLogoutPawnDamaged);
	}
	// The unique add keeps one binding when the same pawn is possessed again, so each hit runs the
	// handler once.
	InPawn->OnTakeAnyDamage.AddUniqueDynamic(this, &AVandrelPlayerController::HandleLogoutPawnDamaged);
	DamageBoundPawn = InPawn;
}

void AVandrelPlayerController::OnUnPossess()
{
	// Works from the remembered pawn, not the current one, so exactly what OnPossess bound is
	// unbound.
	if (APawn* Bound = DamageBoundPawn.Get())
	{
		Bound->OnTakeAnyDamage.RemoveDynamic(this, &AVandrelPlayerController::HandleLogoutPawnDamaged);
	}
	DamageBoundPawn = nullptr;
	Super::OnUnPossess();
}

FVandrelLingerFacts AVandrelPlayerController::ReadLingerFacts() const
{
	IVandrelLogoutHost* Host = VandrelHosts::Find<IVandrelLogoutHost>(this);
	const FVandrelLogoutRules Rules = Host != nullptr ? Host->GetLogoutRules() : FVandrelLogoutRules();
	const APawn* MyPawn = GetPawn();
	FVandrelLingerFacts Facts;
	Facts.bHasHost = Host != nullptr;
	Facts.bAdmitted = !AdmittedCharacterId().IsEmpty();
	Facts.bHasPawn = MyPawn != nullptr && !MyPawn->IsActorBeingDestroyed();
	Facts.bTimed = Rules.bTimed;
	Facts.LogoutSeconds = Rules.LogoutSeconds;
	Facts.bFinished = bLogoutFinished;
	Facts.bCounting = bLogoutCounting;
	// Meaningful only while counting; LingerSeconds ignores it otherwise.
	Facts.RemainingSeconds = LogoutTimerRemaining();
	return Facts;
}

// Decides what becomes of the pawn when its connection closes. If LingerSeconds gives time, the
// controller is cut loose from the connection and kept until LingerTimer fires; otherwise the
// engine's clean-up goes ahead. Under a 20 s rule the pawn stands 20 s without a logout, 12 s if
// 12 were left on the count, and not at all after a finish.
void AVandrelPlayerController::OnNetCleanup(UNetConnection* Connection)
{
	UWorld* World = GetWorld();
	// The bLingering test keeps a repeated clean-up from starting a second linger, and a world
	// being torn down holds nobody.
	if (HasAuthority() && World != nullptr && !World->IsTearingDown() && !bLingering)
	{
		// The facts must be read before the count is stopped below, because the time left comes
		// from LogoutTimer.
		const FVandrelLingerFacts Facts = ReadLingerFacts();
		const double Seconds = VandrelLogout::LingerSeconds(Facts);
		if (Seconds > 0.0)
		{
			// Let go of the closed connection as the engine's clean-up does, but
			// keep the controller, so the pawn stands.
			const bool bMidLogout = bLogoutCounting;
			if (NetConnection == Connection)
			{
				NetConnection = nullptr;
			}
			// The link is cut from both sides, and the player's side only if it still points here,
			// so another controller's link is left alone.
			if (Player != nullptr && Player->PlayerController == this)
			{
				Player->PlayerController = nullptr;
			}
			Player = nullptr;
			if (bLogoutCounting)
			{
				// The linger takes over the remaining time. Left running, this timer would let
				// FinishLogout send an answer to a closed connection.
				World->GetTimerManager().ClearTimer(LogoutTimer);
				bLogoutCounting = false;
			}
			APawn* MyPawn = GetPawn();
			if (MyPawn != nullptr)
			{
				// Pending input is dropped along with the motion, so the last keys held do not
				// carry the unattended pawn onward.
				MyPawn->ConsumeMovementInputVector();
				VandrelLogout::StopPawn(MyPawn);
			}
			bLingering = true;
			World->GetTimerManager().SetTimer(LingerTimer, this, &AVandrelPlayerController::HandleLingerTimer,
			                                  static_cast<float>(Seconds), false);
			const FString CharacterId = AdmittedCharacterId();
			UE_LOG(LogVandrel, Log,
			       TEXT("%s: connection of character %s closed %s; the pawn stands %.1f s at %s"), *GetName(),
			       CharacterId.IsEmpty() ? TEXT("?") : *CharacterId,
			       bMidLogout ? TEXT("mid-logout") : TEXT("without a logout"), Seconds,
			       MyPawn != nullptr ? *LocationText(MyPawn->GetActorLocation()) : TEXT("nowhere"));
			// Returning here skips the base clean-up, which would remove the controller and its
			// pawn; EndLinger destroys the controller later instead.
			return;
		}
		if (Facts.bAdmitted && Facts.bHasPawn)
		{
			UE_LOG(LogVandrel, Log, TEXT("%s: connection closed %s; the pawn goes at once"), *GetName(),
			       Facts.bFinished ? TEXT("after a finished logout")
			                       : TEXT("and nothing holds it (no logout row)"));
		}
	}
	Super::OnNetCleanup(Connection);
}

void AVandrelPlayerController::HandleLingerTimer()
{
	LingerTimer.Invalidate();
	EndLinger(TEXT("its seconds ran out"));
}

// Ends the linger early or on time; Reason is only logged. Calls outside a linger do nothing, so
// it cannot destroy a controller that is still in play.
void AVandrelPlayerController::EndLinger(const FString& Reason)
{
	if (!bLingering)
	{
		return;
	}
	bLingering = false;
	if (UWorld* World = GetWorld())
	{
		// Clearing the timer matters when the linger is ended before its time, so that
		// HandleLingerTimer does not fire afterwards.
		World->GetTimerManager().ClearTimer(LingerTimer);
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: linger ends (%s); the pawn goes"), *GetName(), *Reason);
	Destroy();
}

void AVandrelPlayerController::PawnLeavingGame()
{
	if (APawn* Leaving = GetPawn(); HasAuthority() && Leaving != nullptr)
	{
		// Taken before the base call, which destroys the pawn in Unreal; afterwards there would be
		// no location to read.
		CapturedPosition = Leaving->GetActorLocation();
		bHasCapturedPosition = true;
		UE_LOG(LogVandrel, Verbose, TEXT("%s: pawn %s leaving at %s"), *GetName(), *Leaving->GetName(),
		       *LocationText(CapturedPosition));
	}
	Super::PawnLeavingGame();
}

// Gives the position stored by PawnLeavingGame. Before any pawn has left it returns false and
// OutPosition keeps the caller's value, so the result must be checked first.
bool AVandrelPlayerController::GetCapturedPosition(FVector& OutPosition) const
{
	if (!bHasCapturedPosition)
	{
		return false;
	}
	OutPosition = CapturedPosition;
	return true;
}
