/*
 * Draws a bar as two boxes: the background over the whole area, and above it a fill sized by
 * Percent and placed by BarFillType. The setters store a value and invalidate Slate, and
 * SlatePaint reads the stored values when it next runs. The wanted size comes from the style's
 * images and does not depend on Percent.
 */
#include "Components/ProgressBar.h"

#include "Blueprint/WidgetLook.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UProgressBar, UMG) {}

VANDREL_WIDGET_LOOK(UProgressBar)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("WidgetStyle"), &UProgressBar::WidgetStyle);
	// A second name for the same field, so a data file may use either one.
	FWidgetLook::Field(TEXT("Style"), &UProgressBar::WidgetStyle);
	FWidgetLook::Field(TEXT("Percent"), &UProgressBar::Percent);
	FWidgetLook::Field(TEXT("BarFillType"), &UProgressBar::BarFillType);
	FWidgetLook::Field(TEXT("FillColorAndOpacity"), &UProgressBar::FillColorAndOpacity);
}

UProgressBar::UProgressBar() : WidgetStyle(FProgressBarStyle::GetDefault()) {}

void UProgressBar::SetPercent(float InPercent)
{
	// Setting the same value again, as a caller may do every frame, costs no repaint.
	if (Percent != InPercent)
	{
		// Stored as given; the range is enforced only when painting. A Percent of 1.5 reads back
		// as 1.5 and draws a full bar.
		Percent = InPercent;
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
}

void UProgressBar::SetFillColorAndOpacity(FLinearColor InColor)
{
	if (FillColorAndOpacity != InColor)
	{
		FillColorAndOpacity = InColor;
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
}

void UProgressBar::SetBarFillType(EProgressBarFillType::Type InBarFillType)
{
	BarFillType = InBarFillType;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UProgressBar::SetWidgetStyle(const FProgressBarStyle& InStyle)
{
	WidgetStyle = InStyle;
	// Layout and not just Paint, because the image sizes in the style decide the desired size.
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

FVector2D UProgressBar::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FVector2D Back = WidgetStyle.BackgroundImage.ImageSize;
	const FVector2D Fill = WidgetStyle.FillImage.ImageSize;
	return FVector2D(std::max(Back.X, Fill.X), std::max(Back.Y, Fill.Y));
}

int32 UProgressBar::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                               const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                               int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
	                           &WidgetStyle.BackgroundImage, Effect, Tint);
	const float Fraction = std::clamp(Percent, 0.0f, 1.0f);
	// An empty bar draws no fill, so the background's layer is the highest one used.
	if (Fraction <= 0.0f)
	{
		return LayerId;
	}
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	FVector2D Offset = FVector2D::ZeroVector;
	FVector2D FillSize = Size;
	switch (BarFillType)
	{
	case EProgressBarFillType::RightToLeft:
		FillSize.X = Size.X * Fraction;
		// The fill is pushed against the right edge: 200 wide at 0.25 gives a fill of 50 starting
		// at 150.
		Offset.X = Size.X - FillSize.X;
		break;
	case EProgressBarFillType::FillFromCenter:
		FillSize.X = Size.X * Fraction;
		// Half the unfilled width goes on either side: 200 wide at 0.25 gives a fill of 50
		// starting at 75.
		Offset.X = (Size.X - FillSize.X) * 0.5;
		break;
	case EProgressBarFillType::TopToBottom:
		FillSize.Y = Size.Y * Fraction;
		break;
	case EProgressBarFillType::BottomToTop:
		FillSize.Y = Size.Y * Fraction;
		// Y grows downwards, so the fill starts below the unfilled part: 40 high at 0.25 gives a
		// fill of 10 starting at 30.
		Offset.Y = Size.Y - FillSize.Y;
		break;
	// Fill types without a case of their own grow from the left edge, with the offset left at
	// zero.
	default:
		FillSize.X = Size.X * Fraction;
		break;
	}
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1,
	                           AllottedGeometry.ToPaintGeometry(Offset, FillSize), &WidgetStyle.FillImage,
	                           Effect, Tint * FillColorAndOpacity);
	// Returns the highest layer used, so that what is painted later can go above the fill.
	return LayerId + 1;
}
