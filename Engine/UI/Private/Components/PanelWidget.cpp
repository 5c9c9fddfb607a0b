/*
 * Holds the parent and child links of the widget tree and keeps them in step with the Slate
 * widgets built from them. A panel owns an array of slots; a slot points to its panel and its
 * content, and the content points back to the slot. Adding, replacing and removing update those
 * links first or last as needed, reparent the Slate widget if the panel has one, and construct or
 * destruct user widgets when the panel is in a live tree. UContentWidget narrows this to a single
 * child.
 */
#include "Components/PanelWidget.h"

#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(UPanelSlot, UMG)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UPanelWidget, UMG)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UContentWidget, UMG)
{
	Class.Abstract();
}

void UPanelSlot::InvalidateParentLayout() const
{
	if (Parent != nullptr)
	{
		// A parent whose Slate widget does not exist yet has no layout to invalidate.
		if (const TSharedPtr<SWidget> Widget = Parent->GetCachedWidget())
		{
			Widget->Invalidate(EInvalidateWidgetReason::Layout);
		}
	}
}

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
	// Null can mean a bad index or a slot without content.
	return Slots.IsValidIndex(Index) ? Slots[Index]->Content : nullptr;
}

TArray<UWidget*> UPanelWidget::GetAllChildren() const
{
	TArray<UWidget*> Children;
	for (const UPanelSlot* Each : Slots)
	{
		// Empty slots are added as null, so positions here match the indexes GetChildAt takes.
		Children.Add(Each->Content);
	}
	return Children;
}

int32 UPanelWidget::GetChildIndex(const UWidget* Content) const
{
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		if (Slots[Index]->Content == Content)
		{
			return Index;
		}
	}
	return -1;
}

// AddChild creates its slot from the class returned here, so a panel with its own slot type must
// return that type.
UClass* UPanelWidget::GetSlotClass() const
{
	return UPanelSlot::StaticClass();
}

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
	// This test comes before the content leaves its old parent, so a refused widget stays where it
	// was.
	if (Content == nullptr || (!bCanHaveMultipleChildren && Slots.Num() > 0))
	{
		return nullptr;
	}
	// A widget has a single Slot pointer, so it must leave its old panel before it gets a new
	// slot.
	if (Content->Slot != nullptr)
	{
		Content->RemoveFromParent();
	}
	UPanelSlot* NewSlot = NewObject<UPanelSlot>(this, GetSlotClass());
	NewSlot->Parent = this;
	NewSlot->Content = Content;
	Content->Slot = NewSlot;
	Slots.Add(NewSlot);
	// Called once the slot is linked both ways and in the array, so an override sees it complete.
	OnSlotAdded(NewSlot);
	// Without a Slate widget of its own the panel builds nothing here; RebuildWidget takes the
	// children's widgets later.
	if (MyWidget.IsValid())
	{
		Content->TakeWidget()->AssignParentWidget(MyWidget);
		MyWidget->Invalidate(EInvalidateWidgetReason::ChildOrder);
	}
	// A tree's faces are built on its first layout, so a panel on screen may
	// have none yet (one filled while its user widget is being constructed):
	// being on screen is what brings construction, as leaving it brings
	// destruction.
	if (UE::UI::IsInLiveTree(this))
	{
		UE::UI::ConstructUserWidgetsIn(Content);
	}
	return NewSlot;
}

// Swaps the content but keeps the slot object, so the slot's padding and alignment carry over to
// the new child.
bool UPanelWidget::ReplaceChildAt(int32 Index, UWidget* Content)
{
	if (!Slots.IsValidIndex(Index) || Content == nullptr)
	{
		return false;
	}
	UPanelSlot* Existing = Slots[Index];
	UWidget* Old = Existing->Content;
	if (Old == Content)
	{
		return true;
	}
	// Existing was fetched as a pointer beforehand, so it still names the right slot if this
	// removal shifts the indexes of the same panel.
	if (Content->Slot != nullptr)
	{
		Content->RemoveFromParent();
	}
	const bool bLive = UE::UI::IsInLiveTree(this);
	if (Old != nullptr)
	{
		if (bLive)
		{
			// Runs while the old content is still linked to its slot and its parent widget.
			UE::UI::DestructUserWidgetsIn(Old);
		}
		if (const TSharedPtr<SWidget> OldWidget = Old->GetCachedWidget())
		{
			OldWidget->AssignParentWidget(nullptr);
		}
		Old->Slot = nullptr;
	}
	Existing->Content = Content;
	Content->Slot = Existing;
	if (MyWidget.IsValid())
	{
		Content->TakeWidget()->AssignParentWidget(MyWidget);
		MyWidget->Invalidate(EInvalidateWidgetReason::ChildOrder);
	}
	if (bLive)
	{
		UE::UI::ConstructUserWidgetsIn(Content);
	}
	return true;
}

