/*
 * Checks how names split into text and number, compare without case, print and sort, and that
 * several threads can add and print them at once. The name table is shared by the whole process
 * and keeps what earlier code added, so tests that depend on a first spelling or an absent name
 * use texts unlikely to occur elsewhere. Threads report through atomics or slots of their own, and
 * the results are read after joining.
 */
#include "Containers/Array.h"
#include "TestPrinters.h"
#include "UObject/NameTypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(Name, NumberSuffixRules)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* Plain;
		int32 Number;
	};
	// The stored number is the suffix plus one, and 0 means no suffix: Item_2 holds 3. A suffix
	// stays part of the text if it has a leading zero, has nothing before the underscore, or would
	// overflow int32 once one is added, as 2147483647 would.
	const FCase Cases[] = {
	    {u"Item_2", u"Item", 3},
	    {u"Item_0", u"Item", 1},
	    {u"Item_02", u"Item_02", 0},
	    {u"Item_10", u"Item", 11},
	    {u"Item", u"Item", 0},
	    {u"Item_", u"Item_", 0},
	    {u"Item2", u"Item2", 0},
	    {u"_5", u"_5", 0},
	    {u"a_b_7", u"a_b", 8},
	    {u"Big_2147483646", u"Big", 2147483647},
	    {u"Big_2147483647", u"Big_2147483647", 0},
	    {u"Huge_99999999999", u"Huge_99999999999", 0},
	};
	for (const FCase& Case : Cases)
	{
		const FName Name(Case.Text);
		EXPECT_TRUE(Name.GetPlainNameString().Equals(Case.Plain)) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(Name.GetNumber(), Case.Number) << FString(Case.Text).ToUtf8();
		EXPECT_TRUE(Name.ToString().Equals(Case.Text, ESearchCase::IgnoreCase))
		    << FString(Case.Text).ToUtf8();
		// The length counts the printed suffix too: Item_10 has 7 characters.
		EXPECT_EQ(Name.GetStringLength(), FString(Case.Text).Len()) << FString(Case.Text).ToUtf8();
		FString Appended(u"Before:");
		Name.AppendString(Appended);
		EXPECT_TRUE(Appended.Equals(FString(u"Before:") + Case.Text, ESearchCase::IgnoreCase))
		    << FString(Case.Text).ToUtf8();
	}
}

TEST(Name, CaseInsensitiveIdentityWithEachOwnSpelling)
{
	const FName First(u"SmithyTestFirstSpelling_A");
	const FName Second(u"smithytestfirstspelling_a");
	EXPECT_EQ(First, Second);
	// Equal names must hash alike, or a hashed container would miss a name looked up in another
	// case.
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
	EXPECT_EQ(First.GetComparisonIndex(), Second.GetComparisonIndex());
	// Each prints as it was written, whichever came first; a copy with another
	// number keeps its spelling.
	EXPECT_TRUE(Second.ToString().Equals(u"smithytestfirstspelling_a", ESearchCase::CaseSensitive));
	EXPECT_TRUE(First.ToString().Equals(u"SmithyTestFirstSpelling_A", ESearchCase::CaseSensitive));
	EXPECT_TRUE(FName(u"SMITHYTESTFIRSTSPELLING_A_3")
	                .GetPlainNameString()
	                .Equals(u"SMITHYTESTFIRSTSPELLING_A", ESearchCase::CaseSensitive));
	// This constructor takes the stored number, so 8 prints as _7.
	EXPECT_TRUE(
	    FName(Second, 8).ToString().Equals(u"smithytestfirstspelling_a_7", ESearchCase::CaseSensitive));
	EXPECT_EQ(FName(u"smithyTESTfirstspelling_A").Compare(First), 0);
	// A lookup in a spelling never added finds the name and prints the first.
	const FName Looked(u"SmithyTESTFirstSpelling_A", EFindName::FNAME_Find);
	EXPECT_EQ(Looked, First);
	EXPECT_TRUE(Looked.ToString().Equals(u"SmithyTestFirstSpelling_A", ESearchCase::CaseSensitive));
	EXPECT_NE(FName(u"X"), FName(u"X_2"));
	EXPECT_EQ(FName(u"x_2"), FName(u"X_2"));
	EXPECT_TRUE(FName(u"Kind") == u"KIND");
	EXPECT_FALSE(FName(u"Kind") == u"Kind_1");
}

TEST(Name, NoneForms)
{
	const FName Forms[] = {FName(),        FName(NAME_None), FName(u""),
	                       FName(u"None"), FName(u"NONE"),   FName(u"none")};
	for (const FName& Name : Forms)
	{
		EXPECT_TRUE(Name.IsNone());
		EXPECT_EQ(Name, NAME_None);
		EXPECT_TRUE(Name.ToString().Equals(u"None"));
	}
	// The suffix makes the stored number 2, and a name is None just when both text and number
	// match.
	EXPECT_FALSE(FName(u"None_1").IsNone());
	EXPECT_TRUE(FName(u"None_1").ToString().Equals(u"None_1"));
	EXPECT_TRUE(FName() == u"none");
	EXPECT_FALSE(FName() == u"NeverInternedName");
	// A find for a text not in the table gives None instead of adding it.
	EXPECT_TRUE(FName(u"NeverAddedBefore", EFindName::FNAME_Find).IsNone());
}

