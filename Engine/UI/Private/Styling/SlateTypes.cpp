/*
 * Builds the fallback look of the basic controls from plain colours, with no textures. Two local
 * helpers make the brushes, the style constructors combine them and then adjust sizes, and each
 * GetDefault hands out one shared instance.
 */
#include "Styling/SlateTypes.h"

namespace
{
// The return by value keeps only the FSlateBrush part of the rounded box brush, so colour and
// radius must be held in the base fields to survive.
FSlateBrush Rounded(const FLinearColor& Color, float Radius)
{
	return FSlateRoundedBoxBrush(Color, Radius);
}

FSlateBrush Flat(const FLinearColor& Color)
{
	FSlateBrush Brush;
	Brush.DrawAs = ESlateBrushDrawType::Image;
	Brush.TintColor = FSlateColor(Color);
	return Brush;
}
} // namespace

// The states differ in brightness around the normal 0.12: hovering lifts it to 0.22 and pressing
// drops it to 0.06. Disabled also halves the alpha, so what lies behind shows through.
FButtonStyle::FButtonStyle()
    : Normal(Rounded(FLinearColor(0.12f, 0.12f, 0.12f, 1.0f), 4.0f)),
      Hovered(Rounded(FLinearColor(0.22f, 0.22f, 0.22f, 1.0f), 4.0f)),
      Pressed(Rounded(FLinearColor(0.06f, 0.06f, 0.06f, 1.0f), 4.0f)),
      Disabled(Rounded(FLinearColor(0.1f, 0.1f, 0.1f, 0.5f), 4.0f))
{
}

// Built on the first call, which the language makes thread-safe, and shared by all callers
// afterwards. Copy it to make a changed style.
const FButtonStyle& FButtonStyle::GetDefault()
{
	static const FButtonStyle Default;
	return Default;
}

FProgressBarStyle::FProgressBarStyle()
    : BackgroundImage(Flat(FLinearColor(0.02f, 0.02f, 0.02f, 1.0f))), FillImage(Flat(FLinearColor::White)),
      MarqueeImage(Flat(FLinearColor::White))
{
	// The helpers take no size, so it is set here once the brushes exist.
	BackgroundImage.ImageSize = FVector2D(12.0, 12.0);
	FillImage.ImageSize = FVector2D(12.0, 12.0);
}

const FProgressBarStyle& FProgressBarStyle::GetDefault()
{
	static const FProgressBarStyle Default;
	return Default;
}

// White is neutral when colours are multiplied, so a tint applied on top comes through unchanged.
// The disabled images keep white and drop the alpha to 0.4.
FSliderStyle::FSliderStyle()
    : NormalBarImage(Flat(FLinearColor::White)), HoveredBarImage(Flat(FLinearColor::White)),
      DisabledBarImage(Flat(FLinearColor(1.0f, 1.0f, 1.0f, 0.4f))),
      NormalThumbImage(Rounded(FLinearColor::White, 3.0f)),
      HoveredThumbImage(Rounded(FLinearColor::White, 3.0f)),
      DisabledThumbImage(Rounded(FLinearColor(1.0f, 1.0f, 1.0f, 0.4f), 3.0f))
{
	NormalThumbImage.ImageSize = FVector2D(8.0, 16.0);
	HoveredThumbImage.ImageSize = FVector2D(8.0, 16.0);
	DisabledThumbImage.ImageSize = FVector2D(8.0, 16.0);
}

const FSliderStyle& FSliderStyle::GetDefault()
{
	static const FSliderStyle Default;
	return Default;
}

FCheckBoxStyle::FCheckBoxStyle()
    : UncheckedImage(Rounded(FLinearColor(0.05f, 0.05f, 0.05f, 1.0f), 2.0f)),
      UncheckedHoveredImage(Rounded(FLinearColor(0.12f, 0.12f, 0.12f, 1.0f), 2.0f)),
      CheckedImage(Rounded(FLinearColor(0.05f, 0.35f, 0.9f, 1.0f), 2.0f)),
      CheckedHoveredImage(Rounded(FLinearColor(0.1f, 0.45f, 1.0f, 1.0f), 2.0f)),
      UndeterminedImage(Rounded(FLinearColor(0.3f, 0.3f, 0.3f, 1.0f), 2.0f))
{
	// The list holds pointers because a list of brushes would hold copies, and the size and
	// outline would be lost with them. A new state image must be added here to match the others.
	for (FSlateBrush* Brush :
	     {&UncheckedImage, &UncheckedHoveredImage, &CheckedImage, &CheckedHoveredImage, &UndeterminedImage})
	{
		Brush->ImageSize = FVector2D(16.0, 16.0);
		Brush->OutlineSettings.Width = 1.0f;
		Brush->OutlineSettings.Color = FSlateColor(FLinearColor(0.6f, 0.6f, 0.6f, 1.0f));
	}
}

const FCheckBoxStyle& FCheckBoxStyle::GetDefault()
{
	static const FCheckBoxStyle Default;
	return Default;
}

FEditableTextBoxStyle::FEditableTextBoxStyle()
    : BackgroundImageNormal(Rounded(FLinearColor(0.9f, 0.9f, 0.9f, 1.0f), 2.0f)),
      BackgroundImageHovered(Rounded(FLinearColor(0.95f, 0.95f, 0.95f, 1.0f), 2.0f)),
      BackgroundImageFocused(Rounded(FLinearColor::White, 2.0f)),
      BackgroundImageReadOnly(Rounded(FLinearColor(0.6f, 0.6f, 0.6f, 1.0f), 2.0f))
{
	// No font object is named, only a size of 12. Black text suits the light backgrounds above.
	TextStyle.Font = FSlateFontInfo(nullptr, 12.0f);
	TextStyle.ColorAndOpacity = FSlateColor(FLinearColor::Black);
}

const FEditableTextBoxStyle& FEditableTextBoxStyle::GetDefault()
{
	static const FEditableTextBoxStyle Default;
	return Default;
}
