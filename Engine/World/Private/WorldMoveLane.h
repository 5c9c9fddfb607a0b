#pragma once

#include "Engine/World.h"
#include "WorldCollisionIndex.h"

#include <vector>

struct UWorld::FMoveLane
{
	// The candidates of the query in progress and of the sweep in progress.
	std::vector<FCollisionCandidate> QueryScratch;
	std::vector<FCollisionCandidate> SweepScratch;
	FMoveGather MoveGather;
	FCollisionIndexLane Index;
};

// Makes Lane the calling thread's line of World while it lives (a region's
// moves run on it); nothing else of World may use the world's own line then.
struct FMoveLaneScope
{
	FMoveLaneScope(const UWorld& World, UWorld::FMoveLane& Lane);
	~FMoveLaneScope();
	FMoveLaneScope(const FMoveLaneScope&) = delete;
	FMoveLaneScope& operator=(const FMoveLaneScope&) = delete;

	// The world's own line.
	static UWorld::FMoveLane& SerialLaneOf(const UWorld& World) { return *World.SerialLane; }

private:
	const UWorld* PreviousWorld;
	UWorld::FMoveLane* PreviousLane;
};