TEST(Name, LexicalOrderIsTextIgnoringCaseThenNumber)
{
	TArray<FName> Names = {FName(u"q_10"), FName(u"Q_9"), FName(u"b"),   FName(u"A_1"),
	                       FName(u"a"),    FName(u"q"),   FName(u"a_0"), FName(u"q_09")};
	Names.Sort(FNameLexicalLess());
	TArray<FString> Printed;
	for (const FName& Name : Names)
	{
		Printed.Add(Name.ToString().ToLower());
	}
	// Numbers compare by value, so q_9 comes before q_10. In q_09 the zero keeps the suffix in the
	// text, so it sorts as the longer text after every plain q.
	EXPECT_EQ(FString::Join(Printed, u" "), FString(u"a a_0 a_1 b q q_9 q_10 q_09"));
	EXPECT_LT(FName(u"q_9").Compare(FName(u"q_10")), 0);
	EXPECT_EQ(FName(u"Same").Compare(FName(u"SAME")), 0);
	EXPECT_GT(FName(u"b").Compare(FName(u"A")), 0);
	EXPECT_FALSE(FName(u"a").FastLess(FName(u"a")));
}

TEST(Name, LongAndWideNames)
{
	const FString Long = FString::ChrN(5000, u'n');
	EXPECT_EQ(FName(Long).ToString().Len(), 5000);
	// The bytes C3 A9 are the UTF-8 form of U+00E9, so the narrow constructor has to decode them
	// to match.
	EXPECT_EQ(FName("utf8_name_\xc3\xa9"), FName(u"UTF8_NAME_\u00e9"));
}

TEST(Name, InterningIsThreadSafe)
{
	std::vector<std::thread> Threads;
	// Sized before the threads start, so the vector never reallocates and each thread writes just
	// its own element without a lock.
	std::vector<FName> Results(8);
	for (int32 Index = 0; Index < 8; ++Index)
	{
		Threads.emplace_back(
		    [Index, &Results]()
		    {
			    for (int32 Step = 0; Step < 500; ++Step)
			    {
				    // The threads share the text ThreadName plus the step and differ just in the
				    // number, so they race to add the same entries.
				    FName(FString::Printf(u"ThreadName%d_%d", Step, Index));
			    }
			    Results[Index] = FName(u"SharedThreadName");
		    });
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	for (const FName& Name : Results)
	{
		EXPECT_EQ(Name, Results[0]);
	}
	EXPECT_EQ(FName(u"ThreadName499_7").GetNumber(), 8);
}

TEST(Name, NamesPrintOnAnyThreadWhileTheTableGrows)
{
	// Enough new spellings to fill more than one of the table's blocks.
	constexpr int32 Writers = 4;
	constexpr int32 NamesEach = 6000;
	const FName Old(u"PrintedWhileGrowing_12");
	std::atomic<int32> WritersLeft{Writers};
	// Counted in the threads and checked once after the join.
	std::atomic<int32> Wrong{0};
	std::vector<std::thread> Threads;
	for (int32 Writer = 0; Writer < Writers; ++Writer)
	{
		Threads.emplace_back(
		    [Writer, &WritersLeft, &Wrong]()
		    {
			    for (int32 Step = 0; Step < NamesEach; ++Step)
			    {
				    const FString Text = FString::Printf(u"GrowingName%dW%d_%d", Step, Writer, Step);
				    // Step and writer are both in the text before the suffix, so the 4 * 6000 =
				    // 24000 names each need an entry of their own, which the count at the end
				    // relies on.
				    if (!FName(Text).ToString().Equals(Text, ESearchCase::CaseSensitive))
				    {
					    ++Wrong;
				    }
			    }
			    // The readers loop until this reaches zero, so each writer has to count itself out
			    // as its last act.
			    --WritersLeft;
		    });
	}
	for (int32 Reader = 0; Reader < 2; ++Reader)
	{
		Threads.emplace_back(
		    [&Old, &WritersLeft, &Wrong]()
		    {
			    while (WritersLeft.load() > 0)
			    {
				    // PrintedWhileGrowing has 19 characters and _12 adds 3, hence 22.
				    if (Old.ToString() != FString(u"PrintedWhileGrowing_12") || Old.GetStringLength() != 22)
				    {
					    ++Wrong;
				    }
			    }
		    });
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Wrong.load(), 0);
	EXPECT_GE(FName::GetNameEntryCount(), Writers * NamesEach);
	EXPECT_EQ(FName(u"GrowingName5999W3_5999", EFindName::FNAME_Find).ToString(),
	          FString(u"GrowingName5999W3_5999"));
}
