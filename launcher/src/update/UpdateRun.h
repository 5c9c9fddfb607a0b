#pragma once

#include <string>

namespace vdl
{

// The worker's flow of a normal start: reads the channel pointer and takes
// the manifest route or the installer route. Every way out records one
// outcome (but the one that leaves the start to another launcher) and sets
// `exitCode` (1 at once, 0 where something is started or left to another
// window). Gives the path to start: the game, the hand-off program, or
// nothing.
std::u16string RunUpdate(int& exitCode);

} // namespace vdl
