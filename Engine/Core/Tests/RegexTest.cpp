#include "Internationalization/Regex.h"

#include "ExactText.h"

#include <gtest/gtest.h>

#include <string>

TEST(Regex, FindsSuccessiveMatchesWithGroups)
{
	const FRegexPattern Pattern(FString(TEXT("(?:Bearer|token)\\s+([A-Za-z0-9._\\-]{10,})")));
	ASSERT_TRUE(Pattern.IsValid());
	FRegexMatcher Matcher(Pattern,
	                      FString(TEXT("a Bearer abcdefghijk and token 0123456789xyz; Bearer short")));
	ASSERT_TRUE(Matcher.FindNext());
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
	FRegexMatcher Matcher(Pattern, FString(TEXT("anything")));
	EXPECT_FALSE(Matcher.FindNext());
}

TEST(Regex, LimitsRestrictTheSearch)
{
	const FRegexPattern Pattern(FString(TEXT("\\d+")));
	FRegexMatcher Matcher(Pattern, FString(TEXT("12 34 56")));
	Matcher.SetLimits(2, 6);
	ASSERT_TRUE(Matcher.FindNext());
	EXPECT_EQ(Utf8(Matcher.GetCaptureGroup(0)), "34");
	EXPECT_FALSE(Matcher.FindNext());
}
