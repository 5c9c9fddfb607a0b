/*
 * Checks how TMap and TSet order, find, replace and remove their entries. Iteration must follow
 * insertion order through removals, compaction and replacement, and FString and FName keys match
 * without regard to case unless other key functions are given. The copy and move test repeats its
 * steps at several sizes, because lookup works differently in small and large maps. KeysOf turns a
 * map's order into an array, so one comparison checks both contents and order.
 */
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "TestPrinters.h"
#include "UObject/NameTypes.h"

#include <gtest/gtest.h>

namespace
{
template <typename MapType> TArray<typename MapType::KeyType> KeysOf(const MapType& Map)
{
	TArray<typename MapType::KeyType> Keys;
	Map.GenerateKeyArray(Keys);
	return Keys;
}
} // namespace

TEST(Map, IterationFollowsInsertionOrderThroughRemovals)
{
	TMap<int32, FString> Map;
	// The keys are unsorted on purpose, so insertion order cannot be mistaken for sorted order.
	for (int32 Key : {50, 10, 40, 20, 30})
	{
		Map.Add(Key, FString::FromInt(Key));
	}
	EXPECT_EQ(Map.Remove(10), 1);
	EXPECT_EQ(Map.Remove(10), 0);
	Map.Add(60, u"60");
	// A removed key that is added again goes to the end and does not return to its old place.
	Map.Add(10, u"back");
	EXPECT_EQ(KeysOf(Map), TArray<int32>({50, 40, 20, 30, 60, 10}));
	// Compacting may close the gaps left by removals but must not move entries past each other.
	Map.Compact();
	EXPECT_EQ(KeysOf(Map), TArray<int32>({50, 40, 20, 30, 60, 10}));
	// Replacing keeps the place.
	Map.Add(40, u"forty");
	EXPECT_EQ(KeysOf(Map), TArray<int32>({50, 40, 20, 30, 60, 10}));
	EXPECT_EQ(*Map.Find(40), FString(u"forty"));

	// Many removals and additions, enough to trigger compaction inside Add.
	TMap<int32, int32> Big;
	for (int32 Key = 0; Key < 200; ++Key)
	{
		Big.Add(Key, Key);
	}
	// Removes 0, 3, 6 up to 198, which is 67 of 200. With the 60 keys added next, 193 remain.
	for (int32 Key = 0; Key < 200; Key += 3)
	{
		Big.Remove(Key);
	}
	for (int32 Key = 200; Key < 260; ++Key)
	{
		Big.Add(Key, Key);
	}
	int32 Previous = -1;
	int32 Count = 0;
	for (const auto& Pair : Big)
	{
		// Keys were added in rising order, so a key that is not larger than the one before it
		// reveals a broken order.
		EXPECT_GT(Pair.Key, Previous);
		// Fails if a removed key turns up again after the additions.
		EXPECT_NE(Pair.Key % 3 == 0 && Pair.Key < 200, true);
		EXPECT_EQ(Pair.Key, Pair.Value);
		Previous = Pair.Key;
		++Count;
	}
	EXPECT_EQ(Count, Big.Num());
}

TEST(Map, FindFindRefFindOrAdd)
{
	TMap<FString, int32> Map;
	EXPECT_EQ(Map.Find(u"missing"), nullptr);
	// FindRef gives the default value for a missing key, so 0 may mean absent or stored; the null
	// from Find is unambiguous.
	EXPECT_EQ(Map.FindRef(u"missing"), 0);
	// A new entry starts at 0, so this makes 3. The next line reaches the same entry despite its
	// case and makes 5.
	Map.FindOrAdd(u"Apples") += 3;
	Map.FindOrAdd(u"APPLES") += 2;
	EXPECT_EQ(Map.Num(), 1);
	EXPECT_EQ(Map.FindRef(u"apples"), 5);
	EXPECT_TRUE(Map.Contains(u"aPPles"));
	// The second argument is the starting value for a key that is not there yet.
	EXPECT_EQ(Map.FindOrAdd(u"Pears", 7), 7);
	int32 Removed = 0;
	EXPECT_TRUE(Map.RemoveAndCopyValue(u"pears", Removed));
	EXPECT_EQ(Removed, 7);
	EXPECT_FALSE(Map.RemoveAndCopyValue(u"pears", Removed));
	const TMap<FString, int32>& Const = Map;
	EXPECT_EQ(*Const.Find(u"apples"), 5);
	EXPECT_EQ(*Map.FindKey(5), FString(u"Apples"));
	Map[u"apples"] = 9;
	EXPECT_EQ(Const[u"APPLES"], 9);
}

