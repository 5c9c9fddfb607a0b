// The session ledger: how long each admitted character stays, reported to
// telemetry-service as a start, heartbeats on the start's grid and an end with
// its reason. Only a dedicated zone has a telemetry client; anywhere else each
// entry point returns at once.

#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"
#include "VandrelTelemetryClient.h"

namespace
{
// Null when there is no game instance or it holds no such client, which every caller tests before
// touching the ledger.
UVandrelTelemetryClient* FindTelemetry(UGameInstance* GameInstance)
{
	return UGameInstance::GetSubsystem<UVandrelTelemetryClient>(GameInstance);
}
} // namespace

// Safe to call again for a controller whose session is open: Open then returns false, Find still
// has the entry, and nothing is queued or warned about.
void AVandrelGameMode::StartSession(APlayerController* Controller)
{
	UVandrelTelemetryClient* Telemetry = FindTelemetry(FindGameInstance());
	if (Telemetry == nullptr || Controller == nullptr)
	{
		return;
	}
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
	if (State == nullptr || !State->IsAdmitted())
	{
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: %s is not admitted, so no session is measured for it"), *RegionText(),
		       *Controller->GetName());
		return;
	}
	// Handed over on each start, ahead of Open, so the ledger has the client's interval before the
	// new session exists.
	TelemetrySessions.SetHeartbeatSeconds(Telemetry->GetSessionHeartbeatSeconds());
	const FString CharacterId = State->GetCharacterId();
	FVandrelTelemetryEvent Start;
	// Two clocks go in: UtcNow gives a calendar time but can be stepped, while Seconds is
	// monotonic and fit for measuring a stay.
	if (TelemetrySessions.Open(FWeakObjectPtr(Controller), CharacterId, RegionForServices(),
	                           FDateTime::UtcNow(), FPlatformTime::Seconds(), Start))
	{
		Telemetry->Enqueue(Start);
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: session %s started for character %s (%d open)"),
		       *RegionText(), *Start.Session, *CharacterId, TelemetrySessions.Num());
		return;
	}
	// A false from Open has two readings. Only when the ledger holds nothing for this controller
	// is the character id to blame.
	if (TelemetrySessions.Find(FWeakObjectPtr(Controller)) == nullptr)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: character id '%s' is not a UUID, so its session is not measured; "
		            "telemetry-service would refuse the whole batch it rode in"),
		       *RegionText(), *CharacterId);
	}
}

// Asks nothing of the PlayerState, unlike StartSession: the ledger is keyed by controller and the
// character id comes back in the end event. When Close reports no session, as for a player never
// admitted, no event is queued.
void AVandrelGameMode::EndSession(APlayerController* Controller, const FString& Reason)
{
	UVandrelTelemetryClient* Telemetry = FindTelemetry(FindGameInstance());
	if (Telemetry == nullptr || Controller == nullptr)
	{
		return;
	}
	FVandrelTelemetryEvent End;
	if (!TelemetrySessions.Close(FWeakObjectPtr(Controller), Reason, FDateTime::UtcNow(),
	                             FPlatformTime::Seconds(), End))
	{
		return;
	}
	Telemetry->Enqueue(End);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: session %s of character %s ended (%s) after %.0f s (%d open)"), *RegionText(),
	       *End.Session, *End.CharacterId, *Reason, End.Value, TelemetrySessions.Num());
}

// ShutDownZone calls this before its drain loop, so that the batch sent here is among the answers
// the loop waits for.
void AVandrelGameMode::EndAllSessions()
{
	UVandrelTelemetryClient* Telemetry = FindTelemetry(FindGameInstance());
	if (Telemetry == nullptr)
	{
		return;
	}
	const TArray<FVandrelTelemetryEvent> Ends =
	    TelemetrySessions.CloseAll(TEXT("shutdown"), FDateTime::UtcNow(), FPlatformTime::Seconds());
	for (const FVandrelTelemetryEvent& End : Ends)
	{
		Telemetry->Enqueue(End);
	}
	// Raised before SendBatch, so that this send already runs with the flag set.
	Telemetry->bDrain = true;
	Telemetry->SendBatch();
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: ended %d open session(s) for the shutdown; %d session event(s) queued for "
	            "telemetry-service"),
	       *RegionText(), Ends.Num(), Telemetry->GetPending().Num());
}

// SendBatch runs even when no heartbeat was due, because starts and ends are only queued by the
// methods above and leave from here while the zone runs.
void AVandrelGameMode::FlushTelemetry()
{
	UVandrelTelemetryClient* Telemetry = FindTelemetry(FindGameInstance());
	if (Telemetry == nullptr)
	{
		return;
	}
	const TArray<FVandrelTelemetryEvent> Beats =
	    TelemetrySessions.EmitHeartbeats(FDateTime::UtcNow(), FPlatformTime::Seconds());
	for (const FVandrelTelemetryEvent& Beat : Beats)
	{
		Telemetry->Enqueue(Beat);
	}
	// Logged before the send, so the waiting count includes the beats just queued.
	UE_LOG(
	    LogVandrelServer, Verbose,
	    TEXT("zone %s: session telemetry: %d heartbeat(s) queued, %d event(s) waiting for telemetry-service"),
	    *RegionText(), Beats.Num(), Telemetry->GetPending().Num());
	Telemetry->SendBatch();
}

// Belongs after the drain loop; called earlier, it would discard events whose answer could still
// come.
void AVandrelGameMode::LogDroppedSessionEvents()
{
	UVandrelTelemetryClient* Telemetry = FindTelemetry(FindGameInstance());
	if (Telemetry == nullptr)
	{
		return;
	}
	const int32 Dropped = Telemetry->DropPending();
	if (Dropped > 0)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: %d session event(s) were still unanswered when the shutdown drain ended and are "
		         "dropped; the sessions they belonged to read as unclosed, bounded by their last heartbeat"),
		    *RegionText(), Dropped);
	}
}

// Gives 1 or 0, not a number of events: the drain loop adds it to its outstanding sum, so an
// unanswered batch keeps the loop going while events merely queued count for nothing.
int64 AVandrelGameMode::TelemetryBatchesInFlight() const
{
	const UVandrelTelemetryClient* Telemetry = FindTelemetry(FindGameInstance());
	return Telemetry != nullptr && Telemetry->IsBatchInFlight() ? 1 : 0;
}
