/*
 * Checks the platform clock, the replaceable test clock and the date type built on top of them.
 * Under the test clock, time moves only through AdvanceTestClock or a Sleep, and UTC moves along
 * with it, so exact times can be compared. Cases that use it hold an FTestClockScope, since the
 * clock is shared by the whole process and would otherwise leak into later tests.
 */
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"

#include "ExactText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Puts the test clock on for one test and off afterwards.
struct FTestClockScope
{
	explicit FTestClockScope(double Start) { FPlatformTime::SetTestClock(Start); }
	// Also clears the UTC override, so a test that sets one needs no clean-up of its own, even
	// when it returns early.
	~FTestClockScope()
	{
		FDateTime::ClearTestUtcNow();
		FPlatformTime::ClearTestClock();
	}
};
} // namespace

TEST(PlatformTime, RealClockIsMonotonic)
{
	const double First = FPlatformTime::Seconds();
	const double Second = FPlatformTime::Seconds();
	EXPECT_GE(Second, First);
	EXPECT_GT(FPlatformTime::Cycles64() * FPlatformTime::GetSecondsPerCycle64(), 0.0);
}

TEST(PlatformTime, TestClockMovesOnlyWhenAdvanced)
{
	FTestClockScope Clock(1000.0);
	EXPECT_TRUE(FPlatformTime::IsTestClockActive());
	EXPECT_EQ(FPlatformTime::Seconds(), 1000.0);
	EXPECT_EQ(FPlatformTime::Seconds(), 1000.0);
	// A quarter is exact in binary, which is why the sum can be compared with EXPECT_EQ.
	FPlatformTime::AdvanceTestClock(0.25);
	EXPECT_EQ(FPlatformTime::Seconds(), 1000.25);
	FPlatformTime::AdvanceTestClock(-5.0);
	EXPECT_EQ(FPlatformTime::Seconds(), 1000.25) << "the clock never goes back";
}

TEST(PlatformTime, UtcFollowsTheTestClock)
{
	FTestClockScope Clock(50.0);
	// Ties this date to the clock's present reading of 50; advancing by 90.5 then adds one minute
	// and 30.5 seconds.
	FDateTime::SetTestUtcNow(FDateTime(2026, 9, 25, 12, 0, 0));
	EXPECT_EQ(Utf8(FDateTime::UtcNow().ToIso8601()), "2026-09-25T12:00:00.000Z");
	FPlatformTime::AdvanceTestClock(90.5);
	EXPECT_EQ(Utf8(FDateTime::UtcNow().ToIso8601()), "2026-09-25T12:01:30.500Z");
	EXPECT_EQ(FDateTime::Now(), FDateTime::UtcNow());
}

TEST(DateTime, CalendarAndTicks)
{
	EXPECT_EQ(FDateTime::MinValue().GetTicks(), 0);
	EXPECT_EQ(FDateTime(1, 1, 1).GetTicks(), 0);
	// Ticks count from 1 January of year 1 in units of 100 ns: 62135596800 seconds times
	// 10,000,000.
	EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000LL);
	const FDateTime Leap(2024, 2, 29, 23, 59, 58, 123);
	EXPECT_EQ(Leap.GetYear(), 2024);
	EXPECT_EQ(Leap.GetMonth(), 2);
	EXPECT_EQ(Leap.GetDay(), 29);
	EXPECT_EQ(Leap.GetHour(), 23);
	EXPECT_EQ(Leap.GetMinute(), 59);
	EXPECT_EQ(Leap.GetSecond(), 58);
	EXPECT_EQ(Leap.GetMillisecond(), 123);
	// 31 days of January plus 29 of February.
	EXPECT_EQ(Leap.GetDayOfYear(), 60);
	EXPECT_EQ(Leap.GetDate(), FDateTime(2024, 2, 29));
	EXPECT_FALSE(FDateTime::Validate(2023, 2, 29, 0, 0, 0, 0));
	// 2000 is a leap year because 400 divides it; 1900 is divisible by 100 but not by 400.
	EXPECT_TRUE(FDateTime::Validate(2000, 2, 29, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(1900, 2, 29, 0, 0, 0, 0));
	EXPECT_EQ(FDateTime(2026, 9, 25).GetDayOfWeek(), 4) << "a Friday; Monday is 0";
	EXPECT_EQ(FDateTime::FromUnixTimestamp(86400).ToUnixTimestamp(), 86400);

	// Two seconds after 23:59:58.123 carries through the minute, hour, day and month, past the
	// leap day to 1 March.
	const FDateTime Later = Leap + FTimespan::FromSeconds(2.0);
	EXPECT_EQ(Utf8(Later.ToIso8601()), "2024-03-01T00:00:00.123Z");
	EXPECT_EQ((Later - Leap).GetTotalSeconds(), 2.0);
	EXPECT_EQ(FTimespan::FromMinutes(12).GetTotalMinutes(), 12.0);
	EXPECT_LT(Leap, Later);
}

