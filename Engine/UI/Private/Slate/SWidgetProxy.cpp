/*
 * Forwards the Slate calls for measuring, arranging, painting and input to a matching hook on the
 * owning UWidget. Each method resolves the weak Owner afresh and falls back to a neutral answer
 * when it yields null: zero size, no children, the incoming layer or an unhandled reply. Handlers
 * that return an FReply share one macro, while those returning nothing test the pointer
 * themselves. No result is kept here, so the UWidget stays the only source of state.
 */
#include "SWidgetProxy.h"

// Goes with GetChildAt: a count of zero for a lost owner keeps loops such as the one in
// SlatePrepass from asking for a child.
int32 SWidgetProxy::GetNumChildren() const
{
	const UWidget* Widget = Owner.Get();
	return Widget != nullptr ? Widget->GetSlateChildCount() : 0;
}

// TakeWidget supplies the child's own Slate widget. A TSharedRef cannot be null, so a missing
// owner or child goes to the base version, whose check fails. Callers must therefore stay below
// GetNumChildren.
TSharedRef<SWidget> SWidgetProxy::GetChildAt(int32 Index) const
{
	UWidget* Child = Owner.Get() != nullptr ? Owner.Get()->GetSlateChild(Index) : nullptr;
	return Child != nullptr ? Child->TakeWidget() : SWidget::GetChildAt(Index);
}

FName SWidgetProxy::GetType() const
{
	const UWidget* Widget = Owner.Get();
	return Widget != nullptr ? Widget->GetSlateTypeName() : FName(TEXT("SNullWidget"));
}

bool SWidgetProxy::SupportsKeyboardFocus() const
{
	const UWidget* Widget = Owner.Get();
	return Widget != nullptr && Widget->SlateSupportsKeyboardFocus();
}

FString SWidgetProxy::ToString() const
{
	const UWidget* Widget = Owner.Get();
	// Both arms of the conditional must be FString to match GetName, hence the explicit
	// construction.
	return GetTypeAsString() + TEXT(" ") + (Widget != nullptr ? Widget->GetName() : FString(TEXT("(gone)")));
}

// The zero size shows only when SlatePrepass next recomputes this widget, because it keeps the old
// DesiredSize while the scale is the same and nothing has invalidated it.
FVector2D SWidgetProxy::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const UWidget* Widget = Owner.Get();
	return Widget != nullptr ? Widget->SlateComputeDesiredSize(LayoutScaleMultiplier) : FVector2D::ZeroVector;
}

void SWidgetProxy::OnArrangeChildren(const FGeometry& AllottedGeometry,
                                     FArrangedChildren& ArrangedChildren) const
{
	if (const UWidget* Widget = Owner.Get())
	{
		Widget->SlateArrangeChildren(AllottedGeometry, ArrangedChildren);
	}
}

// Returning LayerId unchanged for a lost owner says that no layer was used up, so a parent
// stacking its children does not leave a gap.
int32 SWidgetProxy::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                            const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                            int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const UWidget* Widget = Owner.Get();
	return Widget != nullptr ? Widget->SlatePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements,
	                                              LayerId, InWidgetStyle, bParentEnabled)
	                         : LayerId;
}

// Expands to a declaration and a return, so it must be the last statement of a function body, used
// once, and never under an if without braces. Call is pasted after the arrow; its commas sit
// inside parentheses, so it still counts as one macro argument.
#define VANDREL_PROXY_REPLY(Call)                                                                            \
	UWidget* Widget = Owner.Get();                                                                           \
	return Widget != nullptr ? Widget->Call : FReply::Unhandled()

FReply SWidgetProxy::OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	VANDREL_PROXY_REPLY(SlateOnPreviewKeyDown(MyGeometry, InKeyEvent));
}

FReply SWidgetProxy::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	VANDREL_PROXY_REPLY(SlateOnKeyDown(MyGeometry, InKeyEvent));
}

FReply SWidgetProxy::OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	VANDREL_PROXY_REPLY(SlateOnKeyUp(MyGeometry, InKeyEvent));
}

FReply SWidgetProxy::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	VANDREL_PROXY_REPLY(SlateOnKeyChar(MyGeometry, InCharacterEvent));
}

FReply SWidgetProxy::OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	VANDREL_PROXY_REPLY(SlateOnPreviewMouseButtonDown(MyGeometry, MouseEvent));
}

FReply SWidgetProxy::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	VANDREL_PROXY_REPLY(SlateOnMouseButtonDown(MyGeometry, MouseEvent));
}

FReply SWidgetProxy::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	VANDREL_PROXY_REPLY(SlateOnMouseButtonUp(MyGeometry, MouseEvent));
}

FReply SWidgetProxy::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	VANDREL_PROXY_REPLY(SlateOnMouseMove(MyGeometry, MouseEvent));
}

FReply SWidgetProxy::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	VANDREL_PROXY_REPLY(SlateOnMouseWheel(MyGeometry, MouseEvent));
}

// Focus gain has a reply to give and so uses the macro; OnFocusLost returns nothing and simply
// does no work without an owner.
FReply SWidgetProxy::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	VANDREL_PROXY_REPLY(SlateOnFocusReceived(MyGeometry, InFocusEvent));
}

#undef VANDREL_PROXY_REPLY

void SWidgetProxy::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (UWidget* Widget = Owner.Get())
	{
		Widget->SlateOnMouseEnter(MyGeometry, MouseEvent);
	}
}

void SWidgetProxy::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	if (UWidget* Widget = Owner.Get())
	{
		Widget->SlateOnMouseLeave(MouseEvent);
	}
}

void SWidgetProxy::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	if (UWidget* Widget = Owner.Get())
	{
		Widget->SlateOnMouseCaptureLost(CaptureLostEvent);
	}
}

void SWidgetProxy::OnFocusLost(const FFocusEvent& InFocusEvent)
{
	if (UWidget* Widget = Owner.Get())
	{
		Widget->SlateOnFocusLost(InFocusEvent);
	}
}

// InCurrentTime is dropped: the owner's hook gets only the geometry and the time step.
void SWidgetProxy::Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime)
{
	if (UWidget* Widget = Owner.Get())
	{
		Widget->SlateTick(AllottedGeometry, InDeltaTime);
	}
}
