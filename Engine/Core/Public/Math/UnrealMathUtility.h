/*
 * Gathers stateless numeric functions: comparison and clamping, rounding, wrappers over the
 * standard maths library, range mapping, easing and angle conversion. The integer conversions
 * first round in floating point and then pass through SaturateTo, which holds the range and NaN
 * rules in one place. The mapping functions chain GetRangePct, Clamp and Lerp, and the
 * interpolation functions use Clamp to stop at the target. Nothing is kept between calls, so a
 * caller that animates a value must store the result and pass it back in as the next Current.
 */
#pragma once

// FMath: the engine's scalar helpers. Float arguments are computed in single
// precision and double arguments in double, as the game's rules need both.
// RoundToInt rounds halves up (floor(x + 0.5)); TruncToInt goes toward zero;
// conversions to integers saturate at the integer's limits and give 0 for NaN.

#include "CoreTypes.h"

#include <cmath>
#include <limits>
#include <type_traits>

// A double, so an expression that mixes it or the PI macro with a float is computed in double. The
// unprefixed SMALL_NUMBER, KINDA_SMALL_NUMBER and BIG_NUMBER macros are floats.
inline constexpr double UE_PI = 3.141592653589793238462643383279502884197169399;
inline constexpr double UE_DOUBLE_PI = UE_PI;
inline constexpr float UE_SMALL_NUMBER = 1.e-8f;
inline constexpr float UE_KINDA_SMALL_NUMBER = 1.e-4f;
inline constexpr double UE_DOUBLE_SMALL_NUMBER = 1.e-8;
inline constexpr double UE_DOUBLE_KINDA_SMALL_NUMBER = 1.e-4;
inline constexpr float UE_BIG_NUMBER = 3.4e+38f;
inline constexpr double UE_DOUBLE_BIG_NUMBER = 3.4e+38;
#define PI (UE_PI)
#define SMALL_NUMBER (UE_SMALL_NUMBER)
#define KINDA_SMALL_NUMBER (UE_KINDA_SMALL_NUMBER)
#define BIG_NUMBER (UE_BIG_NUMBER)

// Overloads are picked by argument type, so both arguments of a call such as Fmod or Min must have
// the same type: one float and one double is ambiguous for Fmod and fails deduction for Min.
struct FMath
{
	// When either argument is NaN the comparison is false and B is returned, so the result depends
	// on the argument order. Max behaves the same way.
	template <typename T> static constexpr T Min(T A, T B) { return A <= B ? A : B; }
	template <typename T> static constexpr T Max(T A, T B) { return A >= B ? A : B; }
	template <typename T> static constexpr T Min3(T A, T B, T C) { return Min(Min(A, B), C); }
	template <typename T> static constexpr T Max3(T A, T B, T C) { return Max(Max(A, B), C); }
	template <typename T> static constexpr T Clamp(T Value, T Low, T High)
	{
		// Expects Low <= High. A NaN fails both comparisons and comes out as High.
		return Value < Low ? Low : (Value < High ? Value : High);
	}
	template <typename T> static constexpr T Abs(T Value) { return Value >= T(0) ? Value : -Value; }
	template <typename T> static constexpr T Sign(T Value)
	{
		return Value > T(0) ? T(1) : (Value < T(0) ? T(-1) : T(0));
	}
	template <typename T> static constexpr T Square(T Value) { return Value * Value; }
	template <typename T> static constexpr T Cube(T Value) { return Value * Value * Value; }
	template <typename T> static constexpr bool IsPowerOfTwo(T Value)
	{
		// A power of two has a single bit set, and subtracting 1 flips that bit and those below
		// it: 8 & 7 is 0, while 6 & 5 is 4. The first test keeps out 0, which would pass the
		// second.
		return Value > 0 && (Value & (Value - 1)) == 0;
	}

