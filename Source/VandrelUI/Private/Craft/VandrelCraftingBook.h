#pragma once

// The crafting window's book rules: small pure operations over the content
// client's recipe and item rows and the player state's snapshots, which the
// window calls while it draws, handles keys and reads craft answers. They
// change nothing; the profession list and the invariant culture are fetched
// once and kept. Game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Math/Vector.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelStationJudgement.h"

class UVandrelContentClient;
struct FKey;
struct FVandrelBagSnapshot;
struct FVandrelCraftProduced;
struct FVandrelItem;
struct FVandrelJournalSnapshot;
struct FVandrelRecipe;
enum class EVandrelCraftVerdict : uint8;

// What a material tile's count line reads and how it is inked.
struct FVandrelHaveNeed
{
	FText Text;
	bool bMet = false;   // the bag is known and holds enough
	bool bKnown = false; // the bag has been read
};

// One tile of the recent strip: an item made this session and how many.
struct FVandrelRecentTile
{
	FName ItemId;
	int32 Count = 0;
};

// A quest step of the trade's: make Need of an item the profession makes.
struct FVandrelCraftTask
{
	FName QuestId;
	int32 StepNo = 0;
	FString Text;
	int32 Have = 0; // within [0, Need]
	int32 Need = 1;
	bool bDone = false;
};

// A material of the trade the bag holds.
struct FVandrelGatheredRow
{
	FName ItemId;
	int32 Count = 0;
};

// One line of the result block: "Damage" "7".
struct FVandrelCraftStatRow
{
	FText Label;
	FText Value;
	bool bUnder = false; // the player is below the level the row asks for
};

// Whether the detail draws a station line, and in which ink.
VANDREL_ENUM(EVandrelStationLineState, uint8, Hidden = 0, Met = 1, Unmet = 2);

struct FVandrelStationLine
{
	EVandrelStationLineState State = EVandrelStationLineState::Hidden;
	FVandrelStationJudgement Judgement;
};

// What a key does in the crafting window.
VANDREL_ENUM(EVandrelCraftingKeyAction, uint8, PassThrough = 0, Swallow = 1, PreviousTab = 2, NextTab = 3,
             NextFilter = 4, Less = 5, More = 6, Craft = 7, Close = 8);

namespace VandrelCraftingBook
{
// Every stack's quantity added up under its item id, whatever its slot,
// quality or binding.
TMap<FName, int32> BagCounts(const FVandrelBagSnapshot& Bag);

// "{0} / {1}" (a negative have reads 0) when the bag is known, else "? / {0}"
// and never met: a bag not yet read draws no shortfall.
FVandrelHaveNeed HaveNeed(int32 Have, int32 Need, bool bBagKnown);

// Copper for one attempt: Share (clamped to [0, 1]; not a number counts as 1)
// in millionths, rounded half up, times max(Price, 0), divided down in 64
// bits, and never below Floor. 290 at a tenth is 29, never 28.
int32 AttemptCost(int32 Price, double Share, int32 Floor);

// The attempt cost of Recipe from its output's vendor price and the balance
// rows crafting_attempt_cost_share and crafting_attempt_cost_minimum (rounded
// half up); 0 when the client, the output item or either row is missing.
int32 RecipeAttemptCost(const UVandrelContentClient* Content, const FVandrelRecipe& Recipe);

// The most attempts the bag and purse allow: each consumed ingredient held /
// max(Quantity, 1); a kept tool held fewer than that gives 0; a known purse
// with a cost above 0 at most max(purse, 0) / cost; below 1 is 0. Nothing to
// spend gives 2,147,483,647.
int32 CraftableCount(const FVandrelRecipe& Recipe, const TMap<FName, int32>& Counts, int64 Purse,
                     bool bPurseKnown, int32 AttemptCost);

// Wanted within [1, max(Cap, 1)].
int32 ClampQuantity(int32 Wanted, int32 Cap);

// (Count + (Index + Step) % Count) % Count with the truncating remainder, so
// -1 from 0 is Count - 1; 0 when Count is 0 or less.
int32 StepIndex(int32 Index, int32 Step, int32 Count);

// smith, herbalist, cook, builder, cartographer: the rail's five.
const TArray<FName>& Professions();

// Rung first, then the display name with ASCII letters folded (other
// characters by code unit; empty first), then the id as a name.
bool RecipeRowOrder(const FVandrelRecipe& A, const FVandrelRecipe& B);

// The profession's recipes in row order; chips 1 to 4 keep only those whose
// output the catalogue holds and lists under the chip, chip 0 keeps them all.
TArray<FName> RecipeRows(const TMap<FName, FVandrelRecipe>& Recipes, const TMap<FName, FVandrelItem>& Items,
                         FName Profession, int32 Chip);

// Each produced item in order (none or a quantity of 0 or less skipped) goes
// to the front carrying the count of the tile it replaces; five tiles at most.
void MergeRecent(TArray<FVandrelRecentTile>& Recent, const TArray<FVandrelCraftProduced>& Produced);

// The craft steps of active quests, in journal order and then by step number,
// whose target is an output of one of the profession's recipes.
TArray<FVandrelCraftTask> Tasks(const FVandrelJournalSnapshot& Journal,
                                const TMap<FName, FVandrelRecipe>& Recipes, FName Profession);

// Every ingredient (consumed or kept) of the profession's recipes that the bag
// holds, by display name (Names, else the id; compared as recipe names are)
// and then by id.
TArray<FVandrelGatheredRow> Gathered(const TMap<FName, int32>& Counts,
                                     const TMap<FName, FVandrelRecipe>& Recipes, FName Profession,
                                     const TMap<FName, FText>& Names);

// A run goes on only after a success with a craft left that was not stopped.
bool SendNextOfRun(EVandrelCraftVerdict Verdict, int32 CraftsLeft, bool bStopped);

// Hidden (NotNeeded, 0 stations, nearest -1) without a station; else the
// zone's judgement, Unmet when it names a refusal word (no_station,
// not_at_station), Met otherwise (a reach of 0 or less is not judged).
FVandrelStationLine StationLine(FName Station, const TArray<FVandrelStationPoint>& Stations, bool bHasPawn,
                                const FVector& PawnLocation, double Reach);

// A shown line is judged again once 0.5 s have passed; a hidden one never.
bool ShouldJudgeStationAgain(bool bShown, double NowSeconds, double LastSeconds);

// A and D step the quantity, held or not; Q, E, C, F and Escape act on a fresh
// press and are swallowed when held; every other key passes through.
EVandrelCraftingKeyAction PanelKey(const FKey& Key, bool bRepeat);

// The result block's lines for Item: its primary stat (damage of a weapon,
// armour of an armour) and then its speed, the other stats by key, and the
// level it asks for (under when PlayerLevel is known and below it). Every
// figure is the item card's (invariant culture).
TArray<FVandrelCraftStatRow> StatRows(const FVandrelItem& Item, int32 PlayerLevel);
} // namespace VandrelCraftingBook
