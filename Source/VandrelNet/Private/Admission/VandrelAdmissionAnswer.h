#pragma once

// Reading character-service's answers to a ticket redemption: a 200's fields
// and saved position, and whether a 422 is the service's complaint about the
// ticket field itself. Members are matched by their exact names ("X" is not
// "x"). The look is read by UVandrelAppearanceClient::ParseAdmissionLook.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "VandrelAdmission.h"

namespace VandrelAdmission
{
// Resets the four position fields, then reads "position": Present sets
// bHasPosition, Position exactly as sent and the "region" and "recorded_at"
// strings (empty when absent); every other answer leaves the reset values.
EVandrelSavedPosition ReadSavedPosition(const FJsonObject& Answer, FVandrelAdmission& Admission);
// The same from answer text; text that is not a JSON object is NoField.
EVandrelSavedPosition ReadSavedPositionFromText(const FString& Text, FVandrelAdmission& Admission);

// Reads a 200 into Admission as Granted: the identity strings, the saved
// position, the look, "level" and "stats_version" (a number, truncated towards
// zero; absent leaves 0). Whether it names a character and an account is the
// caller's question.
EVandrelSavedPosition ReadGranted(const FJsonObject& Answer, FVandrelAdmission& Admission);

// True when Body is {"detail":[...]} with an element whose "loc" array holds
// the string "ticket" exactly.
bool NamesTicket(const FString& Body);

// The granted log line's phrase for what the position reader found.
FString PositionPhrase(EVandrelSavedPosition Read, const FVandrelAdmission& Admission);
} // namespace VandrelAdmission
