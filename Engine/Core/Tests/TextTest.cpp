/*
 * Checks localisable text: its identity by namespace and key, the filling of patterns, and how
 * numbers are written in a culture. The current culture is state shared by the whole process, and
 * the tests that pass no culture expect it to be "en". A test that needs another one switches
 * inside an FCultureScope, whose end sets "en" again. Number cases that must not depend on it pass
 * the invariant culture.
 */
#include "Internationalization/Text.h"
#include "Internationalization/Internationalization.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

// LOCTEXT takes its namespace from this macro, so it must be defined before the first use;
// IdentityAndSource expects this very name. It is undefined at the end so that it does not reach
// other code in the same translation unit.
#define LOCTEXT_NAMESPACE "VandrelTextTest"

namespace
{
// Restores the current culture when a test ends.
struct FCultureScope
{
	// GoogleTest's fatal assertions return from the function and cannot be used in a constructor,
	// so a failed switch is only recorded and the test goes on.
	explicit FCultureScope(const TCHAR* Name)
	{
		EXPECT_TRUE(FInternationalization::Get().SetCurrentCulture(Name));
	}
	// Sets the fixed culture "en" rather than a saved one, so an inner scope would also end in
	// "en".
	~FCultureScope() { FInternationalization::Get().SetCurrentCulture(u"en"); }
};
} // namespace

TEST(Text, IdentityAndSource)
{
	const FText Localised = NSLOCTEXT("Vandrel", "BagFull", "Your bag is full");
	EXPECT_TRUE(Localised.ToString().Equals(u"Your bag is full"));
	EXPECT_TRUE(FTextInspector::GetNamespace(Localised).Equals(u"Vandrel"));
	EXPECT_TRUE(FTextInspector::GetKey(Localised).Equals(u"BagFull"));
	const FText Local = LOCTEXT("Greeting", "Hello");
	EXPECT_TRUE(FTextInspector::GetNamespace(Local).Equals(u"VandrelTextTest"));
	EXPECT_TRUE(FTextInspector::GetKey(Local).Equals(u"Greeting"));

	EXPECT_TRUE(FText().IsEmpty());
	EXPECT_TRUE(FText::GetEmpty().IsEmpty());
	EXPECT_TRUE(FText::FromString(u" \t").IsEmptyOrWhitespace());
	EXPECT_TRUE(FText::FromString(u"Cinder Blade").EqualTo(FText::FromString(u"Cinder Blade")));
	EXPECT_FALSE(FText::FromString(u"Cinder Blade").EqualTo(FText::FromString(u"cinder blade")));
	EXPECT_TRUE(FText::FromString(u"Cinder Blade").EqualToCaseIgnored(FText::FromString(u"cinder blade")));
	// A name with a numeric suffix must come back whole.
	EXPECT_TRUE(FText::FromName(FName(u"Wolf_3")).ToString().Equals(u"Wolf_3"));
	EXPECT_TRUE(FText::FromString(u"abc").ToUpper().ToString().Equals(u"ABC"));
	EXPECT_TRUE(INVTEXT("fixed").IsCultureInvariant());
	const FText Copy = Local;
	EXPECT_TRUE(Copy.IdenticalTo(Local));
	// Both texts read "Hello", but IdenticalTo asks for the same text, not the same wording; a
	// copy qualifies and a separately made string does not.
	EXPECT_FALSE(FText::FromString(u"Hello").IdenticalTo(Local));
}

TEST(Text, FormatOrderedAndNamed)
{
	EXPECT_TRUE(FText::Format(NSLOCTEXT("Vandrel", "QualityRankLine", "{0} {1}"), FText::FromString(u"II"),
	                          FText::FromString(u"Fine"))
	                .ToString()
	                .Equals(u"II Fine"));
	// The number picks the argument by its place in the list, so a translation may reorder or
	// repeat arguments.
	EXPECT_TRUE(FText::Format(LOCTEXT("Order", "{1} before {0}, {1} again"), FText::FromString(u"a"),
	                          FText::FromString(u"b"))
	                .ToString()
	                .Equals(u"b before a, b again"));
	// A placeholder with no argument stays in the output as written.
	EXPECT_TRUE(FText::Format(LOCTEXT("Missing", "{0} and {2}"), FText::FromString(u"x"))
	                .ToString()
	                .Equals(u"x and {2}"));
	// A backtick makes the brace after it literal.
	EXPECT_TRUE(FText::Format(LOCTEXT("Escape", "`{0`} is {0}"), 5).ToString().Equals(u"{0} is 5"));
	// Numeric arguments are written by the rules of the current culture, hence the comma in 1,500.
	EXPECT_TRUE(FText::Format(LOCTEXT("Numbers", "{0} gold, {1} s"), 1500, 2.5)
	                .ToString()
	                .Equals(u"1,500 gold, 2.5 s"));
	// A brace that is never closed is plain text, not an error.
	EXPECT_TRUE(FText::Format(LOCTEXT("Open", "{0 stays"), 1).ToString().Equals(u"{0 stays"));

	FFormatNamedArguments Named;
	Named.Add(u"Name", FText::FromString(u"Kol"));
	Named.Add(u"Count", 3);
	EXPECT_TRUE(FText::Format(LOCTEXT("Named", "{Name} has {Count} ({Other})"), Named)
	                .ToString()
	                .Equals(u"Kol has 3 ({Other})"));
	FFormatOrderedArguments Ordered;
	Ordered.Add(FText::FromString(u"one"));
	EXPECT_TRUE(FText::Format(LOCTEXT("OrderedArray", "<{0}>"), Ordered).ToString().Equals(u"<one>"));
}

