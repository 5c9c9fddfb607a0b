#pragma once

// The bag window: the player's bag as the zone last read it, one cell per
// slot. Its look is /Game/UI/WBP_VandrelBag; every child is optional. This
// is what a Blueprint, a binding by name and the collector see of it; the
// drawing and the bag's interactions fill in the bodies. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Templates/SubclassOf.h"
#include "UObject/Enum.h"

class UBorder;
class UButton;
class UImage;
class UScrollBox;
class USizeBox;
class UTextBlock;
class UVerticalBox;
class UVandrelBagHandle;
class UVandrelItemTooltipWidget;
struct FVandrelBagSnapshot;

// The staged states a capture can open the bag in.
VANDREL_ENUM(EVandrelBagPreviewState, uint8, Unread = 0, Empty = 1, OneBow = 2, Forty = 3, Mixed = 4);

class UVandrelBagWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelBagWidget, UUserWidget)

public:
	UVandrelBagWidget();

	void CloseBag();

	TSubclassOf<UVandrelItemTooltipWidget> GetTooltipClass() const { return TooltipClass; }

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	// Always: the bag takes the keyboard for its own keys.
	bool NativeSupportsKeyboardFocus() const override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;

	void HandleBagChanged(const FVandrelBagSnapshot& Bag);
	void HandleCloseClicked();
	void HandleContentReady(int32 ContentVersion);

	// ---- Bound children ----
	UBorder* BagCard = nullptr;
	UTextBlock* BagTitle = nullptr;
	UTextBlock* BagCount = nullptr;
	UTextBlock* BagPurse = nullptr;
	UScrollBox* StackScroll = nullptr;
	UVerticalBox* StackList = nullptr;
	UTextBlock* BagEmptyText = nullptr;
	UButton* StackCellTemplate = nullptr;
	UBorder* StackEmptyCellTemplate = nullptr;
	UTextBlock* StackCountTemplate = nullptr;
	UTextBlock* StackInitialTemplate = nullptr;
	UTextBlock* StackQualityTemplate = nullptr;
	USizeBox* StackIconTemplate = nullptr;
	UBorder* StackIconTemplateFrame = nullptr;
	UBorder* StackIconTemplateGround = nullptr;
	UImage* StackIconTemplateImage = nullptr;
	USizeBox* StatusRow = nullptr;
	UTextBlock* StatusText = nullptr;
	UButton* CloseButton = nullptr;

	// ---- Made at run time ----
	TArray<UVandrelBagHandle*> RowHandles; // one per drawn slot cell
	TSubclassOf<UVandrelItemTooltipWidget> TooltipClass;
	UVandrelItemTooltipWidget* Tooltip = nullptr;
};
