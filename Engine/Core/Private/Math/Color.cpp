/*
 * Converts colours between 8-bit channels, linear floats and hex text. Decoding from sRGB reads a
 * table built once, while encoding computes the curve for each channel. Alpha stays linear in both
 * directions.
 */
#include "Math/Color.h"

#include "Misc/Char.h"

#include <array>
#include <cmath>

const FColor FColor::White(255, 255, 255, 255);
const FColor FColor::Black(0, 0, 0, 255);
const FColor FColor::Transparent(0, 0, 0, 0);
const FColor FColor::Red(255, 0, 0, 255);
const FColor FColor::Green(0, 255, 0, 255);
const FColor FColor::Blue(0, 0, 255, 255);
const FColor FColor::Yellow(255, 255, 0, 255);

const FLinearColor FLinearColor::White(1.0f, 1.0f, 1.0f, 1.0f);
const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f, 1.0f);
const FLinearColor FLinearColor::Black(0.0f, 0.0f, 0.0f, 1.0f);
const FLinearColor FLinearColor::Transparent(0.0f, 0.0f, 0.0f, 0.0f);
const FLinearColor FLinearColor::Red(1.0f, 0.0f, 0.0f, 1.0f);
const FLinearColor FLinearColor::Green(0.0f, 1.0f, 0.0f, 1.0f);
const FLinearColor FLinearColor::Blue(0.0f, 0.0f, 1.0f, 1.0f);
const FLinearColor FLinearColor::Yellow(1.0f, 1.0f, 0.0f, 1.0f);

namespace
{
std::array<float, 256> MakeSRGBTable()
{
	std::array<float, 256> Table{};
	for (int32 Index = 0; Index < 256; ++Index)
	{
		const double Encoded = Index / 255.0;
		// The sRGB curve is a straight line near black and a power above it: byte 10 is 0.0392
		// encoded and takes the linear branch to about 0.0030, while byte 255 gives 1.
		const double Linear = Encoded <= 0.04045 ? Encoded / 12.92 : std::pow((Encoded + 0.055) / 1.055, 2.4);
		Table[static_cast<SIZE_T>(Index)] = static_cast<float>(Linear);
	}
	return Table;
}

const std::array<float, 256>& SRGBTable()
{
	// Built on first use, so colours constructed during static initialisation elsewhere find the
	// table ready.
	static const std::array<float, 256> Table = MakeSRGBTable();
	return Table;
}

uint8 EncodeChannel(float Linear, bool bSRGB)
{
	float Value = FMath::Clamp(Linear, 0.0f, 1.0f);
	if (bSRGB)
	{
		Value = Value <= 0.0031308f ? Value * 12.92f : std::pow(Value, 1.0f / 2.4f) * 1.055f - 0.055f;
	}
	// The factor splits 0..1 into 256 nearly equal steps before rounding down: 0.5 gives 127, and
	// 1.0 gives 255 instead of running over to 256.
	return static_cast<uint8>(FMath::Clamp(FMath::FloorToInt(Value * 255.999f), 0, 255));
}
} // namespace

// Accepts three, four, six or eight hex digits after trimming and dropping one leading '#'.
// OutColor is written only on success.
bool FColor::TryParseHex(const FString& HexString, FColor& OutColor)
{
	FString Digits = HexString.TrimStartAndEnd();
	if (Digits.StartsWith(u"#"))
	{
		Digits.RightChopInline(1);
	}
	const int32 Length = Digits.Len();
	if (Length != 3 && Length != 4 && Length != 6 && Length != 8)
	{
		return false;
	}
	int32 Values[8] = {};
	for (int32 Index = 0; Index < Length; ++Index)
	{
		Values[Index] = FChar::DigitValue(Digits[Index]);
		// A digit value of 16 or more lies outside hex, and one such unit rejects the whole
		// string.
		if (Values[Index] >= 16)
		{
			return false;
		}
	}
	auto Channel = [&](int32 Which) -> uint8
	{
		if (Length <= 4)
		{
			// The short form repeats its digit: 8 becomes 8 * 17 = 136, the same as "88", and F
			// becomes 255.
			return static_cast<uint8>(Values[Which] * 17);
		}
		return static_cast<uint8>(Values[Which * 2] * 16 + Values[Which * 2 + 1]);
	};
	// Without alpha digits the colour is opaque.
	const bool bHasAlpha = Length == 4 || Length == 8;
	OutColor = FColor(Channel(0), Channel(1), Channel(2), bHasAlpha ? Channel(3) : 255);
	return true;
}

FColor FColor::FromHex(const FString& HexString)
{
	// A failed parse leaves this value in place, so bad input gives Transparent.
	FColor Color = Transparent;
	TryParseHex(HexString, Color);
	return Color;
}

FString FColor::ToHex() const
{
	return FString::Printf(u"%02X%02X%02X%02X", R, G, B, A);
}

FString FColor::ToString() const
{
	return FString::Printf(u"(R=%i,G=%i,B=%i,A=%i)", R, G, B, A);
}

// Scales the bytes without decoding sRGB: 128 becomes about 0.502 here, but about 0.216 through
// the FLinearColor constructor.
FLinearColor FColor::ReinterpretAsLinear() const
{
	return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f};
}

FLinearColor::FLinearColor(const FColor& Color)
    : R(SRGBTable()[Color.R]), G(SRGBTable()[Color.G]), B(SRGBTable()[Color.B]), A(Color.A / 255.0f)
{
}

float FLinearColor::SRGBToLinear(uint8 Channel)
{
	return SRGBTable()[Channel];
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
	return FColor(EncodeChannel(R, bSRGB), EncodeChannel(G, bSRGB), EncodeChannel(B, bSRGB),
	              EncodeChannel(A, false));
}

// Rounds to the nearest byte with no sRGB step, where EncodeChannel rounds down: 0.199 gives 51
// here and 50 from ToFColor(false).
FColor FLinearColor::QuantizeRound() const
{
	auto Round = [](float Value)
	{
		return static_cast<uint8>(
		    FMath::Clamp(FMath::RoundToInt(FMath::Clamp(Value, 0.0f, 1.0f) * 255.0f), 0, 255));
	};
	return FColor(Round(R), Round(G), Round(B), Round(A));
}

FString FLinearColor::ToString() const
{
	return FString::Printf(u"(R=%f,G=%f,B=%f,A=%f)", R, G, B, A);
}
