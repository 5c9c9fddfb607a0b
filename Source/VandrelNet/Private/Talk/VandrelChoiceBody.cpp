/*
 * Writes both names into a local string through a condensed JSON writer; the order of the
 * WriteValue calls is the key order of the posted body.
 */
#include "VandrelChoiceBody.h"

#include "Serialization/JsonWriter.h"
#include "VandrelZoneJson.h"

namespace VandrelCharacterService
{
FString WriteChoiceBody(FName ChoiceId, FName OptionId)
{
	FString Body;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Body);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("choice_id"), VandrelNet::NameText(ChoiceId));
	Writer->WriteValue(TEXT("option_id"), VandrelNet::NameText(OptionId));
	Writer->WriteObjectEnd();
	Writer->Close();
	return Body;
}
} // namespace VandrelCharacterService
