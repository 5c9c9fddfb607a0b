#pragma once

// Colours. FColor holds 8-bit sRGB channels, laid out B, G, R, A in memory
// as the engine's pixels are. FLinearColor holds linear float channels.
// Converting an FColor to an FLinearColor decodes sRGB (IEC 61966-2-1
// curve, by a 256-entry table); ToFColor(true) encodes back, so every 8-bit
// colour survives the round trip.

#include "Containers/UnrealString.h"
#include "Math/UnrealMathUtility.h"

struct FLinearColor;

struct FColor
{
	uint8 B = 0;
	uint8 G = 0;
	uint8 R = 0;
	uint8 A = 0;

	static const FColor White;
	static const FColor Black;
	static const FColor Transparent;
	static const FColor Red;
	static const FColor Green;
	static const FColor Blue;
	static const FColor Yellow;

	constexpr FColor() = default;
	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
	explicit FColor(EForceInit) {}

	constexpr bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }

	// "RRGGBB", "RRGGBBAA", "RGB" or "RGBA" hex digits, with or without a
	// leading '#'. Text that is not one of these gives transparent black.
	static FColor FromHex(const FString& HexString);
	// Like FromHex, but tells whether the text was a colour.
	static bool TryParseHex(const FString& HexString, FColor& OutColor);
	// "RRGGBBAA", upper case.
	FString ToHex() const;
	// "(R=%i,G=%i,B=%i,A=%i)"
	FString ToString() const;
	// 0xAARRGGBB.
	constexpr uint32 ToPackedARGB() const
	{
		return (uint32(A) << 24) | (uint32(R) << 16) | (uint32(G) << 8) | uint32(B);
	}
	// The channels as linear values without decoding sRGB (each / 255).
	FLinearColor ReinterpretAsLinear() const;
	FColor WithAlpha(uint8 Alpha) const { return FColor(R, G, B, Alpha); }
};

struct FLinearColor
{
	float R = 0.0f;
	float G = 0.0f;
	float B = 0.0f;
	float A = 0.0f;

	static const FLinearColor White;
	static const FLinearColor Gray;
	static const FLinearColor Black;
	static const FLinearColor Transparent;
	static const FLinearColor Red;
	static const FLinearColor Green;
	static const FLinearColor Blue;
	static const FLinearColor Yellow;

	constexpr FLinearColor() = default;
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA)
	{
	}
	explicit FLinearColor(EForceInit) {}
	// Decodes an sRGB colour; alpha is linear (A / 255).
	FLinearColor(const FColor& Color);

	static FLinearColor FromSRGBColor(const FColor& Color) { return FLinearColor(Color); }
	// The decoded value of one 8-bit sRGB channel.
	static float SRGBToLinear(uint8 Channel);

	// Clamps to 0..1 and quantises to 8 bits, encoding sRGB when bSRGB.
	FColor ToFColor(bool bSRGB) const;
	FColor ToFColorSRGB() const { return ToFColor(true); }
	// Each channel times 255, rounded, without sRGB encoding.
	FColor QuantizeRound() const;

	constexpr FLinearColor operator+(const FLinearColor& C) const
	{
		return {R + C.R, G + C.G, B + C.B, A + C.A};
	}
	constexpr FLinearColor operator-(const FLinearColor& C) const
	{
		return {R - C.R, G - C.G, B - C.B, A - C.A};
	}
	constexpr FLinearColor operator*(const FLinearColor& C) const
	{
		return {R * C.R, G * C.G, B * C.B, A * C.A};
	}
	constexpr FLinearColor operator*(float Scale) const
	{
		return {R * Scale, G * Scale, B * Scale, A * Scale};
	}
	constexpr FLinearColor operator/(float Scale) const
	{
		return {R / Scale, G / Scale, B / Scale, A / Scale};
	}
	FLinearColor& operator+=(const FLinearColor& C) { return *this = *this + C; }
	FLinearColor& operator*=(float Scale) { return *this = *this * Scale; }
	constexpr bool operator==(const FLinearColor& C) const
	{
		return R == C.R && G == C.G && B == C.B && A == C.A;
	}
	bool Equals(const FLinearColor& C, float Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return std::fabs(R - C.R) <= Tolerance && std::fabs(G - C.G) <= Tolerance &&
		       std::fabs(B - C.B) <= Tolerance && std::fabs(A - C.A) <= Tolerance;
	}
	FLinearColor CopyWithNewOpacity(float NewOpacity) const { return {R, G, B, NewOpacity}; }
	FLinearColor GetClamped(float Min = 0.0f, float Max = 1.0f) const
	{
		return {FMath::Clamp(R, Min, Max), FMath::Clamp(G, Min, Max), FMath::Clamp(B, Min, Max),
		        FMath::Clamp(A, Min, Max)};
	}
	// Perceived brightness (Rec. 709 weights).
	float GetLuminance() const { return R * 0.2126f + G * 0.7152f + B * 0.0722f; }
	float GetMax() const { return FMath::Max(FMath::Max(R, G), FMath::Max(B, A)); }

	// "(R=%f,G=%f,B=%f,A=%f)"
	FString ToString() const;
};

inline constexpr FLinearColor operator*(float Scale, const FLinearColor& C)
{
	return C * Scale;
}

inline uint32 GetTypeHash(const FColor& Color)
{
	return Color.ToPackedARGB();
}
