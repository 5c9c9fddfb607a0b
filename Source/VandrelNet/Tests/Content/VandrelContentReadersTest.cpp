// What every row reader shares: without its array (a null bundle, a missing
// member, or one that is not an array) it answers false and leaves its output
// as it was; an empty array answers true.

#include "VandrelAbilityRows.h"
#include "VandrelBalanceConfig.h"
#include "VandrelChoiceRows.h"
#include "VandrelContentTestSupport.h"
#include "VandrelCreatureRows.h"
#include "VandrelEquipmentBundle.h"
#include "VandrelItemRows.h"
#include "VandrelPeopleRows.h"
#include "VandrelQualityBundle.h"
#include "VandrelRecipeRows.h"
#include "VandrelVendorRows.h"

#include <gtest/gtest.h>

#include <functional>

using namespace VandrelContentTest;

namespace
{
// Runs one reader over Bundle into an output that already holds one row, and
// says whether that row is still all the output holds.
using FReaderRun = std::function<bool(const TSharedPtr<FJsonObject>& Bundle, bool& bUntouched)>;

// Adapts a reader that fills a map to the common FReaderRun shape. The key and row types must be
// spelled out by the caller, since they cannot be deduced from a lambda.
template <typename KeyType, typename RowType>
FReaderRun MapReader(KeyType Key,
                     std::function<bool(const TSharedPtr<FJsonObject>&, TMap<KeyType, RowType>&)> Read)
{
	// Key and Read are captured by value because the returned function outlives this call.
	return [Key, Read](const TSharedPtr<FJsonObject>& Bundle, bool& bUntouched)
	{
		TMap<KeyType, RowType> Out;
		Out.Add(Key, RowType());
		const bool bRead = Read(Bundle, Out);
		// Checks the number of rows and the key, not the row's content, so RowType needs no
		// comparison operator.
		bUntouched = Out.Num() == 1 && Out.Contains(Key);
		return bRead;
	};
}

struct FReaderCase
{
	// The top-level member the reader takes its array from. It is pasted unescaped into JSON text,
	// so it must be a plain name.
	const TCHAR* Member;
	FReaderRun Run;
	// True for a reader that clears its output once it has found an array, even one with no rows.
	// Of the cases below only choices sets it.
	bool bEmptyArrayEmptiesTheOutput = false;
};

// Builds one case for each reader, not for each member: items and balance_config appear twice
// because two readers take their rows from the same array.
TArray<FReaderCase> Readers()
{
	const FName Held(TEXT("held"));
	const TMap<FName, FVandrelItem> NoItems;
	using namespace VandrelContent;
	TArray<FReaderCase> Cases;
	Cases.Add({TEXT("items"),
	           MapReader<FName, FVandrelItem>(Held, [](auto& B, auto& M) { return ParseItems(B, 89, M); })});
	Cases.Add({TEXT("item_slots"), MapReader<FName, FVandrelItemSlot>(Held, [](auto& B, auto& M)
	                                                                  { return ParseItemSlots(B, M); })});
	Cases.Add({TEXT("rarities"),
	           MapReader<FName, FVandrelRarity>(Held, [](auto& B, auto& M) { return ParseRarities(B, M); })});
	// This reader fills in items that are already in the map instead of adding rows, so a count
	// and a key would not show a change. The held item's Callings are checked instead.
	Cases.Add({TEXT("item_callings"), [Held](const TSharedPtr<FJsonObject>& Bundle, bool& bUntouched)
	           {
		           TMap<FName, FVandrelItem> Items;
		           Items.Add(Held, FVandrelItem());
		           const bool bRead = ApplyItemCallings(Bundle, Items);
		           bUntouched = Items.Num() == 1 && Items.FindChecked(Held).Callings.IsEmpty();
		           return bRead;
	           }});
	Cases.Add({TEXT("item_qualities"), MapReader<int32, FVandrelQualityRank>(
	                                       7, [](auto& B, auto& M) { return ParseQualityRanks(B, M); })});
	Cases.Add({TEXT("items"), MapReader<FName, TMap<int32, TMap<FName, float>>>(
	                              Held, [](auto& B, auto& M) { return ParseQualityStats(B, M); })});
	Cases.Add({TEXT("balance_config"),
	           MapReader<FName, double>(Held, [](auto& B, auto& M) { return ParseBalanceConfig(B, M); })});
	Cases.Add({TEXT("abilities"), MapReader<FName, FVandrelAbility>(Held, [](auto& B, auto& M)
	                                                                { return ParseAbilities(B, 89, M); })});
	Cases.Add({TEXT("npcs"), MapReader<FName, FVandrelNpcDefinition>(Held, [](auto& B, auto& M)
	                                                                 { return ParseNpcs(B, 89, M); })});
	Cases.Add({TEXT("quests"), MapReader<FName, FVandrelQuestDefinition>(Held, [](auto& B, auto& M)
	                                                                     { return ParseQuests(B, 89, M); })});
	// NoItems is captured by value, as the case runs after this function has returned and its
	// locals are gone.
	Cases.Add({TEXT("vendors"),
	           MapReader<FName, FVandrelVendorDefinition>(Held, [NoItems](auto& B, auto& M)
	                                                      { return ParseVendors(B, 89, NoItems, M); })});
	Cases.Add({TEXT("choices"),
	           MapReader<FName, FVandrelChoiceDefinition>(Held, [](auto& B, auto& M)
	                                                      { return ParseChoices(B, 89, M); }),
	           true});
	Cases.Add({TEXT("recipes"), MapReader<FName, FVandrelRecipe>(Held, [](auto& B, auto& M)
	                                                             { return ParseRecipes(B, 89, M); })});
	Cases.Add({TEXT("creatures"), MapReader<FName, FVandrelCreatureDefinition>(Held,
	                                                                           [](auto& B, auto& M)
	                                                                           {
		                                                                           int32 Count = 0;
		                                                                           // Count joins the answer so that the empty array is
		                                                                           // tested too: had the reader reported any creatures
		                                                                           // there, the result would be false and the test
		                                                                           // would fail.
		                                                                           return ParseCreatures(
		                                                                                      B, M, Count) &&
		                                                                                  Count == 0;
	                                                                           })});
	Cases.Add({TEXT("spawn_tables"), MapReader<FName, FVandrelSpawnTable>(
	                                     Held, [](auto& B, auto& M) { return ParseSpawnTables(B, 89, M); })});
	Cases.Add({TEXT("loot_tables"),
	           MapReader<FName, int32>(Held, [](auto& B, auto& M) { return ParseLootTables(B, M); })});
	// This reader fills a struct, not a map, so it is written out by hand. The margin of 77 marks
	// the old content, and a refusal must also give a reason to count as untouched.
	Cases.Add({TEXT("balance_config"), [](const TSharedPtr<FJsonObject>& Bundle, bool& bUntouched)
	           {
		           FVandrelCraftingQuality Quality;
		           Quality.MasteryMargin = 77;
		           FString Fault;
		           const bool bRead = ParseCraftingQuality(Bundle, Quality, Fault);
		           bUntouched = Quality.MasteryMargin == 77 && !Fault.IsEmpty();
		           // An empty array holds no crafting_quality row: still a refusal.
		           return bRead || Fault == TEXT("balance_config carries no crafting_quality row");
	           }});
	return Cases;
}

TEST(VandrelContentReaders, WithoutTheirArrayEveryReaderAnswersFalseAndChangesNothing)
{
	for (const FReaderCase& Reader : Readers())
	{
		SCOPED_TRACE(FString(Reader.Member).ToUtf8());
		// The fourth entry is an object keyed "0", which looks like an array element, and the
		// fifth is a string that spells an empty array. Neither may be taken for an array.
		const TSharedPtr<FJsonObject> Refused[] = {
		    nullptr,
		    Document(TEXT("{\"version\":89}")),
		    Document(FString::Printf(TEXT("{\"%s\":{}}"), Reader.Member)),
		    Document(FString::Printf(TEXT("{\"%s\":{\"0\":{\"id\":\"x\"}}}"), Reader.Member)),
		    Document(FString::Printf(TEXT("{\"%s\":\"[]\"}"), Reader.Member)),
		    Document(FString::Printf(TEXT("{\"%s\":null}"), Reader.Member)),
		    Document(FString::Printf(TEXT("{\"%s\":3}"), Reader.Member)),
		};
		for (const TSharedPtr<FJsonObject>& Bundle : Refused)
		{
			FOutputDeviceCapture Capture;
			// Starts false so that the check below passes only if Run has set it.
			bool bUntouched = false;
			EXPECT_FALSE(Reader.Run(Bundle, bUntouched));
			EXPECT_TRUE(bUntouched);
			EXPECT_TRUE(NetWarnings(Capture).IsEmpty()) << "a missing array is the bundle reader's to word";
		}

		bool bUntouched = false;
		EXPECT_TRUE(Reader.Run(Document(FString::Printf(TEXT("{\"%s\":[]}"), Reader.Member)), bUntouched));
		// For choices the held row must be gone after an empty array; for the others it must still
		// be there.
		EXPECT_EQ(bUntouched, !Reader.bEmptyArrayEmptiesTheOutput);
		// The member is found in any letter case, as the engine's object finds it.
		EXPECT_TRUE(Reader.Run(
		    Document(FString::Printf(TEXT("{\"%s\":[]}"), *FString(Reader.Member).ToUpper())), bUntouched));
	}
}

TEST(VandrelContentReaders, TheRankWordsTableIsEmptiedEvenWhenThereIsNothingToRead)
{
	for (const TSharedPtr<FJsonObject>& Bundle :
	     {TSharedPtr<FJsonObject>(), Document(TEXT("{\"item_qualities\":{}}")),
	      Document(TEXT("{\"item_qualities\":[]}"))})
	{
		TMap<int32, FVandrelRankWords> Words;
		// Seeded with one row, since an empty table would pass without the reader doing anything.
		// Unlike the map readers above, this one must drop old rows even for a null bundle.
		Words.Add(1, {TEXT("I"), TEXT("Standard")});
		VandrelContent::ParseQualityRankWords(Bundle, Words);
		EXPECT_TRUE(Words.IsEmpty());
	}
}
} // namespace
