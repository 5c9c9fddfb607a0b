// The bag's rules as one table of cases (state, sentences, count line, slot
// numbers, cells and rows of seven columns, counts, tier frames, numerals,
// initials), the purse line, and the grid a snapshot lays out: grown for
// stacks past the last slot, held to its most cells for a stack far beyond,
// and drawn as written for negative and repeated slots.

#include "VandrelBagView.h"
#include "Misc/FileHelper.h"
#include "VandrelBagSnapshot.h"
#include "VandrelContentClient.h"
#include "VandrelInitials.h"
#include "VandrelItemCardTestGame.h"
#include "VandrelItemText.h"
#include "VandrelVendorText.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::string Str(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

// The instance id comes from the slot number, so slot 12 gives "copy-12" and two stacks written to
// one slot share an id. Tests with repeated slots therefore tell the stacks apart by their
// position in the snapshot.
FVandrelBagStack Stack(const char* ItemId, int32 SlotIndex, int32 Quantity = 1, int32 Quality = 0)
{
	FVandrelBagStack Out;
	Out.InstanceId = FString::Printf(TEXT("copy-%d"), SlotIndex);
	Out.ItemId = FName(ItemId);
	Out.SlotIndex = SlotIndex;
	Out.Quantity = Quantity;
	Out.Quality = Quality;
	return Out;
}

// Stacks keep the order they are given in, because the grid test's expected values are positions
// in this list. Version defaults to 1 because StateFor reads a bag of version 0 or below as
// unread.
FVandrelBagSnapshot Bag(int32 Slots, std::vector<FVandrelBagStack> Stacks, int32 Version = 1)
{
	FVandrelBagSnapshot Out;
	Out.Slots = Slots;
	Out.Version = Version;
	for (FVandrelBagStack& One : Stacks)
	{
		Out.Stacks.Add(One);
	}
	return Out;
}
} // namespace

