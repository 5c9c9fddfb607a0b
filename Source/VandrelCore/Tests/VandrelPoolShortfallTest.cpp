// Whether a slot's pool can pay its cost, read from the interface's six pool
// values, and the tile's wash when it cannot.

#include "VandrelPoolShortfall.h"
#include "VandrelBar.h"
#include "VandrelPools.h"

#include <gtest/gtest.h>

namespace
{
FVandrelBarSlot Costing(int32 Cost, const TCHAR* Pool)
{
	FVandrelBarSlot Slot;
	Slot.Cost = Cost;
	Slot.CostResource = FName(Pool);
	return Slot;
}
} // namespace

TEST(VandrelPoolShortfall, IsShortfallPricesTheCostAsTheZoneDoes)
{
	struct FCase
	{
		bool bFilled;
		int32 Cost;
		const TCHAR* Pool;
		float Current;
		float Maximum;
		bool bShort;
	};
	const FCase Cases[] = {
	    {true, 20, TEXT("stamina"), 11.9f, 60.f, true}, // the price is 12
	    {true, 20, TEXT("stamina"), 12.f, 60.f, false},
	    {true, 20, TEXT("stamina"), 10.f, 60.f, true},
	    {true, 20, TEXT("weave"), 100.f, 100.f, false},
	    {false, 20, TEXT("stamina"), 0.f, 60.f, false}, // an empty slot
	    {true, 0, TEXT("stamina"), 0.f, 60.f, false},   // a free ability
	    {true, 20, TEXT("none"), 0.f, 60.f, false},
	    {true, 20, TEXT("health"), 0.f, 60.f, false}, // not spendable
	    {true, 20, TEXT("focus"), 0.f, 0.f, false},   // an unsized pool
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(
		    VandrelPools::IsShortfall(Case.bFilled, Case.Cost, FName(Case.Pool), Case.Current, Case.Maximum),
		    Case.bShort)
		    << FName(Case.Pool).ToString().ToUtf8() << " " << Case.Current << " of " << Case.Maximum;
	}
}

TEST(VandrelPoolShortfall, SlotsReadTheirPoolFromTheSixValues)
{
	TArray<float> Pools;
	VandrelPools::SetPoolValues(Pools, VandrelPools::StaminaName(), 10.f, 60.f);
	VandrelPools::SetPoolValues(Pools, VandrelPools::WeaveName(), 100.f, 100.f);
	VandrelPools::SetPoolValues(Pools, FName(TEXT("health")), 5.f, 5.f); // no place in the table
	ASSERT_EQ(Pools.Num(), 6);
	const float Expected[6] = {10.f, 0.f, 100.f, 60.f, 0.f, 100.f};
	for (int32 Index = 0; Index < 6; ++Index)
	{
		EXPECT_FLOAT_EQ(Pools[Index], Expected[Index]) << Index;
	}

	const FVandrelBarSlot Stamina = Costing(20, TEXT("stamina"));
	const FVandrelBarSlot Weave = Costing(20, TEXT("weave"));
	const FVandrelBarSlot Focus = Costing(20, TEXT("focus")); // unsized here
	EXPECT_TRUE(VandrelPools::SlotShortfall(&Stamina, Pools));
	EXPECT_FALSE(VandrelPools::SlotShortfall(&Weave, Pools));
	EXPECT_FALSE(VandrelPools::SlotShortfall(&Focus, Pools));
	EXPECT_FALSE(VandrelPools::SlotShortfall(nullptr, Pools));
	// A table never written reads 0 and 0: nothing is sized, nothing is short.
	EXPECT_FALSE(VandrelPools::SlotShortfall(&Stamina, TArray<float>()));
}

TEST(VandrelPoolShortfall, ShortTilesWearABlueWash)
{
	EXPECT_EQ(VandrelPools::ShortfallTint(true), FLinearColor(0.5f, 0.5f, 1.0f, 1.0f));
	EXPECT_EQ(VandrelPools::ShortfallTint(false), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
}
