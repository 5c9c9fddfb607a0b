#pragma once

// The names of the content bundle's balance rows that the zone judges by and
// the interface shows by, so that both read the same row. A row only one
// side reads is named where it is read.

#include "CoreTypes.h"

namespace VandrelBalanceRows
{
// Reach on the ground plane, in the engine's units: a gather node, a
// crafting station, a person to talk or trade with, a body to loot.
inline constexpr const TCHAR* GatherReach = TEXT("gather_reach_uu");
inline constexpr const TCHAR* StationReach = TEXT("crafting_station_reach_uu");
inline constexpr const TCHAR* TalkReach = TEXT("npc_talk_reach_uu");
inline constexpr const TCHAR* LootReach = TEXT("loot_corpse_reach_uu");

// Seconds before a spent gather node grows back.
inline constexpr const TCHAR* GatherRespawn = TEXT("gather_respawn_seconds");

// Levels below the player at which a quest counts as trivial.
inline constexpr const TCHAR* TrivialLevelGap = TEXT("quest_trivial_level_gap");

// The experience curve: its exponent and the level cap.
inline constexpr const TCHAR* XpCurveExponent = TEXT("xp_curve_exponent");
inline constexpr const TCHAR* LevelCap = TEXT("level_cap");
} // namespace VandrelBalanceRows
