#pragma once

#include "FormatText.h"

#include <string>
#include <string_view>

// The launcher log: "launcher.log" in the data folder, UTF-8 with a byte-order
// mark at the start of a new file, one line per call:
// "YYYY-MM-DD hh:mm:ss  " (local time), the message, CR LF. A log of 512 KiB
// or more is moved to "launcher.log.1" when the next run opens it.
//
// The log is one process-wide file; any thread may write to it. Every failure
// (no data folder, no file, a failed write) leaves the run without its log
// and is never shown.
namespace vdl
{

// Opens the log and writes its two opening lines. Called once at start.
void OpenLauncherLog();

// Closes the log; later lines are dropped. The last step of a run.
void CloseLauncherLog();

// The path of the open log; empty when none is open.
std::u16string LauncherLogPath();

// Writes one line holding exactly `message` (no formatting).
void LogText(std::u16string_view message);

// Writes one line formatted by FormatText. Outside texts go in as arguments
// ("%s"), never as the format.
template <class... Args> void Log(std::u16string_view format, const Args&... args)
{
	LogText(FormatText(format, args...));
}

} // namespace vdl
