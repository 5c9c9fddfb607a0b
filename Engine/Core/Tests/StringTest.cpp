/*
 * Checks the string class from the outside: length in UTF-16 units, comparison and hashing,
 * searching, slicing, trimming, splitting, replacing, number text and UTF-8 conversion. Each test
 * builds its own short strings, so the tests share no state and can run in any order; larger sets
 * of inputs sit in a table that one loop walks. Plain == ignores ASCII case, so where letter case
 * matters the tests use Equals, which is case-sensitive unless told otherwise.
 */
#include "Containers/UnrealString.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

TEST(String, LengthCountsUtf16Units)
{
	struct FCase
	{
		const TCHAR* Text;
		int32 Units;
	};
	const FCase Cases[] = {
	    {u"", 0},
	    {u"abc", 3},
	    {u"\u00e9t\u00e9", 3},          // BMP accents are one unit each
	    {u"\U0001F600", 2},             // one emoji, a surrogate pair
	    {u"a\U0001F600b\U00010348", 6}, // two pairs and two letters
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FString(Case.Text).Len(), Case.Units) << FString(Case.Text).ToUtf8();
	}
	// Indexing gives units, not characters. 0x1F600 less 0x10000 is 0xF600; its top ten bits
	// (0x3D) are added to 0xD800 and its low ten (0x200) to 0xDC00.
	const FString Emoji(u"\U0001F600");
	EXPECT_EQ(Emoji[0], 0xD83D);
	EXPECT_EQ(Emoji[1], 0xDE00);
}

TEST(String, StarIsAlwaysNullTerminated)
{
	FString Empty;
	// This one is fatal because the next line reads through the pointer.
	ASSERT_NE(*Empty, nullptr);
	EXPECT_EQ((*Empty)[0], 0);
	FString Text(u"abc");
	// Emptying a string that held text must not leave * pointing at null or at the old 'a'.
	Text.Empty();
	EXPECT_EQ((*Text)[0], 0);
	// A null source must build an empty string. The pointer that * returns is usable here because
	// the temporary lives until the end of the full expression.
	EXPECT_EQ(*FString(static_cast<const TCHAR*>(nullptr)), FString());
}

TEST(String, DefaultEqualityAndHashIgnoreAsciiCaseOnly)
{
	EXPECT_TRUE(FString(u"Hello") == FString(u"hELLO"));
	EXPECT_TRUE(FString(u"Hello") == u"HELLO");
	EXPECT_FALSE(FString(u"Hello").Equals(u"hello"));
	EXPECT_TRUE(FString(u"Hello").Equals(u"hello", ESearchCase::IgnoreCase));
	// Only A-Z fold: accented capitals stay distinct.
	EXPECT_FALSE(FString(u"\u00c9") == FString(u"\u00e9"));
	// Strings that compare equal must hash equally, or a hash container would miss a key spelled
	// in another case.
	EXPECT_EQ(GetTypeHash(FString(u"abc")), GetTypeHash(FString(u"ABC")));
	// A literal value ties the test to the hash function itself: another function that also
	// ignored case would pass the line above and fail here.
	EXPECT_EQ(GetTypeHash(FString(u"abc")), 0xC05C9C7Bu);
	EXPECT_NE(GetCaseSensitiveTypeHash(FString(u"abc")), GetCaseSensitiveTypeHash(FString(u"ABC")));
}

TEST(String, CompareFoldsToLowerCase)
{
	// Folding to lower case puts '_' (0x5F) before the letters.
	EXPECT_LT(FString(u"A_").Compare(u"AA", ESearchCase::IgnoreCase), 0);
	// Raw units reverse the order, since '_' (0x5F) is above 'A' (0x41).
	EXPECT_GT(FString(u"A_").Compare(u"AA", ESearchCase::CaseSensitive), 0);
	EXPECT_EQ(FString(u"abc").Compare(u"ABC", ESearchCase::IgnoreCase), 0);
	// A string that is a prefix of the other sorts first.
	EXPECT_LT(FString(u"ab").Compare(u"abc"), 0);
	// operator< ignores case as well: by raw units 'a' (0x61) would come after 'B' (0x42).
	EXPECT_TRUE(FString(u"apple") < FString(u"Banana"));
}

