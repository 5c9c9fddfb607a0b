#pragma once

#include "UiState.h"

// A front end: what the player sees of a run. The worker thread shows state
// and asks whether to go on; the main thread runs it.
namespace vdl
{

class Ui
{
public:
	virtual ~Ui() = default;

	// Takes a copy of the state to show. Called by the worker; never blocks on
	// the main thread.
	virtual void Show(const UiState& state) = 0;

	// False once the player has asked the run to stop (closed the window).
	virtual bool KeepGoing() = 0;

	// The work is done: Run returns.
	virtual void Finish() = 0;

	// Runs on the main thread until finished or closed; a console returns at once.
	virtual void Run() = 0;
};

} // namespace vdl
