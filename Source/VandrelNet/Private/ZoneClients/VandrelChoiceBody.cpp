/*
 * Writes the body of a choice post as condensed JSON; a name that is none becomes an empty string,
 * as in {"choice_id":"c1","option_id":""}.
 */
#include "VandrelChoiceBody.h"

#include "Serialization/JsonWriter.h"
#include "VandrelAnswerJson.h"

namespace VandrelCharacterService
{
FString WriteChoiceBody(FName ChoiceId, FName OptionId)
{
	FString Body;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Body);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("choice_id"), VandrelAnswerJson::NameText(ChoiceId));
	Writer->WriteValue(TEXT("option_id"), VandrelAnswerJson::NameText(OptionId));
	Writer->WriteObjectEnd();
	// The string writer hands its text to Body on Close, so this has to come before the return.
	Writer->Close();
	return Body;
}
} // namespace VandrelCharacterService