TEST(String, FindersHonourCaseAndDirection)
{
	// Slashes are at 4, 7 and 12, "FILE" is at 8 and "file" at 13; the expected numbers below come
	// from these.
	const FString Text(u"Path/To/FILE/file");
	struct FCase
	{
		const TCHAR* Needle;
		ESearchCase::Type Case;
		ESearchDir::Type Dir;
		int32 Start;
		int32 Expected;
	};
	// INDEX_NONE as a start means the whole text is searched. From the end, a start is an
	// exclusive bound: 12 skips the slash at 12 and finds the one at 7. A start past the end, or a
	// needle longer than the text, finds nothing.
	const FCase Cases[] = {
	    {u"file", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, 8},
	    {u"file", ESearchCase::CaseSensitive, ESearchDir::FromStart, INDEX_NONE, 13},
	    {u"FILE", ESearchCase::CaseSensitive, ESearchDir::FromEnd, INDEX_NONE, 8},
	    {u"file", ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, 13},
	    {u"/", ESearchCase::CaseSensitive, ESearchDir::FromEnd, INDEX_NONE, 12},
	    {u"/", ESearchCase::CaseSensitive, ESearchDir::FromEnd, 12, 7},
	    {u"/", ESearchCase::CaseSensitive, ESearchDir::FromStart, 5, 7},
	    {u"/", ESearchCase::CaseSensitive, ESearchDir::FromStart, 99, INDEX_NONE},
	    {u"missing", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
	    {u"Path/To/FILE/file/more", ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Text.Find(Case.Needle, Case.Case, Case.Dir, Case.Start), Case.Expected)
		    << FString(Case.Needle).ToUtf8() << " case " << Case.Case << " dir " << Case.Dir;
	}

	EXPECT_TRUE(Text.Contains(u"to/file"));
	EXPECT_FALSE(Text.Contains(u"to/file", ESearchCase::CaseSensitive));
	EXPECT_TRUE(FString(u"https://host").StartsWith(u"HTTPS://"));
	EXPECT_FALSE(FString(u"https://host").StartsWith(u"HTTPS://", ESearchCase::CaseSensitive));
	EXPECT_TRUE(FString(u"look.JSON").EndsWith(u".json"));
	EXPECT_FALSE(FString(u"look.JSON").EndsWith(u".json", ESearchCase::CaseSensitive));
	// An affix longer than the text must fail without a read outside the text.
	EXPECT_FALSE(FString(u"on").StartsWith(u"one"));
	EXPECT_FALSE(FString(u"on").EndsWith(u"one"));

	FString Left;
	// The only match is a capital 'X', so the case-sensitive split fails. The right half is not
	// wanted, and null is accepted for it.
	EXPECT_FALSE(FString(u"KeyXvalue").Split(u"x", &Left, nullptr, ESearchCase::CaseSensitive));
	EXPECT_TRUE(FString(u"KeyXvalue").Split(u"x", &Left, nullptr, ESearchCase::IgnoreCase));
	EXPECT_EQ(Left, FString(u"Key"));
	// Each refused removal must leave the text whole for the next step: "Station:forge" becomes
	// "forge", then empty.
	FString Prefixed(u"Station:forge");
	EXPECT_FALSE(Prefixed.RemoveFromStart(u"station:", ESearchCase::CaseSensitive));
	EXPECT_TRUE(Prefixed.RemoveFromStart(u"station:", ESearchCase::IgnoreCase));
	EXPECT_FALSE(Prefixed.RemoveFromEnd(u"FORGE", ESearchCase::CaseSensitive));
	EXPECT_TRUE(Prefixed.RemoveFromEnd(u"FORGE", ESearchCase::IgnoreCase));
	EXPECT_TRUE(Prefixed.IsEmpty());
	FString Chars(u"aAbB");
	Chars.ReplaceCharInline(u'a', u'x');
	EXPECT_TRUE(Chars.Equals(u"xAbB"));
	Chars.ReplaceCharInline(u'b', u'y', ESearchCase::IgnoreCase);
	EXPECT_TRUE(Chars.Equals(u"xAyy"));

	// A hit stores the position, while a miss stores INDEX_NONE instead of leaving the earlier 4
	// in place.
	int32 Index = 0;
	EXPECT_TRUE(Text.FindLastChar(u'/', Index));
	EXPECT_EQ(Index, 12);
	EXPECT_TRUE(Text.FindChar(u'/', Index));
	EXPECT_EQ(Index, 4);
	EXPECT_FALSE(Text.FindChar(u'\\', Index));
	EXPECT_EQ(Index, INDEX_NONE);
	// The 't' at 2 does not satisfy the predicate; only the capital at 5 does.
	EXPECT_EQ(Text.FindLastCharByPredicate([](TCHAR C) { return C == u'T'; }), 5);
}

TEST(String, PartsClampOutOfRangeArguments)
{
	const FString Text(u"abcdef");
	EXPECT_EQ(Text.Left(2), FString(u"ab"));
	EXPECT_EQ(Text.Left(99), Text);
	// A negative count is treated as zero.
	EXPECT_EQ(Text.Left(-1), FString());
	EXPECT_EQ(Text.LeftChop(2), FString(u"abcd"));
	EXPECT_EQ(Text.LeftChop(99), FString());
	EXPECT_EQ(Text.Right(2), FString(u"ef"));
	EXPECT_EQ(Text.Right(99), Text);
	EXPECT_EQ(Text.RightChop(2), FString(u"cdef"));
	EXPECT_EQ(Text.RightChop(99), FString());
	EXPECT_EQ(Text.Mid(2, 2), FString(u"cd"));
	EXPECT_EQ(Text.Mid(4), FString(u"ef"));
	// The range runs from -2 up to 3 and is then cut to the text, so the two places before the
	// start use up part of the count and three characters remain.
	EXPECT_EQ(Text.Mid(-2, 5), FString(u"abc"));
	EXPECT_EQ(Text.Mid(9, 2), FString());
	// Start plus count does not fit in an int32 here, so the count has to be limited without
	// forming that sum.
	EXPECT_EQ(Text.Mid(1, MAX_int32), FString(u"bcdef"));

	FString Url(u"https://host//");
	// Each pass removes one unit, so the loop ends after the two trailing slashes.
	while (Url.EndsWith(u"/"))
	{
		Url.LeftChopInline(1);
	}
	EXPECT_EQ(Url, FString(u"https://host"));
	// Without a case argument the prefix matches in either case.
	EXPECT_TRUE(Url.RemoveFromStart(u"HTTPS://"));
	EXPECT_EQ(Url, FString(u"host"));
	EXPECT_FALSE(Url.RemoveFromEnd(u"/"));
}

TEST(String, TrimUsesWideWhitespace)
{
	// The ideographic space (U+3000) and em space (U+2003) go along with the ASCII ones; the space
	// between the words stays.
	EXPECT_EQ(FString(u" \t\r\n hi there \u3000\u2003").TrimStartAndEnd(), FString(u"hi there"));
	EXPECT_EQ(FString(u"  x  ").TrimStart(), FString(u"x  "));
	EXPECT_EQ(FString(u"  x  ").TrimEnd(), FString(u"  x"));
	// No-break spaces are not white space in the C library's class.
	EXPECT_EQ(FString(u"\u00a0x\u00a0").TrimStartAndEnd(), FString(u"\u00a0x\u00a0"));
	// With nothing but white space, the scans from both ends must stop at the bounds of the text.
	EXPECT_EQ(FString(u"   ").TrimStartAndEnd(), FString());
}

TEST(String, CaseMappingIsAsciiOnly)
{
	const FString Mixed(u"Abc-XYZ_\u00c9\u00e9\u0130");
	// The comparison must respect case: one that ignored it would pass even if ToLower changed
	// nothing.
	EXPECT_TRUE(Mixed.ToLower().Equals(u"abc-xyz_\u00c9\u00e9\u0130", ESearchCase::CaseSensitive));
	EXPECT_TRUE(Mixed.ToUpper().Equals(u"ABC-XYZ_\u00c9\u00e9\u0130", ESearchCase::CaseSensitive));
}

TEST(String, ReplaceAllOccurrencesWithoutRescanning)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* From;
		const TCHAR* To;
		ESearchCase::Type Case;
		const TCHAR* Expected;
	};
	// Replaced text is not searched again: "aaa" with a to aa gives six letters, where a rescan
	// would never end. An empty search string leaves the text as it is, and an empty replacement
	// deletes the matches.
	const FCase Cases[] = {
	    {u"iron_ore_chunk", u"_", u" ", ESearchCase::CaseSensitive, u"iron ore chunk"},
	    {u"aaa", u"a", u"aa", ESearchCase::CaseSensitive, u"aaaaaa"},
	    {u"{Name} and {name}", u"{name}", u"X", ESearchCase::CaseSensitive, u"{Name} and X"},
	    {u"{Name} and {name}", u"{name}", u"X", ESearchCase::IgnoreCase, u"X and X"},
	    {u"abc", u"", u"X", ESearchCase::CaseSensitive, u"abc"},
	    {u"abab", u"ab", u"", ESearchCase::CaseSensitive, u""},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_TRUE(FString(Case.Text).Replace(Case.From, Case.To, Case.Case).Equals(Case.Expected))
		    << FString(Case.Text).ToUtf8();
	}
	FString Text(u"a-b-c");
	// The return value is the number of replacements, not a position.
	EXPECT_EQ(Text.ReplaceInline(u"-", u"+"), 2);
	EXPECT_TRUE(Text.Equals(u"a+b+c"));
}

