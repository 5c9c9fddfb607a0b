/*
 * Compares FString::Printf with the C library where the two should agree, and with literal text
 * where the engine has rules of its own. ExpectSameAsC sends one format and one value down both
 * paths: the format is widened for the engine, its result is turned back into UTF-8, and that is
 * compared with what snprintf wrote. The later tests cover UTF-16 strings, the markers written for
 * mismatched arguments, argument sizes and long results.
 */
#include "Containers/UnrealString.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
// Copies byte by byte, one UTF-16 unit each, which is right for ASCII formats but does not decode
// UTF-8. The cast through unsigned char keeps bytes above 127 from being sign-extended.
std::u16string Widen(const char* Text)
{
	std::u16string Result;
	for (const char* Cursor = Text; *Cursor; ++Cursor)
	{
		Result.push_back(static_cast<TCHAR>(static_cast<unsigned char>(*Cursor)));
	}
	return Result;
}

// What C's snprintf prints for one conversion and one value.
template <typename T> std::string CPrintf(const char* Format, T Value)
{
	// The longest result here is the largest double under %f, with 309 digits before the point, so
	// 512 bytes hold it. Anything longer would be cut by snprintf and compare unequal.
	char Buffer[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
	std::snprintf(Buffer, sizeof(Buffer), Format, Value);
#pragma GCC diagnostic pop
	return Buffer;
}

template <typename T> void ExpectSameAsC(const char* Format, T Value)
{
	const std::u16string WideFormat = Widen(Format);
	EXPECT_EQ(FString::Printf(WideFormat.c_str(), Value).ToUtf8(), CPrintf(Format, Value)) << Format;
}
} // namespace

TEST(Printf, FloatingPointMatchesC)
{
	const char* Formats[] = {"%f",    "%.0f",   "%.1f",     "%.2f",    "%.3f",  "%.4f",  "%3.3f",
	                         "%+.0f", "%+.1f",  "%+.2f",    "%g",      "%e",    "%E",    "%G",
	                         "%.17g", "%10.2f", "%-10.2f|", "%010.3f", "% .2f", "%#.0f", "%.10e",
	                         "%a",    "%12g",   "%-+8.1f|", "%.0e",    "%5.1g"};
	// Several values sit on or near rounding ties: 2.5 under %.0f is an exact tie and goes to the
	// even 2, while 2.675 is stored slightly below its decimal form, so %.2f gives 2.67. The rest
	// cover signed zero, extremes, infinities and NaN.
	const double Values[] = {0.0,
	                         -0.0,
	                         0.5,
	                         1.5,
	                         2.5,
	                         -2.5,
	                         0.125,
	                         0.0001234,
	                         1234567.891,
	                         -98765.4321,
	                         1e-10,
	                         1e21,
	                         2.675,
	                         0.05,
	                         1.0 / 3.0,
	                         36.675,
	                         std::numeric_limits<double>::max(),
	                         std::numeric_limits<double>::denorm_min(),
	                         std::numeric_limits<double>::infinity(),
	                         -std::numeric_limits<double>::infinity(),
	                         std::numeric_limits<double>::quiet_NaN()};
	for (const char* Format : Formats)
	{
		for (double Value : Values)
		{
			ExpectSameAsC(Format, Value);
		}
	}
	// A float argument is promoted, as in C.
	ExpectSameAsC("%.3f", 0.1f);
}

TEST(Printf, IntegersMatchC)
{
	const char* IntFormats[] = {"%d", "%i",   "%5d",  "%-5d|", "%05d", "%+d", "% d", "%.3d", "%8.3d", "%x",
	                            "%X", "%08X", "%02x", "%#x",   "%#o",  "%o",  "%u",  "%c",   "%-3c|", "%.0d"};
	// The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
	const int Values[] = {0, 1, -1, 42, -42, 255, 65, 2147483647, -2147483647 - 1};
	for (const char* Format : IntFormats)
	{
		for (int Value : Values)
		{
			if (Format[std::char_traits<char>::length(Format) - 1] == 'c' ||
			    std::string(Format).find('c') != std::string::npos)
			{
				// Of the values above, only 42 and 65 are printable ASCII, so the %c formats are
				// compared for '*' and 'A' alone.
				if (Value < 32 || Value > 126)
				{
					continue; // C writes a byte, the formatter a UTF-16 unit
				}
			}
			ExpectSameAsC(Format, Value);
		}
	}
	// The %ld entry relies on long being as wide as long long.
	const char* LongFormats[] = {"%lld", "%12lld", "%-12lld|", "%llx", "%llX", "%llu", "%ld", "%020lld"};
	const long long LongValues[] = {0, -1, 9223372036854775807LL, -9223372036854775807LL - 1,
	                                1234567890123LL};
	for (const char* Format : LongFormats)
	{
		for (long long Value : LongValues)
		{
			ExpectSameAsC(Format, Value);
		}
	}
	ExpectSameAsC("%llu", 18446744073709551615ULL);
	ExpectSameAsC("%u", 4294967295u);
	// The h and hh lengths cut the value first: 70000 - 65536 leaves 4464, and the low byte of 511
	// is ff.
	ExpectSameAsC("%hd", 70000);
	ExpectSameAsC("%hhx", 511);
	ExpectSameAsC("%zu", static_cast<size_t>(12345));
}

