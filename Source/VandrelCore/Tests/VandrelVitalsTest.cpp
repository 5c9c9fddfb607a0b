// Vitals pool arithmetic: a pool following its maximum, hits, heals, revives and
// costs, each against the cases a character sheet and a fight produce.

#include "VandrelVitals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(VandrelVitals, PoolFollowsItsMaximum)
{
	struct FCase
	{
		const char* What;
		float Current;
		float OldMaximum;
		float NewMaximum;
		float Expected;
	};
	// The new value is the old share times the new maximum: 60 of 120 is one half, so 150 gives
	// 75. The old maximum tells two empty pools apart: with 0 the pool was never sized and starts
	// full, with 120 it was emptied and stays at 0. A share above one counts as one, so 200 of 120
	// becomes 150 of 150.
	const FCase Cases[] = {
	    {"a first sheet fills a pool that did not exist", 0, 0, 120, 120},
	    {"a first sheet fills a one-point pool", 0, 0, 1, 1},
	    {"half a pool is still half after it grows", 60, 120, 150, 75},
	    {"a full pool is still full after it grows", 120, 120, 150, 150},
	    {"four fifths is still four fifths after it shrinks", 120, 150, 120, 96},
	    {"a corpse is not resurrected by a bigger pool", 0, 120, 150, 0},
	    {"a maximum of zero empties the pool", 60, 120, 0, 0},
	    {"a pool over its maximum clamps to full", 200, 120, 150, 150},
	    {"a pool over an unchanged maximum clamps to full", 200, 120, 120, 120},
	    {"a negative maximum is no pool", 60, 120, -5, 0},
	};
	for (const FCase& Case : Cases)
	{
		// The third argument says whether the sheet has the stat at all. It is true for the whole
		// table, and the false case follows below.
		EXPECT_FLOAT_EQ(VandrelVitals::RescalePool(Case.Current, Case.OldMaximum, true, Case.NewMaximum),
		                Case.Expected)
		    << Case.What;
	}
	// A sheet that arrives after a hit keeps the share, not the number.
	float Health = VandrelVitals::RescalePool(0, 0, true, 120);
	VandrelVitals::ApplyDamage(Health, 45);
	// The hit leaves 75 of 120, a share of 0.625, and 0.625 of 132 is 82.5. Keeping the number
	// would have given 75.
	EXPECT_FLOAT_EQ(VandrelVitals::RescalePool(Health, 120, true, 132), 82.5f);

	// Without the stat the pool goes, whatever it held.
	EXPECT_EQ(VandrelVitals::RescalePool(60, 120, false, 120), 0.f);

	// An unchanged maximum leaves the value bit for bit, however often it comes.
	float Current = 82.5f / 3.f;
	const float Start = Current;
	for (int32 Fetch = 0; Fetch < 1000; ++Fetch)
	{
		Current = VandrelVitals::RescalePool(Current, 132, true, 132);
	}
	// The comparison is exact on purpose. EXPECT_FLOAT_EQ allows a few units in the last place and
	// could hide a small drift from dividing and multiplying again.
	EXPECT_EQ(Current, Start);
	// There and back is the same share.
	const float Grown = VandrelVitals::RescalePool(77.f, 120, true, 170);
	// Here the maximum really changes, so both steps may round and a small tolerance is needed.
	EXPECT_NEAR(VandrelVitals::RescalePool(Grown, 170, true, 120), 77.f, 0.0005f);
}

TEST(VandrelVitals, Hits)
{
	struct FCase
	{
		const char* What;
		float Health;
		float Damage;
		float Remaining;
		// Applied is what the pool really lost, not what was asked for: a hit of 1000 on 100
		// reports 100.
		float Applied;
		// Fatal means that this hit took the pool from above zero to zero. A pool already at zero
		// reports false, so a death handled on this flag is not handled twice.
		bool bFatal;
	};
	const FCase Cases[] = {
	    {"an ordinary hit", 100, 30, 70, 30, false},
	    {"a hit for exactly the pool", 100, 100, 0, 100, true},
	    {"a hit one point short of the pool", 100, 99, 1, 99, false},
	    {"overkill leaves zero and reports the pool", 100, 1000, 0, 100, true},
	    {"a huge hit", 100, 1e30f, 0, 100, true},
	    {"negative damage does not heal", 100, -50, 100, 0, false},
	    {"zero damage changes nothing", 100, 0, 100, 0, false},
	    {"a NaN hit changes nothing", 100, std::numeric_limits<float>::quiet_NaN(), 100, 0, false},
	    {"a corpse takes nothing and does not die again", 0, 50, 0, 0, false},
	};
	for (const FCase& Case : Cases)
	{
		float Health = Case.Health;
		// ApplyDamage changes Health in place and returns what it did, so both the variable and
		// the step have to be checked.
		const VandrelVitals::FDamageStep Step = VandrelVitals::ApplyDamage(Health, Case.Damage);
		EXPECT_FLOAT_EQ(Health, Case.Remaining) << Case.What;
		EXPECT_FLOAT_EQ(Step.Applied, Case.Applied) << Case.What;
		EXPECT_EQ(Step.bFatal, Case.bFatal) << Case.What;
		// Nothing is lost or invented: what was applied and what remains add up to the starting
		// health, also for overkill, negative and NaN damage.
		EXPECT_FLOAT_EQ(Step.Applied + Health, Case.Health) << Case.What;
		EXPECT_GE(Health, 0.f) << Case.What;
	}

	// 7 times 0.5 is 3.5 and the fraction is dropped to give 3. At a factor of 1 the damage passes
	// through with its fraction, so 7.5 stays 7.5.
	EXPECT_EQ(VandrelVitals::ScaleDamageTaken(7.f, 0.5f), 3.f);
	EXPECT_EQ(VandrelVitals::ScaleDamageTaken(7.5f, 1.0f), 7.5f);
	EXPECT_EQ(VandrelVitals::ScaleDamageTaken(7.5f, 2.0f), 15.f);
	EXPECT_EQ(VandrelVitals::ScaleDamageTaken(7.f, 0.f), 0.f);
}

