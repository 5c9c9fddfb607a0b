// Items, item slots and rarities read from the bundle: every field of the
// fixture's rows, the defaults and conversions of each field kind, the
// item-level and stat readers, and the rows that are skipped or drawn white.

#include "VandrelItemRows.h"
#include "VandrelContentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VandrelContentTest;

namespace
{
// Reads items, slots, rarities, item levels and stat maps from JSON and checks the resulting rows
// next to the log lines written on the way. Most item tests go through this helper, which parses a
// literal and returns the map by value; it uses EXPECT because gtest's ASSERT macros cannot return
// from a function with a result, so a failed parse is recorded and the caller carries on. Items
// are lenient and are kept under None without an id, whereas slots and rarities without one are
// skipped with a warning. Captures are created just before the read they watch, so that earlier
// lines do not count.
TMap<FName, FVandrelItem> ReadItems(const FString& Json, int32 Version = 89)
{
	TMap<FName, FVandrelItem> Items;
	EXPECT_TRUE(VandrelContent::ParseItems(Document(Json), Version, Items)) << Json.ToUtf8();
	return Items;
}

// Takes one weapon with nearly everything filled in and one material with mostly nulls, so that
// both the value and the empty form of a field are seen.
TEST(VandrelItemRows, FixtureItemsReadEveryField)
{
	TMap<FName, FVandrelItem> Items;
	// Stands before the bundle is loaded as well as before it is parsed, so both steps must be
	// silent.
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(VandrelContent::ParseItems(FixtureBundle(), 89, Items));
	EXPECT_EQ(Items.Num(), 6);
	EXPECT_EQ(Capture.Num(), 0) << "a whole bundle reads without a line";

	// Looked up in upper case on purpose: FName ignores case, so the row stored as
	// wpn_cinder_blade is found.
	const FVandrelItem* Blade = Items.Find(FName(TEXT("WPN_CINDER_BLADE")));
	// A fatal check, because the pointer is dereferenced from here on.
	ASSERT_NE(Blade, nullptr);
	EXPECT_EQ(Blade->Id, FName(TEXT("wpn_cinder_blade")));
	EXPECT_EQ(Blade->DisplayName.ToString(), TEXT("Cinder blade"));
	EXPECT_EQ(Blade->ItemType, FName(TEXT("weapon")));
	EXPECT_EQ(Blade->SlotId, FName(TEXT("main_hand")));
	EXPECT_EQ(Blade->RarityId, FName(TEXT("rare")));
	EXPECT_EQ(Blade->Stats.Num(), 2);
	EXPECT_EQ(Blade->Stats.FindRef(FName(TEXT("damage"))), 38.0f);
	EXPECT_EQ(Blade->Stats.FindRef(FName(TEXT("speed_ms"))), 2600.0f);
	EXPECT_TRUE(Blade->MeshRef.IsNull()) << "a null mesh_ref is the empty path";
	EXPECT_EQ(Blade->IconRef.GetLongPackageName(), TEXT("/Game/UI/Icons/Weapons/wpn_cinder_blade"));
	EXPECT_EQ(Blade->IconRef.GetAssetName(), TEXT("wpn_cinder_blade"));
	EXPECT_EQ(Blade->RequiredLevel, 24);
	EXPECT_EQ(Blade->StackMax, 1);
	EXPECT_EQ(Blade->Binding, FName(TEXT("on_equip")));
	EXPECT_EQ(Blade->Description.ToString(), TEXT("A blade."));
	EXPECT_EQ(Blade->SellPrice, 384);
	EXPECT_EQ(Blade->VendorPrice, 1536);
	EXPECT_TRUE(Blade->bCraftedOnly);
	EXPECT_EQ(Blade->CraftingProfessionId, FName(TEXT("smith")));
	EXPECT_EQ(Blade->ContentVersion, 89);
	EXPECT_EQ(Blade->ItemLevels.Num(), 4);
	// The key is the rank and the value is the item level at that rank: rank 3 gives 44.
	EXPECT_EQ(Blade->ItemLevels.FindRef(3), 44);
	EXPECT_TRUE(Blade->Callings.IsEmpty()) << "callings come from item_callings, not the row";

	// Nulls give None or empty text, never the name "None" made from text.
	const FVandrelItem* Fibre = Items.Find(FName(TEXT("mat_reed_fibre")));
	ASSERT_NE(Fibre, nullptr);
	EXPECT_TRUE(Fibre->SlotId.IsNone());
	EXPECT_TRUE(Fibre->Description.IsEmpty());
	EXPECT_TRUE(Fibre->CraftingProfessionId.IsNone());
	EXPECT_TRUE(Fibre->Binding.IsNone()) << "\"none\" is the name None";
	EXPECT_EQ(Fibre->Binding, FName(NAME_None));
	EXPECT_EQ(Fibre->SellPrice, 1);
	EXPECT_EQ(Fibre->StackMax, 20);
	EXPECT_FALSE(Fibre->bCraftedOnly);
	EXPECT_TRUE(Fibre->Stats.IsEmpty());
	EXPECT_TRUE(Fibre->ItemLevels.IsEmpty());
	// An item without an id would be filed under None, so this shows that no fixture row lacks
	// one.
	EXPECT_FALSE(Items.Contains(FName(NAME_None)));
}

// Shows that a missing member is not an error, and that the caller's version is stamped on the row
// in place of the row's own 3.
TEST(VandrelItemRows, OlderRowsAndMissingMembersTakeTheDefaults)
{
	// A row cut before description, crafted_only and crafting_profession_id
	// existed; the version is the argument's, whatever the row says.
	const TMap<FName, FVandrelItem> Items = ReadItems(
	    TEXT("{\"items\":[{\"id\":\"old\",\"name\":\"Old\",\"item_type\":\"weapon\",\"rarity_id\":\"rare\","
	         "\"binding\":\"on_pickup\",\"sell_price\":7,\"version\":3}]}"),
	    88);
	const FVandrelItem& Old = Items.FindChecked(FName(TEXT("old")));
	EXPECT_TRUE(Old.Description.IsEmpty());
	EXPECT_FALSE(Old.bCraftedOnly);
	EXPECT_TRUE(Old.CraftingProfessionId.IsNone());
	EXPECT_EQ(Old.Binding, FName(TEXT("on_pickup")));
	EXPECT_EQ(Old.SellPrice, 7);
	EXPECT_EQ(Old.ContentVersion, 88);
	EXPECT_EQ(Old.RequiredLevel, 1);
	EXPECT_EQ(Old.StackMax, 1);
	EXPECT_TRUE(Old.IconRef.IsNull());

	// A later row of one id, in any case, replaces the earlier.
	const TMap<FName, FVandrelItem> Twice = ReadItems(
	    TEXT("{\"items\":[{\"id\":\"a\",\"name\":\"First\",\"item_type\":\"x\",\"rarity_id\":\"r\"},"
	         "{\"id\":\"A\",\"name\":\"Second\",\"item_type\":\"x\",\"rarity_id\":\"r\"}, 7, null]}"));
	// The trailing 7 and null are not objects and add no row, not even one under None.
	ASSERT_EQ(Twice.Num(), 1);
	EXPECT_EQ(Twice.FindChecked(FName(TEXT("a"))).DisplayName.ToString(), TEXT("Second"));
}

// Puts one JSON value into an integer, a flag and a name member at once, so that each line of the
// table shows how the three conversions differ for the same input.
TEST(VandrelItemRows, FieldKindsConvertAsTheEngineReadsThem)
{
	// Text and numbers turn into integers by different rules: the text "12.7" is cut to 12, while
	// the number 2.5 rounds away from zero to 3 and -2.5 to -3. A value with no integer reading,
	// such as null, an array or an object, leaves the default of 1, but text without digits counts
	// as read and gives 0. A name takes the value's text, so the number 1e20 appears with all its
	// digits.
	const struct
	{
		const TCHAR* Json; // the value given to every member of the row
		int32 Whole;       // required_level (default 1)
		bool bFlag;        // crafted_only (default false)
		const TCHAR* Name; // slot_id
	} Cases[] = {
	    {TEXT("\"7\""), 7, true, TEXT("7")},
	    {TEXT("\"12.7\""), 12, true, TEXT("12.7")},
	    {TEXT("\"x\""), 0, false, TEXT("x")}, // no digits read 0, not the default
	    {TEXT("\"yes\""), 0, true, TEXT("yes")},
	    {TEXT("\"Off\""), 0, false, TEXT("Off")},
	    {TEXT("2.5"), 3, true, TEXT("2.5")},
	    {TEXT("-2.5"), -3, true, TEXT("-2.5")},
	    {TEXT("0"), 0, false, TEXT("0")},
	    {TEXT("1e20"), 1, true, TEXT("100000000000000000000")}, // beyond int32: the default
	    {TEXT("true"), 1, true, TEXT("true")},
	    {TEXT("null"), 1, false, nullptr},
	    {TEXT("[3]"), 1, false, nullptr},
	    {TEXT("{\"a\":3}"), 1, false, nullptr},
	    {TEXT("\"\""), 0, false, nullptr},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Json).ToUtf8());
		// The value is pasted in unquoted three times, so a text case has to bring its own escaped
		// quotes.
		const FString Json =
		    FString::Printf(TEXT("{\"items\":[{\"id\":\"i\",\"name\":\"n\",\"item_type\":\"t\","
		                         "\"rarity_id\":\"r\",\"required_level\":%s,\"crafted_only\":%s,"
		                         "\"slot_id\":%s}]}"),
		                    Case.Json, Case.Json, Case.Json);
		const TMap<FName, FVandrelItem> Items = ReadItems(Json);
		const FVandrelItem& Item = Items.FindChecked(FName(TEXT("i")));
		EXPECT_EQ(Item.RequiredLevel, Case.Whole);
		EXPECT_EQ(Item.bCraftedOnly, Case.bFlag);
		// A null Name in the table stands for None, which is what null, arrays, objects and the
		// empty text all give.
		EXPECT_EQ(Item.SlotId, Case.Name ? FName(Case.Name) : FName(NAME_None));
	}
}

