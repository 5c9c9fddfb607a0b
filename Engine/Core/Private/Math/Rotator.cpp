/*
 * Handles rotations as pitch, yaw and roll in degrees. Angle wrapping is done per axis, while
 * inverting and rotating vectors go through FQuat or FRotationMatrix.
 */
#include "Math/Rotator.h"

#include "Math/Matrix.h"
#include "Math/Quat.h"

const FRotator FRotator::ZeroRotator(0.0, 0.0, 0.0);

FRotator::FRotator(const FQuat& Quat)
{
	*this = Quat.Rotator();
}

double FRotator::ClampAxis(double Angle)
{
	Angle = std::fmod(Angle, 360.0);
	// fmod keeps the sign of its input, so -90 needs a full turn added to become 270.
	if (Angle < 0.0)
	{
		Angle += 360.0;
	}
	return Angle;
}

// Wraps to above -180 and up to 180: 270 becomes -90, while -180 becomes 180.
double FRotator::NormalizeAxis(double Angle)
{
	Angle = ClampAxis(Angle);
	if (Angle > 180.0)
	{
		Angle -= 360.0;
	}
	return Angle;
}

void FRotator::Normalize()
{
	Pitch = NormalizeAxis(Pitch);
	Yaw = NormalizeAxis(Yaw);
	Roll = NormalizeAxis(Roll);
}

FRotator FRotator::GetNormalized() const
{
	FRotator Result = *this;
	Result.Normalize();
	return Result;
}

FRotator FRotator::GetDenormalized() const
{
	return {ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)};
}

FRotator FRotator::GetInverse() const
{
	// The three turns are applied in a fixed order, so negating each angle would not undo them in
	// general.
	return Quaternion().Inverse().Rotator();
}

bool FRotator::Equals(const FRotator& R, double Tolerance) const
{
	// Differences are wrapped first, so 359 matches -1. Axes are compared singly, though: pitch
	// 180 and yaw 180 with roll 180 are the same rotation but not equal here.
	return std::fabs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance &&
	       std::fabs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
	       std::fabs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

bool FRotator::IsNearlyZero(double Tolerance) const
{
	return std::fabs(NormalizeAxis(Pitch)) <= Tolerance && std::fabs(NormalizeAxis(Yaw)) <= Tolerance &&
	       std::fabs(NormalizeAxis(Roll)) <= Tolerance;
}

// Matches the X axis of FRotationMatrix, which roll does not affect.
FVector FRotator::Vector() const
{
	const double PitchRad = FMath::DegreesToRadians(std::fmod(Pitch, 360.0));
	const double YawRad = FMath::DegreesToRadians(std::fmod(Yaw, 360.0));
	const double CP = std::cos(PitchRad);
	return {CP * std::cos(YawRad), CP * std::sin(YawRad), std::sin(PitchRad)};
}

FQuat FRotator::Quaternion() const
{
	return FQuat(*this);
}

FVector FRotator::RotateVector(const FVector& V) const
{
	return FRotationMatrix(*this).TransformVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
	// Transposing a rotation matrix inverts it.
	return FRotationMatrix(*this).GetTransposed().TransformVector(V);
}

FString FRotator::ToString() const
{
	return FString::Printf(u"P=%f Y=%f R=%f", Pitch, Yaw, Roll);
}
