/*
 * Connects widget objects to the Slate widgets that show them. A UWidget keeps its settings in its
 * own fields and creates MyWidget on the first TakeWidget call; setters write the field and, if
 * MyWidget exists, pass the value on, while SynchronizeProperties sends the whole set after a
 * build. The helpers at the top walk the tree through panels and nested user widgets to run
 * construction and destruction and to tell whether a widget is on screen. The remaining methods
 * supply defaults for painting and input.
 */
#include "Components/Widget.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLook.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelWidget.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Slate/SWidgetProxy.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVisual, UMG)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UWidget, UMG)
{
	Class.Abstract();
}

VANDREL_WIDGET_LOOK(UWidget)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("ToolTipText"), &UWidget::ToolTipText);
	FWidgetLook::Field(TEXT("bIsEnabled"), &UWidget::bIsEnabled);
	FWidgetLook::Field(TEXT("bIsVolatile"), &UWidget::bIsVolatile);
	FWidgetLook::Field(TEXT("Visibility"), &UWidget::Visibility);
	FWidgetLook::Field(TEXT("RenderOpacity"), &UWidget::RenderOpacity);
	FWidgetLook::Field(TEXT("RenderTransform"), &UWidget::RenderTransform);
	FWidgetLook::Field(TEXT("RenderTransformPivot"), &UWidget::RenderTransformPivot);
	FWidgetLook::Field(TEXT("Clipping"), &UWidget::Clipping);
}