// Pins the engine's messages exactly, because they are the only sign that a required member was
// absent or of the wrong kind.
TEST(VandrelItemRows, TheEnginesOwnLinesForMissingOrUnreadableMembers)
{
	// id, name, item_type and rarity_id are read with GetStringField, whose
	// object logs under LogJson; the row is kept all the same.
	const struct
	{
		const TCHAR* Rarity; // the "rarity_id" member, or nothing
		TArray<FString> Warnings;
		TArray<FString> Errors;
	} Cases[] = {
	    {TEXT(""),
	     {TEXT("Field rarity_id was not found."), TEXT("Json Value of type 'Null' used as a 'String'.")},
	     {}},
	    {TEXT(",\"rarity_id\":null"), {TEXT("Json Value of type 'Null' used as a 'String'.")}, {}},
	    {TEXT(",\"rarity_id\":[1]"), {}, {TEXT("Json Value of type 'Array' used as a 'String'.")}},
	    {TEXT(",\"rarity_id\":{}"), {}, {TEXT("Json Value of type 'Object' used as a 'String'.")}},
	    {TEXT(",\"rarity_id\":5"), {}, {}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Rarity).ToUtf8());
		// Made anew for each case, so the lists compared below hold the lines of one read only.
		FOutputDeviceCapture Capture;
		const TMap<FName, FVandrelItem> Items = ReadItems(FString::Printf(
		    TEXT("{\"items\":[{\"id\":\"i\",\"name\":\"n\",\"item_type\":\"t\"%s}]}"), Case.Rarity));
		// A missing member costs two warnings, one for the failed lookup and one for using the
		// resulting null as text. A member that is present but null costs only the second.
		EXPECT_EQ(Messages(Capture, TEXT("LogJson"), ELogVerbosity::Warning), Case.Warnings);
		EXPECT_EQ(Messages(Capture, TEXT("LogJson"), ELogVerbosity::Error), Case.Errors);
		ASSERT_TRUE(Items.Contains(FName(TEXT("i"))));
		// Only the number 5 has a usable text form, so it alone gives a name; the other cases end
		// as None.
		EXPECT_EQ(Items.FindChecked(FName(TEXT("i"))).RarityId,
		          FString(Case.Rarity) == TEXT(",\"rarity_id\":5") ? FName(TEXT("5")) : FName(NAME_None));
	}

	// An item without any of the four is kept under None, with two lines each.
	FOutputDeviceCapture Capture;
	const TMap<FName, FVandrelItem> Bare = ReadItems(TEXT("{\"items\":[{\"stack_max\":5}]}"));
	ASSERT_EQ(Bare.Num(), 1);
	EXPECT_EQ(Bare.FindChecked(FName(NAME_None)).StackMax, 5);
	// Four members are missing and each logs two lines, which makes eight.
	EXPECT_EQ(Messages(Capture, TEXT("LogJson"), ELogVerbosity::Warning).Num(), 8);
	EXPECT_TRUE(NetWarnings(Capture).IsEmpty()) << "an item without an id is not skipped";
}

