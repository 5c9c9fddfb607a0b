/*
 * Checks the regex engine's matches, positions, syntax and limits. A pattern is compiled once, may
 * turn out invalid with an error text, and is then walked by a matcher whose FindNext must succeed
 * before positions or groups mean anything. AllMatches condenses that walk into one string, so the
 * table of cases can state begin, end and first group together. The last tests cover refused
 * patterns and inputs chosen to be costly for a backtracking engine.
 */
#include "Internationalization/Regex.h"

#include "ExactText.h"

#include <gtest/gtest.h>

#include <string>

TEST(Regex, FindsSuccessiveMatchesWithGroups)
{
	// The group needs at least ten characters, so the final "Bearer short" is no match and the
	// third search fails.
	const FRegexPattern Pattern(FString(TEXT("(?:Bearer|token)\\s+([A-Za-z0-9._\\-]{10,})")));
	ASSERT_TRUE(Pattern.IsValid());
	FRegexMatcher Matcher(Pattern,
	                      FString(TEXT("a Bearer abcdefghijk and token 0123456789xyz; Bearer short")));
	ASSERT_TRUE(Matcher.FindNext());
	// "Bearer" starts at 2 and the group at 9, after the space; its eleven letters put the
	// exclusive end at 20.
	EXPECT_EQ(Matcher.GetMatchBeginning(), 2);
	EXPECT_EQ(Matcher.GetMatchEnding(), 20);
	EXPECT_EQ(Utf8(Matcher.GetCaptureGroup(1)), "abcdefghijk");
	EXPECT_EQ(Matcher.GetCaptureGroupBeginning(1), 9);
	ASSERT_TRUE(Matcher.FindNext());
	EXPECT_EQ(Utf8(Matcher.GetCaptureGroup(1)), "0123456789xyz");
	EXPECT_FALSE(Matcher.FindNext());
	EXPECT_EQ(Matcher.GetMatchBeginning(), INDEX_NONE);
}

TEST(Regex, PositionsCountUtf16UnitsAndCaseMatters)
{
	const FRegexPattern Pattern(FString(TEXT("b+")));
	FRegexMatcher Matcher(Pattern, FString(TEXT("\U0001F600aBbb")));
	ASSERT_TRUE(Matcher.FindNext());
	// The emoji takes units 0 and 1, 'a' is 2 and 'B' is 3, so the lower-case run is 4 to 6.
	EXPECT_EQ(Matcher.GetMatchBeginning(), 4);
	EXPECT_EQ(Matcher.GetMatchEnding(), 6);

	const FRegexPattern Folded(FString(TEXT("b+")), ERegexPatternFlags::CaseInsensitive);
	FRegexMatcher Any(Folded, FString(TEXT("aBbb")));
	ASSERT_TRUE(Any.FindNext());
	EXPECT_EQ(Any.GetMatchBeginning(), 1);
}

TEST(Regex, ABrokenPatternMatchesNothing)
{
	const FRegexPattern Pattern(FString(TEXT("([unclosed")));
	EXPECT_FALSE(Pattern.IsValid());
	EXPECT_FALSE(Pattern.GetError().IsEmpty());
	// A matcher may be built on an invalid pattern; its search simply finds nothing.
	FRegexMatcher Matcher(Pattern, FString(TEXT("anything")));
	EXPECT_FALSE(Matcher.FindNext());
}

TEST(Regex, LimitsRestrictTheSearch)
{
	const FRegexPattern Pattern(FString(TEXT("\\d+")));
	FRegexMatcher Matcher(Pattern, FString(TEXT("12 34 56")));
	// The range is half open: units 2 to 5 hold " 34 ", while "56" starts at 6 and stays outside.
	Matcher.SetLimits(2, 6);
	ASSERT_TRUE(Matcher.FindNext());
	EXPECT_EQ(Utf8(Matcher.GetCaptureGroup(0)), "34");
	EXPECT_FALSE(Matcher.FindNext());
}

namespace
{
// Every match of Pattern in Text, as "begin-end" or "begin-end:group1".
std::string AllMatches(const TCHAR* Pattern, const FString& Text,
                       ERegexPatternFlags Flags = ERegexPatternFlags::None)
{
	const FRegexPattern Compiled{FString(Pattern), Flags};
	EXPECT_TRUE(Compiled.IsValid()) << Utf8(FString(Pattern)) << ": " << Utf8(Compiled.GetError());
	FRegexMatcher Matcher(Compiled, Text);
	std::string Out;
	// The loop ends only because FindNext moves on after an empty match; returning the same one
	// again would spin here forever.
	while (Matcher.FindNext())
	{
		Out += (Out.empty() ? "" : " ") + std::to_string(Matcher.GetMatchBeginning()) + "-" +
		       std::to_string(Matcher.GetMatchEnding());
		// INDEX_NONE covers both a pattern without a first group and a group that took no part in
		// the match, and no text is added then.
		if (Matcher.GetCaptureGroupBeginning(1) != INDEX_NONE)
		{
			Out += ":" + Utf8(Matcher.GetCaptureGroup(1));
		}
	}
	return Out;
}
} // namespace

