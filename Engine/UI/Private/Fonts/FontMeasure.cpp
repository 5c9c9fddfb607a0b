/*
 * Measures text by passing scaled fonts to the text shaper, and resolves font names to families.
 * Each method scales a copy of the font, so the caller's stays as it was and results come out in
 * scaled units.
 */
#include "Fonts/FontMeasure.h"

#include "Styling/CoreStyle.h"
#include "TextShaper.h"

#include <cmath>

TSharedRef<FSlateFontMeasure> FSlateFontMeasure::Create()
{
	return MakeShared<FSlateFontMeasure>();
}

FVector2D FSlateFontMeasure::Measure(const FString& Text, const FSlateFontInfo& InFontInfo,
                                     float FontScale) const
{
	// A wrap width of 0 means that lines end only at line breaks.
	return MeasureWrapped(Text, InFontInfo, 0.0f, 1.0f, FontScale);
}

FVector2D FSlateFontMeasure::MeasureWrapped(const FString& Text, const FSlateFontInfo& InFontInfo,
                                            float WrapWidth, float LineHeightPercentage,
                                            float FontScale) const
{
	FSlateFontInfo Font = InFontInfo;
	Font.Size *= FontScale;
	UE::Slate::Text::FLayoutRequest Request;
	Request.Text = &Text;
	Request.Font = &Font;
	// The width is scaled along with the font, so that lines break at about the same words at any
	// scale.
	Request.WrapWidth = WrapWidth * FontScale;
	Request.LineHeightPercentage = LineHeightPercentage;
	return UE::Slate::Text::GetLayoutSize(Request);
}

uint16 FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo, float FontScale) const
{
	// Empty text still measures as one line high, which gives the font's line height.
	return static_cast<uint16>(std::lround(Measure(FString(), InFontInfo, FontScale).Y));
}

int16 FSlateFontMeasure::GetBaseline(const FSlateFontInfo& InFontInfo, float FontScale) const
{
	FSlateFontInfo Font = InFontInfo;
	Font.Size *= FontScale;
	return static_cast<int16>(UE::Slate::Text::GetBaseline(Font));
}

int32 FSlateFontMeasure::FindCharacterIndexAtOffset(const FString& Text, const FSlateFontInfo& InFontInfo,
                                                    float HorizontalOffset, float FontScale) const
{
	FSlateFontInfo Font = InFontInfo;
	Font.Size *= FontScale;
	// The offset comes in unscaled and has to match the scaled font.
	return UE::Slate::Text::GetCharacterIndexAtOffset(Text, Font, HorizontalOffset * FontScale);
}

FString FSlateFontInfo::GetFamily() const
{
	// An explicit family name wins over the font object; an unknown or absent font object ends at
	// the sans family below.
	if (!FamilyName.IsEmpty())
	{
		return FamilyName;
	}
	const FString Name = FontObject != nullptr ? FontObject->GetName() : FString();
	if (Name.Equals(TEXT("DejaVuSerif"), ESearchCase::IgnoreCase))
	{
		return TEXT("DejaVu Serif");
	}
	if (Name.Equals(TEXT("DejaVuSansMono"), ESearchCase::IgnoreCase))
	{
		return TEXT("DejaVu Sans Mono");
	}
	return TEXT("DejaVu Sans");
}

FSlateFontInfo FCoreStyle::GetDefaultFontStyle(FName TypefaceFontName, float Size)
{
	return FSlateFontInfo(nullptr, Size, TypefaceFontName);
}
