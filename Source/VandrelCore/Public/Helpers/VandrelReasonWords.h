#pragma once

// The refusal words that every act's judgement shares, as the zone sends them
// and the interface words them: where the asker stands, the two transport
// words, the reach of what is acted on and the services' common refusals.
// One spelling for both sides, so a word the zone sends is always one the
// interface knows. A feature's own words stay with its rules.

#include "CoreTypes.h"

namespace VandrelReasonWords
{
// Where the asker stands, checked first and in this order.
inline constexpr const TCHAR* NotAdmitted = TEXT("not_admitted");
inline constexpr const TCHAR* NoPawn = TEXT("no_pawn");
inline constexpr const TCHAR* Dead = TEXT("dead");

// The request never left; no answer came.
inline constexpr const TCHAR* NotSent = TEXT("not_sent");
inline constexpr const TCHAR* Unanswered = TEXT("unanswered");

// The reach of a person, a body or a station: no content row for it, or the
// asker too far; the person has no actor in the world.
inline constexpr const TCHAR* NoReachRow = TEXT("no_reach_row");
inline constexpr const TCHAR* OutOfReach = TEXT("out_of_reach");
inline constexpr const TCHAR* NoPersonActor = TEXT("no_person_actor");

// The character service's refusals that several acts share.
inline constexpr const TCHAR* NoSuchCharacter = TEXT("no_such_character");
inline constexpr const TCHAR* BagFull = TEXT("bag_full");
inline constexpr const TCHAR* BoundToAnother = TEXT("bound_to_another");
inline constexpr const TCHAR* ItemUnpublished = TEXT("item_unpublished");
inline constexpr const TCHAR* NoQualityRows = TEXT("no_quality_rows");

// A cast or a craft broken off; an act this build does not have yet.
inline constexpr const TCHAR* Interrupted = TEXT("interrupted");
inline constexpr const TCHAR* NotBuilt = TEXT("not_built");
} // namespace VandrelReasonWords
