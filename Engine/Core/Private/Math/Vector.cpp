/*
 * Supplies vector constants, normalisation, rotation about an axis, conversion to angles and text
 * parsing. Length checks work on squared lengths, so a square root is taken only when a vector is
 * actually rescaled. Rotation results are in degrees, but HeadingAngle returns radians.
 */
#include "Math/Vector.h"

#include "Math/IntPoint.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Misc/CString.h"

const FVector2D FVector2D::ZeroVector(0.0, 0.0);
const FVector2D FVector2D::UnitVector(1.0, 1.0);

const FIntPoint FIntPoint::ZeroValue(0, 0);
const FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);

const FVector FVector::ZeroVector(0.0, 0.0, 0.0);
const FVector FVector::OneVector(1.0, 1.0, 1.0);
const FVector FVector::UpVector(0.0, 0.0, 1.0);
const FVector FVector::DownVector(0.0, 0.0, -1.0);
const FVector FVector::ForwardVector(1.0, 0.0, 0.0);
const FVector FVector::BackwardVector(-1.0, 0.0, 0.0);
const FVector FVector::RightVector(0.0, 1.0, 0.0);
const FVector FVector::LeftVector(0.0, -1.0, 0.0);
const FVector FVector::XAxisVector(1.0, 0.0, 0.0);
const FVector FVector::YAxisVector(0.0, 1.0, 0.0);
const FVector FVector::ZAxisVector(0.0, 0.0, 1.0);

FVector FVector::GetSafeNormal(double Tolerance) const
{
	const double SquareSum = SizeSquared();
	// An exact unit vector is returned untouched, free of rounding from another scale.
	if (SquareSum == 1.0)
	{
		return *this;
	}
	// Tolerance applies to the squared length; anything shorter yields a zero vector, so callers
	// must allow for a result without direction.
	if (SquareSum < Tolerance)
	{
		return FVector();
	}
	const double Scale = 1.0 / std::sqrt(SquareSum);
	return {X * Scale, Y * Scale, Z * Scale};
}

// Drops Z before measuring, so a vertical vector gives zero.
FVector FVector::GetSafeNormal2D(double Tolerance) const
{
	const double SquareSum = SizeSquared2D();
	if (SquareSum == 1.0)
	{
		return {X, Y, 0.0};
	}
	if (SquareSum < Tolerance)
	{
		return FVector();
	}
	const double Scale = 1.0 / std::sqrt(SquareSum);
	return {X * Scale, Y * Scale, 0.0};
}

bool FVector::Normalize(double Tolerance)
{
	const double SquareSum = SizeSquared();
	// Inclusive, so a zero vector is refused even with a Tolerance of 0. On failure the vector
	// keeps its value, unlike the zero returned by GetSafeNormal.
	if (SquareSum <= Tolerance)
	{
		return false;
	}
	*this *= 1.0 / std::sqrt(SquareSum);
	return true;
}

FVector FVector::GetClampedToMaxSize(double MaxSize) const
{
	// Also catches negative limits, whose square would otherwise pass as a positive bound.
	if (MaxSize < UE_DOUBLE_KINDA_SMALL_NUMBER)
	{
		return FVector();
	}
	const double SquareSize = SizeSquared();
	if (SquareSize > MaxSize * MaxSize)
	{
		// Shortens without turning: (3,4,0) has length 5, so a limit of 2.5 gives (1.5,2,0).
		return *this * (MaxSize / std::sqrt(SquareSize));
	}
	return *this;
}

// Axis must have unit length, because its components enter the rotation matrix unscaled. Turning
// (1,0,0) by 90 degrees about Z gives (0,1,0).
FVector FVector::RotateAngleAxis(double AngleDeg, const FVector& Axis) const
{
	const double Radians = FMath::DegreesToRadians(AngleDeg);
	const double S = std::sin(Radians);
	const double C = std::cos(Radians);
	const double XX = Axis.X * Axis.X;
	const double YY = Axis.Y * Axis.Y;
	const double ZZ = Axis.Z * Axis.Z;
	const double XY = Axis.X * Axis.Y;
	const double YZ = Axis.Y * Axis.Z;
	const double ZX = Axis.Z * Axis.X;
	const double XS = Axis.X * S;
	const double YS = Axis.Y * S;
	const double ZS = Axis.Z * S;
	const double OMC = 1.0 - C;
	return {(OMC * XX + C) * X + (OMC * XY - ZS) * Y + (OMC * ZX + YS) * Z,
	        (OMC * XY + ZS) * X + (OMC * YY + C) * Y + (OMC * YZ - XS) * Z,
	        (OMC * ZX - YS) * X + (OMC * YZ + XS) * Y + (OMC * ZZ + C) * Z};
}

FRotator FVector::Rotation() const
{
	return ToOrientationRotator();
}

FRotator FVector::ToOrientationRotator() const
{
	// Pitch is the rise over the horizontal length and yaw the heading, so (1,1,0) gives yaw 45. A
	// direction says nothing about roll, which is 0; a zero vector gives all zeros.
	return {FMath::RadiansToDegrees(std::atan2(Z, std::sqrt(X * X + Y * Y))),
	        FMath::RadiansToDegrees(std::atan2(Y, X)), 0.0};
}

double FVector::HeadingAngle() const
{
	const FVector Plane = FVector(X, Y, 0.0).GetSafeNormal();
	double Angle = std::acos(FMath::Clamp(Plane.X, -1.0, 1.0));
	// acos covers only 0 to pi, so the sign comes from Y: (0,-1,0) gives -pi/2.
	if (Plane.Y < 0.0)
	{
		Angle *= -1.0;
	}
	return Angle;
}

FString FVector::ToString() const
{
	return FString::Printf(u"X=%3.3f Y=%3.3f Z=%3.3f", X, Y, Z);
}

bool FVector::InitFromString(const FString& Text)
{
	double Values[3] = {0.0, 0.0, 0.0};
	const TCHAR* Keys[3] = {u"X=", u"Y=", u"Z="};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// Each key is searched from the start of Text, so the components may come in any order
		// with other text between them.
		const int32 At = Text.Find(Keys[Axis], ESearchCase::IgnoreCase);
		if (At == INDEX_NONE)
		{
			return false;
		}
		TCHAR* End = nullptr;
		// Skips the two units of the key, such as "X=".
		const TCHAR* Start = *Text + At + 2;
		Values[Axis] = FCString::Strtod(Start, &End);
		// An unmoved End means that no number followed the key.
		if (End == Start)
		{
			return false;
		}
	}
	// Assigned only after all three values have parsed, so a failed call leaves the vector
	// unchanged.
	X = Values[0];
	Y = Values[1];
	Z = Values[2];
	return true;
}
