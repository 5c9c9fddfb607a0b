#pragma once

// Reading one field of a service's JSON row by its exact name, and a strict
// whole-number read of it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Templates/SharedPointer.h"
#include "UObject/Enum.h"

enum class EVandrelWholeNumberRead : uint8
{
	Absent = 0,   // the row has no such field
	Read = 1,     // a whole number from 0 to 2147483647
	NotWhole = 2, // the field holds anything else
};
VANDREL_ENUM_NAMES(EVandrelWholeNumberRead, Absent, Read, NotWhole);

namespace VandrelJson
{
// The first field whose name equals Name exactly (case-sensitive), walking the
// object's fields in order: "Appearance" is not "appearance". A field present
// without a value reads as a JSON null. An empty pointer when none matches.
TSharedPtr<FJsonValue> FindField(const FJsonObject& Object, const FString& Name);

// Read only for a JSON number that is finite, whole and within 0 to
// 2147483647; a numeric string, 2.5, -1, 2147483648, null or a boolean is
// NotWhole. OutNumber is written only on Read.
EVandrelWholeNumberRead ReadWholeNumber(const FJsonObject& Row, const FString& Name, int32& OutNumber);
} // namespace VandrelJson
