// The character pane's rules without a window: the cells the bundle's slot
// rows lay (the sixteen shipped rows, an older fourteen, an extra ammo row,
// ties), the stat rows the catalogue's six callings make of a character's
// keys, the words, figures, sentences and sources line, and the docked pane's
// geometry and keys.

#include "VandrelCatalogueEntry.h"
#include "VandrelHudPanePreview.h"
#include "VandrelItemSlot.h"
#include "VandrelPane.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
// Feeds hand-built rows, callings, rects, keys and switches to the functions of VandrelPane and
// VandrelHudPanePreview and compares what comes back with literal tables. The helpers ahead of the
// tests build the inputs and flatten cells and stat rows into short strings, so one comparison
// covers several fields and their order, and a failure prints something readable. The tests share
// no mutable state, so they can run in any order. The text comparisons are exact: a changed
// separator or flag word in a flattening helper has to be matched in the expected strings.
std::string Str(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

// Capacity is the number of cells the slot asks for and SortOrder its place in the layout. An
// empty Name leaves the display name empty, which the layout cases use to reach the label made
// from the id.
FVandrelItemSlot Row(const char* Id, const char* Name, int32 Capacity, int32 SortOrder)
{
	FVandrelItemSlot Out;
	Out.Id = FName(Id);
	Out.DisplayName = FText::FromString(FString(Name));
	Out.Capacity = Capacity;
	Out.SortOrder = SortOrder;
	return Out;
}

// The bundle's sixteen slot rows, listed out of order so that the sort is what places them.
TArray<FVandrelItemSlot> StandardRows()
{
	// Fourteen rows of one cell plus ring and trinket with two each come to 18 cells. off_hand
	// stands first here but has the highest sort order, so it must end up in the last cell.
	TArray<FVandrelItemSlot> Rows = {
	    Row("off_hand", "Off hand", 1, 16),  Row("head", "Head", 1, 1),     Row("neck", "Neck", 1, 2),
	    Row("shoulders", "Shoulders", 1, 3), Row("back", "Back", 1, 4),     Row("chest", "Chest", 1, 5),
	    Row("shirt", "Shirt", 1, 6),         Row("tabard", "Tabard", 1, 7), Row("wrist", "Wrist", 1, 8),
	    Row("hands", "Hands", 1, 9),         Row("waist", "Waist", 1, 10),  Row("legs", "Legs", 1, 11),
	    Row("feet", "Feet", 1, 12),          Row("ring", "Ring", 2, 13),    Row("trinket", "Trinket", 2, 14),
	    Row("main_hand", "Main hand", 1, 15)};
	return Rows;
}

// Resource is the stat key this calling spends. A key that some calling in the catalogue names
// here counts as a pool in the stat rows; one that no calling names stays an attribute.
FVandrelCatalogueEntry Calling(const char* Id, const char* Name, const char* Resource)
{
	FVandrelCatalogueEntry Out;
	Out.Id = FString(Id);
	Out.Name = FString(Name);
	Out.Resource = FString(Resource);
	return Out;
}

// The catalogue's six callings in its order.
TArray<FVandrelCatalogueEntry> SixCallings()
{
	// One calling spends stamina, two spend focus and three spend weave, so the sentences naming
	// the spenders are tried with one, two and three names. The order here is also the order of
	// the names in those sentences.
	return {Calling("vaktare", "Warden", "stamina"),      Calling("stigfinnare", "Pathfinder", "focus"),
	        Calling("savsangare", "Reedsinger", "weave"), Calling("askbarare", "Ashbearer", "weave"),
	        Calling("bindare", "Binder", "weave"),        Calling("kronikor", "Chronicler", "focus")};
}

// A cell as "slot/position label column:row".
std::string Cell(const FVandrelPaneCell& Cell)
{
	// Position counts from 0 while a numbered label counts from 1, so the second ring reads
	// "ring/1 Ring 2 1:5". The column is printed as the number of its enum value, so reordering
	// that enum would change the expected strings.
	return Cell.SlotId.ToString().ToUtf8() + "/" + std::to_string(Cell.Position) + " " + Str(Cell.Label) +
	       " " + std::to_string(static_cast<int>(Cell.Column)) + ":" + std::to_string(Cell.Row);
}

// A row as "key label" with "pool", "own" and "word" flags.
std::string Stat(const FVandrelStatRow& Row)
{
	// The flags follow in a fixed order and an absent one leaves nothing behind: a Pathfinder's
	// focus reads "focus Focus pool own word", while a key without a word is just "crit_chance
	// Crit chance".
	return Row.Key.ToString().ToUtf8() + " " + Str(Row.Label) + (Row.bPool ? " pool" : "") +
	       (Row.bOwnPool ? " own" : "") + (Row.bHasWord ? " word" : "");
}

// Turns plain strings into names, asks VandrelPane::StatRows for the rows and flattens them in the
// order returned, so comparing two vectors checks the order as well as the content. The tests pass
// an empty CallingId for a character without a calling.
std::vector<std::string> Stats(const std::vector<const char*>& Keys,
                               const TArray<FVandrelCatalogueEntry>& Callings, const char* CallingId)
{
	TArray<FName> Names;
	for (const char* Key : Keys)
	{
		Names.Add(FName(Key));
	}
	std::vector<std::string> Out;
	for (const FVandrelStatRow& Row : VandrelPane::StatRows(Names, Callings, FName(CallingId)))
	{
		Out.push_back(Stat(Row));
	}
	return Out;
}
} // namespace

