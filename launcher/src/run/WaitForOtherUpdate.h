#pragma once

#include <string>

namespace vdl
{

// Another launcher is installing an update: says so, gives a window about 2 s
// to be read (not in the console), sets the exit code to 0 and starts nothing.
std::u16string WaitForOtherUpdate(int& exitCode);

} // namespace vdl
