/*
 * Gives widgets their shared behaviour: cached measuring, painting with inherited state,
 * invalidation and default event replies. SlatePrepass stores desired sizes from the leaves up,
 * arranging can then use them, and Paint draws with the resulting geometry. Setters call
 * Invalidate, which always advances a global serial and, for changes that affect layout, marks the
 * widget and its ancestors for a new prepass. Those upward walks depend on the parent links that
 * SlatePrepass refreshes.
 */
#include "Widgets/SWidget.h"

#include "Framework/Application/SlateApplication.h"
#include "Misc/AssertionMacros.h"

#include <algorithm>

namespace
{
// Advances on every invalidation, so comparing a remembered value shows whether anything changed
// since. Neither counter is atomic, so invalidating and painting must stay on one thread.
uint64 GInvalidationSerial = 1;
int32 GVolatilePainted = 0;
} // namespace

namespace UE::Slate
{
uint64 GetInvalidationSerial()
{
	return GInvalidationSerial;
}

void NoteInvalidation()
{
	++GInvalidationSerial;
}

int32 GetVolatileWidgetsPainted()
{
	return GVolatilePainted;
}

void ResetVolatileWidgetsPainted()
{
	GVolatilePainted = 0;
}
} // namespace UE::Slate

void SWidget::SlatePrepass(float InLayoutScaleMultiplier)
{
	// A clean widget ends the walk here together with its whole subtree. That is sound only
	// because Invalidate marks all ancestors of a changed widget. A new scale forces the work even
	// when nothing is marked.
	if (!bNeedsPrepass && PrepassLayoutScale == InLayoutScaleMultiplier)
	{
		return;
	}
	const TSharedRef<SWidget> Self = AsShared();
	const int32 Count = GetNumChildren();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const TSharedRef<SWidget> Child = GetChildAt(Index);
		Child->AssignParentWidget(Self);
		// A collapsed child gets its parent link but no measuring, so its DesiredSize may be out
		// of date.
		if (Child->GetVisibility() != EVisibility::Collapsed)
		{
			Child->SlatePrepass(InLayoutScaleMultiplier);
		}
	}
	// Runs after the loop because a parent's size usually builds on its children's DesiredSize.
	DesiredSize = ComputeDesiredSize(InLayoutScaleMultiplier);
	PrepassLayoutScale = InLayoutScaleMultiplier;
	bNeedsPrepass = false;
}

void SWidget::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	OnArrangeChildren(AllottedGeometry, ArrangedChildren);
}

int32 SWidget::Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                     const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
                     const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Stored before the visibility test, so a hidden widget that gets painted still has its latest
	// geometry.
	CachedGeometry = AllottedGeometry;
	if (!Visibility.IsVisible())
	{
		return LayerId;
	}
	if (bForceVolatile)
	{
		++GVolatilePainted;
	}
	FWidgetStyle ContentStyle = InWidgetStyle;
	// Opacity is blended into a copy of the style, so it reaches the descendants without changing
	// what siblings receive.
	ContentStyle.BlendOpacity(RenderOpacity);
	const bool bClips = Clipping == EWidgetClipping::ClipToBounds ||
	                    Clipping == EWidgetClipping::ClipToBoundsAlways ||
	                    Clipping == EWidgetClipping::ClipToBoundsWithoutIntersecting;
	if (bClips)
	{
		OutDrawElements.PushClip(FSlateClippingZone(AllottedGeometry));
	}
	// Passing on the combined enabled state greys out a whole subtree without touching the
	// children's own flags.
	const int32 Result = OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId,
	                             ContentStyle, bParentEnabled && bEnabled);
	// Must mirror the push above; an unmatched clip would go on cutting whatever is painted next.
	if (bClips)
	{
		OutDrawElements.PopClip();
	}
	return Result;
}

int32 SWidget::PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& ArrangedChildren,
                                     const FSlateRect& MyCullingRect,
                                     FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                     const FWidgetStyle& InWidgetStyle, bool bParentEnabled,
                                     bool bLayerPerChild) const
{
	int32 MaxLayer = LayerId;
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		// With a layer per child, starting from 5, the first child paints at 6; if it returns 8,
		// the next starts at 9. Otherwise all children start at 5 and may share layers, and the
		// highest one used is returned.
		const int32 ChildLayer = bLayerPerChild ? MaxLayer + 1 : LayerId;
		const int32 Painted = Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements,
		                                          ChildLayer, InWidgetStyle, bParentEnabled);
		MaxLayer = std::max(MaxLayer, Painted);
	}
	return MaxLayer;
}

