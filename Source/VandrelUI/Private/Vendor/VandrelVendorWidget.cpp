/*
 * Runs the counter window where a player buys from a vendor's shelf or sells from the bag.
 * OpenVendor fills in the widget's fields before adding it to the viewport, because
 * NativeConstruct reads them while binding events and drawing. Row clicks, bag updates and content
 * updates lead to RedrawCounter, which rebuilds both lists and ends in RefreshAct, where the
 * selected position becomes an item, a price and an act. HandleActClicked sends a request from
 * those resolved fields, and ShowAnswer puts the reply in the status row. bShelfSelected and
 * SelectedIndex together are the selection the whole class shares.
 */
#include "VandrelVendorWidget.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/ButtonSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/SizeBoxSlot.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelContentClient.h"
#include "VandrelCraftingQuality.h"
#include "VandrelHudWidget.h"
#include "VandrelIconCell.h"
#include "VandrelItem.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuality.h"
#include "VandrelRarity.h"
#include "VandrelRefusalWords.h"
#include "VandrelUILog.h"
#include "VandrelVendorHandle.h"
#include "VandrelVendorPrice.h"
#include "VandrelWindowClass.h"
#include "VandrelWindowInput.h"

// Dynamic delegates find their handler by its registered name, so the handlers bound in
// NativeConstruct have to stay in this list. The class is abstract: OpenVendor makes its instance
// from the Blueprint class at VendorClassPath.
IMPLEMENT_VANDREL_CLASS(UVandrelVendorWidget, VandrelUI)
{
	using ThisClass = UVandrelVendorWidget;
	Class.Abstract()
	    .Property(TEXT("VendorCardSize"), &ThisClass::VendorCardSize, CPF_None)
	    .Property(TEXT("VendorCard"), &ThisClass::VendorCard, CPF_None)
	    .Property(TEXT("VendorTitle"), &ThisClass::VendorTitle, CPF_None)
	    .Property(TEXT("VendorDescription"), &ThisClass::VendorDescription, CPF_None)
	    .Property(TEXT("PurseText"), &ThisClass::PurseText, CPF_None)
	    .Property(TEXT("StockHeading"), &ThisClass::StockHeading, CPF_None)
	    .Property(TEXT("StockScroll"), &ThisClass::StockScroll, CPF_None)
	    .Property(TEXT("StockList"), &ThisClass::StockList, CPF_None)
	    .Property(TEXT("StockEmptyText"), &ThisClass::StockEmptyText, CPF_None)
	    .Property(TEXT("BagHeading"), &ThisClass::BagHeading, CPF_None)
	    .Property(TEXT("BagScroll"), &ThisClass::BagScroll, CPF_None)
	    .Property(TEXT("BagList"), &ThisClass::BagList, CPF_None)
	    .Property(TEXT("BagEmptyText"), &ThisClass::BagEmptyText, CPF_None)
	    .Property(TEXT("RowTemplate"), &ThisClass::RowTemplate, CPF_None)
	    .Property(TEXT("RowTemplateSize"), &ThisClass::RowTemplateSize, CPF_None)
	    .Property(TEXT("RowNameTemplate"), &ThisClass::RowNameTemplate, CPF_None)
	    .Property(TEXT("RowNameDimTemplate"), &ThisClass::RowNameDimTemplate, CPF_None)
	    .Property(TEXT("RowQuantityTemplate"), &ThisClass::RowQuantityTemplate, CPF_None)
	    .Property(TEXT("RowQuantityTemplateSize"), &ThisClass::RowQuantityTemplateSize, CPF_None)
	    .Property(TEXT("RowPriceTemplate"), &ThisClass::RowPriceTemplate, CPF_None)
	    .Property(TEXT("RowPriceTemplateSize"), &ThisClass::RowPriceTemplateSize, CPF_None)
	    .Property(TEXT("RowSelectedTemplate"), &ThisClass::RowSelectedTemplate, CPF_None)
	    .Property(TEXT("RowIconTemplate"), &ThisClass::RowIconTemplate, CPF_None)
	    .Property(TEXT("RowIconTemplateFrame"), &ThisClass::RowIconTemplateFrame, CPF_None)
	    .Property(TEXT("RowIconTemplateGround"), &ThisClass::RowIconTemplateGround, CPF_None)
	    .Property(TEXT("RowIconTemplateImage"), &ThisClass::RowIconTemplateImage, CPF_None)
	    .Property(TEXT("StatusRow"), &ThisClass::StatusRow, CPF_None)
	    .Property(TEXT("StatusQuietText"), &ThisClass::StatusQuietText, CPF_None)
	    .Property(TEXT("StatusOutcomeText"), &ThisClass::StatusOutcomeText, CPF_None)
	    .Property(TEXT("StatusRefusalText"), &ThisClass::StatusRefusalText, CPF_None)
	    .Property(TEXT("ActButton"), &ThisClass::ActButton, CPF_None)
	    .Property(TEXT("ActButtonLabel"), &ThisClass::ActButtonLabel, CPF_None)
	    .Property(TEXT("CloseButton"), &ThisClass::CloseButton, CPF_None)
	    .Property(TEXT("ShelfHandles"), &ThisClass::ShelfHandles, CPF_Transient)
	    .Property(TEXT("StackHandles"), &ThisClass::StackHandles, CPF_Transient)
	    .Function(TEXT("CloseVendor"), &ThisClass::CloseVendor)
	    .Function(TEXT("HandleActClicked"), &ThisClass::HandleActClicked)
	    .Function(TEXT("HandleBagChanged"), &ThisClass::HandleBagChanged)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady);
}

