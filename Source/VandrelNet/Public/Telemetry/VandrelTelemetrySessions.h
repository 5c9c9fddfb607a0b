#pragma once

// The session ledger of a zone, a member of its game mode: a session opens
// when an admitted player joins, beats on a fixed grid while it is open, and
// closes at logout (or for everybody at shutdown), each step making the
// telemetry event the telemetry client sends.
//
// Sessions are keyed by a weak reference to the player's controller, which
// holds the controller's object slot and that slot's serial number: a
// controller that vanished without closing its session cannot be confused
// with a later controller that reuses its slot, so the newcomer still gets a
// session of its own. (A session whose controller vanished beats on until it
// is closed, at the latest by CloseAll at shutdown.)
//
// "now" is the process's monotonic clock in seconds (FPlatformTime::Seconds),
// "utc" the wall clock each event takes as its time.
//
// Thread: game thread.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Misc/DateTime.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelTelemetryEvent.h"

// One open session of the ledger.
struct FVandrelTelemetrySession
{
	FWeakObjectPtr ControllerKey;
	// Lower case.
	FString CharacterId;
	// Lower case.
	FString RegionId;
	// A new random UUID in lower case, 36 characters.
	FString SessionId;
	// Monotonic seconds when it opened.
	double StartedAt = 0.0;
	// Monotonic seconds of the next heartbeat, on the grid StartedAt + k x the interval.
	double NextHeartbeatAt = 0.0;
};

class FVandrelTelemetrySessions
{
public:
	// The heartbeat interval becomes Seconds when it is above 30, else (and for
	// a value that is not a number) 30. It is 300 until set.
	void SetHeartbeatSeconds(double Seconds);
	double GetHeartbeatSeconds() const { return HeartbeatSeconds; }

	// Opens a session for Controller and writes its "session_start" (Value 0)
	// to OutEvent. False, with OutEvent untouched, when Controller already has
	// one or CharacterId is not a UUID written 8-4-4-4-12 with hyphens
	// (telemetry-service refuses a whole batch that names one).
	bool Open(const FWeakObjectPtr& Controller, const FString& CharacterId, const FString& RegionId,
	          const FDateTime& Utc, double Now, FVandrelTelemetryEvent& OutEvent);
	// One "session_heartbeat" for every session, in the order they opened,
	// whose next beat is due at Now; a stall across several grid points gives
	// one beat, and the next falls on the first grid point after Now.
	TArray<FVandrelTelemetryEvent> EmitHeartbeats(const FDateTime& Utc, double Now);
	// Closes Controller's session with Reason and writes its "session_end" to
	// OutEvent. False, with OutEvent untouched, when it has none.
	bool Close(const FWeakObjectPtr& Controller, const FString& Reason, const FDateTime& Utc, double Now,
	           FVandrelTelemetryEvent& OutEvent);
	// Closes every session with Reason; the ledger is empty afterwards.
	TArray<FVandrelTelemetryEvent> CloseAll(const FString& Reason, const FDateTime& Utc, double Now);

	// The event of Session: its character, region and id, Value the seconds
	// since it opened (never below 0).
	static FVandrelTelemetryEvent MakeEvent(const FString& EventType, const FVandrelTelemetrySession& Session,
	                                        const FDateTime& Utc, double Now);

	int32 Num() const { return Sessions.Num(); }
	// Controller's open session, or null.
	const FVandrelTelemetrySession* Find(const FWeakObjectPtr& Controller) const;

private:
	int32 IndexOf(const FWeakObjectPtr& Controller) const;

	// In the order they opened; a zone holds at most a few hundred.
	TArray<FVandrelTelemetrySession> Sessions;
	double HeartbeatSeconds = 300.0;
};
