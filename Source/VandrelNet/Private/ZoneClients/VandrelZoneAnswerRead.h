#pragma once

// The sentences with which the zone's clients of character-service (and the
// loot client of economy-service) word an answer that decides nothing: a refused credential or request, a
// missing route, a status without a ruling, and no answer at all. The answers' JSON is read with
// VandrelZoneJson.
//
// Thread: any; nothing here keeps state.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelZoneAnswerRead
{
// The sentence of an answer of Service that decides nothing: a refused
// credential (401, 403), a refused request (400, 422), a 404 without a word
// ("... which is not an answer about <About>; is the route deployed?"), and
// any other status "without ruling".
FString UndecidedStatusSentence(int32 Status, const TCHAR* About,
                                const TCHAR* Service = TEXT("character-service"));

// Starts Record anew for a reading of an answer with status Status (0 when
// nothing answered), keeping what the delivery told (bReplayed, bRetried).
template <typename RecordType> void StartReading(RecordType& Record, bool bAnswered, int32 Status)
{
	const bool bReplayed = Record.bReplayed;
	const bool bRetried = Record.bRetried;
	Record = RecordType();
	Record.bReplayed = bReplayed;
	Record.bRetried = bRetried;
	Record.HttpStatus = bAnswered ? Status : 0;
}

// The sentence of a request nobody answered, after the one re-send.
inline constexpr const TCHAR* NoAnswerTwice = TEXT("character-service did not answer, twice");
} // namespace VandrelZoneAnswerRead
