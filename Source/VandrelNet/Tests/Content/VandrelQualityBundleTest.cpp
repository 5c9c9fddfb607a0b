// The equipment and quality side of the bundle and its tuning numbers: calling
// restrictions, rank words and rank rows, quality stats, balance numbers and
// the crafting-quality record with every fault it names.

#include "VandrelQualityBundle.h"
#include "VandrelBalanceConfig.h"
#include "VandrelContentTestSupport.h"
#include "VandrelEquipmentBundle.h"
#include "VandrelItemRows.h"

#include <gtest/gtest.h>

using namespace VandrelContentTest;

namespace
{
// ApplyItemCallings works on a map that ParseItems has already filled: it looks up the item of a
// row and adds to that item's Callings, so it has to run second. The first call uses the fixture.
// The second feeds malformed rows into the same map, so what the first call left behind is part of
// the expected result.
TEST(VandrelQualityBundle, CallingRestrictionsApplyToTheItemsTheBundleServes)
{
	const TSharedPtr<FJsonObject> Bundle = FixtureBundle();
	TMap<FName, FVandrelItem> Items;
	ASSERT_TRUE(VandrelContent::ParseItems(Bundle, 89, Items));
	// The capture is created after ParseItems, so the message lists compared below concern only
	// the calls made from here on.
	FOutputDeviceCapture Capture;
	// The fixture holds one row for a served item and one for an item that was not parsed. The
	// second does not make the call fail; it only raises the second number in the summary line.
	ASSERT_TRUE(VandrelContent::ApplyItemCallings(Bundle, Items));
	EXPECT_EQ(Items.FindChecked(FName(TEXT("deep_chest"))).Callings, (TArray<FName>{FName(TEXT("vaktare"))}));
	EXPECT_TRUE(Items.FindChecked(FName(TEXT("wpn_cinder_blade"))).Callings.IsEmpty());
	EXPECT_EQ(
	    Messages(Capture, TEXT("LogVandrelNet"), ELogVerbosity::Log),
	    (TArray<FString>{TEXT("content: 1 Calling restriction(s) applied to the items, 1 row(s) naming no "
	                          "served item")}));

	// Rows that are not objects, lack an id or repeat a calling.
	Capture.Clear();
	// The first two rows count as applied. DEEP_CHEST reaches deep_chest because FName compares
	// without regard to case. The other four, among them a bare number, a row without a calling
	// and one whose calling is null, go into the same count as rows naming an unknown item, giving
	// 2 and 4.
	ASSERT_TRUE(VandrelContent::ApplyItemCallings(
	    Document(
	        TEXT("{\"item_callings\":[{\"item_id\":\"DEEP_CHEST\",\"calling_id\":\"vaktare\"},"
	             "{\"item_id\":\"deep_chest\",\"calling_id\":\"vandrare\"},3,{\"item_id\":\"deep_chest\"},"
	             "{\"item_id\":\"\",\"calling_id\":\"vaktare\"},{\"item_id\":\"deep_chest\",\"calling_id\":"
	             "null}]}")),
	    Items));
	// The chest already held vaktare from the fixture and the document names it again, yet it must
	// appear once. Applying restrictions twice to the same items therefore does not lengthen the
	// list with repeats.
	EXPECT_EQ(Items.FindChecked(FName(TEXT("deep_chest"))).Callings,
	          (TArray<FName>{FName(TEXT("vaktare")), FName(TEXT("vandrare"))}));
	EXPECT_EQ(
	    Messages(Capture, TEXT("LogVandrelNet"), ELogVerbosity::Log),
	    (TArray<FString>{TEXT("content: 2 Calling restriction(s) applied to the items, 4 row(s) naming no "
	                          "served item")}));

	// Without the array nothing is applied and nothing logged here.
	Capture.Clear();
	// False means the document has no item_callings array. That differs from an array whose rows
	// were unusable, which still returns true and logs its counts.
	TMap<FName, FVandrelItem> Bare;
	EXPECT_FALSE(VandrelContent::ApplyItemCallings(Document(TEXT("{\"items\":[]}")), Bare));
	EXPECT_EQ(Capture.Num(), 0);
}

// ParseQualityRankWords replaces the table on each call and reports rejected rows as a single
// total. The three calls with documents of their own reuse one table, so entries left from an
// earlier step would show up in the next count.
TEST(VandrelQualityBundle, RankWordsNeedARankANameAndANumeral)
{
	TMap<int32, FVandrelRankWords> Words;
	// Rank 9 appears in no row of the document. If the parser merged into the table, the count
	// below would be 3 (ranks 1, 3 and 9) instead of 2.
	Words.Add(9, {TEXT("IX"), TEXT("Old")});
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(VandrelContent::ParseQualityRankWords(
	    Document(TEXT("{\"item_qualities\":[{\"rank\":1,\"name\":\"Standard\",\"numeral\":\"I\"},"
	                  "{\"rank\":3,\"name\":\"Superior\",\"numeral\":\"III\"},"
	                  "{\"rank\":\"4\",\"name\":\"Masterwork\",\"numeral\":\"IV\"}]}")),
	    Words));
	EXPECT_EQ(Words.Num(), 2) << "the table is emptied first";
	// The aggregate takes the numeral first and the name second, the reverse of their order in the
	// JSON rows. Swapping them would still compile, since both are text.
	EXPECT_EQ(Words.FindChecked(3), (FVandrelRankWords{TEXT("III"), TEXT("Superior")}));
	EXPECT_FALSE(Words.Contains(4)) << "a string rank is no rank";
	EXPECT_EQ(NetWarnings(Capture),
	          (TArray<FString>{TEXT(
	              "content: 1 item_qualities row(s) without a rank, a name and a numeral were skipped")}));

	Capture.Clear();
	// Eight rows go in and six are rejected: 2.5 is not whole, 0 is not above zero, 3e9 does not
	// fit an int32, ranks 5 and 6 lack one of their words, and null is no object. The two rows of
	// rank 2 are both valid, so the repeat is not part of the six.
	ASSERT_TRUE(VandrelContent::ParseQualityRankWords(
	    Document(TEXT(
	        "{\"item_qualities\":[{\"rank\":2,\"name\":\"Fine\",\"numeral\":\"II\"},{\"rank\":2.5,\"name\":"
	        "\"x\",\"numeral\":\"x\"},{\"rank\":0,\"name\":\"x\",\"numeral\":\"x\"},{\"rank\":5,\"name\":"
	        "\"\","
	        "\"numeral\":\"V\"},{\"rank\":6,\"name\":\"Six\"},{\"rank\":3e9,\"name\":\"x\",\"numeral\":\"x\"}"
	        ","
	        "null,{\"rank\":2,\"name\":\"Fine again\",\"numeral\":\"ii\"}]}")),
	    Words));
	// One entry is left because both valid rows share rank 2, and ranks 1 and 3 of the previous
	// document are gone.
	EXPECT_EQ(Words.Num(), 1);
	EXPECT_EQ(Words.FindChecked(2), (FVandrelRankWords{TEXT("ii"), TEXT("Fine again")}))
	    << "the later row wins";
	EXPECT_EQ(NetWarnings(Capture),
	          (TArray<FString>{TEXT(
	              "content: 6 item_qualities row(s) without a rank, a name and a numeral were skipped")}));

	// Without the array the table ends empty, and a clean walk logs nothing.
	Capture.Clear();
	EXPECT_FALSE(VandrelContent::ParseQualityRankWords(Document(TEXT("{}")), Words));
	EXPECT_TRUE(Words.IsEmpty());
	// The table is filled again before the null document goes in. Otherwise it would already be
	// empty and the check after the call would prove nothing about clearing on failure.
	Words.Add(1, {TEXT("I"), TEXT("x")});
	EXPECT_FALSE(VandrelContent::ParseQualityRankWords(nullptr, Words));
	EXPECT_TRUE(Words.IsEmpty());
	EXPECT_TRUE(VandrelContent::ParseQualityRankWords(FixtureBundle(), Words));
	EXPECT_EQ(Words.Num(), 4);
	EXPECT_EQ(Capture.Num(), 0);
}

// ParseQualityRanks reads the same item_qualities array as ParseQualityRankWords but under
// different rules: only the rank is required, a bad row gets a warning of its own with its
// position, and rows are added to what the map already holds.
TEST(VandrelQualityBundle, RankRowsNeedAWholeRankAboveZero)
{
	TMap<int32, FVandrelQualityRank> Ranks;
	FOutputDeviceCapture Capture;
	// Positions 0 to 3 are the ordinary ranks and position 10 is rank 7, which makes five entries.
	// At position 8, 2147483648 is one more than an int32 can hold, so it must be rejected and not
	// wrap to a negative rank. The string "5" is refused although its text is a number.
	ASSERT_TRUE(VandrelContent::ParseQualityRanks(
	    Document(TEXT(
	        "{\"item_qualities\":[{\"rank\":1,\"name\":\"Standard\",\"numeral\":\"I\"},{\"rank\":2,\"name\":"
	        "\"Fine\",\"numeral\":\"II\"},{\"rank\":3,\"name\":\"Superior\",\"numeral\":\"III\"},{\"rank\":4,"
	        "\"name\":\"Masterwork\",\"numeral\":\"IV\"},{\"name\":\"No rank\"},{\"rank\":0},{\"rank\":1.5},"
	        "{\"rank\":\"5\"},{\"rank\":2147483648},\"x\",{\"rank\":7}]}")),
	    Ranks));
	EXPECT_EQ(Ranks.Num(), 5);
	EXPECT_FALSE(Ranks.Contains(0));
	EXPECT_EQ(Ranks.FindChecked(2), (FVandrelQualityRank{2, FText::FromString(TEXT("Fine")), TEXT("II")}));
	EXPECT_EQ(Ranks.FindChecked(7), (FVandrelQualityRank{7, FText(), TEXT("")}))
	    << "name and numeral may be absent";
	TArray<FString> Expected;
	// These are zero-based positions in the JSON array, not ranks: index 4 is the row named "No
	// rank" and index 9 the loose string. The arrays are compared in order, so the warnings must
	// follow the order of the rows.
	for (int32 Index : {4, 5, 6, 7, 8, 9})
	{
		Expected.Add(FString::Printf(
		    TEXT("item quality %d in the bundle has no rank above zero and was skipped"), Index));
	}
	EXPECT_EQ(NetWarnings(Capture), Expected);

	// The table is added to, never emptied.
	EXPECT_FALSE(VandrelContent::ParseQualityRanks(
	    Document(TEXT("{\"version\":91,\"items\":[],\"balance_config\":[]}")), Ranks));
	EXPECT_EQ(Ranks.Num(), 5);
}

// The table is nested: item id, then rank, then stat name to value. Rank 1 has no place in it, and
// a stat block filed under "1" is reported and dropped.
TEST(VandrelQualityBundle, QualityStatsOfTheRanksAboveOne)
{
	FVandrelQualityStatsTable Stats;
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(VandrelContent::ParseQualityStats(FixtureBundle(), Stats));
	EXPECT_EQ(Capture.Num(), 0);
	ASSERT_EQ(Stats.Num(), 1) << "an empty quality_stats gives no entry";
	const TMap<int32, TMap<FName, float>>& Chest = Stats.FindChecked(FName(TEXT("deep_chest")));
	EXPECT_EQ(Chest.Num(), 3);
	// FindChecked halts on a missing key, while FindRef returns zero for a missing stat. A
	// non-zero expectation such as 61 therefore also shows that the stat was present.
	EXPECT_EQ(Chest.FindChecked(4).FindRef(FName(TEXT("armour"))), 61.0f);
	EXPECT_EQ(Chest.FindChecked(2).FindRef(FName(TEXT("stamina"))), 17.0f);
	EXPECT_FALSE(Stats.Contains(FName(TEXT("mat_reed_fibre"))));

	Capture.Clear();
	FVandrelQualityStatsTable Odd;
	// Item a has one usable block, rank 2, and there only stamina survives: armour is the string
	// "57" and flag is a boolean. The keys 1, 0, x and 1234567 are refused as ranks, and 3 is
	// refused because its value is a number and not an object of stats.
	ASSERT_TRUE(VandrelContent::ParseQualityStats(
	    Document(TEXT(
	        "{\"items\":[{\"id\":\"a\",\"quality_stats\":{\"1\":{\"armour\":1},\"0\":{},\"x\":{},"
	        "\"1234567\":{},\"3\":5,\"2\":{\"armour\":\"57\",\"stamina\":17,\"flag\":true}}},"
	        "{\"id\":\"b\",\"quality_stats\":{\"1\":{\"armour\":1}}},{\"quality_stats\":{\"2\":{\"a\":1}}},"
	        "{\"id\":\"c\",\"quality_stats\":[]}]}")),
	    Odd));
	// Eight warnings, in document order. The item without an id and item c, whose quality_stats is
	// an array, add none: they are passed over silently and get no entry.
	EXPECT_EQ(
	    NetWarnings(Capture),
	    (TArray<FString>{TEXT("item a carries quality_stats.1, which is not a rank above 1's stats"),
	                     TEXT("item a carries quality_stats.0, which is not a rank above 1's stats"),
	                     TEXT("item a carries quality_stats.x, which is not a rank above 1's stats"),
	                     TEXT("item a carries quality_stats.1234567, which is not a rank above 1's stats"),
	                     TEXT("item a carries quality_stats.3, which is not a rank above 1's stats"),
	                     TEXT("item a quality_stats.2.armour is not a number and was dropped"),
	                     TEXT("item a quality_stats.2.flag is not a number and was dropped"),
	                     TEXT("item b carries quality_stats.1, which is not a rank above 1's stats")}));
	ASSERT_EQ(Odd.Num(), 1) << "an item holding only rejected ranks has no entry";
	const TMap<FName, float>& RankTwo = Odd.FindChecked(FName(TEXT("a"))).FindChecked(2);
	// A bad stat costs only itself. The rank keeps its remaining numbers, so armour is absent here
	// and not stored as zero.
	EXPECT_EQ(RankTwo.Num(), 1);
	EXPECT_EQ(RankTwo.FindRef(FName(TEXT("stamina"))), 17.0f);
}

TEST(VandrelQualityBundle, BalanceNumbersKeepOnlyJsonNumbers)
{
	TMap<FName, double> Numbers;
	// Two of the eight rows are kept. An object, a string of digits and a boolean are not taken as
	// numbers, and rows without a usable key or that are not objects are skipped. The call still
	// returns true, because true only says that the array was there.
	ASSERT_TRUE(VandrelContent::ParseBalanceConfig(
	    Document(TEXT(
	        "{\"balance_config\":[{\"key\":\"craft_interrupt_distance_uu\",\"value\":100},"
	        "{\"key\":\"crafting_failure_chance\",\"value\":0.1,\"description\":\"d\",\"version\":2},"
	        "{\"key\":\"stat_model\",\"value\":{\"model\":1}},{\"key\":\"typed_as_text\",\"value\":\"100\"},"
	        "{\"key\":\"a_flag\",\"value\":true},{\"value\":7},{\"key\":\"\",\"value\":8},\"loose\"]}")),
	    Numbers));
	EXPECT_EQ(Numbers.Num(), 2);
	EXPECT_EQ(Numbers.FindRef(FName(TEXT("craft_interrupt_distance_uu"))), 100.0);
	EXPECT_EQ(Numbers.FindRef(FName(TEXT("crafting_failure_chance"))), 0.1) << "a fraction stays a fraction";
	// A row holding nothing but a value must not be filed under NAME_None, where a lookup with an
	// unset name would find it.
	EXPECT_FALSE(Numbers.Contains(FName(NAME_None)));

	// A numeric key is its text; a key given twice, in any case, keeps the later.
	TMap<FName, double> More;
	ASSERT_TRUE(VandrelContent::ParseBalanceConfig(
	    Document(TEXT(
	        "{\"balance_config\":[{\"key\":5,\"value\":2},{\"key\":\"Rate\",\"value\":1},{\"key\":\"rate\","
	        "\"value\":3}]}")),
	    More));
	// The key was the JSON number 5 and is stored as the name "5", so a lookup uses the text form.
	EXPECT_EQ(More.FindRef(FName(TEXT("5"))), 2.0);
	// Rate, rate and RATE are one FName, so the row with value 3 overwrites the row with value 1.
	// Three rows thus give the two entries counted below.
	EXPECT_EQ(More.FindRef(FName(TEXT("RATE"))), 3.0);
	EXPECT_EQ(More.Num(), 2);

	// The fixture's rows.
	TMap<FName, double> Fixture;
	ASSERT_TRUE(VandrelContent::ParseBalanceConfig(FixtureBundle(), Fixture));
	EXPECT_EQ(Fixture.Num(), 3) << "the crafting_quality row is not a number";
	EXPECT_EQ(Fixture.FindRef(FName(TEXT("combat_soft_target_arc_degrees"))), 60.0);
}

TEST(VandrelQualityBundle, TheCraftingQualityRecordOfTheFixture)
{
	FVandrelCraftingQuality Quality;
	// Fault starts with text in it so that the check after the call can show that success clears
	// it. Callers may reuse one string across calls.
	FString Fault = TEXT("stale");
	ASSERT_TRUE(VandrelContent::ParseCraftingQuality(FixtureBundle(), Quality, Fault));
	EXPECT_TRUE(Fault.IsEmpty());
	EXPECT_EQ(Quality.Types, (TArray<FName>{FName(TEXT("armour")), FName(TEXT("weapon"))}));
	EXPECT_FALSE(Quality.Types.Contains(FName(TEXT("consumable"))));
	EXPECT_EQ(Quality.MasteryMargin, 10);
	EXPECT_EQ(Quality.WeightsAtRung.FindRef(2), 200000);
	EXPECT_EQ(Quality.WeightsAtMastery.FindRef(2), 400000);
	EXPECT_EQ(Quality.WeightsAtMastery.Num(), 3);
	EXPECT_EQ(Quality.Price.Num(), 3);
	// Prices are held as whole millionths: a factor of 1.1 becomes 1100000. The map has entries
	// for ranks 2 to 4 only, since a price for rank 1 is itself a fault, as the fault table in the
	// next test shows.
	EXPECT_EQ(Quality.Price.FindRef(2), 1100000);
	EXPECT_EQ(Quality.Price.FindRef(3), 1200000);
	EXPECT_EQ(Quality.Price.FindRef(4), 1300000);
	EXPECT_FALSE(Quality.Price.Contains(1));
}

TEST(VandrelQualityBundle, EachCraftingQualityFaultLeavesTheHeldRecord)
{
	// The fields stand without their outer braces so that With can wrap them and one of the cases
	// can paste them into a document with two rows. The cases replace pieces of this text
	// literally, so a change in its spacing or order has to be repeated in them.
	const FString Good =
	    TEXT("\"types\":[\"armour\",\"weapon\"],\"mastery_margin\":10,\"weights_at_rung\":{\"2\":200000},"
	         "\"weights_at_mastery\":{\"2\":400000},\"price\":{\"2\":1.1}");
	// Value is raw JSON and not necessarily an object, which lets the cases put an array or a
	// string in its place.
	auto Row = [](const FString& Value)
	{
		return FString::Printf(TEXT("{\"balance_config\":[{\"key\":\"crafting_quality\",\"value\":%s}]}"),
		                       *Value);
	};
	// Changes one piece of an otherwise valid record, so the expected fault can come only from
	// that piece. If Replace is not found, the record stays valid, the parse succeeds and the case
	// fails.
	auto With = [&](const FString& Replace, const FString& By)
	{
		FString Value = TEXT("{") + Good + TEXT("}");
		Value.ReplaceInline(*Replace, *By);
		return Row(Value);
	};
	// Each case pairs a document with the exact fault sentence. Some are less plain than they
	// look: 3000000000 is whole but exceeds int32, the rank key "+3" is refused for its sign, and
	// a price of 0.0000004 is 0.4 millionths, which rounds to 0 and so is not above zero. A
	// missing weights_at_mastery gives the same sentence as one that is not an object.
	const struct
	{
		FString Bundle;
		const TCHAR* Fault;
	} Cases[] = {
	    {TEXT("{\"version\":85}"), TEXT("the bundle carries no balance_config array")},
	    {TEXT("{\"balance_config\":{}}"), TEXT("the bundle carries no balance_config array")},
	    {TEXT("{\"version\":91,\"items\":[],\"balance_config\":[]}"),
	     TEXT("balance_config carries no crafting_quality row")},
	    {Row(TEXT("[]")), TEXT("crafting_quality's value is not an object")},
	    {Row(TEXT("\"{}\"")), TEXT("crafting_quality's value is not an object")},
	    // The first row of the key decides; a later good one is not tried.
	    {TEXT("{\"balance_config\":[{\"key\":\"Crafting_Quality\",\"value\":7},{\"key\":\"crafting_quality\","
	          "\"value\":{") +
	         Good + TEXT("}}]}"),
	     TEXT("crafting_quality's value is not an object")},
	    {With(TEXT("\"types\":[\"armour\",\"weapon\"]"), TEXT("\"types\":\"weapon\"")),
	     TEXT("crafting_quality.types is not a list")},
	    {With(TEXT("\"weapon\"]"), TEXT("\"\"]")),
	     TEXT("crafting_quality.types holds something that is not an item type")},
	    {With(TEXT("\"weapon\"]"), TEXT("3]")),
	     TEXT("crafting_quality.types holds something that is not an item type")},
	    {With(TEXT("\"mastery_margin\":10"), TEXT("\"mastery_margin\":0")),
	     TEXT("crafting_quality.mastery_margin is not a whole number above zero")},
	    {With(TEXT("\"mastery_margin\":10"), TEXT("\"mastery_margin\":10.5")),
	     TEXT("crafting_quality.mastery_margin is not a whole number above zero")},
	    {With(TEXT("\"mastery_margin\":10"), TEXT("\"mastery_margin\":\"10\"")),
	     TEXT("crafting_quality.mastery_margin is not a whole number above zero")},
	    {With(TEXT("\"mastery_margin\":10"), TEXT("\"mastery_margin\":3000000000")),
	     TEXT("crafting_quality.mastery_margin is not a whole number above zero")},
	    {With(TEXT("\"weights_at_rung\":{\"2\":200000}"), TEXT("\"weights_at_rung\":[]")),
	     TEXT("crafting_quality.weights_at_rung is not an object of ranks")},
	    {With(TEXT("\"weights_at_rung\":{\"2\":200000}"), TEXT("\"weights_at_rung\":{\"2\":0.5}")),
	     TEXT("crafting_quality.weights_at_rung.2 is not a whole number of draws for a rank above 1")},
	    {With(TEXT("\"weights_at_rung\":{\"2\":200000}"), TEXT("\"weights_at_rung\":{\"2\":-1}")),
	     TEXT("crafting_quality.weights_at_rung.2 is not a whole number of draws for a rank above 1")},
	    {With(TEXT("\"weights_at_mastery\":{\"2\":400000}"), TEXT("\"weights_at_mastery\":{\"1\":4}")),
	     TEXT("crafting_quality.weights_at_mastery.1 is not a whole number of draws for a rank above 1")},
	    {With(TEXT("\"weights_at_mastery\":{\"2\":400000}"), TEXT("\"weights_at_mastery\":{\"+3\":4}")),
	     TEXT("crafting_quality.weights_at_mastery.+3 is not a whole number of draws for a rank above 1")},
	    {With(TEXT(",\"weights_at_mastery\":{\"2\":400000}"), TEXT("")),
	     TEXT("crafting_quality.weights_at_mastery is not an object of ranks")},
	    {With(TEXT("\"price\":{\"2\":1.1}"), TEXT("\"price\":[1.1]")),
	     TEXT("crafting_quality.price is not an object of ranks")},
	    {With(TEXT("\"price\":{\"2\":1.1}"), TEXT("\"price\":{\"2\":0}")),
	     TEXT("crafting_quality.price.2 is not a number above zero for a rank above 1")},
	    {With(TEXT("\"price\":{\"2\":1.1}"), TEXT("\"price\":{\"1\":1.0}")),
	     TEXT("crafting_quality.price.1 is not a number above zero for a rank above 1")},
	    {With(TEXT("\"price\":{\"2\":1.1}"), TEXT("\"price\":{\"3\":0.0000004}")),
	     TEXT("crafting_quality.price.3 is not a number above zero for a rank above 1")},
	    {With(TEXT("\"price\":{\"2\":1.1}"), TEXT("\"price\":{\"2\":\"1.1\"}")),
	     TEXT("crafting_quality.price.2 is not a number above zero for a rank above 1")},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Bundle.ToUtf8());
		FVandrelCraftingQuality Held;
		// The held values occur in no case. Most faults lie behind fields that are fine, so a
		// parser writing straight into the record would, for instance, leave a margin of 10 where
		// 77 stood. The record must be assigned only once everything has been accepted.
		Held.MasteryMargin = 77;
		Held.Types.Add(FName(TEXT("held")));
		const FVandrelCraftingQuality Before = Held;
		FString Fault;
		EXPECT_FALSE(VandrelContent::ParseCraftingQuality(Document(Case.Bundle), Held, Fault));
		EXPECT_EQ(Fault, Case.Fault);
		EXPECT_EQ(Held, Before);
	}

