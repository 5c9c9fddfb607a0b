#pragma once

// The quality rules zone and interface share: how a rank is written (its
// numeral and its line) and what it does to a price. Bag, tooltip and vendor
// windows write and price with these, and character-service prices a sale by
// the same rule, so a price shown is the price settled.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Misc/Optional.h"
#include "VandrelQualityRank.h"

namespace VandrelQuality
{
// A price multiplier in whole millionths: floor(Multiplier x 1000000 +
// 0.000001), so 2.01 is 2010000 (not the 2009999 the product floors to) and the
// fraction below a millionth is cut off. False, with OutMillionths untouched,
// for a multiplier that is not finite, not above 0 or too large for int64;
// false with OutMillionths written for one that comes out at 0 (0.0000004).
bool MultiplierToMillionths(double Multiplier, int64& OutMillionths);

// The rank's numeral: empty at 0 or below; the row's own Numeral when the row
// is of this rank and has one; the digits above 10 ("12"); else "I" to "X".
// A row of another rank is ignored.
FString RankNumeral(int32 Rank, const TOptional<FVandrelQualityRank>& Row = TOptional<FVandrelQualityRank>());

// The numeral followed by the row's name ("II Fine", localised as Vandrel
// QualityRankLine "{0} {1}") when the row is of this rank and names it; the
// numeral alone otherwise (no name is made up); empty when the numeral is.
FText RankLine(int32 Rank, const TOptional<FVandrelQualityRank>& Row = TOptional<FVandrelQualityRank>());

// The unit price of an item of BasePrice at Rank, PriceTable mapping a rank
// above 1 to its multiplier in millionths: rank 1 is the base price whatever
// the table holds; below 1 fails; a higher rank without an entry fails. The
// product is floored to whole copper (5 pieces at 3 x 1.5 settle 5 x 4, not
// 22). False, with OutUnitPrice exactly as it was, also for a product below
// zero or beyond int64.
bool ScalePrice(int32 BasePrice, int32 Rank, const TMap<int32, int64>& PriceTable, int64& OutUnitPrice);
} // namespace VandrelQuality
