#pragma once

// The version a build joins with, and the rule that says whether two ends may
// talk. The game binds both overrides at module start-up and then clears the
// cache, so that the next query asks the override even if the engine had
// computed its own number before. Game thread only.

#include "CoreTypes.h"
#include "Delegates/Delegate.h"

DECLARE_DELEGATE_RetVal(uint32, FGetLocalNetworkVersionOverride);
DECLARE_DELEGATE_RetVal_TwoParams(bool, FIsNetworkCompatibleOverride, uint32 /* LocalNetworkVersion */,
                                  uint32 /* RemoteNetworkVersion */);

class FNetworkVersion
{
public:
	// Bound by the game: the number its build joins with.
	static FGetLocalNetworkVersionOverride GetLocalNetworkVersionOverride;
	// Bound by the game: its own compatibility rule (this end first).
	static FIsNetworkCompatibleOverride IsNetworkCompatibleOverride;

	// This build's version: the override's answer when it is allowed and bound,
	// else the engine's own checksum. Computed once and cached (per kind) until
	// InvalidateNetworkChecksum.
	static uint32 GetLocalNetworkVersion(bool bAllowOverrideDelegate = true);
	// The override's answer when bound, else whether the numbers are equal.
	static bool IsNetworkCompatible(uint32 LocalNetworkVersion, uint32 RemoteNetworkVersion);
	// Forgets the cached versions.
	static void InvalidateNetworkChecksum();
	// The engine's own number, which depends only on the engine's protocol.
	static uint32 GetEngineNetworkProtocolChecksum();
};
