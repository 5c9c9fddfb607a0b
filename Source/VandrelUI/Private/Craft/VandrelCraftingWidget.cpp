/*
 * Runs the crafting window: it draws the profession tabs, filter chips, recipe list and detail,
 * and turns clicks and keys into changes of the choice. OpenCrafting sets the mode flags before
 * the widget reaches the viewport, because NativeConstruct reads them while it binds events and
 * fills the screen. BuildRail settles the chosen profession and leads on to the recipe list, which
 * is rebuilt whenever the profession or filter changes. Events of the bag, journal and content
 * redraw the parts they touch, while NativeTick drives the hover tooltip, the station line, the
 * clock and the count-down. NativeDestruct takes the subscriptions back from the objects they were
 * made on.
 */
#include "VandrelCraftingWidget.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "EnhancedPlayerInput.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/DateTime.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelBagSnapshot.h"
#include "VandrelContentClient.h"
#include "VandrelCraftResult.h"
#include "VandrelCraftingBook.h"
#include "VandrelCraftingHandle.h"
#include "VandrelHudWidget.h"
#include "VandrelItemCard.h"
#include "VandrelItemTooltipClass.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRecipe.h"
#include "VandrelUILog.h"
#include "VandrelWindowInput.h"

// Dynamic delegates find their target by function name, so a handler passed to AddUniqueDynamic in
// this class has to be registered in the Function list below as well as declared. The arrays of
// handles and buttons are registered as properties so that the garbage collector sees what they
// refer to.
IMPLEMENT_VANDREL_CLASS(UVandrelCraftingWidget, VandrelUI)
{
	using ThisClass = UVandrelCraftingWidget;
	// Abstract, so the native class itself cannot be created: OpenCrafting needs a subclass, whose
	// widget tree supplies the widgets that the names below refer to.
	Class.Abstract()
	    .Property(TEXT("CloseXButton"), &ThisClass::CloseXButton, CPF_None)
	    .Property(TEXT("ClockText"), &ThisClass::ClockText, CPF_None)
	    .Property(TEXT("RailButton0"), &ThisClass::RailButton0, CPF_None)
	    .Property(TEXT("RailButton1"), &ThisClass::RailButton1, CPF_None)
	    .Property(TEXT("RailButton2"), &ThisClass::RailButton2, CPF_None)
	    .Property(TEXT("RailButton3"), &ThisClass::RailButton3, CPF_None)
	    .Property(TEXT("RailButton4"), &ThisClass::RailButton4, CPF_None)
	    .Property(TEXT("RailLabel0"), &ThisClass::RailLabel0, CPF_None)
	    .Property(TEXT("RailLabel1"), &ThisClass::RailLabel1, CPF_None)
	    .Property(TEXT("RailLabel2"), &ThisClass::RailLabel2, CPF_None)
	    .Property(TEXT("RailLabel3"), &ThisClass::RailLabel3, CPF_None)
	    .Property(TEXT("RailLabel4"), &ThisClass::RailLabel4, CPF_None)
	    .Property(TEXT("RailGlyph0"), &ThisClass::RailGlyph0, CPF_None)
	    .Property(TEXT("RailGlyph1"), &ThisClass::RailGlyph1, CPF_None)
	    .Property(TEXT("RailGlyph2"), &ThisClass::RailGlyph2, CPF_None)
	    .Property(TEXT("RailGlyph3"), &ThisClass::RailGlyph3, CPF_None)
	    .Property(TEXT("RailGlyph4"), &ThisClass::RailGlyph4, CPF_None)
	    .Property(TEXT("TabPrevKey"), &ThisClass::TabPrevKey, CPF_None)
	    .Property(TEXT("TabNextKey"), &ThisClass::TabNextKey, CPF_None)
	    .Property(TEXT("RailExtraBox"), &ThisClass::RailExtraBox, CPF_None)
	    .Property(TEXT("RailButtonExtra"), &ThisClass::RailButtonExtra, CPF_None)
	    .Property(TEXT("RailLabelExtra"), &ThisClass::RailLabelExtra, CPF_None)
	    .Property(TEXT("FilterButton0"), &ThisClass::FilterButton0, CPF_None)
	    .Property(TEXT("FilterButton1"), &ThisClass::FilterButton1, CPF_None)
	    .Property(TEXT("FilterButton2"), &ThisClass::FilterButton2, CPF_None)
	    .Property(TEXT("FilterButton3"), &ThisClass::FilterButton3, CPF_None)
	    .Property(TEXT("FilterButton4"), &ThisClass::FilterButton4, CPF_None)
	    .Property(TEXT("FilterKey"), &ThisClass::FilterKey, CPF_None)
	    .Property(TEXT("RecipeList"), &ThisClass::RecipeList, CPF_None)
	    .Property(TEXT("RecipeScroll"), &ThisClass::RecipeScroll, CPF_None)
	    .Property(TEXT("ListNoteText"), &ThisClass::ListNoteText, CPF_None)
	    .Property(TEXT("RowButtonTemplate"), &ThisClass::RowButtonTemplate, CPF_None)
	    .Property(TEXT("RowButtonTemplateSize"), &ThisClass::RowButtonTemplateSize, CPF_None)
	    .Property(TEXT("RowLabelTemplate"), &ThisClass::RowLabelTemplate, CPF_None)
	    .Property(TEXT("RowDimTemplate"), &ThisClass::RowDimTemplate, CPF_None)
	    .Property(TEXT("RowIconTemplate"), &ThisClass::RowIconTemplate, CPF_None)
	    .Property(TEXT("RowIconTemplateFrame"), &ThisClass::RowIconTemplateFrame, CPF_None)
	    .Property(TEXT("RowIconTemplateGround"), &ThisClass::RowIconTemplateGround, CPF_None)
	    .Property(TEXT("RowIconTemplateImage"), &ThisClass::RowIconTemplateImage, CPF_None)
	    .Property(TEXT("SelectedSwatch"), &ThisClass::SelectedSwatch, CPF_None)
	    .Property(TEXT("DetailEmptyText"), &ThisClass::DetailEmptyText, CPF_None)
	    .Property(TEXT("DetailIcon"), &ThisClass::DetailIcon, CPF_None)
	    .Property(TEXT("DetailTitleText"), &ThisClass::DetailTitleText, CPF_None)
	    .Property(TEXT("DetailDescriptionText"), &ThisClass::DetailDescriptionText, CPF_None)
	    .Property(TEXT("TagRow"), &ThisClass::TagRow, CPF_None)
	    .Property(TEXT("TagTemplate"), &ThisClass::TagTemplate, CPF_None)
	    .Property(TEXT("TagTemplateText"), &ThisClass::TagTemplateText, CPF_None)
	    .Property(TEXT("DetailFlavourText"), &ThisClass::DetailFlavourText, CPF_None)
	    .Property(TEXT("DetailRungText"), &ThisClass::DetailRungText, CPF_None)
	    .Property(TEXT("DetailRarityText"), &ThisClass::DetailRarityText, CPF_None)
	    .Property(TEXT("DetailStationText"), &ThisClass::DetailStationText, CPF_None)
	    .Property(TEXT("DetailStationNameText"), &ThisClass::DetailStationNameText, CPF_None)
	    .Property(TEXT("DetailStationNameUnmetText"), &ThisClass::DetailStationNameUnmetText, CPF_None)
	    .Property(TEXT("DetailTaughtText"), &ThisClass::DetailTaughtText, CPF_None)
	    .Property(TEXT("MaterialsHeading"), &ThisClass::MaterialsHeading, CPF_None)
	    .Property(TEXT("MaterialsRule"), &ThisClass::MaterialsRule, CPF_None)
	    .Property(TEXT("QuantityRule"), &ThisClass::QuantityRule, CPF_None)
	    .Property(TEXT("QuantityRow"), &ThisClass::QuantityRow, CPF_None)
	    .Property(TEXT("QuantityBlock"), &ThisClass::QuantityBlock, CPF_None)
	    .Property(TEXT("ResultRule"), &ThisClass::ResultRule, CPF_None)
	    .Property(TEXT("MaterialGrid"), &ThisClass::MaterialGrid, CPF_None)
	    .Property(TEXT("MaterialTileTemplate"), &ThisClass::MaterialTileTemplate, CPF_None)
	    .Property(TEXT("MaterialFrameTemplate"), &ThisClass::MaterialFrameTemplate, CPF_None)
	    .Property(TEXT("MaterialNameTemplate"), &ThisClass::MaterialNameTemplate, CPF_None)
	    .Property(TEXT("MaterialHaveTemplate"), &ThisClass::MaterialHaveTemplate, CPF_None)
	    .Property(TEXT("MaterialShortTemplate"), &ThisClass::MaterialShortTemplate, CPF_None)
	    .Property(TEXT("MaterialInitialTemplate"), &ThisClass::MaterialInitialTemplate, CPF_None)
	    .Property(TEXT("QuantityLessKey"), &ThisClass::QuantityLessKey, CPF_None)
	    .Property(TEXT("QuantitySlider"), &ThisClass::QuantitySlider, CPF_None)
	    .Property(TEXT("QuantityFill"), &ThisClass::QuantityFill, CPF_None)
	    .Property(TEXT("QuantityValue"), &ThisClass::QuantityValue, CPF_None)
	    .Property(TEXT("QuantityMoreKey"), &ThisClass::QuantityMoreKey, CPF_None)
	    .Property(TEXT("CostText"), &ThisClass::CostText, CPF_None)
	    .Property(TEXT("CraftButton"), &ThisClass::CraftButton, CPF_None)
	    .Property(TEXT("CraftKey"), &ThisClass::CraftKey, CPF_None)
	    .Property(TEXT("CraftProgress"), &ThisClass::CraftProgress, CPF_None)
	    .Property(TEXT("CancelButton"), &ThisClass::CancelButton, CPF_None)
	    .Property(TEXT("StatusQuietText"), &ThisClass::StatusQuietText, CPF_None)
	    .Property(TEXT("StatusOutcomeText"), &ThisClass::StatusOutcomeText, CPF_None)
	    .Property(TEXT("StatusRefusalText"), &ThisClass::StatusRefusalText, CPF_None)
	    .Property(TEXT("ResultPicture"), &ThisClass::ResultPicture, CPF_None)
	    .Property(TEXT("ResultNameText"), &ThisClass::ResultNameText, CPF_None)
	    .Property(TEXT("ResultStatList"), &ThisClass::ResultStatList, CPF_None)
	    .Property(TEXT("StatRowTemplate"), &ThisClass::StatRowTemplate, CPF_None)
	    .Property(TEXT("StatValueTemplate"), &ThisClass::StatValueTemplate, CPF_None)
	    .Property(TEXT("ResultQuoteText"), &ThisClass::ResultQuoteText, CPF_None)
	    .Property(TEXT("ProfessionGlyph"), &ThisClass::ProfessionGlyph, CPF_None)
	    .Property(TEXT("ProfessionNameText"), &ThisClass::ProfessionNameText, CPF_None)
	    .Property(TEXT("ProfessionLevelText"), &ThisClass::ProfessionLevelText, CPF_None)
	    .Property(TEXT("ProfessionXpBar"), &ThisClass::ProfessionXpBar, CPF_None)
	    .Property(TEXT("ProfessionXpText"), &ThisClass::ProfessionXpText, CPF_None)
	    .Property(TEXT("TaskList"), &ThisClass::TaskList, CPF_None)
	    .Property(TEXT("TaskNoteText"), &ThisClass::TaskNoteText, CPF_None)
	    .Property(TEXT("TaskRowTemplate"), &ThisClass::TaskRowTemplate, CPF_None)
	    .Property(TEXT("TaskDoneTemplate"), &ThisClass::TaskDoneTemplate, CPF_None)
	    .Property(TEXT("TaskBoxTemplate"), &ThisClass::TaskBoxTemplate, CPF_None)
	    .Property(TEXT("TaskBoxDoneTemplate"), &ThisClass::TaskBoxDoneTemplate, CPF_None)
	    .Property(TEXT("GatheredList"), &ThisClass::GatheredList, CPF_None)
	    .Property(TEXT("GatheredNoteText"), &ThisClass::GatheredNoteText, CPF_None)
	    .Property(TEXT("GatheredCountText"), &ThisClass::GatheredCountText, CPF_None)
	    .Property(TEXT("GatheredNameTemplate"), &ThisClass::GatheredNameTemplate, CPF_None)
	    .Property(TEXT("GatheredCountTemplate"), &ThisClass::GatheredCountTemplate, CPF_None)
	    .Property(TEXT("KnownList"), &ThisClass::KnownList, CPF_None)
	    .Property(TEXT("KnownScroll"), &ThisClass::KnownScroll, CPF_None)
	    .Property(TEXT("KnownCountText"), &ThisClass::KnownCountText, CPF_None)
	    .Property(TEXT("KnownTileTemplate"), &ThisClass::KnownTileTemplate, CPF_None)
	    .Property(TEXT("KnownButtonTemplate"), &ThisClass::KnownButtonTemplate, CPF_None)
	    .Property(TEXT("KnownCaptionTemplate"), &ThisClass::KnownCaptionTemplate, CPF_None)
	    .Property(TEXT("RecentList"), &ThisClass::RecentList, CPF_None)
	    .Property(TEXT("RecentNoteText"), &ThisClass::RecentNoteText, CPF_None)
	    .Property(TEXT("RecentTileTemplate"), &ThisClass::RecentTileTemplate, CPF_None)
	    .Property(TEXT("RecentFrameTemplate"), &ThisClass::RecentFrameTemplate, CPF_None)
	    .Property(TEXT("RecentCountTemplate"), &ThisClass::RecentCountTemplate, CPF_None)
	    .Property(TEXT("FooterCloseKey"), &ThisClass::FooterCloseKey, CPF_None)
	    .Property(TEXT("RailHandles"), &ThisClass::RailHandles, CPF_Transient)
	    .Property(TEXT("FilterHandles"), &ThisClass::FilterHandles, CPF_Transient)
	    .Property(TEXT("RowHandles"), &ThisClass::RowHandles, CPF_Transient)
	    .Property(TEXT("KnownHandles"), &ThisClass::KnownHandles, CPF_Transient)
	    .Property(TEXT("RowButtons"), &ThisClass::RowButtons, CPF_Transient)
	    .Property(TEXT("KnownButtons"), &ThisClass::KnownButtons, CPF_Transient)
	    .Property(TEXT("TooltipClass"), &ThisClass::TooltipClass, CPF_None)
	    .Property(TEXT("Tooltip"), &ThisClass::Tooltip, CPF_Transient)
	    .Function(TEXT("CloseCrafting"), &ThisClass::CloseCrafting)
	    .Function(TEXT("GetSelectedProfession"), &ThisClass::GetSelectedProfession)
	    .Function(TEXT("GetSelectedRecipeId"), &ThisClass::GetSelectedRecipeId)
	    .Function(TEXT("IsCrafting"), &ThisClass::IsCrafting)
	    .Function(TEXT("HandleBagChanged"), &ThisClass::HandleBagChanged)
	    .Function(TEXT("HandleCancelClicked"), &ThisClass::HandleCancelClicked)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady)
	    .Function(TEXT("HandleCraftAnswered"), &ThisClass::HandleCraftAnswered)
	    .Function(TEXT("HandleCraftClicked"), &ThisClass::HandleCraftClicked)
	    .Function(TEXT("HandleCraftStarted"), &ThisClass::HandleCraftStarted)
	    .Function(TEXT("HandleJournalChanged"), &ThisClass::HandleJournalChanged)
	    .Function(TEXT("HandleQuantityChanged"), &ThisClass::HandleQuantityChanged);
}

