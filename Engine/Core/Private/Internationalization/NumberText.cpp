// The digits of FText::AsNumber: rounding to the fractional digits, the
// integral digit limits, grouping and the culture's symbols.

#include "Internationalization/Internationalization.h"
#include "Internationalization/Text.h"
#include "Math/UnrealMathUtility.h"

#include <cmath>

namespace
{
// Holder comes in with the current culture and is replaced when one was passed explicitly. It owns
// the culture behind the returned reference, so it must outlive that reference.
const FCulture& ResolveCulture(const FCulturePtr& Culture, FCultureRef& Holder)
{
	if (Culture.IsValid())
	{
		Holder = Culture.ToSharedRef();
	}
	return *Holder;
}

double RoundScaled(double Value, ERoundingMode Mode)
{
	switch (Mode)
	{
	case ERoundingMode::HalfToEven:
		return FMath::RoundHalfToEven(Value);
	case ERoundingMode::HalfFromZero:
		return FMath::RoundHalfFromZero(Value);
	case ERoundingMode::HalfToZero:
		return FMath::RoundHalfToZero(Value);
	case ERoundingMode::FromZero:
		return FMath::RoundFromZero(Value);
	case ERoundingMode::ToZero:
		return FMath::RoundToZero(Value);
	case ERoundingMode::ToNegativeInfinity:
		return std::floor(Value);
	case ERoundingMode::ToPositiveInfinity:
		return std::ceil(Value);
	}
	// A mode outside the listed ones leaves the value unrounded.
	return Value;
}

// Writes the sign, the integral digits (grouped) and the fractional digits.
FString Compose(bool bNegative, std::u16string Integral, std::u16string Fraction,
                const FNumberFormattingOptions& Options, const FCulture& Culture)
{
	// Limits the integral part to its lowest digits, though at least one stays: 12345 with a
	// maximum of 3 gives "345".
	const int32 MaxIntegral = FMath::Max(Options.MaximumIntegralDigits, 1);
	if (static_cast<int32>(Integral.size()) > MaxIntegral)
	{
		Integral = Integral.substr(Integral.size() - static_cast<SIZE_T>(MaxIntegral));
	}
	while (static_cast<int32>(Integral.size()) < Options.MinimumIntegralDigits)
	{
		Integral.insert(Integral.begin(), u'0');
	}
	// Trims trailing zeros down to the minimum, so "50" becomes "5" when no fractional digits are
	// required. The next loop pads instead, which is how an integer with a minimum of 2 ends in
	// two zeros.
	while (static_cast<int32>(Fraction.size()) > FMath::Max(Options.MinimumFractionalDigits, 0) &&
	       !Fraction.empty() && Fraction.back() == u'0')
	{
		Fraction.pop_back();
	}
	while (static_cast<int32>(Fraction.size()) < Options.MinimumFractionalDigits)
	{
		Fraction.push_back(u'0');
	}

	// Tested on the digits that will be shown: -0.001 rounded to two places prints as "0" without
	// a minus, or "+0" with AlwaysSign.
	const bool bAllZero = Integral.find_first_not_of(u'0') == std::u16string::npos &&
	                      Fraction.find_first_not_of(u'0') == std::u16string::npos;
	FString Result;
	if (bNegative && !bAllZero)
	{
		Result.AppendChar(u'-');
	}
	else if (Options.AlwaysSign)
	{
		Result.AppendChar(u'+');
	}
	for (SIZE_T Index = 0; Index < Integral.size(); ++Index)
	{
		const SIZE_T Remaining = Integral.size() - Index;
		// Separates where a multiple of three digits remains, but not before the first: 1234567
		// breaks at 6 and 3 remaining, giving 1,234,567 with a comma.
		if (Options.UseGrouping && Index > 0 && Remaining % 3 == 0)
		{
			Result.AppendChar(Culture.GetGroupingSeparator());
		}
		Result.AppendChar(Integral[Index]);
	}
	if (!Fraction.empty())
	{
		Result.AppendChar(Culture.GetDecimalSeparator());
		Result.Append(std::u16string_view(Fraction));
	}
	return Result;
}

std::u16string Digits(uint64 Value)
{
	std::u16string Result;
	// The body runs once even for 0, which gives "0" rather than an empty text.
	do
	{
		Result.insert(Result.begin(), static_cast<TCHAR>(u'0' + Value % 10));
		Value /= 10;
	} while (Value > 0);
	return Result;
}

std::u16string DigitsOfWholeDouble(double Whole)
{
	// Whole is a non-negative integer value; its exact decimal digits.
	const FString Text = FString::Printf(u"%.0f", Whole);
	// Goes through text formatting because a large double, such as 1e300, would not fit the uint64
	// that Digits takes.
	return std::u16string(Text.View());
}
} // namespace

