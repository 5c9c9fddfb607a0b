/*
 * Converts text between UTF-8, UTF-16 and FString, and gives the parsers allocation-free helpers
 * for comparing, trimming and reading numbers. Case folding and blank tests know ASCII only, so
 * results do not depend on the locale. The FString makers all end in FromView.
 */
#include "StringHelpers.h"

#include "Containers/StringConv.h"

#include <charconv>

namespace Vandrel::Strings
{
namespace
{
void AppendCodePoint(std::string& Out, char32_t Cp)
{
	if (Cp < 0x80)
	{
		Out += static_cast<char>(Cp);
	}
	else if (Cp < 0x800)
	{
		Out += static_cast<char>(0xC0 | (Cp >> 6));
		Out += static_cast<char>(0x80 | (Cp & 0x3F));
	}
	else if (Cp < 0x10000)
	{
		Out += static_cast<char>(0xE0 | (Cp >> 12));
		Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
		Out += static_cast<char>(0x80 | (Cp & 0x3F));
	}
	else
	{
		Out += static_cast<char>(0xF0 | (Cp >> 18));
		Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
		Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
		Out += static_cast<char>(0x80 | (Cp & 0x3F));
	}
}

bool IsHigh(char16_t C)
{
	return C >= 0xD800 && C <= 0xDBFF;
}
bool IsLow(char16_t C)
{
	return C >= 0xDC00 && C <= 0xDFFF;
}
} // namespace

std::string ToUtf8(std::u16string_view Text)
{
	return UE::Core::Utf::ToUtf8(Text);
}

// Next is looked at only when Unit is a high surrogate. A pair is written whole from its first
// unit, so a caller going unit by unit must step over Next itself, or the low half would come out
// again as U+FFFD.
void AppendUtf8(std::string& Out, TCHAR Unit, TCHAR Next)
{
	if (IsHigh(Unit) && IsLow(Next))
	{
		// 0xD83D with 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which takes four bytes.
		AppendCodePoint(Out, 0x10000 + ((char32_t(Unit) - 0xD800) << 10) + (char32_t(Next) - 0xDC00));
	}
	else if (IsHigh(Unit) || IsLow(Unit))
	{
		AppendCodePoint(Out, 0xFFFD);
	}
	else
	{
		AppendCodePoint(Out, Unit);
	}
}

std::u16string Utf8ToUtf16(std::string_view Text)
{
	std::u16string Out;
	UE::Core::Utf::AppendUtf8(Text, Out);
	return Out;
}

FString FromUtf8(std::string_view Text)
{
	return FromView(Utf8ToUtf16(Text));
}

FString FromAscii(const char* Text)
{
	std::u16string Wide;
	for (; Text && *Text; ++Text)
	{
		// Going through unsigned char keeps a byte such as 0xE9 at 0x00E9 where char is signed,
		// instead of widening it to 0xFFE9.
		Wide += static_cast<char16_t>(static_cast<unsigned char>(*Text));
	}
	return FromView(Wide);
}

FString FromView(std::u16string_view Text)
{
	return FString(Text);
}

std::u16string_view View(const TCHAR* Text)
{
	return Text ? std::u16string_view(Text) : std::u16string_view();
}

TCHAR ToLowerAscii(TCHAR C)
{
	return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C;
}

bool EqualsIgnoreCase(std::u16string_view A, std::u16string_view B)
{
	if (A.size() != B.size())
	{
		return false;
	}
	for (size_t Index = 0; Index < A.size(); ++Index)
	{
		if (ToLowerAscii(A[Index]) != ToLowerAscii(B[Index]))
		{
			return false;
		}
	}
	return true;
}

bool StartsWithIgnoreCase(std::u16string_view Text, std::u16string_view Prefix)
{
	return Text.size() >= Prefix.size() && EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix);
}

bool IsBlank(TCHAR C)
{
	return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'\v' || C == u'\f';
}

// The result points into Text's storage and lives no longer than it does; an all-blank text gives
// an empty view.
std::u16string_view Trim(std::u16string_view Text)
{
	size_t Begin = 0;
	size_t End = Text.size();
	while (Begin < End && IsBlank(Text[Begin]))
	{
		++Begin;
	}
	while (End > Begin && IsBlank(Text[End - 1]))
	{
		--End;
	}
	return Text.substr(Begin, End - Begin);
}
double ParseReal(std::string_view Text)
{
	size_t At = 0;
	while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\r' || Text[At] == '\n' ||
	                            Text[At] == '\v' || Text[At] == '\f'))
	{
		++At;
	}
	bool bNegative = false;
	if (At < Text.size() && (Text[At] == '+' || Text[At] == '-'))
	{
		bNegative = Text[At] == '-';
		++At;
	}
	// from_chars accepts a minus sign of its own, so without this test "--5" would read as 5.
	if (At < Text.size() && (Text[At] == '+' || Text[At] == '-'))
	{
		return 0.0;
	}
	double Value = 0.0;
	// Reading stops at the first character that cannot continue the number, so "12abc" gives 12.
	const std::from_chars_result Result = std::from_chars(Text.data() + At, Text.data() + Text.size(), Value);
	if (Result.ec == std::errc::invalid_argument)
	{
		return 0.0;
	}
	return bNegative ? -Value : Value;
}

double ParseReal(std::u16string_view Text)
{
	std::string Narrow;
	for (char16_t C : Text)
	{
		// A unit outside ASCII ends the number as any other stray character would, and what came
		// before it still counts.
		if (C >= 0x80)
		{
			break;
		}
		Narrow += static_cast<char>(C);
	}
	return ParseReal(std::string_view(Narrow));
}
} // namespace Vandrel::Strings
