// The experience curve, the pool helpers and the floored ability amounts.

#include "VandrelCallings.h"
#include "VandrelCombatMath.h"
#include "VandrelExperience.h"
#include "VandrelPools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
// The curve's exponent for the tests that need an ordinary curve. The expected floors below are
// worked out from it, so changing it changes most of them.
constexpr double Exponent = 1.62;

// The floors fit 100 * (level - 1)^1.62 rounded down. For level 3, 2^1.62 is about 3.07 and gives
// 307; for level 10, 9^1.62 is about 35.14 and gives 3514. Level 1 and anything below it, negative
// levels included, start at 0.
TEST(VandrelExperience, LevelFloorsOnTheCurve)
{
	const struct
	{
		int32 Level;
		int64 Floor;
	} Cases[] = {{0, 0},    {1, 0},     {2, 100},    {3, 307},    {4, 592}, {5, 944},
	             {6, 1356}, {10, 3514}, {39, 36245}, {40, 37802}, {-5, 0}};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelExperience::LevelFloor(Case.Level, Exponent), Case.Floor) << Case.Level;
	}
}

// Converting a double outside the int64 range is undefined in C++, so these results have to be
// caught before the conversion. A floor too large to hold, or infinite, becomes the largest int64,
// and one that is not a number becomes 0.
TEST(VandrelExperience, LevelFloorOutsideTheTotalsRangeIsHeldAtTheTop)
{
	EXPECT_EQ(VandrelExperience::LevelFloor(2147483647, 40.0), std::numeric_limits<int64>::max());
	EXPECT_EQ(VandrelExperience::LevelFloor(3, std::numeric_limits<double>::infinity()),
	          std::numeric_limits<int64>::max());
	EXPECT_EQ(VandrelExperience::LevelFloor(3, std::nan("")), 0);
}

// The level is taken as given and not worked out from the total: 500 at level 4 stays level 4,
// though its floor is 592. From the cap upwards there is no next level, so NextLevelAt is 0 while
// the floor is still computed.
TEST(VandrelExperience, FromTotal)
{
	struct FCase
	{
		const char* Name;
		int64 Total;
		int32 Level;
		// When this is false, or the exponent or the cap is unusable, floor and next level are
		// both 0 and bAtCap stays false. The total and the level still come through.
		bool bCurve;
		double Exp;
		int32 Cap;
		int64 WantTotal;
		int64 WantFloor;
		int64 WantNext;
		bool bWantCap;
	};
	const FCase Cases[] = {
	    {"mid level", 600, 4, true, Exponent, 40, 600, 592, 944, false},
	    {"under the floor keeps its level", 500, 4, true, Exponent, 40, 500, 592, 944, false},
	    {"at the cap", 40000, 40, true, Exponent, 40, 40000, 37802, 0, true},
	    {"above the cap", 40000, 41, true, Exponent, 40, 40000, 39385, 0, true},
	    {"no curve", 600, 4, false, Exponent, 40, 600, 0, 0, false},
	    {"cap of 0", 600, 4, true, Exponent, 0, 600, 0, 0, false},
	    {"exponent of 0", 600, 4, true, 0.0, 40, 600, 0, 0, false},
	    {"exponent not finite", 600, 4, true, std::numeric_limits<double>::infinity(), 40, 600, 0, 0, false},
	    {"exponent not a number", 600, 4, true, std::nan(""), 40, 600, 0, 0, false},
	    {"negative total", -5, 1, true, Exponent, 40, 0, 0, 100, false},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelExperience Got =
		    FVandrelExperience::FromTotal(Case.Total, Case.Level, Case.bCurve, Case.Exp, Case.Cap);
		EXPECT_EQ(Got.Total, Case.WantTotal) << Case.Name;
		EXPECT_EQ(Got.Level, Case.Level) << Case.Name;
		EXPECT_EQ(Got.LevelFloor, Case.WantFloor) << Case.Name;
		EXPECT_EQ(Got.NextLevelAt, Case.WantNext) << Case.Name;
		EXPECT_EQ(Got.bAtCap, Case.bWantCap) << Case.Name;
		// FromTotal is given no version, so the field must be 0 whatever the other inputs are.
		EXPECT_EQ(Got.Version, 0) << Case.Name;
	}
}