UVandrelCraftingWidget::UVandrelCraftingWidget() : TooltipClass(VandrelItemTooltipClass::Get()) {}

namespace
{
// A higher z-order draws on top in the viewport, so this window covers whatever was added below
// 900.
constexpr int32 CraftingZOrder = 900;
// Sizes the chip arrays and keeps FilterChip within 0 to 4. Raising it alone would leave null
// entries at the end of those arrays, and the filter key would step onto a filter that has no
// button.
constexpr int32 ChipCount = 5;

// The five rows a preview tints with when the bundle carries no rarities.
struct FStubRarity
{
	const TCHAR* Id;
	const TCHAR* Name;
	// Colour bytes in sRGB, as a hex colour is written; BeginPreview makes them linear.
	uint8 R, G, B;
	int32 Tier;
};
constexpr FStubRarity StubRarities[] = {
    {TEXT("common"), TEXT("Common"), 0xa9, 0xa7, 0xa1, 1},
    {TEXT("uncommon"), TEXT("Uncommon"), 0x7f, 0xd4, 0x8a, 2},
    {TEXT("rare"), TEXT("Rare"), 0x38, 0xbd, 0xf8, 3},
    {TEXT("epic"), TEXT("Epic"), 0xb7, 0x94, 0xf6, 4},
    {TEXT("legendary"), TEXT("Legendary"), 0xff, 0xb0, 0x57, 5},
};

void ShowHint(UWidget* Hint, bool bShown)
{
	// A hint the Blueprint leaves out is skipped. A shown hint is drawn but lets the pointer
	// through to what lies beneath it, and a hidden one takes up no room in the layout.
	if (Hint != nullptr)
	{
		Hint->SetVisibility(bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}
}
} // namespace

// ---- Opening and closing ------------------------------------------------------

UVandrelCraftingWidget* UVandrelCraftingWidget::OpenCrafting(APlayerController* Controller,
                                                             TSubclassOf<UVandrelCraftingWidget> PanelClass,
                                                             bool bInPreview)
{
	// Each refusal in this method writes an Error line and returns null before the controller's
	// input is touched or a widget is put on the viewport, so a caller that gets null has nothing
	// to undo.
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("OpenCrafting called with no player controller; nothing shown"));
		return nullptr;
	}
	UClass* Class = PanelClass.Get();
	if (Class == nullptr || !Class->IsChildOf(UVandrelCraftingWidget::StaticClass()))
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("OpenCrafting called with no panel class -- /Game/UI/WBP_VandrelCrafting did not load; run "
		         "game\\Scripts\\make-widget-blueprints.bat"));
		return nullptr;
	}
	UVandrelCraftingWidget* Panel = CreateWidget<UVandrelCraftingWidget>(Controller, Class);
	if (Panel == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("CreateWidget returned null for the crafting panel (%s)"),
		       *Class->GetPathName());
		return nullptr;
	}
	// Note comes before Take, while the controller is still as the window found it. The two flags
	// it is given stay on the panel until CloseCrafting hands them to VandrelWindowInput::Close.
	VandrelWindowInput::Note(*Controller, Panel->bCursorWasShown, Panel->bWasCursorMode);
	// A panel without this flag counts as hosted inside another window: its close button and close
	// hint stay collapsed, Escape goes to the base class, and CloseCrafting does nothing.
	Panel->bStandalone = true;
	if (bInPreview)
	{
		Panel->BeginPreview();
	}
	// The key that opened the window is let go inside it: the game must not
	// keep it held.
	if (Controller->PlayerInput != nullptr)
	{
		Controller->PlayerInput->FlushPressedKeys();
	}
	// Construction runs here, with the mode already set.
	Panel->AddToViewport(CraftingZOrder);
	VandrelWindowInput::Take(*Controller, Panel, false);
	UE_LOG(LogVandrelUI, Log, TEXT("crafting panel opened for %s%s"), *Controller->GetName(),
	       bInPreview ? TEXT(" (preview on the viewport)") : TEXT(""));
	return Panel;
}

