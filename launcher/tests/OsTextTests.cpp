#include "TestSupport.h"
#include "os/OsText.h"

#include <gtest/gtest.h>

namespace vdl::os
{
namespace
{

TEST(OsText, ConvertsBothWaysIncludingSurrogatePairs)
{
	const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
	std::u16string text;
	ASSERT_TRUE(Utf8ToUtf16(utf8, text));
	EXPECT_EQ(text, std::u16string(u"a\u00e9\u20ac\U0001F600"));
	std::string back;
	ASSERT_TRUE(Utf16ToUtf8(text, back));
	EXPECT_EQ(back, utf8);
	ASSERT_TRUE(Utf8ToUtf16("", text));
	EXPECT_TRUE(text.empty());
}

TEST(OsText, RefusesEveryMalformedUtf8Form)
{
	const char* bad[] = {
	    "\xC3",             // truncated
	    "\x80",             // stray continuation byte
	    "\xC0\xAF",         // overlong
	    "\xE0\x80\xAF",     // overlong, three bytes
	    "\xED\xA0\x80",     // encoded surrogate
	    "\xF4\x90\x80\x80", // above U+10FFFF
	    "\xFF",             // never valid
	    "ok\xE2\x82",       // truncated at the end
	};
	for (const char* b : bad)
	{
		std::u16string out = u"left";
		EXPECT_FALSE(Utf8ToUtf16(b, out)) << b;
		EXPECT_TRUE(out.empty());
	}
}

TEST(OsText, RefusesUnpairedSurrogates)
{
	std::string out;
	EXPECT_FALSE(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)), out));
	EXPECT_FALSE(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00)) + u"a", out));
	EXPECT_TRUE(out.empty());
}

TEST(OsText, ReplacingConversionKeepsTheRestOfAnArgument)
{
	EXPECT_EQ(FromUtf8Replacing("-after-update=\xFF"
	                            "1"),
	          u"-after-update=\uFFFD1");
	EXPECT_EQ(FromUtf8Replacing("\xC3\xA9"), u"\u00e9");
}

TEST(OsText, SystemNamesKeepTheirBytesWhateverTheyHold)
{
	const struct
	{
		std::string bytes;
		std::u16string text;
	} cases[] = {
	    {"pak_a.pak", u"pak_a.pak"},
	    {"caf\xC3\xA9.pak", u"caf\u00E9.pak"},
	    {"bad\xFF.pak", u"bad\xDCFF.pak"},
	    {"\xC3", u"\xDCC3"},                     // a sequence cut short
	    {"\xED\xB0\x80", u"\xDCED\xDCB0\xDC80"}, // an encoded surrogate
	    {"\xF0\x90\x82\x80", u"\xD800\xDC80"},   // U+10080, a true pair
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(FromSystemName(c.bytes), c.text) << c.bytes;
		std::string back;
		ASSERT_TRUE(ToSystemName(c.text, back)) << c.bytes;
		EXPECT_EQ(back, c.bytes);
	}
	std::string out;
	EXPECT_FALSE(ToSystemName(u"\xDC20", out)) << "a surrogate no byte stands for";
	EXPECT_FALSE(ToSystemName(u"\xD800x", out));
	EXPECT_FALSE(Utf16ToUtf8(u"bad\xDCFF.pak", out)) << "the strict form still refuses";
	EXPECT_EQ(ToUtf8ForDisplay(u"bad\xDCFF.pak"), "bad\xEF\xBF\xBD.pak");
}

// Names that a file system ignoring case takes for one fold alike, in any
// script; lone surrogates and what has no case pass as they are.
TEST(OsText, FoldingCaseMakesNamesThatDifferOnlyByCaseEqual)
{
	const struct
	{
		std::u16string a;
		std::u16string b;
		bool alike;
	} cases[] = {
	    {u"PAK_A.PAK", u"pak_a.pak", true},
	    {u"\u00C9T\u00C9", u"\u00E9t\u00E9", true},           // Latin with accents
	    {u"\u0391\u0392\u0393", u"\u03B1\u03B2\u03B3", true}, // Greek
	    {u"\u0416", u"\u0436", true},                         // Cyrillic
	    {u"stra\u017Fse", u"STRASSE", true},                  // the long s
	    {u"\u212A", u"k", true},                              // the Kelvin sign
	    {u"\U00010400", u"\U00010428", true},                 // Deseret, beyond 16 bits
	    {u"a.pak", u"b.pak", false},
	    {u"\xDC80", u"\xDC80", true},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.alike) << test::U8(c.a) << " / " << test::U8(c.b);
	}
	EXPECT_EQ(FoldCase(u"bad\xDCFF.PAK"), u"bad\xDCFF.pak");
}

} // namespace
} // namespace vdl::os
