#pragma once

// Process-wide events about maps; the world layer broadcasts them.

#include "Containers/UnrealString.h"
#include "Delegates/MulticastDelegate.h"

class UWorld;

DECLARE_MULTICAST_DELEGATE_OneParam(FPreLoadMapDelegate, const FString& /* MapName */);
DECLARE_MULTICAST_DELEGATE_OneParam(FPostLoadMapDelegate, UWorld* /* LoadedWorld */);

struct FCoreUObjectDelegates
{
	// Before a map starts loading, with its name.
	static FPreLoadMapDelegate PreLoadMap;
	// After a map has loaded and its world begun, with that world (null when the load failed).
	static FPostLoadMapDelegate PostLoadMapWithWorld;
};
