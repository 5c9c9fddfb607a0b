/*
 * Turns an item's row, with optional rarity, slot and owned-copy data, into the finished texts of
 * a tooltip card. BuildLines clears the output and fills it block by block, handing the stats to
 * StatLines, which picks out one leading stat and lists the rest in name order. A block that does
 * not apply leaves its text empty. Values known for the owned copy win over the row's, and ids are
 * put into words where a row is missing. QualityLine and DurabilityStatFloor are separate helpers
 * that BuildLines does not call. Nothing is kept between calls.
 */
#include "VandrelTooltip.h"

#include "VandrelContentClient.h"
#include "VandrelItem.h"
#include "VandrelItemSlot.h"
#include "VandrelItemText.h"
#include "VandrelMoneyText.h"
#include "VandrelQuality.h"
#include "VandrelRankWords.h"
#include "VandrelRarity.h"
#include "VandrelUIText.h"

#include <algorithm>
#include <limits>

namespace
{
FText Whole(int32 Value)
{
	return FText::AsNumber(Value, nullptr, VandrelItemText::InvariantCulture());
}

// speed_ms as seconds with exactly one fraction digit.
FText Seconds(float Milliseconds)
{
	// Equal minimum and maximum digits keep the width steady: 2600 gives "2.6" and 2000 gives
	// "2.0", not "2".
	FNumberFormattingOptions Options;
	Options.SetUseGrouping(false).SetMinimumFractionalDigits(1).SetMaximumFractionalDigits(1);
	return FText::AsNumber(static_cast<double>(Milliseconds) * 0.001, &Options,
	                       VandrelItemText::InvariantCulture());
}

// The stat that leads the card. None, for any other item type, means there is no primary line.
FName MainStatKey(const FVandrelItem& Item)
{
	if (Item.ItemType == FName(TEXT("weapon")))
	{
		return FName(TEXT("damage"));
	}
	if (Item.ItemType == FName(TEXT("armour")))
	{
		return FName(TEXT("armour"));
	}
	return NAME_None;
}

// Speed never gets a line of its own: it joins the primary line, and without a leading stat in the
// map it is not shown.
void StatLines(FVandrelTooltipLines& Out, const FVandrelItem& Item, const TMap<FName, float>& Stats)
{
	TArray<FName> Keys;
	Stats.GetKeys(Keys);
	// A TMap promises no useful order, and FName::Compare sorts by spelling, so the same stats are
	// listed the same way each time.
	std::sort(Keys.begin(), Keys.end(), [](const FName& A, const FName& B) { return A.Compare(B) < 0; });

	const FName Speed(TEXT("speed_ms"));
	const FName Main = MainStatKey(Item);
	if (!Main.IsNone())
	{
		if (const float* Value = Stats.Find(Main))
		{
			const FText Figure = VandrelItemText::FormatStatNumber(*Value);
			const FText Word = FText::FromString(Main.ToString());
			if (const float* SpeedMs = Stats.Find(Speed))
			{
				Out.Primary = FText::Format(NSLOCTEXT("Vandrel", "TooltipPrimaryWithSpeed", "{0} {1}, {2} s"),
				                            Figure, Word, Seconds(*SpeedMs));
			}
			else
			{
				Out.Primary = FText::Format(NSLOCTEXT("Vandrel", "TooltipPrimary", "{0} {1}"), Figure, Word);
			}
		}
	}
	for (const FName& Key : Keys)
	{
		if (Key == Speed || (!Main.IsNone() && Key == Main))
		{
			continue;
		}
		Out.Secondary.Add(VandrelItemText::SecondaryStatLine(Key, Stats[Key]));
	}
}
} // namespace

