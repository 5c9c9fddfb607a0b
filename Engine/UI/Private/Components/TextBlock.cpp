/*
 * Measures and paints a run of text with optional wrapping, shadow and margins. Wrapping to the
 * allotted width needs two passes, because the height depends on a width that layout has not given
 * yet: SlateComputeDesiredSize first asks for the unwrapped line, SlatePaint records the width it
 * received and requests layout again, and the next measure wraps to it. LastAllottedWidth and
 * bWidthForTheseWords carry that exchange, and changes to words or font reset the flag. Setters
 * ask for layout when the measured size may change and for a repaint otherwise.
 */
#include "Components/TextBlock.h"

#include "Blueprint/WidgetLook.h"
#include "Fonts/FontMeasure.h"
#include "Rendering/DrawElements.h"
#include "Styling/CoreStyle.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UTextLayoutWidget, UMG)
{
	// Holds the layout settings that UTextBlock reads when it measures and paints.
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UTextBlock, UMG) {}

VANDREL_WIDGET_LOOK(UTextLayoutWidget)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Justification"), &UTextLayoutWidget::Justification);
	FWidgetLook::Field(TEXT("AutoWrapText"), &UTextLayoutWidget::AutoWrapText);
	FWidgetLook::Field(TEXT("WrapTextAt"), &UTextLayoutWidget::WrapTextAt);
	FWidgetLook::Field(TEXT("Margin"), &UTextLayoutWidget::Margin);
	FWidgetLook::Field(TEXT("LineHeightPercentage"), &UTextLayoutWidget::LineHeightPercentage);
}

VANDREL_WIDGET_LOOK(UTextBlock)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Text"), &UTextBlock::Text);
	FWidgetLook::Field(TEXT("ColorAndOpacity"), &UTextBlock::ColorAndOpacity);
	FWidgetLook::Field(TEXT("Font"), &UTextBlock::Font);
	FWidgetLook::Field(TEXT("ShadowOffset"), &UTextBlock::ShadowOffset);
	FWidgetLook::Field(TEXT("ShadowColorAndOpacity"), &UTextBlock::ShadowColorAndOpacity);
	FWidgetLook::Field(TEXT("MinDesiredWidth"), &UTextBlock::MinDesiredWidth);
	FWidgetLook::Field(TEXT("TextOverflowPolicy"), &UTextBlock::TextOverflowPolicy);
}

