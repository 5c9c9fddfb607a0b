#pragma once

// The character pane's rules, judged without a window: where each equipment
// slot's cells stand around the body, which stats are attributes and which are
// pools, how they are named, valued and explained, and the docked pane's
// geometry and keys, which the heads-up display applies. Pure; game thread
// only (the invariant culture is fetched once and kept).

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"
#include "VandrelPanels.h"

class UVandrelContentClient;
struct FVandrelCatalogueEntry;
struct FVandrelItemSlot;

// Where a cell stands on the doll: down the left, down the right, or under the body.
enum class EVandrelPaneColumn : uint8
{
	Left = 0,
	Right = 1,
	Weapons = 2,
};

// One worn-item position: the slot row it belongs to, its place within that
// slot (0 and 1 for the two rings), its label and its place on the doll.
struct FVandrelPaneCell
{
	FName SlotId;
	int32 Position = 0;
	FText Label;
	EVandrelPaneColumn Column = EVandrelPaneColumn::Left;
	int32 Row = 0;
};

// One drawn stat row. A pool is a stat some calling spends.
struct FVandrelStatRow
{
	FName Key;
	FText Label;
	bool bPool = false;
	bool bOwnPool = false;
	bool bHasWord = false;
};

// The parts a stat's value is made of.
struct FVandrelStatSources
{
	double Level = 0.0;
	double Worn = 0.0;
	double Talents = 0.0;
	double Calling = 0.0;
	double SoulDebt = 0.0;
};

// A rectangle on the display's reference canvas (2743 x 1543 units).
struct FVandrelPaneRect
{
	double Left = 0.0;
	double Top = 0.0;
	double Right = 0.0;
	double Bottom = 0.0;
	bool bValid = false;
};

// What a panel key does to the docked pane.
enum class EVandrelPaneKeyOutcome : uint8
{
	Nothing = 0,
	OpenPane = 1,
	ClosePane = 2,
	// Close the pane and let Escape go on to the other open panel.
	ClosePaneAndPass = 3,
};

namespace VandrelPane
{
// The invariant culture, fetched on first use and kept for the run.
const FCultureRef& InvariantCulture();

// Cells from the slot rows, sorted by sort order and then by id (so the input
// order never matters); each row gives max(capacity, 1) cells until MaxCells
// are laid. Cells 0-7 go down the left, 8-15 down the right, the rest under
// the body.
TArray<FVandrelPaneCell> LayCells(const TArray<FVandrelItemSlot>& Slots, int32 MaxCells);
// The row's name (its id in words without one), numbered "{0} {1}" from 1 in
// a slot that holds more than one item.
FText CellLabel(const FVandrelItemSlot& Slot, int32 Position);
// The display name of the catalogue entry whose id is Id; the id in words
// without a client or a name.
FText CatalogueWord(const UVandrelContentClient* Content, const TArray<FVandrelCatalogueEntry>& Entries,
                    FName Id);

// The rows in drawing order: attributes with a word, attributes without one,
// the character's own pool, the other pools; each run in key order.
TArray<FVandrelStatRow> StatRows(const TArray<FName>& Keys, const TArray<FVandrelCatalogueEntry>& Callings,
                                 FName CallingId);
// The game's word for one of the six stats it knows; empty for any other key.
FText StatWord(FName Key);
// "--" for a value not received, else the value rounded down.
FText StatValueText(bool bKnown, float Value);
// "Level {0} {1} {2}".
FText CharacterLine(int32 Level, const FText& People, const FText& Calling);
// The whole item level (a negative level counts as 0).
FText ItemLevelBadge(int32 Tenths);
// "Item Level {0}.{1}".
FText ItemLevelTooltip(int32 Tenths);
// Health's and damage's own sentences; a pool names the callings that spend
// it, in catalogue order; anything else has none.
FText StatSentence(FName Key, const TArray<FVandrelCatalogueEntry>& Callings);
// A number with at most one fraction digit, without grouping.
FText DecimalText(double Value);
// "16 from level · 8 worn · +4.8 as a Pathfinder · +2 from talents · -3 from soul debt";
// the last three only when not zero.
FText SourcesLine(const FVandrelStatSources& Sources, const FText& CallingName);

// The docked pane on the reference canvas.
FVandrelPaneRect DockedRect();
// A card of Width centred on the canvas, full height.
FVandrelPaneRect CentredCard(float Width);
// Whether two rectangles do not overlap; touching edges fit.
bool Fits(const FVandrelPaneRect& A, const FVandrelPaneRect& B);
// Only the centred cards too wide to stand beside the docked pane close it:
// crafting and the map.
bool PanelClosesPane(EVandrelPanel Panel);
// What a panel key (or Escape) does to the docked pane; Nothing leaves the
// key to the one-panel rule.
EVandrelPaneKeyOutcome KeyOutcome(bool bPaneOpen, EVandrelPanel KeyPanel, bool bByEscape,
                                  bool bOtherPanelOpen);
} // namespace VandrelPane