namespace UE::Core::Private
{
FString FormatInteger(bool bNegative, uint64 Magnitude, const FNumberFormattingOptions* Options,
                      const FCulturePtr& Culture)
{
	FCultureRef Holder = FInternationalization::Get().GetCurrentCulture();
	const FCulture& Target = ResolveCulture(Culture, Holder);
	// Without explicit options the chosen culture's own defaults apply, including its grouping.
	const FNumberFormattingOptions& Chosen = Options ? *Options : Target.GetDefaultNumberFormattingOptions();
	return Compose(bNegative, Digits(Magnitude), std::u16string(), Chosen, Target);
}

FString FormatDouble(double Value, const FNumberFormattingOptions* Options, const FCulturePtr& Culture)
{
	FCultureRef Holder = FInternationalization::Get().GetCurrentCulture();
	const FCulture& Target = ResolveCulture(Culture, Holder);
	const FNumberFormattingOptions& Chosen = Options ? *Options : Target.GetDefaultNumberFormattingOptions();
	if (std::isnan(Value))
	{
		return FString(u"NaN");
	}
	// signbit also reports negative zero; Compose later drops the sign when every digit is zero.
	const bool bNegative = std::signbit(Value);
	if (std::isinf(Value))
	{
		return FString(bNegative ? u"-\u221E" : u"\u221E");
	}
	const double Magnitude = std::fabs(Value);
	// At most 15 places, so that Scale stays an exact double and the scaled fraction fits in
	// uint64. A larger required minimum is met with zeros in Compose.
	const int32 MaxFraction = FMath::Clamp(Chosen.MaximumFractionalDigits, 0, 15);

	double Whole = 0.0;
	// Whole and fraction are handled separately so that only the fraction is scaled; a large whole
	// part would lose precision if multiplied.
	const double Part = std::modf(Magnitude, &Whole);
	const double Scale = std::pow(10.0, MaxFraction);
	// Rounding works on the magnitude, so the directed modes flip for negatives.
	ERoundingMode Mode = Chosen.RoundingMode;
	if (bNegative)
	{
		// For -1.25 with one place, rounding toward negative infinity must give -1.3, so the
		// magnitude's 2.5 has to go up to 3.
		if (Mode == ERoundingMode::ToNegativeInfinity)
			Mode = ERoundingMode::ToPositiveInfinity;
		else if (Mode == ERoundingMode::ToPositiveInfinity)
			Mode = ERoundingMode::ToNegativeInfinity;
	}
	double Fraction = RoundScaled(Part * Scale, Mode);
	// The fraction alone cannot show whether the whole number is even: 2.5 must stay 2, while 3.5
	// must become 4.
	if (MaxFraction == 0 && Part == 0.5 && Mode == ERoundingMode::HalfToEven)
	{
		// A half with no fractional digits goes to the even whole number.
		Fraction = std::fmod(Whole, 2.0) == 0.0 ? 0.0 : 1.0;
	}
	// Rounding can fill the fraction completely: 1.999 with two places gives 100 of 100, which
	// carries over to 2 with fraction 0.
	if (Fraction >= Scale)
	{
		Whole += 1.0;
		Fraction -= Scale;
	}

	std::u16string FractionDigits;
	if (MaxFraction > 0)
	{
		FractionDigits = Digits(static_cast<uint64>(Fraction));
		// Restores the zeros lost in the conversion: 0.05 with two places yields "5", which must
		// become "05". The carry above keeps Fraction below Scale, so the count never goes
		// negative.
		FractionDigits.insert(0, static_cast<SIZE_T>(MaxFraction) - FractionDigits.size(), u'0');
	}
	return Compose(bNegative, DigitsOfWholeDouble(Whole), FractionDigits, Chosen, Target);
}
} // namespace UE::Core::Private
