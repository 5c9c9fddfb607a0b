#pragma once

#include <string>

// The names of the launcher's two named locks (a test build scopes them
// further in the OS layer, see OsLock.h).
namespace vdl
{

// Held while an installer update is in progress (by the launcher that
// prepares it, then by the copy that runs the installer).
std::u16string UpdatingLockName();

// Held by a normal start while it works on the installation.
std::u16string RunningLockName();

} // namespace vdl