namespace UE::UI
{
EVisibility ToSlateVisibility(ESlateVisibility Visibility)
{
	switch (Visibility)
	{
	case ESlateVisibility::Collapsed:
		return EVisibility::Collapsed;
	case ESlateVisibility::Hidden:
		return EVisibility::Hidden;
	case ESlateVisibility::HitTestInvisible:
		return EVisibility::HitTestInvisible;
	case ESlateVisibility::SelfHitTestInvisible:
		return EVisibility::SelfHitTestInvisible;
	// Covers Visible itself and any value not listed above.
	default:
		return EVisibility::Visible;
	}
}

// Inverse of ToSlateVisibility; a value that matches none of the tests comes back as Visible.
ESlateVisibility FromSlateVisibility(EVisibility Visibility)
{
	if (Visibility == EVisibility::Collapsed)
	{
		return ESlateVisibility::Collapsed;
	}
	if (Visibility == EVisibility::Hidden)
	{
		return ESlateVisibility::Hidden;
	}
	if (Visibility == EVisibility::HitTestInvisible)
	{
		return ESlateVisibility::HitTestInvisible;
	}
	if (Visibility == EVisibility::SelfHitTestInvisible)
	{
		return ESlateVisibility::SelfHitTestInvisible;
	}
	return ESlateVisibility::Visible;
}

// Visits a parent before its children and accepts null, so an empty root needs no check by the
// caller. A nested user widget is not a panel, so its content is reached through the root of its
// WidgetTree.
void ForEachWidgetInSubtree(UWidget* Widget, const std::function<void(UWidget*)>& Visitor)
{
	if (Widget == nullptr)
	{
		return;
	}
	Visitor(Widget);
	if (const UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
	{
		for (UWidget* Child : Panel->GetAllChildren())
		{
			ForEachWidgetInSubtree(Child, Visitor);
		}
	}
	else if (const UUserWidget* User = Cast<UUserWidget>(Widget))
	{
		if (User->WidgetTree != nullptr)
		{
			ForEachWidgetInSubtree(User->WidgetTree->RootWidget, Visitor);
		}
	}
}

void ConstructUserWidgetsIn(UWidget* Widget)
{
	// The widgets are gathered before any is constructed, so construction code that changes the
	// tree does not disturb the walk.
	TArray<UUserWidget*> Users;
	ForEachWidgetInSubtree(Widget,
	                       [&](UWidget* Each)
	                       {
		                       if (UUserWidget* User = Cast<UUserWidget>(Each))
		                       {
			                       Users.Add(User);
		                       }
	                       });
	// Deepest first: a widget's children are on screen when its construction runs.
	for (int32 Index = Users.Num() - 1; Index >= 0; --Index)
	{
		Users[Index]->ConstructIfNeeded();
	}
}

// Runs in the opposite order to construction: an outer widget is destructed while the user widgets
// inside it have yet to be.
void DestructUserWidgetsIn(UWidget* Widget)
{
	TArray<UUserWidget*> Users;
	ForEachWidgetInSubtree(Widget,
	                       [&](UWidget* Each)
	                       {
		                       if (UUserWidget* User = Cast<UUserWidget>(Each))
		                       {
			                       Users.Add(User);
		                       }
	                       });
	for (UUserWidget* User : Users)
	{
		User->DestructIfConstructed();
	}
}

// Climbs to the topmost panel, then from a tree's root into the user widget that owns the tree,
// and repeats. The answer is true once a top widget is a user widget that is in the viewport or
// has a host component. Null gives false.
bool IsInLiveTree(const UWidget* Widget)
{
	const UWidget* Top = Widget;
	// The limit bounds the number of hops from one user widget to the next, so a cycle of
	// ownership cannot keep this loop running.
	for (int32 Guard = 0; Top != nullptr && Guard < 4096; ++Guard)
	{
		while (Top->Slot != nullptr && Top->Slot->Parent != nullptr)
		{
			Top = Top->Slot->Parent;
		}
		if (const UUserWidget* User = Cast<UUserWidget>(Top))
		{
			if (User->IsInViewport() || User->GetHostComponent() != nullptr)
			{
				return true;
			}
		}
		// The root of a user widget's tree continues in that user widget.
		const UWidgetTree* Tree = Cast<UWidgetTree>(Top->GetOuter());
		// A top widget that is not its tree's root has been detached from it, so nothing above it
		// can be showing it.
		if (Tree == nullptr || Tree->RootWidget != Top)
		{
			return false;
		}
		// If the tree's outer is not a widget the cast gives null, which ends the loop with false.
		Top = Cast<UWidget>(Tree->GetOuter());
	}
	return false;
}
} // namespace UE::UI

UWidget::UWidget() = default;

// The order matters: MyWidget must be set before SynchronizeProperties, which returns early
// without it, and OnWidgetRebuilt then sees a widget that already has its settings. Later calls
// return the same widget until ReleaseSlateResources drops it.
TSharedRef<SWidget> UWidget::TakeWidget()
{
	if (!MyWidget.IsValid())
	{
		MyWidget = RebuildWidget();
		SynchronizeProperties();
		OnWidgetRebuilt();
	}
	return MyWidget.ToSharedRef();
}

TSharedRef<SWidget> UWidget::RebuildWidget()
{
	return MakeShared<SWidgetProxy>(this);
}

// Settings changed before the Slate widget existed reach it here, so a new property that Slate
// must know about belongs here as well as in its setter.
void UWidget::SynchronizeProperties()
{
	if (!MyWidget.IsValid())
	{
		return;
	}
	MyWidget->SetVisibility(UE::UI::ToSlateVisibility(Visibility));
	MyWidget->SetEnabled(bIsEnabled);
	MyWidget->SetRenderOpacity(RenderOpacity);
	// An identity transform is sent as an unset optional, so Slate sees no render transform at all
	// instead of one that does nothing.
	MyWidget->SetRenderTransform(
	    RenderTransform.IsIdentity()
	        ? TOptional<FSlateRenderTransform>()
	        : TOptional<FSlateRenderTransform>(RenderTransform.ToSlateRenderTransform()));
	MyWidget->SetRenderTransformPivot(RenderTransformPivot);
	MyWidget->SetToolTipText(ToolTipText);
	MyWidget->SetClipping(Clipping);
	MyWidget->ForceVolatile(bIsVolatile);
	MyWidget->Invalidate(EInvalidateWidgetReason::Layout);
}

void UWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	if (MyWidget.IsValid())
	{
		// Others may still hold a reference to the Slate widget, so its parent link is cleared
		// before this one is let go.
		MyWidget->AssignParentWidget(nullptr);
	}
	MyWidget.Reset();
}

// Does nothing before the Slate widget is built, so setters can call it at any time.
void UWidget::InvalidateSlate(EInvalidateWidgetReason Reason) const
{
	if (MyWidget.IsValid())
	{
		MyWidget->Invalidate(Reason);
	}
}

