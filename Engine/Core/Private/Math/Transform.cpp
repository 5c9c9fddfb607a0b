/*
 * Combines scale, rotation and translation, applied to a point in that order; the inverse
 * functions undo them in reverse.
 */
#include "Math/Transform.h"

const FTransform FTransform::Identity;

namespace
{
FVector SafeDivide(const FVector& V, const FVector& Scale)
{
	// A zero scale has lost that component, so it comes back as 0 instead of infinity or NaN.
	auto Divide = [](double A, double S) { return S == 0.0 ? 0.0 : A / S; };
	return {Divide(V.X, Scale.X), Divide(V.Y, Scale.Y), Divide(V.Z, Scale.Z)};
}
} // namespace

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
	return SafeDivide(Rotation.UnrotateVector(V - Translation), Scale3D);
}

// Directions ignore Translation.
FVector FTransform::InverseTransformVector(const FVector& V) const
{
	return SafeDivide(Rotation.UnrotateVector(V), Scale3D);
}

FTransform FTransform::operator*(const FTransform& Other) const
{
	FTransform Result;
	// This transform acts first, so its rotation stands on the right of the quaternion product.
	Result.Rotation = Other.Rotation * Rotation;
	Result.Scale3D = Scale3D * Other.Scale3D;
	// Other acts on this origin like on any point: (1,0,0) under scale 2, yaw 90 and offset
	// (0,0,5) becomes (0,2,5).
	Result.Translation = Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation;
	return Result;
}

bool FTransform::Equals(const FTransform& Other, double Tolerance) const
{
	return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
	       Scale3D.Equals(Other.Scale3D, Tolerance);
}

FString FTransform::ToString() const
{
	const FRotator R = Rotator();
	return FString::Printf(u"%f,%f,%f|%f,%f,%f|%f,%f,%f", Translation.X, Translation.Y, Translation.Z,
	                       R.Pitch, R.Yaw, R.Roll, Scale3D.X, Scale3D.Y, Scale3D.Z);
}
