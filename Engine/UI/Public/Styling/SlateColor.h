#pragma once

#include "Math/Color.h"

// A colour as a style gives it. The foreground form takes the colour the
// parent passes down (the widget style's foreground), white here.
struct FSlateColor
{
	FSlateColor() = default;
	FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor) {}

	static FSlateColor UseForeground()
	{
		FSlateColor Result;
		Result.bUseForeground = true;
		return Result;
	}

	const FLinearColor& GetSpecifiedColor() const { return SpecifiedColor; }
	bool IsColorSpecified() const { return !bUseForeground; }
	// The colour in effect, given the foreground passed down.
	FLinearColor GetColor(const FLinearColor& Foreground = FLinearColor::White) const
	{
		return bUseForeground ? Foreground : SpecifiedColor;
	}

	bool operator==(const FSlateColor& Other) const
	{
		return bUseForeground == Other.bUseForeground && SpecifiedColor == Other.SpecifiedColor;
	}
	bool operator!=(const FSlateColor& Other) const { return !(*this == Other); }

	FLinearColor SpecifiedColor = FLinearColor::White;
	bool bUseForeground = false;
};
