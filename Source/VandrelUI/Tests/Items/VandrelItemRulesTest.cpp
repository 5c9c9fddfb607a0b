// The item windows' pure rules: equip refusal words, money and price at
// quality, popup placement, stat figures in the invariant culture, words and
// initials from ids and names, and the completion of icon paths.

#include "Internationalization/Internationalization.h"
#include "VandrelBagSnapshot.h"
#include "VandrelCraftingQuality.h"
#include "VandrelEquip.h"
#include "VandrelInitials.h"
#include "VandrelItem.h"
#include "VandrelItemText.h"
#include "VandrelMoneyText.h"
#include "VandrelPopupPlacement.h"
#include "VandrelRefusalWords.h"
#include "VandrelUIAssets.h"
#include "VandrelUIText.h"
#include "VandrelVendorPrice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Both overloads turn engine text into a UTF-8 std::string, so gtest compares by content and
// prints readable words when a check fails.
std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

std::string Str(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

// The current culture for one test, then "en" again.
struct FCultureForTest
{
	explicit FCultureForTest(const TCHAR* Name)
	{
		// A culture that can't be set fails the test here. Otherwise the checks would run in the
		// previous culture and prove nothing.
		EXPECT_TRUE(FInternationalization::Get().SetCurrentCulture(Name));
	}
	// The destructor also runs when an ASSERT leaves the test early, so later tests don't inherit
	// the foreign culture. It goes back to a fixed "en", not to the culture it found.
	~FCultureForTest() { FInternationalization::Get().SetCurrentCulture(TEXT("en")); }
};
} // namespace

TEST(VandrelEquipWords, EveryWordOfTheZoneAndTheServiceHasItsSentenceAndMark)
{
	using ESource = EVandrelWordingSource;
	struct FRow
	{
		std::string Sentence;
		ESource Source;
	};
	// Seven of the words below share this general sentence, because their reasons mean nothing to
	// a player.
	const std::string RightNow = "That item can't be equipped right now.";
	const std::map<std::string, FRow> Table = {
	    {"not_admitted", {"You are not in the world yet.", ESource::Own}},
	    {"dead", {"You can't do that when you're dead.", ESource::KolLive}},
	    {"unknown_instance", {RightNow, ESource::Own}},
	    {"already_pending", {"Another action is in progress.", ESource::Own}},
	    {"not_sent", {"No answer came back. Try again in a moment.", ESource::Own}},
	    {"unanswered", {"No answer came back. Try again in a moment.", ESource::Own}},
	    {"no_such_instance", {RightNow, ESource::Own}},
	    {"not_in_bag", {RightNow, ESource::Own}},
	    {"no_such_item", {RightNow, ESource::Own}},
	    {"unpublished", {RightNow, ESource::Own}},
	    {"not_equippable", {"That item can't be equipped.", ESource::KolRecalled}},
	    {"no_such_character", {RightNow, ESource::Own}},
	    {"under_level", {"You are not high enough level to use that item.", ESource::KolRecalled}},
	    {"wrong_calling", {"You can't use that item.", ESource::KolRecalled}},
	    {"bound_to_another", {"That item is bound to someone else.", ESource::Own}},
	    {"not_single", {"That item can't be equipped.", ESource::KolRecalled}},
	    {"not_equipped", {"You aren't wearing that item.", ESource::Own}},
	    {"bag_full", {"Inventory is full.", ESource::KolLive}},
	    {"refused_by_database", {RightNow, ESource::Own}},
	};
	// The zone's and the service's words are checked as one list. The expected 19 equals the
	// number of rows in the table, so a word added to either list stops the test until it has a
	// sentence.
	TArray<FName> Words = VandrelEquip::ZoneReasons();
	Words.Append(VandrelEquip::ServiceReasons());
	ASSERT_EQ(Words.Num(), 19);
	for (const FName& Word : Words)
	{
		const std::string Name = Str(Word.ToString());
		const auto Row = Table.find(Name);
		// This has to be an ASSERT, because the iterator is dereferenced on the following lines.
		ASSERT_NE(Row, Table.end()) << Name << " is a word the table was not written for";
		// A required level of 0 means no level is known, so "under_level" gives its sentence
		// without a number here.
		const FVandrelRefusalWording Wording = VandrelRefusalWords::Equip(Word, 0);
		EXPECT_EQ(Str(Wording.Text), Row->second.Sentence) << Name;
		EXPECT_EQ(Wording.Source, Row->second.Source) << Name;
		EXPECT_EQ(Wording.bNeverDrawn, Name == "already_pending") << Name;
		// Neither the raw word nor an underscore may reach the player. Together the two checks
		// catch a fallback that shows the id whole or in part.
		EXPECT_NE(Str(Wording.Text), Name) << Name << " shows its own word";
		EXPECT_EQ(Str(Wording.Text).find('_'), std::string::npos) << Name;
	}

	// A positive level is written into the sentence.
	EXPECT_EQ(Str(VandrelRefusalWords::Equip(FName(TEXT("under_level")), 18).Text),
	          "You must reach level 18 to use that item.");
	EXPECT_EQ(VandrelRefusalWords::Equip(FName(TEXT("under_level")), 18).Source, ESource::KolRecalled);
	// A level below zero counts as unknown and gives the sentence without a number. The upper-case
	// spelling still matches, because FName compares without regard to case.
	EXPECT_EQ(Str(VandrelRefusalWords::Equip(FName(TEXT("UNDER_LEVEL")), -3).Text),
	          "You are not high enough level to use that item.");
	// A word with no wording of its own falls back to the general sentence and is still drawn, so
	// a refusal is not silently dropped. The level passed with it has no effect.
	const FVandrelRefusalWording New = VandrelRefusalWords::Equip(FName(TEXT("brand_new_word")), 18);
	EXPECT_EQ(Str(New.Text), RightNow);
	EXPECT_FALSE(New.bNeverDrawn);
}

