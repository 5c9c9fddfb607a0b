#pragma once

// The transport guard: a released client whose TLS settings were weakened
// cannot tell the game's servers from any other, so it sends nothing. At start-up
// the process guard puts a refusing filter on the HTTP manager; the auth and
// news clients also ask RefuseWeakTransport before each request so that they can
// tell the player why.
//
// Thread: game thread. Logs under LogVandrelNet.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "HttpTransportSettings.h"

// The four engine settings that decide whether the transport is intact: the
// ones the HTTP module sends every request with, read by it.
using FVandrelTransportSettings = FHttpTransportSettings;

namespace VandrelServiceUrl
{
// The settings from the engine ini files now (not from console variables);
// absent keys, or no configuration, keep the defaults.
FVandrelTransportSettings ReadTransportSettings();

// The first weakness of the settings, empty when the transport is intact.
FString DescribeWeakTransport(const FVandrelTransportSettings& Settings);

// True when pinned and weakened, with one Error line naming the weakness and
// What (the would-be receiver). Every refusal logs; nothing is remembered.
bool RefuseWeakTransportWith(bool bPinned, const FVandrelTransportSettings& Settings, const TCHAR* What);
bool RefuseWeakTransport(const TCHAR* What);

// Pinned and weakened: installs the refusing filter (every request of the
// process fails before it is sent), logs, answers true. Otherwise lifts a guard
// that is installed, putting the engine's own filter back, and answers false.
bool ApplyProcessGuard(bool bPinned, const FVandrelTransportSettings& Settings);
// ApplyProcessGuard with this process's pin and settings; run once at start-up.
bool GuardTransportAtStartup();
bool IsTransportGuarded();
} // namespace VandrelServiceUrl