namespace
{
// The _C suffix names the class generated from the Blueprint, not the asset itself.
const TCHAR* const VendorClassPath = TEXT("/Game/UI/WBP_VandrelVendor.WBP_VandrelVendor_C");
constexpr int32 VendorZOrder = 900;
// These four sizes are used only where the matching size template is not bound.
constexpr float DefaultRowHeight = 50.0f;
constexpr float DefaultQuantityWidth = 96.0f;
constexpr float DefaultPriceWidth = 140.0f;
constexpr float DefaultIconSide = 40.0f;

void Collapse(UWidget* Widget)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(ESlateVisibility::Collapsed);
	}
}

// A stack's name with its rank after it ("Reed bow (II)"); rank 0 or below
// adds nothing.
FText RankedName(const FText& Name, int32 Rank, const UVandrelContentClient* Content)
{
	// Row stays unset when there is no content or no row for the rank, and RankLine then has only
	// the number to work from. An empty label gives back the bare name, without brackets.
	TOptional<FVandrelQualityRank> Row;
	FVandrelQualityRank Found;
	if (Content != nullptr && Rank > 0 && Content->FindRankRow(Rank, Found))
	{
		Row = Found;
	}
	const FText Label = VandrelQuality::RankLine(Rank, Row);
	return Label.IsEmpty()
	           ? Name
	           : FText::Format(NSLOCTEXT("Vandrel", "QualityNameWithRank", "{0} ({1})"), Name, Label);
}

// Item is read only when bKnown is true, so callers may pass a default one for an unknown id; the
// id itself is then the name.
FText ItemName(bool bKnown, const FVandrelItem& Item, FName ItemId)
{
	return bKnown && !Item.DisplayName.IsEmpty() ? Item.DisplayName : FText::FromName(ItemId);
}

// The result points into Storage, so the caller's string has to outlive the log call that prints
// it. That is why callers declare one just before logging.
const TCHAR* PurseWords(const FVandrelBagSnapshot& Bag, FString& Storage)
{
	Storage = Bag.bCopperKnown ? FString::Printf(TEXT("%lld"), static_cast<long long>(Bag.Copper))
	                           : TEXT("unknown");
	return *Storage;
}
} // namespace

// ---- Opening and closing ----------------------------------------------------------------

UVandrelVendorWidget* UVandrelVendorWidget::OpenVendor(APlayerController* Controller, FName VendorId,
                                                       bool bInPreview, EVandrelVendorPreviewState State)
{
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("OpenVendor called with no player controller; nothing shown"));
		return nullptr;
	}
	if (VendorId.IsNone())
	{
		UE_LOG(LogVandrelUI, Error, TEXT("OpenVendor called with no counter named; nothing shown"));
		return nullptr;
	}
	UVandrelVendorWidget* Counter =
	    VandrelWindowClass::Make<UVandrelVendorWidget>(Controller, VendorClassPath, TEXT("vendor panel"));
	if (Counter == nullptr)
	{
		return nullptr;
	}
	Counter->VendorId = VendorId;
	// Noted before Take is called further down, so that CloseVendor can hand the earlier cursor
	// state back.
	VandrelWindowInput::Note(*Controller, Counter->bCursorShownAtOpen, Counter->bCursorModeAtOpen);
	Counter->bPreview = bInPreview;
	// Outside a preview the caller's State is ignored.
	Counter->PreviewState = bInPreview ? State : EVandrelVendorPreviewState::Stocked;
	if (bInPreview)
	{
		Counter->bQualityPreview = FParse::Param(FCommandLine::Get(), TEXT("VandrelVendorQualityPreview"));
		// The stub counter is only a fallback for when content has no such vendor, whereas the
		// stub bag always stands in for the player's in a preview.
		VandrelVendorPreview::StubCounter(Counter->PreviewCounter);
		VandrelVendorPreview::StubBag(Counter->PreviewState, Counter->bQualityPreview, Counter->PreviewBag);
		Counter->bShelfSelected = !Counter->bQualityPreview;
		// The quality preview starts on bag stack 0, the refused preview on shelf row 1 and the
		// others on shelf row 0.
		Counter->SelectedIndex =
		    Counter->bQualityPreview || State != EVandrelVendorPreviewState::Refused ? 0 : 1;
	}
	// Set before AddToViewport, because NativeConstruct hides the close button of a widget that is
	// not standalone.
	Counter->bStandalone = true;
	if (UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Controller->GetLocalPlayer()))
	{
		Listener->SetOpenCounter(Counter);
	}
	Counter->AddToViewport(VendorZOrder);
	VandrelWindowInput::Take(*Controller, Counter, false);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: vendor panel opened on %s for %s%s"), *Counter->GetName(),
	       *VendorId.ToString(), *Controller->GetName(),
	       bInPreview ? TEXT(" (preview: a stubbed bag, the counter off the bundle or stubbed)") : TEXT(""));
	return Counter;
}

