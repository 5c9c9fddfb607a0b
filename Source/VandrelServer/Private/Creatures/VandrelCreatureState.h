#pragma once

// What the game mode keeps of the creatures it stands up at every
// content-ready: the spawn table's tick and the map's land area as last read,
// the heads stood up and refused by creature id and by reason, the level band
// each creature it stood up stands in (until its death; the bands of
// creatures gone are swept at each stand-up), and what the pass has said once.
//
// Game thread only.

#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelLevelBand.h"
#include "VandrelZoneKeys.h"

class AVandrelCreature;

struct FVandrelCreatureState
{
	// The highest ecosystem tick of the region's spawn table.
	int64 SpawnTick = 0;
	double LandHectares = 0.0;
	FVandrelWordCounts CreatureSpawns;
	FVandrelWordCounts CreatureSpawnRefusals;
	TMap<TWeakObjectPtr<AVandrelCreature>, FVandrelLevelBand> CreatureLevelBands;

	// Said once: per creature id, no spawn point and no health; per id and
	// content version, no creature row; and the missing cap row and land tag.
	TSet<FName> SpawnPointWarned;
	TSet<FName> HealthStatWarned;
	TSet<FString> CreatureRowWarned;
	bool bSaidNoSpawnCap = false;
	bool bSaidNoLandArea = false;
};
