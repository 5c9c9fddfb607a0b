#pragma once

// What the game mode keeps for crafting and its stations: per player its
// craft in progress and its attempts, the acts of each character on their way
// to character-service (crafts and trades, counted per act so that the answer
// of one never frees a character another still waits on), the counters of
// the metrics page, the station kinds reported, and the said-once flags of
// the two craft rows.
//
// Game thread only.

#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/PlayerController.h"
#include "UObject/NameTypes.h"
#include "VandrelZoneCraft.h"
#include "VandrelZoneKeys.h"

struct FVandrelCraftState
{
	// A craft in progress is checked this often, and once more at its end.
	static constexpr float CraftCheckSeconds = 0.25f;

	TVandrelPlayerMap<FVandrelZoneCraft> Crafts;
	TVandrelPlayerMap<int32> CraftAttempts;
	// Acts on the wire by character id (ignoring case).
	TVandrelCharacterMap<int32> InFlightCharacters;
	int64 CraftsNotSent = 0;
	int64 CraftSuccesses = 0;
	int64 CraftFailures = 0;
	FVandrelWordCounts CraftRefusals;
	// Each station kind a recipe names, reported once in the zone's life.
	TSet<FName> ReportedStations;
	bool bSaidNoCraftInterruptRow = false;
	bool bSaidNoStationReachRow = false;

	const FVandrelZoneCraft* FindCraft(APlayerController* Controller) const
	{
		return Controller != nullptr ? Crafts.Find(FVandrelPlayerKey(Controller)) : nullptr;
	}
	// Crafts whose controller still exists, timing or sent.
	int32 CraftsInProgress() const
	{
		int32 Count = 0;
		for (const auto& [Key, Craft] : Crafts)
		{
			Count += Key.IsValid() ? 1 : 0;
		}
		return Count;
	}
	void NoteActOnWire(const FString& CharacterId) { ++InFlightCharacters.FindOrAdd(CharacterId, 0); }
	void NoteActAnswered(const FString& CharacterId)
	{
		int32* Count = InFlightCharacters.Find(CharacterId);
		if (Count != nullptr && --*Count <= 0)
		{
			InFlightCharacters.Remove(CharacterId);
		}
	}
	bool IsActOnWire(const FString& CharacterId) const { return InFlightCharacters.Contains(CharacterId); }
	int32 NumPlayerRecords() const { return Crafts.Num() + CraftAttempts.Num(); }
};
