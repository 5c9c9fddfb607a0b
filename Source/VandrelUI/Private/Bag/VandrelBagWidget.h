#pragma once

// The bag window: the player's bag as the zone last read it, one cell per
// slot. Its look is /Game/UI/WBP_VandrelBag; every child is optional. The
// grid is redrawn whole at construction and at every bag and content version
// the player state and content client announce; it never changes the bag.
// Opened by OpenBag it is standalone (a close button, Escape closes it and
// gives the controller back its input); placed by a Blueprint it is hosted.
// Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Templates/SubclassOf.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelBagSnapshot.h"
#include "VandrelItemTooltipWidget.h"

class UBorder;
class UButton;
class UImage;
class UScrollBox;
class USizeBox;
class UTextBlock;
class UVerticalBox;
class UVandrelBagHandle;
class UOverlay;
class UVandrelContentClient;
class AVandrelPlayerState;
class APlayerController;

// The staged states a capture can open the bag in.
VANDREL_ENUM(EVandrelBagPreviewState, uint8, Unread = 0, Empty = 1, OneBow = 2, Forty = 3, Mixed = 4);

class UVandrelBagWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelBagWidget, UUserWidget)

public:
	UVandrelBagWidget();

	// The window added at z-order 900 with the keyboard, or null (logged).
	static UVandrelBagWidget* OpenBag(APlayerController* Controller, bool bInPreview,
	                                  EVandrelBagPreviewState State);

	void CloseBag();
	// The snapshot drawn: a preview's stub, the player state's bag, or an empty one (unread).
	FVandrelBagSnapshot CurrentBag() const;
	// A capture's stub bag for State (Unread: version 0), with its Warning.
	void StagePreview(EVandrelBagPreviewState State);
	// The stub of nine copies at ranks I to IV over whatever was staged, with its Warning.
	void StageQualityPreview();
	bool IsPreview() const { return bPreview; }
	EVandrelBagPreviewState GetPreviewState() const { return PreviewState; }
	int32 GetSettleFrames() const { return SettleFrames; }
	// The cell handles of the last redraw, one per drawn stack.
	const TArray<UVandrelBagHandle*>& GetRowHandles() const { return RowHandles; }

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
	// Follows the owning player's state when it is there; false while it is not.
	bool FollowPlayerState();
	void HandleCloseClicked();
	void HandleContentReady(int32 ContentVersion);

	void RebuildGrid();
	float CellGap() const;
	float CellSize() const;
	UWidget* MakeEmptyCell();
	// Counts what it drew into the summary's tallies.
	UWidget* MakeStackCell(const FVandrelBagStack& Stack, const UVandrelContentClient* Content);
	UTextBlock* CloneText(const UTextBlock* Template, const FText& Text);
	void CloseItemTooltip();

public:
	// From the cells' handles: the pointer entered or left a stack's cell.
	void NoteHovered(int32 SlotIndex);
	void NoteUnhovered(int32 SlotIndex);
	// The card of the stack at SlotIndex beside Pointer (viewport pixels).
	void OpenItemTooltip(int32 SlotIndex, const FVector2D& Pointer);
	// The first stack of the drawn bag at SlotIndex, or null.
	const FVandrelBagStack* FindStackAt(const FVandrelBagSnapshot& Bag, int32 SlotIndex) const;
	UVandrelItemTooltipWidget* GetTooltip() const { return Tooltip.Get(); }
	int32 GetTooltipSlot() const { return TooltipSlot; }

protected:
	// The confirm card when the wear is asked about first, else null.
	UUserWidget* WearStack(const FVandrelBagStack& Stack);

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
	// Weak: the card is the controller's, made after this window, so at exit it
	// goes first, and the window's destruction must not reach it.
	TWeakObjectPtr<UVandrelItemTooltipWidget> Tooltip;

	int32 HoveredSlot = -1;
	double HoverStartSeconds = 0.0;
	int32 TooltipSlot = -1;
	bool bCursorWasShown = false;
	bool bControllerWasInCursorMode = false;
	bool bOpenedByOpenBag = false;
	bool bPreview = false;
	EVandrelBagPreviewState PreviewState = EVandrelBagPreviewState::Unread;
	FVandrelBagSnapshot PreviewBag;
	// A preview's ticks up to its settled line (31).
	int32 SettleFrames = 0;
	TWeakObjectPtr<AVandrelPlayerState> BoundPlayerState;
	TWeakObjectPtr<UVandrelContentClient> BoundContentClient;

	// The summary line's tallies of the last redraw.
	struct FDrawTally
	{
		int32 Pictured = 0;
		int32 Initialled = 0;
		int32 Framed = 0;
		int32 Numbered = 0;
	};
	FDrawTally Tally;
};
