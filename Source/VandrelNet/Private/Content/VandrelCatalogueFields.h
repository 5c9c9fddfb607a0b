#pragma once

// The field reads of the creation catalogue's presets, creator lines and
// binding rows. Members are found as the engine's JSON object finds them
// (names compared ignoring case).

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "UObject/SoftObjectPath.h"
#include "VandrelLook.h"

namespace VandrelJson
{
// A JSON string unchanged; a number as the look prints numbers (four
// decimals, so 1 reads "1.0000"); a boolean as "true" or "false"; anything else
// (absent, null, an array, an object) the empty text.
FString ReadText(const FJsonObject& Object, const FString& Key);
// The path a non-empty string read names; the empty path otherwise.
FSoftObjectPath ReadSoftObjectPath(const FJsonObject& Object, const FString& Key);
// The object under Key read by the one look reader. False, with OutError
// ("<Key> is not an object", or the look reader's reason) and OutLook as it
// was, when the member is absent, not an object or not a readable look.
bool ReadLookObject(const FJsonObject& Object, const FString& Key, FVandrelLook& OutLook, FString& OutError);
// A finite JSON number truncated toward zero (held to the int32 range); 0 for
// anything else, numeric strings included.
int32 ReadSortOrder(const FJsonObject& Object, const FString& Key);
} // namespace VandrelJson
