// Creatures, spawn tables and loot-table rolls: the fixture's rows, the
// defaults a bare row takes (a creature with only a name lives under None),
// and the loot tables dropped with their warnings.

#include "VandrelCreatureRows.h"
#include "VandrelContentTestSupport.h"

#include <gtest/gtest.h>

using namespace VandrelContentTest;

namespace
{
// Drives the creature, spawn-table, loot-table and loot-table-id readers with the fixture bundle
// and with short inline documents, then compares the filled maps and the captured log lines. A
// reader takes a parsed document, fills a container passed by reference and returns whether it
// could read. The readers are told apart by how they treat odd input: creature and spawn rows fall
// back to defaults, while a loot table without an id or usable rolls is left out with a warning. A
// capture has to be alive before the reader runs, since the log checks see only what arrives after
// it.
TEST(VandrelCreatureRows, TheFixturesCreaturesAndSpawnTable)
{
	const TSharedPtr<FJsonObject> Bundle = FixtureBundle();
	TMap<FName, FVandrelCreatureDefinition> Creatures;
	int32 WithoutLootTables = 0;
	// Starts after the bundle has been loaded, so the zero lines expected at the end speak for the
	// three readers alone.
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(VandrelContent::ParseCreatures(Bundle, Creatures, WithoutLootTables));
	EXPECT_EQ(Creatures.Num(), 3);
	EXPECT_EQ(WithoutLootTables, 0);
	const FVandrelCreatureDefinition& Wolf = Creatures.FindChecked(FName(TEXT("bog_wolf")));
	EXPECT_EQ(Wolf.DisplayName.ToString(), TEXT("Bog wolf"));
	EXPECT_EQ(Wolf.SpeciesId, FName(TEXT("wolf")));
	EXPECT_EQ(Wolf.EcologyRole, EVandrelEcologyRole::Herbivore) << "the bundle does not carry it";
	EXPECT_EQ(Wolf.LevelMin, 3);
	EXPECT_EQ(Wolf.LevelMax, 6);
	// FindRef gives 0 for a missing key, so the non-zero expectation also proves that the stat is
	// there.
	EXPECT_EQ(Wolf.Stats.FindRef(FName(TEXT("leash_uu"))), 4000.0f);
	EXPECT_EQ(Wolf.AiProfile, FName(TEXT("pack_hunter")));
	EXPECT_EQ(Wolf.MeshRef.GetLongPackageName(), TEXT("/Game/Creatures/Wolf/SKM_BogWolf"));
	EXPECT_EQ(Wolf.LootTableIds, (TArray<FName>{FName(TEXT("loot_marsh_common"))}));
	const FVandrelCreatureDefinition& Warden = Creatures.FindChecked(FName(TEXT("mire_warden")));
	EXPECT_TRUE(Warden.bIsElite);
	EXPECT_TRUE(Warden.bIsWorldBoss);
	EXPECT_TRUE(Warden.MeshRef.IsNull());
	EXPECT_EQ(Warden.LootTableIds.Num(), 2);

	TMap<FName, FVandrelSpawnTable> Tables;
	ASSERT_TRUE(VandrelContent::ParseSpawnTables(Bundle, 89, Tables));
	const FVandrelSpawnTable& Dezazar = Tables.FindChecked(FName(TEXT("dezazar")));
	EXPECT_EQ(Dezazar.ContentVersion, 89);
	ASSERT_EQ(Dezazar.Entries.Num(), 3);
	// The values are creature, density, smallest group, largest group and tick, in that order.
	EXPECT_EQ(Dezazar.Entries[1], (FVandrelSpawnEntry{FName(TEXT("bog_wolf")), 0.4f, 2, 4, 1204}));
	EXPECT_EQ(Dezazar.Entries[2].Density, 0.01f);

	TMap<FName, int32> Rolls;
	ASSERT_TRUE(VandrelContent::ParseLootTables(Bundle, Rolls));
	EXPECT_EQ(Rolls.Num(), 2);
	EXPECT_EQ(Rolls.FindRef(FName(TEXT("loot_world_boss"))), 4);
	EXPECT_EQ(Capture.Num(), 0);
}

// Covers the fallbacks of a creature row in one document: a row with only a name, two rows whose
// ids differ in case, and an element that is no object.
TEST(VandrelCreatureRows, BareRowsTakeTheirDefaults)
{
	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelCreatureDefinition> Creatures;
	int32 WithoutLootTables = 0;
	ASSERT_TRUE(VandrelContent::ParseCreatures(
	    Document(TEXT(
	        "{\"creatures\":[{\"name\":\"Only a name\"},{\"id\":\"deer\",\"name\":\"First\","
	        "\"loot_table_ids\":[]},{\"id\":\"DEER\",\"name\":\"Second\",\"level_min\":\"x\",\"level_max\":9,"
	        "\"is_elite\":\"on\",\"stats\":{\"health\":\"80\",\"mood\":\"calm\"},\"loot_table_ids\":"
	        "[\"loot_marsh_common\",\"\",3,null,\"loot_marsh_common\"]},7]}")),
	    Creatures, WithoutLootTables));
	// Four elements leave two creatures: the row without an id under None, and one entry for
	// "deer" and "DEER", because an FName compares without regard to case. The bare 7 adds
	// nothing.
	EXPECT_EQ(Creatures.Num(), 2);
	// The one counted is the row with only a name, which has no loot_table_ids member at all.
	EXPECT_EQ(WithoutLootTables, 1) << "an empty loot_table_ids array is not counted";

	const FVandrelCreatureDefinition& Nameless = Creatures.FindChecked(FName(NAME_None));
	EXPECT_EQ(Nameless.DisplayName.ToString(), TEXT("Only a name"));
	EXPECT_EQ(Nameless.LevelMin, 1);
	EXPECT_EQ(Nameless.LevelMax, 1);
	EXPECT_TRUE(Nameless.Stats.IsEmpty());
	EXPECT_EQ(Nameless.EcologyRole, EVandrelEcologyRole::Herbivore);
	EXPECT_TRUE(Nameless.LootTableIds.IsEmpty());
	EXPECT_FALSE(Nameless.bIsElite);
	// The missing id logs the engine's own two lines.
	EXPECT_EQ(Messages(Capture, TEXT("LogJson"), ELogVerbosity::Warning),
	          (TArray<FString>{TEXT("Field id was not found."),
	                           TEXT("Json Value of type 'Null' used as a 'String'.")}));

	const FVandrelCreatureDefinition& Deer = Creatures.FindChecked(FName(TEXT("deer")));
	EXPECT_EQ(Deer.DisplayName.ToString(), TEXT("Second")) << "ids differing only in case: the later row";
	EXPECT_EQ(Deer.LevelMin, 0) << "text without digits reads 0";
	EXPECT_EQ(Deer.LevelMax, 9);
	EXPECT_TRUE(Deer.bIsElite);
	// The text "80" converts to a number and is kept; "calm" does not and is dropped, not stored
	// as 0.
	EXPECT_EQ(Deer.Stats.Num(), 1);
	EXPECT_EQ(Deer.Stats.FindRef(FName(TEXT("health"))), 80.0f);
	// The empty text, the number 3 and the null are dropped, and the repeated id stays twice: the
	// list is not made unique.
	EXPECT_EQ(Deer.LootTableIds,
	          (TArray<FName>{FName(TEXT("loot_marsh_common")), FName(TEXT("loot_marsh_common"))}));
}

// Mixes missing, null, text, fractional and array values in spawn entries, and repeats a region,
// to show that a default is taken field by field and that a table is replaced whole.
TEST(VandrelCreatureRows, SpawnEntriesTakeTheirDefaultsPerRegion)
{
	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelSpawnTable> Tables;
	ASSERT_TRUE(VandrelContent::ParseSpawnTables(
	    Document(
	        TEXT("{\"spawn_tables\":[{\"region_id\":\"dezazar\",\"entries\":[{\"creature_id\":\"deer\"},"
	             "{\"creature_id\":\"wolf\",\"density\":\"0.5\",\"group_min\":2,\"updated_by_tick\":12.9},"
	             "\"x\",{\"creature_id\":\"boar\",\"updated_by_tick\":-3.7,\"density\":[1]},"
	             "{\"creature_id\":\"elk\",\"updated_by_tick\":\"17\",\"density\":null}]},"
	             "{\"region_id\":\"mire\",\"entries\":[{\"creature_id\":\"a\"}]},"
	             "{\"region_id\":\"mire\",\"entries\":[{\"creature_id\":\"b\"},{\"creature_id\":\"c\"}]},"
	             "{\"entries\":[]}]}")),
	    88, Tables));
	EXPECT_EQ(Tables.Num(), 3);
	const FVandrelSpawnTable& Dezazar = Tables.FindChecked(FName(TEXT("dezazar")));
	// Five elements give four entries. The loose "x" is passed over without leaving a gap, so boar
	// sits at index 2 and elk at index 3.
	ASSERT_EQ(Dezazar.Entries.Num(), 4);
	EXPECT_EQ(Dezazar.Entries[0], (FVandrelSpawnEntry{FName(TEXT("deer")), 0.0f, 1, 1, 0}));
	// The missing group_max takes its default of 1 although group_min is 2; one does not adjust
	// the other. The tick 12.9 is cut to 12.
	EXPECT_EQ(Dezazar.Entries[1], (FVandrelSpawnEntry{FName(TEXT("wolf")), 0.5f, 2, 1, 12}));
	// Cut toward zero: -3.7 gives -3, where rounding down would give -4.
	EXPECT_EQ(Dezazar.Entries[2].UpdatedByTick, -3);
	EXPECT_EQ(Dezazar.Entries[2].Density, 0.0f);
	EXPECT_EQ(Dezazar.Entries[3].UpdatedByTick, 17);
	// Merging the two would give three entries. The replaced table is still read in full first, so
	// its entry "a" adds its two lines to the warning count below.
	EXPECT_EQ(Tables.FindChecked(FName(TEXT("mire"))).Entries.Num(), 2)
	    << "two tables of one region: the later";
	EXPECT_EQ(Tables.FindChecked(FName(NAME_None)).ContentVersion, 88) << "a table without a region is kept";

	// GetNumberField on density speaks for itself: missing and null are
	// Warnings, an array an Error; region_id missing, two Warnings.
	EXPECT_EQ(Messages(Capture, TEXT("LogJson"), ELogVerbosity::Error),
	          (TArray<FString>{TEXT("Json Value of type 'Array' used as a 'Number'.")}));
	// Density missing (deer, a, b, c) or null (elk), and the table without a region.
	EXPECT_EQ(Messages(Capture, TEXT("LogJson"), ELogVerbosity::Warning).Num(), 2 + 1 + 2 + 2 + 2 + 2);
}

// Unlike the creature and spawn readers, this one insists on an id and on rolls given as a JSON
// number of at least one; the text "2" is refused even though it could be converted.
TEST(VandrelCreatureRows, LootTablesKeepTheirRolls)
{
	FOutputDeviceCapture Capture;
	TMap<FName, int32> Rolls;
	ASSERT_TRUE(VandrelContent::ParseLootTables(
	    Document(
	        TEXT("{\"loot_tables\":[{\"id\":\"loot_marsh_common\",\"rolls\":1},{\"id\":\"loot_world_boss\","
	             "\"rolls\":4,\"entries\":[{\"item_id\":\"x\",\"weight\":1}]},{\"id\":\"loot_typo\","
	             "\"rolls\":\"2\"},"
	             "{\"name\":\"no id\",\"rolls\":3}]}")),
	    Rolls));
	EXPECT_EQ(Rolls.Num(), 2);
	EXPECT_EQ(Rolls.FindRef(FName(TEXT("loot_marsh_common"))), 1);
	EXPECT_EQ(Rolls.FindRef(FName(TEXT("loot_world_boss"))), 4);
	// The number in the second message is the element's position counted from zero, so the fourth
	// element is table 3.
	EXPECT_EQ(NetWarnings(Capture),
	          (TArray<FString>{
	              TEXT("loot table loot_typo in the bundle has no rolls of at least one and was skipped; "
	                   "no death draws against it"),
	              TEXT("loot table 3 in the bundle has no id and was skipped")}));

	// Without this the two warnings above would be counted again in the total for the second
	// document.
	Capture.Clear();
	TMap<FName, int32> More;
	ASSERT_TRUE(VandrelContent::ParseLootTables(
	    Document(
	        TEXT("{\"loot_tables\":[{\"id\":\"a\",\"rolls\":2.9},{\"id\":\"b\",\"rolls\":0.5},{\"id\":\"c\"},"
	             "{\"id\":\"d\",\"rolls\":1e12},\"e\",{\"id\":7,\"rolls\":1},{\"id\":\"a\",\"rolls\":3}]}")),
	    More));
	EXPECT_EQ(More.FindRef(FName(TEXT("a"))), 3) << "a repeated id replaces the earlier";
	// Half a roll is less than one, so the table is dropped, not raised to 1.
	EXPECT_FALSE(More.Contains(FName(TEXT("b"))));
	EXPECT_EQ(More.FindRef(FName(TEXT("d"))), MAX_int32) << "beyond int32 the rolls stop at its end";
	// A numeric id is taken as its text, so 7 is found under the name "7".
	EXPECT_EQ(More.FindRef(FName(TEXT("7"))), 1);
	EXPECT_EQ(NetWarnings(Capture).Num(), 3);

	// In the document above the later "a" with 3 rolls hid the first one. Read alone, 2.9 shows
	// that a fraction is cut, not rounded to 3.
	TMap<FName, int32> Two;
	ASSERT_TRUE(VandrelContent::ParseLootTables(
	    Document(TEXT("{\"loot_tables\":[{\"id\":\"a\",\"rolls\":2.9}]}")), Two));
	EXPECT_EQ(Two.FindRef(FName(TEXT("a"))), 2);
}

// The result says whether the row has the array, not whether any id was kept, so an empty array
// still returns true. That is the same line the creature reader draws when it counts rows without
// loot tables.
TEST(VandrelCreatureRows, LootTableIdsOfOneRow)
{
	// The leftover name would survive in the output if the reader appended to it instead of
	// emptying it first.
	TArray<FName> Ids = {FName(TEXT("stale"))};
	EXPECT_TRUE(VandrelContent::ParseLootTableIds(
	    Document(TEXT("{\"loot_table_ids\":[\"loot_marsh_common\",\"\",3]}")), Ids));
	EXPECT_EQ(Ids, (TArray<FName>{FName(TEXT("loot_marsh_common"))}));
	EXPECT_FALSE(VandrelContent::ParseLootTableIds(Document(TEXT("{\"id\":\"x\"}")), Ids));
	EXPECT_TRUE(Ids.IsEmpty()) << "emptied even when the row has no array";
	Ids.Add(FName(TEXT("stale")));
	EXPECT_TRUE(VandrelContent::ParseLootTableIds(Document(TEXT("{\"loot_table_ids\":[]}")), Ids));
	EXPECT_TRUE(Ids.IsEmpty());
	Ids.Add(FName(TEXT("stale")));
	// A null row is accepted: it returns false like a row without the array, and the output is
	// emptied all the same.
	EXPECT_FALSE(VandrelContent::ParseLootTableIds(TSharedPtr<FJsonObject>(), Ids));
	EXPECT_TRUE(Ids.IsEmpty());
}
} // namespace
