#pragma once

#include <cstdint>
#include <functional>

// Wall-clock time, a steady millisecond count and sleeping. Tests replace them
// through SetClockOverride so that pauses and time-outs run without waiting.
namespace vdl::os
{

struct CalendarTime
{
	uint16_t year = 0;
	uint16_t month = 0; // 1..12
	uint16_t day = 0;   // 1..31
	uint16_t hour = 0;
	uint16_t minute = 0;
	uint16_t second = 0;
	uint16_t milliseconds = 0;
};

// The current time in the local time zone and in UTC.
CalendarTime LocalNow();
CalendarTime UtcNow();

// The current time as a Windows file time: 100-nanosecond steps since
// 1601-01-01 UTC (the unit the launcher's reports and outbox names use).
int64_t FileTimeNow();

// Milliseconds of a clock that never goes back.
int64_t SteadyMilliseconds();

// Blocks the calling thread for about that long.
void SleepMilliseconds(int64_t milliseconds);

// Replacements for the functions above; an empty member keeps the system's.
// LocalNow and UtcNow follow an overridden file time (local = UTC then).
struct ClockOverride
{
	std::function<int64_t()> fileTimeNow;
	std::function<int64_t()> steadyMilliseconds;
	std::function<void(int64_t)> sleepMilliseconds;
};

// Installs the replacements (a default-constructed value restores the
// system's). Not for use while another thread reads the clock.
void SetClockOverride(ClockOverride replacement);

} // namespace vdl::os
