#pragma once

// The rules of opening a corpse and taking one of its loot rolls that the zone
// and the loot window must agree on: how a request is judged, the act's word,
// and the words of both sides. Nothing here keeps state.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelLootAnswer.h"
#include "VandrelLootFacts.h"

namespace VandrelLoot
{
// The first failing word of an act, in the facts' order, or the empty name
// when it may go on. Every act but Open is judged as a take: only a take reads
// the three facts about the roll, so an open passes whatever they say.
FName RequestReason(EVandrelLootAct Act, const FVandrelLootFacts& Facts);

// "take" for Take, "open" for anything else.
const TCHAR* ActWord(EVandrelLootAct Act);

// What the zone can answer, in order: the judgement's eleven words, then
// not_sent, unanswered and no_loot_host. A new array on every call.
TArray<FName> ZoneReasons();
// What character-service can refuse a take with, in order: eight words.
TArray<FName> ServiceReasons();
} // namespace VandrelLoot
