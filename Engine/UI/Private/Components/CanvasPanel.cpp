/*
 * Places each child freely by anchors, offsets, alignment and z-order. Anchors are fractions of
 * the panel's size, and the offsets change meaning with them: on an axis where the anchors
 * coincide they are position and size, on a stretched axis they are margins. ArrangeCanvasChild
 * resolves one child this way, and the panel calls it for its slots in z-order. The slot setters
 * and the look entries write the same LayoutData, so they overwrite one another where they
 * overlap.
 */
#include "Components/CanvasPanel.h"

#include "Blueprint/WidgetLook.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UCanvasPanelSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UCanvasPanel, UMG) {}

UCanvasPanel::UCanvasPanel()
{
	// The panel itself takes no pointer hits, so it does not block what lies behind its empty
	// areas, while its children can still be hit.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

VANDREL_WIDGET_LOOK(UCanvasPanelSlot)
{
	using UE::UI::FWidgetLook;
	// These values sit inside LayoutData and are no direct members of the slot, so each entry
	// brings its own function for reading and one for copying.
	FWidgetLook::Register(
	    UCanvasPanelSlot::StaticClass(), TEXT("Offsets"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error) {
		    return UE::UI::ReadLookValue(Value, static_cast<UCanvasPanelSlot*>(Object)->LayoutData.Offsets,
		                                 Error);
	    },
	    [](UObject* To, const UObject* From)
	    {
		    static_cast<UCanvasPanelSlot*>(To)->LayoutData.Offsets =
		        static_cast<const UCanvasPanelSlot*>(From)->LayoutData.Offsets;
	    });
	FWidgetLook::Register(
	    UCanvasPanelSlot::StaticClass(), TEXT("Anchors"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error) {
		    return UE::UI::ReadLookValue(Value, static_cast<UCanvasPanelSlot*>(Object)->LayoutData.Anchors,
		                                 Error);
	    },
	    [](UObject* To, const UObject* From)
	    {
		    static_cast<UCanvasPanelSlot*>(To)->LayoutData.Anchors =
		        static_cast<const UCanvasPanelSlot*>(From)->LayoutData.Anchors;
	    });
	FWidgetLook::Register(
	    UCanvasPanelSlot::StaticClass(), TEXT("Alignment"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error) {
		    return UE::UI::ReadLookValue(Value, static_cast<UCanvasPanelSlot*>(Object)->LayoutData.Alignment,
		                                 Error);
	    },
	    [](UObject* To, const UObject* From)
	    {
		    static_cast<UCanvasPanelSlot*>(To)->LayoutData.Alignment =
		        static_cast<const UCanvasPanelSlot*>(From)->LayoutData.Alignment;
	    });
	// Position and size are the offsets of a point anchor.
	FWidgetLook::Register(
	    UCanvasPanelSlot::StaticClass(), TEXT("Position"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error)
	    {
		    // Reading into a local first leaves the slot unchanged when the value is bad. Only
		    // left and top are written; right and bottom stay as they were.
		    FVector2D Position;
		    if (!UE::UI::ReadLookValue(Value, Position, Error))
		    {
			    return false;
		    }
		    FMargin& Offsets = static_cast<UCanvasPanelSlot*>(Object)->LayoutData.Offsets;
		    Offsets.Left = static_cast<float>(Position.X);
		    Offsets.Top = static_cast<float>(Position.Y);
		    return true;
	    },
	    [](UObject*, const UObject*) {});
	// Writes the other half of the offsets. Like the position, it has an empty copy function,
	// because the Offsets entry already copies all four sides.
	FWidgetLook::Register(
	    UCanvasPanelSlot::StaticClass(), TEXT("Size"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error)
	    {
		    FVector2D Size;
		    if (!UE::UI::ReadLookValue(Value, Size, Error))
		    {
			    return false;
		    }
		    FMargin& Offsets = static_cast<UCanvasPanelSlot*>(Object)->LayoutData.Offsets;
		    Offsets.Right = static_cast<float>(Size.X);
		    Offsets.Bottom = static_cast<float>(Size.Y);
		    return true;
	    },
	    [](UObject*, const UObject*) {});
	FWidgetLook::Field(TEXT("AutoSize"), &UCanvasPanelSlot::bAutoSize);
	FWidgetLook::Field(TEXT("ZOrder"), &UCanvasPanelSlot::ZOrder);
}

void UCanvasPanelSlot::SetLayout(const FAnchorData& InLayoutData)
{
	LayoutData = InLayoutData;
	InvalidateParentLayout();
}

// Left and top hold the position only on an axis that is not stretched; on a stretched one they
// are the margin to the lower anchor.
void UCanvasPanelSlot::SetPosition(FVector2D InPosition)
{
	LayoutData.Offsets.Left = static_cast<float>(InPosition.X);
	LayoutData.Offsets.Top = static_cast<float>(InPosition.Y);
	InvalidateParentLayout();
}

void UCanvasPanelSlot::SetSize(FVector2D InSize)
{
	// On a stretched axis these same fields are margins to the upper anchor, so there a larger
	// value makes the child smaller.
	LayoutData.Offsets.Right = static_cast<float>(InSize.X);
	LayoutData.Offsets.Bottom = static_cast<float>(InSize.Y);
	InvalidateParentLayout();
}

void UCanvasPanelSlot::SetOffsets(FMargin InOffset)
{
	LayoutData.Offsets = InOffset;
	InvalidateParentLayout();
}

void UCanvasPanelSlot::SetAnchors(FAnchors InAnchors)
{
	LayoutData.Anchors = InAnchors;
	InvalidateParentLayout();
}

void UCanvasPanelSlot::SetAlignment(FVector2D InAlignment)
{
	LayoutData.Alignment = InAlignment;
	InvalidateParentLayout();
}

void UCanvasPanelSlot::SetAutoSize(bool InbAutoSize)
{
	bAutoSize = InbAutoSize;
	InvalidateParentLayout();
}

// Order is decided while arranging, so a new z-order needs a new layout and not just a repaint.
void UCanvasPanelSlot::SetZOrder(int32 InZOrder)
{
	ZOrder = InZOrder;
	InvalidateParentLayout();
}

namespace UE::Slate::Layout
{
// Solves the two axes independently, so a child may stretch across and keep a fixed height. The
// results are in the parent's local space.
void ArrangeCanvasChild(const FVector2D& ParentSize, const FAnchors& Anchors, const FMargin& Offsets,
                        const FVector2D& Alignment, bool bAutoSize, const FVector2D& ChildDesired,
                        FVector2D& OutPosition, FVector2D& OutSize)
{
	const FVector2D Size = bAutoSize ? ChildDesired : FVector2D(Offsets.Right, Offsets.Bottom);
	// Alignment is the point of the child that sits on the anchor, as a fraction of its size: 0 is
	// its left or top edge, 0.5 its middle, 1 its right or bottom edge.
	const FVector2D AlignmentOffset = Size * Alignment;
	const FVector2D AnchorMin = Anchors.Minimum * ParentSize;
	const FVector2D AnchorMax = Anchors.Maximum * ParentSize;
	if (Anchors.IsStretchedHorizontal())
	{
		// Stretched: the offsets are the margins to the two anchors.
		OutPosition.X = AnchorMin.X + Offsets.Left;
		// In a parent 1000 wide, anchors 0 and 1 with a left offset of 10 and a right offset of 20
		// give position 10 and width 970. Alignment and auto size play no part on a stretched
		// axis.
		OutSize.X = AnchorMax.X - Offsets.Right - OutPosition.X;
	}
	else
	{
		// In the same parent, an anchor of 0.5, no left offset, a width of 200 and an alignment of
		// 0.5 give 500 - 100 = 400, which centres the child.
		OutPosition.X = AnchorMin.X + Offsets.Left - AlignmentOffset.X;
		OutSize.X = Size.X;
	}
	if (Anchors.IsStretchedVertical())
	{
		OutPosition.Y = AnchorMin.Y + Offsets.Top;
		OutSize.Y = AnchorMax.Y - Offsets.Bottom - OutPosition.Y;
	}
	else
	{
		OutPosition.Y = AnchorMin.Y + Offsets.Top - AlignmentOffset.Y;
		OutSize.Y = Size.Y;
	}
}
} // namespace UE::Slate::Layout

FVector2D UCanvasPanel::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	// The extent of the children pinned to the top left, as they would be placed.
	FVector2D Desired = FVector2D::ZeroVector;
	for (const UPanelSlot* Each : Slots)
	{
		const UCanvasPanelSlot* Slot = Cast<UCanvasPanelSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FAnchorData& Data = Slot->LayoutData;
		const FVector2D Size =
		    Slot->bAutoSize ? Child->GetDesiredSize() : FVector2D(Data.Offsets.Right, Data.Offsets.Bottom);
		// Other anchors depend on the panel's final size, which is not known while measuring, so
		// those children add nothing on that axis. The axes are tested separately.
		if (!Data.Anchors.IsStretchedHorizontal() && Data.Anchors.Minimum.X == 0.0)
		{
			// This is the child's right edge. A left offset of 10, a width of 100 and an alignment
			// of 0.5 give 10 - 50 + 100 = 60. Starting from zero, the maximum never turns
			// negative.
			Desired.X = std::max(Desired.X, Data.Offsets.Left - Size.X * Data.Alignment.X + Size.X);
		}
		if (!Data.Anchors.IsStretchedVertical() && Data.Anchors.Minimum.Y == 0.0)
		{
			Desired.Y = std::max(Desired.Y, Data.Offsets.Top - Size.Y * Data.Alignment.Y + Size.Y);
		}
	}
	return Desired;
}