	FVandrelCraftingQuality Held;
	FString Fault;
	// A null document is reported just like one without the array, so a caller needs no separate
	// null check to get a fault sentence.
	EXPECT_FALSE(VandrelContent::ParseCraftingQuality(nullptr, Held, Fault));
	EXPECT_EQ(Fault, TEXT("the bundle carries no balance_config array"));

	// Prices in millionths, empty weight tables and repeated types.
	ASSERT_TRUE(VandrelContent::ParseCraftingQuality(
	    Document(Row(TEXT(
	        "{\"types\":[\"weapon\",\"weapon\"],\"mastery_margin\":1,\"weights_at_rung\":{},"
	        "\"weights_at_mastery\":{\"999999\":0},\"price\":{\"2\":1.005,\"3\":0.000001,\"4\":2.01}}"))),
	    Held, Fault));
	// Types is a plain list and keeps the repeat; code that counts its entries cannot assume they
	// are distinct.
	EXPECT_EQ(Held.Types.Num(), 2);
	EXPECT_TRUE(Held.WeightsAtRung.IsEmpty());
	// A weight of zero is accepted, whereas a price of zero is a fault and so is a negative
	// weight.
	EXPECT_EQ(Held.WeightsAtMastery.FindRef(999999), 0);
	// Prices must be rounded, not cut. As doubles, 1.005 and 2.01 lie slightly below their decimal
	// values, so multiplying by a million and truncating would give 1004999 and 2009999. The entry
	// for rank 3 is the smallest price that can be held, one millionth.
	EXPECT_EQ(Held.Price.FindRef(2), 1005000);
	EXPECT_EQ(Held.Price.FindRef(3), 1);
	EXPECT_EQ(Held.Price.FindRef(4), 2010000);
}

