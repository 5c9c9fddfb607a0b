// A character's recorded choices: unread until told otherwise, one record per
// choice, found by its choice.

#include "VandrelChoiceRecords.h"

#include <gtest/gtest.h>

namespace
{
// A fresh set counts as unread and Find gives null; the first Upsert turns bRead on without a
// separate call.
TEST(VandrelChoiceRecords, AnUpsertMarksTheSetReadAndKeepsOneRecordPerChoice)
{
	FVandrelChoiceRecords Records;
	EXPECT_FALSE(Records.bRead);
	EXPECT_EQ(Records.Find(FName(TEXT("choice_fixture"))), nullptr);

	Records.Upsert(
	    {FName(TEXT("choice_fixture")), FName(TEXT("opt_first")), TEXT("2026-09-26T22:00:00+00:00")});
	Records.Upsert({FName(TEXT("choice_other")), FName(TEXT("opt_a")), FString()});
	EXPECT_TRUE(Records.bRead);
	ASSERT_EQ(Records.Records.Num(), 2);

	// Names compare without regard to case, so this replaces the first row: the count stays 2, and
	// both the option and the time are overwritten, not just one of them.
	Records.Upsert({FName(TEXT("CHOICE_FIXTURE")), FName(TEXT("opt_second")), TEXT("later")});
	ASSERT_EQ(Records.Records.Num(), 2) << "the same choice, whatever its letter case";
	const FVandrelChoiceRecord* Found = Records.Find(FName(TEXT("choice_fixture")));
	ASSERT_NE(Found, nullptr);
	EXPECT_EQ(Found->OptionId, FName(TEXT("opt_second")));
	EXPECT_EQ(Found->ChosenAt, FString(TEXT("later")));
	EXPECT_EQ(Records.Find(FName(TEXT("choice_other")))->OptionId, FName(TEXT("opt_a")));
	// The None name matches no row.
	EXPECT_EQ(Records.Find(FName()), nullptr);
}
} // namespace
