#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The self-update hand-off. The installed launcher (L1) that fetched an
// installer copies itself to the temporary folder and starts the copy (C) in
// the apply-update role; C waits for L1 to end, checks the installer once more
// through the descriptor it then runs it from, runs it silently, and starts the
// installed launcher again (L2) with the installer's result.
//
// The update-in-progress name (the lock file UpdatingLockPath of the
// installation) lives from L1's decision until C starts L2: C inherits L1's
// descriptor of it, so the lock never lapses between them, and every other
// launcher start meanwhile steps aside.
namespace vdl
{

// What to start instead of the game. Written by the worker thread, read by the
// main thread after it joined the worker.
struct HandOff
{
	std::u16string program;
	std::vector<std::u16string> arguments; // after the program, one entry each
	std::u16string folder;                 // working folder; empty keeps the caller's
	bool pending = false;
};

HandOff& TheHandOff();

enum class UpdatingNameResult
{
	Taken,        // this process holds the name now
	HeldByOther,  // another launcher holds it
	NotAvailable, // it could not be made; the last error says why
};

// Takes the update-in-progress name of the installation for this process.
UpdatingNameResult TakeUpdatingName(std::u16string_view installRoot);

// Lets the name go when this process holds it.
void ReleaseUpdatingName();

// Whether this process holds the name.
bool HoldsUpdatingName();

// Whether any process holds the installation's name.
bool UpdatingNameExists(std::u16string_view installRoot);

// L1: copies this launcher to the temporary folder and prepares the hand-off to
// it for the installer. False when the copy cannot be made (logged).
bool PrepareHandOff(std::u16string_view installer, std::u16string_view sha256, std::u16string_view release,
                    std::u16string_view installRoot);

// The hand-off's program and its arguments as one line for the log, the
// arguments' paths quoted.
std::u16string DescribeHandOff();

// Starts the prepared hand-off, not waiting for it. False with the last error
// set. In the apply-update role the name is let go first, so it ends as L2
// starts.
bool StartHandOff();

// C's start: takes over the installation's name that L1 handed on as
// `inheritedDescriptor` (0: none), or takes it itself. Logs what it did.
void AdoptUpdatingName(std::u16string_view installRoot, uint64_t inheritedDescriptor);

// C's worker flow: the program to start (the installed launcher), or empty.
// Sets the exit code to 0 only when a restart is arranged.
std::u16string ApplyUpdate(int& exitCode);

// The switches the installer runs with; with a data folder its log goes to
// `logPath`.
std::vector<std::u16string> InstallerSwitches(std::u16string_view logPath);

} // namespace vdl
