// The content client's lookups over what its bundle reader took: every Find,
// the vendor a person runs, the quality rows and stats, the crafting-quality
// record, and the catalogue's entry names.

#include "VandrelCatalogueRows.h"
#include "VandrelContentClientTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelContentClientTest;

// Marks an output as the caller's own. Tests put it into a row or map before a lookup that must
// miss, and finding it there afterwards shows that the miss left that part of the output alone.
const FName Sentinel(TEXT("sentinel"));

// Gives each test a new client that is fed bundle text directly, with no HTTP exchange, so what
// the client holds depends only on the bundles the test passes to Take.
class VandrelContentLookups : public ::testing::Test
{
protected:
	void SetUp() override { Client = NewObject<UVandrelContentClient>(); }
	// Begins destruction at once instead of leaving the client to a later garbage collection, so
	// it does not linger into the next test.
	void TearDown() override { Client->ConditionalBeginDestroy(); }

	// Parses the text into the same client before returning, so a second call shows what a later
	// bundle replaces. The outcome is not checked here; a test that depends on the bundle being
	// accepted asserts the content version itself.
	void Take(const std::string& Bundle)
	{
		VandrelContent::ParseBundle(*Client, FHttpTestFrame::ToFString(Bundle));
	}

	UVandrelContentClient* Client = nullptr;
};

// Each asks one lookup for Key with a pre-filled output, and answers whether
// the lookup said false and left the output as it was.
struct FMissCase
{
	const char* Lookup;
	// The key is ignored by the two rank lookups, which ask for fixed rank numbers instead.
	TFunction<bool(const UVandrelContentClient&, FName)> MissesUntouched;
};

// Builds a miss check for any lookup that takes an FName and fills a row with an Id. RowType is
// deduced from the member pointer, so the table below names only the method. FindVendorForNpc fits
// too, although its key is a person's id and not the vendor's.
template <typename RowType>
TFunction<bool(const UVandrelContentClient&, FName)>
MissById(bool (UVandrelContentClient::*Lookup)(FName, RowType&) const)
{
	return [Lookup](const UVandrelContentClient& Client, FName Key)
	{
		RowType Row;
		Row.Id = Sentinel;
		// Both halves must hold: the lookup answers false, and the Id is still the sentinel. Only
		// Id is compared, so a write to another field of the row would not show here.
		return !(Client.*Lookup)(Key, Row) && Row.Id == Sentinel;
	};
}

// Lookups that fill a row with an Id go through MissById. The others return a number, a map or a
// row without a usable Id, so each has its own lambda with its own pre-filled value.
const FMissCase MissCases[] = {
    {"FindAbility", MissById(&UVandrelContentClient::FindAbility)},
    {"FindCreature", MissById(&UVandrelContentClient::FindCreature)},
    {"FindItem", MissById(&UVandrelContentClient::FindItem)},
    {"FindItemSlot", MissById(&UVandrelContentClient::FindItemSlot)},
    {"FindNpc", MissById(&UVandrelContentClient::FindNpc)},
    {"FindQuest", MissById(&UVandrelContentClient::FindQuest)},
    {"FindRarity", MissById(&UVandrelContentClient::FindRarity)},
    {"FindRecipe", MissById(&UVandrelContentClient::FindRecipe)},
    {"FindVendor", MissById(&UVandrelContentClient::FindVendor)},
    {"FindVendorForNpc", MissById(&UVandrelContentClient::FindVendorForNpc)},
    {"FindChoice", MissById(&UVandrelContentClient::FindChoice)},
    {"FindSpawnTable",
     [](const UVandrelContentClient& Client, FName Key)
     {
	     FVandrelSpawnTable Table;
	     Table.RegionId = Sentinel;
	     return !Client.FindSpawnTable(Key, Table) && Table.RegionId == Sentinel;
     }},
    {"FindBalanceNumber",
     [](const UVandrelContentClient& Client, FName Key)
     {
	     double Value = 0.25;
	     // 0.25 has an exact binary form, so comparing with == is reliable here.
	     return !Client.FindBalanceNumber(Key, Value) && Value == 0.25;
     }},
    {"FindLootTableRolls",
     [](const UVandrelContentClient& Client, FName Key)
     {
	     int32 Rolls = 9;
	     return !Client.FindLootTableRolls(Key, Rolls) && Rolls == 9;
     }},
    {"FindRankWords",
     [](const UVandrelContentClient& Client, FName)
     {
	     FVandrelRankWords Words;
	     Words.Name = TEXT("kept");
	     return !Client.FindRankWords(5, Words) && Words.Name == TEXT("kept");
     }},
    {"FindRankRow",
     [](const UVandrelContentClient& Client, FName)
     {
	     FVandrelQualityRank Row;
	     Row.Numeral = TEXT("kept");
	     // Asks on both sides of the ranks. The same check runs again with the fixture loaded, so
	     // 0 and 5 have to miss even when rank rows are held.
	     return !Client.FindRankRow(0, Row) && !Client.FindRankRow(5, Row) && Row.Numeral == TEXT("kept");
     }},
    {"FindQualityStats",
     [](const UVandrelContentClient& Client, FName Key)
     {
	     TMap<FName, float> Stats = {{Sentinel, 1.0f}};
	     // The count matters as well as the sentinel: a lookup that added entries before failing
	     // would leave the sentinel in place but raise the count above 1.
	     return !Client.FindQualityStats(Key, 2, Stats) && Stats.Num() == 1 && Stats.Contains(Sentinel);
     }},
};