void UVandrelVendorWidget::CloseVendor()
{
	// Only a window opened by OpenVendor closes itself here; a hosted one is left to its host. The
	// flag is cleared before Close, so a second call, from the button or from Escape, stops at
	// this check.
	if (!bStandalone)
	{
		return;
	}
	bStandalone = false;
	VandrelWindowInput::Close(*this, bCursorModeAtOpen, bCursorShownAtOpen);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: vendor panel closed (%s)"), *GetName(), *VendorId.ToString());
}

void UVandrelVendorWidget::HandleCloseClicked()
{
	CloseVendor();
}

// ---- Construction ----------------------------------------------------------------------

void UVandrelVendorWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	if (CloseButton != nullptr)
	{
		// AddUnique keeps a handler from being bound twice if the widget is constructed again.
		CloseButton->OnClicked.AddUniqueDynamic(this, &UVandrelVendorWidget::HandleCloseClicked);
		// CloseVendor does nothing for a hosted widget, so its button would be dead.
		if (!bStandalone)
		{
			CloseButton->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	if (ActButton != nullptr)
	{
		ActButton->OnClicked.AddUniqueDynamic(this, &UVandrelVendorWidget::HandleActClicked);
	}
	// The templates serve only as patterns for AddRow, which copies their styles and sizes. They
	// are collapsed so that the samples neither show nor take up space.
	Collapse(RowTemplateSize);
	Collapse(RowNameTemplate);
	Collapse(RowNameDimTemplate);
	Collapse(RowQuantityTemplateSize);
	Collapse(RowPriceTemplateSize);
	Collapse(RowSelectedTemplate);
	Collapse(RowIconTemplate);
	APlayerController* Controller = GetOwningPlayer();
	if (AVandrelPlayerState* State =
	        Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr)
	{
		State->OnBagChanged.AddUniqueDynamic(this, &UVandrelVendorWidget::HandleBagChanged);
		// Remembered so that NativeDestruct unbinds from this same object, even if the player has
		// another state by then.
		BagSource = State;
	}
	else if (!bPreview)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: the owning player has no AVandrelPlayerState, so no bag snapshot can arrive"),
		       *GetName());
	}
	if (UGameInstance* Instance = GetGameInstance())
	{
		if (UVandrelContentClient* Client = Instance->GetSubsystem<UVandrelContentClient>())
		{
			Client->OnContentReady.AddUniqueDynamic(this, &UVandrelVendorWidget::HandleContentReady);
			ContentSource = Client;
		}
	}
	// Cleared before the draw, because RefreshAct writes the selection's line only while the
	// outcome and refusal blocks are collapsed.
	SetStatus(EVandrelVendorStatus::Quiet, FText());
	RedrawCounter();
	if (bPreview && PreviewState == EVandrelVendorPreviewState::Refused)
	{
		// Takes the same route as a real refusal in ShowAnswer, so the preview shows whatever
		// SetStatus does with one, the errors frame included.
		SetStatus(EVandrelVendorStatus::Refusal,
		          VandrelVendorText::RefusalSentence(FName(TEXT("insufficient_funds")),
		                                             TEXT("you have 26 copper and this costs 30")));
	}
	else if (bPreview && !bQualityPreview)
	{
		// Has to follow RedrawCounter: RefreshAct writes to the same quiet block and would replace
		// this note with the selection's line.
		SetStatus(
		    EVandrelVendorStatus::Quiet,
		    NSLOCTEXT("Vandrel", "VendorPreview",
		              "A preview: the bag and the purse are stubbed; BUY and SELL reach a menu game mode and "
		              "are refused by name."));
	}
	const FVandrelBagSnapshot Bag = CurrentBag();
	FString Purse;
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: vendor screen ready on %s, %d shelf row(s), %d bag row(s) of %d stack(s), purse %s, "
	            "scale %.3f, %s"),
	       *GetName(), *VendorId.ToString(), ShelfHandles.Num(), StackHandles.Num(), Bag.Stacks.Num(),
	       PurseWords(Bag, Purse), UWidgetLayoutLibrary::GetViewportScale(this),
	       bPreview ? TEXT("preview") : (bStandalone ? TEXT("standalone") : TEXT("hosted")));
}

void UVandrelVendorWidget::NativeDestruct()
{
	// Undoes the bindings from NativeConstruct through the remembered sources, not through a new
	// lookup that could find a different object or none.
	if (AVandrelPlayerState* State = BagSource.Get())
	{
		State->OnBagChanged.RemoveDynamic(this, &UVandrelVendorWidget::HandleBagChanged);
	}
	BagSource.Reset();
	if (UVandrelContentClient* Client = ContentSource.Get())
	{
		Client->OnContentReady.RemoveDynamic(this, &UVandrelVendorWidget::HandleContentReady);
	}
	ContentSource.Reset();
	if (CloseButton != nullptr)
	{
		CloseButton->OnClicked.RemoveDynamic(this, &UVandrelVendorWidget::HandleCloseClicked);
	}
	if (ActButton != nullptr)
	{
		ActButton->OnClicked.RemoveDynamic(this, &UVandrelVendorWidget::HandleActClicked);
	}
	UUserWidget::NativeDestruct();
}

void UVandrelVendorWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	// The count stops at 31, so the line below is logged once per widget and a normal window does
	// no extra work per frame.
	if (!bPreview || PreviewFrames >= 31)
	{
		return;
	}
	if (++PreviewFrames == 31)
	{
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT("%s: vendor preview settled after %d frame(s): scale %.3f, %d shelf row(s), %d bag row(s), "
		         "selected %s %d"),
		    *GetName(), PreviewFrames, UWidgetLayoutLibrary::GetViewportScale(this), ShelfHandles.Num(),
		    StackHandles.Num(), bShelfSelected ? TEXT("shelf") : TEXT("stack"), SelectedIndex);
	}
}

// Key events travel along the focus path, so the widget has to be focusable for NativeOnKeyDown to
// see Escape.
bool UVandrelVendorWidget::NativeSupportsKeyboardFocus() const
{
	return true;
}

FReply UVandrelVendorWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// In a hosted widget Escape goes on to the base class, since there is no window of its own to
	// close.
	if (InKeyEvent.GetKey() == EKeys::Escape && bStandalone)
	{
		CloseVendor();
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// ---- What is drawn -----------------------------------------------------------------------

const UVandrelContentClient* UVandrelVendorWidget::Content() const
{
	// Fetched anew on each call and possibly null, so callers check it. A client that exists may
	// still lack its content, which is why each lookup's result is checked as well.
	const UGameInstance* Instance = GetGameInstance();
	return Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
}

bool UVandrelVendorWidget::ResolveCounter(FVandrelVendorDefinition& OutCounter) const
{
	// Content wins even in a preview. The stub answers only for its own id, so previewing another
	// vendor without content ends as an unknown counter.
	if (const UVandrelContentClient* Client = Content();
	    Client != nullptr && Client->FindVendor(VendorId, OutCounter))
	{
		return true;
	}
	if (bPreview && PreviewCounter.Id == VendorId)
	{
		OutCounter = PreviewCounter;
		return true;
	}
	return false;
}

FVandrelBagSnapshot UVandrelVendorWidget::CurrentBag() const
{
	// A preview never shows the real bag, although a bag event from a real player state still
	// causes a redraw.
	if (bPreview)
	{
		return PreviewBag;
	}
	const APlayerController* Controller = GetOwningPlayer();
	if (const AVandrelPlayerState* State =
	        Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr)
	{
		return State->GetBag();
	}
	// With no player state the bag is a default snapshot, and RedrawCounter judges from its
	// version and slots whether it counts as read.
	return FVandrelBagSnapshot();
}

// The snapshot passed in is only logged; the redraw fetches the bag again through CurrentBag, so
// each draw has one source.
void UVandrelVendorWidget::HandleBagChanged(const FVandrelBagSnapshot& Bag)
{
	FString Purse;
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: bag version %d arrived, %d stack(s), purse %s; redrawing the counter"), *GetName(),
	       Bag.Version, Bag.Stacks.Num(), PurseWords(Bag, Purse));
	RedrawCounter();
}

// The window may open before content arrives. Rows drawn until then show bare ids and a price of
// 0, and this redraw gives them their names and prices.
void UVandrelVendorWidget::HandleContentReady(int32 ContentVersion)
{
	UE_LOG(LogVandrelUI, Log, TEXT("%s: content version %d arrived; redrawing the counter"), *GetName(),
	       ContentVersion);
	RedrawCounter();
}

UTextBlock* UVandrelVendorWidget::CloneText(const UTextBlock* Template, const FText& Text)
{
	return VandrelIconCell::CloneText(*WidgetTree, Template, Text);
}

