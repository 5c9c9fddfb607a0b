#pragma once

// The records of the station rules: a station placed in the world, and whether
// a pawn stands at a station of a recipe's kind.

#include "CoreTypes.h"
#include "Math/Vector.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"

// One station of the world: an actor's "station:<id>" tag and where it stands.
struct FVandrelStationPoint
{
	FName StationId;
	FVector Location = FVector::ZeroVector; // the actor's root location; the origin without a root

	VANDREL_RECORD(FVandrelStationPoint, StationId, Location);
};

enum class EVandrelStationVerdict : uint8
{
	NotNeeded = 0,    // the recipe names no station
	AtStation = 1,    // one of its kind stands within reach of the pawn
	NoStation = 2,    // none of its kind stands in the region
	NotAtStation = 3, // some stand in the region, none within reach, or there is no pawn
	NotJudged = 4,    // some stand in the region, but no positive reach is set
};
VANDREL_ENUM_NAMES(EVandrelStationVerdict, NotNeeded, AtStation, NoStation, NotAtStation, NotJudged);

struct FVandrelStationJudgement
{
	EVandrelStationVerdict Verdict = EVandrelStationVerdict::NotNeeded;
	// Stations of the recipe's kind in the region, counted with or without a pawn.
	int32 Count = 0;
	// Ground-plane distance from the pawn to the nearest of them; -1 when
	// nothing was measured.
	double NearestDistance = -1.0;

	VANDREL_RECORD(FVandrelStationJudgement, Verdict, Count, NearestDistance);
};
