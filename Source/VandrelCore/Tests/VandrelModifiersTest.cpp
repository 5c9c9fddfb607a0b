// Timed modifiers: appended without merging, pruned at their expiry, and the
// product a key gets from the entries still running.

#include "VandrelModifiers.h"

#include <gtest/gtest.h>

namespace
{
// Keys and sources go in as text and become FNames here, so the tests compare them by FName rules.
// Tests that look only at factors leave Source at its default.
FVandrelModifier Modifier(const TCHAR* Key, float Factor, double ExpiresAt,
                          const TCHAR* Source = TEXT("ability"))
{
	FVandrelModifier Result;
	Result.Key = FName(Key);
	Result.Factor = Factor;
	Result.ExpiresAtSeconds = ExpiresAt;
	Result.SourceId = FName(Source);
	return Result;
}

TEST(VandrelModifiers, ProductOfRunningEntriesOfOneKey)
{
	FVandrelModifierList List;
	// With no entry for the key the product is the neutral factor 1, so a caller can multiply by
	// it without a check.
	EXPECT_EQ(List.Product(FName(TEXT("damage_taken_scale")), 0.0), 1.f);

	List.Add(Modifier(TEXT("damage_taken_scale"), 0.5f, 20.0));
	List.Add(Modifier(TEXT("damage_taken_scale"), 0.5f, 30.0)); // the same key again is a second entry
	List.Add(Modifier(TEXT("haste_scale"), 3.f, 30.0));
	// FName comparison ignores case, so this spelling joins the other two entries of the key.
	List.Add(Modifier(TEXT("Damage_Taken_Scale"), 2.f, 10.0));
	ASSERT_EQ(List.Entries.Num(), 4);

	const FName Taken(TEXT("damage_taken_scale"));
	// All three entries run before 10: 0.5 * 0.5 * 2 = 0.5. At exactly 10 the factor 2 has ended,
	// leaving 0.25; at 20 one 0.5 is left, and at 30 none, which gives 1.
	const struct
	{
		double Now;
		float Product;
	} Cases[] = {{0.0, 0.5f},  {9.999, 0.5f}, {10.0, 0.25f}, {19.0, 0.25f},
	             {20.0, 0.5f}, {30.0, 1.f},   {99.0, 1.f}};
	for (const auto& Case : Cases)
	{
		EXPECT_FLOAT_EQ(List.Product(Taken, Case.Now), Case.Product) << Case.Now;
	}
	EXPECT_FLOAT_EQ(List.Product(FName(TEXT("haste_scale")), 5.0), 3.f);
	EXPECT_FLOAT_EQ(List.Product(FName(TEXT("damage_dealt_scale")), 5.0), 1.f);
	// Reading the product removes nothing.
	EXPECT_EQ(List.Entries.Num(), 4);
}

TEST(VandrelModifiers, PruneExpiredKeepsTheOrderOfTheRest)
{
	FVandrelModifierList List;
	// Expiry times are deliberately out of step with insertion order, so a prune that sorted or
	// swapped entries would show up below.
	List.Add(Modifier(TEXT("a"), 1.f, 5.0, TEXT("first")));
	List.Add(Modifier(TEXT("b"), 1.f, 15.0, TEXT("second")));
	List.Add(Modifier(TEXT("c"), 1.f, 10.0, TEXT("third")));
	List.Add(Modifier(TEXT("d"), 1.f, 20.0, TEXT("fourth")));
	List.Add(Modifier(TEXT("e"), 1.f, 3.0, TEXT("fifth")));

	EXPECT_EQ(List.PruneExpired(2.0), 0);
	EXPECT_EQ(List.Entries.Num(), 5);
	// An entry expiring exactly now goes.
	EXPECT_EQ(List.PruneExpired(10.0), 3);
	// The indexing below needs two entries, hence an ASSERT. At 10 the entries expiring at 5, 10
	// and 3 have gone.
	ASSERT_EQ(List.Entries.Num(), 2);
	EXPECT_EQ(List.Entries[0].SourceId, FName(TEXT("second")));
	EXPECT_EQ(List.Entries[1].SourceId, FName(TEXT("fourth")));
	EXPECT_EQ(List.PruneExpired(10.0), 0);
	EXPECT_EQ(List.PruneExpired(1e9), 2);
	EXPECT_TRUE(List.Entries.IsEmpty());

	List.Add(Modifier(TEXT("a"), 0.5f, 5.0));
	// The entry would still run at 0.0 with factor 0.5, so the product of 1 below shows that Empty
	// dropped it.
	List.Empty();
	EXPECT_EQ(List.PruneExpired(0.0), 0);
	EXPECT_EQ(List.Product(FName(TEXT("a")), 0.0), 1.f);
}
} // namespace
