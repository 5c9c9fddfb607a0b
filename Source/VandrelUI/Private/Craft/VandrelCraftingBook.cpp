/*
 * Works out what the crafting window shows and allows: material counts, costs, quantities, row
 * lists, quest steps, stat lines and key actions. BagCounts builds the map that CraftableCount and
 * Gathered read, and RecipeAttemptCost gives the cost that CraftableCount sets against the purse.
 * Content lists arrive in maps with no dependable order, so each list drawn from them is sorted
 * with an id or key as the last word. Inputs are read only, except the tile list that MergeRecent
 * edits in place.
 */
#include "VandrelCraftingBook.h"

#include "InputCoreTypes.h"
#include "VandrelBagSnapshot.h"
#include "VandrelContentClient.h"
#include "VandrelCraftProduced.h"
#include "VandrelCraftResult.h"
#include "VandrelCraftingFilter.h"
#include "VandrelItem.h"
#include "VandrelItemText.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelRecipe.h"
#include "VandrelStation.h"
#include "VandrelUIText.h"

#include <cmath>
#include <limits>

namespace
{
// Serves both as the ceiling where counts saturate and as CraftableCount's answer when nothing
// limits the craft.
constexpr int32 Unlimited = std::numeric_limits<int32>::max();

// Characters in order, ASCII letters folded to one case and every other
// code unit by its value; a prefix comes first.
int32 CompareFolded(const FString& A, const FString& B)
{
	// Only the shared length is compared, and the lengths settle the rest: "Iron" against "Iron
	// Bar" matches for four characters, then the shorter one gives -1.
	const int32 Shared = FMath::Min(A.Len(), B.Len());
	for (int32 Index = 0; Index < Shared; ++Index)
	{
		TCHAR Left = A[Index];
		TCHAR Right = B[Index];
		if (Left >= TEXT('A') && Left <= TEXT('Z'))
		{
			Left = static_cast<TCHAR>(Left - TEXT('A') + TEXT('a'));
		}
		if (Right >= TEXT('A') && Right <= TEXT('Z'))
		{
			Right = static_cast<TCHAR>(Right - TEXT('A') + TEXT('a'));
		}
		if (Left != Right)
		{
			return Left < Right ? -1 : 1;
		}
	}
	return A.Len() == B.Len() ? 0 : (A.Len() < B.Len() ? -1 : 1);
}

bool IsProfession(const FVandrelRecipe& Recipe, FName Profession)
{
	return Recipe.ProfessionId == Profession;
}

// FName equality ignores letter case, so a state of "Active" matches the word "active".
bool Is(FName Value, const TCHAR* Word)
{
	return Value == FName(Word);
}
} // namespace

