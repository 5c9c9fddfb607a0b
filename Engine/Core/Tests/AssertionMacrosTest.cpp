/*
 * Runs failing checks in child processes and matches the message each prints as it dies, then
 * shows that passing checks let the program go on.
 */
#include "Misc/AssertionMacros.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

#include <gtest/gtest.h>

TEST(AssertionMacrosDeathTest, FailedChecksStopWithTheirMessage)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(checkf(1 + 1 == 3, TEXT("sum was %d for %s"), 2, TEXT("two")), "sum was 2 for two");
	EXPECT_DEATH(check(false), "Check failed: false");
	EXPECT_DEATH(checkf(false, "plain words"), "plain words");
	EXPECT_DEATH(
	    {
		    TArray<int32> Empty;
		    Empty[0] = 1;
	    },
	    "array index out of bounds");
	checkf(true, TEXT("never printed %d"), 1);
	int32 Evaluated = 0;
	// The increment must happen exactly once, as part of the check.
	verify(++Evaluated == 1);
	EXPECT_EQ(Evaluated, 1);
}
