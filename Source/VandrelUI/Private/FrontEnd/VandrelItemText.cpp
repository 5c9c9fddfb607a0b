/*
 * Turns an item's figures and ids into display text, keeping no state but the culture. The stat
 * lines pass their value through FormatStatNumber and then set it into a translatable pattern, so
 * the words follow the language while the digits do not. QualityFacts gathers a copy's line, stats
 * and price from the content client and leaves the struct's defaults where a lookup fails.
 */
#include "VandrelItemText.h"

#include "Internationalization/Internationalization.h"
#include "VandrelCatalogueRows.h"
#include "VandrelContentClient.h"
#include "VandrelCraftingQuality.h"
#include "VandrelItem.h"
#include "VandrelQuality.h"
#include "VandrelRankWords.h"
#include "VandrelTooltip.h"
#include "VandrelUIText.h"

#include <cmath>

namespace VandrelItemText
{
const FCultureRef& InvariantCulture()
{
	static const FCultureRef Culture = FInternationalization::Get().GetInvariantCulture();
	return Culture;
}

FText FormatStatNumber(float Value)
{
	const double Number = Value;
	const bool bWhole = std::fabs(Number - std::floor(Number + 0.5)) <= 0.00000001;
	FNumberFormattingOptions Options;
	// With no minimum of digits a trailing zero is dropped: 12.04 is not whole, rounds to 12.0 and
	// prints "12". A tie goes to the even digit, so 2.25 prints "2.2".
	Options.SetUseGrouping(false)
	    .SetRoundingMode(ERoundingMode::HalfToEven)
	    .SetMinimumFractionalDigits(0)
	    .SetMaximumFractionalDigits(bWhole ? 0 : 1);
	return FText::AsNumber(Value, &Options, InvariantCulture());
}

bool ItemLevelAt(const FVandrelItem& Item, int32 Rank, int32& OutLevel)
{
	if (const int32* Level = Item.ItemLevels.Find(Rank))
	{
		OutLevel = *Level;
		return true;
	}
	if (const int32* Level = Item.ItemLevels.Find(1))
	{
		OutLevel = *Level;
		return true;
	}
	return false;
}

FText SecondaryStatLine(FName Key, float Value)
{
	const FText Figure = FormatStatNumber(Value);
	if (Key == FName(TEXT("duration_s")))
	{
		return FText::Format(NSLOCTEXT("Vandrel", "TooltipLasts", "Lasts {0} s"), Figure);
	}
	if (Key == FName(TEXT("heal")))
	{
		return FText::Format(NSLOCTEXT("Vandrel", "TooltipHeals", "Heals {0}"), Figure);
	}
	const FString Words = Key.ToString();
	if (Words.EndsWith(TEXT("_regen"), ESearchCase::IgnoreCase))
	{
		// The six characters of "_regen" are cut off because the pattern supplies the word itself:
		// "health_regen" at 4 reads "+4 health regen".
		return FText::Format(NSLOCTEXT("Vandrel", "TooltipRegen", "+{0} {1} regen"), Figure,
		                     FText::FromString(Words.LeftChop(6).Replace(TEXT("_"), TEXT(" "))));
	}
	return FText::Format(NSLOCTEXT("Vandrel", "TooltipSecondary", "+{0} {1}"), Figure,
	                     FText::FromString(Words.Replace(TEXT("_"), TEXT(" "))));
}

FVandrelQualityFacts QualityFacts(const UVandrelContentClient* Content, const FVandrelItem& Item,
                                  int32 Quality)
{
	FVandrelQualityFacts Facts;
	const int32 Rank = Quality < 1 ? 1 : Quality;
	FVandrelRankWords Words;
	const bool bWords = Content != nullptr && Content->FindRankWords(Rank, Words);
	// When the rank has no words, QualityLine gets null rather than an unfilled struct.
	Facts.Words = VandrelTooltip::QualityLine(Rank, bWords ? &Words : nullptr);
	if (Rank > 1 && Content != nullptr)
	{
		Facts.bHasStats = Content->FindQualityStats(Item.Id, Rank, Facts.Stats);
		FVandrelCraftingQuality Row;
		int64 Price = 0;
		// Both the quality row and the scaling must succeed before Price is written; otherwise it
		// stays -1.
		if (Content->GetCraftingQuality(Row) &&
		    VandrelQuality::ScalePrice(Item.SellPrice, Rank, Row.Price, Price))
		{
			Facts.Price = Price;
		}
	}
	return Facts;
}
FText CallingsLine(const UVandrelContentClient* Content, const TArray<FName>& Callings)
{
	TArray<FString> Words;
	for (const FName& Calling : Callings)
	{
		FString Name;
		if (Content != nullptr)
		{
			Name = VandrelContent::FindEntryName(Content->GetCallings(), Calling.ToString());
		}
		Words.Add(Name.IsEmpty() ? VandrelUIText::SlugToWords(Calling).ToString() : Name);
	}
	return FText::FromString(FString::Join(Words, TEXT(", ")));
}
} // namespace VandrelItemText
