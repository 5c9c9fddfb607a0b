#pragma once

#include "CoreTypes.h"

// How important a log line is. A category lets through the lines whose
// verbosity is at or below its own.
namespace ELogVerbosity
{
enum Type : uint8
{
	NoLogging = 0,
	// Logged, then the process stops.
	Fatal,
	Error,
	Warning,
	Display,
	Log,
	Verbose,
	VeryVerbose,
	All = VeryVerbose,
	NumVerbosity,
	VerbosityMask = 0xf,
};
} // namespace ELogVerbosity

// The word the engine writes for a verbosity: "Error", "Warning", "Log", ...
const TCHAR* ToString(ELogVerbosity::Type Verbosity);

// The verbosity named by Text, ignoring case ("warning", "VeryVerbose", "all");
// NoLogging for an unknown word.
ELogVerbosity::Type ParseLogVerbosityFromString(const TCHAR* Text);
