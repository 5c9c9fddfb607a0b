/*
 * Describes the crafting window's class to the engine and holds its selection state and its
 * overrides of the widget events. The registration block ties each Blueprint-visible name to a
 * member, which is how the widgets laid out in the Blueprint and the handlers bound by name reach
 * this code. The Choose methods store a selection and draw nothing; the side panel's refresh
 * methods read that state when they next run. Closing takes the window off its parent and leaves
 * its fields as they are.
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
#include "UObject/ClassBuilder.h"
#include "VandrelBagSnapshot.h"
#include "VandrelCraftResult.h"
#include "VandrelCraftingHandle.h"
#include "VandrelItemTooltipClass.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelJournalSnapshot.h"

// Registration goes by the text given here, not by the C++ member name, so a renamed member needs
// its string changed with it, and so does the Blueprint widget or delegate that uses the name.
// Nothing at compile time checks that the two agree.
IMPLEMENT_VANDREL_CLASS(UVandrelCraftingWidget, VandrelUI)
{
	using ThisClass = UVandrelCraftingWidget;
	// Abstract means the class cannot be created by itself; a Blueprint child supplies the layout.
	// The entries marked CPF_Transient are built while the window runs and are not saved with it.
	// Among them the handle arrays matter most: click delegates hold their targets weakly, so
	// registering the arrays as properties is what lets the garbage collector see that the handles
	// are in use.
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

// The tooltip class is settled at construction, so it is in place before any instance is shown,
// and since it is a registered property a Blueprint child's own default can replace it.
UVandrelCraftingWidget::UVandrelCraftingWidget() : TooltipClass(VandrelItemTooltipClass::Get()) {}

// Records the choice and redraws nothing. RefreshKnown and RefreshStationLine read
// SelectedRecipeId when they run, so the marked tile and the station line change after those
// calls. None is a valid value and means no recipe: the station line then hides.
void UVandrelCraftingWidget::ChooseRecipe(FName RecipeId)
{
	SelectedRecipeId = RecipeId;
}

// Changes the trade that the tasks, gathered materials and known recipes are filtered by, once
// they are refreshed. The selected recipe is left alone, so a caller that wants a different one
// must also call ChooseRecipe.
void UVandrelCraftingWidget::ChooseProfession(FName ProfessionId)
{
	SelectedProfession = ProfessionId;
	// A new trade starts from chip 0 and does not inherit the chip chosen for the last one. For
	// that reason a caller setting both must choose the trade first and the filter second.
	FilterChip = 0;
}

// Stores the value as given, without a range check, so the caller must pass one of the five chips,
// 0 to 4. ApplyCaptureSwitches clamps its own value because that one comes from the command line.
void UVandrelCraftingWidget::ChooseFilter(int32 Chip)
{
	FilterChip = Chip;
}

// Removing the widget does not destroy it. While something still refers to it, the selection and
// recent crafts survive and would be there if it were added to the viewport again. The presenter's
// IsPanelOpen turns false at once, because it asks whether the window is in the viewport. Calling
// this on a window that is already off screen does no harm.
void UVandrelCraftingWidget::CloseCrafting()
{
	RemoveFromParent();
}

// A separate handler without arguments, which is the shape a button's click event needs. Going
// through CloseCrafting keeps one way of closing for clicks and for code.
void UVandrelCraftingWidget::HandleCloseClicked()
{
	CloseCrafting();
}

// The crafting book, the runs and the side panel fill in these steps; the
// class is whole as the engine and its Blueprint see it.
void UVandrelCraftingWidget::NativeConstruct()
{
	// The base call fires the Blueprint's Construct event. The engine may run this more than once
	// for one object, each time the widget is put back on screen, so work added here must bear
	// repeating; delegate bindings in particular should be added as unique.
	UUserWidget::NativeConstruct();
}

void UVandrelCraftingWidget::NativeDestruct()
{
	// The counterpart of NativeConstruct, run when the on-screen widget is released. The object
	// can outlive it and be constructed again, so this is not a destructor. The base call fires
	// the Blueprint's Destruct event.
	UUserWidget::NativeDestruct();
}

void UVandrelCraftingWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	// The base call drives the Blueprint's Tick event and must stay. This runs each frame while
	// the widget ticks, so anything costly belongs behind a time check such as the one in
	// RejudgeStationLine.
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
}

// Answers true whatever the Blueprint's focusable setting says. Key events travel along the
// focused path, so without this the window itself could not take focus and NativeOnKeyDown would
// depend on a child having it.
bool UVandrelCraftingWidget::NativeSupportsKeyboardFocus() const
{
	return true;
}

FReply UVandrelCraftingWidget::NativeOnFocusReceived(const FGeometry& InGeometry,
                                                     const FFocusEvent& InFocusEvent)
{
	// The base reply is passed on unchanged, so receiving focus does not redirect it to a child
	// widget from here.
	return UUserWidget::NativeOnFocusReceived(InGeometry, InFocusEvent);
}

void UVandrelCraftingWidget::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	// Called when this widget itself loses focus, which includes focus moving to one of its own
	// buttons. Losing focus is therefore no sign that the window was closed.
	UUserWidget::NativeOnFocusLost(InFocusEvent);
}

FReply UVandrelCraftingWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// An unhandled reply lets the key travel on to the parent widgets. Answering Handled for a key
	// stops it here, so a key this window does not use must still reach the base call.
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

FReply UVandrelCraftingWidget::NativeOnPreviewMouseButtonDown(const FGeometry& InGeometry,
                                                              const FPointerEvent& InMouseEvent)
{
	// Preview events run from the root down, before the widget under the cursor sees the press.
	// Answering Handled here would keep the click from the window's own buttons, tiles and slider.
	return UUserWidget::NativeOnPreviewMouseButtonDown(InGeometry, InMouseEvent);
}

// The snapshot passed in is not kept. WindowBag fetches the bag afresh on each call, so the panel
// has no second copy that could fall out of step, and a stub bag in a preview is not overwritten
// by a real one.
void UVandrelCraftingWidget::HandleBagChanged(const FVandrelBagSnapshot& Bag) {}

void UVandrelCraftingWidget::HandleCancelClicked() {}

// Keeps nothing from the event: the refresh methods ask Content() for the client and its recipes
// each time they run.
void UVandrelCraftingWidget::HandleContentReady(int32 ContentVersion) {}

void UVandrelCraftingWidget::HandleCraftAnswered(const FVandrelCraftResult& Result) {}

void UVandrelCraftingWidget::HandleCraftClicked() {}

void UVandrelCraftingWidget::HandleCraftStarted(FName RecipeId, int32 CraftTimeMs) {}

// Like the bag, the journal is not stored on the window; RefreshTasks reads it from the player
// state on each pass.
void UVandrelCraftingWidget::HandleJournalChanged(const FVandrelJournalSnapshot& Journal) {}

// A slider reports its value as a float, which fixes this parameter's type, although Quantity is a
// whole number.
void UVandrelCraftingWidget::HandleQuantityChanged(float Value) {}
