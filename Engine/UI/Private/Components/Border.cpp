/*
 * Draws a tinted background brush behind a single piece of content and places that content by
 * padding and alignment. Those layout values live twice, on the border and on its slot, and the
 * setters on either side write both copies. Measuring and arranging read the border's copy, so a
 * change that reached only the slot would not move anything. Painting puts the background on one
 * layer and the content on the next.
 */
#include "Components/Border.h"

#include "Blueprint/WidgetLook.h"
#include "Engine/Texture2D.h"
#include "Layout/LayoutUtils.h"
#include "Materials/MaterialInterface.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(UBorderSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UBorder, UMG) {}

VANDREL_WIDGET_LOOK(UBorder)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Background"), &UBorder::Background);
	FWidgetLook::Field(TEXT("BrushColor"), &UBorder::BrushColor);
	FWidgetLook::Field(TEXT("ContentColorAndOpacity"), &UBorder::ContentColorAndOpacity);
	FWidgetLook::Field(TEXT("Padding"), &UBorder::Padding);
	FWidgetLook::Field(TEXT("HorizontalAlignment"), &UBorder::HorizontalAlignment);
	FWidgetLook::Field(TEXT("VerticalAlignment"), &UBorder::VerticalAlignment);
	FWidgetLook::Field(TEXT("DesiredSizeScale"), &UBorder::DesiredSizeScale);
}

void UBorderSlot::SetPadding(FMargin InPadding)
{
	// The base setter stores the value and invalidates the parent's layout; the border's copy is
	// then written directly. Calling the border's own setter here would only write the slot a
	// second time.
	UAlignedSlot::SetPadding(InPadding);
	// The cast gives null when the slot has no parent or sits in another kind of panel, and then
	// just the slot changes.
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->Padding = InPadding;
	}
}

void UBorderSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	UAlignedSlot::SetHorizontalAlignment(InHorizontalAlignment);
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->HorizontalAlignment = InHorizontalAlignment;
	}
}

void UBorderSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	UAlignedSlot::SetVerticalAlignment(InVerticalAlignment);
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->VerticalAlignment = InVerticalAlignment;
	}
}

UBorder::UBorder()
{
	Background.DrawAs = ESlateBrushDrawType::Image;
}

// A new slot takes over the border's current values, replacing its own defaults, so the two copies
// agree from the start.
void UBorder::OnSlotAdded(UPanelSlot* InSlot)
{
	if (UBorderSlot* BorderSlot = Cast<UBorderSlot>(InSlot))
	{
		BorderSlot->Padding = Padding;
		BorderSlot->HorizontalAlignment = HorizontalAlignment;
		BorderSlot->VerticalAlignment = VerticalAlignment;
	}
}

void UBorder::SetBrush(const FSlateBrush& InBrush)
{
	Background = InBrush;
	// The desired size does not depend on the brush, so a repaint is enough and no layout is
	// requested.
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UBorder::SetBrushFromTexture(UTexture2D* Texture)
{
	Background.SetResourceObject(Texture);
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UBorder::SetBrushFromMaterial(UMaterialInterface* Material)
{
	Background.SetResourceObject(Material);
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UBorder::SetBrushColor(FLinearColor InBrushColor)
{
	// Setting the same colour again costs no repaint.
	if (BrushColor != InBrushColor)
	{
		BrushColor = InBrushColor;
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
}

void UBorder::SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity)
{
	ContentColorAndOpacity = InContentColorAndOpacity;
	InvalidateSlate(EInvalidateWidgetReason::Paint);
}

void UBorder::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	// Without content there is no slot to update; the border keeps the value and OnSlotAdded hands
	// it to the next slot.
	if (UAlignedSlot* Content = Cast<UAlignedSlot>(GetContentSlot()))
	{
		Content->Padding = InPadding;
	}
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UBorder::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UAlignedSlot* Content = Cast<UAlignedSlot>(GetContentSlot()))
	{
		Content->HorizontalAlignment = InHorizontalAlignment;
	}
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UBorder::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UAlignedSlot* Content = Cast<UAlignedSlot>(GetContentSlot()))
	{
		Content->VerticalAlignment = InVerticalAlignment;
	}
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

// Measures content plus padding, then scales the sum. Content of 100 by 20 with a padding of 4 on
// each side gives 108 by 28, and a DesiredSizeScale of 2 on both axes makes that 216 by 56.
FVector2D UBorder::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	FVector2D Child = FVector2D::ZeroVector;
	if (const UWidget* Content = GetContent())
	{
		// TakeWidget is called on a non-const widget, hence the const_cast in this const method.
		const TSharedRef<SWidget> Widget = const_cast<UWidget*>(Content)->TakeWidget();
		// Collapsed content takes no room, but the padding still counts.
		if (Widget->GetVisibility() != EVisibility::Collapsed)
		{
			Child = Widget->GetDesiredSize();
		}
	}
	return (Child + Padding.GetDesiredSize()) * DesiredSizeScale;
}

void UBorder::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                   FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	UWidget* Content = GetContent();
	if (Content == nullptr)
	{
		return;
	}
	const TSharedRef<SWidget> Child = Content->TakeWidget();
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const FVector2D Desired = Child->GetDesiredSize();
	// Each axis is solved separately into an offset and a size within the border, from the
	// allotted length, padding, desired length and alignment.
	const FAlignmentResult X = AlignHorizontal(Allotted.X, Padding, Desired.X, HorizontalAlignment);
	const FAlignmentResult Y = AlignVertical(Allotted.Y, Padding, Desired.Y, VerticalAlignment);
	ArrangedChildren.AddWidget(FArrangedWidget(
	    Child, AllottedGeometry.MakeChild(*Child, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size))));
}

int32 UBorder::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                          const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                          int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	// BrushColor tints only this box. The content gets the inherited style blended with
	// ContentColorAndOpacity instead, so the two can be coloured independently.
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Background,
	                           Effect, InWidgetStyle.GetColorAndOpacityTint() * BrushColor);
	FWidgetStyle ContentStyle = InWidgetStyle;
	ContentStyle.BlendColorAndOpacityTint(ContentColorAndOpacity);
	// Children start one layer higher so that the background cannot cover them.
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, ContentStyle,
	                     bParentEnabled, false);
}