void UCanvasPanel::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                        FArrangedChildren& ArrangedChildren) const
{
	// Lower z-orders first; equal ones in slot order.
	TArray<const UCanvasPanelSlot*> Ordered;
	// Slots without content are dropped here, so the loops below need no null checks.
	for (const UPanelSlot* Each : Slots)
	{
		if (const UCanvasPanelSlot* Slot = Cast<UCanvasPanelSlot>(Each);
		    Slot != nullptr && Slot->Content != nullptr)
		{
			Ordered.Add(Slot);
		}
	}
	// A plain sort could swap children with equal z-order from one layout to the next; the stable
	// one keeps their slot order.
	std::stable_sort(Ordered.begin(), Ordered.end(),
	                 [](const UCanvasPanelSlot* A, const UCanvasPanelSlot* B)
	                 { return A->ZOrder < B->ZOrder; });
	for (const UCanvasPanelSlot* Slot : Ordered)
	{
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		FVector2D Position;
		FVector2D Size;
		UE::Slate::Layout::ArrangeCanvasChild(AllottedGeometry.GetLocalSize(), Slot->LayoutData.Anchors,
		                                      Slot->LayoutData.Offsets, Slot->LayoutData.Alignment,
		                                      Slot->bAutoSize, Child->GetDesiredSize(), Position, Size);
		ArrangedChildren.AddWidget(
		    FArrangedWidget(Child, AllottedGeometry.MakeChild(*Child, Position, Size)));
	}
}

int32 UCanvasPanel::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                               const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                               int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The panel draws nothing of its own, so its children start on the layer it was given rather
	// than one above.
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, true);
}