TEST(VandrelPaneRules, TheSlotRowsLayTheirCellsAroundTheBody)
{
	const TArray<FVandrelPaneCell> Cells = VandrelPane::LayCells(StandardRows(), 18);
	// This has to stop the test: the loop below uses the cell number as an index into Want, and a
	// longer result would read past its 18 entries.
	ASSERT_EQ(Cells.Num(), 18);
	// Cells are placed by their running number: 0 to 7 go down column 0, 8 to 15 down column 1,
	// and the rest start column 2. The second ring is cell 13 and lands at 1:5; the main hand is
	// cell 16 and lands at 2:0.
	const std::vector<std::string> Want = {
	    "head/0 Head 0:0",         "neck/0 Neck 0:1",           "shoulders/0 Shoulders 0:2",
	    "back/0 Back 0:3",         "chest/0 Chest 0:4",         "shirt/0 Shirt 0:5",
	    "tabard/0 Tabard 0:6",     "wrist/0 Wrist 0:7",         "hands/0 Hands 1:0",
	    "waist/0 Waist 1:1",       "legs/0 Legs 1:2",           "feet/0 Feet 1:3",
	    "ring/0 Ring 1 1:4",       "ring/1 Ring 2 1:5",         "trinket/0 Trinket 1 1:6",
	    "trinket/1 Trinket 2 1:7", "main_hand/0 Main hand 2:0", "off_hand/0 Off hand 2:1"};
	for (int32 Index = 0; Index < Cells.Num(); ++Index)
	{
		EXPECT_EQ(Cell(Cells[Index]), Want[Index]) << "cell " << Index;
	}

	// Other bundles: rows, limit, cell count and the cells the case is about.
	TArray<FVandrelItemSlot> Older = {
	    Row("head", "Head", 1, 1),          Row("shoulders", "Shoulders", 1, 2),
	    Row("chest", "Chest", 1, 3),        Row("hands", "Hands", 1, 4),
	    Row("waist", "Waist", 1, 5),        Row("legs", "Legs", 1, 6),
	    Row("feet", "Feet", 1, 7),          Row("back", "Back", 1, 8),
	    Row("neck", "Neck", 1, 9),          Row("ring", "Ring", 2, 10),
	    Row("trinket", "Trinket", 2, 11),   Row("main_hand", "Main hand", 1, 12),
	    Row("off_hand", "Off hand", 1, 13), Row("ranged", "", 1, 14)};
	TArray<FVandrelItemSlot> WithAmmo = StandardRows();
	// Ammo sorts after off_hand and so becomes the nineteenth cell. A limit of 18 drops it and
	// leaves off_hand last; a limit of 32 lets it in at 2:2.
	WithAmmo.Add(Row("ammo", "Ammo", 1, 17));
	// Twelve single slots and two doubles give the fourteen rows 16 cells; the last one, ranged,
	// has no name, so its label comes from the id. With equal sort orders a_slot comes first
	// whichever way round the rows are given, so the layout doesn't depend on the bundle's order.
	// Capacity 0 still yields one cell, and capacity 40 is cut at 18, where index 17 is "Bead 18"
	// at 2:1.
	const std::vector<std::tuple<const char*, TArray<FVandrelItemSlot>, int32, int32, int32, std::string>>
	    Cases = {
	        {"fourteen rows", Older, 18, 16, 1, "shoulders/0 Shoulders 0:1"},
	        {"fourteen rows, the last", Older, 18, 16, 15, "ranged/0 Ranged 1:7"},
	        {"an ammo row held to 18", WithAmmo, 18, 18, 17, "off_hand/0 Off hand 2:1"},
	        {"an ammo row with room", WithAmmo, 32, 19, 18, "ammo/0 Ammo 2:2"},
	        {"a tie, b first",
	         {Row("b_slot", "B", 1, 4), Row("a_slot", "A", 1, 4)},
	         18,
	         2,
	         0,
	         "a_slot/0 A 0:0"},
	        {"a tie, a first",
	         {Row("a_slot", "A", 1, 4), Row("b_slot", "B", 1, 4)},
	         18,
	         2,
	         0,
	         "a_slot/0 A 0:0"},
	        {"no capacity still takes a cell", {Row("odd", "", 0, 1)}, 18, 1, 0, "odd/0 Odd 0:0"},
	        {"a wide slot stops at the limit",
	         {Row("many", "Bead", 40, 1)},
	         18,
	         18,
	         17,
	         "many/17 Bead 18 2:1"},
	    };
	for (const auto& [Name, Rows, Limit, Count, Index, Wanted] : Cases)
	{
		SCOPED_TRACE(Name);
		const TArray<FVandrelPaneCell> Laid = VandrelPane::LayCells(Rows, Limit);
		// Guards the index used next. A wrong count ends the whole test here, so the cases after
		// it are not run.
		ASSERT_EQ(Laid.Num(), Count);
		EXPECT_EQ(Cell(Laid[Index]), Wanted);
	}
	EXPECT_EQ(VandrelPane::LayCells({}, 18).Num(), 0);
}