	// Saturating conversions to integers.
	template <typename IntType, typename FloatType> static IntType SaturateTo(FloatType Value)
	{
		// NaN has to be caught first: it fails both range tests below and would reach the cast,
		// which is undefined for it.
		if (std::isnan(Value))
		{
			return 0;
		}
		if (Value <= static_cast<FloatType>(std::numeric_limits<IntType>::min()))
		{
			return std::numeric_limits<IntType>::min();
		}
		// The limit may round up when converted: the int32 maximum 2147483647 becomes 2147483648
		// as a float. Testing with >= catches that value too, and the largest float below it,
		// 2147483520, fits the cast.
		if (Value >= static_cast<FloatType>(std::numeric_limits<IntType>::max()))
		{
			return std::numeric_limits<IntType>::max();
		}
		return static_cast<IntType>(Value);
	}

	static float TruncToFloat(float Value) { return std::trunc(Value); }
	static double TruncToDouble(double Value) { return std::trunc(Value); }
	// The cast inside SaturateTo drops the fraction, so no std::trunc is needed: -2.7 gives -2.
	static int32 TruncToInt(float Value) { return SaturateTo<int32>(Value); }
	static int32 TruncToInt(double Value) { return SaturateTo<int32>(Value); }
	static int32 TruncToInt32(double Value) { return SaturateTo<int32>(Value); }
	static int64 TruncToInt64(double Value) { return SaturateTo<int64>(Value); }

	static float Floor(float Value) { return std::floor(Value); }
	static double Floor(double Value) { return std::floor(Value); }
	static float FloorToFloat(float Value) { return std::floor(Value); }
	static double FloorToDouble(double Value) { return std::floor(Value); }
	// The floor must come before the conversion, which alone would round negatives toward zero:
	// -2.5 gives -3 here and -2 from TruncToInt.
	static int32 FloorToInt(float Value) { return SaturateTo<int32>(std::floor(Value)); }
	static int32 FloorToInt(double Value) { return SaturateTo<int32>(std::floor(Value)); }
	static int32 FloorToInt32(double Value) { return SaturateTo<int32>(std::floor(Value)); }
	static int64 FloorToInt64(double Value) { return SaturateTo<int64>(std::floor(Value)); }

	static float CeilToFloat(float Value) { return std::ceil(Value); }
	static double CeilToDouble(double Value) { return std::ceil(Value); }
	static int32 CeilToInt(float Value) { return SaturateTo<int32>(std::ceil(Value)); }
	static int32 CeilToInt(double Value) { return SaturateTo<int32>(std::ceil(Value)); }
	static int32 CeilToInt32(double Value) { return SaturateTo<int32>(std::ceil(Value)); }
	static int64 CeilToInt64(double Value) { return SaturateTo<int64>(std::ceil(Value)); }

