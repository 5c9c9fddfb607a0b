// The item card through its real entry point: the shipped Blueprint's card
// shown for the bundle's sample items, with and without an owned copy, read
// back part by part; the card's lines without a copy; a Blueprint missing
// parts; one item after another; and item icons loaded by the bundle's paths.

#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Internationalization/Internationalization.h"
#include "VandrelContentClient.h"
#include "VandrelItemCardTestGame.h"
#include "VandrelItemIcon.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelTooltip.h"
#include "VandrelUILog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace
{
using FParts = std::map<std::string, std::string>;

// UTF-8 on both sides lets the texts be compared with plain string literals and printed by the
// test library, including the middle dot in the kind lines.
std::string Str(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

// A map iterates in name order, so the parts of a failed case are listed the same way each run,
// one to a line.
std::string Describe(const FParts& Parts)
{
	std::string Out;
	for (const auto& [Name, Text] : Parts)
	{
		Out += "\n  " + Name + ": " + Text;
	}
	return Out;
}

// The deep chest piece as owned: quality 3, bound, 47 of 60, a Warden's.
FVandrelTooltipInstance WardensChest()
{
	FVandrelTooltipInstance Copy;
	Copy.Quality = 3;
	// The copy brings its own words for the rank, and the card shows these in place of any it
	// would look up. RankThreeUnworded below leaves them empty and still reads "III Superior",
	// from the bundle.
	Copy.QualityText = FText::FromString(TEXT("III Superior"));
	Copy.bBound = true;
	Copy.Durability = 47;
	Copy.DurabilityMax = 60;
	// The floor is a share of the maximum: 0.1 of 60 is 6. So 47 is well above it, while 5 is
	// under it and reads as broken before the durability reaches zero.
	Copy.DurabilityFloor = 0.1;
	// Calling decides whether the callings line is the right or the wrong one, and CallingsText
	// only gives its words. The two are set apart so that a test can change one and keep the
	// other.
	Copy.Calling = FName(TEXT("vaktare"));
	Copy.CallingsText = FText::FromString(TEXT("Warden"));
	return Copy;
}
} // namespace

TEST(VandrelItemCard, TheSampleItemsReadAsTheirRowsAndCopiesSay)
{
	FVandrelItemCardGame Game;
	UVandrelItemTooltipWidget* Card = Game.MakeCard();
	ASSERT_NE(Card, nullptr);
	Card->AddToViewport(950);
	Game.Game.Frame();

	const FVandrelItemSlot MainHand = Game.Slot("main_hand");
	const FParts Blade = {{"TooltipNameText", "Cinder blade"},
	                      {"TooltipKindText", "Rare \u00B7 Main hand"},
	                      {"TooltipBindText", "Binds when equipped"},
	                      {"TooltipPrimaryText", "38 damage, 2.4 s"},
	                      {"Lines", "+16 stamina"},
	                      {"TooltipLevelText", "Requires level 24"},
	                      {"TooltipSellText", "Sell price 3s 84c"}};
	// A pawn under the required level gets the same words from another text block, so the expected
	// key moves while the text stays. One of the two must be collapsed at a time, or the
	// comparison finds an extra part.
	FParts BladeUnder = Blade;
	BladeUnder.erase("TooltipLevelText");
	BladeUnder["TooltipLevelUnderText"] = "Requires level 24";

	// What the row says by itself: rank I, its base item level, no durability, and the calling's
	// name from the row, since no copy supplies other words.
	const FParts Chest = {{"TooltipNameText", "Deep chest piece"},
	                      {"TooltipQualityText", "I Standard"},
	                      {"TooltipItemLevelText", "Item Level 41"},
	                      {"TooltipKindText", "Rare \u00B7 Chest"},
	                      {"TooltipBindText", "Binds when equipped"},
	                      {"TooltipPrimaryText", "54 armour"},
	                      {"Lines", "+16 stamina"},
	                      {"TooltipCallingsText", "Callings: Vaktare"},
	                      {"TooltipLevelText", "Requires level 30"},
	                      {"TooltipSellText", "Sell price 3s"}};
	FParts Owned = Chest;
	Owned["TooltipQualityText"] = "III Superior";
	// Rank III lifts this item from level 41 to 44. The marsh blade, whose levels list rank 1
	// only, stays at 41 for its rank 3 and rank 4 copies.
	Owned["TooltipItemLevelText"] = "Item Level 44";
	Owned["TooltipBindText"] = "Soulbound";
	Owned["TooltipDurabilityText"] = "Durability 47 / 60";
	Owned["TooltipCallingsText"] = "Callings: Warden";
	FParts Worn = Owned;
	Worn["TooltipDurabilityText"] = "Durability 5 / 60";
	Worn["TooltipBrokenText"] = "Broken";
	// Zero durability has a block of its own, so the usual one must vanish. At 5 of 60 the usual
	// block stays and only the broken line is added.
	FParts Zero = Owned;
	Zero.erase("TooltipDurabilityText");
	Zero["TooltipDurabilityZeroText"] = "Durability 0 / 60";
	Zero["TooltipBrokenText"] = "Broken";
	// Only Calling differs from the Warden's copy, so the words remain "Callings: Warden" and just
	// the block that holds them changes.
	FParts Pathfinder = Owned;
	Pathfinder.erase("TooltipCallingsText");
	Pathfinder["TooltipCallingsWrongText"] = "Callings: Warden";

	FVandrelTooltipInstance AtFive = WardensChest();
	AtFive.Durability = 5;
	FVandrelTooltipInstance AtZero = WardensChest();
	AtZero.Durability = 0;
	FVandrelTooltipInstance Stigfinnare = WardensChest();
	Stigfinnare.Calling = FName(TEXT("stigfinnare"));
	FVandrelTooltipInstance RankFour;
	RankFour.Quality = 4;
	FVandrelTooltipInstance RankThreeUnworded;
	RankThreeUnworded.Quality = 3;
	const FVandrelTooltipInstance Warden = WardensChest();

	struct FCase
	{
		const char* Title;
		const char* Item;
		bool bRows;
		int32 PawnLevel;
		const FVandrelTooltipInstance* Copy;
		FParts Want;
	};
	const FVandrelItemSlot Chests = Game.Slot("chest");
	// The blade requires level 24. Levels 24 and 40 give the plain line, 3 gives the under-level
	// one, and 0 stands for an unknown level, which is not treated as too low. Cases with bRows
	// false pass neither a rarity nor a slot row, yet expect the same kind words, so the card has
	// to find them by the item's ids.
	const FCase Cases[] = {
	    {"the Cinder blade", "wpn_cinder_blade", true, 24, nullptr, Blade},
	    {"the blade at level 40", "wpn_cinder_blade", true, 40, nullptr, Blade},
	    {"the blade to an unknown level", "wpn_cinder_blade", true, 0, nullptr, Blade},
	    {"the blade at level 3", "wpn_cinder_blade", true, 3, nullptr, BladeUnder},
	    {"the blade without rarity and slot rows", "wpn_cinder_blade", false, 24, nullptr, Blade},
	    {"the chest piece", "deep_chest", true, 30, nullptr, Chest},
	    {"the quality-3 copy", "deep_chest", true, 30, &Warden, Owned},
	    {"the copy at 5 of 60", "deep_chest", true, 30, &AtFive, Worn},
	    {"the copy at 0 of 60", "deep_chest", true, 30, &AtZero, Zero},
	    {"the copy to a Pathfinder", "deep_chest", true, 30, &Stigfinnare, Pathfinder},
	    {"the marsh broth",
	     "con_marsh_broth",
	     false,
	     30,
	     nullptr,
	     {{"TooltipNameText", "Marsh broth"},
	      {"TooltipKindText", "Common"},
	      {"Lines", "Lasts 20 s | Heals 30 | +4 stamina regen"}}},
	    {"reed fibre",
	     "mat_reed_fibre",
	     false,
	     30,
	     nullptr,
	     {{"TooltipNameText", "Reed fibre"},
	      {"TooltipKindText", "Common"},
	      {"TooltipSellText", "Sell price 2c"}}},
	    {"a rank-4 copy of a row that lists rank 1",
	     "wpn_marsh_blade",
	     false,
	     30,
	     &RankFour,
	     {{"TooltipNameText", "Marsh blade"},
	      {"TooltipQualityText", "IV Masterwork"},
	      {"TooltipItemLevelText", "Item Level 41"},
	      {"TooltipKindText", "Uncommon \u00B7 Main hand"},
	      {"TooltipBindText", "Binds when picked up"},
	      {"TooltipPrimaryText", "12.5 damage"},
	      {"TooltipSellText", "Sell price 64c"}}},
	    {"a rank-3 copy whose words the bundle gives",
	     "wpn_marsh_blade",
	     false,
	     30,
	     &RankThreeUnworded,
	     {{"TooltipNameText", "Marsh blade"},
	      {"TooltipQualityText", "III Superior"},
	      {"TooltipItemLevelText", "Item Level 41"},
	      {"TooltipKindText", "Uncommon \u00B7 Main hand"},
	      {"TooltipBindText", "Binds when picked up"},
	      {"TooltipPrimaryText", "12.5 damage"},
	      {"TooltipSellText", "Sell price 64c"}}},
	};
	// One card serves all the cases in turn. A part left over from the case before would therefore
	// appear in the next one's map and fail it, so the order of the cases is itself part of the
	// test.
	for (const FCase& Case : Cases)
	{
		const FVandrelItem Item = Game.Item(Case.Item);
		const FVandrelRarity Row = Game.Rarity(Item.RarityId == FName(TEXT("rare")) ? "rare" : "common");
		const bool bChest = Item.SlotId == FName(TEXT("chest"));
		const FVandrelItemSlot* Slot = !Case.bRows || bChest ? nullptr : (bChest ? &Chests : &MainHand);
		// Taken by value before ShowItem runs, so that a rank text written into the caller's
		// struct can be told from the original. RankThreeUnworded matters most here: its text is
		// empty and the card has to find the words elsewhere.
		const FVandrelTooltipInstance Before = Case.Copy != nullptr ? *Case.Copy : FVandrelTooltipInstance();
		Card->ShowItem(Item, Case.bRows ? &Row : nullptr, Slot, Case.PawnLevel, Case.Copy);
		const FParts Got = Shown(Card);
		// Whole maps are compared, so a part shown in excess fails as surely as a missing or
		// misworded one.
		EXPECT_EQ(Got, Case.Want) << Case.Title << ": shown" << Describe(Got);
		if (Case.Copy != nullptr)
		{
			EXPECT_TRUE(Case.Copy->QualityText.ToString() == Before.QualityText.ToString())
			    << Case.Title << ": the caller's copy was changed";
		}
	}
}

TEST(VandrelItemCard, LinesWithoutACopyAndStatsInAnyOrder)
{
	FVandrelItemCardGame Game;
	const FVandrelItem Chest = Game.Item("deep_chest");
	const FVandrelRarity Rare = Game.Rarity("rare");

	FVandrelTooltipLines Lines;
	// BuildLines is called with no card around it and no rank words, hence the bare "I" where the
	// card reads "I Standard". Level 12 is under the 30 the chest requires, which sets
	// bUnderLevel.
	VandrelTooltip::BuildLines(Lines, Chest, &Rare, nullptr, 12, nullptr);
	EXPECT_EQ(Str(Lines.Quality), "I");
	EXPECT_EQ(Str(Lines.ItemLevel), "Item Level 41");
	EXPECT_EQ(Str(Lines.Bind), "Binds when equipped");
	EXPECT_TRUE(Lines.Durability.IsEmpty());
	EXPECT_FALSE(Lines.bCallingsWrong);
	EXPECT_TRUE(Lines.bUnderLevel);

	// The same stats arriving in the other order, and a copy's own stats and price.
	FVandrelItem Reversed = Chest;
	// Emptied and filled again with armour first. Armour has to become the primary line wherever
	// it stands in the map, with stamina left as the single secondary one.
	Reversed.Stats.Reset();
	Reversed.Stats.Add(FName(TEXT("armour")), 54.0f);
	Reversed.Stats.Add(FName(TEXT("stamina")), 16.0f);
	FVandrelTooltipLines Again;
	VandrelTooltip::BuildLines(Again, Reversed, &Rare, nullptr, 12, nullptr);
	EXPECT_EQ(Str(Again.Primary), "54 armour");
	ASSERT_EQ(Again.Secondary.Num(), 1);
	EXPECT_EQ(Str(Again.Secondary[0]), "+16 stamina");

	const TMap<FName, float> Better = {{FName(TEXT("stamina")), 17.5f}, {FName(TEXT("armour")), 58.0f}};
	FVandrelTooltipInstance Copy;
	// The copy only points at the stats, so Better has to outlive each BuildLines call that is
	// given this copy.
	Copy.Stats = &Better;
	Copy.SellPrice = 0;
	Copy.Calling = NAME_None;
	// Again still holds the lines of the previous call. The count of one below holds only if
	// BuildLines starts its list afresh; appending would give two.
	VandrelTooltip::BuildLines(Again, Chest, &Rare, nullptr, 30, &Copy);
	EXPECT_EQ(Str(Again.Primary), "58 armour");
	ASSERT_EQ(Again.Secondary.Num(), 1);
	EXPECT_EQ(Str(Again.Secondary[0]), "+17.5 stamina");
	EXPECT_TRUE(Again.Sell.IsEmpty()) << "a copy worth nothing has no sell line, whatever the row's price";
	EXPECT_FALSE(Again.bCallingsWrong) << "an unknown calling is never wrong";
	// Zero and a negative price differ: 0 is a real price that hides the line, while -1 means the
	// copy has none and the row's 3s is used.
	Copy.SellPrice = -1;
	VandrelTooltip::BuildLines(Again, Chest, &Rare, nullptr, 30, &Copy);
	EXPECT_EQ(Str(Again.Sell), "Sell price 3s") << "a copy without a price of its own has the row's";
	Copy.SellPrice = 5000000000LL;
	VandrelTooltip::BuildLines(Again, Chest, &Rare, nullptr, 30, &Copy);
	// 5,000,000,000 is cut to 2,147,483,647 copper. At 100 copper to the silver, that is
	// 21,474,836s and 47c.
	EXPECT_EQ(Str(Again.Sell), "Sell price 21474836s 47c") << "held to the largest int32";

	FVandrelRankWords Words;
	Words.Numeral = TEXT("III");
	Words.Name = TEXT("Superior");
	EXPECT_EQ(Str(VandrelTooltip::QualityLine(3, &Words)), "III Superior");
	EXPECT_EQ(Str(VandrelTooltip::QualityLine(3, nullptr)), "III");
	// Rank 0 reads as the first rank, and a rank as high as 12 falls back to digits instead of a
	// numeral.
	EXPECT_EQ(Str(VandrelTooltip::QualityLine(0, nullptr)), "I");
	EXPECT_EQ(Str(VandrelTooltip::QualityLine(12, nullptr)), "12");

	EXPECT_DOUBLE_EQ(VandrelTooltip::DurabilityStatFloor(Game.Content), 0.1);
	// Without a content client the answer is negative, which cannot be confused with a real share
	// such as the bundle's 0.1.
	EXPECT_DOUBLE_EQ(VandrelTooltip::DurabilityStatFloor(nullptr), -1.0);
}

TEST(VandrelItemCard, FiguresStayInvariantUnderADecimalCommaCulture)
{
	FVandrelItemCardGame Game;
	UVandrelItemTooltipWidget* Card = Game.MakeCard();
	ASSERT_NE(Card, nullptr);
	// German would write 12,5 and 2,4. The culture belongs to the whole process, so nothing
	// between here and the switch back to "en" may leave the test early, or later tests would run
	// in German.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	Card->ShowItem(Game.Item("wpn_marsh_blade"), nullptr, nullptr, 0, nullptr);
	// Read into strings while German is still active; the checks wait until the culture is
	// restored.
	FParts Marsh = Shown(Card);
	Card->ShowItem(Game.Item("wpn_cinder_blade"), nullptr, nullptr, 0, nullptr);
	FParts Cinder = Shown(Card);
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	EXPECT_EQ(Marsh["TooltipPrimaryText"], "12.5 damage");
	EXPECT_EQ(Cinder["TooltipPrimaryText"], "38 damage, 2.4 s");
}

TEST(VandrelItemCard, ABlueprintMissingPartsFillsTheRestAndNothingOfOneItemStaysForTheNext)
{
	FVandrelItemCardGame Game;
	UVandrelItemTooltipWidget* Partial = Game.MakeCard(TEXT("/Game/UI/Fixtures/WBP_CardWithoutParts"));
	ASSERT_NE(Partial, nullptr);
	Partial->AddToViewport(950);
	Game.Game.Frame();
	const FVandrelRarity Rare = Game.Rarity("rare");
	// Level 3 is under the blade's 24, which sends the level line to the block this Blueprint
	// lacks. The line must then be dropped without stopping the parts after it, such as the sell
	// price.
	Partial->ShowItem(Game.Item("wpn_cinder_blade"), &Rare, nullptr, 3, nullptr);
	EXPECT_EQ(Shown(Partial), (FParts{{"TooltipNameText", "Cinder blade"},
	                                  {"TooltipPrimaryText", "38 damage, 2.4 s"},
	                                  {"Lines", "+16 stamina"},
	                                  {"TooltipSellText", "Sell price 3s 84c"}}))
	    << "the level line's block for a pawn under it is missing; the kind part is not a text";

	UVandrelItemTooltipWidget* Card = Game.MakeCard();
	ASSERT_NE(Card, nullptr);
	Card->AddToViewport(950);
	Game.Game.Frame();
	UTextBlock* Name = Cast<UTextBlock>(Card->WidgetTree->FindWidget(FName(TEXT("TooltipNameText"))));
	ASSERT_NE(Name, nullptr);
	// Saved before the first ShowItem, because showing an item with a rarity row recolours the
	// name.
	const FLinearColor Designed = Name->GetColorAndOpacity().GetSpecifiedColor();
	// The card must not take part in hit tests, or it could steal the hover from what lies under
	// it.
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::HitTestInvisible);

	const FVandrelTooltipInstance Warden = WardensChest();
	// An owned chest fills nearly every part, so the broth shown next, with three parts, exposes
	// whatever is not cleared.
	Card->ShowItem(Game.Item("deep_chest"), &Rare, nullptr, 3, &Warden);
	EXPECT_EQ(Name->GetColorAndOpacity().GetSpecifiedColor(), Rare.Colour);
	Card->ShowItem(Game.Item("con_marsh_broth"), nullptr, nullptr, 3, nullptr);
	EXPECT_EQ(Shown(Card), (FParts{{"TooltipNameText", "Marsh broth"},
	                               {"TooltipKindText", "Common"},
	                               {"Lines", "Lasts 20 s | Heals 30 | +4 stamina regen"}}));
	EXPECT_EQ(Name->GetColorAndOpacity().GetSpecifiedColor(), Designed) << "no rarity row: the designed ink";
	// Reed fibre has no stat lines, and it follows the broth's three. The list itself has to
	// collapse, which is also what makes Shown leave out "Lines".
	Card->ShowItem(Game.Item("mat_reed_fibre"), nullptr, nullptr, 3, nullptr);
	UWidget* List = Card->WidgetTree->FindWidget(FName(TEXT("TooltipLineList")));
	ASSERT_NE(List, nullptr);
	EXPECT_EQ(List->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Shown(Card).count("Lines"), 0u);
}

