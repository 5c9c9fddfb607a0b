#pragma once

// Reading what a program wrote, where a test has only its text: the programs'
// tests and the zone's tests of one process (whose back-end is a program too)
// share it.

#include <string>
#include <utility>
#include <vector>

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

// Each From of Edits in Text replaced by its To, in order: false when a From
// is not there or, with bEachOnce, stands more than once (a copy edited in
// the wrong place would test something else).
inline bool ReplaceEach(std::string& Text, const std::vector<std::pair<std::string, std::string>>& Edits,
                        bool bEachOnce = false)
{
	for (const auto& [From, To] : Edits)
	{
		const size_t At = Text.find(From);
		if (At == std::string::npos || (bEachOnce && Text.find(From, At + 1) != std::string::npos))
		{
			return false;
		}
		Text.replace(At, From.size(), To);
	}
	return true;
}

} // namespace VandrelProgramTests
