/*
 * Fixes the rules for reading numbers, comparing and searching in UTF-16 text, and for classing
 * single characters. Most cases are tables of input and expected result, so a new rule is usually
 * one new row. The number readers follow the C library, including its prefixes, end pointers and
 * clamping, while letters and digits are recognised in ASCII only.
 */
#include "Misc/CString.h"
#include "Misc/Char.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

TEST(CString, AtoiReadsLeadingDigits)
{
	struct FCase
	{
		const TCHAR* Text;
		int64 Expected32;
		int64 Expected64;
	};
	// Leading blanks and one sign are accepted, then digits up to the first other character; "- 5"
	// gives 0 because the sign must touch the digits. Values out of range clamp to the nearest
	// limit: 2147483648 reads as 2147483647 in 32 bits but is kept whole in 64.
	const FCase Cases[] = {
	    {u"12abc", 12, 12},
	    {u"abc", 0, 0},
	    {u"", 0, 0},
	    {u"  \t42", 42, 42},
	    {u"-17", -17, -17},
	    {u"+5x", 5, 5},
	    {u"- 5", 0, 0},
	    {u"3.9", 3, 3},
	    {u"0x1A", 0, 0},
	    {u"2147483647", 2147483647, 2147483647},
	    {u"2147483648", 2147483647, 2147483648LL},
	    {u"-2147483649", -2147483647 - 1, -2147483649LL},
	    {u"99999999999999999999", 2147483647, 9223372036854775807LL},
	    {u"\u3000 7", 0, 0}, // only the C library's ASCII blanks are skipped
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FCString::Atoi(Case.Text), Case.Expected32);
		EXPECT_EQ(FCString::Atoi64(Case.Text), Case.Expected64);
	}
	EXPECT_EQ(FCString::Atoi(nullptr), 0);
}

TEST(CString, AtofMatchesTheCLibrary)
{
	const char* Texts[] = {"1.5", "  -2.25e3xyz",     ".5",    "5.",   "abc", "", "1e400", "-0", "0x1p3",
	                       "inf", "3.14159265358979", "+7.75", "1.2.3"};
	for (const char* Text : Texts)
	{
		// The texts are plain ASCII, so widening each char gives the same text in UTF-16.
		const std::u16string Wide(Text, Text + std::char_traits<char>::length(Text));
		// The C library supplies the expected value, which covers overflow to infinity,
		// hexadecimal floats and "inf" without spelling them out.
		const double Expected = std::strtod(Text, nullptr);
		EXPECT_EQ(FCString::Atod(Wide.c_str()), Expected) << Text;
		EXPECT_EQ(FCString::Atof(Wide.c_str()), static_cast<float>(Expected)) << Text;
	}
	TCHAR* End = nullptr;
	const TCHAR* Text = u"12.5kg";
	EXPECT_EQ(FCString::Strtod(Text, &End), 12.5);
	// Parsing stops after the four characters of "12.5", at the k.
	EXPECT_EQ(End, Text + 4);
}

TEST(CString, StrtoiBasesAndEnd)
{
	TCHAR* End = nullptr;
	const TCHAR* Hex = u"0x1Fz";
	// The 0x prefix is allowed with base 16: 1 * 16 + 15 = 31, and End stops at the z.
	EXPECT_EQ(FCString::Strtoi(Hex, &End, 16), 31);
	EXPECT_EQ(End, Hex + 4);
	// Base 0 lets the prefix choose: 0x means hexadecimal and a leading 0 octal, so 017 is 8 + 7 =
	// 15.
	EXPECT_EQ(FCString::Strtoi(u"0x1F", nullptr, 0), 31);
	EXPECT_EQ(FCString::Strtoi(u"017", nullptr, 0), 15);
	EXPECT_EQ(FCString::Strtoi(u"ff", nullptr, 16), 255);
	const TCHAR* None = u"zz";
	EXPECT_EQ(FCString::Strtoi(None, &End, 10), 0);
	// End equal to the start tells "no number here" apart from a zero that was read.
	EXPECT_EQ(End, None);
	EXPECT_EQ(FCString::Strtoui64(u"18446744073709551615", nullptr, 10), 18446744073709551615ULL);
	EXPECT_EQ(FCString::Strtoi64(u"-9223372036854775808", nullptr, 10), MIN_int64);
}