TEST(Regex, KeepsIcuSyntaxAndLeftmostFirstMatching)
{
	struct FCase
	{
		const TCHAR* Pattern;
		const TCHAR* Text;
		const char* Expected;
	};
	// Ends are exclusive and positions count UTF-16 units. A repeated group reports its last
	// round, so (a|b)*c on "abac" gives "a". Searching resumes at the previous end: x{2,3} on
	// seven x takes 0-3 and 3-6, and the one left is too short. $ also matches before a final line
	// break, while \z needs the true end. In the escapes row, \0104 is octal for 68, the letter D.
	const FCase Cases[] = {
	    // Alternation tries its branches in order; quantifiers are greedy
	    // unless lazy; the leftmost match wins.
	    {TEXT("a|ab"), TEXT("ab"), "0-1"},
	    {TEXT("ab|a"), TEXT("ab"), "0-2"},
	    {TEXT("(a+)b"), TEXT("xaaab"), "1-5:aaa"},
	    {TEXT("(a+?)a*"), TEXT("aaa"), "0-3:a"},
	    {TEXT("<(.+?)>"), TEXT("<a><b>"), "0-3:a 3-6:b"},
	    {TEXT("(a|b)*c"), TEXT("abac"), "0-4:a"},
	    {TEXT("x{2,3}"), TEXT("xxxxxxx"), "0-3 3-6"},
	    {TEXT("x{2}"), TEXT("xxxxx"), "0-2 2-4"},
	    {TEXT("x{2,}?"), TEXT("xxxxx"), "0-2 2-4"},
	    {TEXT("(?:ab)+"), TEXT("ababa"), "0-4"},
	    {TEXT("(?<word>[a-z]+)"), TEXT("hi yo"), "0-2:hi 3-5:yo"},
	    // Empty matches advance by one code point, a surrogate pair being one.
	    {TEXT("a*"), TEXT("ba"), "0-0 1-2 2-2"},
	    {TEXT("x*"), TEXT("\U0001F600"), "0-0 2-2"},
	    // Anchors and boundaries.
	    {TEXT("^ab"), TEXT("abab"), "0-2"},
	    {TEXT("ab$"), TEXT("abab\n"), "2-4"},
	    {TEXT("ab\\z"), TEXT("abab\n"), ""},
	    {TEXT("\\bcat\\b"), TEXT("cat concat cat."), "0-3 11-14"},
	    {TEXT("\\Bcat"), TEXT("cat concat"), "7-10"},
	    // Classes: ranges, negation, escapes, nesting, intersection, difference.
	    {TEXT("[A-Za-z0-9._~+/=-]+"), TEXT("ab.C~+/=-9 x"), "0-10 11-12"},
	    {TEXT("[^&\\s\"]+"), TEXT("tk-77&a b\"c"), "0-5 6-7 8-9 10-11"},
	    {TEXT("[/\\\\]+"), TEXT("a\\/b"), "1-3"},
	    {TEXT("[[a-c][x-z]]+"), TEXT("abxq"), "0-3"},
	    {TEXT("[a-z&&[^aeiou]]+"), TEXT("street"), "0-3 5-6"},
	    {TEXT("[a-z--[aeiou]]+"), TEXT("street"), "0-3 5-6"},
	    {TEXT("[]a]+"), TEXT("a]b"), "0-2"},
	    {TEXT("\\d+\\.\\d+"), TEXT("v1.25"), "1-5"},
	    {TEXT("\\w+"), TEXT("h\u00e9_1 x"), "0-4 5-6"},
	    {TEXT("\\S+"), TEXT("a\u00a0b"), "0-1 2-3"},
	    {TEXT("\\x41\\u0042\\x{43}\\0104"), TEXT("ABCD"), "0-4"},
	    {TEXT("\\Q.*\\E+"), TEXT("a.**"), "1-4"},
	    {TEXT("a.c"), TEXT("abc a\nc"), "0-3"},
	    {TEXT("(?# a comment )ab"), TEXT("xab"), "1-3"},
	    // Code points outside the basic plane are one character.
	    {TEXT("^.$"), TEXT("\U0001F600"), "0-2"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(AllMatches(Case.Pattern, FString(Case.Text)), Case.Expected) << Utf8(FString(Case.Pattern));
	}
	// Folding reaches beyond ASCII: the accented capital in the pattern also matches its small
	// form.
	EXPECT_EQ(AllMatches(TEXT("caf\u00c9"), FString(TEXT("CAF\u00e9 caf\u00c9")),
	                     ERegexPatternFlags::CaseInsensitive),
	          "0-4 5-9");
}

TEST(Regex, WhiteSpaceIsUnicodeWhiteSpace)
{
	const FRegexPattern Pattern(FString(TEXT("^\\s$")));
	for (const char16_t Space : {u'\t', u'\n', u'\v', u'\f', u'\r', u' ', u'\u0085', u'\u00a0', u'\u1680',
	                             u'\u2000', u'\u200a', u'\u2028', u'\u2029', u'\u202f', u'\u205f', u'\u3000'})
	{
		// A single char16_t has no terminator, so the length is passed explicitly.
		FRegexMatcher Matcher(Pattern, FString(std::u16string_view(&Space, 1)));
		EXPECT_TRUE(Matcher.FindNext()) << int(Space);
	}
	// These are controls or invisible characters that lack Unicode's White_Space property,
	// although some look like spaces.
	for (const char16_t Other : {u'a', u'\u001c', u'\u180e', u'\u200b', u'\ufeff'})
	{
		FRegexMatcher Matcher(Pattern, FString(std::u16string_view(&Other, 1)));
		EXPECT_FALSE(Matcher.FindNext()) << int(Other);
	}
}

TEST(Regex, RefusesWhatItCannotRunInBoundedTime)
{
	// The list mixes constructs that usually need backtracking, such as back-references,
	// lookaround, atomic groups and possessive quantifiers, with other unsupported syntax,
	// malformed patterns and an excessive repeat count.
	const TCHAR* const Refused[] = {
	    TEXT("(a)\\1"), TEXT("(?=a)"),   TEXT("(?!a)"),       TEXT("(?<=a)b"), TEXT("(?>a)"), TEXT("a++"),
	    TEXT("a*+"),    TEXT("\\p{L}"),  TEXT("[[:alpha:]]"), TEXT("a**"),     TEXT("*a"),    TEXT("a{2,1}"),
	    TEXT("a{,3}"),  TEXT("(a"),      TEXT("a)"),          TEXT("[a"),      TEXT("[z-a]"), TEXT("\\"),
	    TEXT("\\k<x>"), TEXT("a{1001}"), TEXT("(?i)a"),       TEXT("\\G"),
	};
	for (const TCHAR* Pattern : Refused)
	{
		// Braces are needed: with parentheses this line would declare a function taking an FString
		// called Pattern.
		const FRegexPattern Compiled{FString(Pattern)};
		EXPECT_FALSE(Compiled.IsValid()) << Utf8(FString(Pattern));
		EXPECT_FALSE(Compiled.GetError().IsEmpty()) << Utf8(FString(Pattern));
	}
	// Nesting and size are bounded before they cost anything.
	const FRegexPattern Deep{FString(std::u16string(100000, u'(') + std::u16string(100000, u')'))};
	EXPECT_FALSE(Deep.IsValid());
	// Four nested counts of 1000 would expand to 10^12 copies of 'a', so the size has to be
	// checked before expanding.
	const FRegexPattern Large{FString(TEXT("((((a{1000}){1000}){1000}){1000})"))};
	EXPECT_FALSE(Large.IsValid());
}

TEST(Regex, HostileInputsCostAtMostPatternTimesText)
{
	// Each would take a backtracking engine quadratic or exponential time.
	const std::u16string Letters(200000, u'a');
	// No dot follows the '@', so an engine retrying from every letter would rescan the rest each
	// time, about 2 * 10^10 steps. No time is asserted, so a regression shows up as a test that
	// hardly ends.
	EXPECT_EQ(AllMatches(TEXT("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"), FString(Letters + u"@x")),
	          "");
	EXPECT_EQ(AllMatches(TEXT("(a*)*b"), FString(Letters)), "");
	// The '!' defeats $, and the ways to split the letters into a and aa grow like the Fibonacci
	// numbers.
	EXPECT_EQ(AllMatches(TEXT("(a|aa)+$"), FString(Letters + u"!")), "");
	EXPECT_EQ(AllMatches(TEXT("(x+x+)+y"), FString(std::u16string(5000, u'x'))), "");
	// "Bearer " is 7 units, so the match ends at 7 + 200000.
	EXPECT_EQ(AllMatches(TEXT("(Bearer\\s+)[A-Za-z0-9._~+/=-]+"), FString(u"Bearer " + Letters)),
	          "0-200007:Bearer ");
}
