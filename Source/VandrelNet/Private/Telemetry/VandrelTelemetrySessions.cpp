/*
 * Keeps one record per controller and turns its life into events: a start from Open, heartbeats
 * while it lasts, and an end from Close or CloseAll, all built by MakeEvent. Callers pass two
 * clocks: Utc only stamps the events, while Now, in seconds, drives durations and heartbeat times
 * and must come from the same clock in every call. The events are handed back to the caller;
 * nothing is sent from here.
 */
#include "VandrelTelemetrySessions.h"

#include "Misc/Guid.h"
#include "VandrelServiceGlue.h"

#include <cmath>

namespace
{
constexpr double MinHeartbeatSeconds = 30.0;
}

// Keeps the interval at 30 seconds or more, so EmitHeartbeats never divides by zero; NaN also
// gives 30. A session already open keeps its next due time and takes the new interval after that
// beat.
void FVandrelTelemetrySessions::SetHeartbeatSeconds(double Seconds)
{
	HeartbeatSeconds = Seconds > MinHeartbeatSeconds ? Seconds : MinHeartbeatSeconds;
}

bool FVandrelTelemetrySessions::Open(const FWeakObjectPtr& Controller, const FString& CharacterId,
                                     const FString& RegionId, const FDateTime& Utc, double Now,
                                     FVandrelTelemetryEvent& OutEvent)
{
	// A second Open for a controller is refused, so its running session keeps its id and start
	// time. OutEvent is left as it was.
	if (IndexOf(Controller) != INDEX_NONE || !VandrelNet::IsUuid(CharacterId))
	{
		return false;
	}
	FVandrelTelemetrySession Session;
	Session.ControllerKey = Controller;
	Session.CharacterId = CharacterId.ToLower();
	Session.RegionId = RegionId.ToLower();
	Session.SessionId = FGuid::NewGuid().ToString(EGuidFormats::DigitsWithHyphensLower);
	Session.StartedAt = Now;
	Session.NextHeartbeatAt = Now + HeartbeatSeconds;
	Sessions.Add(Session);
	OutEvent = MakeEvent(TEXT("session_start"), Session, Utc, Now);
	OutEvent.Value = 0.0;
	return true;
}

TArray<FVandrelTelemetryEvent> FVandrelTelemetrySessions::EmitHeartbeats(const FDateTime& Utc, double Now)
{
	TArray<FVandrelTelemetryEvent> Beats;
	for (FVandrelTelemetrySession& Session : Sessions)
	{
		if (Now < Session.NextHeartbeatAt)
		{
			continue;
		}
		Beats.Add(MakeEvent(TEXT("session_heartbeat"), Session, Utc, Now));
		// Whole intervals at once, so that a long stall costs no loop.
		const double Missed = std::floor((Now - Session.NextHeartbeatAt) / HeartbeatSeconds);
		// With a 60 second interval, a beat due at 100 and Now at 250, Missed is 2 and the next
		// beat is due at 280: one event covers the stall and the original rhythm is kept. The loop
		// below catches rounding that leaves the due time at or before Now.
		Session.NextHeartbeatAt += (Missed + 1.0) * HeartbeatSeconds;
		while (Session.NextHeartbeatAt <= Now)
		{
			Session.NextHeartbeatAt += HeartbeatSeconds;
		}
	}
	return Beats;
}

bool FVandrelTelemetrySessions::Close(const FWeakObjectPtr& Controller, const FString& Reason,
                                      const FDateTime& Utc, double Now, FVandrelTelemetryEvent& OutEvent)
{
	const int32 Index = IndexOf(Controller);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// The event is built before the removal because it reads the stored session.
	OutEvent = MakeEvent(TEXT("session_end"), Sessions[Index], Utc, Now);
	OutEvent.Reason = Reason;
	Sessions.RemoveAt(Index);
	return true;
}

TArray<FVandrelTelemetryEvent> FVandrelTelemetrySessions::CloseAll(const FString& Reason,
                                                                   const FDateTime& Utc, double Now)
{
	TArray<FVandrelTelemetryEvent> Ends;
	for (const FVandrelTelemetrySession& Session : Sessions)
	{
		FVandrelTelemetryEvent End = MakeEvent(TEXT("session_end"), Session, Utc, Now);
		End.Reason = Reason;
		Ends.Add(End);
	}
	Sessions.Empty();
	return Ends;
}

FVandrelTelemetryEvent FVandrelTelemetrySessions::MakeEvent(const FString& EventType,
                                                            const FVandrelTelemetrySession& Session,
                                                            const FDateTime& Utc, double Now)
{
	FVandrelTelemetryEvent Event;
	Event.EventType = EventType;
	Event.Time = Utc;
	Event.CharacterId = Session.CharacterId;
	Event.RegionId = Session.RegionId;
	Event.Session = Session.SessionId;
	const double Elapsed = Now - Session.StartedAt;
	Event.Value = Elapsed > 0.0 ? Elapsed : 0.0;
	return Event;
}

const FVandrelTelemetrySession* FVandrelTelemetrySessions::Find(const FWeakObjectPtr& Controller) const
{
	const int32 Index = IndexOf(Controller);
	// Points into the Sessions array, so it must not be kept across Open, Close or CloseAll, which
	// can move or remove elements.
	return Index == INDEX_NONE ? nullptr : &Sessions[Index];
}

int32 FVandrelTelemetrySessions::IndexOf(const FWeakObjectPtr& Controller) const
{
	for (int32 Index = 0; Index < Sessions.Num(); ++Index)
	{
		if (Sessions[Index].ControllerKey == Controller)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}
