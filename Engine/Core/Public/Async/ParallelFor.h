#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

enum class EParallelForFlags : uint8
{
	None = 0,
	// Runs every index on the calling thread, in order: for comparing against
	// the parallel form and for callers that must not leave their thread.
	ForceSingleThread = 1 << 0,
};

// Runs Body(Index) for each Index in [0, Num) on the calling thread and the
// parallel workers, and returns once every index has run. Indices are handed
// out in rising chunks, so no index runs twice and none is skipped; which
// thread runs which index is not fixed. The calling thread always takes part,
// so a call never waits on workers busy elsewhere: a call made while another
// is running (from a worker, or from a second thread) runs on its own thread.
// After a call the workers look out for the next one for 150 microseconds
// (spending their cores' time) before they sleep, so a frame's calls that
// come close together start without waking anyone.
void ParallelFor(int32 Num, TFunctionRef<void(int32)> Body,
                 EParallelForFlags Flags = EParallelForFlags::None);
void ParallelFor(int32 Num, TFunctionRef<void(int32)> Body, bool bForceSingleThread);

namespace Vandrel::Async
{
// How many workers help the calling thread (0: every call runs on its caller
// alone). The default is one fewer than the machine's cores, at most 7; the
// command line's -onethread sets 0. Changing it waits for a running call.
void SetParallelForWorkers(int32 Count);
int32 GetParallelForWorkers();
} // namespace Vandrel::Async
