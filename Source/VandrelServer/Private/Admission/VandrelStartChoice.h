#pragma once

// Where a player arrives: the player starts a controller may use, best first,
// and what the choice was made from.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"

class APlayerStart;

struct FVandrelStartChoice
{
	// Best first: the farthest from every other player, then by object name.
	TArray<APlayerStart*> Candidates;
	// For each candidate, the ground-plane distance to the nearest other
	// player; the largest double when nobody else is here.
	TArray<double> Distances;
	// The map's play-from-here start; the engine's maps have none, so this
	// stays null and the rules always run.
	APlayerStart* PlayFromHere = nullptr;
	int32 StartCount = 0;
	FName ArrivalMarker;
	// The candidates are the starts tagged with the marker.
	bool bMarkerMatched = false;
	bool bNobodyElseHere = true;
};

struct FVandrelArrivalStart
{
	FName StartName;
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
};
