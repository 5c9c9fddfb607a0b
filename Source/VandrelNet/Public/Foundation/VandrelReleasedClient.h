#pragma once

// Whether this process is a released client: the one question that decides
// whether the network foundation's rules bite. A released (pinned) process
// trusts only the addresses and transport it was built with; an unreleased one
// (the development executable, the zone server) takes its configuration as
// written.

#include "CoreTypes.h"

namespace VandrelNet
{
// True in the game client executable whatever its command line says; in any
// other program true only when its command line carries -VandrelAsReleased.
// Decided on the first call and unchanged for the life of the process.
bool IsReleasedClient();

// The rule behind IsReleasedClient, for a given build and command line.
bool IsReleasedFor(bool bBuiltAsReleasedClient, const TCHAR* CommandLine);

// True only in a program built with the released-client source (the game
// client executable); see vandrel_released_client in the module's CMake file.
bool IsBuiltAsReleasedClient();
} // namespace VandrelNet