// Runs the whole table twice on one client, first with nothing loaded and then with the fixture
// held and a key it lacks. An empty client and an unknown key must look the same to the caller.
TEST_F(VandrelContentLookups, EveryLookupMissesBeforeTheFirstBundleAndForWhatTheBundleLacks)
{
	EXPECT_EQ(Client->GetContentVersion(), 0);
	EXPECT_EQ(Client->GetServiceState(), EVandrelServiceState::Unknown);
	for (const FMissCase& Case : MissCases)
	{
		EXPECT_TRUE(Case.MissesUntouched(*Client, FName(TEXT("wpn_cinder_blade"))))
		    << Case.Lookup << " before";
	}
	FVandrelCraftingQuality Quality;
	// This getter has no key, so it does not fit the table. It is asked only before the bundle
	// because the fixture does carry the record.
	Quality.MasteryMargin = 7;
	EXPECT_FALSE(Client->GetCraftingQuality(Quality));
	EXPECT_EQ(Quality.MasteryMargin, 7);

	Take(FixtureBundle(89));
	// Without this, a refused bundle would leave the client empty and the second pass would
	// succeed without testing anything new.
	ASSERT_EQ(Client->GetContentVersion(), 89);
	for (const FMissCase& Case : MissCases)
	{
		EXPECT_TRUE(Case.MissesUntouched(*Client, FName(TEXT("nothing_by_this_id"))))
		    << Case.Lookup << " after";
	}
}

TEST_F(VandrelContentLookups, EveryLookupCopiesTheWholeRowOfItsKey)
{
	Take(FixtureBundle(89));
	FVandrelAbility Ability;
	// FName comparison ignores case, so Vaktare_Stand finds the row stored as vaktare_stand.
	ASSERT_TRUE(Client->FindAbility(FName(TEXT("Vaktare_Stand")), Ability));
	EXPECT_EQ(Ability.Id, FName(TEXT("vaktare_stand")));
	double Number = 0.0;
	ASSERT_TRUE(Client->FindBalanceNumber(FName(TEXT("crafting_failure_chance")), Number));
	EXPECT_DOUBLE_EQ(Number, 0.1);
	FVandrelCreatureDefinition Creature;
	ASSERT_TRUE(Client->FindCreature(FName(TEXT("bog_wolf")), Creature));
	EXPECT_EQ(Creature.LootTableIds.Num(), 1);
	FVandrelItem Item;
	ASSERT_TRUE(Client->FindItem(FName(TEXT("deep_chest")), Item));
	EXPECT_EQ(Item.Callings.Num(), 1) << "the calling restriction rides on the row";
	EXPECT_EQ(Item.ItemLevels.Num(), 4);
	FVandrelItemSlot Slot;
	ASSERT_TRUE(Client->FindItemSlot(FName(TEXT("ring")), Slot));
	FVandrelNpcDefinition Npc;
	ASSERT_TRUE(Client->FindNpc(FName(TEXT("smith_anna")), Npc));
	EXPECT_FALSE(Npc.Appearance.Values.IsEmpty());
	FVandrelQuestDefinition Quest;
	ASSERT_TRUE(Client->FindQuest(FName(TEXT("q_reed_armour")), Quest));
	FVandrelRarity Rarity;
	ASSERT_TRUE(Client->FindRarity(FName(TEXT("legendary")), Rarity));
	FVandrelRecipe Recipe;
	ASSERT_TRUE(Client->FindRecipe(FName(TEXT("rcp_fibre_cord")), Recipe));
	FVandrelSpawnTable Table;
	ASSERT_TRUE(Client->FindSpawnTable(FName(TEXT("DEZAZAR")), Table)) << "asked by region";
	EXPECT_EQ(Table.Entries.Num(), 3);
	FVandrelVendorDefinition Vendor;
	ASSERT_TRUE(Client->FindVendor(FName(TEXT("vnd_anna_forge")), Vendor));
	EXPECT_EQ(Vendor.Stock.Num(), 4);
	FVandrelChoiceDefinition Choice;
	ASSERT_TRUE(Client->FindChoice(FName(TEXT("ch_osk_causeway")), Choice));
	int32 Rolls = 0;
	ASSERT_TRUE(Client->FindLootTableRolls(FName(TEXT("loot_world_boss")), Rolls));
	EXPECT_EQ(Rolls, 4);
	FVandrelRankWords Words;
	ASSERT_TRUE(Client->FindRankWords(3, Words));
	EXPECT_EQ(Words.Name, TEXT("Superior"));
	EXPECT_EQ(Words.Numeral, TEXT("III"));

	// A copy belongs to the caller: a later bundle does not change it.
	Take(R"({"version":90,"creatures":[{"id":"lone_heron"}]})");
	EXPECT_EQ(Vendor.Stock.Num(), 4);
	// Version 90 has no vendors list, so the vendors of 89 are gone; a new bundle replaces the old
	// content and is not merged into it.
	EXPECT_FALSE(Client->FindVendor(FName(TEXT("vnd_anna_forge")), Vendor));
}

