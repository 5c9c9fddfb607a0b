// The crafting book's rules as tables: have and need, attempt costs,
// craftable counts, the quantity clamp, stepping, the smith's list under each
// chip in either insertion order, recent tiles, tasks, gathered rows, runs,
// keys held and fresh, and stat rows.

#include "VandrelCraftingBook.h"
#include "InputCoreTypes.h"
#include "Internationalization/Internationalization.h"
#include "VandrelBagSnapshot.h"
#include "VandrelCraftProduced.h"
#include "VandrelCraftResult.h"
#include "VandrelItem.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelRecipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Both Str overloads convert to a UTF-8 std::string, so EXPECT_EQ compares characters with a plain
// literal and prints readable text when a case fails.
std::string Str(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

std::string Str(FName Name)
{
	return Name.ToString().ToUtf8();
}

// bConsumed set to false describes a tool that must be in the bag but is not used up. The count
// and gathered tests below depend on the difference between such a tool and a spent material.
FVandrelRecipeIngredient Needs(const char* Item, int32 Quantity, bool bConsumed = true)
{
	FVandrelRecipeIngredient Out;
	Out.ItemId = FName(Item);
	Out.Quantity = Quantity;
	Out.bIsConsumed = bConsumed;
	return Out;
}

// Sets just the fields that the book's rules are tested on and leaves the rest of the recipe at
// its defaults. Rung becomes RequiredProfessionLevel, the first key that the recipe list is sorted
// by.
FVandrelRecipe Recipe(const char* Id, const char* Name, const char* Profession, const char* Output,
                      int32 Rung, std::vector<FVandrelRecipeIngredient> Ingredients = {})
{
	FVandrelRecipe Out;
	Out.Id = FName(Id);
	Out.DisplayName = FText::FromString(FString(Name));
	Out.ProfessionId = FName(Profession);
	Out.OutputItemId = FName(Output);
	Out.RequiredProfessionLevel = Rung;
	for (const FVandrelRecipeIngredient& One : Ingredients)
	{
		Out.Ingredients.Add(One);
	}
	return Out;
}

// A null Slot becomes NAME_None, which is how consumables and materials are described here. Type
// and slot together decide which chip an output appears under.
FVandrelItem Item(const char* Id, const char* Name, const char* Type, const char* Slot = nullptr)
{
	FVandrelItem Out;
	Out.Id = FName(Id);
	Out.DisplayName = FText::FromString(FString(Name));
	Out.ItemType = FName(Type);
	Out.SlotId = Slot != nullptr ? FName(Slot) : FName(NAME_None);
	return Out;
}

// The smith's eight recipes (and the cook's broth), inserted in Order.
struct FSmithBook
{
	// Builds the recipe map and the item map together, since the list needs both: the recipe gives
	// profession, rung and name, and the output's item row gives the type and slot for the chips.
	explicit FSmithBook(bool bTwinsReversed)
	{
		std::vector<FVandrelRecipe> Rows = {
		    Recipe("rcp_c", "Reed spear", "smith", "wpn_reed_spear", 1),
		    Recipe("rcp_b", "Reed bow", "smith", "wpn_reed_bow", 1),
		    Recipe("rcp_z", "Twin", "smith", "wpn_twin_z", 2),
		    Recipe("rcp_y", "Twin", "smith", "wpn_twin_y", 2),
		    Recipe("rcp_focus", "Ember focus", "smith", "wpn_ember_focus", 2),
		    Recipe("rcp_a", "Ash cuirass", "smith", "arm_ash_cuirass", 3),
		    Recipe("rcp_lost", "Lost", "smith", "wpn_lost", 5),
		    Recipe("rcp_broth", "Marsh broth", "cook", "con_marsh_broth", 1),
		};
		if (bTwinsReversed)
		{
			// rcp_z and rcp_y share both rung and name, so the id alone can order them. Swapping
			// them before insertion shows that the list does not take its order from the map.
			std::swap(Rows[2], Rows[3]);
		}
		for (const FVandrelRecipe& Row : Rows)
		{
			Recipes.Add(Row.Id, Row);
		}
		// No item is added for wpn_lost. Its recipe therefore has an output that cannot be sorted
		// under a weapon or armour chip, and the test expects it under chip 0 alone.
		for (const FVandrelItem& Row : {Item("wpn_reed_spear", "Reed spear", "weapon", "main_hand"),
		                                Item("wpn_reed_bow", "Reed bow", "weapon", "ranged"),
		                                Item("wpn_twin_z", "Twin", "weapon", "main_hand"),
		                                Item("wpn_twin_y", "Twin", "weapon", "main_hand"),
		                                Item("wpn_ember_focus", "Ember focus", "weapon", "off_hand"),
		                                Item("arm_ash_cuirass", "Ash cuirass", "armour", "chest"),
		                                Item("con_marsh_broth", "Marsh broth", "consumable")})
		{
			Items.Add(Row.Id, Row);
		}
	}
	TMap<FName, FVandrelRecipe> Recipes;
	TMap<FName, FVandrelItem> Items;
};

// Writes ids in array order with one space between them, and an empty array as an empty string, so
// one comparison checks content, order and length together.
std::string Joined(const TArray<FName>& Ids)
{
	std::string Out;
	for (const FName Id : Ids)
	{
		Out += (Out.empty() ? "" : " ") + Str(Id);
	}
	return Out;
}

// Each pair becomes a stack in its own slot, numbered from 0. Repeating an id gives two separate
// stacks of that item, which the summing tests need.
FVandrelBagSnapshot Bag(std::vector<std::pair<const char*, int32>> Stacks)
{
	FVandrelBagSnapshot Out;
	Out.Slots = 40;
	Out.Version = 1;
	int32 Slot = 0;
	for (const auto& [Id, Quantity] : Stacks)
	{
		FVandrelBagStack Stack;
		Stack.ItemId = FName(Id);
		Stack.Quantity = Quantity;
		Stack.SlotIndex = Slot++;
		Out.Stacks.Add(Stack);
	}
	return Out;
}
} // namespace

