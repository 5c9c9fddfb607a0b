#pragma once

// What the game mode keeps of the fights with creatures: the deaths and the
// resolutions by word, the opens and resolutions that never left the zone,
// and what the fights have said once (the disengage and scorch rows, a
// redirect without a neighbour, the first open and resolution not sent).
//
// Game thread only.

#include "CoreTypes.h"
#include "VandrelZoneKeys.h"

struct FVandrelEncounterState
{
	// Creatures that died, by creature id.
	FVandrelWordCounts CreatureDeaths;
	// Fights decided, by resolution word.
	FVandrelWordCounts CreatureResolutions;
	int64 EncounterOpensNotSent = 0;
	int64 EncounterResolutionsNotSent = 0;
	bool bDisengageRowWarned = false;
	bool bScorchRowWarned = false;
	bool bNoNeighbourWarned = false;
	bool bSaidOpenNotSent = false;
	bool bSaidResolutionNotSent = false;
};
