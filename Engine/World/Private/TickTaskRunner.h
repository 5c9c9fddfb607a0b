#pragma once

#include "Engine/EngineBaseTypes.h"
#include "Engine/TickFunction.h"

#include <vector>

// Runs one frame's tick functions of a world: groups in order, prerequisites
// before the functions that need them, otherwise in the order given.
class FTickTaskRunner
{
public:
	FTickTaskRunner();

	// Functions in the order they should run when nothing else decides.
	void Add(FTickFunction* Function);
	// Runs every function whose effective group lies in [First, Last].
	void Run(ETickingGroup First, ETickingGroup Last, float DeltaSeconds, ELevelTick TickType, bool bPaused);

private:
	struct FEntry
	{
		FTickFunction* Function = nullptr;
		ETickingGroup Group = TG_PrePhysics;
		bool bDone = false;
		bool bVisiting = false;
	};

	FEntry* Find(const FTickFunction* Function);
	ETickingGroup ResolveGroup(FEntry& Entry, int32 Depth);
	void RunEntry(FEntry& Entry, ETickingGroup Group, float DeltaSeconds, ELevelTick TickType, bool bPaused);

	std::vector<FEntry> Entries;
	// Unique to this runner among every runner of the process.
	uint64 Serial = 0;
	bool bGroupsResolved = false;
};
