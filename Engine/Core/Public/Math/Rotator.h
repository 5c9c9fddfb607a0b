#pragma once

// FRotator: pitch (about Y, up positive), yaw (about Z) and roll (about X),
// in degrees, as doubles. Axes are not normalised automatically; Normalize()
// brings each into (-180, 180] and Clamp() into [0, 360).

#include "Math/Vector.h"

struct FQuat;

struct FRotator
{
	double Pitch = 0.0;
	double Yaw = 0.0;
	double Roll = 0.0;

	static const FRotator ZeroRotator;

	constexpr FRotator() = default;
	constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll)
	{
	}
	explicit constexpr FRotator(double InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
	explicit FRotator(EForceInit) {}
	explicit FRotator(const FQuat& Quat);

	constexpr FRotator operator+(const FRotator& R) const
	{
		return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll};
	}
	constexpr FRotator operator-(const FRotator& R) const
	{
		return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll};
	}
	constexpr FRotator operator-() const { return {-Pitch, -Yaw, -Roll}; }
	constexpr FRotator operator*(double Scale) const { return {Pitch * Scale, Yaw * Scale, Roll * Scale}; }
	FRotator& operator+=(const FRotator& R)
	{
		Pitch += R.Pitch;
		Yaw += R.Yaw;
		Roll += R.Roll;
		return *this;
	}
	FRotator& operator-=(const FRotator& R)
	{
		Pitch -= R.Pitch;
		Yaw -= R.Yaw;
		Roll -= R.Roll;
		return *this;
	}
	FRotator& operator*=(double Scale)
	{
		Pitch *= Scale;
		Yaw *= Scale;
		Roll *= Scale;
		return *this;
	}
	constexpr bool operator==(const FRotator& R) const
	{
		return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll;
	}
	// Equal as orientations: each axis difference, normalised, within Tolerance.
	bool Equals(const FRotator& R, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;
	bool IsNearlyZero(double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;
	constexpr bool IsZero() const { return Pitch == 0.0 && Yaw == 0.0 && Roll == 0.0; }
	bool ContainsNaN() const { return !std::isfinite(Pitch) || !std::isfinite(Yaw) || !std::isfinite(Roll); }
	FRotator Add(double DeltaPitch, double DeltaYaw, double DeltaRoll)
	{
		Pitch += DeltaPitch;
		Yaw += DeltaYaw;
		Roll += DeltaRoll;
		return *this;
	}

	// An angle wrapped to [0, 360).
	static double ClampAxis(double Angle);
	// An angle wrapped to (-180, 180].
	static double NormalizeAxis(double Angle);

	void Normalize();
	FRotator GetNormalized() const;
	FRotator GetDenormalized() const;
	FRotator Clamp() const { return GetDenormalized(); }
	FRotator GetInverse() const;

	// The unit forward vector of this rotation.
	FVector Vector() const;
	FQuat Quaternion() const;
	// (Roll, Pitch, Yaw) as a vector.
	FVector Euler() const { return {Roll, Pitch, Yaw}; }
	static FRotator MakeFromEuler(const FVector& Euler) { return {Euler.Y, Euler.Z, Euler.X}; }
	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;

	// "P=%f Y=%f R=%f"
	FString ToString() const;
};

inline uint32 GetTypeHash(const FRotator& R)
{
	return HashCombine(HashCombine(GetTypeHash(R.Pitch), GetTypeHash(R.Yaw)), GetTypeHash(R.Roll));
}
