/*
 * Keeps the process's command line as UTF-16 text, in a current form that Append extends and an
 * original form that only Set replaces. SetFromArguments joins an argument array into one line,
 * quoting where needed, and stores it through Set. Mutex guards both strings.
 */
#include "Misc/CommandLine.h"

#include "StringHelpers.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace
{
std::mutex Mutex;
std::u16string Current;
std::u16string Original;
} // namespace

const TCHAR* FCommandLine::Get()
{
	std::lock_guard Lock(Mutex);
	return Current.c_str();
}

const TCHAR* FCommandLine::GetOriginal()
{
	std::lock_guard Lock(Mutex);
	return Original.c_str();
}

void FCommandLine::Set(const TCHAR* NewCommandLine)
{
	std::lock_guard Lock(Mutex);
	Current = Vandrel::Strings::View(NewCommandLine);
	Original = Current;
}

void FCommandLine::Append(const TCHAR* AppendString)
{
	std::lock_guard Lock(Mutex);
	Current += Vandrel::Strings::View(AppendString);
}

void FCommandLine::SetFromArguments(int ArgC, const char* const* ArgV)
{
	std::u16string Text;
	// Starts at 1, since the first argument is by convention the program's name.
	for (int Index = 1; Index < ArgC; ++Index)
	{
		std::u16string Argument = Vandrel::Strings::Utf8ToUtf16(ArgV[Index] ? ArgV[Index] : "");
		// Quoted at any blank the readers split at, so that the argument stays
		// one token; only a value is quoted on its own, after a key without blanks.
		const auto FirstBlank = std::find_if(Argument.begin(), Argument.end(), Vandrel::Strings::IsBlank);
		if (FirstBlank != Argument.end() && Argument.find(u'"') == std::u16string::npos)
		{
			// -Map=My Level becomes -Map="My Level", while My Level=1, with its blank before the
			// '=', is quoted whole.
			const size_t Equals = Argument.find(u'=');
			if (Equals != std::u16string::npos && Equals < static_cast<size_t>(FirstBlank - Argument.begin()))
			{
				Argument = Argument.substr(0, Equals + 1) + u'"' + Argument.substr(Equals + 1) + u'"';
			}
			else
			{
				Argument = u'"' + Argument + u'"';
			}
		}
		if (!Text.empty())
		{
			Text += u' ';
		}
		Text += Argument;
	}
	// Set takes the non-recursive Mutex itself, so it must not be held here.
	Set(Text.c_str());
}
