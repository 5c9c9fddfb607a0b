/*
 * Checks conversions between text and numbers or bools. LexFromString takes the leading part it
 * can read and falls back to zero, while LexTryParseString reports whether the whole text was a
 * value that fits.
 */
#include "Misc/LexConversion.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

TEST(LexConversion, ToString)
{
	EXPECT_TRUE(LexToString(42).Equals(u"42"));
	// 9223372036854775808 does not fit a signed 64-bit literal, so the minimum is written as the
	// negated maximum minus 1.
	EXPECT_TRUE(LexToString(-9223372036854775807LL - 1).Equals(u"-9223372036854775808"));
	EXPECT_TRUE(LexToString(18446744073709551615ULL).Equals(u"18446744073709551615"));
	EXPECT_TRUE(LexToString(static_cast<uint8>(7)).Equals(u"7"));
	EXPECT_TRUE(LexToString(2.5).Equals(u"2.5"));
	// A whole float keeps ".0" in its text.
	EXPECT_TRUE(LexToString(3.0f).Equals(u"3.0"));
	EXPECT_TRUE(LexToString(true).Equals(u"true"));
}

TEST(LexConversion, FromStringNeverFails)
{
	int32 Int = 5;
	LexFromString(Int, u"12abc");
	EXPECT_EQ(Int, 12);
	LexFromString(Int, u"abc");
	EXPECT_EQ(Int, 0);
	double Double = 0.0;
	LexFromString(Double, u" 2.5e1x");
	EXPECT_EQ(Double, 25.0);
	bool Bool = false;
	LexFromString(Bool, u"Yes");
	EXPECT_TRUE(Bool);
	LexFromString(Bool, u"0");
	EXPECT_FALSE(Bool);
}

TEST(LexConversion, TryParseWantsTheWholeText)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bInt32;
		bool bInt64;
		bool bDouble;
	};
	// 2147483648 is one more than int32 holds, and 9223372036854775808 one more than int64 holds,
	// though a double takes both. 1e999 is too large even for a double. Spaces around a number are
	// allowed; letters after it are not.
	const FCase Cases[] = {
	    {u"42", true, true, true},
	    {u"  -42 ", true, true, true},
	    {u"42abc", false, false, false},
	    {u"", false, false, false},
	    {u"1.5", false, false, true},
	    {u"2147483648", false, true, true},
	    {u"9223372036854775807", false, true, true},
	    {u"9223372036854775808", false, false, true},
	    {u"-9223372036854775808", false, true, true},
	    {u"1e999", false, false, false},
	    {u"nan", false, false, false},
	};
	for (const FCase& Case : Cases)
	{
		int32 Int32 = 99;
		int64 Int64 = 99;
		double Double = 99.0;
		EXPECT_EQ(LexTryParseString(Int32, Case.Text), Case.bInt32) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(LexTryParseString(Int64, Case.Text), Case.bInt64) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(LexTryParseString(Double, Case.Text), Case.bDouble) << FString(Case.Text).ToUtf8();
		if (!Case.bInt32)
		{
			// 99 is the starting value, so a refused text must leave the output untouched.
			EXPECT_EQ(Int32, 99);
		}
	}
}