TEST(VandrelItemIcons, TheBundlesPathsPickTheTextureOrWarnOncePerPath)
{
	// A missing icon is warned once a process: forget the paths earlier tests
	// in this process warned about, so the counts below are this test's own.
	VandrelItemIcon::WarnedIconPaths().Empty();
	// Not used by name below, but its constructor lays the fixture assets over /Game/, and the
	// loads that follow depend on that.
	FVandrelItemCardGame Game;
	FVandrelUILog Log;
	const auto Icon = [](const char* Id, const char* Path)
	{
		FVandrelItem Item;
		Item.Id = FName(Id);
		Item.IconRef = FSoftObjectPath(FString(Path));
		return VandrelItemIcon::LoadIconTexture(Item);
	};
	// Has to match the logged message word for word, as it is counted by its full text. The path
	// is expected in its long form, package and object name, even when the item gave only the
	// package.
	const auto Warning = [](const char* Id, const char* Path)
	{
		return FString::Printf(
		    TEXT("item %s names the icon %s and nothing is imported there; its cell draws the "
		         "item's initials. game/Scripts/import-icon-textures.bat imports the icons."),
		    *FString(Id), *FString(Path));
	};

	UTexture2D* Blade = Icon("wpn_cinder_blade", "/Game/UI/Icons/Weapons/wpn_cinder_blade");
	ASSERT_NE(Blade, nullptr) << "a bare package path names its own texture";
	EXPECT_EQ(Blade->GetSizeX(), 64);
	// The long spelling must yield the very same texture object as the bare one, not merely an
	// equal picture.
	EXPECT_EQ(Icon("wpn_cinder_blade", "/Game/UI/Icons/Weapons/wpn_cinder_blade.wpn_cinder_blade"), Blade);
	EXPECT_NE(Icon("wpn_reed_bow", "/Game/UI/Icons/Weapons/wpn_reed_bow.wpn_reed_bow"), nullptr);

	const char* Missing = "/Game/UI/Icons/Consumables/con_ember_draught.con_ember_draught";
	// Asking twice for the same missing path returns null both times but logs the message once.
	EXPECT_EQ(Icon("con_ember_draught", "/Game/UI/Icons/Consumables/con_ember_draught"), nullptr);
	EXPECT_EQ(Icon("con_ember_draught", "/Game/UI/Icons/Consumables/con_ember_draught"), nullptr);
	EXPECT_EQ(Icon("con_ember_copy", "/Game/UI/Icons/Consumables/CON_EMBER_DRAUGHT.CON_EMBER_DRAUGHT"),
	          nullptr);
	EXPECT_EQ(Log.Warnings(Warning("con_ember_draught", Missing)), 1) << Log.Dump();

	const char* Material = "/Game/UI/Icons/Odd/M_NotAnIcon.M_NotAnIcon";
	// An asset that is not a texture counts as no icon: null, with the same message as for a
	// missing one.
	EXPECT_EQ(Icon("itm_odd", "/Game/UI/Icons/Odd/M_NotAnIcon"), nullptr);
	EXPECT_EQ(Log.Warnings(Warning("itm_odd", Material)), 1) << Log.Dump();

	EXPECT_EQ(Icon("itm_plain", ""), nullptr);
	EXPECT_EQ(Icon("itm_outside", "/Engine/UI/T_Anything"), nullptr);
	EXPECT_EQ(Log.Warnings(Warning("itm_outside", "/Engine/UI/T_Anything.T_Anything")), 1) << Log.Dump();
	// The path leads back to the folder whose blade loaded above, so the null comes from the ".."
	// and not from a missing asset.
	EXPECT_EQ(Icon("itm_up", "/Game/UI/Icons/Weapons/../Weapons/wpn_cinder_blade"), nullptr)
	    << "a step up out of a folder loads nothing";
	EXPECT_EQ(Log.Dump().find("itm_plain"), std::string::npos) << "an item without an icon is silent";
}
