/*
 * Scales a single child to suit the space the box is given. SlateComputeDesiredSize reports what
 * the child wants, then SlateArrangeChildren compares that with the allotted size, gets a factor
 * from ScaleFor and places the child with it. The child is still laid out at its own unscaled
 * size, and the factor travels in its geometry. The latest factor is kept in LastScale.
 */
#include "Components/ScaleBox.h"

#include "Blueprint/WidgetLook.h"
#include "Layout/LayoutUtils.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(UScaleBoxSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UScaleBox, UMG) {}

UScaleBox::UScaleBox()
{
	// Only the child can be hit, not the space left around it.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

VANDREL_WIDGET_LOOK(UScaleBox)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Stretch"), &UScaleBox::Stretch);
	FWidgetLook::Field(TEXT("StretchDirection"), &UScaleBox::StretchDirection);
	FWidgetLook::Field(TEXT("UserSpecifiedScale"), &UScaleBox::UserSpecifiedScale);
}

UScaleBoxSlot::UScaleBoxSlot()
{
	HorizontalAlignment = HAlign_Center;
	// A child that does not match the box is centred unless its slot says otherwise.
	VerticalAlignment = VAlign_Center;
}

void UScaleBox::SetStretch(EStretch::Type InStretch)
{
	Stretch = InStretch;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UScaleBox::SetStretchDirection(EStretchDirection::Type InStretchDirection)
{
	StretchDirection = InStretchDirection;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

void UScaleBox::SetUserSpecifiedScale(float InUserSpecifiedScale)
{
	UserSpecifiedScale = InUserSpecifiedScale;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

// Works out one factor for both axes. For a 400x300 box and a 200x100 child the ratios are 2 and
// 3: ScaleToFit takes 2 and leaves height over, ScaleToFill takes 3 and overflows in width.
float UScaleBox::ScaleFor(const FVector2D& Allotted, const FVector2D& Desired) const
{
	double Scale = 1.0;
	// A child with no extent on either axis would mean dividing by zero, so both ratios stay at 1.
	const bool bHasSize = Desired.X > 0.0 && Desired.Y > 0.0;
	const double ScaleX = bHasSize ? Allotted.X / Desired.X : 1.0;
	const double ScaleY = bHasSize ? Allotted.Y / Desired.Y : 1.0;
	switch (Stretch)
	{
	case EStretch::ScaleToFit:
		Scale = std::min(ScaleX, ScaleY);
		break;
	case EStretch::ScaleToFill:
		Scale = std::max(ScaleX, ScaleY);
		break;
	case EStretch::ScaleToFitX:
		Scale = ScaleX;
		break;
	case EStretch::ScaleToFitY:
		Scale = ScaleY;
		break;
	case EStretch::UserSpecified:
		Scale = UserSpecifiedScale;
		break;
	// Fill also lands here, since one factor cannot stretch two axes differently;
	// SlateArrangeChildren deals with it by size instead.
	default:
		Scale = 1.0;
		break;
	}
	// Applied after the mode is chosen, so it limits a user-specified scale too: 2 with DownOnly
	// becomes 1.
	if (StretchDirection == EStretchDirection::DownOnly)
	{
		Scale = std::min(Scale, 1.0);
	}
	else if (StretchDirection == EStretchDirection::UpOnly)
	{
		Scale = std::max(Scale, 1.0);
	}
	return static_cast<float>(Scale);
}

FVector2D UScaleBox::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const UPanelSlot* Slot = GetContentSlot();
	if (Slot == nullptr || Slot->Content == nullptr)
	{
		return FVector2D::ZeroVector;
	}
	const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
	if (Child->GetVisibility() == EVisibility::Collapsed)
	{
		return FVector2D::ZeroVector;
	}
	const FVector2D Desired = Child->GetDesiredSize();
	// The other modes depend on the allotted size, which is not known while measuring, so they ask
	// for the child's own size.
	return Stretch == EStretch::UserSpecified ? Desired * UserSpecifiedScale : Desired;
}

void UScaleBox::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                     FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	const UScaleBoxSlot* Slot = Cast<UScaleBoxSlot>(GetContentSlot());
	if (Slot == nullptr || Slot->Content == nullptr)
	{
		return;
	}
	const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const FVector2D Desired = Child->GetDesiredSize();
	LastScale = ScaleFor(Allotted, Desired);
	FVector2D ChildSize = Desired;
	// A child with no extent on either axis skips this and keeps its desired size.
	if (Stretch == EStretch::Fill && Desired.X > 0.0 && Desired.Y > 0.0)
	{
		// Fill stretches unevenly: the child gets the whole box at scale 1.
		ChildSize = Allotted;
		LastScale = 1.0f;
	}
	// The space the child covers in the box, used for alignment only. MakeChild gets the unscaled
	// ChildSize together with LastScale; passing the scaled size there would apply the factor
	// twice.
	const FVector2D Scaled = ChildSize * LastScale;
	const FAlignmentResult X = AlignHorizontal(Allotted.X, FMargin(), Scaled.X, Slot->HorizontalAlignment);
	const FAlignmentResult Y = AlignVertical(Allotted.Y, FMargin(), Scaled.Y, Slot->VerticalAlignment);
	// A uniformly scaled child may not match the box even when its slot says fill, so the
	// difference is split evenly. It can be negative: 600 scaled width in a 400 box gives -100, so
	// both sides overflow alike.
	const FVector2D Offset(Slot->HorizontalAlignment == HAlign_Fill ? (Allotted.X - Scaled.X) * 0.5
	                                                                : X.Offset,
	                       Slot->VerticalAlignment == VAlign_Fill ? (Allotted.Y - Scaled.Y) * 0.5 : Y.Offset);
	ArrangedChildren.AddWidget(
	    FArrangedWidget(Child, AllottedGeometry.MakeChild(*Child, Offset, ChildSize, LastScale)));
}

int32 UScaleBox::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                            const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                            int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, false);
}
