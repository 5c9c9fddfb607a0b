#pragma once

// How the zone's clients of character-service read an answer's body: a JSON
// object or nothing, numbers only where JSON wrote a number (a string "7" is
// not one), the ruling word a refusal carries under "detail", and the
// sentences for a status that decides nothing.
//
// Thread: any; nothing here keeps state.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"

namespace VandrelZoneAnswerRead
{
// The body as a JSON object; null for anything else (an HTML page, an array,
// an empty body).
TSharedPtr<FJsonObject> ParseObject(const FString& Body);

// The member when it is a JSON number; false for a missing member and for
// every other type.
bool ReadNumber(const FJsonObject& Object, const FString& Key, double& OutNumber);
// The member when it is a JSON string; false otherwise.
bool ReadJsonString(const FJsonObject& Object, const FString& Key, FString& OutText);
// The member as text when it is a string, a number or a boolean (a number or
// boolean as its text); empty for a missing or null member, an array or an
// object.
FString ReadText(const FJsonObject& Object, const FString& Key);
// True only for the boolean true.
bool ReadTrue(const FJsonObject& Object, const FString& Key);
// The member when it is an object; null otherwise.
const FJsonObject* ReadObject(const FJsonObject& Object, const FString& Key);

// A refusal's word: "detail" is an object whose "reason" is a non-empty
// string. OutDetail is that object. False (nothing written) otherwise.
bool ReadRuling(const FJsonObject* Document, FString& OutWord, const FJsonObject*& OutDetail);

// The sentence of an answer of character-service that decides nothing:
// a refused credential (401, 403), a refused request (400, 422), a 404 without
// a word ("... which is not an answer about <About>; is the route deployed?"),
// and any other status "without ruling".
FString UndecidedStatusSentence(int32 Status, const TCHAR* About);

// The sentence of a request nobody answered, after the one re-send.
inline constexpr const TCHAR* NoAnswerTwice = TEXT("character-service did not answer, twice");
} // namespace VandrelZoneAnswerRead