// A reason of Paint alone advances the serial and leaves measured sizes valid. The layout reasons
// also mark every ancestor, since one clean ancestor would stop SlatePrepass before it got down
// here.
void SWidget::Invalidate(EInvalidateWidgetReason InvalidateReason)
{
	UE::Slate::NoteInvalidation();
	if (EnumHasAnyFlags(InvalidateReason, EInvalidateWidgetReason::Layout |
	                                          EInvalidateWidgetReason::Visibility |
	                                          EInvalidateWidgetReason::ChildOrder))
	{
		for (SWidget* Widget = this; Widget != nullptr;)
		{
			Widget->bNeedsPrepass = true;
			const TSharedPtr<SWidget> Parent = Widget->GetParentWidget();
			Widget = Parent.Get();
		}
	}
}

// Serves widgets without children; any widget that reports some must override it. The return only
// satisfies the reference type, which cannot be null.
TSharedRef<SWidget> SWidget::GetChildAt(int32 Index) const
{
	UE_CORE_CHECKF(false, "GetChildAt on a widget without children");
	return const_cast<SWidget*>(this)->AsShared();
}

// The walk starts at the widget itself, so a widget counts as its own descendant. A null Ancestor
// gives false.
bool SWidget::IsDescendantOf(const SWidget* Ancestor) const
{
	for (const SWidget* Widget = this; Widget != nullptr;)
	{
		if (Widget == Ancestor)
		{
			return true;
		}
		const TSharedPtr<SWidget> Parent = Widget->GetParentWidget();
		Widget = Parent.Get();
	}
	return false;
}

void SWidget::SetVisibility(EVisibility InVisibility)
{
	if (Visibility != InVisibility)
	{
		// Going from Visible to Hidden keeps the space and only needs a repaint, whereas Collapsed
		// gives the space up and forces a new layout.
		const bool bSpaceChanged = Visibility.TakesSpace() != InVisibility.TakesSpace();
		Visibility = InVisibility;
		Invalidate(bSpaceChanged ? EInvalidateWidgetReason::Layout : EInvalidateWidgetReason::Paint);
	}
}

void SWidget::SetEnabled(bool bInEnabled)
{
	if (bEnabled != bInEnabled)
	{
		bEnabled = bInEnabled;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

// Asks the whole parent chain, as one disabled ancestor disables everything beneath it. Paint gets
// the same answer from the top down through bParentEnabled.
bool SWidget::IsEnabledInTree() const
{
	for (const SWidget* Widget = this; Widget != nullptr;)
	{
		if (!Widget->bEnabled)
		{
			return false;
		}
		const TSharedPtr<SWidget> Parent = Widget->GetParentWidget();
		Widget = Parent.Get();
	}
	return true;
}

void SWidget::SetRenderOpacity(float InOpacity)
{
	if (RenderOpacity != InOpacity)
	{
		RenderOpacity = InOpacity;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

// Invalidates even when the same transform is set again, as there is no comparison like those in
// the other setters.
void SWidget::SetRenderTransform(TOptional<FSlateRenderTransform> InTransform)
{
	RenderTransform = InTransform;
	// Children's geometry follows the transform: arrange again.
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SWidget::SetRenderTransformPivot(const FVector2D& InPivot)
{
	if (RenderTransformPivot != InPivot)
	{
		RenderTransformPivot = InPivot;
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

// Clipping is read only while painting, so measured sizes stay valid.
void SWidget::SetClipping(EWidgetClipping InClipping)
{
	if (Clipping != InClipping)
	{
		Clipping = InClipping;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

bool SWidget::HasKeyboardFocus() const
{
	if (!FSlateApplication::IsInitialized())
	{
		return false;
	}
	return FSlateApplication::Get().GetKeyboardFocusedWidget().Get() == this;
}

bool SWidget::HasFocusedDescendants() const
{
	if (!FSlateApplication::IsInitialized())
	{
		return false;
	}
	const TSharedPtr<SWidget> Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
	// The widget itself is ruled out first because IsDescendantOf would accept it.
	return Focused.IsValid() && Focused.Get() != this && Focused->IsDescendantOf(this);
}

bool SWidget::HasMouseCapture() const
{
	return FSlateApplication::IsInitialized() && FSlateApplication::Get().GetMouseCaptor().Get() == this;
}

// This and the defaults below decline the event, which leaves it free to go on to other widgets.
// Override only those a widget wants to take.
FReply SWidget::OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

// SWidgetProxy replaces this with its owner's answer and gives the same unhandled reply once the
// owner is gone.
FReply SWidget::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	return FReply::Unhandled();
}
