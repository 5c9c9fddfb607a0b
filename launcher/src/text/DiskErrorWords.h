#pragma once

#include <cstdint>
#include <string>

// Words for the system errors of writing files that a player can act on, and
// what to do about each, so that a failure reads as what happened rather than
// as an error number.
namespace vdl
{

// "the disk is full" and the like; empty for an error without words here.
std::u16string DiskErrorWords(uint32_t error);

// What the player can do about a failed write to the game's folders, as a
// clause ("free some space on the disk that holds the game, then ...").
std::u16string DiskErrorAdvice(uint32_t error);

} // namespace vdl