// The cost is a percentage of the maximum, not of what is left, rounded up to a whole point: 20%
// of 4 is 0.8 and costs 1, 30% is 1.2 and costs 2. A pool that can't pay is left as it was.
TEST(VandrelPools, ChargeCost)
{
	struct FCase
	{
		const char* Name;
		float Current;
		float Maximum;
		int32 Percent;
		bool bAffordable;
		int32 Spent;
		float After;
		// What is missing, rounded up: 60% of 4 costs 3, and with 1.5 in the pool 1.5 is missing,
		// reported as 2. A negative pool counts as empty here, so -2 against a cost of 2 lacks 2
		// and not 4.
		int32 Shortfall;
	};
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	// Two rows need care. A pool with a maximum of 0 can't pay a positive cost and reports the
	// percentage itself, 20, as the shortfall. For the huge pool Spent is held at the largest
	// int32, while the pool still drops all the way to 0.
	const FCase Cases[] = {
	    {"20% of 4", 4.f, 4.f, 20, true, 1, 3.f, 0},
	    {"30% of 4", 4.f, 4.f, 30, true, 2, 2.f, 0},
	    {"20% of 60", 60.f, 60.f, 20, true, 12, 48.f, 0},
	    {"cannot pay", 1.5f, 4.f, 60, false, 0, 1.5f, 2},
	    {"unsized pool", 0.f, 0.f, 20, false, 0, 0.f, 20},
	    {"zero cost", 0.f, 4.f, 0, true, 0, 0.f, 0},
	    {"negative cost", 3.f, 4.f, -10, true, 0, 3.f, 0},
	    {"exactly the cost", 1.f, 4.f, 20, true, 1, 0.f, 0},
	    {"negative pool owes the whole cost", -2.f, 4.f, 50, false, 0, -2.f, 2},
	    {"huge pool", 3.0e38f, 3.0e38f, 100, true, 2147483647, 0.f, 0},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelPoolCharge Got = VandrelPools::ChargeCost(Case.Current, Case.Maximum, Case.Percent);
		EXPECT_EQ(Got.bAffordable, Case.bAffordable) << Case.Name;
		EXPECT_EQ(Got.Spent, Case.Spent) << Case.Name;
		EXPECT_FLOAT_EQ(Got.PoolAfter, Case.After) << Case.Name;
		EXPECT_EQ(Got.Shortfall, Case.Shortfall) << Case.Name;
	}
	// Kept out of the table because a value that is not a number never equals itself, so the
	// result needs isnan. Such a pool can't pay and owes the whole cost of 1.
	const FVandrelPoolCharge NotANumber = VandrelPools::ChargeCost(NaN, 4.f, 20);
	EXPECT_FALSE(NotANumber.bAffordable);
	EXPECT_EQ(NotANumber.Spent, 0);
	EXPECT_EQ(NotANumber.Shortfall, 1);
	EXPECT_TRUE(std::isnan(NotANumber.PoolAfter));
}

// The gain is the product of the last two arguments, and the result stops at the maximum: 3.5 plus
// 4 gives 4. A rate, a time or a maximum of 0 leaves the pool unchanged.
TEST(VandrelPools, RegenStep)
{
	EXPECT_FLOAT_EQ(VandrelPools::RegenStep(0.f, 4.f, 4.0, 1.0), 4.f);
	EXPECT_FLOAT_EQ(VandrelPools::RegenStep(0.f, 4.f, 2.0, 0.5), 1.f);
	EXPECT_FLOAT_EQ(VandrelPools::RegenStep(3.5f, 4.f, 4.0, 1.0), 4.f);
	EXPECT_FLOAT_EQ(VandrelPools::RegenStep(4.f, 4.f, 4.0, 1.0), 4.f);
	EXPECT_FLOAT_EQ(VandrelPools::RegenStep(1.f, 4.f, 0.0, 1.0), 1.f);
	EXPECT_FLOAT_EQ(VandrelPools::RegenStep(1.f, 0.f, 4.0, 1.0), 1.f);
	EXPECT_FLOAT_EQ(VandrelPools::RegenStep(1.f, 4.f, 4.0, 0.0), 1.f);
	EXPECT_FLOAT_EQ(VandrelPools::RegenStep(5.f, 4.f, 4.0, 1.0), 5.f); // above its maximum, left alone
}

TEST(VandrelPools, NamesSpendablesAndRegenKeys)
{
	EXPECT_EQ(VandrelPools::HealthName().ToString(), FString(TEXT("health")));
	EXPECT_EQ(VandrelPools::StaminaName().ToString(), FString(TEXT("stamina")));
	EXPECT_EQ(VandrelPools::FocusName().ToString(), FString(TEXT("focus")));
	EXPECT_EQ(VandrelPools::WeaveName().ToString(), FString(TEXT("weave")));

	const TArray<FName>& Spendable = VandrelPools::SpendablePools();
	// An assert, because the lines below index the array and must not run on a shorter one.
	ASSERT_EQ(Spendable.Num(), 3);
	EXPECT_EQ(Spendable[0], FName(TEXT("stamina")));
	EXPECT_EQ(Spendable[1], FName(TEXT("focus")));
	EXPECT_EQ(Spendable[2], VandrelPools::WeaveName());

	// Names compare without regard to case, so "Weave" finds the same pool as "weave".
	for (const TCHAR* Pool : {TEXT("stamina"), TEXT("focus"), TEXT("weave"), TEXT("Weave")})
	{
		EXPECT_EQ(VandrelPools::FindSpendable(FName(Pool)), FName(Pool)) << FString(Pool).ToUtf8();
	}
	// Health is a pool but not a spendable one, so it is refused here just like an unknown name.
	for (const TCHAR* Pool : {TEXT("none"), TEXT("mana"), TEXT("health")})
	{
		EXPECT_TRUE(VandrelPools::FindSpendable(FName(Pool)).IsNone()) << FString(Pool).ToUtf8();
	}
	EXPECT_TRUE(VandrelPools::FindSpendable(NAME_None).IsNone());

	EXPECT_EQ(FString(VandrelPools::RegenKeyFor(VandrelPools::StaminaName())),
	          FString(TEXT("combat_regen_stamina_per_second")));
	EXPECT_EQ(FString(VandrelPools::RegenKeyFor(VandrelPools::FocusName())),
	          FString(TEXT("combat_regen_focus_per_second")));
	EXPECT_EQ(FString(VandrelPools::RegenKeyFor(VandrelPools::WeaveName())),
	          FString(TEXT("combat_regen_weave_per_second")));
	// A pool without a regeneration key gives a null pointer, which has to be checked for before
	// the key is used as text.
	EXPECT_EQ(VandrelPools::RegenKeyFor(VandrelPools::HealthName()), nullptr);
	EXPECT_EQ(VandrelPools::RegenKeyFor(FName(TEXT("mana"))), nullptr);
}

