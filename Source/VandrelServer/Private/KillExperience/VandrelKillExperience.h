#pragma once

// The rules of a kill's experience: who counts as a hitter, the level a kill
// pays at, the amount the balance rows give for a level, and the award's key.
// Every hitter is paid the whole amount; it is never divided among them.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "VandrelEncounterParticipant.h"
#include "VandrelLevelBand.h"

class UVandrelContentClient;

namespace VandrelKillExperience
{
// The hitters' character ids in participant order, each once (ASCII case
// ignored): a non-empty id whose damage rounds half up to at least 1.
TArray<FString> CollectHitters(const TArray<FVandrelEncounterParticipant>& Participants);
// The band of a row's lowest and highest level.
FVandrelLevelBand MakeLevelBand(int32 Min, int32 Max);
// With a band, Level clamped into it and true; without one, 0 and false.
bool LevelInBand(int32 Level, const FVandrelLevelBand* Band, int32& OutLevel);
// combat_kill_experience_base + Level x combat_kill_experience_per_level.
// False, with Amount 0 and the reason, without a content client, with a row
// absent or not whole, or an amount below 1.
bool ReadAmount(const UVandrelContentClient* Content, int32 Level, int64& OutAmount, FString& OutReason);
// "killxp-<encounter>-<character>", both lower-cased (ASCII only).
FString MakeKey(const FString& EncounterId, const FString& CharacterId);
// A key character-service takes: 1 to 128 visible ASCII characters.
bool IsUsableKey(const FString& Key);
// "kill:" and the creature id, cut to 48 characters.
FString MakeReason(const FString& CreatureId);
} // namespace VandrelKillExperience
