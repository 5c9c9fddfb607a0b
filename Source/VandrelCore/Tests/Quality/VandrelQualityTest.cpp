// Quality ranks as players read them and as prices scale by them: multipliers
// in millionths as the crafting-quality row stores them, numerals and lines,
// and every case of the sale table character-service prices by as well.

#include "VandrelQuality.h"
#include "Dom/JsonObject.h"
#include "Internationalization/Text.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelItems.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
// Each case checks the return value and also what the output holds afterwards, because refusals
// differ: zero, negative, infinite, not-a-number and too large inputs leave the output alone,
// while a positive multiplier too small for one millionth returns false and still writes 0.
TEST(VandrelQuality, MultiplierToMillionths)
{
	constexpr int64 Untouched = -77;
	const double Infinity = std::numeric_limits<double>::infinity();
	// At the upper end 9.0e12 x 1000000 is 9e18, just under the int64 limit of about 9.22e18,
	// whereas 1.0e13 would need 1e19.
	const struct
	{
		double Multiplier;
		bool bAccepted;
		int64 Millionths; // what the output holds afterwards
	} Cases[] = {
	    {1.3, true, 1300000},
	    {1.1, true, 1100000},
	    {1.005, true, 1005000}, // not the 1004999 the product floors to
	    {2.01, true, 2010000},
	    {1.0000007, true, 1000000}, // the fraction below a millionth is cut off
	    {0.000001, true, 1},
	    {1.0, true, 1000000},
	    {9.0e12, true, 9000000000000000000LL},
	    {0.0000004, false, 0}, // comes out at 0 millionths
	    {0.0000001, false, 0},
	    {0.0, false, Untouched},
	    {-0.0, false, Untouched},
	    {-1.3, false, Untouched},
	    {Infinity, false, Untouched},
	    {-Infinity, false, Untouched},
	    {std::numeric_limits<double>::quiet_NaN(), false, Untouched},
	    {1.0e13, false, Untouched}, // beyond int64
	};
	for (const auto& Case : Cases)
	{
		// Reset for every case, so a value written by the case before cannot pass for this one's
		// result.
		int64 Millionths = Untouched;
		EXPECT_EQ(VandrelQuality::MultiplierToMillionths(Case.Multiplier, Millionths), Case.bAccepted)
		    << Case.Multiplier;
		EXPECT_EQ(Millionths, Case.Millionths) << Case.Multiplier;
	}
}

FVandrelQualityRank RankRow(int32 Rank, const TCHAR* Name, const TCHAR* Numeral)
{
	FVandrelQualityRank Row;
	Row.Rank = Rank;
	Row.Name = FText::FromString(Name);
	Row.Numeral = Numeral;
	return Row;
}

// The clamp is a step of its own. RankNumeral and ScalePrice do not apply it: further down, rank 0
// gives them no text and no price.
TEST(VandrelQuality, AQualityBelowOneCountsAsRankOne)
{
	EXPECT_EQ(VandrelItems::AtLeastOne(0), 1);
	EXPECT_EQ(VandrelItems::AtLeastOne(-3), 1);
	EXPECT_EQ(VandrelItems::AtLeastOne(1), 1);
	EXPECT_EQ(VandrelItems::AtLeastOne(3), 3);
}

