/*
 * Provides the arithmetic, measuring and normalising of an X and Y pair as a plain value type.
 * Most operators return a new vector, while the compound assignments and Normalize change the one
 * they are called on. The static helpers forward to the operators and size methods, so each
 * formula is written in few places. Tolerances are compared per axis in the equality and near-zero
 * tests, but with the squared length when normalising.
 */
#pragma once

// A 2-D vector of doubles (screen pixels, ground-plane directions).

#include "Containers/UnrealString.h"
#include "Math/UnrealMathUtility.h"

struct FVector2D
{
	double X = 0.0;
	double Y = 0.0;

	static const FVector2D ZeroVector;
	static const FVector2D UnitVector;

	constexpr FVector2D() = default;
	constexpr FVector2D(double InX, double InY) : X(InX), Y(InY) {}
	explicit constexpr FVector2D(double InF) : X(InF), Y(InF) {}
	// EForceInit only selects this overload; the zeros come from the member initialisers.
	explicit FVector2D(EForceInit) {}

	constexpr FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
	constexpr FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
	// Multiplies axis by axis; the dot product is operator|.
	constexpr FVector2D operator*(const FVector2D& V) const { return {X * V.X, Y * V.Y}; }
	constexpr FVector2D operator/(const FVector2D& V) const { return {X / V.X, Y / V.Y}; }
	constexpr FVector2D operator*(double Scale) const { return {X * Scale, Y * Scale}; }
	constexpr FVector2D operator/(double Scale) const { return {X / Scale, Y / Scale}; }
	constexpr FVector2D operator+(double A) const { return {X + A, Y + A}; }
	constexpr FVector2D operator-(double A) const { return {X - A, Y - A}; }
	constexpr FVector2D operator-() const { return {-X, -Y}; }
	FVector2D& operator+=(const FVector2D& V)
	{
		X += V.X;
		Y += V.Y;
		return *this;
	}
	FVector2D& operator-=(const FVector2D& V)
	{
		X -= V.X;
		Y -= V.Y;
		return *this;
	}
	FVector2D& operator*=(double Scale)
	{
		X *= Scale;
		Y *= Scale;
		return *this;
	}
	FVector2D& operator/=(double Scale)
	{
		X /= Scale;
		Y /= Scale;
		return *this;
	}
	// Exact comparison, so results of separate calculations rarely match; Equals takes a
	// tolerance.
	constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
	// The dot product.
	constexpr double operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
	// The 2-D cross product (the Z of the 3-D one).
	constexpr double operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }

	static constexpr double DotProduct(const FVector2D& A, const FVector2D& B) { return A | B; }
	static constexpr double CrossProduct(const FVector2D& A, const FVector2D& B) { return A ^ B; }
	static double Distance(const FVector2D& A, const FVector2D& B) { return (B - A).Size(); }
	// Avoids the square root, so compare it with a squared limit: 2500 for a radius of 50.
	static constexpr double DistSquared(const FVector2D& A, const FVector2D& B)
	{
		return (B - A).SizeSquared();
	}

	double Size() const { return std::sqrt(X * X + Y * Y); }
	double Length() const { return Size(); }
	constexpr double SizeSquared() const { return X * X + Y * Y; }
	constexpr double SquaredLength() const { return SizeSquared(); }
	bool IsNearlyZero(double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
	{
		return std::fabs(X) <= Tolerance && std::fabs(Y) <= Tolerance;
	}
	constexpr bool IsZero() const { return X == 0.0 && Y == 0.0; }
	bool Equals(const FVector2D& V, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
	{
		return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance;
	}
	// The unit vector, or zero when the squared size is below Tolerance.
	FVector2D GetSafeNormal(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const
	{
		const double SquareSum = SizeSquared();
		// Tolerance applies to the squared length, so the default 1e-8 stands for a length of
		// 0.0001. The test also keeps a zero vector away from the division below.
		if (SquareSum <= Tolerance)
		{
			return FVector2D();
		}
		// For (3, 4) the squared size is 25 and the scale 0.2, giving (0.6, 0.8).
		const double Scale = 1.0 / std::sqrt(SquareSum);
		return {X * Scale, Y * Scale};
	}
	// A vector too short to normalise is overwritten with zero, and no result reports it.
	void Normalize(double Tolerance = UE_DOUBLE_SMALL_NUMBER) { *this = GetSafeNormal(Tolerance); }
	FVector2D GetAbs() const { return {std::fabs(X), std::fabs(Y)}; }
	// Compares signed values: (-5, 2) gives 2. Call GetAbs first to compare magnitudes.
	double GetMax() const { return FMath::Max(X, Y); }
	double GetMin() const { return FMath::Min(X, Y); }
	// Limits each axis on its own, which can change the direction: (10, 5) clamped to 0..4 becomes
	// (4, 4).
	FVector2D ClampAxes(double Min, double Max) const
	{
		return {FMath::Clamp(X, Min, Max), FMath::Clamp(Y, Min, Max)};
	}

	// "X=%3.3f Y=%3.3f"
	FString ToString() const { return FString::Printf(u"X=%3.3f Y=%3.3f", X, Y); }
};

inline constexpr FVector2D operator*(double Scale, const FVector2D& V)
{
	return V * Scale;
}

// Uses the same two fields as operator==; keep them in step, since equal vectors must hash alike
// to be found in a hashed container.
inline uint32 GetTypeHash(const FVector2D& V)
{
	return HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y));
}
