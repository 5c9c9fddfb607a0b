/*
 * Pins engine text to UTF-16: U+1F600 must become the surrogate pair D83D DE00 and a terminator.
 */
#include "CoreTypes.h"

#include <gtest/gtest.h>

TEST(CoreTypes, TextIsUtf16)
{
	const TCHAR* Text = TEXT("\U0001F600");
	EXPECT_EQ(Text[0], 0xD83D);
	EXPECT_EQ(Text[1], 0xDE00);
	EXPECT_EQ(Text[2], 0);
}
