#pragma once

// The crafting window: a rail of professions, five filter chips, the chosen
// profession's recipe list and the chosen recipe's detail (materials, run
// quantity and cost, result), the run of crafts and the side panel. Its look
// is /Game/UI/WBP_VandrelCrafting; every child is optional and a step whose
// child is missing is skipped (a Blueprint without DetailStationText still
// opens, without that line). Opened by OpenCrafting it is standalone (a close
// button; Escape closes it and gives the controller back its input), with the
// preview flag a capture preview that reaches no zone; made by another widget
// it is hosted (no close button, Escape passes through). It redraws from the
// player state's bag and journal and the content client's book, which it
// holds weakly and unbinds at destruct. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Templates/SubclassOf.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelBagSnapshot.h"
#include "VandrelCraftingBook.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelRarity.h"

class APlayerController;
class AVandrelPlayerController;
class AVandrelPlayerState;
class UTexture2D;
class UVandrelContentClient;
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
struct FVandrelCraftResult;
struct FVandrelBagStack;
struct FVandrelItem;
struct FVandrelJournalSnapshot;
struct FVandrelRecipe;

class UVandrelCraftingWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelCraftingWidget, UUserWidget)

public:
	UVandrelCraftingWidget();

	// A standalone window for Controller at z-order 900 with the keyboard, or
	// null (logged). A preview stages the capture switches and sends nothing.
	static UVandrelCraftingWidget* OpenCrafting(APlayerController* Controller,
	                                            TSubclassOf<UVandrelCraftingWidget> PanelClass,
	                                            bool bInPreview);

	// Takes a standalone window off the screen and gives the controller back
	// the input it had; a hosted window does nothing.
	void CloseCrafting();
	FName GetSelectedProfession() const { return SelectedProfession; }
	FName GetSelectedRecipeId() const { return SelectedRecipeId; }
	bool IsCrafting() const { return bCrafting; }

	// What the rail, the chips, the rows and the keys choose. A listed recipe
	// (or a known one under another chip, which goes back to chip 0) fills the
	// detail with a quantity of 1; a profession of the rail redraws the list
	// and keeps the chip; a chip (clamped to 0..4) redraws the list. Choosing
	// what is already chosen does nothing.
	void ChooseRecipe(FName RecipeId);
	void ChooseProfession(FName ProfessionId);
	void ChooseFilter(int32 Chip);

	int32 GetFilterChip() const { return FilterChip; }
	int32 GetQuantity() const { return Quantity; }
	// The most attempts the bag and purse allow (1 unread or unchosen).
	int32 GetQuantityCap() const { return QuantityCap; }
	TSubclassOf<UVandrelItemTooltipWidget> GetTooltipClass() const { return TooltipClass; }
	// The rail: the five fixed professions, then the book's others by name.
	const TArray<FName>& GetProfessions() const { return Professions; }
	// The list as drawn, in its order.
	const TArray<FName>& GetListedRecipes() const { return ListedRecipes; }
	bool IsStandalone() const { return bStandalone; }
	bool IsPreview() const { return bPreview; }
	bool HasKeyboardFocusFlag() const { return bHasFocus; }
	UVandrelItemTooltipWidget* GetTooltip() const { return Tooltip.Get(); }
	FName GetTooltipRecipe() const { return TooltipRecipe; }

	// From the rows' handles: the pointer rests on, or left, a recipe's row.
	void NoteRowHovered(FName RecipeId);
	void NoteRowUnhovered(FName RecipeId);
	// The output item's card for RecipeId beside Pointer (viewport pixels).
	void ShowRecipeTooltip(FName RecipeId, const FVector2D& Pointer);
	void HideRecipeTooltip();

	// A text with the blank nearest its middle made a line break (the earlier
	// one on a tie); a text without a blank as it is.
	static FText SplitCaption(const FText& Caption);

	// Status lines: 0 quiet, 1 outcome, 2 refusal (offered to the player's
	// HUD first; taken there, the window's quiet line is emptied instead).
	void SetStatus(int32 Kind, const FText& Text);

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

	// ---- Frame (VandrelCraftingWidget.cpp) ----
	void BeginPreview();
	void BindPanelEvents();
	void UnbindPanelEvents();
	void BuildRail();
	void RefreshFilterChips();
	void RestyleRail();
	// The lit look is SelectedSwatch's brush; unlit is the button's own first brush.
	void StyleTab(UButton* Button, bool bLit);
	void RefreshKeyHints();
	void RefreshClock();
	void StepQuantity(int32 Step);
	static FText ProfessionDisplayName(FName ProfessionId);
	AVandrelPlayerState* OwningVandrelPlayerState() const;
	UVandrelContentClient* Content() const;

	// ---- Recipe list (VandrelCraftingWidgetList.cpp) ----
	void BuildRecipeList();
	bool LookUpRarity(FName RarityId, FVandrelRarity& OutRarity) const;
	UWidget* MakeRowIcon(const FVandrelItem* Item, const FLinearColor* Tint);
	UImage* MakeItemImage(const FVandrelItem& Item, float Size);
	UTextBlock* CloneText(const UTextBlock* Template, const FText& Text);

	// ---- Detail (VandrelCraftingWidgetDetail.cpp) ----
	void FillDetail();
	void DrawMaterials(const FVandrelRecipe& Recipe);
	void RefreshQuantity();
	void FillResult(const FVandrelRecipe* Recipe);
	FText ItemDisplayName(FName ItemId) const;
	// The bag the detail reads: the owning player state's, else an empty one.
	FVandrelBagSnapshot WindowBag() const;
	bool IsBagRead() const;

	// ---- Runs (VandrelCraftingWidgetRun.cpp) ----
	void SendCraft();
	void RefreshCraftControls();
	void TickCountdown();
	void TickCaptureStaging();
	void TickAnsweredCapture();
	void StageRefusalCapture();

	// ---- Side panel and station line (VandrelCraftingWidgetSide.cpp) ----
	void RefreshTasks();
	void RefreshGathered();
	void RefreshKnown();
	void RefreshRecent();
	void ApplyCaptureSwitches();
	void RefreshStationLine();
	void RejudgeStationLine();
	UTexture2D* LoadProfessionPicture(FName ProfessionId) const;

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
	// Weak: on the way out every widget goes, the card, made later, first.
	TWeakObjectPtr<UVandrelItemTooltipWidget> Tooltip;

