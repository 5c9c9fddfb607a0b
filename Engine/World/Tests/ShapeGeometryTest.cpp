/*
 * Runs tables of shapes through segment tests and overlap tests, and a few shapes through the
 * bounds calculation, against answers worked out by hand. Small builders make the boxes, capsules
 * and spheres; a table row carries its shapes with the expected answer, and one loop per table
 * checks the rows under a trace that names the failing one. Sizes are radii and half extents, and
 * a hit's time is the fraction of the segment covered, from 0 at its start to 1 at its end.
 */
#include "Collision/ShapeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Vandrel::Collision;

namespace
{
// Axes keeps its default, and the expected values hold only while that default is the world's X, Y
// and Z. TurnedBox relies on it too, since it replaces just the first two axes.
FBox AxisBox(FVector Center, FVector Half)
{
	FBox Box;
	Box.Center = Center;
	Box.HalfExtent = Half;
	return Box;
}

// A box turned 45 degrees about Z.
FBox TurnedBox(FVector Center, FVector Half)
{
	FBox Box = AxisBox(Center, Half);
	// This is both the cosine and the sine of 45 degrees, so the new axes stay perpendicular and
	// of unit length. A half extent of 10 then reaches 10 * sqrt(2), about 14.14, along the
	// world's X.
	const double C = std::sqrt(0.5);
	Box.Axes[0] = {C, C, 0};
	Box.Axes[1] = {-C, C, 0};
	return Box;
}

// HalfHeight includes the rounded cap: with radius 20 and half height 60 the straight side ends 40
// from the centre and the tip lies at 60.
FCapsule Upright(FVector Center, double Radius, double HalfHeight)
{
	FCapsule Capsule;
	Capsule.Center = Center;
	Capsule.Radius = Radius;
	Capsule.HalfHeight = HalfHeight;
	return Capsule;
}

FSphere Ball(FVector Center, double Radius)
{
	return FSphere{Center, Radius};
}

struct FSegmentCase
{
	std::string Name;
	FShape Shape;
	FVector Start;
	FVector End;
	bool bHits;
	// Time, Normal and bInside are compared only when bHits is true; rows that miss fill them with
	// zeros.
	double Time;
	// For a start inside the shape the expected normal points back against the direction of
	// travel, so moving along +Z gives {0, 0, -1}.
	FVector Normal;
	bool bInside;
};
} // namespace

TEST(ShapeGeometry, SegmentsMeetEachShapeAtItsSurface)
{
	const double Diag = std::sqrt(0.5);
	// In "box face" the near face is at 100 - 10 = 90, and 90 / 200 gives 0.45. In "turned box
	// corner" the segment meets the edge shared by two faces at the same moment; the expected
	// normal is the one of the face across Axes[0]. "capsule cap" falls from 200 to the tip at 60,
	// which is 140 / 200 = 0.7.
	const FSegmentCase Cases[] = {
	    {"box face",
	     AxisBox({100, 0, 0}, {10, 50, 50}),
	     {0, 0, 0},
	     {200, 0, 0},
	     true,
	     0.45,
	     {-1, 0, 0},
	     false},
	    {"box from above",
	     AxisBox({0, 0, 0}, {50, 50, 10}),
	     {0, 0, 100},
	     {0, 0, -100},
	     true,
	     0.45,
	     {0, 0, 1},
	     false},
	    {"box passes beside",
	     AxisBox({100, 0, 0}, {10, 10, 10}),
	     {0, 20, 0},
	     {200, 20, 0},
	     false,
	     0,
	     {},
	     false},
	    {"box out of reach", AxisBox({100, 0, 0}, {10, 10, 10}), {0, 0, 0}, {80, 0, 0}, false, 0, {}, false},
	    {"box behind start",
	     AxisBox({-100, 0, 0}, {10, 10, 10}),
	     {0, 0, 0},
	     {200, 0, 0},
	     false,
	     0,
	     {},
	     false},
	    {"start inside box",
	     AxisBox({0, 0, 0}, {10, 10, 10}),
	     {0, 0, 0},
	     {100, 0, 0},
	     true,
	     0,
	     {-1, 0, 0},
	     true},
	    {"turned box corner",
	     TurnedBox({100, 0, 0}, {10, 10, 10}),
	     {0, 0, 0},
	     {200, 0, 0},
	     true,
	     (100 - 10 * std::sqrt(2.0)) / 200,
	     {-Diag, -Diag, 0},
	     false},
	    {"sphere", Ball({100, 0, 0}, 20), {0, 0, 0}, {200, 0, 0}, true, 0.4, {-1, 0, 0}, false},
	    {"sphere missed", Ball({100, 30, 0}, 20), {0, 0, 0}, {200, 0, 0}, false, 0, {}, false},
	    {"start inside sphere", Ball({0, 0, 0}, 20), {5, 0, 0}, {5, 0, 100}, true, 0, {0, 0, -1}, true},
	    {"capsule side",
	     Upright({100, 0, 0}, 20, 60),
	     {0, 0, 10},
	     {200, 0, 10},
	     true,
	     0.4,
	     {-1, 0, 0},
	     false},
	    {"capsule cap", Upright({0, 0, 0}, 20, 60), {0, 0, 200}, {0, 0, 0}, true, 0.7, {0, 0, 1}, false},
	    {"capsule above", Upright({100, 0, 0}, 20, 60), {0, 0, 70}, {200, 0, 70}, false, 0, {}, false},
	    {"zero-length outside", Ball({0, 0, 0}, 20), {50, 0, 0}, {50, 0, 0}, false, 0, {}, false},
	};
	for (const FSegmentCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const std::optional<FSegmentHit> Hit = IntersectSegment(Case.Shape, Case.Start, Case.End);
		// A mismatch ends the whole test, because the checks further down read through Hit.
		ASSERT_EQ(Hit.has_value(), Case.bHits);
		if (!Hit)
		{
			continue;
		}
		EXPECT_NEAR(Hit->Time, Case.Time, 1e-9);
		EXPECT_EQ(Hit->bStartedInside, Case.bInside);
		EXPECT_NEAR(Hit->Normal.X, Case.Normal.X, 1e-9);
		EXPECT_NEAR(Hit->Normal.Y, Case.Normal.Y, 1e-9);
		EXPECT_NEAR(Hit->Normal.Z, Case.Normal.Z, 1e-9);
		// The point must lie on the segment at the expected time, so a start inside the shape has
		// to report Start itself.
		const FVector Expected = Case.Start + (Case.End - Case.Start) * Case.Time;
		EXPECT_NEAR(Length(Hit->Point - Expected), 0.0, 1e-9);
	}
}

