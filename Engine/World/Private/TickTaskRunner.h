#pragma once

#include "Engine/EngineBaseTypes.h"
#include "Engine/TickFunction.h"

#include <functional>
#include <vector>

// A tick function of a group's batch, with the time it is to tick by.
struct FBatchedTick
{
	FTickFunction* Function = nullptr;
	float DeltaSeconds = 0.0f;
};

// Runs one frame's tick functions of a world: groups in order, prerequisites
// before the functions that need them, otherwise in the order given.
class FTickTaskRunner
{
public:
	FTickTaskRunner();

	// Functions in the order they should run when nothing else decides. A
	// function of the batch runs after the rest of its group (see Run).
	void Add(FTickFunction* Function, bool bBatch = false);
	// Runs every function whose effective group lies in [First, Last]. With
	// RunBatch, each group's functions of the batch run after its others, handed
	// to RunBatch together in their order (those due this frame, with the time
	// each ticks by); one that waits on another function of the batch runs
	// with the others, in its place. Without it they run in their places.
	using FRunBatch = std::function<void(const std::vector<FBatchedTick>&)>;
	void Run(ETickingGroup First, ETickingGroup Last, float DeltaSeconds, ELevelTick TickType, bool bPaused,
	         const FRunBatch& RunBatch = nullptr);

private:
	struct FEntry
	{
		FTickFunction* Function = nullptr;
		ETickingGroup Group = TG_PrePhysics;
		bool bDone = false;
		bool bVisiting = false;
		bool bBatch = false;
	};

	FEntry* Find(const FTickFunction* Function);
	ETickingGroup ResolveGroup(FEntry& Entry, int32 Depth);
	void RunEntry(FEntry& Entry, ETickingGroup Group, float DeltaSeconds, ELevelTick TickType, bool bPaused);
	// Whether the function ticks this frame, and by how much (its interval kept).
	static bool IsDue(FTickFunction& Function, float DeltaSeconds, bool bPaused, float& OutDelta);
	bool WaitsOnBatch(const FEntry& Entry, ETickingGroup Group);

	std::vector<FEntry> Entries;
	// Unique to this runner among every runner of the process.
	uint64 Serial = 0;
	bool bGroupsResolved = false;
};
