/*
 * Builds a death event from plain values and clamps its numbers: a level below 1 becomes 0, which
 * WriteEventsBody leaves out, and negative or NaN seconds become 0.0.
 */
#include "VandrelTelemetryEvent.h"

namespace VandrelTelemetry
{
FVandrelTelemetryEvent MakePlayerDiedEvent(const FString& RegionId, const FString& CallingId, int32 Level,
                                           double Seconds, const FString& CreatureId, const FDateTime& Utc)
{
	FVandrelTelemetryEvent Event;
	Event.EventType = TEXT("player_died");
	Event.Time = Utc;
	Event.RegionId = RegionId.ToLower();
	Event.CallingId = CallingId;
	Event.Level = Level < 1 ? 0 : Level;
	Event.Value = Seconds > 0.0 ? Seconds : 0.0;
	Event.Creature = CreatureId;
	return Event;
}
} // namespace VandrelTelemetry