TEST(VandrelQuality, NumeralsAndLinesTakeTheRowOfTheirOwnRankOnly)
{
	// An unset row, as opposed to Unnamed below, which is a row of the right rank with empty
	// texts.
	const TOptional<FVandrelQualityRank> None;
	const TOptional<FVandrelQualityRank> Fine = RankRow(2, TEXT("Fine"), TEXT("II"));
	// A numeral that is not Roman shows that the row's own text is used as it stands instead of
	// being worked out from the rank.
	const TOptional<FVandrelQualityRank> Odd = RankRow(2, TEXT("Fine"), TEXT("ii*"));
	const TOptional<FVandrelQualityRank> Unnamed = RankRow(2, TEXT(""), TEXT(""));
	// Without a matching row the numeral is Roman up to 10 and plain digits from 11. An empty
	// numeral in the row falls back the same way, and an empty name leaves no trailing space in
	// the line. Rank 0 stays blank even when a row is passed.
	const struct
	{
		int32 Rank;
		const TOptional<FVandrelQualityRank>* Row;
		const char* Numeral;
		const char* Line;
	} Cases[] = {
	    {1, &None, "I", "I"},      {2, &None, "II", "II"},      {3, &None, "III", "III"},
	    {4, &None, "IV", "IV"},    {9, &None, "IX", "IX"},      {10, &None, "X", "X"},
	    {11, &None, "11", "11"},   {12, &None, "12", "12"},     {0, &None, "", ""},
	    {-2, &None, "", ""},       {2, &Fine, "II", "II Fine"}, {2, &Odd, "ii*", "ii* Fine"},
	    {3, &Odd, "III", "III"}, // a row of another rank is ignored
	    {2, &Unnamed, "II", "II"}, {0, &Fine, "", ""},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelQuality::RankNumeral(Case.Rank, *Case.Row).ToUtf8(), Case.Numeral) << Case.Rank;
		EXPECT_EQ(VandrelQuality::RankLine(Case.Rank, *Case.Row).ToString().ToUtf8(), Case.Line) << Case.Rank;
	}
	// The row may be left out, which reads like an unset one.
	EXPECT_EQ(VandrelQuality::RankNumeral(4).ToUtf8(), "IV");
	EXPECT_TRUE(VandrelQuality::RankLine(0).IsEmpty());
}

TEST(VandrelQuality, ScalePriceFloorsTheUnitAndLeavesAFailureUntouched)
{
	// Rank to multiplier in millionths, so 1100000 is 1.1. Base 3 at rank 3 is 3 x 1500000 /
	// 1000000 = 4.5, floored to 4. At rank 4, base 1 fits, but base 2 would need 18e18 before the
	// division and is refused.
	const TMap<int32, int64> Table = {{2, 1100000}, {3, 1500000}, {4, 9000000000000000000LL}};
	constexpr int64 Untouched = 7;
	const struct
	{
		int32 Base;
		int32 Rank;
		bool bPriced;
		int64 Unit;
	} Cases[] = {
	    {100, 1, true, 100},
	    {100, 2, true, 110},
	    {3, 3, true, 4},
	    {-100, 2, false, Untouched},
	    {-100, 1, false, Untouched},
	    {100, 0, false, Untouched},
	    {100, -1, false, Untouched},
	    {100, 5, false, Untouched},          // no entry
	    {1, 4, true, 9000000000000LL},       // the multiplier alone fits
	    {2, 4, false, Untouched},            // the product does not
	    {2147483647, 3, true, 3221225470LL}, // past int32
	};
	for (const auto& Case : Cases)
	{
		int64 Unit = Untouched;
		EXPECT_EQ(VandrelQuality::ScalePrice(Case.Base, Case.Rank, Table, Unit), Case.bPriced)
		    << Case.Base << " at " << Case.Rank;
		EXPECT_EQ(Unit, Case.Unit) << Case.Base << " at " << Case.Rank;
	}
	// Rank 1 needs no table at all.
	int64 Unit = Untouched;
	// The free pass for rank 1 covers the table only: a negative base is refused at rank 1 as
	// well, as the cases above show.
	EXPECT_TRUE(VandrelQuality::ScalePrice(40, 1, TMap<int32, int64>(), Unit));
	EXPECT_EQ(Unit, 40);
}