	// Halves round up: 2.5 to 3, -2.5 to -2.
	static float RoundToFloat(float Value) { return std::floor(Value + 0.5f); }
	static double RoundToDouble(double Value) { return std::floor(Value + 0.5); }
	// Floor, not the cast, has to drop the fraction after the half is added: -2.6 + 0.5 is -2.1,
	// which floors to -3 but would truncate to -2.
	static int32 RoundToInt(float Value) { return SaturateTo<int32>(std::floor(Value + 0.5f)); }
	static int32 RoundToInt(double Value) { return SaturateTo<int32>(std::floor(Value + 0.5)); }
	static int32 RoundToInt32(double Value) { return SaturateTo<int32>(std::floor(Value + 0.5)); }
	static int64 RoundToInt64(double Value) { return SaturateTo<int64>(std::floor(Value + 0.5)); }
	// Halves away from zero, toward zero, and to even.
	static float RoundHalfFromZero(float Value) { return std::round(Value); }
	static double RoundHalfFromZero(double Value) { return std::round(Value); }
	static float RoundHalfToZero(float Value)
	{
		// Works on the magnitude and restores the sign. 2.5 gives ceil(2.0) = 2, 2.6 gives
		// ceil(2.1) = 3, and -2.5 gives -2.
		return Value < 0.0f ? -std::ceil(-Value - 0.5f) : std::ceil(Value - 0.5f);
	}
	static double RoundHalfToZero(double Value)
	{
		return Value < 0.0 ? -std::ceil(-Value - 0.5) : std::ceil(Value - 0.5);
	}
	// std::nearbyint follows the current floating-point rounding mode; under the default one 2.5
	// gives 2 and 3.5 gives 4.
	static double RoundHalfToEven(double Value) { return std::nearbyint(Value); }
	static float RoundHalfToEven(float Value) { return std::nearbyint(Value); }
	// Rounds any fraction outward, not just halves: 2.1 gives 3 and -2.1 gives -3.
	static float RoundFromZero(float Value) { return Value < 0.0f ? std::floor(Value) : std::ceil(Value); }
	static double RoundFromZero(double Value) { return Value < 0.0 ? std::floor(Value) : std::ceil(Value); }
	static float RoundToZero(float Value) { return std::trunc(Value); }
	static double RoundToZero(double Value) { return std::trunc(Value); }
	static float RoundToNegativeInfinity(float Value) { return std::floor(Value); }
	static double RoundToNegativeInfinity(double Value) { return std::floor(Value); }
	static float RoundToPositiveInfinity(float Value) { return std::ceil(Value); }
	static double RoundToPositiveInfinity(double Value) { return std::ceil(Value); }

	// Keeps the sign of Value, where Frac measures up from the floor: for -1.25 this gives -0.25
	// and Frac gives 0.75.
	static float Fractional(float Value) { return Value - std::trunc(Value); }
	static double Fractional(double Value) { return Value - std::trunc(Value); }
	static float Frac(float Value) { return Value - std::floor(Value); }
	static double Frac(double Value) { return Value - std::floor(Value); }

	// The remainder with the sign of X. A divisor of (nearly) zero gives 0.
	static float Fmod(float X, float Y) { return std::fabs(Y) <= 1.e-8f ? 0.0f : std::fmod(X, Y); }
	static double Fmod(double X, double Y) { return std::fabs(Y) <= 1.e-8 ? 0.0 : std::fmod(X, Y); }

	static float Sqrt(float Value) { return std::sqrt(Value); }
	static double Sqrt(double Value) { return std::sqrt(Value); }
	// No guard for small input: 0 gives infinity and a negative value gives NaN.
	static float InvSqrt(float Value) { return 1.0f / std::sqrt(Value); }
	static double InvSqrt(double Value) { return 1.0 / std::sqrt(Value); }
	static float Pow(float A, float B) { return std::pow(A, B); }
	static double Pow(double A, double B) { return std::pow(A, B); }
	static float Exp(float Value) { return std::exp(Value); }
	static double Exp(double Value) { return std::exp(Value); }
	static float Loge(float Value) { return std::log(Value); }
	static double Loge(double Value) { return std::log(Value); }
	// Change of base: LogX(2, 8) is log(8) / log(2) = 3. A base of 1 makes the divisor 0.
	static float LogX(float Base, float Value) { return std::log(Value) / std::log(Base); }
	static double LogX(double Base, double Value) { return std::log(Value) / std::log(Base); }
	static float Log2(float Value) { return std::log2(Value); }
	static double Log2(double Value) { return std::log2(Value); }