void UVandrelCraftingWidget::CloseCrafting()
{
	// A hosted panel leaves closing to the window around it, so its run and the input mode are
	// left alone here.
	if (!bStandalone)
	{
		return;
	}
	// No further attempt of a run is sent; one already asked for is answered
	// by the zone and only logged.
	bStopAsked = true;
	RunRemaining = 0;
	VandrelWindowInput::Close(*this, bWasCursorMode, bCursorWasShown);
	UE_LOG(LogVandrelUI, Log, TEXT("crafting panel closed%s"),
	       bCrafting
	           ? TEXT(" with a craft still running on the zone; its answer will be logged and not drawn")
	           : TEXT(""));
}

void UVandrelCraftingWidget::HandleCloseClicked()
{
	CloseCrafting();
}

void UVandrelCraftingWidget::BeginPreview()
{
	// Besides setting the flag, this builds the preview's rarity rows by id and reads the two
	// capture switches. The flag has to stand before construction, where it decides whether the
	// switches are applied and which status note is shown.
	bPreview = true;
	PreviewRarities.Empty();
	for (const FStubRarity& Stub : StubRarities)
	{
		FVandrelRarity Row;
		Row.Id = FName(Stub.Id);
		Row.DisplayName = FText::FromString(Stub.Name);
		// FColor holds sRGB bytes and this conversion makes them linear, so a byte of 0x7f, about
		// 0.50 as a plain fraction, becomes roughly 0.21. Dividing the bytes by 255 instead would
		// give paler tints.
		Row.Colour = FLinearColor(FColor(Stub.R, Stub.G, Stub.B, 255));
		Row.Tier = Stub.Tier;
		PreviewRarities.Add(Row.Id, Row);
	}
	FString Recipe;
	const TCHAR* Switch = nullptr;
	// The order decides when both switches are given: -VandrelRecipe= wins and also asks for the
	// tooltip, and -VandrelCraftChoose= is read only if the first is absent or empty. With
	// neither, no capture recipe is set here.
	if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelRecipe="), Recipe) && !Recipe.IsEmpty())
	{
		Switch = TEXT("-VandrelRecipe=");
		bCaptureOpensTooltip = true;
	}
	else if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelCraftChoose="), Recipe) && !Recipe.IsEmpty())
	{
		Switch = TEXT("-VandrelCraftChoose=");
	}
	if (Switch != nullptr)
	{
		CaptureRecipe = FName(*Recipe);
		CaptureStage = 0;
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("crafting preview: %s will choose %s and scroll to it%s; this is a capture switch and not "
		         "what a player would see"),
		    Switch, *Recipe, bCaptureOpensTooltip ? TEXT(" and open its tooltip") : TEXT(""));
	}
}

