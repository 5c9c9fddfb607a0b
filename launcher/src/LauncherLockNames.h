#pragma once

#include <string>

// The names of the launcher's two named locks. A test build adds the value of
// VANDREL_TEST_LOCK_SCOPE, when set, so that launchers run by tests at the
// same time do not see each other.
namespace vdl
{

// Held while an installer update is in progress (by the launcher that
// prepares it, then by the copy that runs the installer).
std::u16string UpdatingLockName();

// Held by a normal start while it works on the installation.
std::u16string RunningLockName();

} // namespace vdl
