#pragma once

// FVector: a 3-D vector of doubles. Z is up; the "2D" members work on the
// ground plane (X and Y) and ignore Z.
//
// GetSafeNormal returns the zero vector when the squared size is below
// Tolerance (at or above it the vector is normalised).

#include "Containers/UnrealString.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector2D.h"

struct FRotator;

struct FVector
{
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;

	static const FVector ZeroVector;
	static const FVector OneVector;
	static const FVector UpVector;
	static const FVector DownVector;
	static const FVector ForwardVector;
	static const FVector BackwardVector;
	static const FVector RightVector;
	static const FVector LeftVector;
	static const FVector XAxisVector;
	static const FVector YAxisVector;
	static const FVector ZAxisVector;

	constexpr FVector() = default;
	constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
	explicit constexpr FVector(double InF) : X(InF), Y(InF), Z(InF) {}
	explicit constexpr FVector(const FVector2D& V, double InZ = 0.0) : X(V.X), Y(V.Y), Z(InZ) {}
	explicit FVector(EForceInit) {}

	static FVector Zero() { return FVector(); }
	static FVector One() { return FVector(1.0); }

	constexpr FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
	constexpr FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
	constexpr FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
	constexpr FVector operator/(const FVector& V) const { return {X / V.X, Y / V.Y, Z / V.Z}; }
	constexpr FVector operator*(double Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
	constexpr FVector operator/(double Scale) const { return {X / Scale, Y / Scale, Z / Scale}; }
	constexpr FVector operator+(double A) const { return {X + A, Y + A, Z + A}; }
	constexpr FVector operator-(double A) const { return {X - A, Y - A, Z - A}; }
	constexpr FVector operator-() const { return {-X, -Y, -Z}; }
	FVector& operator+=(const FVector& V)
	{
		X += V.X;
		Y += V.Y;
		Z += V.Z;
		return *this;
	}
	FVector& operator-=(const FVector& V)
	{
		X -= V.X;
		Y -= V.Y;
		Z -= V.Z;
		return *this;
	}
	FVector& operator*=(const FVector& V)
	{
		X *= V.X;
		Y *= V.Y;
		Z *= V.Z;
		return *this;
	}
	FVector& operator*=(double Scale)
	{
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		return *this;
	}
	FVector& operator/=(double Scale)
	{
		X /= Scale;
		Y /= Scale;
		Z /= Scale;
		return *this;
	}
	// Exact equality; see Equals for a tolerance.
	constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	double& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : Z); }
	double operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : Z); }

	// The dot product.
	constexpr double operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
	// The cross product.
	constexpr FVector operator^(const FVector& V) const
	{
		return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X};
	}
	static constexpr double DotProduct(const FVector& A, const FVector& B) { return A | B; }
	static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }
	constexpr double Dot(const FVector& V) const { return *this | V; }
	constexpr FVector Cross(const FVector& V) const { return *this ^ V; }

	double Size() const { return std::sqrt(X * X + Y * Y + Z * Z); }
	double Length() const { return Size(); }
	constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z; }
	constexpr double SquaredLength() const { return SizeSquared(); }
	double Size2D() const { return std::sqrt(X * X + Y * Y); }
	constexpr double SizeSquared2D() const { return X * X + Y * Y; }

	static double Dist(const FVector& A, const FVector& B) { return (B - A).Size(); }
	static double Distance(const FVector& A, const FVector& B) { return Dist(A, B); }
	static constexpr double DistSquared(const FVector& A, const FVector& B) { return (B - A).SizeSquared(); }
	static double Dist2D(const FVector& A, const FVector& B) { return (B - A).Size2D(); }
	static double DistXY(const FVector& A, const FVector& B) { return Dist2D(A, B); }
	static constexpr double DistSquared2D(const FVector& A, const FVector& B)
	{
		return (B - A).SizeSquared2D();
	}
	static constexpr double DistSquaredXY(const FVector& A, const FVector& B) { return DistSquared2D(A, B); }

	bool IsNearlyZero(double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
	{
		return std::fabs(X) <= Tolerance && std::fabs(Y) <= Tolerance && std::fabs(Z) <= Tolerance;
	}
	constexpr bool IsZero() const { return X == 0.0 && Y == 0.0 && Z == 0.0; }
	bool IsNormalized() const { return std::fabs(1.0 - SizeSquared()) < 0.01; }
	bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z); }
	bool Equals(const FVector& V, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const
	{
		return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance &&
		       std::fabs(Z - V.Z) <= Tolerance;
	}

	FVector GetSafeNormal(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const;
	// The ground-plane direction (Z set to 0), or zero when its squared size is
	// below Tolerance.
	FVector GetSafeNormal2D(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const;
	FVector GetUnsafeNormal() const { return *this * (1.0 / Size()); }
	// Normalises in place; false (and unchanged) when too small.
	bool Normalize(double Tolerance = UE_DOUBLE_SMALL_NUMBER);
	FVector GetAbs() const { return {std::fabs(X), std::fabs(Y), std::fabs(Z)}; }
	double GetMax() const { return FMath::Max3(X, Y, Z); }
	double GetMin() const { return FMath::Min3(X, Y, Z); }
	double GetAbsMax() const { return FMath::Max3(std::fabs(X), std::fabs(Y), std::fabs(Z)); }
	FVector GetClampedToMaxSize(double MaxSize) const;
	FVector2D ToVector2D() const { return {X, Y}; }
	// The vector rotated by AngleDeg degrees about Axis (a unit vector).
	FVector RotateAngleAxis(double AngleDeg, const FVector& Axis) const;
	// The rotation whose forward vector points along this one (roll 0).
	FRotator Rotation() const;
	FRotator ToOrientationRotator() const;
	// The angle of the ground-plane direction, in radians.
	double HeadingAngle() const;

	// "X=%3.3f Y=%3.3f Z=%3.3f"
	FString ToString() const;
	// Reads the ToString form; false and unchanged when it does not parse.
	bool InitFromString(const FString& Text);
};

inline constexpr FVector operator*(double Scale, const FVector& V)
{
	return V * Scale;
}

inline uint32 GetTypeHash(const FVector& V)
{
	return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z));
}
