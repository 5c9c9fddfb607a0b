#pragma once

#include "Math/Color.h"

// What a widget passes down as it paints: the colour and opacity every
// descendant multiplies its own by, and the foreground colour.
class FWidgetStyle
{
public:
	FWidgetStyle() = default;

	const FLinearColor& GetColorAndOpacityTint() const { return ColorAndOpacityTint; }
	const FLinearColor& GetForegroundColor() const { return ForegroundColor; }

	FWidgetStyle& BlendColorAndOpacityTint(const FLinearColor& InTint)
	{
		ColorAndOpacityTint = ColorAndOpacityTint * InTint;
		return *this;
	}
	FWidgetStyle& SetColorAndOpacityTint(const FLinearColor& InTint)
	{
		ColorAndOpacityTint = InTint;
		return *this;
	}
	FWidgetStyle& BlendOpacity(float InOpacity)
	{
		ColorAndOpacityTint.A *= InOpacity;
		return *this;
	}
	FWidgetStyle& SetForegroundColor(const FLinearColor& InForeground)
	{
		ForegroundColor = InForeground;
		return *this;
	}

private:
	FLinearColor ColorAndOpacityTint = FLinearColor::White;
	FLinearColor ForegroundColor = FLinearColor::White;
};
