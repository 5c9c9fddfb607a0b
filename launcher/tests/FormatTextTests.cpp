#include "FormatText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vdl
{
namespace
{

TEST(FormatText, FillsDirectivesLikePrintfWithUtf16Texts)
{
	EXPECT_EQ(FormatText(u"%04u-%02u-%02u", uint16_t(2026), uint16_t(3), uint16_t(9)), u"2026-03-09");
	EXPECT_EQ(
	    FormatText(u"%s failed, %s error %lu", u"WinHttpConnect", std::u16string(u"Linux"), uint32_t(111)),
	    u"WinHttpConnect failed, Linux error 111");
	EXPECT_EQ(FormatText(u"bytes=%lld-", int64_t(1000)), u"bytes=1000-");
	EXPECT_EQ(FormatText(u"%016llx-%08lx.json", uint64_t(0x1dc9a2b3c4d5e6f7ULL), uint32_t(0xabc)),
	          u"1dc9a2b3c4d5e6f7-00000abc.json");
	EXPECT_EQ(FormatText(u"%d %d %i", -5, INT64_MIN, 7), u"-5 -9223372036854775808 7");
	EXPECT_EQ(FormatText(u"%llu", UINT64_MAX), u"18446744073709551615");
	EXPECT_EQ(FormatText(u"[%5s|%-5s|%.2s]", u"ab", u"ab", u"abcdef"), u"[   ab|ab   |ab]");
	EXPECT_EQ(FormatText(u"%.1f m", 12.25), u"12.2 m");
	EXPECT_EQ(FormatText(u"%c%c", char16_t(u'\u00e9'), char16_t(u'x')), u"\u00e9x");
	EXPECT_EQ(FormatText(u"100%% of %%TEMP%%"), u"100% of %TEMP%");
	EXPECT_EQ(FormatText(u"%X/%x", 255u, 255u), u"FF/ff");
	EXPECT_EQ(FormatText(u"%+d %05d", 3, -42), u"+3 -0042");
}

TEST(FormatText, AFormatThatFailsGivesAnEmptyText)
{
	EXPECT_EQ(FormatText(u"%d", u"text"), u"");
	EXPECT_EQ(FormatText(u"%s", 5), u"");
	EXPECT_EQ(FormatText(u"%s and %s", u"one"), u"");
	EXPECT_EQ(FormatText(u"%q", 1), u"");
	EXPECT_EQ(FormatText(u"ends in %"), u"");
	EXPECT_EQ(FormatText(u""), u"");
}

TEST(FormatText, ArgumentTextsAreNeverReadAsFormats)
{
	EXPECT_EQ(FormatText(u"%s", u"50% %s %d"), u"50% %s %d");
}

TEST(FormatText, OneLineEscapesWhatWouldBreakALine)
{
	EXPECT_EQ(OneLine(u"a\r\nb\u2028c\u2029d\u0085e\x7F\x01"),
	          u"a\\u000D\\u000Ab\\u2028c\\u2029d\\u0085e\\u007F\\u0001");
	EXPECT_EQ(OneLine(u"tab\tand caf\u00E9 and \xDC80"), u"tab\tand caf\u00E9 and \xDC80");
}

} // namespace
} // namespace vdl