TEST(VandrelVitals, HealsRevivesAndCosts)
{
	struct FHeal
	{
		const char* What;
		float Health;
		float MaxHealth;
		float Amount;
		float Applied;
		float After;
	};
	// A heal needs a living pool with room in it. 90 of 100 takes only 10 of a 20 point heal,
	// while a pool at zero takes none and has to be brought back by a revive. Negative and NaN
	// amounts leave the health as it was.
	const FHeal Heals[] = {
	    {"a heal lands whole", 40, 100, 25, 25, 65},
	    {"a heal stops at full", 90, 100, 20, 10, 100},
	    {"a full pool takes nothing", 100, 100, 20, 0, 100},
	    {"a corpse is not healed", 0, 100, 20, 0, 0},
	    {"an unsized pool takes nothing", 0, 0, 20, 0, 0},
	    {"a negative heal lands nothing", 40, 100, -5, 0, 40},
	    {"a NaN heal lands nothing", 40, 100, std::numeric_limits<float>::quiet_NaN(), 0, 40},
	};
	for (const FHeal& Case : Heals)
	{
		float Health = Case.Health;
		EXPECT_FLOAT_EQ(VandrelVitals::ApplyHeal(Health, Case.MaxHealth, Case.Amount), Case.Applied)
		    << Case.What;
		EXPECT_FLOAT_EQ(Health, Case.After) << Case.What;
	}

	const float Maxima[] = {120, 100, 80, 60};
	const float Halves[] = {60, 50, 40, 30};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_FLOAT_EQ(VandrelVitals::RevivedValue(Maxima[Index], 0.5), Halves[Index]);
		// The fraction is capped at one, so asking for twice the maximum revives at the maximum
		// and not above it.
		EXPECT_FLOAT_EQ(VandrelVitals::RevivedValue(Maxima[Index], 2.0), Maxima[Index]);
		EXPECT_EQ(VandrelVitals::RevivedValue(Maxima[Index], 0.0), 0.f);
	}
	EXPECT_EQ(VandrelVitals::RevivedValue(0.f, 1.0), 0.f);
	// A NaN fraction gives zero. Let through, it would make the pool NaN, and later comparisons
	// against that pool would be false.
	EXPECT_EQ(VandrelVitals::RevivedValue(100.f, std::nan("")), 0.f);

	float Pool = 10.f;
	EXPECT_TRUE(VandrelVitals::PayFrom(Pool, 4));
	EXPECT_FLOAT_EQ(Pool, 6.f);
	// Payment is all or nothing: 7 cannot be paid from 6, and the pool keeps its 6. A cost equal
	// to the pool is allowed and empties it.
	EXPECT_FALSE(VandrelVitals::PayFrom(Pool, 7));
	EXPECT_FLOAT_EQ(Pool, 6.f);
	EXPECT_TRUE(VandrelVitals::PayFrom(Pool, 6));
	EXPECT_EQ(Pool, 0.f);
	Pool = 5.f;
	// A cost of zero or less is refused even though the pool could cover it, so false does not
	// only mean too little. Subtracting -3 would have added 3 to the pool.
	EXPECT_FALSE(VandrelVitals::PayFrom(Pool, 0));
	EXPECT_FALSE(VandrelVitals::PayFrom(Pool, -3));
	EXPECT_FLOAT_EQ(Pool, 5.f);
	float Broken = std::numeric_limits<float>::quiet_NaN();
	// Comparisons with NaN are false, so a check that only asked whether the pool is smaller than
	// the cost would let this payment through.
	EXPECT_FALSE(VandrelVitals::PayFrom(Broken, 1));
}
} // namespace