TEST(Map, CopiesAndMovesKeepTheirLookupsOnEitherSideOfTheIndex)
{
	// Small maps search their keys in order, larger ones through an index:
	// a copy must find its own keys and a map moved from must be empty and
	// usable, at either size.
	for (const int32 Count : {3, 8, 9, 40})
	{
		TMap<FString, int32> Map;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Map.Add(FString::Printf(TEXT("key%d"), Index), Index);
		}
		TMap<FString, int32> Copy = Map;
		// Changes the two maps differently: KEY0 replaces the value of key0 in the copy only, and
		// key1 then leaves the original only. Shared storage or a shared index would show either
		// change on the other side.
		Copy.Add(TEXT("KEY0"), -1);
		Map.Remove(TEXT("key1"));
		ASSERT_EQ(Copy.Num(), Count) << Count;
		EXPECT_EQ(Copy.FindRef(TEXT("key0")), -1) << Count;
		// The default of -9 tells a missing key apart from the stored 1.
		EXPECT_EQ(Copy.FindRef(TEXT("KEY1"), -9), 1) << Count;
		EXPECT_EQ(Map.FindRef(TEXT("key0")), 0) << Count;
		EXPECT_FALSE(Map.Contains(TEXT("key1"))) << Count;

		TMap<FString, int32> Moved = std::move(Copy);
		EXPECT_EQ(Moved.Num(), Count) << Count;
		EXPECT_EQ(Moved.FindRef(TEXT("key2"), -9), 2) << Count;
		EXPECT_EQ(Copy.Num(), 0) << Count;
		EXPECT_FALSE(Copy.Contains(TEXT("key2"))) << Count;
		// The map that was moved from must work again as an ordinary empty one.
		Copy.Add(TEXT("again"), 7);
		EXPECT_EQ(Copy.FindRef(TEXT("AGAIN")), 7) << Count;

		TMap<FString, int32> Assigned;
		Assigned.Add(TEXT("old"), 1);
		// Assignment replaces what was there, so "old" must not survive it.
		Assigned = Moved;
		EXPECT_FALSE(Assigned.Contains(TEXT("old"))) << Count;
		EXPECT_EQ(Assigned.FindRef(TEXT("Key2"), -9), 2) << Count;
		Assigned = std::move(Moved);
		EXPECT_EQ(Assigned.Num(), Count) << Count;
		EXPECT_EQ(Moved.Num(), 0) << Count;

		// A key appended without a search is found like any other.
		Assigned.EmplaceNew(FString(TEXT("fresh")), 5);
		EXPECT_EQ(Assigned.FindRef(TEXT("FRESH")), 5) << Count;
		EXPECT_EQ(Assigned.Num(), Count + 1) << Count;
	}
}

TEST(Map, CaseSensitiveStringKeysByKeyFuncs)
{
	// The last template argument replaces the default key matching, so the two spellings become
	// separate keys and a third spelling finds neither.
	TMap<FString, int32, FDefaultSetAllocator, TStringCaseSensitiveMapKeyFuncs<int32>> Map;
	Map.Add(u"NO_QUALITY_ROWS", 1);
	Map.Add(u"no_quality_rows", 2);
	EXPECT_EQ(Map.Num(), 2);
	EXPECT_EQ(Map.FindRef(u"NO_QUALITY_ROWS"), 1);
	EXPECT_EQ(Map.Find(u"No_Quality_Rows"), nullptr);
}

