#pragma once

// The body of a telemetry batch. Pure.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "VandrelTelemetryEvent.h"

namespace VandrelTelemetryService
{
// {"events":[...]}, one object per event in order, each with "event_type",
// "time" (UTC with milliseconds and "Z"), "character_id" (when not empty),
// "region_id", "calling_id" (when not empty), "level" (when above 0), "value"
// and "payload" (always an object: "session", "reason", "creature", each when
// not empty). Whole numbers are written without a decimal point.
FString WriteEventsBody(const TArray<FVandrelTelemetryEvent>& Events);
} // namespace VandrelTelemetryService