// Rebuilds everything instead of patching rows, so that the index in each row's handle matches the
// stock and stack arrays just read. It can be called at any time after construction, and the
// selection is checked only once both lists are done.
void UVandrelVendorWidget::RedrawCounter()
{
	const UVandrelContentClient* Client = Content();
	FVandrelVendorDefinition Counter;
	const bool bKnownCounter = ResolveCounter(Counter);
	if (VendorTitle != nullptr)
	{
		VendorTitle->SetText(bKnownCounter ? FText::FromString(Counter.DisplayName.ToUpper())
		                                   : NSLOCTEXT("Vandrel", "VendorUnnamed", "UNKNOWN COUNTER"));
	}
	if (VendorDescription != nullptr)
	{
		VendorDescription->SetText(bKnownCounter ? FText::FromString(Counter.Description)
		                                         : NSLOCTEXT("Vandrel", "VendorUnknown",
		                                                     "This zone's content names no such counter."));
	}
	const FVandrelBagSnapshot Bag = CurrentBag();
	if (PurseText != nullptr)
	{
		PurseText->SetText(VandrelVendorText::PurseLine(Bag.bCopperKnown, Bag.Copper));
	}

	int32 ShelfRows = 0;
	if (StockList != nullptr)
	{
		// A row click arrives here through the very button and handle being dropped. They outlast
		// the call because unreferenced objects are destroyed only by a later garbage collection.
		StockList->ClearChildren();
		ShelfHandles.Reset();
		// An unknown counter draws no rows and so falls through to the empty text below.
		for (int32 Index = 0; bKnownCounter && Index < Counter.Stock.Num(); ++Index)
		{
			const FName ItemId = Counter.Stock[Index].ItemId;
			FVandrelItem Item;
			const bool bKnown = Client != nullptr && Client->FindItem(ItemId, Item);
			// An item missing from content still gets its row, dimmed and under its id, so row
			// numbers stay equal to stock indices. The quantity of 0 is not drawn on shelf rows.
			AddRow(StockList, true, Index, bKnown ? &Item : nullptr, ItemId, 0, bKnown ? Item.VendorPrice : 0,
			       !bKnown, bShelfSelected && Index == SelectedIndex);
			++ShelfRows;
		}
	}
	if (StockEmptyText != nullptr)
	{
		StockEmptyText->SetVisibility(ShelfRows > 0 ? ESlateVisibility::Collapsed
		                                            : ESlateVisibility::Visible);
	}

	// A bag not yet read is kept apart from an empty one, so the player is not told the bag is
	// empty before a snapshot has come.
	const bool bUnread = Bag.Version < 1 || Bag.Slots < 1;
	int32 BagRows = 0;
	if (BagList != nullptr)
	{
		BagList->ClearChildren();
		StackHandles.Reset();
		FVandrelCraftingQuality Quality;
		const bool bQuality = Client != nullptr && Client->GetCraftingQuality(Quality);
		for (int32 Index = 0; !bUnread && Index < Bag.Stacks.Num(); ++Index)
		{
			const FVandrelBagStack& Stack = Bag.Stacks[Index];
			FVandrelItem Item;
			const bool bKnown = Client != nullptr && Client->FindItem(Stack.ItemId, Item);
			// Stacks are priced by their quality. Without the crafting quality data a null is
			// passed, and an item content does not know is priced at 0.
			const int32 Price =
			    bKnown ? VandrelVendorPrice::ForQuality(&Item, Stack, bQuality ? &Quality : nullptr) : 0;
			// A stack priced below 1 is dimmed but keeps its place and can still be selected;
			// RefreshAct then explains it in the status row.
			AddRow(BagList, false, Index, bKnown ? &Item : nullptr, Stack.ItemId, Stack.Quantity, Price,
			       !(bKnown && Price >= 1), !bShelfSelected && Index == SelectedIndex);
			++BagRows;
		}
	}
	if (BagEmptyText != nullptr)
	{
		const FText Empty =
		    bUnread ? NSLOCTEXT("Vandrel", "VendorBagUnread", "The zone has not read your bag yet.")
		    : Bag.Stacks.Num() == 0 ? NSLOCTEXT("Vandrel", "VendorBagEmpty", "Your bag is empty.")
		                            : FText();
		BagEmptyText->SetText(Empty);
		BagEmptyText->SetVisibility(Empty.IsEmpty() ? ESlateVisibility::Collapsed
		                                            : ESlateVisibility::Visible);
	}
	// When a list widget is not bound no rows are counted, so the length of the data bounds the
	// selection instead. For example, with stack 4 selected in a bag that has shrunk from five
	// stacks to four, 4 >= 4 clears the selection.
	const int32 Drawn = bShelfSelected ? (StockList != nullptr ? ShelfRows : Counter.Stock.Num())
	                                   : (BagList != nullptr ? BagRows : Bag.Stacks.Num());
	if (SelectedIndex >= Drawn)
	{
		SelectedIndex = -1;
	}
	// Runs after the bounds check, so the button and the price never come from a position that has
	// gone.
	RefreshAct();
	FString Purse;
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: counter %s drew %d shelf row(s) and %d bag row(s) for bag version %d, purse %s%s"),
	    *GetName(), *VendorId.ToString(), ShelfRows, BagRows, Bag.Version, PurseWords(Bag, Purse),
	    bPreview
	        ? TEXT(" (STUB: the preview's bag; the shelves and prices are the bundle's when it has arrived)")
	        : TEXT(""));
}