TEST(VandrelMoneyAndPrice, SilverAndCopperAndThePriceOfOneUnitAtItsQuality)
{
	// A hundred copper make one silver: 384 is 3 * 100 + 84, written "3s 84c". A part that is zero
	// is left out, so 100 is "1s", but a sum of zero still reads "0c". A negative sum gives an
	// empty text, and silver is the largest unit, so 12345 stays "123s 45c".
	const std::map<int32, std::string> Money = {{384, "3s 84c"}, {64, "64c"}, {100, "1s"},
	                                            {0, "0c"},       {-5, ""},    {12345, "123s 45c"},
	                                            {101, "1s 1c"},  {99, "99c"}};
	for (const auto& [Copper, Written] : Money)
	{
		EXPECT_EQ(Str(VandrelMoneyText::FormatSilverCopper(Copper)), Written) << Copper;
	}

	FVandrelCraftingQuality Quality;
	// The multipliers are in millionths: 1100000 is 1.1 times the base price. The result is
	// rounded down, so 64 at rank 2 is 70.4 and becomes 70, and 576 at rank 4 is 748.8 and becomes
	// 748.
	Quality.Price = {{2, 1100000}, {3, 1200000}, {4, 1300000}};
	struct FCase
	{
		int32 Base;
		int32 Rank;
		bool bTable;
		int32 Price;
	};
	// Ranks 0 and 1 give the base price from the table, and rank 1 needs no table at all. A higher
	// rank with no table, or one the table doesn't list such as 5, gives 0 rather than the base
	// price. A product too large for int32 stops at MAX_int32, and a negative base gives 0.
	const FCase Cases[] = {
	    {64, 1, true, 64},  {64, 0, true, 64}, {64, 2, true, 70}, {576, 4, true, 748},
	    {64, 1, false, 64}, {64, 2, false, 0}, {64, 5, true, 0},  {MAX_int32, 4, true, MAX_int32},
	    {-64, 1, true, 0},  {0, 3, true, 0},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelVendorPrice::ForQuality(Case.Base, Case.Rank, Case.bTable ? &Quality : nullptr),
		          Case.Price)
		    << Case.Base << " at rank " << Case.Rank << (Case.bTable ? "" : " without a quality row");
	}

	FVandrelItem Item;
	Item.SellPrice = 64;
	FVandrelBagStack Stack;
	// The quantity is 3 so that a price for the whole stack would show: one unit at rank 3 is 64 *
	// 1.2 = 76.8, rounded down to 76.
	Stack.Quantity = 3;
	Stack.Quality = 3;
	EXPECT_EQ(VandrelVendorPrice::ForQuality(&Item, Stack, &Quality), 76)
	    << "one unit's price, not the stack's";
	Stack.Quality = 2;
	EXPECT_EQ(VandrelVendorPrice::ForQuality(&Item, Stack, &Quality), 70);
	// The stack is still at rank 2 here, which has no price without a table. A missing item also
	// gives 0.
	EXPECT_EQ(VandrelVendorPrice::ForQuality(&Item, Stack, nullptr), 0);
	EXPECT_EQ(VandrelVendorPrice::ForQuality(nullptr, Stack, &Quality), 0);
}