TEST(String, ParseIntoArrayAndJoin)
{
	TArray<FString> Parts;
	// Four spaces cut the text into five pieces: a, b, an empty one, c and an empty one. Culling
	// drops the two empty pieces.
	EXPECT_EQ(FString(u"a b  c ").ParseIntoArray(Parts, u" ", true), 3);
	EXPECT_EQ(FString::Join(Parts, u"|"), FString(u"a|b|c"));
	// The array is refilled, not appended to: the three earlier parts are gone.
	EXPECT_EQ(FString(u"a b  c ").ParseIntoArray(Parts, u" ", false), 5);
	EXPECT_EQ(FString::Join(Parts, u"|"), FString(u"a|b||c|"));
	EXPECT_EQ(FString(u"one::two").ParseIntoArray(Parts, u"::"), 2);
	EXPECT_EQ(Parts[1], FString(u"two"));
	EXPECT_EQ(FString().ParseIntoArray(Parts, u","), 0);
	// "\r\n", "\n\n" and a lone "\r" all end a line, and no empty line is kept.
	EXPECT_EQ(FString(u"l1\r\nl2\n\nl3\r").ParseIntoArrayLines(Parts), 3);
	EXPECT_EQ(FString::Join(Parts, u" | "), FString(u"l1 | l2 | l3"));
	// The comma is an extra separator on top of white space, and the run of newline and space
	// yields no empty part.
	EXPECT_EQ(FString(u"a\tb\n c,d").ParseIntoArrayWS(Parts, u","), 4);
	EXPECT_EQ(FString::Join(TArray<FString>(), u", "), FString());
}