bool UPanelWidget::RemoveChildAt(int32 Index)
{
	if (!Slots.IsValidIndex(Index))
	{
		return false;
	}
	UPanelSlot* Removed = Slots[Index];
	UWidget* Content = Removed->Content;
	if (Content != nullptr && UE::UI::IsInLiveTree(this))
	{
		UE::UI::DestructUserWidgetsIn(Content);
	}
	Slots.RemoveAt(Index);
	// The slot has left the array by now, but its Content and Parent are still set for the
	// override to read; they are cleared further down.
	OnSlotRemoved(Removed);
	if (Content != nullptr)
	{
		if (const TSharedPtr<SWidget> ContentWidget = Content->GetCachedWidget())
		{
			ContentWidget->AssignParentWidget(nullptr);
		}
		Content->Slot = nullptr;
	}
	Removed->Content = nullptr;
	Removed->Parent = nullptr;
	// The slot is finished after this, so a pointer to it must not be kept for reuse. Adding the
	// same content again makes a new slot.
	Removed->MarkAsGarbage();
	if (MyWidget.IsValid())
	{
		MyWidget->Invalidate(EInvalidateWidgetReason::ChildOrder);
	}
	return true;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
	const int32 Index = GetChildIndex(Content);
	return Index >= 0 && RemoveChildAt(Index);
}

void UPanelWidget::ClearChildren()
{
	while (Slots.Num() > 0)
	{
		// Taking the last slot each time means no remaining slot has to shift.
		RemoveChildAt(Slots.Num() - 1);
	}
}

UWidget* UPanelWidget::GetSlateChild(int32 Index) const
{
	return GetChildAt(Index);
}

TSharedRef<SWidget> UPanelWidget::RebuildWidget()
{
	TSharedRef<SWidget> Built = UWidget::RebuildWidget();
	// The children's faces now, so that user widgets below are built with the panel.
	for (UPanelSlot* Each : Slots)
	{
		if (Each->Content != nullptr)
		{
			Each->Content->TakeWidget()->AssignParentWidget(Built);
		}
	}
	return Built;
}

void UPanelWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	UWidget::ReleaseSlateResources(bReleaseChildren);
	if (bReleaseChildren)
	{
		for (UPanelSlot* Each : Slots)
		{
			if (Each->Content != nullptr)
			{
				Each->Content->ReleaseSlateResources(true);
			}
		}
	}
}

void UPanelWidget::BeginDestroy()
{
	// The children outlive the panel when they have another outer; they leave it.
	for (UPanelSlot* Each : Slots)
	{
		// Content that already points to another slot is left alone, so its newer link is not
		// wiped.
		if (Each->Content != nullptr && Each->Content->Slot == Each)
		{
			Each->Content->Slot = nullptr;
		}
		Each->Content = nullptr;
		Each->Parent = nullptr;
	}
	Slots.Reset();
	UWidget::BeginDestroy();
}

UContentWidget::UContentWidget()
{
	// With this off, AddChild refuses a second child.
	bCanHaveMultipleChildren = false;
}

// Null empties the box and returns null. If a child is present it is replaced in the same slot,
// which keeps that slot's settings; otherwise a new slot is made.
UPanelSlot* UContentWidget::SetContent(UWidget* Content)
{
	if (Slots.Num() > 0)
	{
		if (Content == nullptr)
		{
			RemoveChildAt(0);
			return nullptr;
		}
		ReplaceChildAt(0, Content);
		return Slots[0];
	}
	return AddChild(Content);
}