TEST(VandrelCraftingBook, HaveAndNeedReadTheBagOnlyOnceItIsKnown)
{
	struct FCase
	{
		int32 Have, Need;
		bool bKnown;
		const char* Text;
		bool bMet;
	};
	// An unknown bag wins over the numbers: 9 of 3 still reads "? / 3" and is unmet. A negative
	// count is shown as 0, equality is enough to be met, and thousands are grouped with a comma.
	const FCase Cases[] = {
	    {6, 3, true, "6 / 3", true},        {3, 3, true, "3 / 3", true},   {1, 3, true, "1 / 3", false},
	    {0, 3, false, "? / 3", false},      {9, 3, false, "? / 3", false}, {-2, 1, true, "0 / 1", false},
	    {1500, 4, true, "1,500 / 4", true},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelHaveNeed Line = VandrelCraftingBook::HaveNeed(Case.Have, Case.Need, Case.bKnown);
		EXPECT_EQ(Str(Line.Text), Case.Text) << Case.Have << " of " << Case.Need;
		EXPECT_EQ(Line.bMet, Case.bMet) << Case.Text;
		EXPECT_EQ(Line.bKnown, Case.bKnown) << Case.Text;
	}

	// Two stacks of one item count together, whatever their slot or quality.
	const TMap<FName, int32> Counts = VandrelCraftingBook::BagCounts(
	    Bag({{"mat_reed_fibre", 10}, {"mat_bog_iron", 3}, {"mat_reed_fibre", 9}}));
	// Three stacks give two entries, because the two fibre stacks merge into 10 + 9 = 19.
	EXPECT_EQ(Counts.Num(), 2);
	EXPECT_EQ(Counts.FindRef(FName(TEXT("mat_reed_fibre"))), 19);
	// Many huge stacks saturate rather than wrap negative.
	const TMap<FName, int32> Huge =
	    VandrelCraftingBook::BagCounts(Bag({{"mat_reed_fibre", 2000000000}, {"mat_reed_fibre", 2000000000}}));
	// The sum is 4,000,000,000, above the int32 limit of 2,147,483,647. Plain 32-bit wrapping
	// would give -294,967,296, and the window would show a full bag as empty.
	EXPECT_EQ(Huge.FindRef(FName(TEXT("mat_reed_fibre"))), std::numeric_limits<int32>::max());
}