// ReadRankWeights takes the object and the name of the field in it, and puts that name into the
// fault. The crafting_quality prefix is fixed, so it appears even though this object belongs to no
// such record.
TEST(VandrelQualityBundle, RankWeightsReadAlone)
{
	const TSharedPtr<FJsonObject> Value =
	    Document(TEXT("{\"w\":{\"2\":5,\"3\":0,\"10\":2147483647},\"bad\":{\"2\":1e10}}"));
	TMap<int32, int32> Weights;
	FString Fault;
	ASSERT_TRUE(VandrelContent::ReadRankWeights(*Value, TEXT("w"), Weights, Fault));
	EXPECT_EQ(Weights.Num(), 3);
	// 2147483647 is the largest int32 and still a valid number of draws; 1e10 in the next call is
	// whole too but does not fit, and fails.
	EXPECT_EQ(Weights.FindRef(10), 2147483647);
	EXPECT_FALSE(VandrelContent::ReadRankWeights(*Value, TEXT("bad"), Weights, Fault));
	EXPECT_EQ(Fault, TEXT("crafting_quality.bad.2 is not a whole number of draws for a rank above 1"));
	// A field that is absent gives the sentence used for a field of the wrong kind, so the fault
	// alone does not tell the two apart.
	EXPECT_FALSE(VandrelContent::ReadRankWeights(*Value, TEXT("gone"), Weights, Fault));
	EXPECT_EQ(Fault, TEXT("crafting_quality.gone is not an object of ranks"));
}
} // namespace
