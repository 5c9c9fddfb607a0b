/*
 * Answers three questions about boxes, spheres and capsules: where a segment first enters a shape,
 * whether two shapes overlap, and which axis-aligned bounds hold a shape. The functions at the end
 * pick the routine for the held shape with std::visit, and the helpers above them do the geometry.
 * Boxes are worked in their own frame and a capsule is a segment with a radius, so overlap tests
 * come down to a distance against a radius less OverlapTolerance, except box against box, which
 * looks for a separating axis. Segment queries apply no such tolerance. No state is kept between
 * calls.
 */
#include "Collision/ShapeGeometry.h"

#include <algorithm>
#include <limits>

namespace Vandrel::Collision
{
namespace
{
// Compared with lengths and with squared lengths alike, so the cut-off depends on the use: 1e-12
// for a length in DirectionOrUp, but about 1e-6 of length where a squared length is tested.
constexpr double Tiny = 1e-12;

// Projects onto the box's axes without normalizing them, so local distances equal world distances
// only while the axes are unit length and perpendicular.
FVector ToLocal(const FBox& Box, const FVector& World)
{
	const FVector P = World - Box.Center;
	return {Dot(P, Box.Axes[0]), Dot(P, Box.Axes[1]), Dot(P, Box.Axes[2])};
}

FVector DirectionOrUp(const FVector& V)
{
	const double Len = Length(V);
	return Len > Tiny ? V * (1.0 / Len) : FVector{0, 0, 1};
}

FVector ClosestPointOnSegment(const FVector& P, const FVector& A, const FVector& B)
{
	const FVector AB = B - A;
	const double LenSq = LengthSquared(AB);
	// A segment shrunk to a point would divide by zero below; either end is then the answer.
	if (LenSq <= Tiny)
	{
		return A;
	}
	// The clamp keeps the result on the segment. With A at x=0, B at x=10 and P at x=14, the
	// projection is 140/100 = 1.4, which clamps to 1 and gives B.
	const double T = std::clamp(Dot(P - A, AB) / LenSq, 0.0, 1.0);
	return A + AB * T;
}

// The squared distance between segments P1..Q1 and P2..Q2.
double SegmentSegmentDistanceSquared(const FVector& P1, const FVector& Q1, const FVector& P2,
                                     const FVector& Q2)
{
	const FVector D1 = Q1 - P1;
	const FVector D2 = Q2 - P2;
	const FVector R = P1 - P2;
	const double A = Dot(D1, D1);
	const double E = Dot(D2, D2);
	const double F = Dot(D2, R);
	double S = 0.0;
	double T = 0.0;
	if (A <= Tiny && E <= Tiny)
	{
		return LengthSquared(R);
	}
	if (A <= Tiny)
	{
		T = std::clamp(F / E, 0.0, 1.0);
	}
	else
	{
		const double C = Dot(D1, R);
		if (E <= Tiny)
		{
			S = std::clamp(-C / A, 0.0, 1.0);
		}
		else
		{
			const double B = Dot(D1, D2);
			const double Denom = A * E - B * B;
			// Parallel segments make Denom zero, so S starts at 0 and the steps below correct it.
			// For x 0..10 against x 3..7 one unit away, T comes out as -12/16, is set to 0, and S
			// becomes 30/100 = 0.3: the points at x=3, squared distance 1.
			S = Denom > Tiny ? std::clamp((B * F - C * E) / Denom, 0.0, 1.0) : 0.0;
			T = (B * S + F) / E;
			// S was chosen for the unclamped T, so moving T to an end requires solving S again for
			// that end.
			if (T < 0.0)
			{
				T = 0.0;
				S = std::clamp(-C / A, 0.0, 1.0);
			}
			else if (T > 1.0)
			{
				T = 1.0;
				S = std::clamp((B - C) / A, 0.0, 1.0);
			}
		}
	}
	return LengthSquared((P1 + D1 * S) - (P2 + D2 * T));
}

// Only the axes on which the point lies past a face add to the sum, so a point inside or on the
// box gives 0. With half extents of 1, the point (3, 0.5, 2) gives 4 + 0 + 1 = 5.
double LocalBoxDistanceSquared(const FBox& Box, const FVector& L)
{
	double Sum = 0.0;
	for (int I = 0; I < 3; ++I)
	{
		const double Excess = std::abs(L[I]) - Box.HalfExtent[I];
		if (Excess > 0.0)
		{
			Sum += Excess * Excess;
		}
	}
	return Sum;
}

double PointBoxDistanceSquared(const FBox& Box, const FVector& World)
{
	return LocalBoxDistanceSquared(Box, ToLocal(Box, World));
}

// Whether a segment comes nearer a box than Reach. The distance from a box to
// a segment is convex along the segment, so a golden-section search finds its
// minimum; most pairs are decided before it, at the same answer: an end that
// is near enough, or a box that stays farther than Reach from everything the
// segment's bounds (in the box's frame) hold. Once the search has found a near
// enough point, its best only gets nearer.
bool SegmentNearBox(const FBox& Box, const FVector& A, const FVector& B, double Reach)
{
	// Must come before the squaring, which would turn a negative reach into a positive one. A
	// capsule radius smaller than OverlapTolerance gets here as a negative reach.
	if (Reach <= 0.0)
	{
		return false;
	}
	const double ReachSquared = Reach * Reach;
	const FVector D = B - A;
	auto At = [&](double T) { return PointBoxDistanceSquared(Box, A + D * T); };
	// The ends as the search below measures them.
	const FVector LocalA = ToLocal(Box, A + D * 0.0);
	const FVector LocalB = ToLocal(Box, A + D * 1.0);
	if (LocalBoxDistanceSquared(Box, LocalA) < ReachSquared ||
	    LocalBoxDistanceSquared(Box, LocalB) < ReachSquared)
	{
		return true;
	}
	double Bound = 0.0;
	int32 AxesOutside = 0;
	for (int I = 0; I < 3; ++I)
	{
		const double Low = std::min(LocalA[I], LocalB[I]);
		const double High = std::max(LocalA[I], LocalB[I]);
		// The smallest distance from the box's centre plane that the segment has on this axis, 0
		// if it crosses the plane. Local x from 2 to 5 with a half extent of 1 gives 2, an excess
		// of 1. Summed over the axes, this can't exceed the true squared distance.
		const double Nearest = Low <= 0.0 && High >= 0.0 ? 0.0 : std::min(std::abs(Low), std::abs(High));
		const double Excess = Nearest - Box.HalfExtent[I];
		Bound += Excess > 0.0 ? Excess * Excess : 0.0;
		AxesOutside += std::max(std::abs(Low), std::abs(High)) > Box.HalfExtent[I] ? 1 : 0;
	}
	// A segment within the box's slabs on all axes but one (a body standing
	// over a floor) is nearest where that one coordinate is: the bound is the
	// distance itself.
	if (Bound >= ReachSquared || AxesOutside <= 1)
	{
		return Bound < ReachSquared;
	}
	// This ratio squared equals one minus itself, so after a shrink the surviving inner point
	// already sits where the next step needs it and only one new distance is measured. From 0..1
	// the points are 0.382 and 0.618; dropping the top leaves 0..0.618, whose upper point is again
	// 0.382.
	const double Ratio = 0.6180339887498949;
	double Low = 0.0;
	double High = 1.0;
	double X1 = High - Ratio * (High - Low);
	double X2 = Low + Ratio * (High - Low);
	double F1 = At(X1);
	double F2 = At(X2);
	// The width falls below 1e-12 after about 58 shrinks, so the step count is only a backstop.
	for (int Step = 0; Step < 80 && High - Low > 1e-12; ++Step)
	{
		if (std::min(F1, F2) < ReachSquared)
		{
			return true;
		}
		if (F1 <= F2)
		{
			High = X2;
			X2 = X1;
			F2 = F1;
			X1 = High - Ratio * (High - Low);
			F1 = At(X1);
		}
		else
		{
			Low = X1;
			X1 = X2;
			F1 = F2;
			X2 = Low + Ratio * (High - Low);
			F2 = At(X2);
		}
	}
	return std::min(F1, F2) < ReachSquared;
}

// Shapes overlap only when they sink into each other by more than OverlapTolerance. The sign test
// is needed because a negative reach would square to a positive number and could accept a distance
// of 0.
bool RoundedOverlap(double DistanceSquared, double Radius)
{
	const double Reach = Radius - OverlapTolerance;
	return Reach > 0.0 && DistanceSquared < Reach * Reach;
}

// Separating axis test: two boxes are apart exactly when their projections are apart on one of the
// three face axes of either box or one of the nine cross products of their edges.
bool BoxBox(const FBox& A, const FBox& B)
{
	const FVector Between = B.Center - A.Center;
	auto Separated = [&](const FVector& RawAxis)
	{
		const double Len = Length(RawAxis);
		// Parallel edges have a cross product of about zero, which gives no direction to test.
		// Reporting no separation is right here, since the face axes cover that case.
		if (Len <= 1e-9)
		{
			return false;
		}
		// Unit length keeps the projections in world units, so OverlapTolerance means the same
		// depth on every axis.
		const FVector Axis = RawAxis * (1.0 / Len);
		double RadiusA = 0.0;
		double RadiusB = 0.0;
		for (int I = 0; I < 3; ++I)
		{
			RadiusA += std::abs(Dot(A.Axes[I], Axis)) * A.HalfExtent[I];
			RadiusB += std::abs(Dot(B.Axes[I], Axis)) * B.HalfExtent[I];
		}
		return std::abs(Dot(Between, Axis)) > RadiusA + RadiusB - OverlapTolerance;
	};
	for (int I = 0; I < 3; ++I)
	{
		if (Separated(A.Axes[I]) || Separated(B.Axes[I]))
		{
			return false;
		}
	}
	for (int I = 0; I < 3; ++I)
	{
		for (int J = 0; J < 3; ++J)
		{
			if (Separated(Cross(A.Axes[I], B.Axes[J])))
			{
				return false;
			}
		}
	}
	return true;
}

bool Pair(const FBox& A, const FBox& B)
{
	return BoxBox(A, B);
}
bool Pair(const FBox& A, const FSphere& B)
{
	return RoundedOverlap(PointBoxDistanceSquared(A, B.Center), B.Radius);
}
bool Pair(const FBox& A, const FCapsule& B)
{
	return SegmentNearBox(A, B.SegmentStart(), B.SegmentEnd(), B.Radius - OverlapTolerance);
}
bool Pair(const FSphere& A, const FSphere& B)
{
	return RoundedOverlap(LengthSquared(A.Center - B.Center), A.Radius + B.Radius);
}
bool Pair(const FSphere& A, const FCapsule& B)
{
	const FVector Near = ClosestPointOnSegment(A.Center, B.SegmentStart(), B.SegmentEnd());
	return RoundedOverlap(LengthSquared(A.Center - Near), A.Radius + B.Radius);
}
bool Pair(const FCapsule& A, const FCapsule& B)
{
	const double DistSq =
	    SegmentSegmentDistanceSquared(A.SegmentStart(), A.SegmentEnd(), B.SegmentStart(), B.SegmentEnd());
	return RoundedOverlap(DistSq, A.Radius + B.Radius);
}
// Swaps the arguments to reach the overload written for the other order, such as sphere against
// box. A new shape needs an overload for one order of each pairing, its own type included; without
// it this template would compile and call itself without end.
template <typename TA, typename TB> bool Pair(const TA& A, const TB& B)
{
	return Pair(B, A);
}

// The shared answer for a start within or on the surface of a shape: a hit at time 0 with the
// normal facing back along the segment. A zero-length segment has no direction and gets (0, 0,
// -1).
std::optional<FSegmentHit> Inside(const FVector& Start, const FVector& End)
{
	FSegmentHit Hit;
	Hit.Time = 0.0;
	Hit.Point = Start;
	Hit.Normal = -DirectionOrUp(End - Start);
	Hit.bStartedInside = true;
	return Hit;
}

// Clips the segment against the three pairs of faces; it is in the box from the latest entry to
// the earliest exit. Times are fractions of the segment, so they hold in both frames.
std::optional<FSegmentHit> SegmentBox(const FBox& Box, const FVector& Start, const FVector& End)
{
	const FVector LocalStart = ToLocal(Box, Start);
	const FVector LocalEnd = ToLocal(Box, End);
	const FVector D = LocalEnd - LocalStart;
	double Enter = -std::numeric_limits<double>::infinity();
	double Exit = std::numeric_limits<double>::infinity();
	int EnterAxis = -1;
	bool bInside = true;
	for (int I = 0; I < 3; ++I)
	{
		const double S = LocalStart[I];
		const double H = Box.HalfExtent[I];
		if (std::abs(S) > H)
		{
			bInside = false;
		}
		// Running parallel to these faces, the segment never crosses them: it misses if it starts
		// outside them, otherwise this axis sets no limit.
		if (std::abs(D[I]) <= Tiny)
		{
			if (std::abs(S) > H)
			{
				return std::nullopt;
			}
			continue;
		}
		// With a half extent of 1, a start at -3 and an end at 1, the times are 2/4 = 0.5 and 4/4
		// = 1. Moving the other way reverses them, hence the swap.
		double T1 = (-H - S) / D[I];
		double T2 = (H - S) / D[I];
		if (T1 > T2)
		{
			std::swap(T1, T2);
		}
		if (T1 > Enter)
		{
			Enter = T1;
			EnterAxis = I;
		}
		Exit = std::min(Exit, T2);
	}
	if (bInside)
	{
		return Inside(Start, End);
	}
	// The start is known to be outside here, so a negative entry time means the box lies behind
	// it.
	if (EnterAxis < 0 || Enter > Exit || Enter < 0.0 || Enter > 1.0)
	{
		return std::nullopt;
	}
	FSegmentHit Hit;
	Hit.Time = Enter;
	Hit.Point = Start + (End - Start) * Enter;
	// The entered face looks against the motion on that axis. D is local, but the box axis is in
	// world space, so the normal needs no conversion.
	Hit.Normal = Box.Axes[EnterAxis] * (D[EnterAxis] > 0.0 ? -1.0 : 1.0);
	return Hit;
}

// The first entry of a segment that starts outside the sphere.
std::optional<double> EnterSphere(const FVector& Center, double Radius, const FVector& Start,
                                  const FVector& End)
{
	const FVector M = Start - Center;
	const FVector D = End - Start;
	const double A = Dot(D, D);
	if (A <= Tiny)
	{
		return std::nullopt;
	}
	const double B = Dot(M, D);
	const double C = Dot(M, M) - Radius * Radius;
	const double Disc = B * B - A * C;
	if (Disc < 0.0)
	{
		return std::nullopt;
	}
	// The smaller root is the entry, the larger the exit. For radius 1 at the origin and a segment
	// from x=-3 to x=1, A=16, B=-12 and C=8, so T = (12 - 4)/16 = 0.5.
	const double T = (-B - std::sqrt(Disc)) / A;
	if (T < 0.0 || T > 1.0)
	{
		return std::nullopt;
	}
	return T;
}

std::optional<FSegmentHit> SegmentSphere(const FSphere& Sphere, const FVector& Start, const FVector& End)
{
	if (LengthSquared(Start - Sphere.Center) <= Sphere.Radius * Sphere.Radius)
	{
		return Inside(Start, End);
	}
	const std::optional<double> T = EnterSphere(Sphere.Center, Sphere.Radius, Start, End);
	if (!T)
	{
		return std::nullopt;
	}
	FSegmentHit Hit;
	Hit.Time = *T;
	Hit.Point = Start + (End - Start) * *T;
	Hit.Normal = DirectionOrUp(Hit.Point - Sphere.Center);
	return Hit;
}

// A capsule is the union of a cylinder and two spheres, so the segment's first
// entry is the earliest entry into any of the three.
std::optional<FSegmentHit> SegmentCapsule(const FCapsule& Capsule, const FVector& Start, const FVector& End)
{
	const FVector A = Capsule.SegmentStart();
	const FVector B = Capsule.SegmentEnd();
	const double R = Capsule.Radius;
	if (LengthSquared(Start - ClosestPointOnSegment(Start, A, B)) <= R * R)
	{
		return Inside(Start, End);
	}
	const FVector U = DirectionOrUp(Capsule.Axis);
	const double HalfLength = Capsule.SegmentHalfLength();
	const FVector D = End - Start;
	const FVector M = Start - Capsule.Center;
	double Best = std::numeric_limits<double>::infinity();

	// Removing the part along the axis turns the cylinder test into a circle test in the plane
	// across it. When nothing is left of D, the segment runs along the axis and can enter only
	// through an end sphere.
	const FVector MPerp = M - U * Dot(M, U);
	const FVector DPerp = D - U * Dot(D, U);
	const double QA = Dot(DPerp, DPerp);
	if (QA > Tiny)
	{
		const double QB = Dot(MPerp, DPerp);
		const double QC = Dot(MPerp, MPerp) - R * R;
		const double Disc = QB * QB - QA * QC;
		if (Disc >= 0.0)
		{
			const double T = (-QB - std::sqrt(Disc)) / QA;
			// The cylinder solved here is endless, so an entry beyond the straight part is dropped
			// and left to the end spheres.
			if (T >= 0.0 && T <= 1.0 && std::abs(Dot(M + D * T, U)) <= HalfLength)
			{
				Best = T;
			}
		}
	}
	for (const FVector& CapCenter : {A, B})
	{
		if (const std::optional<double> T = EnterSphere(CapCenter, R, Start, End); T && *T < Best)
		{
			Best = *T;
		}
	}
	// Best is still infinite if nothing was entered; accepted times never exceed 1.
	if (Best > 1.0)
	{
		return std::nullopt;
	}
	FSegmentHit Hit;
	Hit.Time = Best;
	Hit.Point = Start + D * Best;
	// Measured from the nearest point of the inner segment, one formula serves both the side and
	// the rounded ends.
	Hit.Normal = DirectionOrUp(Hit.Point - ClosestPointOnSegment(Hit.Point, A, B));
	return Hit;
}
} // namespace

// Hit times run from 0 at Start to 1 at End. The visitor needs a case for each shape, so one added
// to FShape won't compile until it is handled here and in GetBounds.
std::optional<FSegmentHit> IntersectSegment(const FShape& Shape, const FVector& Start, const FVector& End)
{
	struct FVisitor
	{
		const FVector& Start;
		const FVector& End;
		std::optional<FSegmentHit> operator()(const FBox& S) const { return SegmentBox(S, Start, End); }
		std::optional<FSegmentHit> operator()(const FSphere& S) const { return SegmentSphere(S, Start, End); }
		std::optional<FSegmentHit> operator()(const FCapsule& S) const
		{
			return SegmentCapsule(S, Start, End);
		}
	};
	return std::visit(FVisitor{Start, End}, Shape);
}

bool Overlaps(const FShape& A, const FShape& B)
{
	return std::visit([](const auto& X, const auto& Y) { return Pair(X, Y); }, A, B);
}

void GetBounds(const FShape& Shape, FVector& OutCenter, FVector& OutHalfExtent)
{
	struct FVisitor
	{
		FVector& Center;
		FVector& Extent;
		void operator()(const FBox& S) const
		{
			Center = S.Center;
			const FVector X = S.Axes[0] * S.HalfExtent.X;
			const FVector Y = S.Axes[1] * S.HalfExtent.Y;
			const FVector Z = S.Axes[2] * S.HalfExtent.Z;
			// Each half edge adds its absolute reach on a world axis, the furthest any corner
			// gets. A box with half extents of 1, turned 45 degrees about Z, reaches 0.707 + 0.707
			// = 1.414 on X and Y.
			Extent = {std::abs(X.X) + std::abs(Y.X) + std::abs(Z.X),
			          std::abs(X.Y) + std::abs(Y.Y) + std::abs(Z.Y),
			          std::abs(X.Z) + std::abs(Y.Z) + std::abs(Z.Z)};
		}
		void operator()(const FSphere& S) const
		{
			Center = S.Center;
			Extent = {S.Radius, S.Radius, S.Radius};
		}
		void operator()(const FCapsule& S) const
		{
			Center = S.Center;
			// Upright to the bit (a standing character's): its own direction, as
			// the division by its length of one would give.
			const FVector Half =
			    (S.Axis.X == 0.0 && S.Axis.Y == 0.0 && S.Axis.Z == 1.0 ? S.Axis : DirectionOrUp(S.Axis)) *
			    S.SegmentHalfLength();
			// The end spheres sit at plus and minus Half from the centre, so their furthest reach
			// on an axis is that offset plus the radius.
			Extent = {std::abs(Half.X) + S.Radius, std::abs(Half.Y) + S.Radius, std::abs(Half.Z) + S.Radius};
		}
	};
	std::visit(FVisitor{OutCenter, OutHalfExtent}, Shape);
}
} // namespace Vandrel::Collision
