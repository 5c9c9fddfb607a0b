/*
 * Supplies wall-clock time, a steady count and sleeping, each from the system unless a replacement
 * is installed. Calendar times are derived from FileTimeNow, so replacing that one function moves
 * LocalNow and UtcNow too. The replacements are read without a lock, so they must be installed
 * before other threads use the clock.
 */
#include "os/OsClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace vdl::os
{
namespace
{
ClockOverride gOverride;

constexpr int64_t kUnixEpochAsFileTime = 116444736000000000LL;

// std::tm counts years from 1900 and months from 0.
CalendarTime FromTm(const std::tm& t, int64_t milliseconds)
{
	CalendarTime c;
	c.year = static_cast<uint16_t>(t.tm_year + 1900);
	c.month = static_cast<uint16_t>(t.tm_mon + 1);
	c.day = static_cast<uint16_t>(t.tm_mday);
	c.hour = static_cast<uint16_t>(t.tm_hour);
	c.minute = static_cast<uint16_t>(t.tm_min);
	c.second = static_cast<uint16_t>(t.tm_sec);
	c.milliseconds = static_cast<uint16_t>(milliseconds);
	return c;
}

CalendarTime FromFileTime(int64_t fileTime, bool local)
{
	const int64_t unix100ns = fileTime - kUnixEpochAsFileTime;
	int64_t seconds = unix100ns / 10000000;
	int64_t rest = unix100ns % 10000000;
	// Division truncates toward zero, so times before 1970 need a borrow: -1 gives 0 seconds and
	// rest -1, which becomes second -1 and rest 9999999, that is 999 ms.
	if (rest < 0)
	{
		rest += 10000000;
		--seconds;
	}
	const std::time_t tt = static_cast<std::time_t>(seconds);
	std::tm t{};
	if (local)
	{
		localtime_r(&tt, &t);
	}
	else
	{
		gmtime_r(&tt, &t);
	}
	return FromTm(t, rest / 10000);
}
} // namespace

int64_t FileTimeNow()
{
	if (gOverride.fileTimeNow)
	{
		return gOverride.fileTimeNow();
	}
	const auto since = std::chrono::system_clock::now().time_since_epoch();
	return kUnixEpochAsFileTime + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

CalendarTime LocalNow()
{
	return FromFileTime(FileTimeNow(), !gOverride.fileTimeNow);
}

CalendarTime UtcNow()
{
	return FromFileTime(FileTimeNow(), false);
}

int64_t SteadyMilliseconds()
{
	if (gOverride.steadyMilliseconds)
	{
		return gOverride.steadyMilliseconds();
	}
	const auto since = std::chrono::steady_clock::now().time_since_epoch();
	return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

void SleepMilliseconds(int64_t milliseconds)
{
	if (gOverride.sleepMilliseconds)
	{
		gOverride.sleepMilliseconds(milliseconds);
		return;
	}
	// Zero or less returns at once, though a replacement is still told of it.
	if (milliseconds > 0)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
	}
}

void SetClockOverride(ClockOverride replacement)
{
	gOverride = std::move(replacement);
}

} // namespace vdl::os
