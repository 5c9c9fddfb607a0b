/*
 * Words a crafted item's quality rank by handing the formatting to VandrelQuality. The row lookups
 * return either null or the caller's own filled variable, and the text functions accept that null,
 * so a missing row needs no special case.
 */
#include "VandrelItemQualityText.h"

#include "Misc/Optional.h"
#include "VandrelContentClient.h"
#include "VandrelCraftResult.h"
#include "VandrelCraftingQuality.h"
#include "VandrelQuality.h"
#include "VandrelQualityRank.h"

namespace
{
TOptional<FVandrelQualityRank> Optional(const FVandrelQualityRank* Row)
{
	return Row != nullptr ? TOptional<FVandrelQualityRank>(*Row) : TOptional<FVandrelQualityRank>();
}
} // namespace

namespace VandrelItemText
{
const FVandrelQualityRank* QualityRankRow(const UVandrelContentClient* Content, int32 Rank,
                                          FVandrelQualityRank& OutRow)
{
	// What comes back is the address of OutRow, so it is good only while the caller's variable
	// lives. The tests run left to right, so a missing client is never asked.
	return Content != nullptr && Rank > 0 && Content->FindRankRow(Rank, OutRow) ? &OutRow : nullptr;
}

const FVandrelCraftingQuality* CraftingQualityRow(const UVandrelContentClient* Content,
                                                  FVandrelCraftingQuality& OutRow)
{
	return Content != nullptr && Content->GetCraftingQuality(OutRow) ? &OutRow : nullptr;
}

FText QualityNumeralText(int32 Rank, const FVandrelQualityRank* Row)
{
	return Rank <= 1 ? FText::GetEmpty()
	                 : FText::FromString(VandrelQuality::RankNumeral(Rank, Optional(Row)));
}

FText NameWithQuality(const FText& Name, int32 Rank, const FVandrelQualityRank* Row)
{
	const FText Label = VandrelQuality::RankLine(Rank, Optional(Row));
	return Label.IsEmpty()
	           ? Name
	           : FText::Format(NSLOCTEXT("Vandrel", "QualityNameWithRank", "{0} ({1})"), Name, Label);
}

FString ProducedListText(const FVandrelCraftResult& Result, const UVandrelContentClient* Content,
                         TFunctionRef<FText(FName)> NameOf)
{
	FString Out;
	for (const FVandrelCraftProduced& Row : Result.Produced)
	{
		FText Name = NameOf(Row.ItemId);
		// A result with Quality 0 and a row of Quality 2 prints the plain name.
		if (Result.Quality > 0 && Row.Quality > 0)
		{
			// Found is the storage behind the pointer QualityRankRow returns, so it must outlive
			// the NameWithQuality call.
			FVandrelQualityRank Found;
			Name = NameWithQuality(Name, Row.Quality, QualityRankRow(Content, Row.Quality, Found));
		}
		Out += (Out.IsEmpty() ? FString() : FString(TEXT(", "))) +
		       FString::Printf(TEXT("%d %s"), Row.Quantity, *Name.ToString());
	}
	return Out;
}
} // namespace VandrelItemText