TEST(VandrelBagView, TheRulesReadAsTheirTable)
{
	using namespace VandrelBagView;
	using EState = EVandrelBagState;
	struct FStateRow
	{
		int32 Version, Slots, Stacks;
		EState Expected;
	};
	// Version and slot count must both be above zero before the stack count matters: {1, 0, 3} is
	// unread despite its three stacks. Past that, zero stacks is Empty and one or more is Held.
	const FStateRow States[] = {
	    {0, 0, 0, EState::Unread}, {0, 40, 0, EState::Unread}, {1, 0, 0, EState::Unread},
	    {1, 0, 3, EState::Unread}, {1, 40, 0, EState::Empty},  {1, 40, 1, EState::Held},
	    {3, 40, 40, EState::Held}, {0, 40, 3, EState::Unread}, {-2, 40, 3, EState::Unread},
	};
	for (const FStateRow& Row : States)
	{
		EXPECT_EQ(StateFor(Row.Version, Row.Slots, Row.Stacks), Row.Expected)
		    << Row.Version << " " << Row.Slots << " " << Row.Stacks;
	}

	struct FTextRow
	{
		const char* Case;
		// Held as a function so that each text is built inside the checking loop, where a mismatch
		// is reported with its case name.
		std::function<FText()> Make;
		std::string Expected;
	};
	// The edges matter most here. SlotNumber(INT_MAX) must read 2,147,483,648, so the step from
	// index to number cannot be taken in 32 bits. CountText stays blank for 0 and 1, while
	// QuantityText still writes "x 1". An unknown purse reads "--" whatever amount comes with it,
	// here 500.
	const FTextRow Texts[] = {
	    {"unread", [] { return StateSentence(EState::Unread); }, "The zone has not read your bag yet."},
	    {"empty", [] { return StateSentence(EState::Empty); }, "Your bag is empty."},
	    {"held", [] { return StateSentence(EState::Held); }, ""},
	    {"count 2/40", [] { return CountLine(2, 40); }, "2 of 40 slots"},
	    {"count 1/40", [] { return CountLine(1, 40); }, "1 of 40 slots"},
	    {"count 40/40", [] { return CountLine(40, 40); }, "40 of 40 slots"},
	    {"count 0/40", [] { return CountLine(0, 40); }, "0 of 40 slots"},
	    {"slot 0", [] { return SlotNumber(0); }, "1"},
	    {"slot 39", [] { return SlotNumber(39); }, "40"},
	    {"slot at the top", [] { return SlotNumber(INT_MAX); }, "2,147,483,648"},
	    {"x 200", [] { return QuantityText(200); }, "x 200"},
	    {"x 1", [] { return QuantityText(1); }, "x 1"},
	    {"bound", [] { return BoundText(true); }, "bound"},
	    {"unbound", [] { return BoundText(false); }, ""},
	    {"named", [] { return ItemName(FText::FromString(TEXT("Reed bow")), FName("wpn_reed_bow")); },
	     "Reed bow"},
	    {"unnamed", [] { return ItemName(FText(), FName("itm_not_in_this_bundle")); },
	     "itm_not_in_this_bundle"},
	    {"count of 0", [] { return CountText(0); }, ""},
	    {"count of 1", [] { return CountText(1); }, ""},
	    {"count of 2", [] { return CountText(2); }, "2"},
	    {"count of 200", [] { return CountText(200); }, "200"},
	    {"count of 1500", [] { return CountText(1500); }, "1,500"},
	    {"rank 0", [] { return QualityNumeral(nullptr, Stack("wpn_reed_bow", 0, 1, 0)); }, ""},
	    {"rank 1", [] { return QualityNumeral(nullptr, Stack("wpn_reed_bow", 0, 1, 1)); }, ""},
	    {"rank 2", [] { return QualityNumeral(nullptr, Stack("wpn_reed_bow", 0, 1, 2)); }, "II"},
	    {"rank 4", [] { return QualityNumeral(nullptr, Stack("wpn_reed_bow", 0, 1, 4)); }, "IV"},
	    {"initials", [] { return VandrelUI::MakeInitials(FText::FromString(TEXT("Marsh hide"))); }, "MH"},
	    {"purse known", [] { return VandrelVendorText::PurseLine(true, 500); }, "Purse: 500 copper"},
	    {"purse grouped", [] { return VandrelVendorText::PurseLine(true, 12345678901LL); },
	     "Purse: 12,345,678,901 copper"},
	    {"purse empty", [] { return VandrelVendorText::PurseLine(true, 0); }, "Purse: 0 copper"},
	    {"purse unknown", [] { return VandrelVendorText::PurseLine(false, 500); }, "Purse: --"},
	};
	for (const FTextRow& Row : Texts)
	{
		EXPECT_EQ(Str(Row.Make()), Row.Expected) << Row.Case;
	}

	struct FCellRow
	{
		int32 Slot, ColumnCount;
		FVandrelBagCell Expected;
	};
	// Slots fill a row from left to right: 39 is 5 * 7 + 4, so column 4 of row 5. A negative slot,
	// or a column count of zero or less, gives {-1, -1} instead of a division. INT_MAX lands in
	// column 1 of row 306783378.
	const FCellRow Cells[] = {
	    {0, Columns, {0, 0}},  {6, Columns, {6, 0}},  {7, Columns, {0, 1}},
	    {12, Columns, {5, 1}}, {39, Columns, {4, 5}}, {-1, Columns, {-1, -1}},
	    {5, 0, {-1, -1}},      {5, -3, {-1, -1}},     {INT_MAX, Columns, {INT_MAX % 7, INT_MAX / 7}},
	};
	for (const FCellRow& Row : Cells)
	{
		const FVandrelBagCell Cell = CellFor(Row.Slot, Row.ColumnCount);
		EXPECT_EQ(Cell.Column, Row.Expected.Column) << Row.Slot << " / " << Row.ColumnCount;
		EXPECT_EQ(Cell.Row, Row.Expected.Row) << Row.Slot << " / " << Row.ColumnCount;
	}

	// Rows round up: 42 slots fill six rows and 43 need a seventh. INT_MAX is 306783378 full rows
	// and one slot more, so the answer is 306783379, and adding 6 before dividing would overflow
	// 32 bits. Zero or negative slots give no rows.
	const std::pair<int32, int32> Rows[] = {
	    {40, 6}, {42, 6}, {43, 7}, {1, 1}, {0, 0}, {-4, 0}, {INT_MAX, 306783379}};
	for (const auto& [Slots, Expected] : Rows)
	{
		EXPECT_EQ(RowsFor(Slots, Columns), Expected) << Slots;
	}
	// Zero columns gives zero rows, with no division by zero.
	EXPECT_EQ(RowsFor(40, 0), 0);

	const std::pair<int32, bool> Tiers[] = {{0, false}, {1, false}, {2, true},
	                                        {3, true},  {4, true},  {5, true}};
	for (const auto& [Tier, bWears] : Tiers)
	{
		EXPECT_EQ(TierWearsColour(Tier), bWears) << Tier;
	}
	// The cell and row numbers above are worked out for seven columns, so another width means
	// working them out again.
	EXPECT_EQ(Columns, 7);
}