// ---- Construction and destruction ------------------------------------------

void UVandrelCraftingWidget::NativeConstruct()
{
	// A user widget can be constructed more than once, when it is taken off its parent and added
	// again. That is why the bindings below use AddUniqueDynamic, the handle arrays are reset, and
	// each part of the screen is filled anew.
	UUserWidget::NativeConstruct();
	if (CloseXButton != nullptr)
	{
		CloseXButton->SetVisibility(bStandalone ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		CloseXButton->OnClicked.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleCloseClicked);
	}
	if (CraftButton != nullptr)
	{
		CraftButton->OnClicked.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleCraftClicked);
	}
	if (CancelButton != nullptr)
	{
		CancelButton->OnClicked.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleCancelClicked);
	}
	if (QuantitySlider != nullptr)
	{
		QuantitySlider->OnValueChanged.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleQuantityChanged);
	}
	FilterHandles.Reset();
	UButton* const Chips[ChipCount] = {FilterButton0, FilterButton1, FilterButton2, FilterButton3,
	                                   FilterButton4};
	for (int32 Index = 0; Index < ChipCount; ++Index)
	{
		if (Chips[Index] == nullptr)
		{
			continue;
		}
		// OnClicked carries no argument, so each chip gets a handle object that remembers which
		// chip was pressed. The delegate holds its target weakly and being the outer does not keep
		// an object alive, so the handle must also go into FilterHandles or the garbage collector
		// could take it.
		UVandrelCraftingHandle* Handle = NewObject<UVandrelCraftingHandle>(this);
		Handle->Owner = this;
		Handle->Kind = EVandrelCraftingHandleKind::Filter;
		// The chip's number, not its place in FilterHandles. If FilterButton1 is missing from the
		// Blueprint, the handle for FilterButton2 sits at place 1 of the array but still carries
		// 2, so the right filter is chosen.
		Handle->Index = Index;
		FilterHandles.Add(Handle);
		// AddUniqueDynamic would not catch a handle from an earlier construction, since the new
		// one is a different object. Without the clear, one click could reach both.
		Chips[Index]->OnClicked.Clear();
		Chips[Index]->OnClicked.AddUniqueDynamic(Handle, &UVandrelCraftingHandle::HandleClicked);
	}
	BindPanelEvents();
	if (bPreview)
	{
		// Comes ahead of BuildRail, here and in HandleContentReady, so that whatever the switches
		// set is in place when the tabs and the list are drawn.
		ApplyCaptureSwitches();
	}
	// Also styles the chips and builds the recipe list, so neither is called for separately here.
	BuildRail();
	RefreshCraftControls();
	RefreshClock();
	RefreshKeyHints();
	RefreshRecent();
	// Outside a preview the text is empty. The call still matters on a second construction,
	// because SetStatus blanks the outcome and refusal lines as well.
	SetStatus(0, bPreview ? NSLOCTEXT("Vandrel", "CraftingPreview",
	                                  "Preview from the front-end map: Craft reaches no zone from here.")
	                      : FText());
	if (bPreview)
	{
		// A staged running attempt writes its count-down again over the note.
		LastShownTenths = -1;
		// Has to follow the SetStatus above, which blanks the refusal line and would wipe a
		// refusal staged before it.
		StageRefusalCapture();
	}
	// Null when there is no game instance or content subsystem; the log line then reports zero
	// recipes and version 0.
	const UVandrelContentClient* Client = Content();
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: crafting screen ready, %d profession(s) on the tabs, %d recipe(s) in the book, content "
	            "version %d, %s"),
	       *GetName(), Professions.Num(), Client != nullptr ? Client->GetRecipes().Num() : 0,
	       Client != nullptr ? Client->GetContentVersion() : 0,
	       bPreview ? TEXT("preview") : (bStandalone ? TEXT("standalone") : TEXT("hosted")));
}

