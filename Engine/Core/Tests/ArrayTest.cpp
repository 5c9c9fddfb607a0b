/*
 * Pins down what TArray and its views promise: returned indexes and counts, element order,
 * capacity and ownership. The cases share no state, only the Numbers helper that builds expected
 * values. Within a case the calls build on each other, so a changed edit near the top shifts the
 * expected values below it.
 */
#include "Containers/Array.h"
#include "Containers/ArrayView.h"
#include "Containers/UnrealString.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Gives the expected list a type inside EXPECT_EQ. The call's parentheses also keep its commas
// together, which the macro would otherwise split into extra arguments.
TArray<int32> Numbers(std::initializer_list<int32> List)
{
	return TArray<int32>(List);
}
} // namespace

TEST(Array, AddInsertRemoveKeepOrder)
{
	TArray<int32> Array;
	EXPECT_EQ(Array.Add(10), 0);
	EXPECT_EQ(Array.Emplace(20), 1);
	Array.Insert(5, 0);
	Array.Append({30, 40});
	EXPECT_EQ(Array, Numbers({5, 10, 20, 30, 40}));
	// 20 already sits at index 2, so that index comes back and nothing is added; 50 is absent and
	// lands at the end, index 5.
	EXPECT_EQ(Array.AddUnique(20), 2);
	EXPECT_EQ(Array.AddUnique(50), 5);
	Array.RemoveAt(0, 2);
	EXPECT_EQ(Array, Numbers({20, 30, 40, 50}));
	// The last element moves into the hole, so {20, 30, 40, 50} becomes {50, 30, 40} and order is
	// lost.
	Array.RemoveAtSwap(0);
	EXPECT_EQ(Array, Numbers({50, 30, 40}));
	// Now three 30s exist; Remove takes them all, returns the count and keeps the rest in order.
	Array.Append(Numbers({30, 30}));
	EXPECT_EQ(Array.Remove(30), 3);
	EXPECT_EQ(Array, Numbers({50, 40}));
	EXPECT_EQ(Array.Pop(), 40);
	EXPECT_EQ(Array.Last(), 50);
	EXPECT_EQ(Array.Top(), 50);
}

TEST(Array, RemoveAtSwapFillsTheGapFromTheEnd)
{
	TArray<int32> Array = Numbers({0, 1, 2, 3, 4, 5});
	// Taking out 1 and 2 leaves a hole of two, filled by the last two elements, 4 and 5, in their
	// own order.
	Array.RemoveAtSwap(1, 2);
	EXPECT_EQ(Array, Numbers({0, 4, 5, 3}));
	Array = Numbers({0, 1, 2, 3});
	// The hole reaches the end of the array, so there is nothing to move into it.
	Array.RemoveAtSwap(2, 2);
	EXPECT_EQ(Array, Numbers({0, 1}));
	Array = Numbers({1, 2, 1, 3, 1});
	EXPECT_EQ(Array.RemoveSwap(1), 3);
	// Swapping leaves the order open, so only the count and the members are checked.
	EXPECT_EQ(Array.Num(), 2);
	EXPECT_TRUE(Array.Contains(2) && Array.Contains(3));
}

TEST(Array, RemoveAllAndPredicates)
{
	TArray<int32> Array = Numbers({1, 2, 3, 4, 5, 6});
	EXPECT_EQ(Array.RemoveAll([](int32 V) { return V % 2 == 0; }), 3);
	EXPECT_EQ(Array, Numbers({1, 3, 5}));
	EXPECT_EQ(Array.IndexOfByPredicate([](int32 V) { return V > 2; }), 1);
	EXPECT_EQ(*Array.FindByPredicate([](int32 V) { return V > 2; }), 3);
	EXPECT_EQ(Array.FindByPredicate([](int32 V) { return V > 9; }), nullptr);
	EXPECT_TRUE(Array.ContainsByPredicate([](int32 V) { return V == 5; }));
	EXPECT_EQ(Array.Find(5), 2);
	EXPECT_EQ(Array.Find(7), INDEX_NONE);
	int32 Index = 0;
	EXPECT_TRUE(Array.Find(3, Index));
	EXPECT_EQ(Index, 1);
	EXPECT_EQ(Array.FilterByPredicate([](int32 V) { return V != 3; }), Numbers({1, 5}));
}

