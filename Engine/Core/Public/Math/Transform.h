/*
 * Holds a scale, a rotation and a translation and uses them to carry points, directions and
 * orientations from a local space to an outer one and back. The forward methods work straight from
 * the three stored parts, and the inverse ones undo them in the opposite order. A part left out of
 * a constructor keeps its neutral value, so a transform built from a translation alone neither
 * turns nor scales. Setters replace one part and leave the other two as they were.
 */
#pragma once

// FTransform: scale, then rotation, then translation. A * B applies A first,
// then B.

#include "Math/Quat.h"

struct FTransform
{
	static const FTransform Identity;

	FTransform() = default;
	explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
	explicit FTransform(const FQuat& InRotation) : Rotation(InRotation) {}
	// The rotator is converted to a quaternion here, and Rotator() converts back on request, so
	// the degrees returned need not be the ones passed in.
	explicit FTransform(const FRotator& InRotation) : Rotation(InRotation) {}
	FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1.0))
	    : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}
	FTransform(const FRotator& InRotation, const FVector& InTranslation,
	           const FVector& InScale3D = FVector(1.0))
	    : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}

	FVector GetLocation() const { return Translation; }
	FVector GetTranslation() const { return Translation; }
	FQuat GetRotation() const { return Rotation; }
	FRotator Rotator() const { return Rotation.Rotator(); }
	FVector GetScale3D() const { return Scale3D; }
	void SetLocation(const FVector& V) { Translation = V; }
	void SetTranslation(const FVector& V) { Translation = V; }
	void SetRotation(const FQuat& Q) { Rotation = Q; }
	void SetScale3D(const FVector& V) { Scale3D = V; }
	// V is added as it stands, in the outer space: neither Rotation nor Scale3D is applied to it.
	void AddToTranslation(const FVector& V) { Translation += V; }

	FVector TransformPosition(const FVector& V) const
	{
		// The scale must come before the offset. With no rotation, scale 2 and translation 10 on
		// X, a local X of 3 becomes 3 * 2 + 10 = 16; adding first would give 26.
		return Rotation.RotateVector(Scale3D * V) + Translation;
	}
	// For directions and offsets, which have no position, so Translation is left out.
	FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
	FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
	// The inverses; a zero scale axis maps to 0 on that axis.
	FVector InverseTransformPosition(const FVector& V) const;
	FVector InverseTransformVector(const FVector& V) const;
	FVector InverseTransformVectorNoScale(const FVector& V) const { return Rotation.UnrotateVector(V); }
	FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
	// Undoes TransformRotation: the inverse has to stand on the left to cancel Rotation in
	// Rotation * Q, as quaternion products do not commute.
	FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

	FTransform operator*(const FTransform& Other) const;
	bool Equals(const FTransform& Other, double Tolerance = UE_DOUBLE_KINDA_SMALL_NUMBER) const;
	FString ToString() const;

private:
	// These initialisers make a default-built transform the identity. The scale has to start at 1,
	// since a scale of 0 would collapse every point onto Translation.
	FQuat Rotation = FQuat::Identity;
	FVector Translation = FVector(0.0);
	FVector Scale3D = FVector(1.0);
};
