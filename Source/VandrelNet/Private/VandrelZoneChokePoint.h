#pragma once

// The zone-connection choke point's bindings on the engine's events. For now
// that is the post-engine-init check, which empties the engine's default host
// ([URL] Host of the engine ini) in a released client so that no map it opens
// becomes a join. The join hook itself (VandrelZoneAddress::OnJoinConnectionCreated)
// is bound here once the engine's pending join announces its connection.
//
// Thread: game thread.

#include "CoreTypes.h"

namespace VandrelZoneAddress
{
// Binds the hooks once; a second call binds nothing.
void BindChokePoint();
// Removes each binding that is set and empties its handle.
void UnbindChokePoint();
bool IsChokePointBound();
// Pinned by this process's released-client answer: empties [URL] Host of the
// engine ini (in memory; the file is untouched) when it names a host.
void OnPostEngineInit();
} // namespace VandrelZoneAddress