// Builds one row as a size box holding a button, which holds a line of icon, name, quantity (bag
// rows only) and price. A null Item means content does not know the id. Index is the position in
// the stock or the stacks and comes back through Select on a click.
void UVandrelVendorWidget::AddRow(UVerticalBox* List, bool bShelf, int32 Index, const FVandrelItem* Item,
                                  FName ItemId, int32 Quantity, int32 Price, bool bDim, bool bSelected)
{
	const UVandrelContentClient* Client = Content();
	FVandrelRarity Rarity;
	// The rarity colours both the icon frame and the name, but not on a dimmed row, where it would
	// hide the dimming.
	const bool bTier =
	    Item != nullptr && !bDim && Client != nullptr && Client->FindRarity(Item->RarityId, Rarity);
	UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();

	const float Side = RowIconTemplate != nullptr ? RowIconTemplate->GetWidthOverride() : DefaultIconSide;
	const FVandrelIconFrame Cell = VandrelIconCell::MakeFrame(
	    *WidgetTree, RowIconTemplateFrame, RowIconTemplateGround, bTier ? &Rarity.Colour : nullptr);
	UImage* Image = WidgetTree->ConstructWidget<UImage>();
	if (RowIconTemplateImage != nullptr)
	{
		Image->SetBrush(RowIconTemplateImage->GetBrush());
	}
	// The brush is copied from the template but the image stays collapsed, so the cell shows only
	// its frame and ground.
	Image->SetVisibility(ESlateVisibility::Collapsed);
	Cell.Ground->SetContent(Image);
	USizeBox* Icon = VandrelIconCell::MakeSquare(*WidgetTree, Side, Cell.Frame);
	if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Icon))
	{
		Slot->SetPadding(FMargin(0.0f, 0.0f, 8.0f, 0.0f));
		Slot->SetVerticalAlignment(VAlign_Center);
	}

	FVandrelItem None;
	const FText Name = ItemName(Item != nullptr, Item != nullptr ? *Item : None, ItemId);
	UTextBlock* NameBlock = CloneText(bDim || Item == nullptr ? RowNameDimTemplate : RowNameTemplate, Name);
	if (bTier)
	{
		NameBlock->SetColorAndOpacity(FSlateColor(Rarity.Colour));
	}
	// The name takes the space left over, and a long one ends in an ellipsis instead of running
	// into the quantity and price.
	NameBlock->SetTextOverflowPolicy(ETextOverflowPolicy::Ellipsis);
	NameBlock->SetClipping(EWidgetClipping::ClipToBounds);
	if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(NameBlock))
	{
		Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill, 1.0f));
		Slot->SetVerticalAlignment(VAlign_Center);
	}
	// Adds a fixed-width cell at the right of the line. The width comes from the size template, so
	// the columns line up from row to row.
	const auto Column =
	    [&](UTextBlock* Template, USizeBox* SizeTemplate, float DefaultWidth, const FText& Text)
	{
		UTextBlock* Block = CloneText(Template, Text);
		USizeBox* Box = WidgetTree->ConstructWidget<USizeBox>();
		Box->SetWidthOverride(SizeTemplate != nullptr ? SizeTemplate->GetWidthOverride() : DefaultWidth);
		UPanelSlot* Inner = Box->AddChild(Block);
		// The alignment sits on the slot of the template's own child, so a template without a
		// child leaves the new slot at its default.
		const USizeBoxSlot* TemplateSlot = SizeTemplate != nullptr && SizeTemplate->GetChildrenCount() > 0
		                                       ? Cast<USizeBoxSlot>(SizeTemplate->GetChildAt(0)->Slot)
		                                       : nullptr;
		if (USizeBoxSlot* BoxSlot = Cast<USizeBoxSlot>(Inner); BoxSlot != nullptr && TemplateSlot != nullptr)
		{
			BoxSlot->SetHorizontalAlignment(TemplateSlot->GetHorizontalAlignment());
		}
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Box))
		{
			Slot->SetPadding(FMargin(8.0f, 0.0f, 0.0f, 0.0f));
			Slot->SetVerticalAlignment(VAlign_Center);
		}
	};
	if (!bShelf)
	{
		Column(RowQuantityTemplate, RowQuantityTemplateSize, DefaultQuantityWidth,
		       FText::Format(NSLOCTEXT("Vandrel", "VendorQuantity", "x {0}"), FText::AsNumber(Quantity)));
	}
	// A dimmed row borrows the dim name style for its price but keeps the price column's width, so
	// it stays in line with the others.
	Column(bDim ? RowNameDimTemplate : RowPriceTemplate, RowPriceTemplateSize, DefaultPriceWidth,
	       VandrelVendorText::PriceText(Price));

	UButton* Button = WidgetTree->ConstructWidget<UButton>();
	if (RowTemplate != nullptr)
	{
		// This is a copy, so the selected brush changes one button and not the template. Only the
		// normal look is swapped; hover and press keep the template's.
		FButtonStyle Style = RowTemplate->GetStyle();
		if (bSelected && RowSelectedTemplate != nullptr)
		{
			Style.Normal = RowSelectedTemplate->GetBrush();
		}
		Button->SetStyle(Style);
	}
	if (UButtonSlot* Slot = Cast<UButtonSlot>(Button->SetContent(Line)))
	{
		Slot->SetHorizontalAlignment(HAlign_Fill);
		Slot->SetVerticalAlignment(VAlign_Fill);
	}
	// A click delegate carries no arguments, so each row has its own handle to remember which side
	// and index it stands for. The delegate holds the handle weakly, and the registered array is
	// what keeps it from being garbage collected.
	UVandrelVendorHandle* Handle = NewObject<UVandrelVendorHandle>(this);
	Handle->Owner = this;
	Handle->bShelf = bShelf;
	Handle->Index = Index;
	(bShelf ? ShelfHandles : StackHandles).Add(Handle);
	Button->OnClicked.AddUniqueDynamic(Handle, &UVandrelVendorHandle::HandleClicked);
	USizeBox* Holder = WidgetTree->ConstructWidget<USizeBox>();
	Holder->SetHeightOverride(RowTemplateSize != nullptr ? RowTemplateSize->GetHeightOverride()
	                                                     : DefaultRowHeight);
	Holder->SetContent(Button);
	List->AddChildToVerticalBox(Holder);
}

