#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"

namespace ECollisionShape
{
enum Type : uint8
{
	Line,
	Box,
	Sphere,
	Capsule,
};
}

// The shape of an overlap query, centred on the query's position and turned by
// its rotation. A capsule stands along its local Z; its half height runs from
// the centre to the tip of a cap.
struct FCollisionShape
{
	ECollisionShape::Type ShapeType = ECollisionShape::Line;
	FVector HalfExtent = FVector::ZeroVector;
	double Radius = 0.0;
	double HalfHeight = 0.0;

	static FCollisionShape MakeBox(const FVector& BoxHalfExtent)
	{
		FCollisionShape Shape;
		Shape.ShapeType = ECollisionShape::Box;
		Shape.HalfExtent = BoxHalfExtent;
		return Shape;
	}
	static FCollisionShape MakeSphere(double SphereRadius)
	{
		FCollisionShape Shape;
		Shape.ShapeType = ECollisionShape::Sphere;
		Shape.Radius = SphereRadius;
		return Shape;
	}
	// The half height is raised to the radius when it is smaller.
	static FCollisionShape MakeCapsule(double CapsuleRadius, double CapsuleHalfHeight)
	{
		FCollisionShape Shape;
		Shape.ShapeType = ECollisionShape::Capsule;
		Shape.Radius = CapsuleRadius;
		Shape.HalfHeight = CapsuleHalfHeight > CapsuleRadius ? CapsuleHalfHeight : CapsuleRadius;
		return Shape;
	}

	bool IsLine() const { return ShapeType == ECollisionShape::Line; }
	bool IsBox() const { return ShapeType == ECollisionShape::Box; }
	bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
	bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }
	FVector GetBox() const { return HalfExtent; }
	double GetSphereRadius() const { return Radius; }
	double GetCapsuleRadius() const { return Radius; }
	double GetCapsuleHalfHeight() const { return HalfHeight; }
};
