#pragma once

// The vendor counter: a merchant's shelves and the player's bag, one row
// picked at a time and one unit bought or sold per press. It judges nothing:
// it draws the counter's content row, the replicated bag with prices at
// quality (VandrelVendorPrice::ForQuality) and sends one reliable call per
// press; the zone's answer comes back through the panel-key listener
// (ShowAnswer). An accepted trade changes only the status line: rows and
// purse follow the next bag snapshot. Opened by OpenVendor it is standalone
// (z-order 900, a close button, Escape closes it and gives the input back);
// placed inside another widget it is hosted. Its look is
// /Game/UI/WBP_VandrelVendor; every child is optional.
// Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelBagSnapshot.h"
#include "VandrelVendorAnswer.h"
#include "VandrelVendorDefinition.h"
#include "VandrelVendorPreview.h"
#include "VandrelVendorText.h"

class AVandrelPlayerState;
class APlayerController;
class UBorder;
class UButton;
class UImage;
class UScrollBox;
class USizeBox;
class UTextBlock;
class UVerticalBox;
class UVandrelContentClient;
class UVandrelVendorHandle;
struct FVandrelItem;

// The status line's three kinds, each on its own text block.
VANDREL_ENUM(EVandrelVendorStatus, uint8, Quiet = 0, Outcome = 1, Refusal = 2);

class UVandrelVendorWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelVendorWidget, UUserWidget)

public:
	UVandrelVendorWidget() = default;

	// A standalone counter of VendorId for Controller, or null (logged). A
	// preview draws State's stub bag and, until the bundle has it, the stub counter.
	static UVandrelVendorWidget* OpenVendor(APlayerController* Controller, FName VendorId, bool bInPreview,
	                                        EVandrelVendorPreviewState State);

	// Closes a standalone counter; a hosted one stays.
	void CloseVendor();
	void HandleCloseClicked();
	// The act button: one purchase or sale of one unit of the selection.
	void HandleActClicked();
	void HandleBagChanged(const FVandrelBagSnapshot& Bag);
	void HandleContentReady(int32 ContentVersion);
	// A zone answer for this counter: its refusal or trade sentence.
	void ShowAnswer(const FVandrelVendorAnswer& Answer);
	// The same as a row's click.
	void Select(bool bShelf, int32 Index);
	// A refusal goes to the display's errors frame when one is up.
	void SetStatus(EVandrelVendorStatus Kind, const FText& Text);

	// ---- Read-only state ----
	FName GetVendorId() const { return VendorId; }
	bool IsStandalone() const { return bStandalone; }
	bool IsPreview() const { return bPreview; }
	bool IsShelfSelected() const { return bShelfSelected; }
	int32 GetSelectedIndex() const { return SelectedIndex; }
	FName GetSelectedItemId() const { return SelectedItemId; }
	int32 GetSelectedPrice() const { return SelectedPrice; }
	int32 GetPressCount() const { return PressCount; }
	EVandrelVendorAct GetAct() const { return Act; }
	const TArray<UVandrelVendorHandle*>& GetShelfHandles() const { return ShelfHandles; }
	const TArray<UVandrelVendorHandle*>& GetStackHandles() const { return StackHandles; }
	// The counter drawn (false: unknown) and the bag drawn.
	bool ResolveCounter(FVandrelVendorDefinition& OutCounter) const;
	FVandrelBagSnapshot CurrentBag() const;

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	bool NativeSupportsKeyboardFocus() const override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

	void RedrawCounter();
	void RefreshAct();
	void AddRow(UVerticalBox* List, bool bShelf, int32 Index, const FVandrelItem* Item, FName ItemId,
	            int32 Quantity, int32 Price, bool bDim, bool bSelected);
	UTextBlock* CloneText(const UTextBlock* Template, const FText& Text);
	const UVandrelContentClient* Content() const;

	// ---- Bound children ----
	USizeBox* VendorCardSize = nullptr;
	UBorder* VendorCard = nullptr;
	UTextBlock* VendorTitle = nullptr;
	UTextBlock* VendorDescription = nullptr;
	UTextBlock* PurseText = nullptr;
	UTextBlock* StockHeading = nullptr;
	UScrollBox* StockScroll = nullptr;
	UVerticalBox* StockList = nullptr;
	UTextBlock* StockEmptyText = nullptr;
	UTextBlock* BagHeading = nullptr;
	UScrollBox* BagScroll = nullptr;
	UVerticalBox* BagList = nullptr;
	UTextBlock* BagEmptyText = nullptr;
	UButton* RowTemplate = nullptr;
	USizeBox* RowTemplateSize = nullptr;
	UTextBlock* RowNameTemplate = nullptr;
	UTextBlock* RowNameDimTemplate = nullptr;
	UTextBlock* RowQuantityTemplate = nullptr;
	USizeBox* RowQuantityTemplateSize = nullptr;
	UTextBlock* RowPriceTemplate = nullptr;
	USizeBox* RowPriceTemplateSize = nullptr;
	UBorder* RowSelectedTemplate = nullptr;
	USizeBox* RowIconTemplate = nullptr;
	UBorder* RowIconTemplateFrame = nullptr;
	UBorder* RowIconTemplateGround = nullptr;
	UImage* RowIconTemplateImage = nullptr;
	USizeBox* StatusRow = nullptr;
	UTextBlock* StatusQuietText = nullptr;
	UTextBlock* StatusOutcomeText = nullptr;
	UTextBlock* StatusRefusalText = nullptr;
	UButton* ActButton = nullptr;
	UTextBlock* ActButtonLabel = nullptr;
	UButton* CloseButton = nullptr;

	TArray<UVandrelVendorHandle*> ShelfHandles;
	TArray<UVandrelVendorHandle*> StackHandles;

private:
	FName VendorId;
	bool bShelfSelected = true;
	int32 SelectedIndex = -1;
	FName SelectedItemId;
	FString SelectedInstanceId;
	int32 SelectedPrice = 0;
	EVandrelVendorAct Act = EVandrelVendorAct::None;
	int32 PressCount = 0;
	bool bPreview = false;
	bool bQualityPreview = false;
	EVandrelVendorPreviewState PreviewState = EVandrelVendorPreviewState::Stocked;
	FVandrelVendorDefinition PreviewCounter;
	FVandrelBagSnapshot PreviewBag;
	int32 PreviewFrames = 0;
	bool bCursorShownAtOpen = false;
	bool bCursorModeAtOpen = false;
	bool bStandalone = false;
	TWeakObjectPtr<AVandrelPlayerState> BagSource;
	TWeakObjectPtr<UVandrelContentClient> ContentSource;
};
