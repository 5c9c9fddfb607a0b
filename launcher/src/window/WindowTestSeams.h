#pragma once

#include <string>

// What the window reaches outside the launcher, which a test build may point
// elsewhere.
namespace vdl
{

// The program that opens a web page in the player's browser; it is given the
// address as its one argument.
std::u16string LinkOpenerProgram();

// The folder the window writes a picture of each state it shows into; empty
// (no pictures) but in a test build asked for them.
std::u16string WindowPictureFolder();

} // namespace vdl