TEST(VandrelCraftingBook, AnAttemptCostsTheShareOfThePriceInWholeCopperAndNeverBelowTheFloor)
{
	struct FCase
	{
		int32 Price;
		double Share;
		int32 Floor;
		int32 Cost;
	};
	// The share is held between 0 and 1 before the floor applies: 2.0 costs the whole 100, -1.0
	// falls to the floor of 1, and 100 at 0.1 gives 10, which a floor of 50 raises to 50. In
	// doubles 100 * 0.29 is slightly under 29, so simple truncation would charge 28. The last row
	// checks that the largest price passes through without overflow.
	const FCase Cases[] = {
	    {260, 0.1, 1, 26},
	    {200, 0.1, 1, 20},
	    {30, 0.1, 1, 3},
	    {2010, 0.1, 1, 201},
	    {2340, 0.1, 1, 234},
	    {0, 0.1, 1, 1},
	    {5, 0.1, 1, 1},
	    {9, 0.1, 1, 1},
	    {10, 0.1, 1, 1},
	    {290, 0.1, 1, 29}, // the exact integer path: never 28
	    {100, 0.29, 1, 29},
	    {100, 2.0, 1, 100},
	    {100, -1.0, 1, 1},
	    {100, 0.1, 50, 50},
	    {0, 0.1, 3, 3},
	    {-50, 0.5, 2, 2},                                        // a negative price is a free output
	    {100, std::numeric_limits<double>::quiet_NaN(), 1, 100}, // not a number: the whole price
	    {std::numeric_limits<int32>::max(), 1.0, 0, std::numeric_limits<int32>::max()},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelCraftingBook::AttemptCost(Case.Price, Case.Share, Case.Floor), Case.Cost)
		    << Case.Price << " at " << Case.Share << " with floor " << Case.Floor;
	}
}

TEST(VandrelCraftingBook, TheCraftableCountIsTheScarcestMaterialAndThePurse)
{
	// With 13 fibre, 5 hides and a hammer this allows 13 / 4 = 3 by fibre and 5 / 1 = 5 by hide,
	// so the count is 3. The hammer is a condition: held, it sets no limit, and missing, it makes
	// the count 0.
	const FVandrelRecipe Bow =
	    Recipe("rcp_b", "Reed bow", "smith", "wpn_reed_bow", 1,
	           {Needs("mat_reed_fibre", 4), Needs("mat_marsh_hide", 1), Needs("tool_hammer", 1, false)});
	const FVandrelRecipe Tongs = Recipe("rcp_tongs", "Tongs", "smith", "tool_tongs", 1,
	                                    {Needs("mat_bog_iron", 1), Needs("tool_hammer", 1, false)});
	const FVandrelRecipe Free = Recipe("rcp_free", "Free", "smith", "mat_free", 1);
	const FVandrelRecipe Zero =
	    Recipe("rcp_zero", "Zero", "smith", "mat_zero", 1, {Needs("mat_reed_fibre", 0)});
	// The result when neither a material nor a known purse sets a limit. Callers have to clamp it
	// before they show or use it as a quantity.
	const int32 Unlimited = std::numeric_limits<int32>::max();
	struct FCase
	{
		const char* What;
		// A reference to one of the recipes declared above, so those locals must outlive the
		// table.
		const FVandrelRecipe& Recipe;
		std::vector<std::pair<const char*, int32>> Held;
		int64 Purse;
		bool bPurseKnown;
		int32 Cost;
		int32 Count;
	};
	// The purse divides like a material: 50 at 26 copper allows 1, although the fibre would allow
	// 3. A purse of 0 or less allows none once it is known, while an unknown purse is left out. A
	// needed quantity of 0 is treated as 1, so 5 fibre give 5 and there is no division by zero.
	const FCase Cases[] = {
	    {"13 fibre, 5 hides and a hammer",
	     Bow,
	     {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}, {"tool_hammer", 1}},
	     0,
	     false,
	     26,
	     3},
	    {"a known purse of 50 at 26",
	     Bow,
	     {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}, {"tool_hammer", 1}},
	     50,
	     true,
	     26,
	     1},
	    {"an unknown purse limits nothing",
	     Bow,
	     {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}, {"tool_hammer", 1}},
	     0,
	     false,
	     26,
	     3},
	    {"no hammer", Bow, {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}}, 0, false, 0, 0},
	    {"one hide",
	     Bow,
	     {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 1}, {"tool_hammer", 1}},
	     0,
	     false,
	     0,
	     1},
	    {"a kept tool is needed once, not spent",
	     Tongs,
	     {{"mat_bog_iron", 7}, {"tool_hammer", 1}},
	     0,
	     false,
	     0,
	     7},
	    {"nothing to spend", Free, {}, 0, false, 0, Unlimited},
	    {"a known purse of 9 at 3", Free, {}, 9, true, 3, 3},
	    {"a known empty purse", Free, {}, 0, true, 3, 0},
	    {"a negative purse", Free, {}, -40, true, 3, 0},
	    {"a quantity of 0 counts as 1", Zero, {{"mat_reed_fibre", 5}}, 0, false, 0, 5},
	};
	for (const FCase& Case : Cases)
	{
		TMap<FName, int32> Counts;
		for (const auto& [Id, Quantity] : Case.Held)
		{
			// Add replaces the value of a key that is already there, so a case must list each item
			// once; stacks are summed by BagCounts and not here.
			Counts.Add(FName(Id), Quantity);
		}
		EXPECT_EQ(
		    VandrelCraftingBook::CraftableCount(Case.Recipe, Counts, Case.Purse, Case.bPurseKnown, Case.Cost),
		    Case.Count)
		    << Case.What;
	}
}