// The project's copy of the sale cases that character-service prices by.
TEST(VandrelQuality, ScalePricePassesEverySaleCase)
{
	const FString Path =
	    FString(VANDREL_PROJECT_DIR) + TEXT("/Source/VandrelCore/Tests/Fixtures/quality_sale_cases.json");
	FString Document;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Document, *Path)) << Path.ToUtf8();
	TSharedPtr<FJsonObject> Root;
	// Root is dereferenced from here on, so a document that does not parse has to end the test.
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Document), Root));

	TMap<FString, TMap<int32, int64>> Rows;
	const TSharedPtr<FJsonObject>* RowsObject = nullptr;
	ASSERT_TRUE(Root->TryGetObjectField(TEXT("rows"), RowsObject));
	for (const auto& Member : (*RowsObject)->Values)
	{
		const FString& Name = Member.Key;
		// Filled in place through the reference. Nothing may be added to Rows while it is in use,
		// since a growing map can move its values.
		TMap<int32, int64>& Table = Rows.Add(Name);
		const TSharedPtr<FJsonObject>* Entries = nullptr;
		ASSERT_TRUE(Member.Value->TryGetObject(Entries)) << Name.ToUtf8();
		for (const auto& Entry : (*Entries)->Values)
		{
			const FString& RankText = Entry.Key;
			const TSharedPtr<FJsonValue>& Multiplier = Entry.Value;
			int64 Millionths = 0;
			// Demands a JSON number, so a multiplier quoted as text fails here instead of going
			// through AsNumber.
			ASSERT_EQ(Multiplier->Type, EJson::Number) << Name.ToUtf8() << " " << RankText.ToUtf8();
			ASSERT_TRUE(VandrelQuality::MultiplierToMillionths(Multiplier->AsNumber(), Millionths))
			    << Name.ToUtf8() << " " << RankText.ToUtf8();
			// JSON keys are text, so the rank is parsed back; stoi throws on a key that does not
			// start with a number.
			Table.Add(std::stoi(RankText.ToUtf8()), Millionths);
		}
	}

	const TArray<TSharedPtr<FJsonValue>>* Cases = nullptr;
	ASSERT_TRUE(Root->TryGetArrayField(TEXT("cases"), Cases));
	int32 Priced = 0;
	int32 Unpriced = 0;
	// Prices the cases that name no row; with it only rank 1 can have a price. It lives outside
	// the loop because Row points at it.
	const TMap<int32, int64> EmptyRow;
	for (int32 Index = 0; Index < Cases->Num(); ++Index)
	{
		SCOPED_TRACE(Index);
		const TSharedPtr<FJsonObject>& Case = (*Cases)[Index]->AsObject();
		ASSERT_TRUE(Case.IsValid());
		const TMap<int32, int64>* Row = &EmptyRow;
		FString RowName;
		if (Case->TryGetStringField(TEXT("row"), RowName))
		{
			Row = Rows.Find(RowName);
			ASSERT_NE(Row, nullptr) << "the case names a row the table lacks: " << RowName.ToUtf8();
		}
		int32 SellPrice = 0;
		int32 Rank = 0;
		int64 Quantity = 0;
		bool bUnpriced = false;
		// All four fields are required, so a case that lacks one fails instead of being judged
		// with the defaults above.
		ASSERT_TRUE(Case->TryGetNumberField(TEXT("sell_price"), SellPrice));
		ASSERT_TRUE(Case->TryGetNumberField(TEXT("rank"), Rank));
		ASSERT_TRUE(Case->TryGetNumberField(TEXT("quantity"), Quantity));
		ASSERT_TRUE(Case->TryGetBoolField(TEXT("unpriced"), bUnpriced));

		constexpr int64 Untouched = -31;
		int64 UnitPrice = Untouched;
		const bool bPricedNow = VandrelQuality::ScalePrice(SellPrice, Rank, *Row, UnitPrice);
		// An unpriced case ends here, before unit and settle are read, so it need not carry them.
		if (bUnpriced)
		{
			++Unpriced;
			EXPECT_FALSE(bPricedNow);
			EXPECT_EQ(UnitPrice, Untouched);
			continue;
		}
		++Priced;
		int64 Unit = 0;
		int64 Settle = 0;
		ASSERT_TRUE(Case->TryGetNumberField(TEXT("unit"), Unit));
		ASSERT_TRUE(Case->TryGetNumberField(TEXT("settle"), Settle));
		EXPECT_TRUE(bPricedNow);
		EXPECT_EQ(UnitPrice, Unit);
		// The settlement multiplies the floored unit. Three items of base 3 at 1.5 settle at 3 x 4
		// = 12, not at 13, the floor of 13.5.
		EXPECT_EQ(Quantity * UnitPrice, Settle);
	}
	// Guards against a shrunken fixture, since an empty case list would pass the loop unchecked.
	// Priced cases may be added freely, but another unpriced one needs the exact count below
	// changed.
	EXPECT_GE(Priced, 17);
	EXPECT_EQ(Unpriced, 3);
}
} // namespace
