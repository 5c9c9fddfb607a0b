#pragma once

#include "Fonts/SlateFontInfo.h"
#include "Internationalization/Text.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

// Measures text as the interface draws it (pango with the DejaVu faces, the
// same shaping painting uses), in layout units at FontScale 1. An empty text is
// one line high and 0 wide.
class FSlateFontMeasure
{
public:
	static TSharedRef<FSlateFontMeasure> Create();

	FVector2D Measure(const FString& Text, const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
	FVector2D Measure(const FText& Text, const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const
	{
		return Measure(Text.ToString(), InFontInfo, FontScale);
	}
	// The size of the text broken into lines no wider than WrapWidth (none when 0 or less).
	FVector2D MeasureWrapped(const FString& Text, const FSlateFontInfo& InFontInfo, float WrapWidth,
	                         float LineHeightPercentage = 1.0f, float FontScale = 1.0f) const;
	// The height of one line of the font.
	uint16 GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
	// The distance from the top of a line to its baseline.
	int16 GetBaseline(const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
	// The character index nearest a horizontal offset into a one-line text.
	int32 FindCharacterIndexAtOffset(const FString& Text, const FSlateFontInfo& InFontInfo,
	                                 float HorizontalOffset, float FontScale = 1.0f) const;
};

class FSlateRenderer;
