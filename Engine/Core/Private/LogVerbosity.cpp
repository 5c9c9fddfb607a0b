/*
 * Converts between verbosity levels and their names through one table that serves both directions.
 */
#include "Logging/LogVerbosity.h"

#include "StringHelpers.h"

namespace
{
struct FVerbosityWord
{
	ELogVerbosity::Type Verbosity;
	const TCHAR* Word;
};
const FVerbosityWord Words[] = {
    {ELogVerbosity::NoLogging, TEXT("NoLogging")}, {ELogVerbosity::Fatal, TEXT("Fatal")},
    {ELogVerbosity::Error, TEXT("Error")},         {ELogVerbosity::Warning, TEXT("Warning")},
    {ELogVerbosity::Display, TEXT("Display")},     {ELogVerbosity::Log, TEXT("Log")},
    {ELogVerbosity::Verbose, TEXT("Verbose")},     {ELogVerbosity::VeryVerbose, TEXT("VeryVerbose")},
};
} // namespace

const TCHAR* ToString(ELogVerbosity::Type Verbosity)
{
	// Masking drops extra flag bits, so a level combined with flags still finds its name.
	const ELogVerbosity::Type Level =
	    static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask);
	for (const FVerbosityWord& Entry : Words)
	{
		if (Entry.Verbosity == Level)
		{
			return Entry.Word;
		}
	}
	return TEXT("UnknownVerbosity");
}

// Ignores case and surrounding blanks, so " warning " gives Warning. Unrecognised text gives
// NoLogging, the same result as that word itself.
ELogVerbosity::Type ParseLogVerbosityFromString(const TCHAR* Text)
{
	const std::u16string_view View = Vandrel::Strings::Trim(Vandrel::Strings::View(Text));
	for (const FVerbosityWord& Entry : Words)
	{
		if (Vandrel::Strings::EqualsIgnoreCase(View, Entry.Word))
		{
			return Entry.Verbosity;
		}
	}
	// Accepted only when parsing: the table has no such row, so ToString does not return this
	// word.
	if (Vandrel::Strings::EqualsIgnoreCase(View, u"All"))
	{
		return ELogVerbosity::All;
	}
	return ELogVerbosity::NoLogging;
}
