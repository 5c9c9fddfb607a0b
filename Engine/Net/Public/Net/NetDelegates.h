#pragma once

// Engine-wide events of the network layer. Constant-initialised: bind at
// static initialisation freely. Game thread only.

#include "Delegates/MulticastDelegate.h"

class UPendingNetGame;

DECLARE_MULTICAST_DELEGATE_OneParam(FOnPendingNetGameConnectionCreated,
                                    UPendingNetGame* /* PendingNetGame */);

struct FNetDelegates
{
	// A join made its connection and has sent nothing yet. A handler that
	// writes the join's ConnectionError stops it before any byte goes out.
	static FOnPendingNetGameConnectionCreated OnPendingNetGameConnectionCreated;
};
