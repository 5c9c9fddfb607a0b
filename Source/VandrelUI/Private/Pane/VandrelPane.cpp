/*
 * Turns equipment slots, stat keys and panel keys into the cells, rows, texts, rectangles and
 * outcomes that the character pane is drawn and driven from. Cells and stat rows are both made by
 * sorting a copy of the input and then walking it once, so the caller's arrays keep their order.
 * Numbers are formatted in the invariant culture and then set into localised sentences, so the
 * digits look the same in every language. Nothing is kept between calls but that culture.
 */
#include "VandrelPane.h"

#include "Containers/Set.h"
#include "Internationalization/Internationalization.h"
#include "VandrelCatalogueEntry.h"
#include "VandrelCatalogueRows.h"
#include "VandrelContentClient.h"
#include "VandrelItemSlot.h"
#include "VandrelUIText.h"

#include <cmath>

namespace VandrelPane
{
namespace
{
// The display's reference canvas.
constexpr double CanvasWidth = 2743.0;
constexpr double CanvasHeight = 1543.0;
// A part of a stat's value smaller than this is no part at all.
constexpr double Negligible = 1e-8;

FText WholeNumber(int64 Value)
{
	FNumberFormattingOptions Options;
	Options.SetUseGrouping(false).SetMinimumFractionalDigits(0).SetMaximumFractionalDigits(0);
	return FText::AsNumber(Value, &Options, InvariantCulture());
}

// The id stands in for a missing name, so a list of callings never has a blank between its commas.
FString CallingName(const FVandrelCatalogueEntry& Calling)
{
	return Calling.Name.IsEmpty() ? Calling.Id : Calling.Name;
}
} // namespace

const FCultureRef& InvariantCulture()
{
	// A function-local static is set up on the first call, not at module load, and the returned
	// reference stays good for the rest of the run.
	static const FCultureRef Culture = FInternationalization::Get().GetInvariantCulture();
	return Culture;
}

// ---- Cells ------------------------------------------------------------------

FText CellLabel(const FVandrelItemSlot& Slot, int32 Position)
{
	const FText Name = Slot.DisplayName.IsEmpty() ? VandrelUIText::SlugToWords(Slot.Id) : Slot.DisplayName;
	// A slot for one item needs no number. With a capacity of 2, positions 0 and 1 become "Ring 1"
	// and "Ring 2" for a slot named Ring.
	if (Slot.Capacity <= 1)
	{
		return Name;
	}
	return FText::Format(NSLOCTEXT("Vandrel", "PaneSlotNumbered", "{0} {1}"), Name,
	                     WholeNumber(static_cast<int64>(Position) + 1));
}

TArray<FVandrelPaneCell> LayCells(const TArray<FVandrelItemSlot>& Slots, int32 MaxCells)
{
	TArray<FVandrelItemSlot> Sorted = Slots;
	Sorted.StableSort(
	    [](const FVandrelItemSlot& A, const FVandrelItemSlot& B)
	    {
		    if (A.SortOrder != B.SortOrder)
		    {
			    return A.SortOrder < B.SortOrder;
		    }
		    // Compares the ids as text; the plain FName order depends on when each name was first
		    // made and could differ from run to run.
		    return A.Id.LexicalLess(B.Id);
	    });
	TArray<FVandrelPaneCell> Cells;
	for (const FVandrelItemSlot& Slot : Sorted)
	{
		// A capacity of 0 or less still gives one cell, so no slot row vanishes from the doll.
		const int32 Positions = Slot.Capacity > 1 ? Slot.Capacity : 1;
		for (int32 Position = 0; Position < Positions; ++Position)
		{
			// Tested before each add, so a MaxCells of 0 gives no cells, and a slot with several
			// positions can be cut off part way.
			if (Cells.Num() >= MaxCells)
			{
				return Cells;
			}
			// Counted before the add, so it is this cell's own index, starting at 0. It runs on
			// across slots: index 9 lands in the right column at row 1, index 17 under the body at
			// row 1.
			const int32 Laid = Cells.Num();
			FVandrelPaneCell& Cell = Cells.AddDefaulted_GetRef();
			Cell.SlotId = Slot.Id;
			Cell.Position = Position;
			Cell.Label = CellLabel(Slot, Position);
			if (Laid <= 7)
			{
				Cell.Column = EVandrelPaneColumn::Left;
				Cell.Row = Laid;
			}
			else if (Laid <= 15)
			{
				Cell.Column = EVandrelPaneColumn::Right;
				Cell.Row = Laid - 8;
			}
			else
			{
				Cell.Column = EVandrelPaneColumn::Weapons;
				Cell.Row = Laid - 16;
			}
		}
	}
	return Cells;
}

FText CatalogueWord(const UVandrelContentClient* Content, const TArray<FVandrelCatalogueEntry>& Entries,
                    FName Id)
{
	// Content is only tested for null; the name itself is looked up in Entries.
	if (Content != nullptr && !Id.IsNone())
	{
		const FString Name = VandrelContent::FindEntryName(Entries, Id.ToString());
		if (!Name.IsEmpty())
		{
			return FText::FromString(Name);
		}
	}
	return VandrelUIText::SlugToWords(Id);
}

// ---- Stats ------------------------------------------------------------------

FText StatWord(FName Key)
{
	if (Key == FName(TEXT("health")))
	{
		return NSLOCTEXT("Vandrel", "PaneStatHealth", "Health");
	}
	if (Key == FName(TEXT("armour")))
	{
		return NSLOCTEXT("Vandrel", "PaneStatArmour", "Armour");
	}
	if (Key == FName(TEXT("damage")))
	{
		return NSLOCTEXT("Vandrel", "PaneStatDamage", "Damage");
	}
	if (Key == FName(TEXT("stamina")))
	{
		return NSLOCTEXT("Vandrel", "PaneStatStamina", "Stamina");
	}
	if (Key == FName(TEXT("focus")))
	{
		return NSLOCTEXT("Vandrel", "PaneStatFocus", "Focus");
	}
	if (Key == FName(TEXT("weave")))
	{
		return NSLOCTEXT("Vandrel", "PaneStatWeave", "Weave");
	}
	// StatRows reads the empty text as "no word of its own" and shows the key in words instead.
	return FText::GetEmpty();
}

TArray<FVandrelStatRow> StatRows(const TArray<FName>& Keys, const TArray<FVandrelCatalogueEntry>& Callings,
                                 FName CallingId)
{
	TSet<FName> Pools;
	FName OwnPool;
	for (const FVandrelCatalogueEntry& Calling : Callings)
	{
		// A calling without a resource spends nothing; skipping it keeps the None name out of the
		// pools.
		if (Calling.Resource.IsEmpty())
		{
			continue;
		}
		const FName Pool(*Calling.Resource);
		Pools.Add(Pool);
		// The first calling with this id and a resource decides. Without a CallingId, OwnPool
		// stays None and every pool goes into the last run.
		if (!CallingId.IsNone() && OwnPool.IsNone() && FName(*Calling.Id) == CallingId)
		{
			OwnPool = Pool;
		}
	}
	TArray<FName> Sorted = Keys;
	Sorted.StableSort([](const FName& A, const FName& B) { return A.LexicalLess(B); });
	TArray<FVandrelStatRow> Runs[4];
	for (const FName& Key : Sorted)
	{
		FVandrelStatRow Row;
		Row.Key = Key;
		Row.Label = StatWord(Key);
		Row.bHasWord = !Row.Label.IsEmpty();
		if (!Row.bHasWord)
		{
			Row.Label = VandrelUIText::SlugToWords(Key);
		}
		Row.bPool = Pools.Contains(Key);
		Row.bOwnPool = Row.bPool && !OwnPool.IsNone() && Key == OwnPool;
		// The pool test comes first, so a stat with a word that some calling spends lands in run 2
		// or 3, never in 0. If only the character's calling spends focus, focus goes to run 2 and
		// an unspent health to run 0.
		const int32 Run = Row.bPool ? (Row.bOwnPool ? 2 : 3) : (Row.bHasWord ? 0 : 1);
		Runs[Run].Add(Row);
	}
	TArray<FVandrelStatRow> Rows;
	for (const TArray<FVandrelStatRow>& Run : Runs)
	{
		Rows.Append(Run);
	}
	return Rows;
}

FText StatValueText(bool bKnown, float Value)
{
	if (!bKnown)
	{
		return NSLOCTEXT("Vandrel", "PaneStatUnknown", "--");
	}
	// Must come before the cast below, since converting NaN or infinity to an integer is
	// undefined.
	if (!std::isfinite(Value))
	{
		return NSLOCTEXT("Vandrel", "PaneStatUnknown", "--");
	}
	// Floor rounds down below zero too: 99.9 shows 99 and -0.5 shows -1, where a bare cast would
	// give 0.
	return WholeNumber(static_cast<int64>(std::floor(static_cast<double>(Value))));
}

FText CharacterLine(int32 Level, const FText& People, const FText& Calling)
{
	return FText::Format(NSLOCTEXT("Vandrel", "PaneCharacterLine", "Level {0} {1} {2}"), WholeNumber(Level),
	                     People, Calling);
}

FText ItemLevelBadge(int32 Tenths)
{
	// The level comes in tenths: 187 gives 18, and -5 gives 0.
	return WholeNumber((Tenths > 0 ? Tenths : 0) / 10);
}

FText ItemLevelTooltip(int32 Tenths)
{
	// Clamped before the split, as a negative remainder would put a minus sign after the point.
	// 187 reads as 18.7.
	const int32 Level = Tenths > 0 ? Tenths : 0;
	return FText::Format(NSLOCTEXT("Vandrel", "PaneItemLevelTooltip", "Item Level {0}.{1}"),
	                     WholeNumber(Level / 10), WholeNumber(Level % 10));
}

FText StatSentence(FName Key, const TArray<FVandrelCatalogueEntry>& Callings)
{
	if (Key == FName(TEXT("health")))
	{
		return NSLOCTEXT("Vandrel", "PaneStatHealthSentence", "How much harm you can take before you fall.");
	}
	if (Key == FName(TEXT("damage")))
	{
		return NSLOCTEXT("Vandrel", "PaneStatDamageSentence", "The force of your weapon attacks.");
	}
	// Health and damage have returned by now, so they keep their own sentence even if a calling
	// spends them.
	FString Spenders;
	for (const FVandrelCatalogueEntry& Calling : Callings)
	{
		if (!Calling.Resource.IsEmpty() && FName(*Calling.Resource) == Key)
		{
			Spenders += Spenders.IsEmpty() ? CallingName(Calling) : TEXT(", ") + CallingName(Calling);
		}
	}
	if (Spenders.IsEmpty())
	{
		return FText::GetEmpty();
	}
	return FText::Format(NSLOCTEXT("Vandrel", "PaneStatPoolSentence", "Spent by the abilities of: {0}."),
	                     FText::FromString(Spenders));
}

FText DecimalText(double Value)
{
	FNumberFormattingOptions Options;
	Options.SetUseGrouping(false).SetMinimumFractionalDigits(0).SetMaximumFractionalDigits(1);
	return FText::AsNumber(Value, &Options, InvariantCulture());
}

// The CallingName parameter hides the helper function of the same name in here. Level and worn are
// written even at 0; the other three parts drop out when they are within rounding error of zero.
FText SourcesLine(const FVandrelStatSources& Sources, const FText& CallingName)
{
	TArray<FString> Parts;
	Parts.Add(
	    FText::Format(NSLOCTEXT("Vandrel", "PaneSourceLevel", "{0} from level"), DecimalText(Sources.Level))
	        .ToString());
	Parts.Add(FText::Format(NSLOCTEXT("Vandrel", "PaneSourceWorn", "{0} worn"), DecimalText(Sources.Worn))
	              .ToString());
	if (std::fabs(Sources.Calling) > Negligible)
	{
		const FText Number = DecimalText(Sources.Calling);
		// A negative number brings its own minus sign, so only a gain needs one added: 4.8 becomes
		// "+4.8".
		const FText Figure = Sources.Calling > 0.0
		                         ? FText::Format(NSLOCTEXT("Vandrel", "PaneSourcePlus", "+{0}"), Number)
		                         : Number;
		Parts.Add((CallingName.IsEmpty()
		               ? FText::Format(NSLOCTEXT("Vandrel", "PaneSourceCallingBare", "{0} from your Calling"),
		                               Figure)
		               : FText::Format(NSLOCTEXT("Vandrel", "PaneSourceCalling", "{0} as a {1}"), Figure,
		                               CallingName))
		              .ToString());
	}
	if (std::fabs(Sources.Talents) > Negligible)
	{
		Parts.Add(FText::Format(NSLOCTEXT("Vandrel", "PaneSourceTalents", "{0}{1} from talents"),
		                        FText::FromString(Sources.Talents > 0.0 ? TEXT("+") : TEXT("")),
		                        DecimalText(Sources.Talents))
		              .ToString());
	}
	if (std::fabs(Sources.SoulDebt) > Negligible)
	{
		Parts.Add(FText::Format(NSLOCTEXT("Vandrel", "PaneSourceDebuff", "{0} from soul debt"),
		                        DecimalText(Sources.SoulDebt))
		              .ToString());
	}
	return FText::FromString(FString::Join(Parts, TEXT(" \u00B7 ")));
}

// ---- The docked pane --------------------------------------------------------

FVandrelPaneRect DockedRect()
{
	// In field order Left, Top, Right, Bottom: a pane 640 units wide and 1008 high.
	return FVandrelPaneRect{84.0, 204.0, 724.0, 1212.0, true};
}

FVandrelPaneRect CentredCard(float Width)
{
	// A Width of 1000 runs from 871.5 to 1871.5 and clears the docked pane's right edge at 724.
	// The widest card that still does is 1295.
	const double Left = (CanvasWidth - static_cast<double>(Width)) * 0.5;
	return FVandrelPaneRect{Left, 0.0, Left + static_cast<double>(Width), CanvasHeight, true};
}

bool Fits(const FVandrelPaneRect& A, const FVandrelPaneRect& B)
{
	// One side lying wholly beyond the other is enough. bValid plays no part in the answer.
	return A.Right <= B.Left || A.Left >= B.Right || A.Bottom <= B.Top || A.Top >= B.Bottom;
}

bool PanelClosesPane(EVandrelPanel Panel)
{
	// Chosen by panel, not measured with Fits, so a change to a card's width has to be matched
	// here by hand.
	return Panel == EVandrelPanel::Crafting || Panel == EVandrelPanel::Map;
}

EVandrelPaneKeyOutcome KeyOutcome(bool bPaneOpen, EVandrelPanel KeyPanel, bool bByEscape,
                                  bool bOtherPanelOpen)
{
	// The character key toggles the pane, and other panel keys are left alone. With Escape,
	// KeyPanel is not read.
	if (!bByEscape)
	{
		if (KeyPanel != EVandrelPanel::Character)
		{
			return EVandrelPaneKeyOutcome::Nothing;
		}
		return bPaneOpen ? EVandrelPaneKeyOutcome::ClosePane : EVandrelPaneKeyOutcome::OpenPane;
	}
	if (!bPaneOpen)
	{
		return EVandrelPaneKeyOutcome::Nothing;
	}
	return bOtherPanelOpen ? EVandrelPaneKeyOutcome::ClosePaneAndPass : EVandrelPaneKeyOutcome::ClosePane;
}
} // namespace VandrelPane
