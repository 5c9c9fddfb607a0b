/*
 * Builds the JSON text of an experience award from the amount and reason as given; Award checks
 * both before it calls this.
 */
#include "VandrelAwardBody.h"

#include "Serialization/JsonWriter.h"

namespace VandrelCharacterService
{
FString WriteAwardBody(int64 Amount, const FString& Reason)
{
	FString Body;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Body);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("amount"), Amount);
	Writer->WriteValue(TEXT("reason"), Reason);
	Writer->WriteObjectEnd();
	Writer->Close();
	return Body;
}
} // namespace VandrelCharacterService