// ---- The selection, the act and the status ---------------------------------------------------

void UVandrelVendorWidget::Select(bool bShelf, int32 Index)
{
	// Index is not checked here: RedrawCounter drops one that is too high, and RefreshAct resolves
	// nothing for a negative one.
	bShelfSelected = bShelf;
	SelectedIndex = Index;
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s row %d selected"), *GetName(),
	       bShelf ? TEXT("shelf") : TEXT("bag"), Index);
	// An earlier trade's outcome or refusal would keep RefreshAct from writing the new selection's
	// line, so it is cleared before the redraw.
	SetStatus(EVandrelVendorStatus::Quiet, FText());
	RedrawCounter();
}

void UVandrelVendorWidget::RefreshAct()
{
	// Emptied first, so a selection that does not resolve leaves no old item behind for
	// HandleActClicked to trade.
	SelectedItemId = NAME_None;
	SelectedInstanceId.Reset();
	SelectedPrice = 0;
	const UVandrelContentClient* Client = Content();
	bool bResolved = false;
	FText Name;
	if (!bShelfSelected)
	{
		// Stack below refers into this local copy, so what later steps need is copied into the
		// members.
		const FVandrelBagSnapshot Bag = CurrentBag();
		if (Bag.Stacks.IsValidIndex(SelectedIndex))
		{
			const FVandrelBagStack& Stack = Bag.Stacks[SelectedIndex];
			FVandrelItem Item;
			const bool bKnown = Client != nullptr && Client->FindItem(Stack.ItemId, Item);
			FVandrelCraftingQuality Quality;
			const bool bQuality = Client != nullptr && Client->GetCraftingQuality(Quality);
			SelectedItemId = Stack.ItemId;
			SelectedInstanceId = Stack.InstanceId;
			// Worked out exactly as for the row in RedrawCounter, so the status line and the row
			// agree on the price.
			SelectedPrice =
			    bKnown ? VandrelVendorPrice::ForQuality(&Item, Stack, bQuality ? &Quality : nullptr) : 0;
			Name = ItemName(bKnown, Item, Stack.ItemId);
			// Rank 1 is the ordinary case and goes unmentioned; from rank 2 on, the status line
			// names the rank, which the row itself does not show.
			if (Stack.Quality > 1)
			{
				Name = RankedName(Name, Stack.Quality, Client);
			}
			bResolved = true;
		}
	}
	else
	{
		FVandrelVendorDefinition Counter;
		if (ResolveCounter(Counter) && Counter.Stock.IsValidIndex(SelectedIndex))
		{
			SelectedItemId = Counter.Stock[SelectedIndex].ItemId;
			FVandrelItem Item;
			const bool bKnown = Client != nullptr && Client->FindItem(SelectedItemId, Item);
			SelectedPrice = bKnown ? Item.VendorPrice : 0;
			Name = ItemName(bKnown, Item, SelectedItemId);
			bResolved = true;
		}
	}
	Act = VandrelVendorText::ActionFor(bResolved, bShelfSelected, SelectedPrice);
	if (ActButtonLabel != nullptr)
	{
		ActButtonLabel->SetText(Act == EVandrelVendorAct::Sell ? NSLOCTEXT("Vandrel", "VendorSell", "SELL")
		                                                       : NSLOCTEXT("Vandrel", "VendorBuy", "BUY"));
	}
	if (ActButton != nullptr)
	{
		const ESlateVisibility Shown =
		    Act == EVandrelVendorAct::None ? ESlateVisibility::Collapsed : ESlateVisibility::Visible;
		ActButton->SetVisibility(Shown);
		// The button's size box is collapsed too, since its fixed size would otherwise leave a
		// gap.
		if (USizeBox* Parent = Cast<USizeBox>(ActButton->GetParent()))
		{
			Parent->SetVisibility(Shown);
		}
	}
	// A block that is not bound counts as collapsed, so it cannot hold back the selection's line.
	const auto Collapsed = [](const UTextBlock* Block)
	{ return Block == nullptr || Block->GetVisibility() == ESlateVisibility::Collapsed; };
	// An outcome or refusal stays readable through the redraw that a new bag snapshot brings.
	// Quiet text such as "Buying..." is not protected and gives way to the selection's line.
	if (bResolved && Collapsed(StatusOutcomeText) && Collapsed(StatusRefusalText))
	{
		const FText Price = FText::AsNumber(SelectedPrice);
		const FText Line =
		    Act == EVandrelVendorAct::Buy
		        ? FText::Format(NSLOCTEXT("Vandrel", "VendorBuyLine", "{0}, {1} copper each. BUY takes one."),
		                        Name, Price)
		    : Act == EVandrelVendorAct::Sell
		        ? FText::Format(
		              NSLOCTEXT("Vandrel", "VendorSellLine", "{0}, {1} copper each. SELL parts with one."),
		              Name, Price)
		        : FText::Format(
		              NSLOCTEXT("Vandrel", "VendorUnsellable", "{0}: the counter does not buy this."), Name);
		if (StatusQuietText != nullptr)
		{
			StatusQuietText->SetText(Line);
			StatusQuietText->SetVisibility(ESlateVisibility::Visible);
		}
	}
}

