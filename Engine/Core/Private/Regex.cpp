#include "Internationalization/Regex.h"

#include "StringHelpers.h"

#include <regex>
#include <string>
#include <vector>

struct FRegexPattern::FImpl
{
	std::wregex Expression;
};

namespace
{
// The input as wide characters (one per code point) with, for each, its UTF-16 index.
struct FWideText
{
	std::wstring Text;
	std::vector<int32> Utf16Index;
};

FWideText Widen(std::u16string_view Input)
{
	FWideText Out;
	for (size_t Index = 0; Index < Input.size(); ++Index)
	{
		char32_t Cp = Input[Index];
		Out.Utf16Index.push_back(static_cast<int32>(Index));
		if (Cp >= 0xD800 && Cp <= 0xDBFF && Index + 1 < Input.size() && Input[Index + 1] >= 0xDC00 &&
		    Input[Index + 1] <= 0xDFFF)
		{
			Cp = 0x10000 + ((Cp - 0xD800) << 10) + (Input[Index + 1] - 0xDC00);
			++Index;
		}
		Out.Text += static_cast<wchar_t>(Cp);
	}
	Out.Utf16Index.push_back(static_cast<int32>(Input.size()));
	return Out;
}
} // namespace

FRegexPattern::FRegexPattern(const FString& SourceString, ERegexPatternFlags Flags)
{
	auto Compiled = std::make_shared<FImpl>();
	std::regex_constants::syntax_option_type Options = std::regex_constants::ECMAScript;
	if (Flags == ERegexPatternFlags::CaseInsensitive)
	{
		Options |= std::regex_constants::icase;
	}
	try
	{
		Compiled->Expression.assign(Widen(Vandrel::Strings::View(SourceString)).Text, Options);
		Impl = std::move(Compiled);
	}
	catch (const std::regex_error& Failure)
	{
		Error = Vandrel::Strings::FromUtf8(Failure.what());
	}
}

FRegexPattern::~FRegexPattern() = default;
FRegexPattern::FRegexPattern(const FRegexPattern& Other) = default;
FRegexPattern& FRegexPattern::operator=(const FRegexPattern& Other) = default;

bool FRegexPattern::IsValid() const
{
	return Impl != nullptr;
}

struct FRegexMatcher::FImpl
{
	std::shared_ptr<const FRegexPattern::FImpl> Pattern;
	FWideText Input;
	FString Source;
	size_t Begin = 0;
	size_t End = 0;
	// Where the next search starts (in wide characters).
	size_t Next = 0;
	bool bHasMatch = false;
	bool bExhausted = false;
	std::wsmatch Match;
};

FRegexMatcher::FRegexMatcher(const FRegexPattern& Pattern, const FString& Input)
    : Impl(std::make_unique<FImpl>())
{
	Impl->Pattern = Pattern.Impl;
	Impl->Input = Widen(Vandrel::Strings::View(Input));
	Impl->Source = Input;
	Impl->End = Impl->Input.Text.size();
}

FRegexMatcher::~FRegexMatcher() = default;

bool FRegexMatcher::FindNext()
{
	FImpl& State = *Impl;
	State.bHasMatch = false;
	if (!State.Pattern || State.bExhausted || State.Next > State.End)
	{
		return false;
	}
	const std::wstring& Text = State.Input.Text;
	auto First = Text.begin() + static_cast<std::ptrdiff_t>(State.Next);
	auto Last = Text.begin() + static_cast<std::ptrdiff_t>(State.End);
	std::regex_constants::match_flag_type Flags = std::regex_constants::match_default;
	if (State.Next > State.Begin)
	{
		Flags |= std::regex_constants::match_prev_avail;
	}
	try
	{
		if (!std::regex_search(First, Last, State.Match, State.Pattern->Expression, Flags))
		{
			State.bExhausted = true;
			return false;
		}
	}
	catch (const std::regex_error&)
	{
		State.bExhausted = true;
		return false;
	}
	const size_t MatchBegin = static_cast<size_t>(State.Match[0].first - Text.begin());
	const size_t MatchEnd = static_cast<size_t>(State.Match[0].second - Text.begin());
	// An empty match moves on by one, so the search always advances.
	State.Next = MatchEnd > MatchBegin ? MatchEnd : MatchEnd + 1;
	State.bHasMatch = true;
	return true;
}

int32 FRegexMatcher::GetMatchBeginning() const
{
	return GetCaptureGroupBeginning(0);
}

int32 FRegexMatcher::GetMatchEnding() const
{
	return GetCaptureGroupEnding(0);
}

int32 FRegexMatcher::GetCaptureGroupBeginning(int32 Index) const
{
	const FImpl& State = *Impl;
	if (!State.bHasMatch || Index < 0 || static_cast<size_t>(Index) >= State.Match.size() ||
	    !State.Match[Index].matched)
	{
		return INDEX_NONE;
	}
	return State.Input.Utf16Index[static_cast<size_t>(State.Match[Index].first - State.Input.Text.begin())];
}

int32 FRegexMatcher::GetCaptureGroupEnding(int32 Index) const
{
	const FImpl& State = *Impl;
	if (!State.bHasMatch || Index < 0 || static_cast<size_t>(Index) >= State.Match.size() ||
	    !State.Match[Index].matched)
	{
		return INDEX_NONE;
	}
	return State.Input.Utf16Index[static_cast<size_t>(State.Match[Index].second - State.Input.Text.begin())];
}

FString FRegexMatcher::GetCaptureGroup(int32 Index) const
{
	const int32 Begin = GetCaptureGroupBeginning(Index);
	const int32 End = GetCaptureGroupEnding(Index);
	if (Begin == INDEX_NONE || End == INDEX_NONE)
	{
		return FString();
	}
	return Vandrel::Strings::FromView(
	    Vandrel::Strings::View(Impl->Source)
	        .substr(static_cast<size_t>(Begin), static_cast<size_t>(End - Begin)));
}

void FRegexMatcher::SetLimits(int32 Begin, int32 End)
{
	FImpl& State = *Impl;
	auto ToWide = [&State](int32 Utf16) -> size_t
	{
		size_t Index = 0;
		while (Index + 1 < State.Input.Utf16Index.size() && State.Input.Utf16Index[Index] < Utf16)
		{
			++Index;
		}
		return Index;
	};
	State.Begin = ToWide(Begin < 0 ? 0 : Begin);
	State.End = ToWide(End < 0 ? 0 : End);
	if (State.End < State.Begin)
	{
		State.End = State.Begin;
	}
	State.Next = State.Begin;
	State.bHasMatch = false;
	State.bExhausted = false;
}
