#pragma once

// FQuat: a rotation as a unit quaternion. A * B rotates by B first, then A.

#include "Math/Rotator.h"

struct FQuat
{
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
	double W = 1.0;

	static const FQuat Identity;

	constexpr FQuat() = default;
	constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	explicit FQuat(const FRotator& R);
	// A rotation of AngleRad radians about Axis (a unit vector).
	FQuat(const FVector& Axis, double AngleRad);
	explicit FQuat(EForceInit) {}

	FQuat operator*(const FQuat& Q) const;
	FQuat& operator*=(const FQuat& Q) { return *this = *this * Q; }
	FVector operator*(const FVector& V) const { return RotateVector(V); }
	constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	// Equal as rotations (q and -q are the same rotation).
	bool Equals(const FQuat& Q, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;

	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;
	FQuat Inverse() const { return {-X, -Y, -Z, W}; }
	double Size() const { return std::sqrt(X * X + Y * Y + Z * Z + W * W); }
	double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	void Normalize(double Tolerance = UE_DOUBLE_SMALL_NUMBER);
	FQuat GetNormalized(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const;
	bool IsIdentity(double Tolerance = UE_DOUBLE_SMALL_NUMBER) const { return Equals(Identity, Tolerance); }
	FRotator Rotator() const;
	FVector Euler() const { return Rotator().Euler(); }
	FVector GetForwardVector() const { return RotateVector(FVector(1, 0, 0)); }
	FVector GetRightVector() const { return RotateVector(FVector(0, 1, 0)); }
	FVector GetUpVector() const { return RotateVector(FVector(0, 0, 1)); }
	FVector Vector() const { return GetForwardVector(); }
	static FQuat MakeFromEuler(const FVector& Euler) { return FQuat(FRotator::MakeFromEuler(Euler)); }

	FString ToString() const;
};