TEST(VandrelPaneRules, StatRowsAreAttributesThenTheOwnPoolThenTheOthers)
{
	const TArray<FVandrelCatalogueEntry> Six = SixCallings();
	const std::vector<const char*> Keys = {"weave", "damage", "stamina", "health", "focus", "armour"};
	// With all six callings in the catalogue, stamina, focus and weave are pools. The attributes
	// come first in alphabetical order, then the Pathfinder's own focus, then the remaining pools,
	// stamina before weave.
	EXPECT_EQ(Stats(Keys, Six, "stigfinnare"),
	          (std::vector<std::string>{"armour Armour word", "damage Damage word", "health Health word",
	                                    "focus Focus pool own word", "stamina Stamina pool word",
	                                    "weave Weave pool word"}));
	// Only a Warden: nobody spends focus, so it is an attribute.
	EXPECT_EQ(Stats(Keys, {Calling("vaktare", "Warden", "stamina")}, "vaktare"),
	          (std::vector<std::string>{"armour Armour word", "damage Damage word", "focus Focus word",
	                                    "health Health word", "weave Weave word",
	                                    "stamina Stamina pool own word"}));
	// A key the game has no word for is the last attribute, in words.
	std::vector<const char*> Seven = Keys;
	// By spelling alone crit_chance would stand between armour and damage. It comes after health,
	// so keys with a word are placed ahead of keys without one, yet it still stays in front of the
	// pools.
	Seven.push_back("crit_chance");
	EXPECT_EQ(Stats(Seven, Six, "stigfinnare"),
	          (std::vector<std::string>{"armour Armour word", "damage Damage word", "health Health word",
	                                    "crit_chance Crit chance", "focus Focus pool own word",
	                                    "stamina Stamina pool word", "weave Weave pool word"}));
	// No calling (or one the catalogue lacks): no own pool; no catalogue: no pools at all.
	EXPECT_EQ(Stats({"focus", "stamina"}, Six, "")[0], "focus Focus pool word");
	// The pools come from the catalogue's resources and not from the character's calling, so an
	// unknown calling loses only the "own" flag.
	EXPECT_EQ(Stats({"focus", "stamina"}, Six, "nobody")[0], "focus Focus pool word");
	// Without a catalogue neither key is known as a resource, so both become attributes and are
	// sorted as such, focus first although it is given second.
	EXPECT_EQ(Stats({"stamina", "focus"}, {}, "stigfinnare"),
	          (std::vector<std::string>{"focus Focus word", "stamina Stamina word"}));
}