TEST(VandrelCraftingBook, QuantitiesClampAndStepsWrap)
{
	// Each row is wanted, cap, result. The lower bound of 1 beats the cap: 4 with a cap of 0 gives
	// 1, so the quantity stays at least 1 even when nothing can be crafted.
	const int32 Clamps[][3] = {{3, 7, 3}, {9, 7, 7}, {0, 7, 1}, {4, 0, 1}, {-5, -5, 1}, {100, 100, 100}};
	for (const auto& Case : Clamps)
	{
		EXPECT_EQ(VandrelCraftingBook::ClampQuantity(Case[0], Case[1]), Case[2])
		    << Case[0] << " in " << Case[1];
	}
	// E from the smith, E from the cartographer, Q from the smith, C from the
	// last chip, and nothing to step through.
	const int32 Steps[][4] = {{0, 1, 5, 1},  {4, 1, 5, 0}, {0, -1, 5, 4},  {4, 1, 5, 0},
	                          {2, -7, 5, 0}, {3, 1, 0, 0}, {3, -1, -2, 0}, {0, -1, 7, 6}};
	for (const auto& Case : Steps)
	{
		// Each row is index, step, count, result. The remainder of a negative number is negative
		// in C++, so the step back from 0 must be wrapped by hand: 0 - 1 of 5 gives 4, and 2 - 7 =
		// -5 gives 0. A count of 0 or less gives index 0 and no division.
		EXPECT_EQ(VandrelCraftingBook::StepIndex(Case[0], Case[1], Case[2]), Case[3])
		    << Case[0] << " by " << Case[1] << " of " << Case[2];
	}
	const TArray<FName>& Rail = VandrelCraftingBook::Professions();
	EXPECT_EQ(Joined(Rail), "smith herbalist cook builder cartographer");
	// Compares addresses, not contents: two calls must return the same array, so a reference to it
	// can be kept.
	EXPECT_EQ(&Rail, &VandrelCraftingBook::Professions()) << "built once and kept";
}

