#pragma once

// What every row reader of the content bundle shares: finding an array, walking
// its object elements, the field reads of the engine's JSON object as the rows
// use them, and number narrowings that never wrap.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Internationalization/Text.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/SoftObjectPath.h"

namespace VandrelContentRead
{
using FJsonArray = TArray<TSharedPtr<FJsonValue>>;

// The array under Key, or null when Object is null or the member is missing or
// not an array.
const FJsonArray* FindArray(const TSharedPtr<FJsonObject>& Object, const FString& Key);
const FJsonArray* FindArray(const FJsonObject& Object, const FString& Key);

// The object a value holds, or null for any other value.
const FJsonObject* AsObject(const TSharedPtr<FJsonValue>& Value);

// Calls Visit(Index, Row) for every object element of Array in order; Index
// counts every element, so elements that are not objects take their number too.
template <typename VisitorType> void ForEachObject(const FJsonArray& Array, VisitorType&& Visit)
{
	for (int32 Index = 0; Index < Array.Num(); ++Index)
	{
		if (const FJsonObject* Row = AsObject(Array[Index]))
		{
			Visit(Index, *Row);
		}
	}
}

// The engine's string read (a number or boolean counts as its text); empty for
// a member that is missing, null, an array or an object.
FString ReadString(const FJsonObject& Row, const FString& Key);
// A name from the string read, None unless the text is not empty (so a null
// never becomes the name "None").
FName ReadName(const FJsonObject& Row, const FString& Key);
FName NameOf(const FString& Text);
// An untranslated text from the string read.
FText ReadText(const FJsonObject& Row, const FString& Key);
// A soft object path from a non-empty string read; the empty path otherwise.
FSoftObjectPath ReadPath(const FJsonObject& Row, const FString& Key);
// The engine's int32 and boolean reads; Default when they do not take the member.
int32 ReadInt32(const FJsonObject& Row, const FString& Key, int32 Default);
bool ReadFlag(const FJsonObject& Row, const FString& Key, bool Default);

// A JSON number that is finite, whole and within Min..Max (a string such as
// "3" is not one).
bool ReadWholeNumber(const TSharedPtr<FJsonValue>& Value, double Min, double Max, double& OutNumber);
// A key of 1 to 6 decimal digits and nothing else, read as its value.
bool ReadDecimalRankKey(const FString& Key, int32& OutRank);

// Narrowings of a service's number: beyond the target's range the result stops
// at the nearest end (infinity for a float) instead of being undefined.
int32 SaturateToInt32(double Number);
int64 SaturateToInt64(double Number);
float NarrowToFloat(double Number);
} // namespace VandrelContentRead