TEST(Text, NumbersInCultures)
{
	struct FCase
	{
		double Value;
		int32 MinFraction;
		int32 MaxFraction;
		bool bGrouping;
		const TCHAR* Expected;
	};
	// Ties go to the even digit: 0.5 gives 0, while 1.5 and 2.5 both give 2. Zeros beyond the
	// minimum are cut, so 0.9999 at two digits is "1". A value that rounds to zero loses its minus
	// sign, as -0.04 does. Grouping must follow rounding, since 999.96 gains a digit and becomes
	// 1,000.
	const FCase Cases[] = {
	    {1500.0, 0, 3, true, u"1,500"}, {1234567.0, 0, 0, true, u"1,234,567"},
	    {1234.0, 0, 1, false, u"1234"}, {7.5, 0, 1, false, u"7.5"},
	    {12.0, 0, 1, false, u"12"},     {2.25, 0, 1, false, u"2.2"}, // half to even
	    {2.35, 0, 1, false, u"2.4"},    {0.5, 0, 0, false, u"0"},
	    {1.5, 0, 0, false, u"2"},       {2.5, 0, 0, false, u"2"},
	    {2.4, 1, 1, false, u"2.4"},     {3.0, 2, 2, false, u"3.00"},
	    {0.9999, 0, 2, false, u"1"},    {-1234.5, 0, 1, true, u"-1,234.5"},
	    {-0.04, 0, 1, false, u"0"},     {999.96, 0, 1, true, u"1,000"},
	};
	const FCultureRef Invariant = FInternationalization::Get().GetInvariantCulture();
	for (const FCase& Case : Cases)
	{
		FNumberFormattingOptions Options;
		Options.SetMinimumFractionalDigits(Case.MinFraction)
		    .SetMaximumFractionalDigits(Case.MaxFraction)
		    .SetUseGrouping(Case.bGrouping);
		EXPECT_TRUE(FText::AsNumber(Case.Value, &Options, Invariant).ToString().Equals(Case.Expected))
		    << Case.Value << " gave " << FText::AsNumber(Case.Value, &Options, Invariant).ToString().ToUtf8();
	}
	EXPECT_TRUE(FText::AsNumber(1500).ToString().Equals(u"1,500"));
	EXPECT_TRUE(FText::AsNumber(-2147483647 - 1).ToString().Equals(u"-2,147,483,648"));
	// With no options the invariant culture writes bare digits, whereas an options object groups
	// unless told otherwise.
	EXPECT_TRUE(FText::AsNumber(10000, nullptr, Invariant).ToString().Equals(u"10000"));
	// Without options at most three fractional digits are kept.
	EXPECT_TRUE(FText::AsNumber(0.1234567).ToString().Equals(u"0.123"));

	// The object is reused, and each setter changes only its own field: the limit of one digit
	// holds until it is set to 0 below.
	FNumberFormattingOptions FromZero;
	FromZero.SetMaximumFractionalDigits(1).SetRoundingMode(ERoundingMode::HalfFromZero);
	EXPECT_TRUE(FText::AsNumber(2.25, &FromZero, Invariant).ToString().Equals(u"2.3"));
	EXPECT_TRUE(FText::AsNumber(-2.25, &FromZero, Invariant).ToString().Equals(u"-2.3"));
	// Rounding goes down the number line, not towards zero: -2.21 becomes -2.3 and 2.29 becomes
	// 2.2.
	FromZero.SetRoundingMode(ERoundingMode::ToNegativeInfinity);
	EXPECT_TRUE(FText::AsNumber(-2.21, &FromZero, Invariant).ToString().Equals(u"-2.3"));
	EXPECT_TRUE(FText::AsNumber(2.29, &FromZero, Invariant).ToString().Equals(u"2.2"));
	FromZero.SetRoundingMode(ERoundingMode::ToZero).SetMaximumFractionalDigits(0);
	EXPECT_TRUE(FText::AsNumber(-7.9, &FromZero, Invariant).ToString().Equals(u"-7"));

	FNumberFormattingOptions Signed;
	Signed.SetAlwaysSign(true);
	EXPECT_TRUE(FText::AsNumber(5, &Signed).ToString().Equals(u"+5"));
	FNumberFormattingOptions Padded;
	// The minimum pads with leading zeros, so 7 becomes 007.
	Padded.SetMinimumIntegralDigits(3);
	EXPECT_TRUE(FText::AsNumber(7, &Padded).ToString().Equals(u"007"));
}

TEST(Text, CurrentCultureDecidesTheSymbols)
{
	FNumberFormattingOptions OneDigit;
	OneDigit.SetMinimumFractionalDigits(1).SetMaximumFractionalDigits(1);
	{
		// The inner block ends the scope, and with it the German culture, before the checks after
		// it.
		FCultureScope German(u"de");
		EXPECT_TRUE(FText::AsNumber(1234.5, &OneDigit).ToString().Equals(u"1.234,5"));
		// The invariant culture never writes a decimal comma.
		EXPECT_TRUE(FText::AsNumber(1234.5, &OneDigit, FInternationalization::Get().GetInvariantCulture())
		                .ToString()
		                .Equals(u"1,234.5"));
	}
	// The decimal point shows that the culture was set back; German would write 2,4.
	EXPECT_TRUE(FText::AsNumber(2.4, &OneDigit).ToString().Equals(u"2.4"));
	// An unknown name is refused and must leave the current culture as it was.
	EXPECT_FALSE(FInternationalization::Get().SetCurrentCulture(u"xx-unknown"));
	EXPECT_TRUE(FInternationalization::Get().GetCurrentCulture()->GetName().Equals(u"en"));
}

#undef LOCTEXT_NAMESPACE