// Checks which keys count as ranks and which values count as levels, and that every refused key is
// named in a warning while its neighbours are still kept.
TEST(VandrelItemRows, ItemLevelsKeepRanksWithNumbers)
{
	// In these cases a rank is a whole number from 1 up, with a leading plus allowed; a space, a
	// dot or a minus spoils it. The level must be a JSON number, so the text "41" is refused, and
	// a fraction is cut: 43.9 gives 43. When the member is missing or is not an object there are
	// no levels and no warning either.
	const struct
	{
		const TCHAR* Levels; // the "item_levels" member, or nothing
		TMap<int32, int32> Expected;
		TArray<FString> Dropped; // keys named in warnings
	} Cases[] = {
	    {TEXT(",\"item_levels\":{\"1\":41,\"2\":43,\"3\":44,\"4\":46}"),
	     {{1, 41}, {2, 43}, {3, 44}, {4, 46}},
	     {}},
	    {TEXT(",\"item_levels\":{\"1\":\"41\",\"0\":3,\"2\":43}"), {{2, 43}}, {TEXT("1"), TEXT("0")}},
	    {TEXT(",\"item_levels\":{\"2\":43.9,\"+3\":44,\"-1\":5,\"x\":6,\" 4\":7,\"5 \":8}"),
	     {{2, 43}, {3, 44}},
	     {TEXT("-1"), TEXT("x"), TEXT(" 4"), TEXT("5 ")}},
	    // A fractional key is not a rank: it cannot overwrite rank 1.
	    {TEXT(",\"item_levels\":{\"1\":41,\"1.9\":99,\"2.0\":43}"), {{1, 41}}, {TEXT("1.9"), TEXT("2.0")}},
	    // A rank given twice keeps the later; a level beyond int32 stops at its end.
	    {TEXT(",\"item_levels\":{\"1\":41,\"+1\":42,\"2\":1e20}"), {{1, 42}, {2, MAX_int32}}, {}},
	    {TEXT(",\"item_levels\":{\"1\":null,\"2\":true,\"3\":[1]}"), {}, {TEXT("1"), TEXT("2"), TEXT("3")}},
	    {TEXT(",\"item_levels\":{}"), {}, {}},
	    {TEXT(",\"item_levels\":[41]"), {}, {}},
	    {TEXT(""), {}, {}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Levels).ToUtf8());
		const TSharedPtr<FJsonObject> Item =
		    Document(FString::Printf(TEXT("{\"id\":\"deep_chest\"%s}"), Case.Levels));
		TMap<int32, int32> Levels;
		Levels.Add(9, 9); // reading first removes what was there
		FOutputDeviceCapture Capture;
		// The result counts the ranks that end up in the map, not the keys accepted: "1", "+1" and
		// "2" are three good keys but return 2.
		EXPECT_EQ(VandrelContent::ParseItemLevels(*Item, Levels), Case.Expected.Num());
		EXPECT_EQ(Levels.Num(), Case.Expected.Num());
		// Equal sizes together with every expected pair make the maps equal. FindRef gives 0 for
		// an absent rank, and no expected level is 0.
		for (const auto& Rank : Case.Expected)
		{
			EXPECT_EQ(Levels.FindRef(Rank.Key), Rank.Value) << Rank.Key;
		}
		// Built in the order the keys are written, since the comparison below also checks the
		// order of the warnings.
		TArray<FString> Expected;
		for (const FString& Key : Case.Dropped)
		{
			Expected.Add(FString::Printf(
			    TEXT("item deep_chest: item_levels key %s is not a rank with a number; skipped"), *Key));
		}
		EXPECT_EQ(NetWarnings(Capture), Expected);
	}
}