TEST(Map, IteratorRemovesWhileWalking)
{
	TMap<int32, int32> Map;
	for (int32 Key = 0; Key < 10; ++Key)
	{
		Map.Add(Key, Key * Key);
	}
	for (auto It = Map.CreateIterator(); It; ++It)
	{
		if (It.Key() % 2 == 1)
		{
			// The iterator stays usable after a removal, and the loop's own step moves on to the
			// next entry without skipping one.
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(KeysOf(Map), TArray<int32>({0, 2, 4, 6, 8}));
	for (auto It = Map.CreateIterator(); It; ++It)
	{
		It.RemoveCurrent();
	}
	EXPECT_EQ(Map.Num(), 0);
	// An emptied map must accept new keys and show no trace of the old ones.
	Map.Add(1, 1);
	EXPECT_EQ(KeysOf(Map), TArray<int32>({1}));
}

TEST(Map, SortsAndStructuredBindings)
{
	TMap<FName, float> Stats;
	Stats.Add(FName(u"Strength"), 3.0f);
	Stats.Add(FName(u"agility"), 1.0f);
	Stats.Add(FName(u"Cunning"), 2.0f);
	// Alphabetical order here ignores case: comparing character codes would put the lower-case
	// "agility" last.
	Stats.KeySort([](const FName& A, const FName& B) { return A.LexicalLess(B); });
	EXPECT_EQ(KeysOf(Stats), TArray<FName>({FName(u"agility"), FName(u"Cunning"), FName(u"Strength")}));
	// Sorts the same entries again, now from the largest value down, so Strength with 3 comes
	// first.
	Stats.ValueSort([](float A, float B) { return A > B; });
	float Total = 0.0f;
	for (const auto& [Key, Value] : Stats)
	{
		Total += Value;
	}
	EXPECT_EQ(Total, 6.0f);
	EXPECT_EQ(KeysOf(Stats)[0], FName(u"strength"));
	TArray<float> Values;
	Stats.GenerateValueArray(Values);
	EXPECT_EQ(Values, TArray<float>({3.0f, 2.0f, 1.0f}));
}

TEST(Set, CaseInsensitiveStringsReplaceInPlace)
{
	TSet<FString> Names;
	Names.Add(u"Smithy");
	Names.Add(u"forge");
	bool bAlready = false;
	Names.Add(u"SMITHY", &bAlready);
	EXPECT_TRUE(bAlready);
	EXPECT_EQ(Names.Num(), 2);
	// The later spelling wins and keeps the first place.
	EXPECT_TRUE(Names.Array()[0].Equals(u"SMITHY"));
	EXPECT_TRUE(Names.Contains(u"smithy"));
	EXPECT_EQ(Names.Remove(u"FORGE"), 1);
	EXPECT_FALSE(Names.Contains(u"forge"));

	// Unlike Add, FindOrAdd keeps the stored spelling when the text is already present.
	EXPECT_TRUE(Names.FindOrAdd(u"smithy").Equals(u"SMITHY"));
	Names.FindOrAdd(u"Anvil");
	// SMITHY and Anvil remain, as forge was removed above.
	EXPECT_EQ(Names.Num(), 2);

	TSet<FString, FStringCaseSensitiveKeyFuncs> Exact;
	Exact.Add(u"a");
	Exact.Add(u"A");
	EXPECT_EQ(Exact.Num(), 2);
}

TEST(Set, SetAlgebra)
{
	const TSet<int32> A = {1, 2, 3};
	const TSet<int32> B = {2, 3, 4};
	EXPECT_EQ(A.Union(B).Num(), 4);
	// The common items come back in the order they have in A.
	EXPECT_EQ(A.Intersect(B).Array(), TArray<int32>({2, 3}));
	EXPECT_EQ(A.Difference(B).Array(), TArray<int32>({1}));
	EXPECT_TRUE(A.Includes(TSet<int32>({1, 3})));
	// B contains 4, which A lacks, so sharing 2 and 3 is not enough.
	EXPECT_FALSE(A.Includes(B));
	TSet<FName> Names;
	Names.Add(FName(u"Stamina"));
	EXPECT_TRUE(Names.Contains(FName(u"stamina")));
}