struct FOverlapCase
{
	std::string Name;
	FShape A;
	FShape B;
	bool bOverlaps;
};

TEST(ShapeGeometry, OverlapNeedsPenetrationNotContact)
{
	// Equal distances count as contact only: boxes of half size 10 are apart at 20 and overlap at
	// 19. "sphere near box corner" has a gap of 12 in both X and Y, about 16.97, just over its
	// radius of 16. In "capsule cap over box edge" the cap's centre is at height 68 - 45 = 23, so
	// the edge is 10 across and 13 down, about 16.4 against a radius of 15.
	const FOverlapCase Cases[] = {
	    {"boxes apart", AxisBox({0, 0, 0}, {10, 10, 10}), AxisBox({25, 0, 0}, {10, 10, 10}), false},
	    {"boxes touching", AxisBox({0, 0, 0}, {10, 10, 10}), AxisBox({20, 0, 0}, {10, 10, 10}), false},
	    {"boxes penetrating", AxisBox({0, 0, 0}, {10, 10, 10}), AxisBox({19, 0, 0}, {10, 10, 10}), true},
	    // Axis-aligned bounds would overlap here; the turned box's faces do not.
	    {"turned box clear of corner", TurnedBox({0, 0, 0}, {10, 10, 10}), AxisBox({20, 20, 0}, {10, 10, 10}),
	     false},
	    {"turned box edge inside", TurnedBox({0, 0, 0}, {10, 10, 10}), AxisBox({22, 0, 0}, {10, 10, 10}),
	     true},
	    {"sphere touching box", AxisBox({0, 0, 0}, {10, 10, 10}), Ball({30, 0, 0}, 20), false},
	    {"sphere in box", AxisBox({0, 0, 0}, {10, 10, 10}), Ball({29, 0, 0}, 20), true},
	    {"sphere near box corner", AxisBox({0, 0, 0}, {10, 10, 10}), Ball({22, 22, 0}, 16), false},
	    {"capsule standing on floor", AxisBox({0, 0, -10}, {500, 500, 10}), Upright({0, 0, 96}, 42, 96),
	     false},
	    {"capsule sunk into floor", AxisBox({0, 0, -10}, {500, 500, 10}), Upright({0, 0, 90}, 42, 96), true},
	    {"capsule in wall", AxisBox({100, 0, 0}, {10, 200, 200}), Upright({80, 0, 0}, 42, 96), true},
	    {"capsule beside wall", AxisBox({100, 0, 0}, {10, 200, 200}), Upright({40, 0, 0}, 42, 96), false},
	    // Their bounds overlap at the box's top edge; the rounded cap does not reach it.
	    {"capsule cap over box edge", AxisBox({0, 0, 0}, {10, 10, 10}), Upright({20, 0, 68}, 15, 60), false},
	    {"spheres", Ball({0, 0, 0}, 10), Ball({15, 0, 0}, 10), true},
	    {"spheres touching", Ball({0, 0, 0}, 10), Ball({20, 0, 0}, 10), false},
	    {"sphere on capsule side", Upright({0, 0, 0}, 20, 60), Ball({29, 0, 30}, 10), true},
	    {"sphere past capsule cap", Upright({0, 0, 0}, 20, 60), Ball({0, 0, 71}, 10), false},
	    {"capsules side by side", Upright({0, 0, 0}, 20, 60), Upright({39, 0, 50}, 20, 60), true},
	    {"capsules stacked", Upright({0, 0, 0}, 20, 60), Upright({0, 0, 121}, 20, 60), false},
	};
	for (const FOverlapCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(Overlaps(Case.A, Case.B), Case.bOverlaps);
		// The answer must not depend on which shape is given first, so each pair is asked both
		// ways.
		EXPECT_EQ(Overlaps(Case.B, Case.A), Case.bOverlaps);
	}
}

TEST(ShapeGeometry, BoundsEncloseTurnedShapes)
{
	FVector Center;
	FVector Extent;
	// X and Y each collect 10 * sqrt(0.5) from both turned axes, which makes 10 * sqrt(2); Z keeps
	// its 2 because the turn is about Z.
	GetBounds(TurnedBox({5, 0, 0}, {10, 10, 2}), Center, Extent);
	EXPECT_NEAR(Extent.X, 10 * std::sqrt(2.0), 1e-9);
	EXPECT_NEAR(Extent.Y, 10 * std::sqrt(2.0), 1e-9);
	EXPECT_NEAR(Extent.Z, 2, 1e-9);
	EXPECT_NEAR(Center.X, 5, 1e-9);

	GetBounds(Upright({0, 0, 0}, 42, 96), Center, Extent);
	EXPECT_NEAR(Extent.X, 42, 1e-9);
	EXPECT_NEAR(Extent.Z, 96, 1e-9);
}
