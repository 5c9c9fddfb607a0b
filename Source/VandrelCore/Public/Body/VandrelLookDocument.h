#pragma once

// The look document: the one JSON text of a look (keys ascending, numbers with
// four decimals, no white space), its reading from text, from a JSON object and
// from a row's "appearance" field, and the log clauses about it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "VandrelLook.h"

namespace VandrelLook
{
// "%.4f" of the exact double, ties to even; any negative zero result prints
// "0.0000".
FString PrintNumber(double Number);

// The JSON string literal, quotes included: tab, LF, CR, quote and backslash
// escaped by letter, other control units as \u00xx, everything else as it is.
FString EscapeJsonString(const FString& Text);

// "{" key:value pairs in the stored order "}"; numbers bare, option ids quoted.
FString Print(const FVandrelLook& Look);

// Reads a JSON text whose top level is an object into Look. On false OutReason
// says why and Look is untouched; on true Look's values are replaced and its
// revision and content version stay.
bool Parse(const FString& Text, FVandrelLook& Look, FString& OutReason);

// The same for an object already read: strings become option ids, finite
// numbers become numbers, anything else refuses the whole object.
bool ReadObject(const FJsonObject& Object, FVandrelLook& Look, FString& OutReason);

// Reads the field Name (callers pass "appearance") of a row. Present replaces
// OutLook's values and sets its revision and content version to 0; every other
// state leaves OutLook as it was. OutReason is written only for Unreadable.
EVandrelAppearanceState ReadAppearanceField(const FJsonObject& Row, const FString& Name,
                                            FVandrelLook& OutLook, FString& OutReason);

// "no field", "null", "present", "not an object", "unreadable"; "?" otherwise.
FString AppearanceStateName(EVandrelAppearanceState State);

// The clause a caller's log line carries about what the field held.
FString AppearanceStateLine(EVandrelAppearanceState State, const FVandrelLook& Look, const FString& Reason);

// "look applied: <kind> <id> as <side>, revision <n>, plan <16 digits>,
// fingerprint <f>", with "-" for an empty id, plan hash or fingerprint.
FString AppliedLine(const TCHAR* Kind, const FString& Id, const TCHAR* Side, int32 Revision,
                    const FString& PlanHash, const FString& Fingerprint);
} // namespace VandrelLook