void UWidget::BeginDestroy()
{
	// The Content test makes sure the slot still belongs to this widget; a slot that now holds
	// another one is left alone.
	if (Slot != nullptr && Slot->Parent != nullptr && Slot->Content == this)
	{
		Slot->Parent->RemoveChild(this);
	}
	// Comes after the removal from the parent, so the panel lets go of the child while its Slate
	// widget still exists.
	ReleaseSlateResources(false);
	UVisual::BeginDestroy();
}

void UWidget::SetVisibility(ESlateVisibility InVisibility)
{
	Visibility = InVisibility;
	if (MyWidget.IsValid())
	{
		MyWidget->SetVisibility(UE::UI::ToSlateVisibility(InVisibility));
	}
}

// Looks at this widget's own setting and not at its parents, so a widget inside a collapsed panel
// can still report true. The two hit-test-invisible states count as visible because they are
// drawn.
bool UWidget::IsVisible() const
{
	return Visibility == ESlateVisibility::Visible || Visibility == ESlateVisibility::HitTestInvisible ||
	       Visibility == ESlateVisibility::SelfHitTestInvisible;
}

void UWidget::SetRenderOpacity(float InOpacity)
{
	RenderOpacity = InOpacity;
	if (MyWidget.IsValid())
	{
		MyWidget->SetRenderOpacity(InOpacity);
	}
}

void UWidget::SetRenderTransform(const FWidgetTransform& InTransform)
{
	RenderTransform = InTransform;
	if (MyWidget.IsValid())
	{
		MyWidget->SetRenderTransform(InTransform.IsIdentity() ? TOptional<FSlateRenderTransform>()
		                                                      : TOptional<FSlateRenderTransform>(
		                                                            InTransform.ToSlateRenderTransform()));
	}
}

// Changes one part of a copy and hands it to SetRenderTransform, so the other parts survive and
// the identity check is applied. The shear, angle and translation setters work the same way.
void UWidget::SetRenderScale(const FVector2D& Scale)
{
	FWidgetTransform Transform = RenderTransform;
	Transform.Scale = Scale;
	SetRenderTransform(Transform);
}

void UWidget::SetRenderShear(const FVector2D& Shear)
{
	FWidgetTransform Transform = RenderTransform;
	Transform.Shear = Shear;
	SetRenderTransform(Transform);
}

void UWidget::SetRenderTransformAngle(float Angle)
{
	FWidgetTransform Transform = RenderTransform;
	Transform.Angle = Angle;
	SetRenderTransform(Transform);
}

void UWidget::SetRenderTranslation(const FVector2D& Translation)
{
	FWidgetTransform Transform = RenderTransform;
	Transform.Translation = Translation;
	SetRenderTransform(Transform);
}

void UWidget::SetRenderTransformPivot(const FVector2D& Pivot)
{
	RenderTransformPivot = Pivot;
	if (MyWidget.IsValid())
	{
		MyWidget->SetRenderTransformPivot(Pivot);
	}
}

void UWidget::SetIsEnabled(bool bInIsEnabled)
{
	bIsEnabled = bInIsEnabled;
	if (MyWidget.IsValid())
	{
		MyWidget->SetEnabled(bInIsEnabled);
	}
}

void UWidget::SetToolTipText(const FText& InToolTipText)
{
	ToolTipText = InToolTipText;
	if (MyWidget.IsValid())
	{
		MyWidget->SetToolTipText(InToolTipText);
	}
}

void UWidget::SetClipping(EWidgetClipping InClipping)
{
	Clipping = InClipping;
	if (MyWidget.IsValid())
	{
		MyWidget->SetClipping(InClipping);
	}
}

void UWidget::ForceVolatile(bool bForce)
{
	bIsVolatile = bForce;
	if (MyWidget.IsValid())
	{
		MyWidget->ForceVolatile(bForce);
		MyWidget->Invalidate(EInvalidateWidgetReason::Paint);
	}
}

// Without a built Slate widget the answer is false, and asking does not build one; the two focus
// queries below follow the same rule.
bool UWidget::IsHovered() const
{
	return MyWidget.IsValid() && MyWidget->IsHovered();
}