TEST(String, SplitAtFirstOrLast)
{
	FString Left;
	FString Right;
	EXPECT_TRUE(FString(u"158-176-200").Split(u"-", &Left, &Right));
	EXPECT_EQ(Left, FString(u"158"));
	EXPECT_EQ(Right, FString(u"176-200"));
	EXPECT_TRUE(
	    FString(u"158-176-200").Split(u"-", &Left, &Right, ESearchCase::CaseSensitive, ESearchDir::FromEnd));
	EXPECT_EQ(Left, FString(u"158-176"));
	EXPECT_EQ(Right, FString(u"200"));
	// A failed split must not touch its outputs, so a value set beforehand survives.
	Left = u"kept";
	EXPECT_FALSE(FString(u"none").Split(u":", &Left, nullptr));
	EXPECT_EQ(Left, FString(u"kept"));
	// An output may be the string being split.
	FString Value(u"key:value");
	EXPECT_TRUE(Value.Split(u":", nullptr, &Value));
	EXPECT_EQ(Value, FString(u"value"));
}

TEST(String, EmptyReleasesStorageAndResetKeepsIt)
{
	FString Text;
	Text.Reserve(1000);
	Text += u"some text";
	// Read after the append, so any growth that it caused is already counted.
	const SIZE_T Reserved = Text.GetAllocatedSize();
	EXPECT_GE(Reserved, 1000 * sizeof(TCHAR));
	Text.Reset();
	EXPECT_TRUE(Text.IsEmpty());
	// Reset keeps the buffer for reuse, while Empty below brings the allocation down to zero.
	EXPECT_EQ(Text.GetAllocatedSize(), Reserved);
	Text += u"again";
	Text.Empty();
	EXPECT_TRUE(Text.IsEmpty());
	EXPECT_EQ(Text.GetAllocatedSize(), 0u);
}

