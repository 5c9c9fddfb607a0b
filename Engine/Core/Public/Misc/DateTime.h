#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Misc/Timespan.h"

// A calendar date and time of day in 100-nanosecond ticks since midnight,
// 1 January of the year 1 (proleptic Gregorian calendar). Tick 0 is MinValue,
// which the engine also uses for "no date".
class FDateTime
{
public:
	constexpr FDateTime() = default;
	constexpr explicit FDateTime(int64 InTicks) : Ticks(InTicks) {}
	// REQUIRES: Validate(...) holds for the arguments; otherwise the result is MinValue.
	FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0,
	          int32 Millisecond = 0);

	static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
	                     int32 Millisecond);
	static bool IsLeapYear(int32 Year);
	static int32 DaysInMonth(int32 Year, int32 Month);
	static int32 DaysInYear(int32 Year);

	// The wall clock in UTC; follows the test clock (see SetTestUtcNow).
	static FDateTime UtcNow();
	// The local wall clock; equal to UtcNow while a test UTC time is set.
	static FDateTime Now();
	static constexpr FDateTime MinValue() { return FDateTime(0); }
	static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }

	// Pins UtcNow to Time from now on; it then advances with FPlatformTime::Seconds
	// (which a test steps with AdvanceTestClock).
	static void SetTestUtcNow(const FDateTime& Time);
	static void ClearTestUtcNow();

	constexpr int64 GetTicks() const { return Ticks; }
	// Midnight of the same day.
	FDateTime GetDate() const { return FDateTime(Ticks - Ticks % ETimespan::TicksPerDay); }
	FTimespan GetTimeOfDay() const { return FTimespan(Ticks % ETimespan::TicksPerDay); }
	void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	int32 GetYear() const;
	int32 GetMonth() const;
	int32 GetDay() const;
	int32 GetHour() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
	int32 GetMinute() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
	int32 GetSecond() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
	int32 GetMillisecond() const
	{
		return static_cast<int32>((Ticks / ETimespan::TicksPerMillisecond) % 1000);
	}
	// 0 is Monday, as the engine counts.
	int32 GetDayOfWeek() const { return static_cast<int32>((Ticks / ETimespan::TicksPerDay) % 7); }
	// 1 for 1 January.
	int32 GetDayOfYear() const;
	// Seconds since 1970-01-01 00:00 UTC, rounded down.
	int64 ToUnixTimestamp() const;
	static FDateTime FromUnixTimestamp(int64 UnixTime);

	// "yyyy-mm-ddThh:mm:ss.sssZ", for example "2026-09-25T12:00:00.000Z".
	FString ToIso8601() const;
	// "yyyy.mm.dd-hh.mm.ss", the engine's default form.
	FString ToString() const;
	// strftime-like: %a %A (weekday), %w (weekday number), %y %Y (year), %b %B (month
	// name), %m (01-12), %d (01-31), %e (1-31), %l (1-12), %I (01-12), %H (00-23),
	// %M, %S, %s (milliseconds), %p (AM/PM), %P (am/pm), %j (day of year), %%.
	// Any other character after % is written as it is.
	FString ToString(const TCHAR* Format) const;

	// ISO 8601: "yyyy-mm-dd", optionally followed by "Thh:mm", ":ss" and ".fraction"
	// (up to 7 digits), then "Z" or an offset "+hh:mm", "-hh:mm", "+hhmm" or "+hh".
	// Offsets are converted to UTC; a time without a zone is taken as UTC. Returns
	// false, leaving Out unchanged, for anything else (blanks and trailing text
	// included) or an invalid calendar date.
	static bool ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime);
	// The engine's own form "yyyy.mm.dd-hh.mm.ss[:mmm]"; false as above.
	static bool Parse(const FString& DateTimeString, FDateTime& OutDateTime);

	FDateTime operator+(const FTimespan& Span) const { return FDateTime(Ticks + Span.GetTicks()); }
	FDateTime operator-(const FTimespan& Span) const { return FDateTime(Ticks - Span.GetTicks()); }
	FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
	FDateTime& operator+=(const FTimespan& Span)
	{
		Ticks += Span.GetTicks();
		return *this;
	}
	FDateTime& operator-=(const FTimespan& Span)
	{
		Ticks -= Span.GetTicks();
		return *this;
	}
	constexpr auto operator<=>(const FDateTime&) const = default;

private:
	int64 Ticks = 0;
};
