/*
 * Checks the rules for release texts with tables of inputs and expected results: their form, their
 * use in file names, their order, and when the notice of an update is shown. The functions are
 * called directly, with no files or shared state.
 */
#include "ReleaseTexts.h"

#include <gtest/gtest.h>

namespace vdl
{
namespace
{

TEST(ReleaseTexts, ReleaseTextIsThreeGroupsOfOneToFiveDigits)
{
	// Only the number of digits counts, so leading zeros pass: 00000.0.0 is accepted and
	// 100000.0.0, with six digits in its first group, is not. Blanks are not trimmed here.
	const struct
	{
		std::u16string text;
		bool expected;
	} cases[] = {
	    {u"0.1.25", true},      {u"00000.0.0", true}, {u"99999.99999.99999", true},
	    {u"100000.0.0", false}, {u"0.1", false},      {u"0.1.25.1", false},
	    {u"0.1.25 ", false},    {u"0.1.2a", false},   {u".1.2", false},
	    {u"1..2", false},       {u"1.2.", false},     {u"", false},
	    {u"123456.0.0", false}, {u"01.2.3", true},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(IsReleaseText(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
	}
}

TEST(ReleaseTexts, UsableReleaseNameIsSafeForFileNames)
{
	// Such a name need not be a release: "not-started" passes too. Two dots in a row, separators,
	// blanks and underscores are refused, and 32 characters is the longest length accepted.
	const struct
	{
		std::u16string text;
		bool expected;
	} cases[] = {
	    {u"0.1.25", true},
	    {u"not-started", true},
	    {u"0", true},
	    {u"-x", true},
	    {u"a..b", false},
	    {u"", false},
	    {u"a b", false},
	    {u"a\\b", false},
	    {u"a/b", false},
	    {u"a_b", false},
	    {std::u16string(32, u'a'), true},
	    {std::u16string(33, u'a'), false},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(IsUsableReleaseName(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
	}
}

TEST(ReleaseTexts, TrimBlanksKeepsInnerBlanks)
{
	EXPECT_EQ(TrimBlanks(u" \t0.1.24\r\n"), u"0.1.24");
	EXPECT_EQ(TrimBlanks(u" \r\n\t "), u"");
	EXPECT_EQ(TrimBlanks(u"a b"), u"a b");
}

TEST(ReleaseTexts, UpdatedNoticeRule)
{
	// Without an installer run, the notice needs a marker that is present and names another
	// release. After one, it needs the result "0" and an earlier release that differs from this
	// one. The last row has a differing marker but four groups in its own release, so nothing is
	// shown.
	const struct
	{
		const char16_t* thisRelease;
		bool afterInstaller;
		const char16_t* installerResult;
		const char16_t* updatedFrom;
		const char16_t* marker;
		bool expected;
	} cases[] = {
	    {u"0.1.25", false, u"", u"", u"0.1.24", true},
	    {u"0.1.25", false, u"", u"", u"0.1.25", false},
	    {u"0.1.25", false, u"", u"", u"", false},
	    {u"0.1.25", true, u"0", u"0.1.24", u"", true},
	    {u"0.1.25", true, u"0", u"0.1.25", u"", false},
	    {u"0.1.25", true, u"0", u"", u"", false},
	    {u"0.1.25", true, u"2", u"0.1.24", u"0.1.25", false},
	    {u"0.1.25", true, u"unreadable", u"0.1.24", u"", false},
	    {u"0.1.25.0", false, u"", u"", u"0.1.24", false},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(ShouldShowUpdatedNotice(c.thisRelease, c.afterInstaller, c.installerResult, c.updatedFrom,
		                                  c.marker),
		          c.expected);
	}
}

} // namespace
} // namespace vdl

namespace vdl
{
namespace
{

TEST(ReleaseTexts, CompareReleasesByNumberGroups)
{
	const struct
	{
		std::u16string a;
		std::u16string b;
		int expected;
	} cases[] = {
	    {u"0.1.25", u"0.1.25", 0}, {u"0.1.25.0", u"0.1.25", 0}, {u"0.1.24", u"0.1.25", -1},
	    {u"0.1.26", u"0.1.25", 1}, {u"0.2", u"0.1.25", 1},      {u"0.01.25", u"0.1.25", 0},
	    {u"1.0.0", u"0.99.99", 1}, {u"", u"0.1.25", 2},         {u"0.1.x", u"0.1.25", 2},
	    {u".1.2", u"0.1.25", 2},   {u"1.2.", u"0.1.25", 2},     {u"1..2", u"0.1.25", 2},
	    {u"0.1.25", u"a", 2},      {u"10000000.0", u"1.0", 2},  {u"1000000.0", u"1.0", 1},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(CompareReleases(c.a, c.b), c.expected)
		    << std::string(c.a.begin(), c.a.end()) << " vs " << std::string(c.b.begin(), c.b.end());
	}
}

} // namespace
} // namespace vdl