TEST(DateTime, TextForms)
{
	const FDateTime Time(2026, 3, 7, 9, 5, 4, 32);
	EXPECT_EQ(Utf8(Time.ToIso8601()), "2026-03-07T09:05:04.032Z");
	EXPECT_EQ(Utf8(Time.ToString()), "2026.03.07-09.05.04");
	EXPECT_EQ(Utf8(Time.ToString(TEXT("%b %e, %Y"))), "Mar 7, 2026");
	EXPECT_EQ(Utf8(Time.ToString(TEXT("%Y%m%d-%H%M%S"))), "20260307-090504");
	// %s prints milliseconds (032), not seconds, and %j is 31 + 28 + 7 = 66, padded to three
	// digits.
	EXPECT_EQ(Utf8(Time.ToString(TEXT("%A %B %l %p %j %s %%"))), "Saturday March 9 AM 066 032 %");
	FDateTime Parsed;
	EXPECT_TRUE(FDateTime::Parse(FString(TEXT("2026.03.07-09.05.04")), Parsed));
	// The default text form has no milliseconds, so the 32 of Time do not come back.
	EXPECT_EQ(Parsed, FDateTime(2026, 3, 7, 9, 5, 4));
}

TEST(DateTime, Iso8601ParseConvertsOffsetsToUtc)
{
	struct FCase
	{
		const char16_t* Text;
		const char* Utc; // null: refused
	};
	// The offset is subtracted to reach UTC, so 00:30 at +0100 becomes 23:30 on the day before. A
	// text without a zone is taken as UTC and a bare date as midnight. Fields need their full
	// width, and blanks or trailing text refuse the whole input.
	const FCase Cases[] = {
	    {u"2026-09-19T06:10:00+00:00", "2026-09-19T06:10:00.000Z"},
	    {u"2026-09-19T06:10:00Z", "2026-09-19T06:10:00.000Z"},
	    {u"2026-09-19T08:10:00+02:00", "2026-09-19T06:10:00.000Z"},
	    {u"2026-09-19T01:40:00-04:30", "2026-09-19T06:10:00.000Z"},
	    {u"2026-09-19T00:30:00+0100", "2026-09-18T23:30:00.000Z"},
	    {u"2026-09-19T06:10:00.5+00", "2026-09-19T06:10:00.500Z"},
	    {u"2026-09-19T06:10:00.123456Z", "2026-09-19T06:10:00.123Z"},
	    {u"2026-09-19T06:10Z", "2026-09-19T06:10:00.000Z"},
	    {u"2026-09-19T06:10:00", "2026-09-19T06:10:00.000Z"},
	    {u"2026-09-19", "2026-09-19T00:00:00.000Z"},
	    {u"2026-02-30T00:00:00Z", nullptr},
	    {u"2026-09-19T24:00:00Z", nullptr},
	    {u"2026-09-19 06:10:00Z", nullptr},
	    {u"2026-09-19T06:10:00Z junk", nullptr},
	    {u" 2026-09-19", nullptr},
	    {u"2026-9-19", nullptr},
	    {u"2026-09-19T06:10:00+25:00", nullptr},
	    {u"", nullptr},
	};
	for (const FCase& Case : Cases)
	{
		// A recognisable tick count, so that a refused parse can be seen to have written nothing.
		FDateTime Parsed(12345);
		const bool bParsed = FDateTime::ParseIso8601(Case.Text, Parsed);
		EXPECT_EQ(bParsed, Case.Utc != nullptr) << Utf8(FString(Case.Text));
		if (Case.Utc)
		{
			EXPECT_EQ(Utf8(Parsed.ToIso8601()), Case.Utc) << Utf8(FString(Case.Text));
		}
		else
		{
			EXPECT_EQ(Parsed.GetTicks(), 12345) << "a refused text leaves the output alone";
		}
	}
}

TEST(PlatformTime, SleepingOnTheGameThreadAdvancesTheTestClock)
{
	FTestClockScope Clock(10.0);
	FPlatformProcess::Sleep(0.01f);
	// 0.01f is not exactly 0.01, hence the tolerance.
	EXPECT_NEAR(FPlatformTime::Seconds(), 10.01, 1e-6);
	int Steps = 0;
	const double Start = FPlatformTime::Seconds();
	// The step limit ends the loop should Sleep ever stop moving the test clock.
	while (FPlatformTime::Seconds() - Start < 10.0 && Steps < 100000)
	{
		FPlatformProcess::Sleep(0.01f);
		++Steps;
	}
	// 10 / 0.01 gives 1000 steps; one either way allows for rounding in the sum.
	EXPECT_GE(Steps, 999);
	EXPECT_LE(Steps, 1001) << "a drain bounded by 10 s of sleeps ends after about 1000 steps";
}