void UVandrelCraftingWidget::NativeDestruct()
{
	// The handles on the tabs and chips stay bound, unlike the subscriptions removed here: a later
	// construction clears those buttons before it binds new handles.
	UnbindPanelEvents();
	HideRecipeTooltip();
	VandrelItemCard::Drop(Tooltip);
	// Forgotten so that, should the widget be constructed again, NativeTick does not open a
	// tooltip for a recipe the pointer left long ago.
	HoveredRecipe = NAME_None;
	if (CloseXButton != nullptr)
	{
		CloseXButton->OnClicked.RemoveDynamic(this, &UVandrelCraftingWidget::HandleCloseClicked);
	}
	if (CraftButton != nullptr)
	{
		CraftButton->OnClicked.RemoveDynamic(this, &UVandrelCraftingWidget::HandleCraftClicked);
	}
	if (CancelButton != nullptr)
	{
		CancelButton->OnClicked.RemoveDynamic(this, &UVandrelCraftingWidget::HandleCancelClicked);
	}
	if (QuantitySlider != nullptr)
	{
		QuantitySlider->OnValueChanged.RemoveDynamic(this, &UVandrelCraftingWidget::HandleQuantityChanged);
	}
	UUserWidget::NativeDestruct();
}

void UVandrelCraftingWidget::BindPanelEvents()
{
	// The three sources are bound independently, so a missing one costs just its own events. Each
	// bound object is remembered in a weak pointer, because the owner's player state or the
	// controller may be replaced while the window is open, and the unbinding must reach the object
	// that was bound rather than whatever the getters return by then.
	APlayerController* Owner = GetOwningPlayer();
	if (AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Owner))
	{
		Controller->OnCraftStarted.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleCraftStarted);
		Controller->OnCraftAnswered.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleCraftAnswered);
		BoundController = Controller;
	}
	else
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: the owning player is not an AVandrelPlayerController, so CRAFT has nothing to send "
		            "through and no answer can arrive"),
		       *GetName());
	}
	if (AVandrelPlayerState* State = OwningVandrelPlayerState())
	{
		State->OnBagChanged.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleBagChanged);
		State->OnJournalChanged.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleJournalChanged);
		BoundPlayerState = State;
	}
	if (UVandrelContentClient* Client = Content())
	{
		Client->OnContentReady.AddUniqueDynamic(this, &UVandrelCraftingWidget::HandleContentReady);
		BoundContentClient = Client;
	}
}

void UVandrelCraftingWidget::UnbindPanelEvents()
{
	// Get returns null for an object that has since been destroyed; its delegates went with it, so
	// there is nothing to remove.
	if (AVandrelPlayerController* Controller = BoundController.Get())
	{
		Controller->OnCraftStarted.RemoveDynamic(this, &UVandrelCraftingWidget::HandleCraftStarted);
		Controller->OnCraftAnswered.RemoveDynamic(this, &UVandrelCraftingWidget::HandleCraftAnswered);
	}
	if (AVandrelPlayerState* State = BoundPlayerState.Get())
	{
		State->OnBagChanged.RemoveDynamic(this, &UVandrelCraftingWidget::HandleBagChanged);
		State->OnJournalChanged.RemoveDynamic(this, &UVandrelCraftingWidget::HandleJournalChanged);
	}
	if (UVandrelContentClient* Client = BoundContentClient.Get())
	{
		Client->OnContentReady.RemoveDynamic(this, &UVandrelCraftingWidget::HandleContentReady);
	}
	// Emptied so that a second call finds nothing to unbind and the next construction records its
	// sources afresh.
	BoundController.Reset();
	BoundPlayerState.Reset();
	BoundContentClient.Reset();
}