TEST(VandrelPopupPlacement, ACardStaysBesideThePointerAndInsideTheViewport)
{
	struct FCase
	{
		FVector2D Anchor;
		FVector2D Card;
		FVector2D Viewport;
		float Offset;
		FVector2D Placed;
	};
	// The card goes at the pointer plus the offset, then is pulled back inside the far edge: 1900
	// + 8.4 + 252 passes 1920, so X becomes 1920 - 252 = 1668. The near edge wins last, so a card
	// wider than the viewport starts at 0 and not at a negative position. Each axis is handled
	// alone: the 3000 wide card still gets Y = 10 + 8.4.
	const FCase Cases[] = {
	    {{500, 400}, {252, 126}, {1920, 1080}, 8.4f, {508.4, 408.4}},
	    {{1900, 400}, {252, 126}, {1920, 1080}, 8.4f, {1668, 408.4}},
	    {{500, 1070}, {252, 126}, {1920, 1080}, 8.4f, {508.4, 954}},
	    {{10, 10}, {3000, 100}, {1920, 1080}, 8.4f, {0, 18.4}},
	    {{1900, 1000}, {300, 200}, {1920, 1080}, 12.0f, {1620, 880}},
	    {{-50, 5}, {30, 30}, {1920, 1080}, 12.0f, {0, 17}},
	};
	for (const FCase& Case : Cases)
	{
		const FVector2D Placed =
		    VandrelUI::ClampPopupPosition(Case.Anchor, Case.Card, Case.Viewport, Case.Offset);
		// The tolerance is needed because 8.4f widened to double is not exactly 8.4.
		EXPECT_NEAR(Placed.X, Case.Placed.X, 1e-4) << Case.Anchor.X << ", " << Case.Anchor.Y;
		EXPECT_NEAR(Placed.Y, Case.Placed.Y, 1e-4) << Case.Anchor.X << ", " << Case.Anchor.Y;
	}
}

