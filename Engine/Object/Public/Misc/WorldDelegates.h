#pragma once

// Process-wide events about worlds; the world layer broadcasts them.

#include "Delegates/MulticastDelegate.h"

class UWorld;

DECLARE_MULTICAST_DELEGATE_OneParam(FWorldEvent, UWorld* /* World */);
DECLARE_MULTICAST_DELEGATE_ThreeParams(FWorldCleanupEvent, UWorld* /* World */, bool /* bSessionEnded */,
                                       bool /* bCleanupResources */);

struct FWorldDelegates
{
	// A world begins to tear down (its actors are still there), with that world.
	static FWorldEvent OnWorldBeginTearDown;
	// A world has been initialised, before play begins.
	static FWorldEvent OnPostWorldInitialization;
	// A world is being cleaned up after play.
	static FWorldCleanupEvent OnWorldCleanup;
};