TEST(VandrelCraftingBook, TheSmithsListUnderEachChipIsTheSameInEitherInsertionOrder)
{
	struct FCase
	{
		const char* Profession;
		int32 Chip;
		const char* Rows;
	};
	// Rows sort by rung, then name, then id. In rung 1 "Reed bow" puts rcp_b before rcp_c, in rung
	// 2 "Ember focus" comes before the twins, and rcp_a waits for rung 3 in spite of its id. Chip
	// 0 takes every recipe of the trade, 1 the main-hand and ranged weapons, 2 the off-hand focus,
	// 3 the armour and 4 the consumable.
	const FCase Cases[] = {
	    {"smith", 0, "rcp_b rcp_c rcp_focus rcp_y rcp_z rcp_a rcp_lost"},
	    {"smith", 1, "rcp_b rcp_c rcp_y rcp_z"},
	    {"smith", 2, "rcp_focus"},
	    {"smith", 3, "rcp_a"},
	    {"smith", 4, ""},
	    {"cook", 4, "rcp_broth"},
	    {"cook", 0, "rcp_broth"},
	    {"builder", 0, ""},
	};
	for (const bool bReversed : {false, true})
	{
		const FSmithBook Book(bReversed);
		for (const FCase& Case : Cases)
		{
			EXPECT_EQ(Joined(VandrelCraftingBook::RecipeRows(Book.Recipes, Book.Items, FName(Case.Profession),
			                                                 Case.Chip)),
			          Case.Rows)
			    << Case.Profession << " under chip " << Case.Chip << (bReversed ? ", twins reversed" : "");
		}
	}
	// Names fold ASCII letters only, and an empty name comes first in its rung.
	FVandrelRecipe Upper = Recipe("rcp_u", "reed Bow", "smith", "x", 1);
	FVandrelRecipe Lower = Recipe("rcp_l", "Reed bow", "smith", "x", 1);
	FVandrelRecipe Empty = Recipe("rcp_e", "", "smith", "x", 1);
	// FName splits a trailing _2 off as a number, so this id has the same base string as rcp_l and
	// the two differ in the number alone. A comparison of base strings would call them equal and
	// leave their order open.
	FVandrelRecipe Numbered = Recipe("rcp_l_2", "Reed bow", "smith", "x", 1);
	// Checked in both directions, because a sort predicate must be a strict ordering: if Empty
	// comes before Lower, Lower may not come before Empty.
	EXPECT_TRUE(VandrelCraftingBook::RecipeRowOrder(Empty, Lower));
	EXPECT_FALSE(VandrelCraftingBook::RecipeRowOrder(Lower, Empty));
	EXPECT_TRUE(VandrelCraftingBook::RecipeRowOrder(Lower, Upper)) << "same name: rcp_l before rcp_u";
	EXPECT_TRUE(VandrelCraftingBook::RecipeRowOrder(Lower, Numbered)) << "a numeric suffix comes last";
	// The name starts with a letter outside ASCII whose code is above that of z. If accents were
	// folded away it would sort under E and come before "Zed".
	FVandrelRecipe Accent = Recipe("rcp_x", "\xc3\x89mber", "smith", "x", 1);
	FVandrelRecipe Plain = Recipe("rcp_w", "Zed", "smith", "x", 1);
	EXPECT_TRUE(VandrelCraftingBook::RecipeRowOrder(Plain, Accent)) << "other characters by code";
}

TEST(VandrelCraftingBook, RecentTilesMoveToTheFrontCarryingTheirCountAndKeepFive)
{
	// A null id becomes NAME_None, and quantities are passed on unchecked, so that the last merge
	// below can offer products that have to be ignored.
	auto Made = [](std::vector<std::pair<const char*, int32>> Items)
	{
		TArray<FVandrelCraftProduced> Out;
		for (const auto& [Id, Quantity] : Items)
		{
			FVandrelCraftProduced One;
			One.ItemId = Id != nullptr ? FName(Id) : FName(NAME_None);
			One.Quantity = Quantity;
			Out.Add(One);
		}
		return Out;
	};
	auto Strip = [](const TArray<FVandrelRecentTile>& Tiles)
	{
		std::string Out;
		for (const FVandrelRecentTile& Tile : Tiles)
		{
			Out += (Out.empty() ? "" : " ") + Str(Tile.ItemId) + "x" + std::to_string(Tile.Count);
		}
		return Out;
	};
	TArray<FVandrelRecentTile> Recent;
	VandrelCraftingBook::MergeRecent(Recent, Made({{"bow", 1}}));
	VandrelCraftingBook::MergeRecent(Recent, Made({{"broth", 2}}));
	VandrelCraftingBook::MergeRecent(Recent, Made({{"bow", 1}}));
	// The second bow joins the tile already there, 1 + 1 = 2, and moves it ahead of the broth, so
	// an item does not take two tiles.
	EXPECT_EQ(Strip(Recent), "bowx2 brothx2");
	VandrelCraftingBook::MergeRecent(Recent, Made({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}));
	// Each product of a batch goes to the front in turn, so the last one, d, ends up first. With
	// the bow that makes five tiles, and the broth would be the sixth.
	EXPECT_EQ(Strip(Recent), "dx1 cx1 bx1 ax1 bowx2") << "the broth falls off the end";
	VandrelCraftingBook::MergeRecent(Recent, Made({{"e", 0}, {nullptr, 3}, {"f", -1}}));
	EXPECT_EQ(Strip(Recent), "dx1 cx1 bx1 ax1 bowx2") << "nothing made, nothing added";
}