TEST(VandrelItemText, StatFiguresAreInvariantWholeOrOneDecimalWithoutGrouping)
{
	// A figure is rounded to one decimal and a zero decimal is dropped, so 2.96 becomes 3.0 and
	// reads "3". 0.25 is an exact tie and goes to the even digit, "0.2".
	const std::map<float, std::string> Figures = {
	    {12.0f, "12"},  {7.5f, "7.5"}, {1234.0f, "1234"}, {12.5f, "12.5"},
	    {0.25f, "0.2"}, {-3.0f, "-3"}, {2.96f, "3"},
	};
	for (const auto& [Value, Written] : Figures)
	{
		EXPECT_EQ(Str(VandrelItemText::FormatStatNumber(Value)), Written) << Value;
	}
	{
		FCultureForTest German(TEXT("de"));
		// This proves that the German culture is really in force. Without it the invariant checks
		// below could pass just because the culture never changed.
		EXPECT_EQ(Str(FText::AsNumber(12.5)), "12,5") << "the culture under the test writes a decimal comma";
		EXPECT_EQ(Str(VandrelItemText::FormatStatNumber(12.5f)), "12.5");
		EXPECT_EQ(Str(VandrelItemText::FormatStatNumber(1234.0f)), "1234");
		EXPECT_EQ(Str(VandrelItemText::SecondaryStatLine(FName(TEXT("crit_chance")), 2.5f)),
		          "+2.5 crit chance");
	}

	// "duration_s" and "heal" have sentences of their own, and the other keys read as a signed
	// figure followed by the id's words. "HEAL" finds the same sentence as "heal".
	const std::map<std::string, std::string> Lines = {
	    {"duration_s", "Lasts 20 s"}, {"heal", "Heals 20"},
	    {"HEAL", "Heals 20"},         {"stamina_regen", "+20 stamina regen"},
	    {"stamina", "+20 stamina"},   {"crit_chance", "+20 crit chance"}};
	for (const auto& [Key, Line] : Lines)
	{
		EXPECT_EQ(Str(VandrelItemText::SecondaryStatLine(FName(Key.c_str()), 20.0f)), Line) << Key;
	}

	FVandrelItem Item;
	int32 Level = -1;
	// With no levels listed the call reports false and leaves the out value alone, which is why
	// Level starts at -1.
	EXPECT_FALSE(VandrelItemText::ItemLevelAt(Item, 1, Level));
	EXPECT_EQ(Level, -1);
	Item.ItemLevels = {{1, 41}, {3, 44}};
	EXPECT_TRUE(VandrelItemText::ItemLevelAt(Item, 3, Level));
	EXPECT_EQ(Level, 44);
	// Rank 4 falls back to rank 1's 41, not to the 44 of rank 3, the nearest rank listed.
	EXPECT_TRUE(VandrelItemText::ItemLevelAt(Item, 4, Level));
	EXPECT_EQ(Level, 41) << "a rank the row does not list reads rank 1's level";
}

TEST(VandrelItemText, WordsFromIdsAndInitialsFromNames)
{
	// Underscores become spaces and only the first letter is raised. Prefixes such as "mat" stay
	// in the text.
	const std::map<std::string, std::string> Words = {
	    {"main_hand", "Main hand"},           {"rare", "Rare"},
	    {"mat_reed_fibre", "Mat reed fibre"}, {"crit_chance", "Crit chance"},
	    {"stamina_regen", "Stamina regen"},   {"vaktare", "Vaktare"},
	};
	for (const auto& [Id, Written] : Words)
	{
		EXPECT_EQ(Str(VandrelUIText::SlugToWords(FName(Id.c_str()))), Written) << Id;
	}
	// An empty FName prints as "None", so it needs its own case to give an empty text.
	EXPECT_TRUE(VandrelUIText::SlugToWords(NAME_None).IsEmpty());

	// Two or more words give the first letters of the first two, so a third word is ignored. A
	// single word gives its first two letters, or one if it has no more. Leading, trailing and
	// repeated spaces don't count as words.
	const std::map<std::string, std::string> Initials = {
	    {"Marsh hide", "MH"},
	    {"Cinder blade", "CB"},
	    {"Reed", "RE"},
	    {"a", "A"},
	    {"  wide   spaced  words ", "WS"},
	    {"", ""},
	    {"   ", ""},
	};
	for (const auto& [Name, Written] : Initials)
	{
		EXPECT_EQ(Str(VandrelUI::MakeInitials(FText::FromString(FString(Name.c_str())))), Written) << Name;
	}
}

TEST(VandrelUIAssets, ABarePackagePathNamesItsOwnObject)
{
	// A bare package path gets its last part again as the object name. A path that already names
	// its object must not get it twice, and an empty path stays empty.
	const std::map<std::string, std::string> Paths = {
	    {"/Game/UI/Icons/Materials/mat_reed_fibre", "/Game/UI/Icons/Materials/mat_reed_fibre.mat_reed_fibre"},
	    {"/Game/UI/Icons/Weapons/wpn_reed_bow.wpn_reed_bow",
	     "/Game/UI/Icons/Weapons/wpn_reed_bow.wpn_reed_bow"},
	    {"", ""},
	};
	for (const auto& [Path, Completed] : Paths)
	{
		EXPECT_EQ(Str(VandrelUIAssets::CompleteObjectPath(FSoftObjectPath(FString(Path.c_str()))).ToString()),
		          Completed)
		    << Path;
	}
}