namespace VandrelCraftingBook
{
TMap<FName, int32> BagCounts(const FVandrelBagSnapshot& Bag)
{
	TMap<FName, int32> Counts;
	for (const FVandrelBagStack& Stack : Bag.Stacks)
	{
		// Held in 64 bits so that many large stacks of one item saturate
		// instead of wrapping negative.
		int32& Count = Counts.FindOrAdd(Stack.ItemId);
		// A new entry starts at 0. Two stacks of 2,000,000,000 add up to 4,000,000,000 in 64 bits
		// and are stored as 2,147,483,647.
		const int64 Sum = static_cast<int64>(Count) + Stack.Quantity;
		Count = static_cast<int32>(FMath::Clamp<int64>(Sum, std::numeric_limits<int32>::min(), Unlimited));
	}
	return Counts;
}

FVandrelHaveNeed HaveNeed(int32 Have, int32 Need, bool bBagKnown)
{
	FVandrelHaveNeed Out;
	Out.bKnown = bBagKnown;
	// The raw count decides bMet while the text shows it raised to 0. A surplus is not capped: 7
	// held for a need of 5 reads "7 / 5".
	Out.bMet = bBagKnown && Have >= Need;
	Out.Text = bBagKnown ? FText::Format(NSLOCTEXT("Vandrel", "CraftHaveNeed", "{0} / {1}"),
	                                     FText::AsNumber(FMath::Max(Have, 0)), FText::AsNumber(Need))
	                     : FText::Format(NSLOCTEXT("Vandrel", "CraftHaveNeedUnread", "? / {0}"),
	                                     FText::AsNumber(Need));
	return Out;
}

int32 AttemptCost(int32 Price, double Share, int32 Floor)
{
	// Not a number is caught before the clamp because comparisons cannot order it, and converting
	// it to an integer would be undefined.
	const double Clamped = std::isnan(Share) ? 1.0 : FMath::Clamp(Share, 0.0, 1.0);
	// Whole millionths absorb the binary error of a share like 0.1 before the division cuts the
	// fraction: 0.1 becomes 100,000, and 100,000 x 295 / 1,000,000 is 29.5, charged as 29.
	const int64 Millionths = static_cast<int64>(std::floor(Clamped * 1000000.0 + 0.5));
	// The largest product, 1,000,000 x 2,147,483,647, fits in 64 bits. The share is at most 1, so
	// the quotient never exceeds the price and fits in 32.
	const int64 Cost = Millionths * static_cast<int64>(FMath::Max(Price, 0)) / 1000000;
	return FMath::Max(static_cast<int32>(Cost), Floor);
}

int32 RecipeAttemptCost(const UVandrelContentClient* Content, const FVandrelRecipe& Recipe)
{
	FVandrelItem Output;
	double Share = 0.0;
	double Minimum = 0.0;
	if (Content == nullptr || !Content->FindItem(Recipe.OutputItemId, Output) ||
	    !Content->FindBalanceNumber(FName(TEXT("crafting_attempt_cost_share")), Share) ||
	    !Content->FindBalanceNumber(FName(TEXT("crafting_attempt_cost_minimum")), Minimum))
	{
		// A cost of 0 also makes CraftableCount leave the purse out, so missing content never
		// limits the count by money.
		return 0;
	}
	// A minimum of 2.5 becomes 3. The clamp is done as a double because casting a value outside
	// the int32 range is undefined.
	const double Rounded = std::floor(Minimum + 0.5);
	const int32 Floor = static_cast<int32>(
	    FMath::Clamp<double>(Rounded, std::numeric_limits<int32>::min(), static_cast<double>(Unlimited)));
	return AttemptCost(Output.VendorPrice, Share, Floor);
}

int32 CraftableCount(const FVandrelRecipe& Recipe, const TMap<FName, int32>& Counts, int64 Purse,
                     bool bPurseKnown, int32 Cost)
{
	// Starts unlimited, and each limit can only lower it. With 12 held at 5 an attempt (2) and a
	// purse of 100 at a cost of 29 (3), the answer is 2.
	int64 Count = Unlimited;
	for (const FVandrelRecipeIngredient& Ingredient : Recipe.Ingredients)
	{
		const int32* Held = Counts.Find(Ingredient.ItemId);
		const int64 Have = Held != nullptr ? *Held : 0;
		// A listed quantity of 0 or less counts as 1, which also keeps the division below from
		// dividing by zero.
		const int64 Need = FMath::Max(Ingredient.Quantity, 1);
		if (Ingredient.bIsConsumed)
		{
			Count = FMath::Min(Count, Have / Need);
		}
		else if (Have < Need)
		{
			// A kept tool is not divided, since one serves any number of attempts. Once it is
			// short, the later minimums cannot raise the count again.
			Count = 0;
		}
	}
	// An unread purse sets no limit instead of counting as empty; the cost test also guards the
	// division.
	if (bPurseKnown && Cost > 0)
	{
		Count = FMath::Min(Count, FMath::Max<int64>(Purse, 0) / Cost);
	}
	return Count < 1 ? 0 : static_cast<int32>(Count);
}

int32 ClampQuantity(int32 Wanted, int32 Cap)
{
	// A cap of 0 still yields 1, so the result does not show that even one craft is possible;
	// CraftableCount tells that.
	return FMath::Clamp(Wanted, 1, FMath::Max(Cap, 1));
}

int32 StepIndex(int32 Index, int32 Step, int32 Count)
{
	if (Count <= 0)
	{
		return 0;
	}
	const int64 Moved = static_cast<int64>(Index) + Step;
	// The inner remainder can be negative, so Count is added and the remainder taken again: index
	// 4, step 1 of 5 gives 5 % 5 = 0, then 5 + 0 = 5, and 5 % 5 = 0.
	return static_cast<int32>((Count + Moved % Count) % Count);
}

const TArray<FName>& Professions()
{
	static const TArray<FName> Rail = {FName(TEXT("smith")), FName(TEXT("herbalist")), FName(TEXT("cook")),
	                                   FName(TEXT("builder")), FName(TEXT("cartographer"))};
	return Rail;
}

bool RecipeRowOrder(const FVandrelRecipe& A, const FVandrelRecipe& B)
{
	if (A.RequiredProfessionLevel != B.RequiredProfessionLevel)
	{
		return A.RequiredProfessionLevel < B.RequiredProfessionLevel;
	}
	const int32 Names = CompareFolded(A.DisplayName.ToString(), B.DisplayName.ToString());
	if (Names != 0)
	{
		return Names < 0;
	}
	// Compares the names' text, not their internal index, so recipes with equal rung and name keep
	// the same order from run to run.
	return A.Id.Compare(B.Id) < 0;
}

TArray<FName> RecipeRows(const TMap<FName, FVandrelRecipe>& Recipes, const TMap<FName, FVandrelItem>& Items,
                         FName Profession, int32 Chip)
{
	// Points into Recipes, which must not change until the ids have been copied out.
	TArray<const FVandrelRecipe*> Kept;
	for (const auto& Pair : Recipes)
	{
		const FVandrelRecipe& Recipe = Pair.Value;
		if (!IsProfession(Recipe, Profession))
		{
			continue;
		}
		if (Chip != 0)
		{
			const FVandrelItem* Output = Items.Find(Recipe.OutputItemId);
			if (Output == nullptr || static_cast<int32>(VandrelCraftingFilter::ChipOfItem(*Output)) != Chip)
			{
				continue;
			}
		}
		Kept.Add(&Recipe);
	}
	// TArray's Sort dereferences pointer elements, hence the reference parameters. It is not
	// stable, so RecipeRowOrder has to break ties itself.
	Kept.Sort([](const FVandrelRecipe& A, const FVandrelRecipe& B) { return RecipeRowOrder(A, B); });
	TArray<FName> Ids;
	for (const FVandrelRecipe* Recipe : Kept)
	{
		Ids.Add(Recipe->Id);
	}
	return Ids;
}

void MergeRecent(TArray<FVandrelRecentTile>& Recent, const TArray<FVandrelCraftProduced>& Produced)
{
	for (const FVandrelCraftProduced& Made : Produced)
	{
		if (Made.ItemId.IsNone() || Made.Quantity <= 0)
		{
			continue;
		}
		int64 Count = Made.Quantity;
		// The list holds one tile per item, so the first match is the only one. Making 4 bars with
		// ore 3, bar 2 in the strip gives bar 6, ore 3.
		for (int32 Index = 0; Index < Recent.Num(); ++Index)
		{
			if (Recent[Index].ItemId == Made.ItemId)
			{
				Count += Recent[Index].Count;
				Recent.RemoveAt(Index);
				break;
			}
		}
		FVandrelRecentTile Tile;
		Tile.ItemId = Made.ItemId;
		Tile.Count = static_cast<int32>(FMath::Min<int64>(Count, Unlimited));
		Recent.Insert(Tile, 0);
	}
	// Trimmed only after the loop: a tile pushed past fifth place by one product can still hand
	// its count to a later product of the same answer.
	if (Recent.Num() > 5)
	{
		Recent.SetNum(5);
	}
}

TArray<FVandrelCraftTask> Tasks(const FVandrelJournalSnapshot& Journal,
                                const TMap<FName, FVandrelRecipe>& Recipes, FName Profession)
{
	TArray<FName> Outputs;
	for (const auto& Pair : Recipes)
	{
		// Recipes without an output are left out, or a craft step with no target would match them.
		if (IsProfession(Pair.Value, Profession) && !Pair.Value.OutputItemId.IsNone())
		{
			Outputs.AddUnique(Pair.Value.OutputItemId);
		}
	}
	TArray<FVandrelCraftTask> Out;
	for (const FVandrelJournalQuest& Quest : Journal.Quests)
	{
		if (!Is(Quest.State, TEXT("active")))
		{
			continue;
		}
		TArray<const FVandrelJournalStep*> Steps;
		for (const FVandrelJournalStep& Step : Quest.Steps)
		{
			if (Is(Step.Kind, TEXT("craft")) && Outputs.Contains(Step.TargetRef))
			{
				Steps.Add(&Step);
			}
		}
		// Stable, so steps that share a number keep their journal order.
		Steps.StableSort([](const FVandrelJournalStep& A, const FVandrelJournalStep& B)
		                 { return A.StepNo < B.StepNo; });
		for (const FVandrelJournalStep* Step : Steps)
		{
			FVandrelCraftTask Task;
			Task.QuestId = Quest.QuestId;
			Task.StepNo = Step->StepNo;
			Task.Text = Step->Text;
			// Need is settled first because Have is clamped to it: a required count of 0 with 3
			// made reads 1 of 1.
			Task.Need = FMath::Max(Step->RequiredCount, 1);
			Task.Have = FMath::Clamp(Step->Current, 0, Task.Need);
			// Taken from the snapshot, not worked out from Have and Need.
			Task.bDone = Step->bSatisfied;
			Out.Add(Task);
		}
	}
	return Out;
}

TArray<FVandrelGatheredRow> Gathered(const TMap<FName, int32>& Counts,
                                     const TMap<FName, FVandrelRecipe>& Recipes, FName Profession,
                                     const TMap<FName, FText>& Names)
{
	TArray<FName> Materials;
	for (const auto& Pair : Recipes)
	{
		if (!IsProfession(Pair.Value, Profession))
		{
			continue;
		}
		for (const FVandrelRecipeIngredient& Ingredient : Pair.Value.Ingredients)
		{
			// A material used by several recipes gives one row.
			Materials.AddUnique(Ingredient.ItemId);
		}
	}
	struct FNamed
	{
		// The sort name travels beside the row so that it is looked up once, not in every
		// comparison; only the row is returned.
		FVandrelGatheredRow Row;
		FString Name;
	};
	TArray<FNamed> Held;
	for (const FName Material : Materials)
	{
		const int32* Count = Counts.Find(Material);
		// BagCounts adds quantities as they come, so an entry may exist with 0 or less.
		if (Count == nullptr || *Count <= 0)
		{
			continue;
		}
		const FText* Name = Names.Find(Material);
		FNamed One;
		One.Row.ItemId = Material;
		One.Row.Count = *Count;
		One.Name = Name != nullptr && !Name->IsEmpty() ? Name->ToString() : Material.ToString();
		Held.Add(One);
	}
	Held.Sort(
	    [](const FNamed& A, const FNamed& B)
	    {
		    const int32 Order = CompareFolded(A.Name, B.Name);
		    return Order != 0 ? Order < 0 : A.Row.ItemId.Compare(B.Row.ItemId) < 0;
	    });
	TArray<FVandrelGatheredRow> Out;
	for (const FNamed& One : Held)
	{
		Out.Add(One.Row);
	}
	return Out;
}

FVandrelStationLine StationLine(FName Station, const TArray<FVandrelStationPoint>& Stations, bool bHasPawn,
                                const FVector& PawnLocation, double Reach)
{
	FVandrelStationLine Line;
	if (Station.IsNone())
	{
		return Line;
	}
	Line.Judgement = VandrelCraft::JudgeStation(Station, Stations, bHasPawn, PawnLocation, Reach);
	// A null reason means the judgement names no refusal.
	Line.State = VandrelCraft::StationReason(Line.Judgement) != nullptr ? EVandrelStationLineState::Unmet
	                                                                    : EVandrelStationLineState::Met;
	return Line;
}

bool ShouldJudgeStationAgain(bool bShown, double NowSeconds, double LastSeconds)
{
	// Both times must come from the same clock; last judged at 10.0, the line is due at 10.5.
	return bShown && NowSeconds - LastSeconds >= 0.5;
}

bool SendNextOfRun(EVandrelCraftVerdict Verdict, int32 CraftsLeft, bool bStopped)
{
	return Verdict == EVandrelCraftVerdict::Success && CraftsLeft >= 1 && !bStopped;
}

EVandrelCraftingKeyAction PanelKey(const FKey& Key, bool bRepeat)
{
	if (Key == EKeys::A)
	{
		return EVandrelCraftingKeyAction::Less;
	}
	if (Key == EKeys::D)
	{
		return EVandrelCraftingKeyAction::More;
	}
	EVandrelCraftingKeyAction Fresh = EVandrelCraftingKeyAction::PassThrough;
	if (Key == EKeys::Q)
	{
		Fresh = EVandrelCraftingKeyAction::PreviousTab;
	}
	else if (Key == EKeys::E)
	{
		Fresh = EVandrelCraftingKeyAction::NextTab;
	}
	else if (Key == EKeys::C)
	{
		Fresh = EVandrelCraftingKeyAction::NextFilter;
	}
	else if (Key == EKeys::F)
	{
		Fresh = EVandrelCraftingKeyAction::Craft;
	}
	else if (Key == EKeys::Escape)
	{
		Fresh = EVandrelCraftingKeyAction::Close;
	}
	// Tested before the repeat flag, or a held key the window has no use for would be swallowed
	// instead of passed on.
	if (Fresh == EVandrelCraftingKeyAction::PassThrough)
	{
		return Fresh;
	}
	return bRepeat ? EVandrelCraftingKeyAction::Swallow : Fresh;
}

TArray<FVandrelCraftStatRow> StatRows(const FVandrelItem& Item, int32 PlayerLevel)
{
	TArray<FVandrelCraftStatRow> Rows;
	FName Primary;
	if (Is(Item.ItemType, TEXT("weapon")))
	{
		Primary = FName(TEXT("damage"));
	}
	else if (Is(Item.ItemType, TEXT("armour")))
	{
		Primary = FName(TEXT("armour"));
	}
	const FName Speed(TEXT("speed_ms"));
	bool bPrimaryDrawn = false;
	// Without a primary name, or when the item lacks that stat, neither the primary nor the speed
	// row is added here.
	if (const float* Value = Primary.IsNone() ? nullptr : Item.Stats.Find(Primary))
	{
		Rows.Add({VandrelUIText::SlugToWords(Primary), VandrelItemText::FormatStatNumber(*Value), false});
		bPrimaryDrawn = true;
		if (const float* Millis = Item.Stats.Find(Speed))
		{
			FNumberFormattingOptions Options;
			Options.SetUseGrouping(false).SetMinimumFractionalDigits(1).SetMaximumFractionalDigits(1);
			// The stat is in milliseconds: 2600 reads "2.6 s", and the fixed single decimal keeps
			// 2000 as "2.0 s".
			const FText Seconds = FText::AsNumber(static_cast<double>(*Millis) * 0.001, &Options,
			                                      VandrelItemText::InvariantCulture());
			Rows.Add({NSLOCTEXT("Vandrel", "CraftStatSpeed", "Speed"),
			          FText::Format(NSLOCTEXT("Vandrel", "CraftStatSeconds", "{0} s"), Seconds), false});
		}
	}
	TArray<FName> Keys;
	Item.Stats.GetKeys(Keys);
	Keys.Sort([](const FName& A, const FName& B) { return A.Compare(B) < 0; });
	for (const FName Key : Keys)
	{
		// Speed is skipped even when no primary was drawn, so it appears only beside a primary
		// stat.
		if (Key == Speed || (bPrimaryDrawn && Key == Primary))
		{
			continue;
		}
		const FText Figure = VandrelItemText::FormatStatNumber(Item.Stats[Key]);
		if (Is(Key, TEXT("duration_s")))
		{
			Rows.Add({NSLOCTEXT("Vandrel", "CraftStatLasts", "Lasts"),
			          FText::Format(NSLOCTEXT("Vandrel", "CraftStatSecondsWhole", "{0} s"), Figure), false});
		}
		else if (Is(Key, TEXT("heal")))
		{
			Rows.Add({NSLOCTEXT("Vandrel", "CraftStatHeals", "Heals"), Figure, false});
		}
		else
		{
			Rows.Add({VandrelUIText::SlugToWords(Key),
			          FText::Format(NSLOCTEXT("Vandrel", "CraftStatPlus", "+{0}"), Figure), false});
		}
	}
	if (Item.RequiredLevel > 1)
	{
		FNumberFormattingOptions Whole;
		Whole.SetUseGrouping(false).SetMaximumFractionalDigits(0);
		// A player level below 1 stands for unknown and never marks the row; level 4 against a
		// required 5 does.
		Rows.Add({NSLOCTEXT("Vandrel", "CraftStatRequiresLevel", "Requires level"),
		          FText::AsNumber(Item.RequiredLevel, &Whole, VandrelItemText::InvariantCulture()),
		          PlayerLevel >= 1 && PlayerLevel < Item.RequiredLevel});
	}
	return Rows;
}
} // namespace VandrelCraftingBook