TEST_F(VandrelContentLookups, APersonsVendorIsTheOneWhoseIdSortsFirstWhateverTheOrder)
{
	struct FCase
	{
		const char* Vendors;
		const TCHAR* Expected;
	};
	// The first four cases list two pairs in both orders, so neither the first nor the last entry
	// can win by position. An FName splits off a trailing number, so stall_2 and stall_1 differ
	// only in that number, which must count in the order. In the last case aa_other sorts first
	// but belongs to someone else, so the person is matched before ids are compared.
	const FCase Cases[] = {
	    {R"([{"id":"smithy_b","npc_id":"smith_anna"},{"id":"Smithy_A","npc_id":"smith_anna"}])",
	     TEXT("Smithy_A")},
	    {R"([{"id":"Smithy_A","npc_id":"smith_anna"},{"id":"smithy_b","npc_id":"smith_anna"}])",
	     TEXT("Smithy_A")},
	    {R"([{"id":"b_smith","npc_id":"smith_anna"},{"id":"A_smith","npc_id":"SMITH_ANNA"}])",
	     TEXT("A_smith")},
	    {R"([{"id":"A_smith","npc_id":"smith_anna"},{"id":"b_smith","npc_id":"smith_anna"}])",
	     TEXT("A_smith")},
	    {R"([{"id":"stall_2","npc_id":"smith_anna"},{"id":"stall_1","npc_id":"smith_anna"}])",
	     TEXT("stall_1")},
	    {R"([{"id":"aa_other","npc_id":"ferryman_ulv"},{"id":"zz_mine","npc_id":"smith_anna"}])",
	     TEXT("zz_mine")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Vendors);
		// Each round sends version 3 again to the same client, so a repeated version must still
		// replace the vendors held.
		Take(std::string(R"({"version":3,"creatures":[{"id":"x"}],"vendors":)") + Case.Vendors + "}");
		FVandrelVendorDefinition Vendor;
		ASSERT_TRUE(Client->FindVendorForNpc(FName(TEXT("Smith_Anna")), Vendor));
		EXPECT_EQ(Vendor.Id.ToString(), Case.Expected);
		EXPECT_EQ(Vendor.NpcId, FName(TEXT("smith_anna")));
		EXPECT_EQ(Vendor.ContentVersion, 3);
	}

	// Nobody finds a counter without a keeper, not even None.
	Take(R"({"version":3,"creatures":[{"id":"x"}],"vendors":[{"id":"stall","npc_id":null}]})");
	FVandrelVendorDefinition Vendor;
	Vendor.Id = Sentinel;
	// A plain comparison of ids could let None match a vendor that has no keeper, so None is asked
	// for explicitly.
	EXPECT_FALSE(Client->FindVendorForNpc(NAME_None, Vendor));
	EXPECT_FALSE(Client->FindVendorForNpc(FName(TEXT("smith_anna")), Vendor));
	EXPECT_EQ(Vendor.Id, Sentinel);
}

