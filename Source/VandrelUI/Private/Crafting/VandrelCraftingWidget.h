#pragma once

// The crafting window: a profession's recipes, one recipe's detail, the run
// of crafts and the side panel. Its look is /Game/UI/WBP_VandrelCrafting;
// every child is optional (a Blueprint without DetailStationText still opens,
// without that line). This is what a Blueprint, a binding by name and the
// collector see of it; the crafting book rules and drawing fill in the
// bodies. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Templates/SubclassOf.h"
#include "UObject/NameTypes.h"

class UBorder;
class UButton;
class UHorizontalBox;
class UImage;
class UProgressBar;
class UScrollBox;
class USizeBox;
class USlider;
class UTextBlock;
class UVerticalBox;
class UWidget;
class UVandrelCraftingHandle;
class UVandrelItemTooltipWidget;
struct FVandrelBagSnapshot;
struct FVandrelCraftResult;
struct FVandrelJournalSnapshot;

class UVandrelCraftingWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelCraftingWidget, UUserWidget)

public:
	UVandrelCraftingWidget();

	void CloseCrafting();
	FName GetSelectedProfession() const { return SelectedProfession; }
	FName GetSelectedRecipeId() const { return SelectedRecipeId; }
	bool IsCrafting() const { return bCrafting; }

	// What the window's handles choose. A recipe becomes the selected one; a
	// profession becomes the rail's current tab and resets the filter chip; a
	// chip becomes the current filter. The list and detail they redraw come
	// with the crafting book.
	void ChooseRecipe(FName RecipeId);
	void ChooseProfession(FName ProfessionId);
	void ChooseFilter(int32 Chip);

	int32 GetFilterChip() const { return FilterChip; }
	int32 GetQuantity() const { return Quantity; }
	int32 GetQuantityCap() const { return QuantityCap; }
	TSubclassOf<UVandrelItemTooltipWidget> GetTooltipClass() const { return TooltipClass; }

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	// Always: the window takes the keyboard for its own keys.
	bool NativeSupportsKeyboardFocus() const override;
	FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent) override;
	void NativeOnFocusLost(const FFocusEvent& InFocusEvent) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnPreviewMouseButtonDown(const FGeometry& InGeometry,
	                                      const FPointerEvent& InMouseEvent) override;

	void HandleBagChanged(const FVandrelBagSnapshot& Bag);
	void HandleCancelClicked();
	void HandleCloseClicked();
	void HandleContentReady(int32 ContentVersion);
	void HandleCraftAnswered(const FVandrelCraftResult& Result);
	void HandleCraftClicked();
	void HandleCraftStarted(FName RecipeId, int32 CraftTimeMs);
	void HandleJournalChanged(const FVandrelJournalSnapshot& Journal);
	void HandleQuantityChanged(float Value);

	// ---- Bound children, by area ----
	// Frame
	UButton* CloseXButton = nullptr;
	UTextBlock* ClockText = nullptr;
	// Profession rail
	UButton* RailButton0 = nullptr;
	UButton* RailButton1 = nullptr;
	UButton* RailButton2 = nullptr;
	UButton* RailButton3 = nullptr;
	UButton* RailButton4 = nullptr;
	UTextBlock* RailLabel0 = nullptr;
	UTextBlock* RailLabel1 = nullptr;
	UTextBlock* RailLabel2 = nullptr;
	UTextBlock* RailLabel3 = nullptr;
	UTextBlock* RailLabel4 = nullptr;
	UImage* RailGlyph0 = nullptr;
	UImage* RailGlyph1 = nullptr;
	UImage* RailGlyph2 = nullptr;
	UImage* RailGlyph3 = nullptr;
	UImage* RailGlyph4 = nullptr;
	UWidget* TabPrevKey = nullptr;
	UWidget* TabNextKey = nullptr;
	UWidget* RailExtraBox = nullptr;
	UButton* RailButtonExtra = nullptr;
	UTextBlock* RailLabelExtra = nullptr;
	// Filter chips
	UButton* FilterButton0 = nullptr;
	UButton* FilterButton1 = nullptr;
	UButton* FilterButton2 = nullptr;
	UButton* FilterButton3 = nullptr;
	UButton* FilterButton4 = nullptr;
	UWidget* FilterKey = nullptr;
	// Recipe list
	UVerticalBox* RecipeList = nullptr;
	UScrollBox* RecipeScroll = nullptr;
	UTextBlock* ListNoteText = nullptr;
	UButton* RowButtonTemplate = nullptr;
	USizeBox* RowButtonTemplateSize = nullptr;
	UTextBlock* RowLabelTemplate = nullptr;
	UTextBlock* RowDimTemplate = nullptr;
	USizeBox* RowIconTemplate = nullptr;
	UBorder* RowIconTemplateFrame = nullptr;
	UBorder* RowIconTemplateGround = nullptr;
	UImage* RowIconTemplateImage = nullptr;
	UBorder* SelectedSwatch = nullptr;
	// Detail
	UTextBlock* DetailEmptyText = nullptr;
	UImage* DetailIcon = nullptr;
	UTextBlock* DetailTitleText = nullptr;
	UTextBlock* DetailDescriptionText = nullptr;
	UHorizontalBox* TagRow = nullptr;
	UBorder* TagTemplate = nullptr;
	UTextBlock* TagTemplateText = nullptr;
	UTextBlock* DetailFlavourText = nullptr;
	UTextBlock* DetailRungText = nullptr;
	UTextBlock* DetailRarityText = nullptr;
	UTextBlock* DetailStationText = nullptr;
	UTextBlock* DetailStationNameText = nullptr;
	UTextBlock* DetailStationNameUnmetText = nullptr;
	UTextBlock* DetailTaughtText = nullptr;
	UWidget* MaterialsHeading = nullptr;
	UWidget* MaterialsRule = nullptr;
	UWidget* QuantityRule = nullptr;
	UWidget* QuantityRow = nullptr;
	UWidget* QuantityBlock = nullptr;
	UWidget* ResultRule = nullptr;
	// Materials
	UHorizontalBox* MaterialGrid = nullptr;
	USizeBox* MaterialTileTemplate = nullptr;
	UBorder* MaterialFrameTemplate = nullptr;
	UTextBlock* MaterialNameTemplate = nullptr;
	UTextBlock* MaterialHaveTemplate = nullptr;
	UTextBlock* MaterialShortTemplate = nullptr;
	UTextBlock* MaterialInitialTemplate = nullptr;
	// Quantity and actions
	UWidget* QuantityLessKey = nullptr;
	USlider* QuantitySlider = nullptr;
	UProgressBar* QuantityFill = nullptr;
	UTextBlock* QuantityValue = nullptr;
	UWidget* QuantityMoreKey = nullptr;
	UTextBlock* CostText = nullptr;
	UButton* CraftButton = nullptr;
	UWidget* CraftKey = nullptr;
	UProgressBar* CraftProgress = nullptr;
	UButton* CancelButton = nullptr;
	// Status and result
	UTextBlock* StatusQuietText = nullptr;
	UTextBlock* StatusOutcomeText = nullptr;
	UTextBlock* StatusRefusalText = nullptr;
	UImage* ResultPicture = nullptr;
	UTextBlock* ResultNameText = nullptr;
	UVerticalBox* ResultStatList = nullptr;
	UTextBlock* StatRowTemplate = nullptr;
	UTextBlock* StatValueTemplate = nullptr;
	UTextBlock* ResultQuoteText = nullptr;
	// Profession panel
	UImage* ProfessionGlyph = nullptr;
	UTextBlock* ProfessionNameText = nullptr;
	UTextBlock* ProfessionLevelText = nullptr;
	UProgressBar* ProfessionXpBar = nullptr;
	UTextBlock* ProfessionXpText = nullptr;
	// Tasks
	UVerticalBox* TaskList = nullptr;
	UTextBlock* TaskNoteText = nullptr;
	UTextBlock* TaskRowTemplate = nullptr;
	UTextBlock* TaskDoneTemplate = nullptr;
	UBorder* TaskBoxTemplate = nullptr;
	UBorder* TaskBoxDoneTemplate = nullptr;
	// Gathered
	UVerticalBox* GatheredList = nullptr;
	UTextBlock* GatheredNoteText = nullptr;
	UTextBlock* GatheredCountText = nullptr;
	UTextBlock* GatheredNameTemplate = nullptr;
	UTextBlock* GatheredCountTemplate = nullptr;
	// Known recipes
	UHorizontalBox* KnownList = nullptr;
	UScrollBox* KnownScroll = nullptr;
	UTextBlock* KnownCountText = nullptr;
	USizeBox* KnownTileTemplate = nullptr;
	UButton* KnownButtonTemplate = nullptr;
	UTextBlock* KnownCaptionTemplate = nullptr;
	// Recent tiles
	UHorizontalBox* RecentList = nullptr;
	UTextBlock* RecentNoteText = nullptr;
	USizeBox* RecentTileTemplate = nullptr;
	UBorder* RecentFrameTemplate = nullptr;
	UTextBlock* RecentCountTemplate = nullptr;
	// Footer
	UWidget* FooterCloseKey = nullptr;

	// ---- Made at run time ----
	TArray<UVandrelCraftingHandle*> RailHandles;
	TArray<UVandrelCraftingHandle*> FilterHandles;
	TArray<UVandrelCraftingHandle*> RowHandles;
	TArray<UVandrelCraftingHandle*> KnownHandles;
	TMap<FName, UButton*> RowButtons;   // recipe id -> its cloned row
	TMap<FName, UButton*> KnownButtons; // recipe id -> its known-recipe tile
	TSubclassOf<UVandrelItemTooltipWidget> TooltipClass;
	UVandrelItemTooltipWidget* Tooltip = nullptr;

private:
	FName SelectedProfession;
	FName SelectedRecipeId;
	int32 FilterChip = 0;
	int32 Quantity = 1;
	int32 QuantityCap = 1;
	bool bCrafting = false;
};