TEST(String, BuildingText)
{
	FString Text(u"ab");
	Text.AppendChar(u'c').Append(u"de");
	Text += FString(u"f");
	// + builds a new string, so Text is still "abcdef" for the lines that follow.
	EXPECT_TRUE((Text + u"g").Equals(u"abcdefg"));
	EXPECT_TRUE((u"<" + Text + u">").Equals(u"<abcdef>"));
	// The lowest int32 has no positive counterpart, so a conversion that simply negated it would
	// overflow. It is written as a subtraction because 2147483648 does not fit in an int.
	EXPECT_TRUE(FString::FromInt(-2147483647 - 1).Equals(u"-2147483648"));
	EXPECT_TRUE(FString::FromInt(0).Equals(u"0"));
	// The path operator adds a slash only where the left side does not already end in one.
	EXPECT_TRUE((FString(u"Saved") / u"Logs").Equals(u"Saved/Logs"));
	EXPECT_TRUE((FString(u"Saved/") / u"Logs").Equals(u"Saved/Logs"));
	// The text goes from ">abcdef" to ">cdef": the removal starts at 1, after the inserted
	// character.
	Text.InsertAt(0, u'>');
	Text.RemoveAt(1, 2);
	EXPECT_TRUE(Text.Equals(u">cdef"));
}

TEST(String, SanitizeFloat)
{
	// By default at least one fractional digit is written; a second argument of 0 lifts that
	// minimum, so 3.0 becomes "3".
	EXPECT_TRUE(FString::SanitizeFloat(2.0).Equals(u"2.0"));
	EXPECT_TRUE(FString::SanitizeFloat(1.5).Equals(u"1.5"));
	EXPECT_TRUE(FString::SanitizeFloat(-0.125).Equals(u"-0.125"));
	EXPECT_TRUE(FString::SanitizeFloat(3.0, 0).Equals(u"3"));
}

TEST(String, Utf8Construction)
{
	// A hex escape takes as many hex digits as follow it; 'l' is not one, so \xa9 ends where it
	// should.
	const FString FromUtf8("h\xc3\xa9llo \xf0\x9f\x98\x80");
	EXPECT_TRUE(FromUtf8.Equals(u"h\u00e9llo \U0001F600"));
	EXPECT_EQ(FromUtf8.ToUtf8(), "h\xc3\xa9llo \xf0\x9f\x98\x80");
	// The explicit length carries the text past the embedded null, where a plain C string would
	// stop after 'a'.
	EXPECT_TRUE(FString(std::string_view("a\0b", 3)).Equals(FString(3, u"a\0b")));
}