// Justification moves lines inside the box and plays no part in the desired size, so a repaint is
// enough.
void UTextLayoutWidget::SetJustification(ETextJustify::Type InJustification)
{
	Justification = InJustification;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UTextLayoutWidget::SetAutoWrapText(bool InAutoTextWrap)
{
	AutoWrapText = InAutoTextWrap;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UTextLayoutWidget::SetWrapTextAt(float InWrapTextAt)
{
	WrapTextAt = InWrapTextAt;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UTextLayoutWidget::SetMargin(FMargin InMargin)
{
	Margin = InMargin;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

UTextBlock::UTextBlock() : Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 24.0f))
{
	// A text does not take the pointer from what lies under it.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

// The comparison is case-sensitive because a change of case alters both the look and the width.
void UTextBlock::SetText(FText InText)
{
	if (!Text.ToString().Equals(InText.ToString(), ESearchCase::CaseSensitive))
	{
		Text = InText;
		// The recorded width belonged to the old words, so the next measure must ask for the full
		// line again.
		bWidthForTheseWords = false;
		InvalidateSlate(EInvalidateWidgetReason::Layout);
	}
	else
	{
		// The characters match, so no layout is needed, but the FText given is still stored in
		// place of the old one.
		Text = InText;
	}
}

void UTextBlock::SetColorAndOpacity(FSlateColor InColorAndOpacity)
{
	if (ColorAndOpacity != InColorAndOpacity)
	{
		ColorAndOpacity = InColorAndOpacity;
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
}

// Replaces the alpha and keeps red, green and blue; the comparison in SetColorAndOpacity decides
// whether a repaint follows.
void UTextBlock::SetOpacity(float InOpacity)
{
	FLinearColor Color = ColorAndOpacity.GetSpecifiedColor();
	Color.A = InOpacity;
	SetColorAndOpacity(FSlateColor(Color));
}

void UTextBlock::SetFont(FSlateFontInfo InFontInfo)
{
	if (Font != InFontInfo)
	{
		Font = InFontInfo;
		bWidthForTheseWords = false;
		InvalidateSlate(EInvalidateWidgetReason::Layout);
	}
}

// The desired size takes no account of the shadow, so moving it needs no new layout.
void UTextBlock::SetShadowOffset(FVector2D InShadowOffset)
{
	ShadowOffset = InShadowOffset;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UTextBlock::SetShadowColorAndOpacity(FLinearColor InShadowColorAndOpacity)
{
	ShadowColorAndOpacity = InShadowColorAndOpacity;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UTextBlock::SetMinDesiredWidth(float InMinDesiredWidth)
{
	MinDesiredWidth = InMinDesiredWidth;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UTextBlock::SetTextOverflowPolicy(ETextOverflowPolicy InOverflowPolicy)
{
	TextOverflowPolicy = InOverflowPolicy;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

// An explicit WrapTextAt wins over automatic wrapping and is used without taking off the margins.
// Zero means no wrapping.
float UTextBlock::WrapWidthFor(float AllottedWidth) const
{
	if (WrapTextAt > 0.0f)
	{
		return WrapTextAt;
	}
	if (AutoWrapText && AllottedWidth > 0.0f)
	{
		// Example: 200 allotted with side margins of 10 gives 180. The floor of 1 matters when the
		// margins use up the width, since a result of 0 would turn wrapping off.
		return std::max(1.0f, AllottedWidth - Margin.Left - Margin.Right);
	}
	return 0.0f;
}

// The height comes from the wrapped measure even while the width is widened to the whole line.
FVector2D UTextBlock::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FSlateFontMeasure Measure;
	const FString String = Text.ToString();
	FVector2D Size =
	    Measure.MeasureWrapped(String, Font, WrapWidthFor(LastAllottedWidth), LineHeightPercentage);
	if (AutoWrapText && WrapTextAt <= 0.0f && !bWidthForTheseWords)
	{
		// Until layout has given these words a width they ask for their whole
		// line, so that a space taking its content's width gives them what
		// they need and not what the words before them took; the line wraps
		// on the next measure if that is less.
		Size.X = std::max(Size.X, Measure.MeasureWrapped(String, Font, 0.0f, LineHeightPercentage).X);
	}
	// The minimum is compared after the margins are added: text 80 wide with side margins of 5
	// makes 90, and a minimum of 100 raises it to 100.
	return FVector2D(std::max(static_cast<double>(MinDesiredWidth), Size.X + Margin.Left + Margin.Right),
	                 Size.Y + Margin.Top + Margin.Bottom);
}

int32 UTextBlock::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                             const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                             int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const float Width = static_cast<float>(AllottedGeometry.GetLocalSize().X);
	// This runs before the empty-text return, so empty text records its width too. Storing both
	// values makes the condition false on the next paint at the same width, which stops the widget
	// from asking for layout on every paint.
	if (AutoWrapText && WrapTextAt <= 0.0f && (Width != LastAllottedWidth || !bWidthForTheseWords))
	{
		// The wrapped size depends on the width layout gave: measure again for it.
		LastAllottedWidth = Width;
		bWidthForTheseWords = true;
		InvalidateSlate(EInvalidateWidgetReason::Layout);
	}
	const FString String = Text.ToString();
	if (String.IsEmpty())
	{
		return LayerId;
	}
	FSlateTextLayoutSettings Layout;
	// Uses the width of this paint, so the drawn lines fit the current geometry even when the
	// desired size is still to be measured again.
	Layout.WrapWidth = WrapWidthFor(Width);
	Layout.Justification = Justification;
	Layout.bEllipsis = TextOverflowPolicy == ETextOverflowPolicy::Ellipsis;
	Layout.LineHeightPercentage = LineHeightPercentage;
	// The margins come off the size here, and their top-left corner is added to the position in
	// the draw calls.
	const FVector2D Box = AllottedGeometry.GetLocalSize() - Margin.GetDesiredSize();
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	int32 Layer = LayerId;
	if (ShadowColorAndOpacity.A > 0.0f)
	{
		FLinearColor Shadow = ShadowColorAndOpacity;
		// The shadow fades with the inherited opacity but keeps its own colour; the text's own
		// alpha is not applied to it.
		Shadow.A *= InWidgetStyle.GetColorAndOpacityTint().A;
		FSlateFontInfo ShadowFont = Font;
		// The shadow is drawn from a copy of the font without an outline, so Font keeps its
		// setting for the text itself.
		ShadowFont.OutlineSettings.OutlineSize = 0;
		FSlateDrawElement::MakeText(OutDrawElements, Layer,
		                            AllottedGeometry.ToPaintGeometry(Margin.GetTopLeft() + ShadowOffset, Box),
		                            String, ShadowFont, Layout, Effect, Shadow);
		// Lifts the text above its shadow. Without a shadow the text stays on LayerId, so the
		// returned layer is the one it was drawn on.
		++Layer;
	}
	// The inherited foreground colour is passed in so that a text colour defined in terms of it
	// can be resolved.
	const FLinearColor Tint =
	    InWidgetStyle.GetColorAndOpacityTint() * ColorAndOpacity.GetColor(InWidgetStyle.GetForegroundColor());
	FSlateDrawElement::MakeText(OutDrawElements, Layer,
	                            AllottedGeometry.ToPaintGeometry(Margin.GetTopLeft(), Box), String, Font,
	                            Layout, Effect, Tint);
	return Layer;
}
