#pragma once

#include <string_view>

namespace vdl
{

// Starts the game executable with no arguments in the install root and does
// not wait for it. On a refusal logs and tells the player why (on standard
// error; there is no message box here), sets the outcome to failed /
// game_start_refused and answers false.
bool StartGame(std::u16string_view program, std::u16string_view installRoot);

} // namespace vdl