// Shows that a stat map is more generous than item levels: text and booleans count when they read
// as a number, and what does not is dropped without making the row fail.
TEST(VandrelItemRows, StatMapsKeepWhatReadsAsANumber)
{
	const TSharedPtr<FJsonObject> Row = Document(TEXT(
	    "{\"stats\":{\"damage\":38,\"speed\":\"12\",\"half\":\"-0.5\",\"sign\":\"-\",\"flag\":true,\"text\":"
	    "\"fast\","
	    "\"exp\":\"1e3\",\"none\":null,\"obj\":{},\"list\":[1],\"Damage\":40,\"huge\":1e300},\"flat\":3}"));
	const TMap<FName, float> Stats = VandrelContent::ReadStatMap(*Row, TEXT("stats"));
	// Twelve keys are written. Five have no numeric reading, and "damage" and "Damage" share one
	// name, which leaves six.
	EXPECT_EQ(Stats.Num(), 6);
	EXPECT_EQ(Stats.FindRef(FName(TEXT("damage"))), 40.0f)
	    << "keys differing only in case are one; the later wins";
	EXPECT_EQ(Stats.FindRef(FName(TEXT("speed"))), 12.0f);
	EXPECT_EQ(Stats.FindRef(FName(TEXT("half"))), -0.5f);
	EXPECT_EQ(Stats.FindRef(FName(TEXT("sign"))), 0.0f) << "a lone sign reads 0";
	EXPECT_EQ(Stats.FindRef(FName(TEXT("flag"))), 1.0f);
	EXPECT_TRUE(std::isinf(Stats.FindRef(FName(TEXT("huge")))))
	    << "beyond a float is infinite, not undefined";
	// "1e3" is dropped as text because the exponent form is not accepted there, although the bare
	// number 1e300 is read.
	for (const TCHAR* Dropped : {TEXT("text"), TEXT("exp"), TEXT("none"), TEXT("obj"), TEXT("list")})
	{
		EXPECT_FALSE(Stats.Contains(FName(Dropped))) << FString(Dropped).ToUtf8();
	}
	// A member that exists but is not an object gives the same empty map as one that is absent.
	EXPECT_TRUE(VandrelContent::ReadStatMap(*Row, TEXT("flat")).IsEmpty());
	EXPECT_TRUE(VandrelContent::ReadStatMap(*Row, TEXT("absent")).IsEmpty());
}