// Shows at most one of the three status blocks. A refusal is offered to the HUD's errors frame
// first, and only if the HUD does not take it does the text appear in this window.
void UVandrelVendorWidget::SetStatus(EVandrelVendorStatus Kind, const FText& Text)
{
	EVandrelVendorStatus Shown = Kind;
	FText Words = Text;
	if (Kind == EVandrelVendorStatus::Refusal && UVandrelHudWidget::ShowErrorFromWidget(this, Text))
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: refusal sent to the errors frame: %s"), *GetName(),
		       *Text.ToString());
		// The refusal is shown elsewhere now, so the row goes blank, which also removes a waiting
		// "Buying..." or "Selling...".
		Shown = EVandrelVendorStatus::Quiet;
		Words = FText();
	}
	// Run for all three blocks on each call, so text left by another kind is wiped. It reads Shown
	// and Words, not the arguments, and so has to come after the rerouting above.
	const auto Line = [&](UTextBlock* Block, EVandrelVendorStatus Own)
	{
		if (Block == nullptr)
		{
			return;
		}
		const bool bMine = Own == Shown;
		Block->SetText(bMine ? Words : FText());
		Block->SetVisibility(bMine && !Words.IsEmpty() ? ESlateVisibility::Visible
		                                               : ESlateVisibility::Collapsed);
	};
	Line(StatusQuietText, EVandrelVendorStatus::Quiet);
	Line(StatusOutcomeText, EVandrelVendorStatus::Outcome);
	Line(StatusRefusalText, EVandrelVendorStatus::Refusal);
	if (Shown != EVandrelVendorStatus::Quiet)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: status (%s): %s"), *GetName(),
		       Shown == EVandrelVendorStatus::Outcome ? TEXT("outcome") : TEXT("refusal"), *Words.ToString());
	}
}

// Sends one unit of the selection to the zone and returns without waiting; the result comes later
// through ShowAnswer. The displayed price is not part of the request.
void UVandrelVendorWidget::HandleActClicked()
{
	AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(GetOwningPlayer());
	// A preview can run under a controller of another class, and the press is then answered with a
	// refusal.
	if (Game == nullptr)
	{
		SetStatus(EVandrelVendorStatus::Refusal,
		          NSLOCTEXT("Vandrel", "VendorNoController", "This build has no zone controller to ask."));
		return;
	}
	// Both are needed: the index can be in range while the item id is None.
	if (SelectedIndex < 0 || SelectedItemId.IsNone())
	{
		SetStatus(EVandrelVendorStatus::Refusal,
		          NSLOCTEXT("Vandrel", "VendorNothingSelected", "Nothing is selected."));
		return;
	}
	// Counts only presses that lead to a request, so the log lines can be told apart.
	++PressCount;
	if (bShelfSelected)
	{
		// Written before the request, so an answer arriving within the call would not be
		// overwritten by the waiting text.
		SetStatus(EVandrelVendorStatus::Quiet, NSLOCTEXT("Vandrel", "VendorBuying", "Buying..."));
		Game->ServerRequestVendorPurchase(VendorId, SelectedItemId, 1);
		UE_LOG(LogVandrelUI, Log, TEXT("%s: buy 1 x %s at %s sent (press %d)"), *GetName(),
		       *SelectedItemId.ToString(), *VendorId.ToString(), PressCount);
		return;
	}
	SetStatus(EVandrelVendorStatus::Quiet, NSLOCTEXT("Vandrel", "VendorSelling", "Selling..."));
	// A sale names the stack by its instance id, because several stacks can share one item id. A
	// purchase needs only the item id.
	Game->ServerRequestVendorSale(VendorId, SelectedInstanceId, 1);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: sell 1 x %s (%s) at %s sent (press %d)"), *GetName(),
	       *SelectedItemId.ToString(), *SelectedInstanceId, *VendorId.ToString(), PressCount);
}

// A reason of None means the trade went through. Only the status row changes here; the new stacks
// and purse arrive with the next bag snapshot.
void UVandrelVendorWidget::ShowAnswer(const FVandrelVendorAnswer& Answer)
{
	if (!Answer.Reason.IsNone())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: trade refused: %s -- %s"), *GetName(), *Answer.Reason.ToString(),
		       *Answer.Detail);
		SetStatus(EVandrelVendorStatus::Refusal,
		          VandrelVendorText::RefusalSentence(Answer.Reason, Answer.Detail));
		return;
	}
	FVandrelItem Item;
	const UVandrelContentClient* Client = Content();
	// The item is looked up from the answer and not from the selection, which may have moved since
	// the request was sent.
	const bool bKnown = Client != nullptr && Client->FindItem(Answer.ItemId, Item);
	SetStatus(EVandrelVendorStatus::Outcome,
	          VandrelVendorText::AnswerSentence(Answer.Operation == EVandrelVendorOperation::Buy,
	                                            ItemName(bKnown, Item, Answer.ItemId), Answer.Quantity,
	                                            Answer.UnitPriceSeen, Answer.bReplayed));
}
