#pragma once

// The sentences with which the zone's clients of character-service word an
// answer that decides nothing: a refused credential or request, a missing
// route, a status without a ruling, and no answer at all. The answers' JSON
// is read with VandrelZoneJson.
//
// Thread: any; nothing here keeps state.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelZoneAnswerRead
{
// The sentence of an answer of character-service that decides nothing:
// a refused credential (401, 403), a refused request (400, 422), a 404 without
// a word ("... which is not an answer about <About>; is the route deployed?"),
// and any other status "without ruling".
FString UndecidedStatusSentence(int32 Status, const TCHAR* About);

// The sentence of a request nobody answered, after the one re-send.
inline constexpr const TCHAR* NoAnswerTwice = TEXT("character-service did not answer, twice");
} // namespace VandrelZoneAnswerRead