AVandrelPlayerState* UVandrelCraftingWidget::OwningVandrelPlayerState() const
{
	const APlayerController* Owner = GetOwningPlayer();
	// The templated getter casts, so a player state of another class gives null, just as one that
	// has not arrived does. Callers must test for it.
	return Owner != nullptr ? Owner->GetPlayerState<AVandrelPlayerState>() : nullptr;
}

UVandrelContentClient* UVandrelCraftingWidget::Content() const
{
	const UGameInstance* Instance = GetGameInstance();
	// Null without a game instance, or when that instance has no content subsystem.
	return Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
}

// ---- Events of the player's data --------------------------------------------

void UVandrelCraftingWidget::HandleBagChanged(const FVandrelBagSnapshot& Bag)
{
	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: bag version %d, %d stack(s) in %d slot(s)"), *GetName(),
	       Bag.Version, Bag.Stacks.Num(), Bag.Slots);
	// The snapshot passed in serves the log line alone; both redraws take no argument and find
	// their data themselves. The tabs and recipe rows are not rebuilt from here.
	FillDetail();
	RefreshGathered();
}

void UVandrelCraftingWidget::HandleJournalChanged(const FVandrelJournalSnapshot& Journal)
{
	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: journal version %d, %d quest(s)"), *GetName(), Journal.Version,
	       Journal.Quests.Num());
	// Quests feed the task list, so a journal change leaves the detail and the recipe list as they
	// are.
	RefreshTasks();
}

void UVandrelCraftingWidget::HandleContentReady(int32 ContentVersion)
{
	UE_LOG(LogVandrelUI, Log, TEXT("%s: content version %d arrived; redrawing the book"), *GetName(),
	       ContentVersion);
	if (bPreview)
	{
		ApplyCaptureSwitches();
	}
	// New content may bring or drop recipes and even professions, so everything from the tabs down
	// is built again. The recent crafts lie outside that chain and need their own call below.
	BuildRail();
	RefreshRecent();
}

// ---- The rail and the chips --------------------------------------------------

FText UVandrelCraftingWidget::ProfessionDisplayName(FName ProfessionId)
{
	// The label is the id itself with a first letter from a to z raised: mining becomes Mining,
	// and deep_mining becomes Deep_mining. The none id is caught first, because its ToString would
	// put the word None on the tab.
	FString Words = ProfessionId.IsNone() ? FString() : ProfessionId.ToString();
	if (!Words.IsEmpty() && Words[0] >= TEXT('a') && Words[0] <= TEXT('z'))
	{
		Words[0] = static_cast<TCHAR>(Words[0] - TEXT('a') + TEXT('A'));
	}
	return FText::FromString(Words);
}

void UVandrelCraftingWidget::BuildRail()
{
	// Professions is the list the tabs and the tab keys share: the book's fixed ones first, then
	// those that only recipes name. There is one spare tab, so with two extras the list holds
	// seven entries; the seventh has no button, though the keys can still step to it.
	Professions = VandrelCraftingBook::Professions();
	TArray<FName> Extra;
	if (const UVandrelContentClient* Client = Content())
	{
		for (const auto& Pair : Client->GetRecipes())
		{
			const FName Id = Pair.Value.ProfessionId;
			// A recipe without a profession adds no tab, and the fixed ones are passed over so
			// that they are not listed twice.
			if (!Id.IsNone() && !Professions.Contains(Id))
			{
				Extra.AddUnique(Id);
			}
		}
	}
	// The order of a map says nothing useful about which extra comes first. Sorting by the text of
	// the name puts the same one on the spare tab at each rebuild of the same book.
	Extra.Sort([](const FName& A, const FName& B) { return A.Compare(B) < 0; });
	for (int32 Index = 0; Index < Extra.Num(); ++Index)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: the book names a profession ref 5's five do not -- %s -- and it is drawn %s"),
		       *GetName(), *Extra[Index].ToString(),
		       Index == 0 ? TEXT("on the bar's extra tab") : TEXT("NOWHERE: the bar has no room"));
		Professions.Add(Extra[Index]);
	}

	RailHandles.Reset();
	UTextBlock* const Labels[5] = {RailLabel0, RailLabel1, RailLabel2, RailLabel3, RailLabel4};
	UImage* const Glyphs[5] = {RailGlyph0, RailGlyph1, RailGlyph2, RailGlyph3, RailGlyph4};
	UButton* const Buttons[5] = {RailButton0, RailButton1, RailButton2, RailButton3, RailButton4};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		// Indexed without a check, so VandrelCraftingBook::Professions must supply at least five
		// entries.
		const FName Profession = Professions[Index];
		if (Labels[Index] != nullptr)
		{
			Labels[Index]->SetText(ProfessionDisplayName(Profession));
		}
		if (Glyphs[Index] != nullptr)
		{
			if (UTexture2D* Picture = LoadProfessionPicture(Profession))
			{
				// The false keeps the brush size the Blueprint gave the glyph; matching the
				// texture would let a large picture stretch the tab.
				Glyphs[Index]->SetBrushFromTexture(Picture, false);
				Glyphs[Index]->SetVisibility(ESlateVisibility::HitTestInvisible);
			}
			else
			{
				Glyphs[Index]->SetVisibility(ESlateVisibility::Collapsed);
			}
		}
		if (Buttons[Index] != nullptr)
		{
			UVandrelCraftingHandle* Handle = NewObject<UVandrelCraftingHandle>(this);
			Handle->Owner = this;
			Handle->Kind = EVandrelCraftingHandleKind::Profession;
			// A tab's handle carries the profession id, where a chip's carries a number, so a
			// click can go through ChooseProfession and be checked against the current list.
			Handle->Id = Profession;
			RailHandles.Add(Handle);
			Buttons[Index]->OnClicked.Clear();
			Buttons[Index]->OnClicked.AddUniqueDynamic(Handle, &UVandrelCraftingHandle::HandleClicked);
		}
	}
	if (RailButtonExtra != nullptr && RailLabelExtra != nullptr)
	{
		// The box around the button is what gets hidden, if the Blueprint has one; otherwise the
		// button itself stands in. The cast gives both branches of the choice the same pointer
		// type.
		UWidget* Box = RailExtraBox != nullptr ? RailExtraBox : static_cast<UWidget*>(RailButtonExtra);
		const bool bSixth = Professions.Num() >= 6;
		Box->SetVisibility(bSixth ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		// Cleared even when the tab is about to be hidden, so that a profession from an earlier
		// book is not left bound to it.
		RailButtonExtra->OnClicked.Clear();
		if (bSixth)
		{
			RailLabelExtra->SetText(ProfessionDisplayName(Professions[5]));
			UVandrelCraftingHandle* Handle = NewObject<UVandrelCraftingHandle>(this);
			Handle->Owner = this;
			Handle->Kind = EVandrelCraftingHandleKind::Profession;
			Handle->Id = Professions[5];
			RailHandles.Add(Handle);
			RailButtonExtra->OnClicked.AddUniqueDynamic(Handle, &UVandrelCraftingHandle::HandleClicked);
		}
	}
	// Keeps the player's tab across a rebuild if its profession is still listed, and otherwise
	// falls back to the first. This must be settled before the styling and the list below, which
	// both depend on it.
	if (!Professions.Contains(SelectedProfession))
	{
		SelectedProfession = Professions[0];
	}
	RestyleRail();
	RefreshFilterChips();
	BuildRecipeList();
}