TEST(Array, SortAndStableSort)
{
	struct FEntry
	{
		int32 Key;
		int32 Order;
	};
	TArray<FEntry> Entries;
	for (int32 Index = 0; Index < 40; ++Index)
	{
		// Ten entries share each key from 0 to 3, and Order remembers the insertion position that
		// a stable sort must keep.
		Entries.Add({Index % 4, Index});
	}
	Entries.StableSort([](const FEntry& A, const FEntry& B) { return A.Key < B.Key; });
	for (int32 Index = 1; Index < Entries.Num(); ++Index)
	{
		const FEntry& Before = Entries[Index - 1];
		const FEntry& After = Entries[Index];
		EXPECT_TRUE(Before.Key < After.Key || (Before.Key == After.Key && Before.Order < After.Order));
	}
	TArray<int32> Plain = Numbers({3, 1, 2});
	Plain.Sort();
	EXPECT_EQ(Plain, Numbers({1, 2, 3}));
	Plain.Sort([](int32 A, int32 B) { return A > B; });
	EXPECT_EQ(Plain, Numbers({3, 2, 1}));
}

TEST(Array, SortingPointersWithAnObjectPredicateSortsTheObjects)
{
	int32 Values[] = {30, 10, 20};
	TArray<int32*> Pointers = {&Values[0], &Values[1], &Values[2]};
	// The elements are pointers but the predicate takes the integers, so Sort has to dereference
	// before comparing.
	Pointers.Sort([](const int32& A, const int32& B) { return A < B; });
	EXPECT_EQ(*Pointers[0], 10);
	EXPECT_EQ(*Pointers[2], 30);
}

TEST(Array, EmptyReleasesAndResetKeepsStorage)
{
	TArray<int32> Array;
	Array.Reserve(100);
	Array.Add(1);
	// Reset drops the elements but keeps the reserved room, while Empty below gives it back, or
	// leaves room for the number passed.
	Array.Reset();
	EXPECT_EQ(Array.Num(), 0);
	EXPECT_GE(Array.Max(), 100);
	Array.Add(1);
	Array.Empty();
	EXPECT_EQ(Array.Max(), 0);
	Array.Empty(8);
	EXPECT_GE(Array.Max(), 8);
	Array.SetNum(3);
	EXPECT_EQ(Array, Numbers({0, 0, 0}));
	Array.SetNum(1);
	EXPECT_EQ(Array.Num(), 1);
	EXPECT_TRUE(Array.IsValidIndex(0));
	EXPECT_FALSE(Array.IsValidIndex(1));
	EXPECT_FALSE(Array.IsValidIndex(-1));
}

TEST(Array, MoveLeavesTheSourceEmpty)
{
	TArray<FString> Source = {FString(u"a"), FString(u"b")};
	TArray<FString> Target = std::move(Source);
	EXPECT_EQ(Target.Num(), 2);
	EXPECT_EQ(Source.Num(), 0); // NOLINT(bugprone-use-after-move): the engine's arrays guarantee this
	TArray<std::unique_ptr<int32>> Owners;
	Owners.Add(std::make_unique<int32>(4));
	Owners.Emplace(new int32(5));
	EXPECT_EQ(*Owners[1], 5);
}

TEST(Array, ViewsSeeTheArray)
{
	TArray<int32> Array = Numbers({1, 2, 3, 4});
	TArrayView<int32> View(Array);
	View[0] = 9;
	EXPECT_EQ(Array[0], 9);
	// Starts at index 1 and spans two elements, {2, 3}, hence the sum of 5.
	TConstArrayView<int32> Slice = TConstArrayView<int32>(Array).Slice(1, 2);
	EXPECT_EQ(Slice.Num(), 2);
	EXPECT_EQ(Slice[0], 2);
	EXPECT_TRUE(Slice.Contains(3));
	int32 Sum = 0;
	for (int32 Value : Slice)
	{
		Sum += Value;
	}
	EXPECT_EQ(Sum, 5);
}