// The slot is the pool's place in SpendablePools, so reordering that list moves the slots too. A
// name that is not in it, health and none included, gives -1, which must not be used as an index.
TEST(VandrelPools, PoolIndexGivesEachSpendablePoolItsSlotAndEveryOtherNameNone)
{
	const std::pair<FName, int32> Cases[] = {
	    {FName(TEXT("stamina")), 0}, {FName(TEXT("Stamina")), 0}, {FName(TEXT("focus")), 1},
	    {FName(TEXT("WEAVE")), 2},   {FName(TEXT("health")), -1}, {FName(TEXT("mana")), -1},
	    {FName(NAME_None), -1},
	};
	for (const auto& [Pool, Slot] : Cases)
	{
		EXPECT_EQ(VandrelPools::PoolIndex(Pool), Slot) << Pool.ToString().ToUtf8();
	}
	// Every spendable pool has a slot of its own, in their order.
	for (int32 Index = 0; Index < VandrelPools::SpendablePools().Num(); ++Index)
	{
		EXPECT_EQ(VandrelPools::PoolIndex(VandrelPools::SpendablePools()[Index]), Index);
	}
}

// The amount is rounded down to a whole number and never goes below 0: 5 + 1.45 * 10 is 19.5 and
// gives 19. With a modifier of 1.05 a single rounding at the end would turn 20.475 into 20, so the
// expected 19 shows that rounding also happens earlier.
TEST(VandrelCombatMath, FloorScaledAmount)
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	struct FCase
	{
		const char* Name;
		double Flat;
		double Scale;
		float Sheet;
		float Modifier;
		bool bResult;
		float Amount;
	};
	// A flat part that is not a number still succeeds with 0, whereas a bad scale, sheet or
	// modifier makes the call return false.
	const FCase Cases[] = {
	    {"scale 1.9", 0.0, 1.9, 1.f, 1.f, true, 1.f},
	    {"scale 6.4", 0.0, 6.4, 10.f, 1.f, true, 64.f},
	    {"flat and scale", 5.0, 1.45, 10.f, 1.f, true, 19.f},
	    {"with a modifier", 5.0, 1.45, 10.f, 1.05f, true, 19.f},
	    {"no sheet", 0.0, 1.9, 0.f, 1.f, true, 0.f},
	    {"negative flat", -50.0, 1.0, 10.f, 1.f, true, 0.f},
	    {"flat not a number", std::nan(""), 1.0, 10.f, 1.f, true, 0.f},
	    {"scale not a number", 0.0, std::nan(""), 10.f, 1.f, false, 0.f},
	    {"sheet not a number", 0.0, 1.0, NaN, 1.f, false, 0.f},
	    {"modifier not a number", 0.0, 1.0, 10.f, NaN, false, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		// Starts at a value that no case expects, so the rows that return false also prove that
		// the amount is written as 0 and not left alone.
		float Amount = -1.f;
		EXPECT_EQ(
		    VandrelCombatMath::FloorScaledAmount(Case.Flat, Case.Scale, Case.Sheet, Case.Modifier, Amount),
		    Case.bResult)
		    << Case.Name;
		EXPECT_EQ(Amount, Case.Amount) << Case.Name;
	}
}

TEST(VandrelCallings, AshCallings)
{
	const TArray<FName>& Ash = VandrelCallings::AshCallingIds();
	// The order of the two ids is pinned along with their number, and the assert guards the
	// indexing below.
	ASSERT_EQ(Ash.Num(), 2);
	EXPECT_EQ(Ash[0], FName(TEXT("askbarare")));
	EXPECT_EQ(Ash[1], FName(TEXT("askspridare")));
}
} // namespace