TEST(VandrelCraftingBook, TasksComeFromActiveQuestsAndGatheredRowsFromTheTradesMaterials)
{
	// The two builder recipes are crossed on purpose: rcp_t1 needs mat_twin_b and rcp_t2 needs
	// mat_twin_a. Rows left in recipe order would show b before a and fail the last check of this
	// test.
	TMap<FName, FVandrelRecipe> Recipes;
	for (const FVandrelRecipe& Row :
	     {Recipe("rcp_tonic", "Tonic", "cook", "con_tonic", 1, {Needs("mat_deep_lichen", 2)}),
	      Recipe("rcp_b", "Reed bow", "smith", "wpn_reed_bow", 1,
	             {Needs("mat_reed_fibre", 4), Needs("mat_marsh_hide", 1)}),
	      Recipe("rcp_tongs", "Tongs", "smith", "tool_tongs", 1,
	             {Needs("mat_bog_iron", 1), Needs("tool_hammer", 1, false)}),
	      Recipe("rcp_t1", "Twin one", "builder", "x1", 1, {Needs("mat_twin_b", 1)}),
	      Recipe("rcp_t2", "Twin two", "builder", "x2", 1, {Needs("mat_twin_a", 1)})})
	{
		Recipes.Add(Row.Id, Row);
	}
	auto Quest = [](const char* Id, const char* State, std::vector<FVandrelJournalStep> Steps)
	{
		FVandrelJournalQuest Out;
		Out.QuestId = FName(Id);
		Out.State = FName(State);
		for (const FVandrelJournalStep& Step : Steps)
		{
			Out.Steps.Add(Step);
		}
		return Out;
	};
	auto Step =
	    [](int32 No, const char* Kind, const char* Target, const char* Text, int32 Required, int32 Current)
	{
		FVandrelJournalStep Out;
		Out.StepNo = No;
		Out.Kind = FName(Kind);
		Out.TargetRef = FName(Target);
		Out.Text = FString(Text);
		Out.RequiredCount = Required;
		Out.Current = Current;
		return Out;
	};
	FVandrelJournalSnapshot Journal;
	// Has the same craft target as the active quest, so the quest's state is the one thing that
	// keeps it out of the cook's tasks.
	Journal.Quests.Add(Quest("q_done", "completed", {Step(1, "craft", "con_tonic", "Brew a tonic", 1, 1)}));
	// The steps are given out of order to show that tasks are sorted by step number. Step 2 drops
	// out because its kind is not craft, and step 4 because the bow belongs to a smith's recipe; 1
	// and 3 remain.
	Journal.Quests.Add(Quest("q_tonic", "active",
	                         {Step(3, "craft", "con_tonic", "Brew two more", 0, 9),
	                          Step(1, "craft", "con_tonic", "Brew a tonic for Halla", 1, 0),
	                          Step(2, "gather", "con_tonic", "Pick the tonic", 1, 0),
	                          Step(4, "craft", "wpn_reed_bow", "Make a bow", 1, 0)}));
	const TArray<FVandrelCraftTask> Cook = VandrelCraftingBook::Tasks(Journal, Recipes, FName(TEXT("cook")));
	// An ASSERT, since the lines after it index both entries.
	ASSERT_EQ(Cook.Num(), 2);
	EXPECT_EQ(Str(Cook[0].QuestId), "q_tonic");
	EXPECT_EQ(Cook[0].StepNo, 1);
	EXPECT_EQ(Cook[0].Text.ToUtf8(), "Brew a tonic for Halla");
	EXPECT_EQ(Cook[0].Have, 0);
	EXPECT_EQ(Cook[0].Need, 1);
	EXPECT_FALSE(Cook[0].bDone);
	EXPECT_EQ(Cook[1].StepNo, 3);
	EXPECT_EQ(Cook[1].Need, 1) << "a count below 1 needs one";
	// Step 3 arrives with 9 made of 0 required. The need is raised to 1 first and the 9 is then
	// held to that need, so the line would read 1 of 1.
	EXPECT_EQ(Cook[1].Have, 1) << "held to the need";
	EXPECT_TRUE(VandrelCraftingBook::Tasks(Journal, Recipes, FName(TEXT("herbalist"))).IsEmpty());

	// mat_deep_lichen gets no name here, and both twins get the same one, which covers the
	// fallback to the id and the tie between equal names.
	TMap<FName, FText> Names;
	Names.Add(FName(TEXT("mat_reed_fibre")), FText::FromString(TEXT("Reed fibre")));
	Names.Add(FName(TEXT("mat_bog_iron")), FText::FromString(TEXT("Bog iron")));
	Names.Add(FName(TEXT("mat_twin_a")), FText::FromString(TEXT("Twin")));
	Names.Add(FName(TEXT("mat_twin_b")), FText::FromString(TEXT("Twin")));
	const TMap<FName, int32> Counts = VandrelCraftingBook::BagCounts(Bag({{"mat_reed_fibre", 10},
	                                                                      {"mat_reed_fibre", 9},
	                                                                      {"mat_bog_iron", 3},
	                                                                      {"con_marsh_broth", 2},
	                                                                      {"mat_deep_lichen", 5},
	                                                                      {"mat_twin_b", 1},
	                                                                      {"mat_twin_a", 2}}));
	auto Rows = [&](const char* Profession)
	{
		std::string Out;
		for (const FVandrelGatheredRow& Row :
		     VandrelCraftingBook::Gathered(Counts, Recipes, FName(Profession), Names))
		{
			Out += (Out.empty() ? "" : " ") + Str(Row.ItemId) + "=" + std::to_string(Row.Count);
		}
		return Out;
	};
	// Rows exist just for materials that are both held and used by the trade. The broth in the bag
	// is no ingredient of these recipes, so it appears under no trade.
	EXPECT_EQ(Rows("smith"), "mat_bog_iron=3 mat_reed_fibre=19") << "no hide, no hammer held";
	EXPECT_EQ(Rows("cook"), "mat_deep_lichen=5") << "a material without a name goes by its id";
	EXPECT_EQ(Rows("builder"), "mat_twin_a=2 mat_twin_b=1") << "one name: by id";
}

