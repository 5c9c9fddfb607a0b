#pragma once

// The zone-connection choke point's bindings on the engine's events: the join
// hook, which refuses a pending join to anything but a trusted realm before
// its connection sends a byte, and the post-engine-init check, which empties
// the engine's default host ([URL] Host of the engine ini) in a released
// client so that no map it opens becomes a join. Also the questions the local
// player asks of a pending join.
//
// Thread: game thread.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

class UPendingNetGame;

namespace VandrelZoneAddress
{
// Binds the hooks once; a second call binds nothing.
void BindChokePoint();
// Removes each binding that is set and empties its handle.
void UnbindChokePoint();
// The join hook is bound.
bool IsChokePointBound();
// Pinned by this process's released-client answer: empties [URL] Host of the
// engine ini (in memory; the file is untouched) when it names a host.
void OnPostEngineInit();

// Judges the join's URL host and port; refused, the sentence goes into the
// join's connection error (so the engine ends it with nothing sent) and one
// Error line is written. No join (a local world) is never refused.
bool RefuseJoin(bool bPinned, UPendingNetGame* Join, const TArray<FString>& Trusted);
// The choke point bound to the engine's "pending join made its connection"
// event: RefuseJoin pinned by this process's released-client answer, against
// the trusted set built afresh for this join.
void OnPendingJoinCreated(UPendingNetGame* Join);
// Whether the admission ticket may ride on the join; no join answers true.
bool MayCarryTicket(bool bPinned, const UPendingNetGame* Join, const TArray<FString>& Trusted);
// The join already carries a connection error (no join: false).
bool HasConnectionError(const UPendingNetGame* Join);
} // namespace VandrelZoneAddress
