// Counting and cutting by characters, folding, first-word split, ready times and
// angle differences.

#include "VandrelMath.h"
#include "VandrelText.h"
#include "VandrelTime.h"

#include <gtest/gtest.h>

namespace
{
// "ab", one emoji (two units) and "cd": five characters in six units.
FString AbEmojiCd()
{
	// The emoji is spelled as its two surrogate units, and the closing 0 is needed because FString
	// reads the array up to a terminator.
	const TCHAR Units[] = {u'a', u'b', 0xD83D, 0xDE00, u'c', u'd', 0};
	return FString(Units);
}

TEST(VandrelText, CountCharacters)
{
	const TCHAR Emoji[] = {0xD83D, 0xDE00, 0};
	EXPECT_EQ(FString(Emoji).Len(), 2);
	EXPECT_EQ(VandrelText::CountCharacters(FString(Emoji)), 1);
	EXPECT_EQ(VandrelText::CountCharacters(AbEmojiCd()), 5);
	EXPECT_EQ(VandrelText::CountCharacters(FString()), 0);

	// Lone surrogates, and a low surrogate before a high one, count once each.
	const TCHAR Lone[] = {0xD83D, u'x', 0xDE00, 0xDE00, 0xD83D, 0};
	// No high unit here is directly followed by a low one: the first is followed by x and the last
	// by nothing. So all five units stay single and the count equals the length.
	EXPECT_EQ(VandrelText::CountCharacters(FString(Lone)), 5);
	const TCHAR TrailingHigh[] = {u'a', 0xD83D, 0};
	EXPECT_EQ(VandrelText::CountCharacters(FString(TrailingHigh)), 2);
}

TEST(VandrelText, LeftCharactersNeverSplitsAPair)
{
	const FString Text = AbEmojiCd();
	const TCHAR AbEmoji[] = {u'a', u'b', 0xD83D, 0xDE00, 0};
	// Three characters take four units here. A cut after three units would keep the high surrogate
	// and lose its low half.
	EXPECT_EQ(VandrelText::LeftCharacters(Text, 3), FString(AbEmoji));
	EXPECT_EQ(VandrelText::LeftCharacters(Text, 2), FString(TEXT("ab")));
	EXPECT_EQ(VandrelText::LeftCharacters(Text, 5), Text);
	EXPECT_EQ(VandrelText::LeftCharacters(Text, 50), Text);
	// Zero and negative counts both give an empty string, so a caller may pass the result of a
	// subtraction without clamping it first.
	EXPECT_EQ(VandrelText::LeftCharacters(Text, 0), FString());
	EXPECT_EQ(VandrelText::LeftCharacters(Text, -1), FString());

	const FString Long = FString::ChrN(2007, u'x');
	const FString Cut = VandrelText::LeftCharacters(Long, 2000);
	EXPECT_EQ(VandrelText::CountCharacters(Cut), 2000);
	// With no pairs in the text, units and characters agree, so 2007 units are cut to exactly
	// 2000.
	EXPECT_EQ(Cut.Len(), 2000);
}

TEST(VandrelText, FlattenToOneLine)
{
	const FString Input = TEXT("the deer\r\nwalked\nthrough\tthe wall");
	const FString Flat = VandrelText::FlattenToOneLine(Input);
	EXPECT_EQ(Flat, FString(TEXT("the deer walked through the wall")));
	// Only the CR LF pair shrinks, two units into one space. The lone LF and the tab are each
	// replaced one for one, hence a single unit less.
	EXPECT_EQ(Flat.Len(), Input.Len() - 1);
	for (TCHAR Unit : Flat)
	{
		EXPECT_GE(Unit, 0x20);
	}
	// Folding neither trims nor collapses: spaces that were already there, doubled or trailing,
	// come through unchanged.
	EXPECT_EQ(VandrelText::FlattenToOneLine(TEXT("plain  text ")), FString(TEXT("plain  text ")));
	// A lone CR folds, and other control characters stay.
	EXPECT_EQ(VandrelText::FlattenToOneLine(TEXT("a\rb\n\r\x01")), FString(TEXT("a b  \x01")));
}

TEST(VandrelText, SplitFirstWord)
{
	const struct
	{
		// The first word ends at the first space or tab, and the rest is trimmed at both ends.
		// Text that starts with a space therefore has an empty first word, and everything after it
		// becomes the rest.
		const TCHAR* Text;
		const TCHAR* First;
		const TCHAR* Rest;
	} Cases[] = {
	    {TEXT("/report  the deer "), TEXT("/report"), TEXT("the deer")},
	    {TEXT("/gm"), TEXT("/gm"), TEXT("")},
	    {TEXT(" leading space  "), TEXT(""), TEXT("leading space")},
	    {TEXT("tab\tseparated"), TEXT("tab"), TEXT("separated")},
	    {TEXT(""), TEXT(""), TEXT("")},
	};
	for (const auto& Case : Cases)
	{
		// Both outputs start with old text, so a split that leaves one unwritten, for instance
		// when there is no rest, fails the comparison.
		FString First = TEXT("stale");
		FString Rest = TEXT("stale");
		VandrelText::SplitFirstWord(Case.Text, First, Rest);
		EXPECT_EQ(First, FString(Case.First)) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(Rest, FString(Case.Rest)) << FString(Case.Text).ToUtf8();
	}
}

TEST(VandrelTime, ReadyTimes)
{
	EXPECT_DOUBLE_EQ(VandrelTime::AddMilliseconds(1000.0, 45000), 1045.0);
	EXPECT_DOUBLE_EQ(VandrelTime::AddMilliseconds(1000.0, 0), 1000.0);
	// A negative duration counts as none, so a ready time never lands before the start time given
	// here.
	EXPECT_DOUBLE_EQ(VandrelTime::AddMilliseconds(1000.0, -100), 1000.0);

	// Times are in seconds and the result in whole milliseconds: 44.9996 s are 44999.6 ms and come
	// out as 45000.
	EXPECT_EQ(VandrelTime::MillisecondsUntil(1045.0, 1000.0004), 45000);
	EXPECT_EQ(VandrelTime::MillisecondsUntil(1045.0, 1045.0), 0);
	EXPECT_EQ(VandrelTime::MillisecondsUntil(1045.0, 1050.0), 0);
	// Half a millisecond left gives 1, so this wait is not reported as over before its time.
	EXPECT_EQ(VandrelTime::MillisecondsUntil(1045.0, 1044.9995), 1);
	// 1.0e12 seconds are 1.0e15 milliseconds, too many for 32 bits, so the result stops at the
	// largest int32 instead of wrapping.
	EXPECT_EQ(VandrelTime::MillisecondsUntil(1.0e12, 0.0), 2147483647);
}

TEST(VandrelMath, DeltaAngleDegrees)
{
	EXPECT_NEAR(VandrelMath::DeltaAngleDegrees(22.8f, 90.f), -67.2f, 1e-4f);
	EXPECT_EQ(VandrelMath::DeltaAngleDegrees(90.f, 90.f), 0.f);
	// The result is the first angle minus the second, wrapped by whole turns: -100 - 90 is -190,
	// and adding 360 gives 170.
	EXPECT_EQ(VandrelMath::DeltaAngleDegrees(-100.f, 90.f), 170.f);
	EXPECT_EQ(VandrelMath::DeltaAngleDegrees(0.f, 90.f), -90.f);
	EXPECT_EQ(VandrelMath::DeltaAngleDegrees(270.f, 90.f), 180.f);
	// The raw difference is -180 but the answer is +180, the same as in the opposite order above.
	// An exact half turn has one sign only.
	EXPECT_EQ(VandrelMath::DeltaAngleDegrees(90.f, 270.f), 180.f);
	EXPECT_EQ(VandrelMath::DeltaAngleDegrees(725.f, 0.f), 5.f);
}
} // namespace
