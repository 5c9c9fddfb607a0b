#pragma once

// One telemetry event of a zone: a session's start, heartbeat or end, or a
// player's death. No account id is ever part of one: the character id is the
// only field that names a person.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Misc/DateTime.h"
#include "Records/Record.h"

struct FVandrelTelemetryEvent
{
	// "session_start", "session_heartbeat", "session_end" or "player_died".
	FString EventType;
	// When the event was made, on the wall clock (UTC).
	FDateTime Time;
	// Lower case; empty for a death.
	FString CharacterId;
	// The zone's region, lower case.
	FString RegionId;
	// The session id; empty for a death.
	FString Session;
	// Seconds: 0 at a start, since the start for a heartbeat or an end, the
	// seconds the character took to die for a death. Never negative.
	double Value = 0.0;
	// Why a session ended ("logout", "shutdown"); empty otherwise.
	FString Reason;
	// A death's calling, level (never negative) and creature; empty or 0 otherwise.
	FString CallingId;
	int32 Level = 0;
	FString Creature;

	VANDREL_RECORD(FVandrelTelemetryEvent, EventType, Time, CharacterId, RegionId, Session, Value, Reason,
	               CallingId, Level, Creature);
};

namespace VandrelTelemetry
{
// The death of a character to CreatureId: RegionId lower-cased, Level 0 when
// below 1, Seconds 0 when below 0 (or not a number).
FVandrelTelemetryEvent MakePlayerDiedEvent(const FString& RegionId, const FString& CallingId, int32 Level,
                                           double Seconds, const FString& CreatureId, const FDateTime& Utc);
} // namespace VandrelTelemetry
