#pragma once

// Reading what a program wrote, where a test has only its text: the programs'
// tests and the zone's tests of one process (whose back-end is a program too)
// share it.

#include <string>

namespace VandrelProgramTests
{
inline size_t CountOf(const std::string& Text, const std::string& Part)
{
	size_t Count = 0;
	for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size()))
	{
		++Count;
	}
	return Count;
}

// The address the local back-end's ready line names ("VandrelLocalBackend ready: <address> ..."),
// once the whole line is written; empty before that.
inline std::string BackendReadyAddress(const std::string& Output)
{
	const std::string Mark = "VandrelLocalBackend ready: ";
	const size_t At = Output.find(Mark);
	if (At == std::string::npos || Output.find('\n', At) == std::string::npos)
	{
		return std::string();
	}
	const size_t Start = At + Mark.size();
	return Output.substr(Start, Output.find(' ', Start) - Start);
}

// The line of Log that holds Text, the last of them; empty when none does.
inline std::string LastLineWith(const std::string& Log, const std::string& Text)
{
	const size_t At = Log.rfind(Text);
	if (At == std::string::npos)
	{
		return std::string();
	}
	const size_t Start = Log.rfind('\n', At);
	const size_t Begin = Start == std::string::npos ? 0 : Start + 1;
	return Log.substr(Begin, Log.find('\n', At) - Begin);
}

} // namespace VandrelProgramTests