TEST(CString, IsNumericGrammar)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bNumeric;
	};
	// An optional sign, then digits with at most one dot, over the whole text. A lone sign or dot
	// passes too, so true does not promise that a digit is present.
	const FCase Cases[] = {
	    {u"0", true},    {u"123", true},   {u"-12", true},     {u"+3.5", true},   {u"1.", true},
	    {u".5", true},   {u"-", true},     {u".", true},       {u"", false},      {u" 1", false},
	    {u"1 ", false},  {u"1e5", false},  {u"1,000", false},  {u"1.2.3", false}, {u"--1", false},
	    {u"+-1", false}, {u"0x10", false}, {u"\u0661", false}, // Arabic-Indic one is not an ASCII digit
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FCString::IsNumeric(Case.Text), Case.bNumeric)
		    << std::string(Case.Text, Case.Text + FCString::Strlen(Case.Text));
	}
}

TEST(CString, ComparisonsAndSearch)
{
	EXPECT_EQ(FCString::Stricmp(u"Hello", u"hELLO"), 0);
	// The underscore (95) sorts below a (97) but above A (65), so this holds only if case is
	// folded to lower.
	EXPECT_LT(FCString::Stricmp(u"a_", u"AA"), 0);
	EXPECT_GT(FCString::Strcmp(u"a", u"A"), 0);
	EXPECT_EQ(FCString::Strnicmp(u"prefix-one", u"PREFIX-two", 7), 0);
	const TCHAR* Text = u"Find the NEEDLE";
	EXPECT_EQ(FCString::Stristr(Text, u"needle"), Text + 9);
	EXPECT_EQ(FCString::Strstr(Text, u"needle"), nullptr);
	EXPECT_EQ(FCString::Strrchr(Text, u'E'), Text + 14);
	// Length counts UTF-16 units, and this one character takes a surrogate pair.
	EXPECT_EQ(FCString::Strlen(u"\U0001F600"), 2);
	EXPECT_TRUE(FCString::ToBool(u"yes"));
	EXPECT_TRUE(FCString::ToBool(u"2"));
	EXPECT_FALSE(FCString::ToBool(u"Off"));
}

TEST(Char, ClassesAreAsciiExceptWhitespace)
{
	EXPECT_TRUE(FChar::IsDigit(u'7'));
	EXPECT_FALSE(FChar::IsDigit(u'\u0661'));
	EXPECT_TRUE(FChar::IsAlpha(u'q'));
	EXPECT_FALSE(FChar::IsAlpha(u'\u00e9'));
	EXPECT_EQ(FChar::ToLower(u'\u00c9'), u'\u00c9');
	EXPECT_EQ(FChar::ToUpper(u'z'), u'Z');
	const TCHAR Spaces[] = {u' ',      u'\t',     u'\n',     u'\v',     u'\f',
	                        u'\r',     u'\u1680', u'\u2000', u'\u2006', u'\u2008',
	                        u'\u200a', u'\u2028', u'\u2029', u'\u205f', u'\u3000'};
	for (TCHAR C : Spaces)
	{
		EXPECT_TRUE(FChar::IsWhitespace(C)) << static_cast<int>(C);
	}
	// No-break and zero-width spaces are not blanks here, although some look like them.
	const TCHAR NotSpaces[] = {u'\u00a0', u'\u2007', u'\u202f', u'\u200b', u'x', u'\u0085'};
	for (TCHAR C : NotSpaces)
	{
		EXPECT_FALSE(FChar::IsWhitespace(C)) << static_cast<int>(C);
	}
}

// One digit reading for every base the engine parses (hexadecimal colours and
// GUIDs, base-36 GUIDs, strtol's bases): the neighbours of each range and any
// non-ASCII digit are no digit at all.
TEST(Char, DigitValuesServeEveryBaseUpTo36)
{
	// 36 stands for "no digit": it is above the largest digit, z = 10 + 25 = 35, so a test of
	// value < base refuses it in every base.
	const std::pair<TCHAR, int32> Cases[] = {
	    {u'0', 0},  {u'9', 9},  {u'a', 10}, {u'f', 15},      {u'A', 10},      {u'F', 15},     {u'g', 16},
	    {u'z', 35}, {u'Z', 35}, {u'/', 36}, {u':', 36},      {u'@', 36},      {u'[', 36},     {u'`', 36},
	    {u'{', 36}, {u' ', 36}, {0, 36},    {u'\u0661', 36}, {u'\uff10', 36}, {u'\uff41', 36}};
	for (const auto& [C, Value] : Cases)
	{
		EXPECT_EQ(FChar::DigitValue(C), Value) << static_cast<int>(C);
	}
	static_assert(FChar::DigitValue(u'e') == 14);
}