TEST(VandrelCraftingBook, ARunGoesOnOnlyAfterASuccessWithCraftsLeft)
{
	struct FCase
	{
		EVandrelCraftVerdict Verdict;
		int32 Left;
		bool bStopped;
		bool bNext;
	};
	// All three conditions must hold: a success, at least one craft left, and no stop. A count of
	// -1 is treated like 0, so a miscounted run ends and does not go on without limit.
	const FCase Cases[] = {
	    {EVandrelCraftVerdict::Success, 2, false, true},  {EVandrelCraftVerdict::Success, 0, false, false},
	    {EVandrelCraftVerdict::Success, 2, true, false},  {EVandrelCraftVerdict::Refused, 2, false, false},
	    {EVandrelCraftVerdict::Failure, 2, false, false}, {EVandrelCraftVerdict::Success, -1, false, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelCraftingBook::SendNextOfRun(Case.Verdict, Case.Left, Case.bStopped), Case.bNext)
		    << static_cast<int>(Case.Verdict) << " with " << Case.Left << (Case.bStopped ? " stopped" : "");
	}
}

TEST(VandrelCraftingBook, HeldKeysStepTheQuantityAndAreSwallowedElsewhere)
{
	using A = EVandrelCraftingKeyAction;
	struct FCase
	{
		FKey Key;
		A Fresh;
		A Held;
	};
	// A and D repeat while held, so the quantity can run up or down. The panel's other keys are
	// swallowed on repeat: holding F must not ask for craft after craft, and the repeat must not
	// reach the game behind the panel. Keys the panel does not use pass through in both states.
	const FCase Cases[] = {
	    {EKeys::A, A::Less, A::Less},
	    {EKeys::D, A::More, A::More},
	    {EKeys::Q, A::PreviousTab, A::Swallow},
	    {EKeys::E, A::NextTab, A::Swallow},
	    {EKeys::C, A::NextFilter, A::Swallow},
	    {EKeys::F, A::Craft, A::Swallow},
	    {EKeys::Escape, A::Close, A::Swallow},
	    {EKeys::W, A::PassThrough, A::PassThrough},
	    {EKeys::S, A::PassThrough, A::PassThrough},
	    {EKeys::P, A::PassThrough, A::PassThrough},
	    {EKeys::Enter, A::PassThrough, A::PassThrough},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelCraftingBook::PanelKey(Case.Key, false), Case.Fresh) << Case.Key.ToString().ToUtf8();
		EXPECT_EQ(VandrelCraftingBook::PanelKey(Case.Key, true), Case.Held)
		    << Case.Key.ToString().ToUtf8() << " held";
	}
	// Pins the numbers of two actions, so adding or moving a value ahead of them in the enum fails
	// here.
	EXPECT_EQ(static_cast<int>(A::Close), 8);
	EXPECT_EQ(static_cast<int>(A::Swallow), 1);
}