void UVandrelCraftingWidget::RestyleRail()
{
	UButton* const Buttons[5] = {RailButton0, RailButton1, RailButton2, RailButton3, RailButton4};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		StyleTab(Buttons[Index], Professions.IsValidIndex(Index) && Professions[Index] == SelectedProfession);
	}
	// The spare tab is index 5. With just the five fixed professions that index is not valid, and
	// the button is styled unlit.
	StyleTab(RailButtonExtra, Professions.IsValidIndex(5) && Professions[5] == SelectedProfession);
}

void UVandrelCraftingWidget::ChooseProfession(FName ProfessionId)
{
	// Choosing the current tab again would rebuild the list for nothing, and an id that is not on
	// the rail is ignored. The filter is left alone, so it carries over to the new profession.
	if (ProfessionId == SelectedProfession || !Professions.Contains(ProfessionId))
	{
		return;
	}
	SelectedProfession = ProfessionId;
	UE_LOG(LogVandrelUI, Log, TEXT("%s: profession %s chosen"), *GetName(), *ProfessionId.ToString());
	RestyleRail();
	BuildRecipeList();
}

void UVandrelCraftingWidget::ChooseFilter(int32 Chip)
{
	// Out-of-range numbers go to the nearest chip: -1 becomes 0 and 7 becomes 4.
	const int32 Clamped = FMath::Clamp(Chip, 0, ChipCount - 1);
	if (Clamped == FilterChip)
	{
		return;
	}
	FilterChip = Clamped;
	UE_LOG(LogVandrelUI, Log, TEXT("%s: filter %d chosen"), *GetName(), FilterChip);
	RefreshFilterChips();
	BuildRecipeList();
}

void UVandrelCraftingWidget::RefreshFilterChips()
{
	UButton* const Chips[ChipCount] = {FilterButton0, FilterButton1, FilterButton2, FilterButton3,
	                                   FilterButton4};
	for (int32 Index = 0; Index < ChipCount; ++Index)
	{
		StyleTab(Chips[Index], Index == FilterChip);
	}
}

void UVandrelCraftingWidget::StyleTab(UButton* Button, bool bLit)
{
	if (Button == nullptr)
	{
		return;
	}
	const TWeakObjectPtr<UButton> Key(Button);
	FButtonStyle Style = Button->GetStyle();
	// Saved on the first call alone, while the button still wears its own brush. Saving on each
	// call would store the lit brush once the tab had been chosen, and it could not be unlit
	// again.
	if (!UnlitTabBrushes.Contains(Key))
	{
		UnlitTabBrushes.Add(Key, Style.Normal);
	}
	// Only the normal brush is swapped, so the hovered and pressed looks stay. Without a
	// SelectedSwatch a lit tab looks the same as an unlit one.
	Style.Normal = bLit && SelectedSwatch != nullptr ? SelectedSwatch->GetBrush() : UnlitTabBrushes[Key];
	Button->SetStyle(Style);
}

// ---- Status, key hints and the clock ----------------------------------------

void UVandrelCraftingWidget::SetStatus(int32 Kind, const FText& Text)
{
	FText Shown = Text;
	// Kind is 0 for quiet, 1 for an outcome and 2 for a refusal. A refusal is offered to the HUD
	// first; if that takes it, the kind drops to 0 with an empty text, which blanks all three
	// lines here and keeps the message from showing twice.
	if (Kind == 2 && UVandrelHudWidget::ShowErrorFromWidget(this, Text))
	{
		UE_LOG(LogVandrelUI, Verbose, TEXT("%s: status (refusal) handed to the display's errors frame: %s"),
		       *GetName(), *Text.ToString());
		Kind = 0;
		Shown = FText();
	}
	static const TCHAR* const Kinds[3] = {TEXT("quiet"), TEXT("outcome"), TEXT("refusal")};
	// The clamp protects the name lookup alone. A kind of 3 is logged as a refusal, but it matches
	// no line in the loop below, so all three are blanked.
	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: status (%s): %s"), *GetName(), Kinds[FMath::Clamp(Kind, 0, 2)],
	       *Shown.ToString());
	UTextBlock* const Lines[3] = {StatusQuietText, StatusOutcomeText, StatusRefusalText};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		if (Lines[Index] == nullptr)
		{
			continue;
		}
		Lines[Index]->SetText(Index == Kind ? Shown : FText());
		Lines[Index]->SetVisibility(Index == Kind ? ESlateVisibility::HitTestInvisible
		                                          : ESlateVisibility::Collapsed);
	}
}

void UVandrelCraftingWidget::RefreshKeyHints()
{
	// The keys reach this widget through keyboard focus, so the hints follow it; a preview shows
	// them regardless.
	const bool bShown = bHasFocus || bPreview;
	for (UWidget* Hint : {TabPrevKey, TabNextKey, FilterKey, QuantityLessKey, QuantityMoreKey, CraftKey})
	{
		ShowHint(Hint, bShown);
	}
	// Closing by key works only in a standalone window, so a hosted panel does not advertise it.
	ShowHint(FooterCloseKey, bShown && bStandalone);
}

