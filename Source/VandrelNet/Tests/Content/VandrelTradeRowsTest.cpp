// Counters, choices and recipes: shelves filtered against the bundle's items
// and sorted, options sorted by their strict sort order, recipes with their
// ingredients and tools.

#include "VandrelChoiceRows.h"
#include "VandrelContentTestSupport.h"
#include "VandrelItemRows.h"
#include "VandrelRecipeRows.h"
#include "VandrelVendorRows.h"

#include <gtest/gtest.h>

using namespace VandrelContentTest;

namespace
{
// Lists a vendor's item ids in the order the parser left them, so comparing the result with an
// expected array checks filtering and sorting together.
TArray<FName> ShelfItems(const FVandrelVendorDefinition& Vendor)
{
	TArray<FName> Items;
	for (const FVandrelVendorStock& Shelf : Vendor.Stock)
	{
		Items.Add(Shelf.ItemId);
	}
	return Items;
}

TEST(VandrelTradeRows, TheFixturesCounters)
{
	const TSharedPtr<FJsonObject> Bundle = FixtureBundle();
	TMap<FName, FVandrelItem> Items;
	// The items have to be parsed first, because ParseVendors takes this map to decide which
	// shelves to keep.
	ASSERT_TRUE(VandrelContent::ParseItems(Bundle, 89, Items));
	TMap<FName, FVandrelVendorDefinition> Vendors;
	// Created after the items are parsed, so the zero below speaks for ParseVendors alone.
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(VandrelContent::ParseVendors(Bundle, 89, Items, Vendors));
	EXPECT_EQ(Capture.Num(), 0);
	ASSERT_EQ(Vendors.Num(), 2);
	const FVandrelVendorDefinition& Forge = Vendors.FindChecked(FName(TEXT("vnd_anna_forge")));
	EXPECT_EQ(Forge.DisplayName, TEXT("Anna's forge"));
	EXPECT_EQ(Forge.NpcId, FName(TEXT("smith_anna")));
	EXPECT_EQ(Forge.ContentVersion, 89);
	// Sort order, then the item id's text: bp_ before mat_ at order 2.
	EXPECT_EQ(ShelfItems(Forge), (TArray<FName>{FName(TEXT("mat_reed_fibre")), FName(TEXT("bp_reed_armour")),
	                                            FName(TEXT("mat_marsh_hide")), FName(TEXT("mat_bog_iron"))}));
	const FVandrelVendorDefinition& Stall = Vendors.FindChecked(FName(TEXT("vnd_landing_stall")));
	EXPECT_TRUE(Stall.NpcId.IsNone()) << "a counter without a keeper is still a row";
	ASSERT_EQ(Stall.Stock.Num(), 1);
	EXPECT_EQ(Stall.Stock[0].SortOrder, 1);
}

TEST(VandrelTradeRows, ShelvesNamingAnItemTheBundleLacksAreDropped)
{
	// Vendor v lists its shelves out of order and names one item the map below lacks. Vendor w
	// mixes a shelf without item_id, a shelf without sort_order and a bare number. The third
	// vendor has a name but no id.
	const FString Json =
	    TEXT("{\"vendors\":[{\"id\":\"v\",\"npc_id\":null,\"stock\":[{\"item_id\":\"bog_iron\","
	         "\"sort_order\":3},{\"item_id\":\"reed_fibre\",\"sort_order\":1},{\"item_id\":\"Ghost\","
	         "\"sort_order\":4},{\"item_id\":\"marsh_hide\",\"sort_order\":2}]},"
	         "{\"id\":\"w\",\"stock\":[{\"sort_order\":1},{\"item_id\":\"reed_fibre\"},7]},"
	         "{\"name\":\"No id\"}]}");
	TMap<FName, FVandrelItem> Three;
	// Only the id is filled in, which is enough for a shelf naming that item to be kept.
	for (const TCHAR* Id : {TEXT("bog_iron"), TEXT("reed_fibre"), TEXT("marsh_hide")})
	{
		FVandrelItem Item;
		Item.Id = FName(Id);
		Three.Add(Item.Id, Item);
	}
	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelVendorDefinition> Vendors;
	ASSERT_TRUE(VandrelContent::ParseVendors(Document(Json), 89, Three, Vendors));
	EXPECT_EQ(Vendors.Num(), 2);
	const FVandrelVendorDefinition& V = Vendors.FindChecked(FName(TEXT("v")));
	// Sort orders 1, 2 and 3 put reed_fibre first, although the document lists bog_iron first.
	EXPECT_EQ(ShelfItems(V),
	          (TArray<FName>{FName(TEXT("reed_fibre")), FName(TEXT("marsh_hide")), FName(TEXT("bog_iron"))}));
	EXPECT_TRUE(V.NpcId.IsNone());
	// A shelf without sort_order is kept. The bare 7 is dropped too, but without a warning, as the
	// full list below shows.
	EXPECT_EQ(ShelfItems(Vendors.FindChecked(FName(TEXT("w")))), (TArray<FName>{FName(TEXT("reed_fibre"))}));
	// The whole list is compared, so an extra warning would fail as well. The numbers are
	// zero-based positions in the document, taken before sorting: Ghost is the third entry of v,
	// hence shelf 2, although its sort order of 4 is the highest.
	EXPECT_EQ(NetWarnings(Capture),
	          (TArray<FString>{
	              TEXT("content version 89: shelf 2 of vendor v names Ghost, which this bundle's items do "
	                   "not carry; the shelf was skipped"),
	              TEXT("content version 89: shelf 0 of vendor w has no item_id and was skipped"),
	              TEXT("content version 89: vendor 2 in the bundle has no id and was skipped")}));

	// A bundle without items keeps every shelf that names one.
	TMap<FName, FVandrelVendorDefinition> Unchecked;
	ASSERT_TRUE(VandrelContent::ParseVendors(Document(Json), 89, TMap<FName, FVandrelItem>(), Unchecked));
	// With an empty item map there is nothing to check against, so Ghost stays and its order of 4
	// puts it behind bog_iron at 3.
	EXPECT_EQ(ShelfItems(Unchecked.FindChecked(FName(TEXT("v")))),
	          (TArray<FName>{FName(TEXT("reed_fibre")), FName(TEXT("marsh_hide")), FName(TEXT("bog_iron")),
	                         FName(TEXT("Ghost"))}));
}

TEST(VandrelTradeRows, ChoicesAndTheirOptions)
{
	TMap<FName, FVandrelChoiceDefinition> Fixture;
	ASSERT_TRUE(VandrelContent::ParseChoices(FixtureBundle(), 89, Fixture));
	ASSERT_EQ(Fixture.Num(), 1);
	const FVandrelChoiceDefinition& Causeway = Fixture.FindChecked(FName(TEXT("ch_osk_causeway")));
	EXPECT_EQ(Causeway.NpcId, FName(TEXT("warden_osk")));
	EXPECT_EQ(Causeway.Prompt, TEXT("Which way will you take?"));
	ASSERT_EQ(Causeway.Options.Num(), 2);
	// Comparing the whole option covers id, label and sort order in one step, and index 0 shows
	// that order 1 comes first.
	EXPECT_EQ(Causeway.Options[0],
	          (FVandrelChoiceOption{FName(TEXT("opt_causeway")), TEXT("Along the causeway."), 1}));

	// Starts after the fixture was parsed, so the exact warning list below belongs to the second
	// parse only.
	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelChoiceDefinition> Choices;
	// An entry left from before, which shows whether the parse replaces the map's contents or
	// merely adds to them.
	Choices.Add(FName(TEXT("old")), FVandrelChoiceDefinition());
	// Choice c1 carries the awkward sort orders: text, a fraction and a negative. The others each
	// vary one thing: c2 has an empty options array, c3 lacks npc_id, the fourth lacks id, and c5
	// gives options as an object instead of an array.
	ASSERT_TRUE(VandrelContent::ParseChoices(
	    Document(TEXT(
	        "{\"choices\":[{\"id\":\"c1\",\"npc_id\":\"osk\",\"region_id\":null,\"sort_order\":\"3\","
	        "\"options\":[{\"id\":\"opt_second\",\"sort_order\":2},{\"label\":\"No id\",\"sort_order\":3},"
	        "{\"id\":\"opt_first\",\"label\":\"First\",\"sort_order\":1},{\"id\":\"B_tie\",\"sort_order\":2."
	        "9},"
	        "{\"id\":\"a_tie\",\"sort_order\":\"2\"},{\"id\":\"z\",\"sort_order\":-1.5}]},"
	        "{\"id\":\"c2\",\"npc_id\":\"osk\",\"options\":[],\"sort_order\":2.9},"
	        "{\"id\":\"c3\",\"prompt\":\"Whose?\"},{\"npc_id\":\"osk\"},{\"id\":\"c5\",\"npc_id\":\"osk\","
	        "\"options\":{\"id\":\"x\"}}]}")),
	    91, Choices));
	// A choice needs both id and npc_id to be kept, while an option needs its id. Positions count
	// from zero in document order. The malformed options of c5 add no line here.
	EXPECT_EQ(
	    NetWarnings(Capture),
	    (TArray<FString>{TEXT("content version 91: option 1 of choice c1 has no id and was skipped"),
	                     TEXT("content version 91: choice 2 in the bundle has no npc_id and was skipped"),
	                     TEXT("content version 91: choice 3 in the bundle has no id and was skipped")}));
	EXPECT_EQ(Choices.Num(), 3) << "the map holds exactly this bundle's choices";
	EXPECT_FALSE(Choices.Contains(FName(TEXT("old"))));

	const FVandrelChoiceDefinition& C1 = Choices.FindChecked(FName(TEXT("c1")));
	EXPECT_EQ(C1.SortOrder, 1) << "a sort order written as text reads 1";
	EXPECT_TRUE(C1.RegionId.IsNone());
	EXPECT_EQ(C1.ContentVersion, 91);
	// Each entry joins id and converted sort order, so one comparison shows both the number that
	// was read and the place it led to.
	TArray<FString> Order;
	for (const FVandrelChoiceOption& Option : C1.Options)
	{
		Order.Add(FString::Printf(TEXT("%s:%d"), *Option.Id.ToString(), Option.SortOrder));
	}
	// -1.5 truncates to -1, 2.9 to 2 (then "B_tie" after "a_tie" ignoring
	// case), "2" as text to 1.
	EXPECT_EQ(Order, (TArray<FString>{TEXT("z:-1"), TEXT("a_tie:1"), TEXT("opt_first:1"), TEXT("B_tie:2"),
	                                  TEXT("opt_second:2")}));
	// The choice's own sort order is truncated the same way as an option's, so 2.9 becomes 2 and
	// not 3.
	EXPECT_EQ(Choices.FindChecked(FName(TEXT("c2"))).SortOrder, 2);
	EXPECT_TRUE(Choices.FindChecked(FName(TEXT("c2"))).Options.IsEmpty())
	    << "a choice without options is still kept";
	// Options that are not an array read as no options, and the choice itself survives.
	EXPECT_TRUE(Choices.FindChecked(FName(TEXT("c5"))).Options.IsEmpty());
}

TEST(VandrelTradeRows, RecipesAndTheirIngredients)
{
	TMap<FName, FVandrelRecipe> Fixture;
	ASSERT_TRUE(VandrelContent::ParseRecipes(FixtureBundle(), 89, Fixture));
	ASSERT_EQ(Fixture.Num(), 2);
	const FVandrelRecipe& Armour = Fixture.FindChecked(FName(TEXT("rcp_reed_armour")));
	EXPECT_EQ(Armour.DisplayName.ToString(), TEXT("Reed armour"));
	EXPECT_EQ(Armour.Station, FName(TEXT("forge")));
	EXPECT_EQ(Armour.TaughtByItemId, FName(TEXT("bp_reed_armour")));
	EXPECT_EQ(Armour.RequiredProfessionLevel, 5);
	EXPECT_EQ(Armour.CraftTimeMs, 4000);
	EXPECT_EQ(Armour.ExperienceAward, 120);
	// The three values are item, quantity and whether the item is used up. Marsh hide has false,
	// so the recipe asks for it without consuming it.
	EXPECT_EQ(Armour.Ingredients,
	          (TArray<FVandrelRecipeIngredient>{{FName(TEXT("mat_reed_fibre")), 6, true},
	                                            {FName(TEXT("mat_bog_iron")), 2, true},
	                                            {FName(TEXT("mat_marsh_hide")), 1, false}}));
	const FVandrelRecipe& Cord = Fixture.FindChecked(FName(TEXT("rcp_fibre_cord")));
	EXPECT_TRUE(Cord.Station.IsNone()) << "a null station is no station";
	EXPECT_TRUE(Cord.TaughtByItemId.IsNone()) << "an open recipe";
	EXPECT_EQ(Cord.RequiredProfessionLevel, 1);
	EXPECT_EQ(Cord.ExperienceAward, 0);

	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelRecipe> Recipes;
	// Recipe r1 gives each ingredient a different form of quantity or is_consumed, including text,
	// a fraction, a missing key and a number beyond int32. Its fourth ingredient has no item_id.
	ASSERT_TRUE(VandrelContent::ParseRecipes(
	    Document(TEXT(
	        "{\"recipes\":[{\"id\":\"r1\",\"craft_time_ms\":0,\"ingredients\":[{\"item_id\":\"a\","
	        "\"quantity\":\"3\"},{\"item_id\":\"b\",\"quantity\":\"x\"},{\"item_id\":\"c\",\"quantity\":2.5},"
	        "{\"quantity\":4},{\"item_id\":\"d\",\"is_consumed\":\"no\"},{\"item_id\":\"e\",\"is_consumed\":"
	        "0},"
	        "{\"item_id\":\"f\",\"is_consumed\":false},{\"item_id\":\"g\"},{\"item_id\":\"h\","
	        "\"quantity\":1e10}]},{\"id\":\"r2\",\"ingredients\":[]},{\"id\":\"r3\",\"version\":1},"
	        "{\"name\":\"No id\"}]}")),
	    92, Recipes));
	// Only the recipe without an id is reported. The ingredient without an item_id disappears from
	// r1 without a warning.
	EXPECT_EQ(
	    NetWarnings(Capture),
	    (TArray<FString>{TEXT("content version 92: recipe 3 in the bundle has no id and was skipped")}));
	EXPECT_EQ(Recipes.Num(), 3);
	// The row without an id must not slip into the map under the empty name either.
	EXPECT_FALSE(Recipes.Contains(FName(NAME_None)));
	const FVandrelRecipe& R1 = Recipes.FindChecked(FName(TEXT("r1")));
	// The row gives no output quantity, so 1 is the default. The craft time of 0 below was written
	// in the row and is kept as it stands.
	EXPECT_EQ(R1.OutputQuantity, 1);
	EXPECT_EQ(R1.CraftTimeMs, 0);
	EXPECT_EQ(R1.ContentVersion, 92);
	// Quantities are read by other rules than sort orders: the text "3" gives 3, "x" gives 0 and
	// 2.5 rounds up to 3, whereas a sort order of "3" gives 1 and 2.9 is cut to 2. A missing
	// quantity gives 1, and so does 1e10, which does not fit an int32. For is_consumed, "no", 0
	// and false all read as false, and a missing key reads as true.
	EXPECT_EQ(R1.Ingredients, (TArray<FVandrelRecipeIngredient>{{FName(TEXT("a")), 3, true},
	                                                            {FName(TEXT("b")), 0, true},
	                                                            {FName(TEXT("c")), 3, true},
	                                                            {FName(TEXT("d")), 1, false},
	                                                            {FName(TEXT("e")), 1, false},
	                                                            {FName(TEXT("f")), 1, false},
	                                                            {FName(TEXT("g")), 1, true},
	                                                            {FName(TEXT("h")), 1, true}}));
	EXPECT_TRUE(Recipes.FindChecked(FName(TEXT("r2"))).Ingredients.IsEmpty());
	// The row says version 1, but the number handed to ParseRecipes is what gets stored.
	EXPECT_EQ(Recipes.FindChecked(FName(TEXT("r3"))).ContentVersion, 92)
	    << "the row's own version is not read";
}
} // namespace