// A numeral the content's own rank row names is the one drawn; a rank the
// rows lack reads as its Roman numeral.
TEST(VandrelBagView, QualityNumeralsTakeTheContentsRankRows)
{
	FVandrelItemCardGame Cards;
	ASSERT_NE(Cards.Content, nullptr);
	FString Bundle;
	ASSERT_TRUE(FFileHelper::LoadFileToString(
	    Bundle, *FString(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/item_card_bundle.json")));
	// The text is changed before it is parsed, so "4th" can only come from the bundle's rank row;
	// a numeral made from the number 4 would read "IV".
	Bundle.ReplaceInline(TEXT("\"numeral\": \"IV\""), TEXT("\"numeral\": \"4th\""));
	VandrelContent::ParseBundle(*Cards.Content, Bundle);
	EXPECT_EQ(Str(VandrelBagView::QualityNumeral(Cards.Content, Stack("deep_chest", 3, 1, 4))), "4th");
	EXPECT_EQ(Str(VandrelBagView::QualityNumeral(Cards.Content, Stack("deep_chest", 3, 1, 2))), "II");
	EXPECT_EQ(Str(VandrelBagView::QualityNumeral(Cards.Content, Stack("deep_chest", 3, 1, 6))), "VI");
	// Rank 1 draws no numeral on a cell even with content present, although QualityFacts words the
	// same rank as "I Standard".
	EXPECT_EQ(Str(VandrelBagView::QualityNumeral(Cards.Content, Stack("deep_chest", 3, 1, 1))), "");
}

TEST(VandrelBagView, TheGridHoldsEverySlotAndNoMoreThanItsMostCells)
{
	using namespace VandrelBagView;
	struct FRow
	{
		const char* Case;
		FVandrelBagSnapshot Snapshot;
		// PastLastSlot counts stacks at or beyond the slot count, and LeftOut those beyond the
		// cells actually laid. A stack far past the end is counted in both.
		int32 Cells, Rows, PastLastSlot, LeftOut;
		// 64 bits wide because a stack at index INT_MAX asks for INT_MAX + 1 cells.
		int64 CellsAsked;
		// Cell index -> position of its stack in the snapshot.
		std::vector<std::pair<int32, int32>> Held;
	};
	// The cells asked for are the larger of the slot count and the highest index plus one: index
	// 45 in a bag of 40 asks for 46, which takes 7 rows. MaxCells caps what is laid, 1,024 cells
	// in 147 rows with two in the last, while CellsAsked keeps the full figure. Negative slots
	// change no count. Of two stacks at slot 50 the later is drawn, yet both count as past the
	// last slot.
	const FRow Table[] = {
	    {"forty slots, two stacks",
	     Bag(40, {Stack("wpn_reed_bow", 0), Stack("mat_reed_fibre", 12, 37)}),
	     40,
	     6,
	     0,
	     0,
	     40,
	     {{0, 0}, {12, 1}}},
	    {"empty bag", Bag(40, {}), 40, 6, 0, 0, 40, {}},
	    {"one past the end", Bag(40, {Stack("wpn_reed_bow", 45)}), 46, 7, 1, 0, 46, {{45, 0}}},
	    {"at the last slot", Bag(40, {Stack("wpn_reed_bow", 39)}), 40, 6, 0, 0, 40, {{39, 0}}},
	    {"at the slot count", Bag(40, {Stack("wpn_reed_bow", 40)}), 41, 6, 1, 0, 41, {{40, 0}}},
	    {"far past the end",
	     Bag(40, {Stack("wpn_reed_bow", 3), Stack("wpn_reed_bow", 2000000000)}),
	     MaxCells,
	     147,
	     1,
	     1,
	     2000000001,
	     {{3, 0}}},
	    {"at the largest index",
	     Bag(40, {Stack("wpn_reed_bow", INT_MAX), Stack("mat_bog_iron", INT_MAX - 1)}),
	     MaxCells,
	     147,
	     2,
	     2,
	     int64(INT_MAX) + 1,
	     {}},
	    {"a bag of the largest size",
	     Bag(INT_MAX, {Stack("wpn_reed_bow", 5)}),
	     MaxCells,
	     147,
	     0,
	     0,
	     int64(INT_MAX),
	     {{5, 0}}},
	    {"negative slots drawn nowhere",
	     Bag(40, {Stack("wpn_reed_bow", -1), Stack("mat_bog_iron", INT_MIN)}),
	     40,
	     6,
	     0,
	     0,
	     40,
	     {}},
	    {"the later of one slot",
	     Bag(40, {Stack("wpn_reed_bow", 4), Stack("mat_bog_iron", 4)}),
	     40,
	     6,
	     0,
	     0,
	     40,
	     {{4, 1}}},
	    {"repeated past the end",
	     Bag(40, {Stack("wpn_reed_bow", 50), Stack("mat_bog_iron", 50)}),
	     51,
	     8,
	     2,
	     0,
	     51,
	     {{50, 1}}},
	};
	for (const FRow& Row : Table)
	{
		const FVandrelBagGrid Grid = LayGrid(Row.Snapshot);
		EXPECT_EQ(Grid.Cells.Num(), Row.Cells) << Row.Case;
		EXPECT_EQ(Grid.Rows, Row.Rows) << Row.Case;
		EXPECT_EQ(Grid.PastLastSlot, Row.PastLastSlot) << Row.Case;
		EXPECT_EQ(Grid.LeftOut, Row.LeftOut) << Row.Case;
		EXPECT_EQ(Grid.CellsAsked, Row.CellsAsked) << Row.Case;
		std::vector<std::pair<int32, int32>> Held;
		for (int32 Index = 0; Index < Grid.Cells.Num(); ++Index)
		{
			// A cell holds a position in the snapshot's stacks, and a negative value means it is
			// empty. The walk goes upward, so each row's Held pairs must be listed by ascending
			// cell. Comparing the whole list also catches a stack drawn in a cell where none is
			// expected.
			if (Grid.Cells[Index] >= 0)
			{
				Held.emplace_back(Index, Grid.Cells[Index]);
			}
		}
		EXPECT_EQ(Held, Row.Held) << Row.Case;
	}
}

// An owned copy above rank I is priced by the crafting_quality table; a
// rank-I copy, or one without content, is the catalogue's item.
TEST(VandrelBagView, ACopysQualityFactsComeFromTheContent)
{
	FVandrelItemCardGame Cards;
	ASSERT_NE(Cards.Content, nullptr);
	const FVandrelItem Chest = Cards.Item("deep_chest");
	// The prices in the table are worked out from this 300, so the test stops here if the
	// fixture's price differs.
	ASSERT_EQ(Chest.SellPrice, 300);
	struct FRow
	{
		bool bContent;
		int32 Quality;
		std::string Words;
		// -1 means the copy has no price of its own.
		int64 Price;
	};
	// Rank 2 raises 300 to 330 and rank 3 to 360. Quality 0 reads as rank 1. Without content, or
	// for a rank with no row such as 9, only the Roman numeral is left, with no rank name and no
	// price.
	const FRow Table[] = {
	    {true, 3, "III Superior", 360}, {true, 2, "II Fine", 330}, {true, 1, "I Standard", -1},
	    {true, 0, "I Standard", -1},    {false, 2, "II", -1},      {true, 9, "IX", -1},
	};
	for (const FRow& Row : Table)
	{
		const FVandrelQualityFacts Facts =
		    VandrelItemText::QualityFacts(Row.bContent ? Cards.Content : nullptr, Chest, Row.Quality);
		EXPECT_EQ(Str(Facts.Words), Row.Words) << Row.Quality;
		EXPECT_EQ(Facts.Price, Row.Price) << Row.Quality;
		EXPECT_FALSE(Facts.bHasStats) << Row.Quality;
	}
}

// The callings line the bag's and the pane's cards hand the item card: the
// creation catalogue's names, the id's words where it has none.
TEST(VandrelBagView, TheCallingsLineNamesEachCallingFromTheCatalogue)
{
	FVandrelItemCardGame Cards;
	ASSERT_NE(Cards.Content, nullptr);
	// The third calling has an id but an empty name, to show that a blank name is treated like a
	// missing entry.
	Cards.Content->ParseCreationCatalogue(
	    FString(TEXT(R"({"version":2,"peoples":[{"id":"savfolk","name":"Reedfolk"}],"callings":[)"
	                 R"({"id":"vaktare","name":"Warden"},{"id":"stigfinnare","name":"Pathfinder"},)"
	                 R"({"id":"tyst_vaktare","name":""}]})")));
	struct FRow
	{
		bool bContent;
		std::vector<const TCHAR*> Ids;
		std::string Line;
	};
	// The line follows the order of the ids passed in, not the catalogue's, which lists "vaktare"
	// first. Words made from an id turn underscores into spaces and capitalise the first letter:
	// "ember_bearer" becomes "Ember bearer". One unknown id leaves its neighbour's name intact,
	// and an empty list gives an empty line.
	const FRow Table[] = {
	    {true, {TEXT("vaktare")}, "Warden"},
	    {true, {TEXT("stigfinnare"), TEXT("vaktare")}, "Pathfinder, Warden"},
	    {true, {TEXT("ember_bearer"), TEXT("vaktare")}, "Ember bearer, Warden"},
	    {true, {TEXT("tyst_vaktare")}, "Tyst vaktare"},
	    {false, {TEXT("vaktare")}, "Vaktare"},
	    {true, {}, ""},
	};
	for (const FRow& Row : Table)
	{
		TArray<FName> Ids;
		for (const TCHAR* Id : Row.Ids)
		{
			Ids.Add(FName(Id));
		}
		EXPECT_EQ(Str(VandrelItemText::CallingsLine(Row.bContent ? Cards.Content : nullptr, Ids)), Row.Line);
	}
}