private:
	TArray<FName> Professions;
	TArray<FName> ListedRecipes;
	FName SelectedProfession;
	FName SelectedRecipeId;
	int32 FilterChip = 0;
	int32 Quantity = 1;
	int32 QuantityCap = 1; // the craftable count
	TMap<TWeakObjectPtr<UButton>, FSlateBrush> UnlitTabBrushes;
	TMap<FName, FVandrelRarity> PreviewRarities;
	FName HoveredRecipe;
	double HoverStartSeconds = 0.0;
	FName TooltipRecipe;
	bool bHasFocus = false;
	bool bCursorWasShown = false;
	bool bWasCursorMode = false;
	bool bStandalone = false;
	bool bPreview = false;
	TWeakObjectPtr<AVandrelPlayerController> BoundController;
	TWeakObjectPtr<AVandrelPlayerState> BoundPlayerState;
	TWeakObjectPtr<UVandrelContentClient> BoundContentClient;
	FName CaptureRecipe;
	bool bCaptureOpensTooltip = false;
	int32 CaptureStage = 0;
	int32 LastClockMinute = -1;
	FSlateColor RarityTextDefaultColour;
	bool bRarityColourKept = false;
	// The run: a craft asked for or under way holds the quantity.
	int32 RunLength = 0;
	int32 RunRemaining = 0;
	bool bStopAsked = false;
	bool bAskedToStart = false;
	bool bCrafting = false;
	FName RunningRecipeId;
	double CraftStartSeconds = 0.0;
	double CraftEndSeconds = 0.0;
	int32 LastShownTenths = -1;
	float RunningFraction = -1.0f; // held by a capture switch; negative is live
	int32 CaptureFrames = 0;
	// The side panel and a preview's stubs.
	TArray<FVandrelRecentTile> RecentCrafts;
	FVandrelBagSnapshot StubBag;
	bool bStubBag = false;
	// The station line.
	FName StationLineRecipe;
	double StationJudgedSeconds = 0.0;
	int32 LoggedUnmet = -1;
	FName LoggedStationRecipe;
	// The answered capture.
	bool bAnsweredCaptureDone = false;
	int32 AnsweredFrames = 0;
};
