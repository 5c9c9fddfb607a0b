#pragma once

// The map's word on creatures: how much land the zone has ("land_ha:<hectares>")
// and where each kind may stand ("spawn:<creature id>"). Both prefixes are
// matched case-sensitively.

#include "UObject/NameTypes.h"

namespace VandrelZone
{
// "land_ha:", shared by the stand-up's warning and the parser.
extern const TCHAR* const LandAreaPrefix;
extern const TCHAR* const SpawnPointPrefix;

// True with the hectares written for a "land_ha:" tag whose rest is numeric
// (an optional sign, digits, at most one point) and parses to a finite number
// above 0; false with OutHectares untouched otherwise.
bool ParseLandArea(FName Tag, float& OutHectares);

// True with the creature id written for a "spawn:" tag with a non-empty rest.
bool ParseSpawnPoint(FName Tag, FName& OutCreatureId);
} // namespace VandrelZone