	static float Sin(float Value) { return std::sin(Value); }
	static double Sin(double Value) { return std::sin(Value); }
	static float Cos(float Value) { return std::cos(Value); }
	static double Cos(double Value) { return std::cos(Value); }
	static float Tan(float Value) { return std::tan(Value); }
	static double Tan(double Value) { return std::tan(Value); }
	// The clamp absorbs rounding drift: a computed sine of 1.0000001 would otherwise give NaN.
	// Acos does the same.
	static float Asin(float Value) { return std::asin(Clamp(Value, -1.0f, 1.0f)); }
	static double Asin(double Value) { return std::asin(Clamp(Value, -1.0, 1.0)); }
	static float Acos(float Value) { return std::acos(Clamp(Value, -1.0f, 1.0f)); }
	static double Acos(double Value) { return std::acos(Clamp(Value, -1.0, 1.0)); }
	static float Atan(float Value) { return std::atan(Value); }
	static double Atan(double Value) { return std::atan(Value); }
	// Y comes first. The signs of both arguments select the quadrant, so (1, -1) gives 135 degrees
	// in radians, which Atan(Y / X) could not tell from -45.
	static float Atan2(float Y, float X) { return std::atan2(Y, X); }
	static double Atan2(double Y, double X) { return std::atan2(Y, X); }
	static void SinCos(float* OutSin, float* OutCos, float Value)
	{
		*OutSin = std::sin(Value);
		*OutCos = std::cos(Value);
	}
	static void SinCos(double* OutSin, double* OutCos, double Value)
	{
		*OutSin = std::sin(Value);
		*OutCos = std::cos(Value);
	}

	static bool IsNaN(float Value) { return std::isnan(Value); }
	static bool IsNaN(double Value) { return std::isnan(Value); }
	static bool IsFinite(float Value) { return std::isfinite(Value); }
	static bool IsFinite(double Value) { return std::isfinite(Value); }
	// Reads the sign bit because -0.0 < 0.0 is false, so a plain comparison would miss negative
	// zero.
	static bool IsNegativeOrNegativeZero(double Value) { return std::signbit(Value); }

	// The tolerance is absolute, not scaled to the operands. Neighbouring floats just above 1 are
	// about 1.2e-7 apart, so there the default of 1e-8 accepts only equal values; pass a larger
	// one for bigger numbers.
	static bool IsNearlyEqual(float A, float B, float Tolerance = UE_SMALL_NUMBER)
	{
		return std::fabs(A - B) <= Tolerance;
	}
	static bool IsNearlyEqual(double A, double B, double Tolerance = UE_DOUBLE_SMALL_NUMBER)
	{
		return std::fabs(A - B) <= Tolerance;
	}
	static bool IsNearlyZero(float Value, float Tolerance = UE_SMALL_NUMBER)
	{
		return std::fabs(Value) <= Tolerance;
	}
	static bool IsNearlyZero(double Value, double Tolerance = UE_DOUBLE_SMALL_NUMBER)
	{
		return std::fabs(Value) <= Tolerance;
	}

	template <typename T, typename U> static constexpr T Lerp(const T& A, const T& B, const U& Alpha)
	{
		// Alpha is not limited to [0, 1]: from 10 to 20, 0.25 gives 12.5 and 1.5 gives 25. With an
		// integer T the cast truncates, so 0 to 10 at 0.25 gives 2.
		return static_cast<T>(A + Alpha * (B - A));
	}
	static float GetRangePct(float Min, float Max, float Value)
	{
		const float Divisor = Max - Min;
		// A range of nearly zero width would divide by almost nothing, so it acts as a step: 1
		// from Max upward, 0 below. Otherwise the result is unclamped, and 25 in the range 10 to
		// 20 gives 1.5.
		return IsNearlyZero(Divisor) ? (Value >= Max ? 1.0f : 0.0f) : (Value - Min) / Divisor;
	}
	static double GetRangePct(double Min, double Max, double Value)
	{
		const double Divisor = Max - Min;
		return IsNearlyZero(Divisor) ? (Value >= Max ? 1.0 : 0.0) : (Value - Min) / Divisor;
	}
	static double GetMappedRangeValueClamped(double InMin, double InMax, double OutMin, double OutMax,
	                                         double Value)
	{
		// Clamping the fraction rather than the output also works when OutMin is above OutMax.
		// Mapping 15 from 0..10 to 100..200 gives 1.5, cut to 1, so 200; the unclamped version
		// gives 250.
		const double Pct = Clamp(GetRangePct(InMin, InMax, Value), 0.0, 1.0);
		return Lerp(OutMin, OutMax, Pct);
	}
	static double GetMappedRangeValueUnclamped(double InMin, double InMax, double OutMin, double OutMax,
	                                           double Value)
	{
		return Lerp(OutMin, OutMax, GetRangePct(InMin, InMax, Value));
	}
	static double SmoothStep(double A, double B, double X)
	{
		// With A equal to B, this test and the next cover every ordinary X between them, so the
		// division below is not reached with a zero width.
		if (X < A)
		{
			return 0.0;
		}
		if (X >= B)
		{
			return 1.0;
		}
		const double Fraction = (X - A) / (B - A);
		// The cubic is flat at both ends, so the curve joins 0 and 1 without a kink: a fraction of
		// 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 gives 0.5.
		return Fraction * Fraction * (3.0 - 2.0 * Fraction);
	}

