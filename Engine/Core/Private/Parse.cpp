/*
 * Reads switches, keyed values, tokens, commands and lines out of null-terminated text, ignoring
 * case when it matches names. The Value overloads share one search for the key and differ in how
 * they convert what follows it; Bool builds on the string form. Token, Command and Line move the
 * caller's pointer forward, so repeated calls consume a stream, while the other methods leave it
 * alone.
 */
#include "Misc/Parse.h"

#include "StringHelpers.h"

#include <cstdlib>
#include <string>

namespace
{
using Vandrel::Strings::IsBlank;
using Vandrel::Strings::ToLowerAscii;

bool IsWordCharacter(TCHAR C)
{
	return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_' ||
	       C == u'.';
}

// Stops at the terminator, so a true result proves that Match.size() characters exist at At and
// that the one after them can be read.
bool MatchesAt(const TCHAR* At, std::u16string_view Match)
{
	for (size_t Index = 0; Index < Match.size(); ++Index)
	{
		if (At[Index] == 0 || ToLowerAscii(At[Index]) != ToLowerAscii(Match[Index]))
		{
			return false;
		}
	}
	return true;
}

// Where the text after Match begins, or null.
const TCHAR* FindValueStart(const TCHAR* Stream, const TCHAR* Match)
{
	const std::u16string_view MatchView = Vandrel::Strings::View(Match);
	if (!Stream || MatchView.empty())
	{
		return nullptr;
	}
	for (const TCHAR* At = Stream; *At; ++At)
	{
		// A key that starts with a word character must not continue a longer word: Port= in
		// "ViewPort=7 Port=8" finds 8. For a key such as -Port= the character before it does not
		// matter.
		if ((At == Stream || !IsWordCharacter(At[-1]) || !IsWordCharacter(MatchView.front())) &&
		    MatchesAt(At, MatchView))
		{
			return At + MatchView.size();
		}
	}
	return nullptr;
}

// Cuts at the first blank or non-ASCII character, which makes the narrowing cast lossless. Other
// trailing text stays: for "12,Y=3" it is strtoll that stops at the comma.
std::string NumberText(const TCHAR* Start)
{
	std::string Text;
	for (const TCHAR* C = Start; *C && !IsBlank(*C) && *C < 0x80; ++C)
	{
		Text += static_cast<char>(*C);
	}
	return Text;
}

bool IsDigit(TCHAR C)
{
	return C >= u'0' && C <= u'9';
}

template <typename T> bool IntegerValue(const TCHAR* Stream, const TCHAR* Match, T& Value)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start)
	{
		return false;
	}
	const long long Parsed = std::strtoll(NumberText(Start).c_str(), nullptr, 10);
	Value = static_cast<T>(Parsed);
	// Zero is ambiguous, since text that is no number also parses to it. A digit at the start
	// settles it: "0" succeeds and "abc" fails, though Value has by then been set to 0.
	return Parsed != 0 || IsDigit(*Start);
}

