#pragma once

// How every answer reader of the zone's service clients reads a service's
// JSON: a body is taken only when it is one JSON object; a number is a JSON
// number read as a double and truncated toward zero (a numeric string is not
// one); a text also takes a JSON number or boolean as its text, unless the
// reader asks for a JSON string only; a missing key or one of another type
// reads as its default; an array element that is not an object reads as an
// object without keys. Members are found as the engine's JSON object finds
// them. Nothing here logs.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

// Which JSON values a text read takes.
enum class EVandrelJsonText : uint8
{
	// A string, and a number or boolean as its text ("12", "-567.5", "true").
	StringNumberOrBoolean,
	// A JSON string only: where a field names something (an instance, a
	// slot, a region, a refusal's word) and a number there is no name.
	StringOnly,
};

namespace VandrelNet
{
// The body when the whole of it is one JSON object; null otherwise (null, an
// array, an HTML page, nothing).
TSharedPtr<FJsonObject> ParseJsonObject(const FString& Body);

// A document read for one character: the body as an object whose OwnerKey
// names OwnerId (ASCII letter case ignored), the owner's name read as Takes
// allows. Null otherwise, with OutSentence "the body is not JSON" or "the
// <What> names character '<the name as text>' and the owner is <OwnerId>".
TSharedPtr<FJsonObject> ParseOwnedDocument(const FString& Body, const TCHAR* OwnerKey, const FString& OwnerId,
                                           const TCHAR* What, FString& OutSentence,
                                           EVandrelJsonText Takes = EVandrelJsonText::StringNumberOrBoolean);

// True, with OutNumber, only when Value is a JSON number.
bool ReadNumber(const TSharedPtr<FJsonValue>& Value, double& OutNumber);
// True, with OutNumber, only when Key holds a JSON number: the readers' way of
// telling "no number" from a number that truncates to the default.
bool ReadNumberField(const FJsonObject& Object, const FString& Key, double& OutNumber);

// A JSON number truncated toward zero and held to the int32 range; Default for
// anything else.
int32 ReadIntField(const FJsonObject& Object, const FString& Key, int32 Default);
// A JSON number rounded to the nearest whole number (halves away from zero);
// Default for anything else and for a number beyond the int32 range. The
// chat refusal's counts are read so.
int32 ReadRoundedIntField(const FJsonObject& Object, const FString& Key, int32 Default);

// True, with the number truncated toward zero (an integer written in the
// document kept exactly, beyond 2^53 too, and held to the int64 range), when
// Key holds a JSON number; false with OutNumber untouched otherwise.
bool ReadInt64Field(const FJsonObject& Object, const FString& Key, int64& OutNumber);

// True when Key holds a value Takes allows; OutText is then its text, and is
// untouched otherwise.
bool ReadTextField(const FJsonObject& Object, const FString& Key, FString& OutText,
                   EVandrelJsonText Takes = EVandrelJsonText::StringNumberOrBoolean);
// The same, true only when the text is not empty.
bool ReadNonEmptyTextField(const FJsonObject& Object, const FString& Key, FString& OutText,
                           EVandrelJsonText Takes = EVandrelJsonText::StringNumberOrBoolean);
// The text of ReadTextField; empty for anything else.
FString ReadStringField(const FJsonObject& Object, const FString& Key,
                        EVandrelJsonText Takes = EVandrelJsonText::StringNumberOrBoolean);
// The same as a name; None when the text is empty.
FName ReadNameField(const FJsonObject& Object, const FString& Key,
                    EVandrelJsonText Takes = EVandrelJsonText::StringNumberOrBoolean);

// Whether Key is present with a value other than null.
bool HasValueField(const FJsonObject& Object, const FString& Key);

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
// Read(row) of every element of the array under Key, in order, each through
// ElementAsObject; empty when Key holds no array.
template <typename RowType, typename ReaderType>
TArray<RowType> ReadObjectRows(const FJsonObject& Object, const FString& Key, ReaderType&& Read)
{
	TArray<RowType> Rows;
	if (const TArray<TSharedPtr<FJsonValue>>* Elements = ReadArrayField(Object, Key))
	{
		for (const TSharedPtr<FJsonValue>& Element : *Elements)
		{
			Rows.Add(Read(*ElementAsObject(Element)));
		}
	}
	return Rows;
}

// A service's refusal: Body's "detail" is an object whose "reason" reads (as
// Takes allows) as a non-empty word. OutWord and OutDetail are then the word
// and that object; false, with both untouched, otherwise (no body, a "detail"
// that is a text or a list, no word).
bool ReadRefusal(const FJsonObject* Body, FString& OutWord, TSharedPtr<FJsonObject>& OutDetail,
                 EVandrelJsonText Takes = EVandrelJsonText::StringNumberOrBoolean);

// A ruling as the gather, equip, loot, settlement and trade answers carry
// one: a 404 or 409 whose body is a refusal with a JSON-string word. Any
// other status rules on nothing, whatever its body says.
bool ReadRuling(int32 Status, const FJsonObject* Body, FString& OutWord, TSharedPtr<FJsonObject>& OutDetail);

// A value a refusal's sentence needs from its detail object, which may be
// absent: a number as ReadIntField or ReadInt64Field reads it, 0 when missing;
// a text as ReadStringField reads it, empty when missing.
int32 ReadDetailInt(const TSharedPtr<FJsonObject>& Detail, const FString& Key);
int64 ReadDetailInt64(const TSharedPtr<FJsonObject>& Detail, const FString& Key);
FString ReadDetailText(const TSharedPtr<FJsonObject>& Detail, const FString& Key);

// The text a body carries for a name: empty for none (never "None").
FString NameText(FName Name);
} // namespace VandrelNet
