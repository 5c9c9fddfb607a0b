// Fresh snapshot records and the action bar's slot lookup.

#include "VandrelBagSnapshot.h"
#include "VandrelBar.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelExperience.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelStat.h"

#include <gtest/gtest.h>

namespace
{
TEST(VandrelSnapshotRecords, FreshRecordsHaveTheirDefaults)
{
	const FVandrelBagSnapshot Bag;
	EXPECT_EQ(Bag.Version, 0);
	EXPECT_EQ(Bag.Slots, 0);
	EXPECT_FALSE(Bag.bCopperKnown);

	const FVandrelWornItem Worn;
	EXPECT_EQ(Worn.Durability, -1);
	EXPECT_EQ(Worn.DurabilityMax, -1);

	EXPECT_EQ(FVandrelJournalQuest().MinLevel, 1);
	const FVandrelJournalStep Step;
	EXPECT_EQ(Step.RequiredCount, 1);
	EXPECT_EQ(Step.Current, 0);
	EXPECT_FALSE(Step.bSatisfied);

	EXPECT_EQ(FVandrelExperience().Version, 0);
	EXPECT_FALSE(FVandrelExperience().bAtCap);
	EXPECT_EQ(FVandrelEquipmentSnapshot().Version, 0);
	EXPECT_EQ(FVandrelJournalSnapshot().Version, 0);
	EXPECT_EQ(FVandrelBar().Version, 0);
	EXPECT_TRUE(FVandrelStat().Name.IsNone());
}

TEST(VandrelSnapshotRecords, FindSlotTakesTheFirstRowWithTheNumber)
{
	FVandrelBar Bar;
	for (const int32 SlotNo : {0, 3, 3})
	{
		FVandrelBarSlot Slot;
		Slot.SlotNo = SlotNo;
		Slot.Name = FString::Printf(TEXT("row %d"), Bar.Slots.Num());
		Bar.Slots.Add(Slot);
	}
	const FVandrelBarSlot* Three = Bar.FindSlot(3);
	ASSERT_NE(Three, nullptr);
	EXPECT_EQ(Three, &Bar.Slots[1]);
	EXPECT_EQ(Three->Name, FString(TEXT("row 1")));
	EXPECT_EQ(Bar.FindSlot(0), &Bar.Slots[0]);
	EXPECT_EQ(Bar.FindSlot(1), nullptr);
	EXPECT_EQ(Bar.FindSlot(-1), nullptr);
	EXPECT_EQ(FVandrelBar().FindSlot(0), nullptr);
}
} // namespace
