// libFuzzer target for the command line: the input is a program's arguments
// (split at NUL bytes, UTF-8 or not). Joined into the command line and read
// back with FParse, every argument must come back as it was given: each one
// is one token, a "-Key=Value" switch whose key appears once gives its value,
// and a "-Switch" is found; nothing may crash, hang or leak on the way.

#include "FuzzCheck.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "StringHelpers.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
bool IsKeyUnit(char16_t C)
{
	return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_';
}

bool IsKey(std::u16string_view Text)
{
	if (Text.empty())
	{
		return false;
	}
	for (char16_t C : Text)
	{
		if (!IsKeyUnit(C))
		{
			return false;
		}
	}
	return true;
}

bool HasBlank(std::u16string_view Text)
{
	for (char16_t C : Text)
	{
		if (Vandrel::Strings::IsBlank(C))
		{
			return true;
		}
	}
	return false;
}

// How often Needle occurs in Text, ignoring ASCII case.
int Occurrences(std::u16string_view Text, std::u16string_view Needle)
{
	int Count = 0;
	for (size_t At = 0; At + Needle.size() <= Text.size(); ++At)
	{
		if (Vandrel::Strings::EqualsIgnoreCase(Text.substr(At, Needle.size()), Needle))
		{
			++Count;
		}
	}
	return Count;
}

// The token FParse::Token gives for an argument the command line holds.
std::u16string ExpectedToken(const std::u16string& Argument)
{
	if (!HasBlank(Argument))
	{
		return Argument;
	}
	const size_t Equals = Argument.find(u'=');
	if (Equals == std::u16string::npos || HasBlank(std::u16string_view(Argument).substr(0, Equals)))
	{
		return Argument;
	}
	// -Key="a b": a token that does not start with a quote keeps its quotes.
	return Argument.substr(0, Equals + 1) + u'"' + Argument.substr(Equals + 1) + u'"';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
	std::vector<std::string> Arguments = {"Program"};
	size_t Start = 0;
	while (Start <= Input.size() && Arguments.size() < 64)
	{
		const size_t End = Input.find('\0', Start);
		Arguments.emplace_back(Input.substr(Start, End == std::string_view::npos ? End : End - Start));
		if (End == std::string_view::npos)
		{
			break;
		}
		Start = End + 1;
	}
	std::vector<const char*> ArgV;
	for (const std::string& Argument : Arguments)
	{
		ArgV.push_back(Argument.c_str());
	}
	FCommandLine::SetFromArguments(static_cast<int>(ArgV.size()), ArgV.data());
	const std::u16string Line(Vandrel::Strings::View(FCommandLine::Get()));

	std::vector<std::u16string> Wide;
	bool bAnyQuote = false;
	for (size_t Index = 1; Index < Arguments.size(); ++Index)
	{
		Wide.push_back(Vandrel::Strings::Utf8ToUtf16(Arguments[Index]));
		bAnyQuote = bAnyQuote || Wide.back().find(u'"') != std::u16string::npos;
	}

	// Every argument is one token (an argument with quotes of its own is taken as written).
	std::vector<std::u16string> Tokens;
	const TCHAR* Cursor = FCommandLine::Get();
	FString Token;
	while (FParse::Token(Cursor, Token, false))
	{
		Tokens.emplace_back(Vandrel::Strings::View(Token));
		FUZZ_CHECK(Tokens.size() <= Line.size());
	}
	if (!bAnyQuote)
	{
		std::vector<std::u16string> Expected;
		for (const std::u16string& Argument : Wide)
		{
			if (!Argument.empty())
			{
				Expected.push_back(ExpectedToken(Argument));
			}
		}
		FUZZ_CHECK(Tokens == Expected);
	}

	for (const std::u16string& Argument : Wide)
	{
		if (Argument.size() < 2 || Argument[0] != u'-' || Argument.find(u'"') != std::u16string::npos)
		{
			continue;
		}
		const size_t Equals = Argument.find(u'=');
		const std::u16string Key = Argument.substr(1, Equals == std::u16string::npos ? Equals : Equals - 1);
		if (!IsKey(Key))
		{
			continue;
		}
		if (Equals == std::u16string::npos)
		{
			const FString Switch = Vandrel::Strings::FromView(Key);
			FUZZ_CHECK(FParse::Param(FCommandLine::Get(), *Switch));
			continue;
		}
		const std::u16string Match = Argument.substr(0, Equals + 1);
		if (Occurrences(Line, Match) != 1)
		{
			continue;
		}
		const FString MatchText = Vandrel::Strings::FromView(Match);
		FString Value;
		FUZZ_CHECK(FParse::Value(FCommandLine::Get(), *MatchText, Value, false));
		FUZZ_CHECK(std::u16string(Vandrel::Strings::View(Value)) == Argument.substr(Equals + 1));
	}

	// The other readers over the same text: no check beyond staying in bounds.
	const TCHAR* Text = FCommandLine::Get();
	FString Value;
	int32 Int = 0;
	uint32 Unsigned = 0;
	int64 Wide64 = 0;
	float Float = 0.0f;
	double Double = 0.0;
	bool bOn = false;
	for (const std::u16string& Argument : Wide)
	{
		const size_t Equals = Argument.find(u'=');
		if (Equals == std::u16string::npos || Equals == 0)
		{
			continue;
		}
		const FString Match = Vandrel::Strings::FromView(std::u16string_view(Argument).substr(0, Equals + 1));
		FParse::Value(Text, *Match, Value);
		FParse::Value(Text, *Match, Int);
		FParse::Value(Text, *Match, Unsigned);
		FParse::Value(Text, *Match, Wide64);
		FParse::Value(Text, *Match, Float);
		FParse::Value(Text, *Match, Double);
		FParse::Bool(Text, *Match, bOn);
		const TCHAR* Stream = Text;
		FParse::Command(&Stream, *Match);
	}
	const TCHAR* Stream = Text;
	FString Read;
	while (FParse::Line(&Stream, Read))
	{
	}
	return 0;
}