TEST(VandrelPaneRules, WordsFiguresAndSentences)
{
	const TArray<FVandrelCatalogueEntry> Six = SixCallings();
	// Stat values are rounded down, not toward zero: 28.9 gives 28 and -0.5 gives -1. A false flag
	// gives two dashes, which keeps a missing value apart from a real 0. Item levels arrive in
	// tenths: 356 shows 35 on the badge, 15 reads 1.5 in the tooltip, and -20 is held at 0 in
	// both. A calling without a name is listed by its id.
	const std::vector<std::pair<std::string, std::string>> Texts = {
	    {Str(VandrelPane::StatWord(FName("weave"))), "Weave"},
	    {Str(VandrelPane::StatWord(FName("crit_chance"))), ""},
	    {Str(VandrelPane::StatValueText(false, 28.9f)), "--"},
	    {Str(VandrelPane::StatValueText(true, 28.9f)), "28"},
	    {Str(VandrelPane::StatValueText(true, 0.0f)), "0"},
	    {Str(VandrelPane::StatValueText(true, -0.5f)), "-1"},
	    {Str(VandrelPane::StatValueText(true, 12345.0f)), "12345"},
	    {Str(VandrelPane::CharacterLine(8, FText::FromString(TEXT("Reedfolk")),
	                                    FText::FromString(TEXT("Pathfinder")))),
	     "Level 8 Reedfolk Pathfinder"},
	    {Str(VandrelPane::ItemLevelBadge(15)), "1"},
	    {Str(VandrelPane::ItemLevelTooltip(15)), "Item Level 1.5"},
	    {Str(VandrelPane::ItemLevelBadge(356)), "35"},
	    {Str(VandrelPane::ItemLevelTooltip(0)), "Item Level 0.0"},
	    {Str(VandrelPane::ItemLevelBadge(-20)), "0"},
	    {Str(VandrelPane::ItemLevelTooltip(-20)), "Item Level 0.0"},
	    {Str(VandrelPane::StatSentence(FName("health"), Six)), "How much harm you can take before you fall."},
	    {Str(VandrelPane::StatSentence(FName("damage"), Six)), "The force of your weapon attacks."},
	    {Str(VandrelPane::StatSentence(FName("stamina"), Six)), "Spent by the abilities of: Warden."},
	    {Str(VandrelPane::StatSentence(FName("focus"), Six)),
	     "Spent by the abilities of: Pathfinder, Chronicler."},
	    {Str(VandrelPane::StatSentence(FName("weave"), Six)),
	     "Spent by the abilities of: Reedsinger, Ashbearer, Binder."},
	    {Str(VandrelPane::StatSentence(FName("armour"), Six)), ""},
	    {Str(VandrelPane::StatSentence(FName("crit_chance"), Six)), ""},
	    {Str(VandrelPane::StatSentence(FName("focus"), {Calling("kronikor", "", "focus")})),
	     "Spent by the abilities of: kronikor."},
	    {Str(VandrelPane::DecimalText(4.8)), "4.8"},
	    {Str(VandrelPane::DecimalText(1234.0)), "1234"},
	    {Str(VandrelPane::DecimalText(-3.0)), "-3"},
	};
	for (const auto& [Got, Want] : Texts)
	{
		EXPECT_EQ(Got, Want);
	}

	const FText Pathfinder = FText::FromString(TEXT("Pathfinder"));
	// The fields are level, worn, talents, calling and soul debt, but the line puts the calling
	// ahead of the talents: {16, 8, 2, 4.8, -3} prints +4.8 before +2. Worn is printed even at 0,
	// while the last three are left out at zero, and 1e-9 counts as zero. With no calling name the
	// part reads "from your Calling".
	const std::vector<std::tuple<FVandrelStatSources, FText, std::string>> Sources = {
	    {{16, 8, 0, 4.8, 0}, Pathfinder, "16 from level \u00B7 8 worn \u00B7 +4.8 as a Pathfinder"},
	    {{16, 8, 2, 4.8, -3},
	     Pathfinder,
	     "16 from level \u00B7 8 worn \u00B7 +4.8 as a Pathfinder \u00B7 +2 from talents \u00B7 -3 from soul "
	     "debt"},
	    {{15, 0, 0, 0, 0}, FText(), "15 from level \u00B7 0 worn"},
	    {{15, 0, -1.5, -2, 0},
	     FText(),
	     "15 from level \u00B7 0 worn \u00B7 -2 from your Calling \u00B7 -1.5 from talents"},
	    {{1500, 0, 0, 1e-9, 0}, Pathfinder, "1500 from level \u00B7 0 worn"},
	};
	for (const auto& [Parts, Name, Want] : Sources)
	{
		EXPECT_EQ(Str(VandrelPane::SourcesLine(Parts, Name)), Want);
	}
}