void UVandrelCraftingWidget::RefreshClock()
{
	const FDateTime Now = FDateTime::Now();
	// Minutes since midnight, so 14:05 gives 845. Comparing this one number lets the clock be
	// asked on each tick while its text is written once a minute.
	const int32 Minute = Now.GetHour() * 60 + Now.GetMinute();
	if (Minute == LastClockMinute || ClockText == nullptr)
	{
		return;
	}
	LastClockMinute = Minute;
	ClockText->SetText(FText::FromString(FString::Printf(TEXT("%02d:%02d"), Now.GetHour(), Now.GetMinute())));
}

// ---- Ticks, focus and keys ----------------------------------------------------

void UVandrelCraftingWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	// Opens the tooltip on the first tick at least a quarter of a second after the hover began: a
	// hover starting at 10.00 opens at 10.25 or just after. The comparison with TooltipRecipe
	// keeps an open tooltip from being shown again on each frame.
	if (!HoveredRecipe.IsNone() && HoveredRecipe != TooltipRecipe &&
	    FPlatformTime::Seconds() - HoverStartSeconds >= 0.25)
	{
		FVector2D Pointer(0.0, 0.0);
		if (const APlayerController* Controller = GetOwningPlayer())
		{
			float X = 0.0f;
			float Y = 0.0f;
			// Fails when there is no mouse position to give, and Pointer then stays at the top
			// left corner, 0,0.
			if (Controller->GetMousePosition(X, Y))
			{
				Pointer = FVector2D(X, Y);
			}
		}
		ShowRecipeTooltip(HoveredRecipe, Pointer);
	}
	if (bPreview)
	{
		TickCaptureStaging();
	}
	RejudgeStationLine();
	RefreshClock();
	TickCountdown();
}

bool UVandrelCraftingWidget::NativeSupportsKeyboardFocus() const
{
	// Without this Slate would refuse the widget keyboard focus, and SetKeyboardFocus on a click
	// would have no effect.
	return true;
}

FReply UVandrelCraftingWidget::NativeOnFocusReceived(const FGeometry& InGeometry,
                                                     const FFocusEvent& InFocusEvent)
{
	bHasFocus = true;
	RefreshKeyHints();
	return UUserWidget::NativeOnFocusReceived(InGeometry, InFocusEvent);
}

void UVandrelCraftingWidget::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	// Also runs when focus moves to a child of this widget, so the flag tells of focus on the
	// window itself and not on something inside it.
	bHasFocus = false;
	RefreshKeyHints();
	UUserWidget::NativeOnFocusLost(InFocusEvent);
}

FReply UVandrelCraftingWidget::NativeOnPreviewMouseButtonDown(const FGeometry& InGeometry,
                                                              const FPointerEvent& InMouseEvent)
{
	// A click anywhere in the window gives it the keyboard for its keys; the
	// press itself goes on to whatever is under the pointer.
	if (!HasKeyboardFocus() && !HasFocusedDescendants())
	{
		// Skipped when a child already has the keyboard, so that the press does not take it away.
		SetKeyboardFocus();
	}
	return UUserWidget::NativeOnPreviewMouseButtonDown(InGeometry, InMouseEvent);
}

FReply UVandrelCraftingWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	// Inside another window Escape belongs to that window, held or not.
	if (Key == EKeys::Escape && !bStandalone)
	{
		return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
	// PassThrough goes to the base class so that others may use the key. The remaining actions,
	// Swallow included, end in Handled, which stops the key here even when it changed nothing.
	switch (VandrelCraftingBook::PanelKey(Key, InKeyEvent.IsRepeat()))
	{
	case EVandrelCraftingKeyAction::PassThrough:
		return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
	case EVandrelCraftingKeyAction::Swallow:
		break;
	case EVandrelCraftingKeyAction::PreviousTab:
	case EVandrelCraftingKeyAction::NextTab:
		if (Professions.Num() > 0)
		{
			// IndexOfByKey gives -1 for a profession that is not listed; stepping then starts from
			// the first tab.
			const int32 Current = FMath::Max(Professions.IndexOfByKey(SelectedProfession), 0);
			// Both tab actions share this case, so the key is looked up once more, as a fresh
			// press, to tell the direction.
			const int32 Step =
			    VandrelCraftingBook::PanelKey(Key, false) == EVandrelCraftingKeyAction::PreviousTab ? -1 : 1;
			ChooseProfession(Professions[VandrelCraftingBook::StepIndex(Current, Step, Professions.Num())]);
		}
		break;
	case EVandrelCraftingKeyAction::NextFilter:
		// Wraps round: from the last chip, (4 + 1) % 5 is 0.
		ChooseFilter((FilterChip + 1) % ChipCount);
		break;
	case EVandrelCraftingKeyAction::Less:
		StepQuantity(-1);
		break;
	case EVandrelCraftingKeyAction::More:
		StepQuantity(1);
		break;
	case EVandrelCraftingKeyAction::Craft:
		// Goes through the button's own handler, so the key and the click follow the same path.
		HandleCraftClicked();
		break;
	case EVandrelCraftingKeyAction::Close:
		CloseCrafting();
		break;
	}
	return FReply::Handled();
}

void UVandrelCraftingWidget::StepQuantity(int32 Step)
{
	// The quantity is frozen from the moment a start is asked for until the craft is over, so the
	// number on show does not drift from the run in progress.
	if (bAskedToStart || bCrafting)
	{
		return;
	}
	// With a cap of 3, a step up from 3 gives 4 and is clamped back to 3. A cap of 0 is treated as
	// 1, which keeps the clamp's bounds in order and leaves the quantity at 1 even when nothing
	// can be made.
	Quantity = FMath::Clamp(Quantity + Step, 1, FMath::Max(QuantityCap, 1));
	RefreshQuantity();
}