// Guards the step from the bundle's screen colours to the linear values that FLinearColor holds;
// dividing each byte by 255 alone would give visibly paler colours.
TEST(VandrelItemRows, RaritiesDecodeTheirColoursFromSrgb)
{
	TMap<FName, FVandrelRarity> Rarities;
	ASSERT_TRUE(VandrelContent::ParseRarities(FixtureBundle(), Rarities));
	ASSERT_EQ(Rarities.Num(), 5);
	// Listed in tier order, so the id at index Tier - 1 belongs to that tier.
	const TCHAR* Ids[] = {TEXT("common"), TEXT("uncommon"), TEXT("rare"), TEXT("epic"), TEXT("legendary")};
	for (int32 Tier = 1; Tier <= 5; ++Tier)
	{
		EXPECT_EQ(Rarities.FindChecked(FName(Ids[Tier - 1])).Tier, Tier);
	}
	const FVandrelRarity& Rare = Rarities.FindChecked(FName(TEXT("rare")));
	EXPECT_EQ(Rare.DisplayName.ToString(), TEXT("Rare"));

	// For the red of "rare", hex 38 is 56, and 56 / 255 is 0.2196. The sRGB curve then gives
	// ((0.2196 + 0.055) / 1.055) ^ 2.4, about 0.0395.
	const struct
	{
		const TCHAR* Id;
		FLinearColor Linear;
	} Colours[] = {
	    // Linear light, not the plain fractions 0.2196, 0.7412, 0.9725.
	    {TEXT("rare"), FLinearColor(0.039546236f, 0.50888133f, 0.9386857f, 1.0f)},
	    {TEXT("common"), FLinearColor(0.39675522f, 0.38642943f, 0.35640013f, 1.0f)},
	    // Upper-case digits read alike: #F59E0B.
	    {TEXT("legendary"), FLinearColor(0.91309863f, 0.34191442f, 0.0033465358f, 1.0f)},
	};
	for (const auto& Colour : Colours)
	{
		const FLinearColor& Read = Rarities.FindChecked(FName(Colour.Id)).Colour;
		// The tolerance allows for rounding in the curve but is far smaller than the gap to the
		// undecoded fraction, 0.0395 against 0.2196.
		EXPECT_NEAR(Read.R, Colour.Linear.R, 1e-4) << FString(Colour.Id).ToUtf8();
		EXPECT_NEAR(Read.G, Colour.Linear.G, 1e-4) << FString(Colour.Id).ToUtf8();
		EXPECT_NEAR(Read.B, Colour.Linear.B, 1e-4) << FString(Colour.Id).ToUtf8();
		// Compared exactly: #rrggbb has no alpha digits, so alpha is simply 1 and does not pass
		// through the curve.
		EXPECT_EQ(Read.A, 1.0f);
	}
}

