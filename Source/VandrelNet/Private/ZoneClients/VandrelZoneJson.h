#pragma once

// How every answer reader of the zone's service clients reads a service's
// JSON: a body is taken only when it is one JSON object; a number is a JSON
// number read as a double and truncated toward zero (a numeric string is not
// one); a text also takes a JSON number or boolean as its text; a missing key
// or one of another type reads as its default; an array element that is not an
// object reads as an object without keys. Members are found as the engine's
// JSON object finds them. Nothing here logs.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

namespace VandrelNet
{
// The body when the whole of it is one JSON object; null otherwise (null, an
// array, an HTML page, nothing).
TSharedPtr<FJsonObject> ParseJsonObject(const FString& Body);

// A JSON number truncated toward zero and held to the int32 range; Default for
// anything else.
int32 ReadIntField(const FJsonObject& Object, const FString& Key, int32 Default);

// True, with the number truncated toward zero (an integer written in the
// document kept exactly, beyond 2^53 too, and held to the int64 range), when
// Key holds a JSON number; false with OutNumber untouched otherwise.
bool ReadInt64Field(const FJsonObject& Object, const FString& Key, int64& OutNumber);

// True, with OutNumber, only when Key holds a JSON number: the readers' way of
// telling "no number" from a number that truncates to the default.
bool ReadNumberField(const FJsonObject& Object, const FString& Key, double& OutNumber);

// A string as it stands, a number or boolean as its text ("12", "true");
// empty for anything else.
FString ReadStringField(const FJsonObject& Object, const FString& Key);
// The same as a name; None when the text is empty.
FName ReadNameField(const FJsonObject& Object, const FString& Key);
// True when Key holds a JSON string (a number or boolean counts, as its text);
// OutText is then that text.
bool ReadTextField(const FJsonObject& Object, const FString& Key, FString& OutText);

// A JSON boolean; Default for anything else, null and a missing key included.
bool ReadBoolField(const FJsonObject& Object, const FString& Key, bool Default);

// The object or the array under Key; null for anything else.
TSharedPtr<FJsonObject> ReadObjectField(const FJsonObject& Object, const FString& Key);
const TArray<TSharedPtr<FJsonValue>>* ReadArrayField(const FJsonObject& Object, const FString& Key);

// An array element as the readers take it: its object, or a fresh object
// without keys for any other element (null, a number, a string).
TSharedPtr<FJsonObject> ElementAsObject(const TSharedPtr<FJsonValue>& Element);
// Whether an element is an object at all, for readers that skip the others.
bool IsObjectElement(const TSharedPtr<FJsonValue>& Element);
} // namespace VandrelNet