TEST_F(VandrelContentLookups, QualityRowsStatsAndTheCraftingRecordFollowTheLastBundle)
{
	Take(FixtureBundle(89));
	FVandrelQualityRank Row;
	ASSERT_TRUE(Client->FindRankRow(2, Row));
	EXPECT_EQ(Row.Rank, 2);
	EXPECT_EQ(Row.Name.ToString(), TEXT("Fine"));
	EXPECT_EQ(Row.Numeral, TEXT("II"));

	FVandrelCraftingQuality Quality;
	ASSERT_TRUE(Client->GetCraftingQuality(Quality));
	EXPECT_EQ(Quality.MasteryMargin, 10);
	// Contains is used because FindRef answers 0 for a missing key and could not tell an absent
	// price from a price of 0.
	EXPECT_FALSE(Quality.Price.Contains(1)) << "rank 1 needs no price";
	EXPECT_EQ(Quality.Price.FindRef(4), 1300000);

	struct FStatsCase
	{
		const TCHAR* Item;
		int32 Rank;
		float Armour; // 0: no stats are found
	};
	// deep_chest has stats at ranks 2, 3 and 4 (armour 57, 59 and 61) and none at 1 or 5. The
	// other two items have none at rank 2, so a valid rank alone is not enough.
	const FStatsCase StatsCases[] = {
	    {TEXT("deep_chest"), 2, 57.0f},      {TEXT("deep_chest"), 3, 59.0f},
	    {TEXT("DEEP_CHEST"), 4, 61.0f},      {TEXT("deep_chest"), 1, 0.0f},
	    {TEXT("deep_chest"), 5, 0.0f},       {TEXT("mat_reed_fibre"), 2, 0.0f},
	    {TEXT("wpn_cinder_blade"), 2, 0.0f},
	};
	for (const FStatsCase& Case : StatsCases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%s at %d"), Case.Item, Case.Rank).ToUtf8());
		TMap<FName, float> Stats = {{Sentinel, 1.0f}};
		const bool bFound = Client->FindQualityStats(FName(Case.Item), Case.Rank, Stats);
		EXPECT_EQ(bFound, Case.Armour > 0.0f);
		if (bFound)
		{
			// The map starts with one entry. A lookup that merged the two stats it found would
			// leave three, so a count of 2 proves the sentinel was cleared.
			EXPECT_EQ(Stats.Num(), 2) << "replaced whole";
			EXPECT_FLOAT_EQ(Stats.FindRef(FName(TEXT("armour"))), Case.Armour);
		}
		else
		{
			EXPECT_EQ(Stats.Num(), 1);
			EXPECT_TRUE(Stats.Contains(Sentinel));
		}
	}

	// A later bundle without a readable crafting_quality row takes the record away.
	Take(
	    R"({"version":90,"creatures":[{"id":"x"}],"balance_config":[{"key":"crafting_quality","value":{}}]})");
	// The bundle itself is accepted although its crafting_quality value is an empty object; only
	// the record is lost.
	ASSERT_EQ(Client->GetContentVersion(), 90);
	// Overwrites the 10 read from the fixture, so an untouched output can be told from one filled
	// with the old record.
	Quality.MasteryMargin = 77;
	EXPECT_FALSE(Client->GetCraftingQuality(Quality));
	EXPECT_EQ(Quality.MasteryMargin, 77);
	EXPECT_FALSE(Client->FindRankRow(2, Row)) << "nor does it keep the old ranks";
}

TEST(VandrelContentEntryName, TheFirstEntryOfAnIdNamesItIgnoringCase)
{
	TArray<FVandrelCatalogueEntry> Entries;
	const auto Add = [&Entries](const TCHAR* Id, const TCHAR* Name)
	{
		// The reference is valid only until the array next grows, so it is used up within this one
		// call.
		FVandrelCatalogueEntry& Entry = Entries.AddDefaulted_GetRef();
		Entry.Id = Id;
		Entry.Name = Name;
	};
	// This entry has an empty id on purpose: asking for an empty id must answer an empty name and
	// not Nobody.
	Add(TEXT(""), TEXT("Nobody"));
	Add(TEXT("savfolk"), TEXT("Savfolk"));
	Add(TEXT("SAVFOLK"), TEXT("Second"));
	Add(TEXT("rotfolk"), TEXT("Rotfolk"));
	// An empty name is also the answer for an id that no entry has, as with mirefolk. SAVFOLK
	// comes after savfolk in the list, so its name Second must never be returned.
	const struct
	{
		const TCHAR* Id;
		const TCHAR* Name;
	} Cases[] = {
	    {TEXT("savfolk"), TEXT("Savfolk")}, {TEXT("Savfolk"), TEXT("Savfolk")},
	    {TEXT("ROTFOLK"), TEXT("Rotfolk")}, {TEXT(""), TEXT("")},
	    {TEXT("mirefolk"), TEXT("")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelContent::FindEntryName(Entries, Case.Id), Case.Name) << FString(Case.Id).ToUtf8();
	}
}
} // namespace
