#pragma once

#include "CoreTypes.h"

// Work that runs on a thread of its own (see FRunnableThread). The thread calls
// Init (the creating thread waits for it), then, when Init returned true, Run
// and Exit; an Init that fails ends the thread with neither. Stop may be called
// from any thread to ask Run to return early.
class FRunnable
{
public:
	virtual ~FRunnable() = default;
	virtual bool Init() { return true; }
	// The thread's work; returns an exit code.
	virtual uint32 Run() = 0;
	// Asks Run to finish; called from another thread, so it must only set state
	// that Run reads safely (an atomic flag).
	virtual void Stop() {}
	virtual void Exit() {}
};
