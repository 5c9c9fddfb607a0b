#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The launcher's command line.
namespace vdl
{

struct LaunchOptions
{
	bool console = false;                // -console
	bool noSelfUpdate = false;           // -no-self-update
	bool afterUpdateGiven = false;       // any -after-update=...
	std::u16string afterUpdateResult;    // its value, or "unreadable"
	std::u16string updatedFromRelease;   // -updated-from=..., empty when unusable
	uint32_t parentProcessId = 0;        // -parent=, 0 when absent or malformed
	uint64_t nameHandle = 0;             // -name-handle=, 0 (none) when absent or malformed
	bool applyUpdate = false;            // -apply-update
	std::u16string applyUpdateValues[4]; // the four arguments after -apply-update
	std::vector<std::u16string> unknown; // arguments that are none of these, in order
};

// Reads the arguments that follow the program's name. Matching is exact and
// case-sensitive; an argument that is none of the launcher's is kept in
// `unknown` (the run refuses it); a malformed value of a known one never
// fails, it leaves the field at its default (the after-update result becomes
// "unreadable"). Fewer than four arguments after -apply-update are its own,
// and its values stay empty.
LaunchOptions ParseArguments(std::span<const std::u16string> arguments);

// The one line a run with unknown arguments says before it ends with exit
// code 2: the arguments refused and those the launcher takes.
std::u16string UnknownArgumentsLine(const LaunchOptions& options);

// Fills the process-wide options from main's arguments (UTF-8; bytes that are
// not UTF-8 become U+FFFD, so such a value is never usable). Called once,
// before any other thread exists.
void ParseCommandLine(int argc, const char* const* argv);

// The process-wide options; read-only after ParseCommandLine.
const LaunchOptions& Options();

} // namespace vdl