// Separates the two outcomes for a bad rarity: an unreadable colour keeps the row and paints it
// white, while a missing id loses the row.
TEST(VandrelItemRows, RaritiesThatCannotDrawTheirColourDrawWhite)
{
	// Seven elements: five good, "odd" without the "#", one without an id.
	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelRarity> Rarities;
	ASSERT_TRUE(VandrelContent::ParseRarities(
	    Document(TEXT(
	        "{\"rarities\":[{\"id\":\"common\",\"colour\":\"#a9a7a1\",\"tier\":1},"
	        "{\"id\":\"uncommon\",\"colour\":\"#4ade80\",\"tier\":2},{\"id\":\"rare\",\"name\":\"Rare\","
	        "\"colour\":\"#38bdf8\",\"tier\":3},{\"id\":\"epic\",\"colour\":\"#c084fc\",\"tier\":4},"
	        "{\"id\":\"legendary\",\"colour\":\"#f59e0b\",\"tier\":5},{\"id\":\"odd\",\"colour\":\"38bdf8\"},"
	        "{\"name\":\"Nameless\",\"colour\":\"#ffffff\"}]}")),
	    Rarities));
	EXPECT_EQ(Rarities.Num(), 6);
	EXPECT_FALSE(Rarities.Contains(FName(NAME_None)));
	EXPECT_EQ(
	    NetWarnings(Capture),
	    (TArray<FString>{TEXT("rarity odd carries colour '38bdf8', which is not #rrggbb; it draws white"),
	                     TEXT("rarity 6 in the bundle has no id and was skipped")}));
	const FVandrelRarity& Odd = Rarities.FindChecked(FName(TEXT("odd")));
	EXPECT_EQ(Odd.Colour, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	// A missing tier reads 0, which lies below the tiers 1 to 5 of the fixture.
	EXPECT_EQ(Odd.Tier, 0);

	// The form is strict: a "#" first, then exactly six hex digits, so five, seven, a "g" or a
	// leading space all fail. A number is turned into text and named in the warning as 383838; a
	// missing, null or array value is named as empty text.
	const struct
	{
		const TCHAR* Colour; // the "colour" member, or nothing
		const TCHAR* Named;  // as the warning names it
	} White[] = {
	    {TEXT(""), TEXT("")},
	    {TEXT(",\"colour\":null"), TEXT("")},
	    {TEXT(",\"colour\":383838"), TEXT("383838")},
	    {TEXT(",\"colour\":\"#38bdf\""), TEXT("#38bdf")},
	    {TEXT(",\"colour\":\"#38bdf8a\""), TEXT("#38bdf8a")},
	    {TEXT(",\"colour\":\"#38bdg8\""), TEXT("#38bdg8")},
	    {TEXT(",\"colour\":\" 38bdf8\""), TEXT(" 38bdf8")},
	    {TEXT(",\"colour\":[\"#38bdf8\"]"), TEXT("")},
	};
	for (const auto& Case : White)
	{
		SCOPED_TRACE(FString(Case.Colour).ToUtf8());
		FOutputDeviceCapture One;
		TMap<FName, FVandrelRarity> Read;
		ASSERT_TRUE(VandrelContent::ParseRarities(
		    Document(FString::Printf(TEXT("{\"rarities\":[{\"id\":\"x\"%s}]}"), Case.Colour)), Read));
		EXPECT_EQ(Read.FindChecked(FName(TEXT("x"))).Colour, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
		EXPECT_EQ(
		    NetWarnings(One),
		    (TArray<FString>{FString::Printf(
		        TEXT("rarity x carries colour '%s', which is not #rrggbb; it draws white"), Case.Named)}));
	}
}

// Compares whole slot rows where it can, so a field that lost its default would show up even
// though it is not named here.
TEST(VandrelItemRows, ItemSlots)
{
	TMap<FName, FVandrelItemSlot> Slots;
	ASSERT_TRUE(VandrelContent::ParseItemSlots(FixtureBundle(), Slots));
	ASSERT_EQ(Slots.Num(), 4);
	EXPECT_EQ(Slots.FindChecked(FName(TEXT("ring"))),
	          (FVandrelItemSlot{FName(TEXT("ring")), FText::FromString(TEXT("Ring")), 2, 10, true}));
	EXPECT_EQ(Slots.FindChecked(FName(TEXT("head"))).SortOrder, 1);
	EXPECT_TRUE(Slots.FindChecked(FName(TEXT("head"))).bInItemLevel);
	EXPECT_EQ(Slots.FindChecked(FName(TEXT("main_hand"))).SortOrder, 12);
	EXPECT_FALSE(Slots.FindChecked(FName(TEXT("main_hand"))).bInItemLevel)
	    << "without the key it does not count";

	FOutputDeviceCapture Capture;
	TMap<FName, FVandrelItemSlot> Odd;
	ASSERT_TRUE(VandrelContent::ParseItemSlots(
	    Document(TEXT("{\"item_slots\":[\"head\",{\"name\":\"No id\"},{\"id\":\"belt\"},{\"id\":\"\"}]}")),
	    Odd));
	// Only "belt" remains. An empty id is treated like a missing one, and the loose text "head" is
	// passed over.
	ASSERT_EQ(Odd.Num(), 1);
	EXPECT_EQ(Odd.FindChecked(FName(TEXT("belt"))),
	          (FVandrelItemSlot{FName(TEXT("belt")), FText(), 1, 0, false}));
	// The loose text gives no warning but still holds position 0, so the two objects without a
	// usable id are reported as 1 and 3.
	EXPECT_EQ(NetWarnings(Capture),
	          (TArray<FString>{TEXT("item slot 1 in the bundle has no id and was skipped"),
	                           TEXT("item slot 3 in the bundle has no id and was skipped")}));
}

// Makes sure that a very long id is neither refused nor shortened on its way into the map key.
TEST(VandrelItemRows, AnIdLongerThanAnyNameTheEngineKeepsIsStillARow)
{
	const FString Long = FString::ChrN(5000, TEXT('x'));
	const TMap<FName, FVandrelItem> Items = ReadItems(FString::Printf(
	    TEXT("{\"items\":[{\"id\":\"%s\",\"name\":\"n\",\"item_type\":\"t\",\"rarity_id\":\"r\"}]}"), *Long));
	ASSERT_EQ(Items.Num(), 1);
	// Two names cut short in the same way would still match here, which is why the full text and
	// the length are checked afterwards.
	const FVandrelItem* Item = Items.Find(FName(Long));
	ASSERT_NE(Item, nullptr);
	EXPECT_EQ(Item->Id.ToString(), Long);
	EXPECT_EQ(Item->Id.GetStringLength(), 5000);
}
} // namespace