bool UWidget::HasKeyboardFocus() const
{
	return MyWidget.IsValid() && MyWidget->HasKeyboardFocus();
}

bool UWidget::HasFocusedDescendants() const
{
	return MyWidget.IsValid() && MyWidget->HasFocusedDescendants();
}

// TakeWidget builds the Slate widget if needed, so focus can be requested before the widget has
// been shown.
void UWidget::SetKeyboardFocus()
{
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetKeyboardFocus(TakeWidget(), EFocusCause::SetDirectly);
	}
}

UPanelWidget* UWidget::GetParent() const
{
	return Slot != nullptr ? Slot->Parent : nullptr;
}

void UWidget::RemoveFromParent()
{
	if (UPanelWidget* Parent = GetParent())
	{
		Parent->RemoveChild(this);
	}
}

// Follows the chain of outer objects and not the slots, so a user widget gets the one that
// encloses it and not itself.
UUserWidget* UWidget::GetOwningUserWidget() const
{
	return GetTypedOuter<UUserWidget>();
}

const FGeometry& UWidget::GetCachedGeometry() const
{
	// Static, so the returned reference stays valid when there is no Slate widget to ask.
	static const FGeometry Empty;
	return MyWidget.IsValid() ? MyWidget->GetCachedGeometry() : Empty;
}

// Zero until the Slate widget exists. ForceLayoutPrepass can be called first when a size is needed
// before the next layout.
FVector2D UWidget::GetDesiredSize() const
{
	return MyWidget.IsValid() ? MyWidget->GetDesiredSize() : FVector2D::ZeroVector;
}

// Builds the Slate widget if necessary and measures at a scale of 1.
void UWidget::ForceLayoutPrepass()
{
	TakeWidget()->SlatePrepass(1.0f);
}

void UWidget::InvalidateLayoutAndVolatility()
{
	InvalidateSlate(EInvalidateWidgetReason::LayoutAndVolatility);
}

// The player, local player and world are all reached through the enclosing user widget, so a
// widget outside one gets null.
APlayerController* UWidget::GetOwningPlayer() const
{
	const UUserWidget* Owner = GetOwningUserWidget();
	return Owner != nullptr ? Owner->GetOwningPlayer() : nullptr;
}

ULocalPlayer* UWidget::GetOwningLocalPlayer() const
{
	const APlayerController* Player = GetOwningPlayer();
	return Player != nullptr ? Player->GetLocalPlayer() : nullptr;
}

UWorld* UWidget::GetWorld() const
{
	const UUserWidget* Owner = GetOwningUserWidget();
	return Owner != nullptr ? Owner->GetWorld() : nullptr;
}

// By default a widget draws nothing of its own and passes painting to its children.
int32 UWidget::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                          const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                          int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, false);
}

// Returns the highest layer used, or LayerId if there are no children, so that the caller can draw
// above everything painted here.
int32 UWidget::PaintChildren(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                             const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                             int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled,
                             bool bLayerPerChild) const
{
	FArrangedChildren Arranged(EVisibility::Visible);
	SlateArrangeChildren(AllottedGeometry, Arranged);
	int32 MaxLayer = LayerId;
	for (const FArrangedWidget& Child : Arranged)
	{
		// With LayerId 5 and a layer per child, the first child starts at 6; if it reaches 7, the
		// second starts at 8 and covers it. Otherwise both start at 5.
		const int32 ChildLayer = bLayerPerChild ? MaxLayer + 1 : LayerId;
		MaxLayer =
		    std::max(MaxLayer, Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements,
		                                           ChildLayer, InWidgetStyle, bParentEnabled));
	}
	return MaxLayer;
}

// This and the handlers below decline their events, which lets Slate offer them to other widgets;
// a class that wants an event overrides its handler, as USlider does for keys and the mouse.
FReply UWidget::SlateOnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply UWidget::SlateOnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply UWidget::SlateOnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply UWidget::SlateOnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	return FReply::Unhandled();
}

FReply UWidget::SlateOnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply UWidget::SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply UWidget::SlateOnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply UWidget::SlateOnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply UWidget::SlateOnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

// Declining here leaves the focus where Slate has put it.
FReply UWidget::SlateOnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	return FReply::Unhandled();
}