namespace VandrelTooltip
{
// Numeral and name fall back separately: rank 3 with a name "Superior" but no numeral still gives
// "III Superior".
FText QualityLine(int32 Rank, const FVandrelRankWords* Words)
{
	const FString Numeral = Words != nullptr && !Words->Numeral.IsEmpty()
	                            ? Words->Numeral
	                            : VandrelQuality::RankNumeral(std::max(Rank, 1));
	if (Words != nullptr && !Words->Name.IsEmpty())
	{
		return FText::Format(NSLOCTEXT("Vandrel", "TooltipQualityLine", "{0} {1}"),
		                     FText::FromString(Numeral), FText::FromString(Words->Name));
	}
	return FText::FromString(Numeral);
}

double DurabilityStatFloor(const UVandrelContentClient* Content)
{
	double Floor = -1.0;
	if (Content == nullptr || !Content->FindBalanceNumber(FName(TEXT("durability_stat_floor")), Floor))
	{
		// Returns the constant rather than Floor, so nothing depends on what a failed lookup left
		// in it.
		return -1.0;
	}
	return Floor;
}

void BuildLines(FVandrelTooltipLines& Out, const FVandrelItem& Item, const FVandrelRarity* Rarity,
                const FVandrelItemSlot* Slot, int32 PawnLevel, const FVandrelTooltipInstance* Instance)
{
	// A reused struct must not carry lines or flags over from the item shown before.
	Out = FVandrelTooltipLines();
	Out.Name = Item.DisplayName.IsEmpty() ? FText::FromName(Item.Id) : Item.DisplayName;

	const int32 Rank = Instance != nullptr && Instance->Quality >= 1 ? Instance->Quality : 1;
	int32 ItemLevel = 0;
	// Quality and item level appear together or not at all; a copy's QualityText alone does not
	// bring the line up.
	if (VandrelItemText::ItemLevelAt(Item, Rank, ItemLevel))
	{
		Out.Quality = Instance != nullptr && !Instance->QualityText.IsEmpty()
		                  ? Instance->QualityText
		                  : FText::FromString(VandrelQuality::RankNumeral(Rank));
		Out.ItemLevel =
		    FText::Format(NSLOCTEXT("Vandrel", "TooltipItemLevel", "Item Level {0}"), Whole(ItemLevel));
	}

	const FText RarityWord = Rarity != nullptr && !Rarity->DisplayName.IsEmpty()
	                             ? Rarity->DisplayName
	                             : VandrelUIText::SlugToWords(Item.RarityId);
	if (!Item.SlotId.IsNone())
	{
		const FText SlotWord = Slot != nullptr && !Slot->DisplayName.IsEmpty()
		                           ? Slot->DisplayName
		                           : VandrelUIText::SlugToWords(Item.SlotId);
		Out.Kind = FText::Format(NSLOCTEXT("Vandrel", "TooltipKind", "{0} \u00B7 {1}"), RarityWord, SlotWord);
	}
	else
	{
		Out.Kind = RarityWord;
	}

	// A copy already bound says so whatever the row's binding rule is. Bindings other than the two
	// below leave the line empty.
	if (Instance != nullptr && Instance->bBound)
	{
		Out.Bind = NSLOCTEXT("Vandrel", "TooltipSoulbound", "Soulbound");
	}
	else if (Item.Binding == FName(TEXT("on_equip")))
	{
		Out.Bind = NSLOCTEXT("Vandrel", "TooltipBindsOnEquip", "Binds when equipped");
	}
	else if (Item.Binding == FName(TEXT("on_pickup")))
	{
		Out.Bind = NSLOCTEXT("Vandrel", "TooltipBindsOnPickup", "Binds when picked up");
	}

	// The copy's stats replace the row's as a whole and are not merged, so a non-null but empty
	// map gives no stat lines.
	StatLines(Out, Item, Instance != nullptr && Instance->Stats != nullptr ? *Instance->Stats : Item.Stats);

	// The check on DurabilityMax also keeps the division below from dividing by zero.
	if (Instance != nullptr && Instance->DurabilityMax > 0 && Instance->Durability >= 0)
	{
		Out.Durability = FText::Format(NSLOCTEXT("Vandrel", "TooltipDurability", "Durability {0} / {1}"),
		                               Whole(Instance->Durability), Whole(Instance->DurabilityMax));
		Out.bDurabilityZero = Instance->Durability == 0;
		const double Share = static_cast<double>(Instance->Durability) / Instance->DurabilityMax;
		// The comparison is strict: with a floor of 0.1, 9 of 100 is broken and 10 of 100 is not.
		// A floor of 0 never marks anything broken.
		if (Instance->DurabilityFloor >= 0.0 && Share < Instance->DurabilityFloor)
		{
			Out.Broken = NSLOCTEXT("Vandrel", "TooltipBroken", "Broken");
		}
	}

	if (!Item.Callings.IsEmpty())
	{
		FText Words;
		if (Instance != nullptr && !Instance->CallingsText.IsEmpty())
		{
			Words = Instance->CallingsText;
		}
		else
		{
			TArray<FString> Each;
			for (const FName& Calling : Item.Callings)
			{
				Each.Add(VandrelUIText::SlugToWords(Calling).ToString());
			}
			Words = FText::FromString(FString::Join(Each, TEXT(", ")));
		}
		Out.Callings = FText::Format(NSLOCTEXT("Vandrel", "TooltipCallings", "Callings: {0}"), Words);
		// An unknown calling is not treated as a wrong one.
		Out.bCallingsWrong =
		    Instance != nullptr && !Instance->Calling.IsNone() && !Item.Callings.Contains(Instance->Calling);
	}

	if (Item.RequiredLevel > 1)
	{
		Out.Level = FText::Format(NSLOCTEXT("Vandrel", "TooltipRequiresLevel", "Requires level {0}"),
		                          Whole(Item.RequiredLevel));
		// For a required level of 10, pawn level 9 sets the flag, while 10 and the unknown 0 do
		// not.
		Out.bUnderLevel = PawnLevel > 0 && PawnLevel < Item.RequiredLevel;
	}

	// Zero is a real price for a copy: it overrides the row's price and so removes the line.
	const int64 Price =
	    Instance != nullptr && Instance->SellPrice >= 0 ? Instance->SellPrice : Item.SellPrice;
	if (Price > 0)
	{
		// The formatter is given 32 bits, so a larger price is capped instead of wrapping:
		// 3000000000 is shown as 2147483647.
		const int32 Held = static_cast<int32>(std::min<int64>(Price, std::numeric_limits<int32>::max()));
		Out.Sell = FText::Format(NSLOCTEXT("Vandrel", "TooltipSellPrice", "Sell price {0}"),
		                         FText::FromString(VandrelMoneyText::FormatSilverCopper(Held)));
	}
}
} // namespace VandrelTooltip
