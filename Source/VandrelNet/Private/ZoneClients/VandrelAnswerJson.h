#pragma once

// How the zone's character-service clients read the JSON of an answer: a
// missing or wrongly typed member is its default (the reader answers false and
// leaves its output alone); a number or a boolean is taken where text is
// expected, as its text; numbers are truncated toward zero and held within
// the field's range; a boolean is only a JSON boolean.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

namespace VandrelAnswerJson
{
// The body when it is one JSON object; null otherwise (not JSON, null, an
// array, a bare value).
TSharedPtr<FJsonObject> ParseObject(const FString& Body);

// Element of an array as an object; an element that is not one reads as an
// object without members.
TSharedRef<FJsonObject> ElementAsObject(const TSharedPtr<FJsonValue>& Element);

// A string as it stands, a number as its decimal text (a whole number without
// a point: 123456789012 gives "123456789012"), a boolean as "true" or "false".
bool ReadText(const FJsonObject& Object, const FString& Key, FString& OutText);
// The same, true only when the text is not empty.
bool ReadNonEmptyText(const FJsonObject& Object, const FString& Key, FString& OutText);

// A finite JSON number truncated toward zero, held within the type's range; a
// whole number written in the body is taken exactly, beyond 2^53 too.
bool ReadInt32(const FJsonObject& Object, const FString& Key, int32& OutNumber);
bool ReadInt64(const FJsonObject& Object, const FString& Key, int64& OutNumber);

bool ReadBool(const FJsonObject& Object, const FString& Key, bool& OutValue);

// A refusal of character-service: {"detail": {"reason": word, ...}} with
// "detail" an object and a reason that reads as non-empty text. OutDetail is
// the detail object.
bool ReadRefusal(const FJsonObject* Body, TSharedPtr<FJsonObject>& OutDetail, FString& OutWord);

// Text of a name for a body: empty for none (never "None").
FString NameText(FName Name);
} // namespace VandrelAnswerJson