TEST(VandrelPaneRules, TheDockedPaneStandsBesideNarrowCardsAndItsKeys)
{
	const FVandrelPaneRect Docked = VandrelPane::DockedRect();
	EXPECT_TRUE(Docked.bValid);
	EXPECT_EQ(Docked.Left, 84.0);
	EXPECT_EQ(Docked.Top, 204.0);
	EXPECT_EQ(Docked.Right, 724.0);
	EXPECT_EQ(Docked.Bottom, 1212.0);
	// The middle of 791.5 and 1951.5 is 1371.5, so the card is centred in a space 2743 units wide.
	// Halves are exact in binary floating point, so plain equality is enough here.
	const FVandrelPaneRect Card = VandrelPane::CentredCard(1160.0f);
	EXPECT_EQ(Card.Left, 791.5);
	EXPECT_EQ(Card.Right, 1951.5);
	EXPECT_EQ(Card.Top, 0.0);
	EXPECT_EQ(Card.Bottom, 1543.0);
	// Two rects fit when they share no area; touching edges are allowed. The 1160 card starts at
	// 791.5, to the right of the pane's edge at 724, but a 2600 card starts at 1371.5 - 1300 =
	// 71.5 and covers the pane. The rect below overlaps the pane across, from 84 to 100, yet
	// starts at exactly 1212 and fits; a corner at 723, 1211 is one unit inside and does not.
	const std::vector<std::tuple<const char*, FVandrelPaneRect, FVandrelPaneRect, bool>> Rects = {
	    {"a 1160 card beside the pane", Docked, Card, true},
	    {"a 2600 map over it", Docked, VandrelPane::CentredCard(2600.0f), false},
	    {"the map the other way round", VandrelPane::CentredCard(2600.0f), Docked, false},
	    {"touching on the right", Docked, {724, 0, 900, 100, true}, true},
	    {"touching below", Docked, {0, 1212, 100, 1300, true}, true},
	    {"one unit over", Docked, {723, 1211, 900, 1300, true}, false},
	    {"wholly above", {0, 0, 10, 204, true}, Docked, true},
	};
	for (const auto& [Name, A, B, bFits] : Rects)
	{
		EXPECT_EQ(VandrelPane::Fits(A, B), bFits) << Name;
	}
	// Goes through the panels by number, so those absent from the key table are checked too. A
	// panel numbered above 13 is covered only if this bound is raised.
	for (int32 Value = 0; Value <= 13; ++Value)
	{
		const EVandrelPanel Panel = static_cast<EVandrelPanel>(Value);
		EXPECT_EQ(VandrelPane::PanelClosesPane(Panel),
		          Panel == EVandrelPanel::Crafting || Panel == EVandrelPanel::Map)
		    << Value;
	}

	using O = EVandrelPaneKeyOutcome;
	using P = EVandrelPanel;
	// Pane open, key's panel, by Escape, another panel open -> outcome.
	const std::vector<std::tuple<const char*, bool, P, bool, bool, O>> Keys = {
	    {"character key, pane shut", false, P::Character, false, false, O::OpenPane},
	    {"character key, pane open", true, P::Character, false, false, O::ClosePane},
	    {"character key over settings", false, P::Character, false, true, O::OpenPane},
	    {"character key with the bag up", true, P::Character, false, true, O::ClosePane},
	    {"Escape, the pane alone", true, P::None, true, false, O::ClosePane},
	    {"Escape, pane and journal", true, P::None, true, true, O::ClosePaneAndPass},
	    {"Escape, pane shut", false, P::None, true, true, O::Nothing},
	    {"Escape, pane shut, nothing open", false, P::None, true, false, O::Nothing},
	    {"bag key, pane open", true, P::Bag, false, false, O::Nothing},
	    {"bag key, pane shut", false, P::Bag, false, false, O::Nothing},
	    {"journal key, pane open", true, P::Journal, false, true, O::Nothing},
	    {"map key, pane open", true, P::Map, false, false, O::Nothing},
	    {"settings key, pane shut", false, P::Settings, false, false, O::Nothing},
	    {"crafting key, pane open", true, P::Crafting, false, false, O::Nothing},
	};
	// The character key toggles the pane whatever else is up. Escape closes an open pane and, with
	// another panel up, also passes the press on; with the pane shut it yields Nothing. The map
	// and crafting keys yield Nothing as well, although PanelClosesPane is true for both: that
	// rule is asked separately from the key's outcome.
	for (const auto& [Name, bOpen, Panel, bEscape, bOther, Want] : Keys)
	{
		EXPECT_EQ(VandrelPane::KeyOutcome(bOpen, Panel, bEscape, bOther), Want) << Name;
	}
}

