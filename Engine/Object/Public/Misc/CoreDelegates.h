#pragma once

// Process-wide events of the engine's start and end. The frame loop (or a
// test standing in for it) broadcasts them.

#include "Delegates/MulticastDelegate.h"

DECLARE_MULTICAST_DELEGATE(FSimpleMulticastDelegate);

struct FCoreDelegates
{
	// Once, after the engine and every module have started.
	static FSimpleMulticastDelegate OnPostEngineInit;
	// Once, when the process begins to shut down.
	static FSimpleMulticastDelegate OnPreExit;
};
