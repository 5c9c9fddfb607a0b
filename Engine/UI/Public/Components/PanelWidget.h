#pragma once

#include "Components/PanelSlot.h"
#include "Components/Widget.h"
#include "Containers/Array.h"

// A widget that holds children, each in a slot of the panel's slot class.
class UPanelWidget : public UWidget
{
	DECLARE_VANDREL_CLASS(UPanelWidget, UWidget)

public:
	UPanelWidget() = default;

	int32 GetChildrenCount() const { return Slots.Num(); }
	// Null outside 0..count-1.
	UWidget* GetChildAt(int32 Index) const;
	TArray<UWidget*> GetAllChildren() const;
	// -1 when the widget is no child.
	int32 GetChildIndex(const UWidget* Content) const;
	bool HasChild(UWidget* Content) const { return GetChildIndex(Content) >= 0; }
	bool HasAnyChildren() const { return Slots.Num() > 0; }
	const TArray<UPanelSlot*>& GetSlots() const { return Slots; }

	// Adds Content at the end (taking it out of any other panel first). Null
	// for a null widget, or when the panel holds one child and has it.
	UPanelSlot* AddChild(UWidget* Content);
	// Puts Content in the place of the child at Index, keeping the slot's settings.
	bool ReplaceChildAt(int32 Index, UWidget* Content);
	bool RemoveChildAt(int32 Index);
	bool RemoveChild(UWidget* Content);
	void ClearChildren();
	bool CanHaveMultipleChildren() const { return bCanHaveMultipleChildren; }
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	// The class of this panel's slots.
	virtual UClass* GetSlotClass() const;
	virtual void OnSlotAdded(UPanelSlot* InSlot) {}
	virtual void OnSlotRemoved(UPanelSlot* InSlot) {}
	TSharedRef<SWidget> RebuildWidget() override;
	int32 GetSlateChildCount() const override { return Slots.Num(); }
	UWidget* GetSlateChild(int32 Index) const override;
	void BeginDestroy() override;

	bool bCanHaveMultipleChildren = true;
	TArray<UPanelSlot*> Slots;
};

// A panel of one child, its content.
class UContentWidget : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UContentWidget, UPanelWidget)

public:
	UContentWidget();

	UWidget* GetContent() const { return GetChildAt(0); }
	UPanelSlot* GetContentSlot() const { return Slots.Num() > 0 ? Slots[0] : nullptr; }
	// Replaces the content (null clears it).
	UPanelSlot* SetContent(UWidget* Content);
};
