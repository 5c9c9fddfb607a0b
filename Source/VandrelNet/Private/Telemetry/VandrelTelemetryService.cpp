/*
 * Turns a batch of events into one condensed JSON string by streaming each event through a writer
 * that appends to Body. Empty optional texts are skipped rather than written as empty strings, and
 * an empty batch still gives {"events":[]}.
 */
#include "VandrelTelemetryService.h"

#include "Serialization/JsonWriter.h"

namespace VandrelTelemetryService
{
FString WriteEventsBody(const TArray<FVandrelTelemetryEvent>& Events)
{
	FString Body;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Body);
	Writer->WriteObjectStart();
	Writer->WriteArrayStart(TEXT("events"));
	for (const FVandrelTelemetryEvent& Event : Events)
	{
		Writer->WriteObjectStart();
		Writer->WriteValue(TEXT("event_type"), Event.EventType);
		Writer->WriteValue(TEXT("time"), Event.Time.ToIso8601());
		if (!Event.CharacterId.IsEmpty())
		{
			Writer->WriteValue(TEXT("character_id"), Event.CharacterId);
		}
		Writer->WriteValue(TEXT("region_id"), Event.RegionId);
		if (!Event.CallingId.IsEmpty())
		{
			Writer->WriteValue(TEXT("calling_id"), Event.CallingId);
		}
		// 0 stands for no level, as MakePlayerDiedEvent sets it for a level below 1.
		if (Event.Level > 0)
		{
			Writer->WriteValue(TEXT("level"), Event.Level);
		}
		Writer->WriteValue(TEXT("value"), Event.Value);
		Writer->WriteObjectStart(TEXT("payload"));
		if (!Event.Session.IsEmpty())
		{
			Writer->WriteValue(TEXT("session"), Event.Session);
		}
		if (!Event.Reason.IsEmpty())
		{
			Writer->WriteValue(TEXT("reason"), Event.Reason);
		}
		if (!Event.Creature.IsEmpty())
		{
			Writer->WriteValue(TEXT("creature"), Event.Creature);
		}
		Writer->WriteObjectEnd();
		Writer->WriteObjectEnd();
	}
	Writer->WriteArrayEnd();
	Writer->WriteObjectEnd();
	// Body is complete only once both the array and the outer object are ended, so it is returned
	// after the writer is closed.
	Writer->Close();
	return Body;
}
} // namespace VandrelTelemetryService