TEST(VandrelCraftingBook, StatRowsPutThePrimaryStatFirstInTheInvariantCulture)
{
	FInternationalization& I18n = FInternationalization::Get();
	// The culture is shared by the whole process, so its name is kept and set again at the end;
	// otherwise later tests would format in German.
	const FString Before = I18n.GetCurrentCulture()->GetName();
	// German writes a decimal comma. Stat rows that followed the player's culture would give "2,4
	// s" and "12,5", and the expected texts with a point would fail.
	ASSERT_TRUE(I18n.SetCurrentCulture(TEXT("de")));
	auto With = [](FVandrelItem Row, std::vector<std::pair<const char*, float>> Stats, int32 Level)
	{
		for (const auto& [Key, Value] : Stats)
		{
			Row.Stats.Add(FName(Key), Value);
		}
		Row.RequiredLevel = Level;
		return Row;
	};
	struct FCase
	{
		const char* What;
		FVandrelItem Item;
		int32 PlayerLevel;
		const char* Rows;
	};
	const FVandrelItem Bow =
	    With(Item("wpn_reed_bow", "Reed bow", "weapon", "ranged"), {{"damage", 7}, {"speed_ms", 2400}}, 4);
	// Speed is stored in milliseconds, so 2400 reads 2.4 s. Level 0 stands for an unknown player
	// level and raises no mark, and a required level of 1 adds no row. The tonic's rows come out
	// in a fixed order and not as they were added, and a weapon with speed but no damage shows
	// nothing.
	const FCase Cases[] = {
	    {"the bow for a level-2 player", Bow, 2, "Damage=7|Speed=2.4 s|Requires level=4!"},
	    {"the bow for an unknown level", Bow, 0, "Damage=7|Speed=2.4 s|Requires level=4"},
	    {"the bow for a level-4 player", Bow, 4, "Damage=7|Speed=2.4 s|Requires level=4"},
	    {"a cuirass", With(Item("arm", "Cuirass", "armour", "chest"), {{"stamina", 16}, {"armour", 54}}, 1),
	     1, "Armour=54|Stamina=+16"},
	    {"a tonic",
	     With(Item("con", "Tonic", "consumable"), {{"stamina_regen", 3}, {"heal", 20}, {"duration_s", 30}},
	          1),
	     1, "Lasts=30 s|Heals=20|Stamina regen=+3"},
	    {"a blade of 12.5", With(Item("wpn", "Blade", "weapon", "main_hand"), {{"damage", 12.5f}}, 1), 1,
	     "Damage=12.5"},
	    {"speed without the primary",
	     With(Item("wpn", "Odd", "weapon", "main_hand"), {{"speed_ms", 2000}}, 1), 1, ""},
	    {"a material", Item("mat", "Fibre", "material"), 1, ""},
	};
	for (const FCase& Case : Cases)
	{
		std::string Drawn;
		for (const FVandrelCraftStatRow& Row : VandrelCraftingBook::StatRows(Case.Item, Case.PlayerLevel))
		{
			// The exclamation mark stands for bUnder, so one string checks labels, values, order
			// and the mark for a player below the required level.
			Drawn +=
			    (Drawn.empty() ? "" : "|") + Str(Row.Label) + "=" + Str(Row.Value) + (Row.bUnder ? "!" : "");
		}
		EXPECT_EQ(Drawn, Case.Rows) << Case.What;
	}
	I18n.SetCurrentCulture(Before);
}
