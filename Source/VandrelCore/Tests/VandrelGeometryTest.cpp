// The soft pick's cone search.

#include "VandrelGeometry.h"

#include <gtest/gtest.h>

#include <string>

// Each row is one call to NearestPointInCone, checked by the index it returns. Distance counts in
// the horizontal plane, and reach, minimum and arc all include their own limit.
TEST(VandrelGeometry, TheConeSearchTakesTheNearestQualifyingPoint)
{
	const FVector Origin(100.0, 200.0, 50.0);
	const FVector Ahead15 = Origin + FVector(1500.0, 0.0, 0.0);
	// The planar distance is 400 but the full length is 500. The row with a minimum of 500 depends
	// on this: a three-dimensional measure would put the point exactly on the inclusive minimum
	// and return index 1 instead of 0.
	const FVector Ahead4 = Origin + FVector(400.0, 0.0, 300.0); // height is not distance
	const FVector Behind8 = Origin + FVector(-800.0, 0.0, 0.0);
	const FVector Side6 = Origin + FVector(0.0, 600.0, 0.0);
	const FVector Far25 = Origin + FVector(2500.0, 0.0, 0.0);
	struct FCase
	{
		std::string Name;
		TArray<FVector> Points;
		float Reach;
		float Min;
		bool bCone;
		// The full opening angle in degrees, half to each side of the facing: with 90, the offset
		// (100, 100) lies exactly 45 degrees off and still counts. Without bCone the value has no
		// say, so rows pass 0 there and still find a point behind.
		float Arc;
		// Index into Points, or -1 when nothing qualifies.
		int32 Expected;
		// Being the last member, it can be left out of a row, which then faces along +X.
		FVector Facing = FVector(1.0, 0.0, 0.0);
	};
	const FCase Cases[] = {
	    {"no arc: the nearest wins", {Ahead15, Ahead4, Behind8}, 2000, 0, false, 0, 1},
	    {"no arc: behind is found", {Behind8}, 2000, 0, false, 0, 0},
	    {"a 90 degree arc leaves out what is behind", {Behind8}, 2000, 0, true, 90, -1},
	    {"nor what is to the side", {Side6}, 2000, 0, true, 90, -1},
	    {"the arc keeps what is ahead", {Behind8, Ahead15}, 2000, 0, true, 90, 1},
	    {"exactly on the cone's edge is in", {Origin + FVector(100.0, 100.0, 0.0)}, 2000, 0, true, 90, 0},
	    {"out of reach", {Far25}, 2000, 0, false, 0, -1},
	    {"exactly at the reach is in", {Origin + FVector(2000.0, 0.0, 0.0)}, 2000, 0, false, 0, 0},
	    {"a minimum skips the near point", {Ahead15, Ahead4, Behind8}, 2000, 500, true, 90, 0},
	    {"exactly at the minimum is in", {Origin + FVector(500.0, 0.0, 0.0)}, 2000, 500, false, 0, 0},
	    {"a minimum that excludes all", {Ahead4}, 2000, 1900, false, 0, -1},
	    {"equal distances: the lower index",
	     {Ahead15, Behind8 + FVector(-700.0, 0.0, 0.0)},
	     2000,
	     0,
	     false,
	     0,
	     0},
	    {"the other way round", {Behind8 + FVector(-700.0, 0.0, 0.0), Ahead15}, 2000, 0, false, 0, 0},
	    {"within a centimetre of the best does not replace it",
	     {Origin + FVector(1000.0, 0.0, 0.0), Origin + FVector(999.5, 0.0, 0.0)},
	     2000,
	     0,
	     false,
	     0,
	     0},
	    {"more than a centimetre nearer does",
	     {Origin + FVector(1000.0, 0.0, 0.0), Origin + FVector(998.0, 0.0, 0.0)},
	     2000,
	     0,
	     false,
	     0,
	     1},
	    {"an empty list", {}, 2000, 0, false, 0, -1},
	    {"a zero reach", {Ahead4}, 0, 0, false, 0, -1},
	    {"a zero arc with the cone", {Ahead4}, 2000, 0, true, 0, -1},
	    {"a point at the origin needs no direction", {Origin}, 2000, 0, true, 10, 0},
	    {"a straight-up facing finds nothing", {Ahead4}, 2000, 0, true, 90, -1, FVector(0.0, 0.0, 1.0)},
	    {"the facing's height is dropped", {Ahead4}, 2000, 0, true, 90, 0, FVector(1.0, 0.0, 5.0)},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelGeometry::NearestPointInCone(Origin, Case.Facing, Case.Points, Case.Reach, Case.Min,
		                                              Case.bCone, Case.Arc),
		          Case.Expected)
		    << Case.Name;
	}
}
