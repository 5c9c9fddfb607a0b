#pragma once

// The client lock-down: a released client obeys no command from anything but
// its own interface. This part closes the debug key bindings (the engine's
// player input skips Input.ini's DebugExecBindings when the command line
// carries -NoDebugExecBindings), takes the console off every game viewport the
// engine makes, shuts the TCP messaging bridge, and names the acting message
// types a bus interceptor must drop. Every step takes the pin; unpinned,
// nothing is touched.
//
// Thread: game thread. Logs under LogVandrelNet.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

class UGameViewportClient;

namespace VandrelClientLock
{
// The start-up lock of a released process; nothing in an unreleased one.
void Apply();
// The shut-down: unbinds the console removal; the appended switch and a shut
// bridge stay as they are.
void Release();

// Line with " -NoDebugExecBindings" appended when pinned and the line does not
// already carry the switch; else Line unchanged.
FString WithNoDebugExecBindings(bool bPinned, const FString& Line);
// Appends the switch to the process command line; true when it did.
bool AppendNoDebugExecBindings(bool bPinned);

// The engine's viewport-created event: in a released process, takes the
// engine's game viewport's console away.
void OnViewportCreated();
// Pinned, with a viewport that has a console: takes the console off the
// engine log and off the viewport (it is detached, not destroyed), logs, true.
bool TakeConsole(bool bPinned, UGameViewportClient* Viewport);
// The console removal is bound to the viewport-created event.
bool IsConsoleRemovalBound();

// What "TCPMESSAGING STATUS" answers through the engine's exec handlers;
// empty when no handler takes the command.
FString QueryTcpMessagingStatus();
// The status names a bridge: it contains "Message Bridge: Initialized".
bool HasTcpBridge(const FString& Status);
// Pinned and a bridge is held: asks it to shut down, logs, answers true.
bool ShutTcpBridge(bool bPinned);

// The engine service's acting messages (run a command, terminate, grant and
// deny remote access) as type paths; pings and pongs are not among them.
TArray<FString> InterceptedMessageTypes();
} // namespace VandrelClientLock
