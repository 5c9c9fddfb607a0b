// A creature's record of who hurt it.

#include "VandrelAttribution.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The list is keyed by character id. A first hit appends an entry and later hits update it in
// place, so the order stays that of the first hits.
TEST(VandrelAttribution, HitsAreCreditedPerCharacterInFirstHitOrder)
{
	TArray<FVandrelCreatureAttribution> List;
	EXPECT_TRUE(VandrelAttribution::RecordHit(List, TEXT("char-a"), TEXT("vaktare"), 8.f, 10.0, TEXT("")));
	EXPECT_TRUE(VandrelAttribution::RecordHit(List, TEXT("char-a"), TEXT("askbarare"), 6.f, 12.0,
	                                          TEXT("pathfinder_loose_arrow")));
	EXPECT_TRUE(VandrelAttribution::RecordHit(List, TEXT("char-b"), TEXT("vaktare"), 2.f, 13.0, TEXT("")));
	// Ids match ignoring case; an empty ability is a basic attack and replaces the last one.
	EXPECT_TRUE(VandrelAttribution::RecordHit(List, TEXT("CHAR-A"), TEXT("x"), 1.f, 14.0, TEXT("")));

	ASSERT_EQ(List.Num(), 2);
	// 8 + 6 + 1 = 15. Time and ability come from the last hit, while the id's spelling and the
	// second field stay as the first hit gave them, despite "askbarare" and "x" later.
	EXPECT_EQ(List[0],
	          (FVandrelCreatureAttribution{TEXT("char-a"), TEXT("vaktare"), 15.f, 14.0, TEXT(""), false}));
	EXPECT_EQ(List[1],
	          (FVandrelCreatureAttribution{TEXT("char-b"), TEXT("vaktare"), 2.f, 13.0, TEXT(""), false}));

	const TArray<FVandrelCreatureAttribution> Before = List;
	// NaN needs its own case: it compares false with everything, so a test for amounts at or below
	// zero would let it through and spoil the total for good.
	for (const float Refused : {0.f, -3.f, std::numeric_limits<float>::quiet_NaN()})
	{
		EXPECT_FALSE(
		    VandrelAttribution::RecordHit(List, TEXT("char-a"), TEXT("vaktare"), Refused, 20.0, TEXT("")));
	}
	EXPECT_FALSE(VandrelAttribution::RecordHit(List, TEXT(""), TEXT("vaktare"), 5.f, 20.0, TEXT("")));
	// Comparing whole lists shows that a refused hit leaves the time alone as well as the total.
	EXPECT_EQ(List, Before);
}

TEST(VandrelAttribution, DeathMarks)
{
	TArray<FVandrelCreatureAttribution> List;
	VandrelAttribution::RecordHit(List, TEXT("char-a"), TEXT("vaktare"), 8.f, 10.0, TEXT(""));
	VandrelAttribution::RecordHit(List, TEXT("char-b"), TEXT("vaktare"), 3.f, 11.0, TEXT(""));

	// An id with no entry is not added by a death.
	EXPECT_FALSE(VandrelAttribution::MarkDied(List, TEXT("char-c")));
	EXPECT_FALSE(VandrelAttribution::MarkDied(List, TEXT("")));
	EXPECT_FALSE(List[0].bDied);
	EXPECT_FALSE(List[1].bDied);

	EXPECT_TRUE(VandrelAttribution::MarkDied(List, TEXT("Char-B")));
	EXPECT_FALSE(List[0].bDied);
	EXPECT_TRUE(List[1].bDied);
	// A later hit keeps the mark.
	VandrelAttribution::RecordHit(List, TEXT("char-b"), TEXT("vaktare"), 1.f, 12.0, TEXT(""));
	EXPECT_TRUE(List[1].bDied);
}
} // namespace
