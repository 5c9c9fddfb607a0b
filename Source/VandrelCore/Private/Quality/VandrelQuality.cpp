/*
 * Turns quality ranks into labels and prices. Multipliers are held as whole millionths so that
 * pricing uses integer arithmetic.
 */
#include "VandrelQuality.h"

#include <cmath>

namespace VandrelQuality
{
namespace
{
constexpr int64 WholePrice = 1000000;

bool IsRowOf(int32 Rank, const TOptional<FVandrelQualityRank>& Row)
{
	return Row.IsSet() && Row->Rank == Rank;
}
} // namespace

bool MultiplierToMillionths(double Multiplier, int64& OutMillionths)
{
	if (!std::isfinite(Multiplier) || !(Multiplier > 0.0))
	{
		return false;
	}
	// The small addend rescues products just under a whole number: 1249999.9999999 becomes 1250000
	// instead of losing one.
	const double Millionths = std::floor(Multiplier * 1000000.0 + 0.000001);
	// 2^63 is the first double beyond int64.
	if (!(Millionths < 9223372036854775808.0))
	{
		return false;
	}
	OutMillionths = static_cast<int64>(Millionths);
	// A multiplier below one millionth floors to 0 and is refused, though the output has been
	// written by then.
	return OutMillionths > 0;
}

FString RankNumeral(int32 Rank, const TOptional<FVandrelQualityRank>& Row)
{
	static const TCHAR* const Roman[] = {TEXT("I"),  TEXT("II"),  TEXT("III"),  TEXT("IV"), TEXT("V"),
	                                     TEXT("VI"), TEXT("VII"), TEXT("VIII"), TEXT("IX"), TEXT("X")};
	if (Rank <= 0)
	{
		return FString();
	}
	// A numeral from the matching row wins over the built-in list, which ends at 10; higher ranks
	// print as digits.
	if (IsRowOf(Rank, Row) && !Row->Numeral.IsEmpty())
	{
		return Row->Numeral;
	}
	if (Rank > 10)
	{
		return FString::Printf(TEXT("%d"), Rank);
	}
	return Roman[Rank - 1];
}

FText RankLine(int32 Rank, const TOptional<FVandrelQualityRank>& Row)
{
	const FString Numeral = RankNumeral(Rank, Row);
	if (Numeral.IsEmpty())
	{
		return FText();
	}
	if (!IsRowOf(Rank, Row) || Row->Name.IsEmpty())
	{
		return FText::FromString(Numeral);
	}
	return FText::Format(NSLOCTEXT("Vandrel", "QualityRankLine", "{0} {1}"), FText::FromString(Numeral),
	                     Row->Name);
}

// A base price of 250 at 1500000 gives 375, with fractions cut off. Rank 1 needs no table entry,
// but a higher rank without one fails rather than selling at base price.
bool ScalePrice(int32 BasePrice, int32 Rank, const TMap<int32, int64>& PriceTable, int64& OutUnitPrice)
{
	int64 Multiplier = WholePrice;
	if (Rank < 1)
	{
		return false;
	}
	if (Rank > 1)
	{
		const int64* Entry = PriceTable.Find(Rank);
		if (Entry == nullptr)
		{
			return false;
		}
		Multiplier = *Entry;
	}
	int64 Product = 0;
	if (__builtin_mul_overflow(static_cast<int64>(BasePrice), Multiplier, &Product) || Product < 0)
	{
		return false;
	}
	OutUnitPrice = Product / WholePrice;
	return true;
}
} // namespace VandrelQuality