	// Moves Current toward Target by a share of the distance that grows with
	// DeltaTime * InterpSpeed; a speed of 0 or less jumps to Target.
	static float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed)
	{
		if (InterpSpeed <= 0.0f)
		{
			return Target;
		}
		const float Distance = Target - Current;
		// Each step covers a share of what is left, so the gap shrinks without closing. Snapping
		// once it is under about 0.0001 (the square is compared with 1e-8) lets the value arrive.
		if (Distance * Distance < UE_SMALL_NUMBER)
		{
			return Target;
		}
		// The clamp prevents overshoot on a long frame. With a distance of 10, a speed of 5 and
		// 0.1 s the share is 0.5 and the value moves 5; from 0.2 s on it lands on Target.
		return Current + Distance * Clamp(DeltaTime * InterpSpeed, 0.0f, 1.0f);
	}
	static double FInterpTo(double Current, double Target, double DeltaTime, double InterpSpeed)
	{
		if (InterpSpeed <= 0.0)
		{
			return Target;
		}
		const double Distance = Target - Current;
		if (Distance * Distance < UE_DOUBLE_SMALL_NUMBER)
		{
			return Target;
		}
		return Current + Distance * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
	}
	// Moves at a fixed rate in units per unit of DeltaTime. Unlike FInterpTo, a speed of 0 holds
	// Current in place instead of jumping, unless it is already within the snap distance.
	static float FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed)
	{
		const float Distance = Target - Current;
		if (Distance * Distance < UE_SMALL_NUMBER)
		{
			return Target;
		}
		const float Step = InterpSpeed * DeltaTime;
		// Limits the move to Step in either direction, so the last one ends at Target: at speed 20
		// and 0.1 s, a distance of 10 moves 2 and a distance of -1 moves -1. Step must not be
		// negative.
		return Current + Clamp(Distance, -Step, Step);
	}

	template <typename T> static constexpr auto DegreesToRadians(T Degrees)
	{
		// A float stays a float; other types, integers included, give a double, so whole degrees
		// keep their fraction in radians.
		if constexpr (std::is_same_v<T, float>)
			return Degrees * static_cast<float>(UE_PI / 180.0);
		else
			return static_cast<double>(Degrees) * (UE_PI / 180.0);
	}
	template <typename T> static constexpr auto RadiansToDegrees(T Radians)
	{
		if constexpr (std::is_same_v<T, float>)
			return Radians * static_cast<float>(180.0 / UE_PI);
		else
			return static_cast<double>(Radians) * (180.0 / UE_PI);
	}

	// Wraps an angle in degrees to (-180, 180].
	template <typename T> static T UnwindDegrees(T Angle)
	{
		// fmod leaves the angle strictly between -360 and 360 with its sign kept, so a single
		// correction is enough: 270 becomes -90, and -540 becomes -180 and then 180.
		Angle = std::fmod(Angle, T(360));
		if (Angle > T(180))
		{
			Angle -= T(360);
		}
		else if (Angle <= T(-180))
		{
			Angle += T(360);
		}
		return Angle;
	}
};
