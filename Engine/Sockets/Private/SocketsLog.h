#pragma once

#include "Logging/LogMacros.h"
#include "SocketSubsystem.h"

DECLARE_LOG_CATEGORY_EXTERN(LogSockets, Log, All);

namespace Vandrel::Sockets
{
// Records the calling thread's last socket error from an errno value (0 clears it).
void NoteError(int ErrorNumber);
ESocketErrors LastError();
} // namespace Vandrel::Sockets
