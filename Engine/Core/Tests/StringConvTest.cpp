/*
 * Checks conversion between UTF-16 and UTF-8 in both directions, including malformed input, which
 * becomes U+FFFD rather than an error. The tables compare the converted text by explicit length
 * and then check for a terminator just past it. The remaining tests cover round trips and the
 * point at which a converter moves from its inline buffer to the heap.
 */
#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringConv, Utf16ToUtf8ReplacesLoneSurrogates)
{
	struct FCase
	{
		std::u16string Text;
		std::string Bytes;
	};
	// Each lone surrogate becomes its own three-byte U+FFFD. The last literal is split because a
	// hex escape would otherwise swallow the following 'b' as another digit.
	const FCase Cases[] = {
	    {u"", ""},
	    {u"plain", "plain"},
	    {u"\u00e9", "\xc3\xa9"},
	    {u"\u20ac", "\xe2\x82\xac"},
	    {u"\U0001F600", "\xf0\x9f\x98\x80"},
	    {std::u16string(1, u'\xD83D'), "\xef\xbf\xbd"},                     // lone high
	    {std::u16string(1, u'\xDE00'), "\xef\xbf\xbd"},                     // lone low
	    {std::u16string{u'\xDE00', u'\xD83D'}, "\xef\xbf\xbd\xef\xbf\xbd"}, // reversed pair
	    {std::u16string{u'a', u'\xD83D', u'b'}, "a\xef\xbf\xbd"
	                                            "b"},
	};
	for (const FCase& Case : Cases)
	{
		const FTCHARToUTF8 Converted(std::u16string_view(Case.Text));
		EXPECT_EQ(std::string(Converted.Get(), static_cast<SIZE_T>(Converted.Length())), Case.Bytes);
		EXPECT_EQ(Converted.Get()[Converted.Length()], '\0');
		EXPECT_EQ(UE::Core::Utf::Utf8Length(Case.Text), static_cast<int32>(Case.Bytes.size()));
	}
}

TEST(StringConv, Utf8ToUtf16ReplacesEachInvalidSubsequence)
{
	struct FCase
	{
		std::string Bytes;
		std::u16string Text;
	};
	// A cut-off but valid beginning counts as one error: e2 82 before 'A' gives a single U+FFFD.
	// Where the second byte is already impossible, as in e0 80 af, each byte is replaced by
	// itself, giving three.
	const FCase Cases[] = {
	    {"abc", u"abc"},
	    {"\xf0\x9f\x98\x80", u"\U0001F600"},
	    {"\x80", u"\uFFFD"}, // stray continuation
	    {"\xc3", u"\uFFFD"}, // truncated at the end
	    {"\xe2\x82"
	     "A",
	     u"\uFFFDA"},                                      // truncated before a letter
	    {"\xc0\xaf", u"\uFFFD\uFFFD"},                     // overlong '/'
	    {"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte
	    {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
	    {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
	    {"\xff"
	     "a",
	     u"\uFFFDa"},
	};
	for (const FCase& Case : Cases)
	{
		const FUTF8ToTCHAR Converted(std::string_view(Case.Bytes));
		EXPECT_EQ(std::u16string(Converted.Get(), static_cast<SIZE_T>(Converted.Length())), Case.Text)
		    << "bytes of length " << Case.Bytes.size();
		EXPECT_EQ(Converted.Get()[Converted.Length()], 0);
	}
}

TEST(StringConv, RoundTripKeepsValidText)
{
	// The text mixes characters of one, two, three and four UTF-8 bytes.
	const FString Original(u"Kol's \u00e9p\u00e9e \U0001F5E1 \u4e2d\u6587");
	const FTCHARToUTF8 Utf8(*Original);
	const FUTF8ToTCHAR Back(Utf8.Get(), Utf8.Length());
	EXPECT_TRUE(FString(Back.Get()).Equals(Original));
	EXPECT_TRUE(FString(TCHAR_TO_UTF8(*Original)).Equals(Original));
	EXPECT_TRUE(FString(UTF8_TO_TCHAR("\xc3\xa9")).Equals(u"\u00e9"));
}

TEST(StringConv, ShortTextStaysInTheInlineBuffer)
{
	// The terminator needs a byte too, so InlineBytes - 1 letters are the most that fit.
	const FString Short = FString::ChrN(FTCHARToUTF8::InlineBytes - 1, u'x');
	const FString Long = FString::ChrN(FTCHARToUTF8::InlineBytes, u'x');
	EXPECT_FALSE(FTCHARToUTF8(*Short).IsOnHeap());
	EXPECT_TRUE(FTCHARToUTF8(*Long).IsOnHeap());
	EXPECT_EQ(FTCHARToUTF8(*Long).Length(), FTCHARToUTF8::InlineBytes);
	// The limit is in bytes: 50 two-byte letters fit, 64 do not.
	EXPECT_FALSE(FTCHARToUTF8(*FString::ChrN(50, u'\u00e9')).IsOnHeap());
	// 64 letters make 128 bytes and the 50 above make 100, so this pair holds only while
	// InlineBytes lies between 101 and 128.
	EXPECT_TRUE(FTCHARToUTF8(*FString::ChrN(64, u'\u00e9')).IsOnHeap());
	EXPECT_FALSE(FUTF8ToTCHAR("short").IsOnHeap());
	// A null pointer converts like empty text.
	EXPECT_EQ(FTCHARToUTF8(static_cast<const TCHAR*>(nullptr)).Length(), 0);
}
