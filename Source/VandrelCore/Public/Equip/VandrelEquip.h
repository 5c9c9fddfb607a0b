#pragma once

// The rules of wearing an item and taking it off that the zone and the bag and
// equipment windows must agree on: how a request is judged, which position of
// a slot an item goes to, the act's idempotency key, when an answer's version
// is current, and the words of both sides. Nothing here keeps state.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelEquipFacts.h"
#include "VandrelEquipmentSnapshot.h"

namespace VandrelEquip
{
// The first failing word of a wear or a take-off, in the facts' order, or the
// empty name when the act may go to the service. The caller adds not_sent and
// unanswered itself.
FName RequestReason(const FVandrelEquipFacts& Facts);

// The position of SlotId to wear an item in. An asked position of 0 or more
// is kept as asked, unchecked (the service judges it). Otherwise the lowest
// position below Capacity (at least 1) that no item worn in that same slot
// holds; when every one is held, 0: the new item replaces the first.
int32 ChooseSlotPosition(const TArray<FVandrelWornItem>& Worn, FName SlotId, int32 Capacity,
                         int32 AskedPosition);

// "equip-<region lower-cased>-<run>-<counter>", or "unequip-..." for a
// take-off. The keeper's run string and a counter it raises for every act it
// sends keep each act's key its own.
FString MutationKey(bool bTakeOff, FName RegionId, const FString& RunId, int64 Counter);

// An answer is current when its version is at least the one held: an equal or
// newer version applies, an older one is stale and changes nothing.
bool IsAnswerCurrent(int64 AnswerVersion, int64 HeldVersion);
// The held version after an answer: the larger of the two, so it never falls.
int64 RaiseHeldVersion(int64 AnswerVersion, int64 HeldVersion);

// What the zone can answer, in order: the judgement's four words, then
// not_sent and unanswered. A new array on every call.
TArray<FName> ZoneReasons();
// What character-service can refuse a wear or take-off with, in order:
// thirteen words, none of them a zone word.
TArray<FName> ServiceReasons();
} // namespace VandrelEquip
