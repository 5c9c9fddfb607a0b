/*
 * Keeps a signed duration as a single 64-bit tick count, so arithmetic and comparison are plain
 * integer operations on it. Constructors scale whole units into ticks using the ETimespan
 * constants, and the getters divide by the same constants. GetTotal getters express the whole span
 * in one unit as a double, while the component getters split it into integer parts. Sums and
 * differences are not range-checked, so results must fit in int64.
 */
#pragma once

#include "CoreTypes.h"

#include <compare>

namespace ETimespan
{
inline constexpr int64 TicksPerMillisecond = 10000;
inline constexpr int64 TicksPerSecond = 10000000;
inline constexpr int64 TicksPerMinute = 600000000;
inline constexpr int64 TicksPerHour = 36000000000;
inline constexpr int64 TicksPerDay = 864000000000;
} // namespace ETimespan

// A signed length of time in 100-nanosecond ticks.
class FTimespan
{
public:
	constexpr FTimespan() = default;
	// Explicit, so a bare integer never silently becomes a span of that many ticks.
	constexpr explicit FTimespan(int64 InTicks) : Ticks(InTicks) {}
	// The int64 constants widen each product before it can overflow int32. Parts need not be
	// normalised or share a sign: (1, 90, 0) gives 90000000000 ticks, the same as (2, 30, 0).
	constexpr FTimespan(int32 Hours, int32 Minutes, int32 Seconds)
	    : Ticks(Hours * ETimespan::TicksPerHour + Minutes * ETimespan::TicksPerMinute +
	            Seconds * ETimespan::TicksPerSecond)
	{
	}
	constexpr FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds)
	    : Ticks(Days * ETimespan::TicksPerDay + FTimespan(Hours, Minutes, Seconds).Ticks)
	{
	}

	// Rounded to the nearest tick, halves up.
	static FTimespan FromDays(double Days);
	static FTimespan FromHours(double Hours);
	static FTimespan FromMinutes(double Minutes);
	static FTimespan FromSeconds(double Seconds);
	static FTimespan FromMilliseconds(double Milliseconds);
	static constexpr FTimespan Zero() { return FTimespan(0); }
	static constexpr FTimespan MinValue() { return FTimespan(MIN_int64_Value); }
	static constexpr FTimespan MaxValue() { return FTimespan(MAX_int64_Value); }

	constexpr int64 GetTicks() const { return Ticks; }
	double GetTotalDays() const { return static_cast<double>(Ticks) / ETimespan::TicksPerDay; }
	double GetTotalHours() const { return static_cast<double>(Ticks) / ETimespan::TicksPerHour; }
	double GetTotalMinutes() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMinute; }
	double GetTotalSeconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerSecond; }
	double GetTotalMilliseconds() const
	{
		return static_cast<double>(Ticks) / ETimespan::TicksPerMillisecond;
	}
	// The components, each with the sign of the whole span.
	constexpr int32 GetDays() const { return static_cast<int32>(Ticks / ETimespan::TicksPerDay); }
	// Division truncates toward zero and the remainder keeps the dividend's sign, so minus 90
	// minutes reads as -1 hours and -30 minutes.
	constexpr int32 GetHours() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
	constexpr int32 GetMinutes() const
	{
		return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60);
	}
	constexpr int32 GetSeconds() const
	{
		return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60);
	}
	constexpr int32 GetFractionMilli() const
	{
		// Drops whole seconds first, then truncates to milliseconds: 12345678 ticks leave 2345678,
		// giving 234.
		return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond);
	}
	constexpr bool IsZero() const { return Ticks == 0; }

	constexpr FTimespan operator+(FTimespan Other) const { return FTimespan(Ticks + Other.Ticks); }
	constexpr FTimespan operator-(FTimespan Other) const { return FTimespan(Ticks - Other.Ticks); }
	constexpr FTimespan operator-() const { return FTimespan(-Ticks); }
	FTimespan& operator+=(FTimespan Other)
	{
		Ticks += Other.Ticks;
		return *this;
	}
	FTimespan& operator-=(FTimespan Other)
	{
		Ticks -= Other.Ticks;
		return *this;
	}
	FTimespan operator*(double Scalar) const;
	constexpr auto operator<=>(const FTimespan&) const = default;

private:
	// Written as a subtraction because 9223372036854775808 does not fit in a signed 64-bit
	// literal.
	static constexpr int64 MIN_int64_Value = -9223372036854775807LL - 1;
	static constexpr int64 MAX_int64_Value = 9223372036854775807LL;
	int64 Ticks = 0;
};