// The display's pane capture: which stage its character button opens, and the
// step after the colon.
TEST(VandrelPaneRules, ThePaneCaptureSwitchNamesAStageBeforeItsColonAndAStepAfter)
{
	struct FCase
	{
		bool bPreview;
		const TCHAR* Switch;
		EVandrelPanePreview Stage;
		const char* Step;
	};
	// The split is at the first colon, so "warden1:bind:long" keeps "bind:long" as its step. Stage
	// names ignore case, and with the preview on an empty or unknown name becomes Warden1. With
	// the preview off the stage is None, but the step is still read, because StepOf is not given
	// the flag.
	const FCase Cases[] = {
	    {true, TEXT("warden30:tooltip"), EVandrelPanePreview::Warden30, "tooltip"},
	    {true, TEXT("PATHFINDER8"), EVandrelPanePreview::Pathfinder8, ""},
	    {true, TEXT("Unread:map"), EVandrelPanePreview::Unread, "map"},
	    {true, TEXT("warden1:bind:long"), EVandrelPanePreview::Warden1, "bind:long"},
	    {true, TEXT("warden9:tooltip"), EVandrelPanePreview::Warden1, "tooltip"},
	    {true, TEXT(""), EVandrelPanePreview::Warden1, ""},
	    {true, TEXT(":card"), EVandrelPanePreview::Warden1, "card"},
	    {false, TEXT("warden30:tooltip"), EVandrelPanePreview::None, "tooltip"},
	};
	for (const FCase& Case : Cases)
	{
		const FString Switch(Case.Switch);
		EXPECT_EQ(VandrelHudPanePreview::StageFor(Case.bPreview, Switch), Case.Stage) << Switch.ToUtf8();
		EXPECT_EQ(VandrelHudPanePreview::StepOf(Switch).ToUtf8(), Case.Step) << Switch.ToUtf8();
	}
	// The bare lookup answers None for a name it doesn't know; the fallback to Warden1 in the
	// table above belongs to StageFor.
	EXPECT_EQ(VandrelHudPanePreview::PanePreviewStage(TEXT("warden9")), EVandrelPanePreview::None);
	EXPECT_EQ(VandrelHudPanePreview::PanePreviewStage(TEXT("Warden30")), EVandrelPanePreview::Warden30);
}
