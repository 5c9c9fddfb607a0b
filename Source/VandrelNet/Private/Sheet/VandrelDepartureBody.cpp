/*
 * Writes the body shared by departures and periodic position saves.
 */
#include "VandrelDepartureBody.h"

#include "Serialization/JsonWriter.h"

namespace VandrelCharacterService
{
FString WriteDepartureBody(FName Region, const TOptional<FVector>& Position, bool bIsPeriodic)
{
	FString Body;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Body);
	Writer->WriteObjectStart();
	if (Region.IsNone())
	{
		Writer->WriteNull(TEXT("region_id"));
	}
	else
	{
		// FName compares without case but its text keeps some casing, so lowering it gives the
		// service one spelling per region.
		Writer->WriteValue(TEXT("region_id"), Region.ToString().ToLower());
	}
	if (Position.IsSet())
	{
		Writer->WriteObjectStart(TEXT("position"));
		Writer->WriteValue(TEXT("x"), Position->X);
		Writer->WriteValue(TEXT("y"), Position->Y);
		Writer->WriteValue(TEXT("z"), Position->Z);
		Writer->WriteObjectEnd();
	}
	else
	{
		Writer->WriteNull(TEXT("position"));
	}
	// A departure leaves the key out altogether. A save with neither region nor position is
	// {"region_id":null,"position":null,"kind":"periodic_save"}.
	if (bIsPeriodic)
	{
		Writer->WriteValue(TEXT("kind"), TEXT("periodic_save"));
	}
	Writer->WriteObjectEnd();
	Writer->Close();
	return Body;
}
} // namespace VandrelCharacterService
