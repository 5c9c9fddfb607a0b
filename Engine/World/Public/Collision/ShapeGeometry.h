#pragma once

#include "Math/Vector.h"

#include <cmath>
#include <optional>
#include <variant>

// The geometry under every trace and overlap query: simple convex shapes in
// world space, a segment test against each, and a penetration test between any
// two. It knows nothing of actors, channels or responses; the world's query
// code decides which shapes to ask about.
//
// Shapes carry their orientation as three orthonormal axes rather than a
// rotation, so the kernel needs no quaternion maths of its own.
namespace Vandrel::Collision
{
inline double Dot(const FVector& A, const FVector& B)
{
	return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
}
inline FVector Cross(const FVector& A, const FVector& B)
{
	return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
inline double LengthSquared(const FVector& A)
{
	return Dot(A, A);
}
inline double Length(const FVector& A)
{
	return std::sqrt(Dot(A, A));
}

// Shapes that touch without penetrating deeper than this do not overlap, so a
// capsule standing exactly on a floor is not encroaching on it.
inline constexpr double OverlapTolerance = 1e-4;

struct FBox
{
	FVector Center;
	// Orthonormal; the box's local X, Y and Z in world space.
	FVector Axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
	// Half the size along each local axis; non-negative.
	FVector HalfExtent;
};

struct FSphere
{
	FVector Center;
	double Radius = 0.0;
};

// A capsule stands along Axis. HalfHeight is from the centre to the tip of a
// cap (so it includes the radius) and is at least Radius.
struct FCapsule
{
	FVector Center;
	FVector Axis = {0, 0, 1};
	double Radius = 0.0;
	double HalfHeight = 0.0;

	double SegmentHalfLength() const { return HalfHeight > Radius ? HalfHeight - Radius : 0.0; }
	FVector SegmentStart() const { return Center - Axis * SegmentHalfLength(); }
	FVector SegmentEnd() const { return Center + Axis * SegmentHalfLength(); }
};

using FShape = std::variant<FBox, FSphere, FCapsule>;

// Where a segment first meets a shape's surface.
struct FSegmentHit
{
	// 0 at the segment's start, 1 at its end.
	double Time = 0.0;
	FVector Point;
	// The surface normal at Point, pointing out of the shape; for a segment that
	// starts inside, the reverse of the segment's direction.
	FVector Normal;
	bool bStartedInside = false;
};

// The first point of the segment Start..End inside Shape; nothing when the
// segment misses. A zero-length segment hits only when it lies inside.
std::optional<FSegmentHit> IntersectSegment(const FShape& Shape, const FVector& Start, const FVector& End);

// True when the two shapes penetrate by more than OverlapTolerance.
bool Overlaps(const FShape& A, const FShape& B);

// The axis-aligned bounds of a shape: centre and half extent.
void GetBounds(const FShape& Shape, FVector& OutCenter, FVector& OutHalfExtent);
} // namespace Vandrel::Collision