template <typename T> bool RealValue(const TCHAR* Stream, const TCHAR* Match, T& Value)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start)
	{
		return false;
	}
	const double Parsed = Vandrel::Strings::ParseReal(std::string_view(NumberText(Start)));
	Value = static_cast<T>(Parsed);
	return Parsed != 0.0 || IsDigit(*Start);
}
} // namespace

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
	const std::u16string_view Name = Vandrel::Strings::View(Param);
	if (!Stream || Name.empty())
	{
		return false;
	}
	for (const TCHAR* At = Stream; *At; ++At)
	{
		if ((*At == u'-' || *At == u'/') && (At == Stream || IsBlank(At[-1])) && MatchesAt(At + 1, Name))
		{
			// The whole name is required: asking for log does not accept -logging.
			const TCHAR After = At[1 + Name.size()];
			if (After == 0 || IsBlank(After))
			{
				return true;
			}
		}
	}
	return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start)
	{
		return false;
	}
	std::u16string Text;
	// A quoted value may hold blanks and separators; it runs to the next quote, or to the end of
	// the text when none follows.
	if (*Start == u'"')
	{
		for (const TCHAR* C = Start + 1; *C && *C != u'"'; ++C)
		{
			Text += *C;
		}
	}
	else
	{
		for (const TCHAR* C = Start; *C && !IsBlank(*C); ++C)
		{
			if (bShouldStopOnSeparator && (*C == u',' || *C == u')'))
			{
				break;
			}
			Text += *C;
		}
	}
	Value = Vandrel::Strings::FromView(Text);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
	return IntegerValue(Stream, Match, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value)
{
	return IntegerValue(Stream, Match, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int64& Value)
{
	return IntegerValue(Stream, Match, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& Value)
{
	return RealValue(Stream, Match, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& Value)
{
	return RealValue(Stream, Match, Value);
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff)
{
	FString Text;
	if (!Value(Stream, Match, Text))
	{
		return false;
	}
	const std::u16string_view View = Vandrel::Strings::View(Text);
	using Vandrel::Strings::EqualsIgnoreCase;
	if (View == u"1" || EqualsIgnoreCase(View, u"True") || EqualsIgnoreCase(View, u"Yes") ||
	    EqualsIgnoreCase(View, u"On"))
	{
		OnOff = true;
		return true;
	}
	if (View == u"0" || EqualsIgnoreCase(View, u"False") || EqualsIgnoreCase(View, u"No") ||
	    EqualsIgnoreCase(View, u"Off"))
	{
		OnOff = false;
		return true;
	}
	return false;
}

bool FParse::Token(const TCHAR*& Str, FString& Arg, bool UseEscape)
{
	if (!Str)
	{
		return false;
	}
	// Goes round again only after an empty quoted token, so "" b yields b.
	for (;;)
	{
		while (*Str && IsBlank(*Str))
		{
			++Str;
		}
		if (!*Str)
		{
			return false;
		}
		std::u16string Text;
		if (*Str == u'"')
		{
			++Str;
			while (*Str && *Str != u'"')
			{
				if (UseEscape && *Str == u'\\' && Str[1] == u'"')
				{
					++Str;
				}
				Text += *Str++;
			}
			if (*Str == u'"')
			{
				++Str;
			}
			if (Text.empty())
			{
				continue;
			}
		}
		else
		{
			// Quotes inside an unquoted token protect blanks but stay in the result: -Name="a b"
			// is one token, quotes included.
			bool bInQuotes = false;
			while (*Str && (bInQuotes || !IsBlank(*Str)))
			{
				if (*Str == u'"')
				{
					bInQuotes = !bInQuotes;
				}
				Text += *Str++;
			}
		}
		Arg = Vandrel::Strings::FromView(Text);
		return true;
	}
}

// The caller's pointer moves only after a whole-word match, so several commands can be tried in
// turn on the same text.
bool FParse::Command(const TCHAR** Stream, const TCHAR* Match)
{
	if (!Stream || !*Stream)
	{
		return false;
	}
	const TCHAR* At = *Stream;
	while (*At && IsBlank(*At))
	{
		++At;
	}
	const std::u16string_view Word = Vandrel::Strings::View(Match);
	if (Word.empty() || !MatchesAt(At, Word))
	{
		return false;
	}
	At += Word.size();
	if (*At && !IsBlank(*At))
	{
		return false;
	}
	while (*At && IsBlank(*At))
	{
		++At;
	}
	*Stream = At;
	return true;
}

// A blank line succeeds with an empty Result; false means a null pointer or no text left. A final
// newline adds no extra empty line.
bool FParse::Line(const TCHAR** Stream, FString& Result)
{
	if (!Stream || !*Stream || !**Stream)
	{
		return false;
	}
	std::u16string Text;
	const TCHAR* At = *Stream;
	while (*At && *At != u'\n')
	{
		Text += *At++;
	}
	if (!Text.empty() && Text.back() == u'\r')
	{
		Text.pop_back();
	}
	if (*At == u'\n')
	{
		++At;
	}
	*Stream = At;
	Result = Vandrel::Strings::FromView(Text);
	return true;
}