TEST(Printf, StringsAreUtf16)
{
	const FString Name(u"K\u00f6l \U0001F5E1");
	EXPECT_TRUE(FString::Printf(u"[%s]", *Name).Equals(u"[K\u00f6l \U0001F5E1]"));
	// An FString argument works as its text.
	EXPECT_TRUE(FString::Printf(u"[%s]", Name).Equals(u"[K\u00f6l \U0001F5E1]"));
	// Widths and precisions count UTF-16 units.
	EXPECT_TRUE(FString::Printf(u"[%-9s]", u"ab").Equals(u"[ab       ]"));
	EXPECT_TRUE(FString::Printf(u"[%9s]", u"ab").Equals(u"[       ab]"));
	EXPECT_TRUE(FString::Printf(u"[%.3s]", *Name).Equals(u"[K\u00f6l]"));
	EXPECT_TRUE(FString::Printf(u"[%.*ls]", 2, u"abcdef").Equals(u"[ab]"));
	EXPECT_TRUE(FString::Printf(u"[%*d]", 5, 42).Equals(u"[   42]"));
	// A negative width taken from an argument means left alignment, as in C, so -5 pads on the
	// right.
	EXPECT_TRUE(FString::Printf(u"[%*d]", -5, 42).Equals(u"[42   ]"));
	// Narrow strings are decoded as UTF-8, so the last two bytes become one unit.
	EXPECT_TRUE(FString::Printf(u"%s", "utf8 \xc3\xa9").Equals(u"utf8 \u00e9"));
	EXPECT_TRUE(FString::Printf(u"%s", static_cast<const TCHAR*>(nullptr)).Equals(u"(null)"));
	// A %c value above U+FFFF is written as a surrogate pair, making two units from one argument.
	EXPECT_TRUE(FString::Printf(u"%c%c", u'\u00e9', 0x1F600).Equals(u"\u00e9\U0001F600"));
	EXPECT_TRUE(FString::Printf(u"100%%").Equals(u"100%"));
	EXPECT_TRUE(
	    FString::Printf(u"Not enough %s (%d of %d)", u"ore", 2, 5).Equals(u"Not enough ore (2 of 5)"));
	// The width of 3 is only a minimum; "1.000" already takes five units, so nothing is padded.
	EXPECT_TRUE(FString::Printf(u"X=%3.3f Y=%3.3f Z=%3.3f", 1.0, -2.5, 1000.0)
	                .Equals(u"X=1.000 Y=-2.500 Z=1000.000"));
	EXPECT_TRUE(
	    FString::Printf(u"%04d%02d%02d-%02d%02d%02d", 2026, 9, 5, 7, 3, 0).Equals(u"20260905-070300"));
}

TEST(Printf, MismatchesWriteMarkers)
{
	// Each argument carries its type, so a conversion that does not suit it writes a marker
	// instead of reinterpreting the bits.
	EXPECT_TRUE(FString::Printf(u"%d", 1.5).Equals(u"<?>"));
	EXPECT_TRUE(FString::Printf(u"%f", 3).Equals(u"<?>"));
	EXPECT_TRUE(FString::Printf(u"%s", 7).Equals(u"<?>"));
	EXPECT_TRUE(FString::Printf(u"%d", u"text").Equals(u"<?>"));
	EXPECT_TRUE(FString::Printf(u"%d and %d", 1).Equals(u"1 and <missing>"));
	EXPECT_TRUE(FString::Printf(u"%n", 1).Equals(u"<?>"));
	EXPECT_TRUE(FString::Printf(u"%d", 1, 2).Equals(u"1")); // extra arguments are ignored
	// An unknown conversion is copied as it stands and uses up no argument, so 4 is still there
	// for %d.
	EXPECT_TRUE(FString::Printf(u"%y %d", 4).Equals(u"%y 4"));
	EXPECT_TRUE(FString::Printf(u"trailing %").Equals(u"trailing %"));
	// The width argument is not an integer, so the whole conversion collapses into one marker.
	EXPECT_TRUE(FString::Printf(u"%*d", 1.0, 4).Equals(u"<?>"));
}

TEST(Printf, ArgumentsKeepTheirOwnSize)
{
	// A 64-bit value under %d is printed whole rather than cut to 32 bits.
	EXPECT_TRUE(FString::Printf(u"%d", 5000000000LL).Equals(u"5000000000"));
	// Unsigned values under %d are read as the signed type of their size, as C does.
	EXPECT_TRUE(FString::Printf(u"%d", 4294967295u).Equals(u"-1"));
	EXPECT_TRUE(FString::Printf(u"%x", -1).Equals(u"ffffffff"));
	EXPECT_TRUE(FString::Printf(u"%llx", -1LL).Equals(u"ffffffffffffffff"));
	// A uint8 is promoted to int before the signed reading, so 200 does not turn into -56.
	EXPECT_TRUE(FString::Printf(u"%d %d", true, static_cast<uint8>(200)).Equals(u"1 200"));
	enum class EColour : uint8
	{
		Red = 3
	};
	EXPECT_TRUE(FString::Printf(u"%d", EColour::Red).Equals(u"3"));
	int32 Local = 0;
	EXPECT_TRUE(FString::Printf(u"%p", &Local).StartsWith(u"0x"));
	EXPECT_TRUE(FString::Printf(u"%p", nullptr).Equals(u"(nil)"));
}

TEST(Printf, LongOutputs)
{
	const FString Long = FString::ChrN(3000, u'z');
	// The expected lengths are 3000 letters plus two brackets, then "1." plus 300 decimals, then
	// the padded width itself.
	EXPECT_EQ(FString::Printf(u"<%s>", *Long).Len(), 3002);
	EXPECT_EQ(FString::Printf(u"%.300f", 1.0).Len(), 302);
	EXPECT_EQ(FString::Printf(u"%400d", 1).Len(), 400);
}
