/*
 * Draws a bag snapshot as a scrolling grid and answers hovering, wearing and closing. RebuildGrid
 * draws everything afresh from CurrentBag, which reads either the staged preview or the owning
 * player's state; it runs on construction, when the bag or the content changes, and when a late
 * player state is found. Each stack cell reports its slot through a handle, NativeTick turns a
 * rested hover into the item card, and a right press over the hovered slot may send an equip
 * request. OpenBag sets the flags and preview data before the widget reaches the viewport, because
 * NativeConstruct draws with them.
 */
#include "VandrelBagWidget.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/ButtonSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelBagHandle.h"
#include "VandrelBagSnapshot.h"
#include "VandrelBagView.h"
#include "VandrelConfirmWidget.h"
#include "VandrelContentClient.h"
#include "VandrelIconCell.h"
#include "VandrelInitials.h"
#include "VandrelItem.h"
#include "VandrelItemCard.h"
#include "VandrelItemIcon.h"
#include "VandrelItemText.h"
#include "VandrelItemTooltipClass.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRarity.h"
#include "VandrelTooltip.h"
#include "VandrelUILog.h"
#include "VandrelVendorText.h"
#include "VandrelWindowClass.h"
#include "VandrelWindowInput.h"

IMPLEMENT_VANDREL_CLASS(UVandrelBagWidget, VandrelUI)
{
	using ThisClass = UVandrelBagWidget;
	// The handlers for the bag, the content and the close button are bound through dynamic
	// delegates, which find their function by name, so those names have to be registered here.
	Class.Abstract()
	    .Property(TEXT("BagCard"), &ThisClass::BagCard, CPF_None)
	    .Property(TEXT("BagTitle"), &ThisClass::BagTitle, CPF_None)
	    .Property(TEXT("BagCount"), &ThisClass::BagCount, CPF_None)
	    .Property(TEXT("BagPurse"), &ThisClass::BagPurse, CPF_None)
	    .Property(TEXT("StackScroll"), &ThisClass::StackScroll, CPF_None)
	    .Property(TEXT("StackList"), &ThisClass::StackList, CPF_None)
	    .Property(TEXT("BagEmptyText"), &ThisClass::BagEmptyText, CPF_None)
	    .Property(TEXT("StackCellTemplate"), &ThisClass::StackCellTemplate, CPF_None)
	    .Property(TEXT("StackEmptyCellTemplate"), &ThisClass::StackEmptyCellTemplate, CPF_None)
	    .Property(TEXT("StackCountTemplate"), &ThisClass::StackCountTemplate, CPF_None)
	    .Property(TEXT("StackInitialTemplate"), &ThisClass::StackInitialTemplate, CPF_None)
	    .Property(TEXT("StackQualityTemplate"), &ThisClass::StackQualityTemplate, CPF_None)
	    .Property(TEXT("StackIconTemplate"), &ThisClass::StackIconTemplate, CPF_None)
	    .Property(TEXT("StackIconTemplateFrame"), &ThisClass::StackIconTemplateFrame, CPF_None)
	    .Property(TEXT("StackIconTemplateGround"), &ThisClass::StackIconTemplateGround, CPF_None)
	    .Property(TEXT("StackIconTemplateImage"), &ThisClass::StackIconTemplateImage, CPF_None)
	    .Property(TEXT("StatusRow"), &ThisClass::StatusRow, CPF_None)
	    .Property(TEXT("StatusText"), &ThisClass::StatusText, CPF_None)
	    .Property(TEXT("CloseButton"), &ThisClass::CloseButton, CPF_None)
	    .Property(TEXT("RowHandles"), &ThisClass::RowHandles, CPF_Transient)
	    .Property(TEXT("TooltipClass"), &ThisClass::TooltipClass, CPF_None)
	    .Property(TEXT("Tooltip"), &ThisClass::Tooltip, CPF_Transient)
	    .Function(TEXT("CloseBag"), &ThisClass::CloseBag)
	    .Function(TEXT("RebuildGrid"), &ThisClass::RebuildGrid)
	    .Function(TEXT("HandleBagChanged"), &ThisClass::HandleBagChanged)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady);
}

// The class may turn out null; OpenItemTooltip checks for that before it makes a card.
UVandrelBagWidget::UVandrelBagWidget() : TooltipClass(VandrelItemTooltipClass::Get()) {}

namespace
{
const TCHAR* const BagClassPath = TEXT("/Game/UI/WBP_VandrelBag.WBP_VandrelBag_C");
constexpr int32 BagZOrder = 900;
// This size and the gap below stand in when CellSize and CellGap have no template to measure.
constexpr float DefaultCellSize = 72.0f;
constexpr float DefaultCellGap = 8.0f;
constexpr double HoverDelaySeconds = 0.25;
// Counted in ticks of the widget, not in seconds.
constexpr int32 PreviewSettleFrames = 31;

// Writes the text and the visibility only when they differ, so redrawing an unchanged bag leaves
// the block alone. An empty text collapses the block, which then takes no room in the layout;
// callers pass an empty text to hide a line.
void ShowText(UTextBlock* Block, const FText& Text)
{
	if (Block == nullptr)
	{
		return;
	}
	if (!Block->GetText().EqualTo(Text))
	{
		Block->SetText(Text);
	}
	const ESlateVisibility Wanted = Text.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::Visible;
	if (Block->GetVisibility() != Wanted)
	{
		Block->SetVisibility(Wanted);
	}
}
} // namespace

// ---- Opening and closing ------------------------------------------------------

UVandrelBagWidget* UVandrelBagWidget::OpenBag(APlayerController* Controller, bool bInPreview,
                                              EVandrelBagPreviewState State)
{
	UVandrelBagWidget* Bag = VandrelWindowClass::Make<UVandrelBagWidget>(Controller, BagClassPath,
	                                                                     TEXT("bag panel"), TEXT("OpenBag"));
	if (Bag == nullptr)
	{
		return nullptr;
	}
	// The cursor and input mode are noted before Take runs, and CloseBag later hands both values
	// to Close.
	VandrelWindowInput::Note(*Controller, Bag->bCursorWasShown, Bag->bControllerWasInCursorMode);
	// Set before the widget comes on screen: its construction draws with them.
	Bag->bPreview = bInPreview;
	if (bInPreview)
	{
		Bag->StagePreview(State);
		// Looked at only for a preview. The quality stub replaces the bag that StagePreview has
		// just filled, so it has to come second.
		if (FParse::Param(FCommandLine::Get(), TEXT("VandrelBagQualityPreview")))
		{
			Bag->StageQualityPreview();
		}
	}
	// Marks the window as standing on its own rather than hosted. The close button's visibility,
	// CloseBag and the Escape key all go by this flag, so it too is set before AddToViewport.
	Bag->bOpenedByOpenBag = true;
	Bag->AddToViewport(BagZOrder);
	VandrelWindowInput::Take(*Controller, Bag, false);
	UE_LOG(LogVandrelUI, Log, TEXT("bag panel opened for %s%s"), *Controller->GetName(),
	       bInPreview ? TEXT(" (preview: a stubbed bag)") : TEXT(""));
	return Bag;
}

// Does nothing for a hosted bag: only OpenBag notes a cursor and input mode, so a hosted one has
// none to hand back.
void UVandrelBagWidget::CloseBag()
{
	if (!bOpenedByOpenBag)
	{
		return;
	}
	VandrelWindowInput::Close(*this, bControllerWasInCursorMode, bCursorWasShown);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: bag panel closed"), *GetName());
}

void UVandrelBagWidget::HandleCloseClicked()
{
	CloseBag();
}

// ---- Construction and destruction ------------------------------------------

void UVandrelBagWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	if (CloseButton != nullptr)
	{
		CloseButton->SetVisibility(bOpenedByOpenBag ? ESlateVisibility::Visible
		                                            : ESlateVisibility::Collapsed);
		// A widget can be constructed again when it returns to the screen; the unique add keeps
		// one click from being handled twice.
		CloseButton->OnClicked.AddUniqueDynamic(this, &UVandrelBagWidget::HandleCloseClicked);
	}
	ShowText(StatusText,
	         bPreview ? NSLOCTEXT("Vandrel", "BagPreview", "Preview from the front-end map: a stubbed bag.")
	                  : NSLOCTEXT("Vandrel", "BagStatus", "As the zone last read it."));
	// The follow stands first in the condition, so it is tried for a preview as well; only the
	// message is held back. A failure here is not final, because NativeTick tries again for a real
	// bag.
	if (!FollowPlayerState() && !bPreview)
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: the player state has not arrived yet; its bag is followed once it does"),
		       *GetName());
	}
	if (UGameInstance* Instance = GetGameInstance())
	{
		if (UVandrelContentClient* Content = Instance->GetSubsystem<UVandrelContentClient>())
		{
			Content->OnContentReady.AddUniqueDynamic(this, &UVandrelBagWidget::HandleContentReady);
			// Remembered so that NativeDestruct unbinds from this same client without looking it
			// up again.
			BoundContentClient = Content;
		}
	}
	// Draws with whatever has arrived so far. A bag or content that comes later causes another
	// full redraw through the bindings above.
	RebuildGrid();
	const FVandrelBagSnapshot Bag = CurrentBag();
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: bag screen ready, version %d, %d stack(s) in %d slot(s), %d row(s) drawn, scale %.3f, %s"),
	    *GetName(), Bag.Version, Bag.Stacks.Num(), Bag.Slots, RowHandles.Num(),
	    UWidgetLayoutLibrary::GetViewportScale(this),
	    bPreview ? TEXT("preview") : (bOpenedByOpenBag ? TEXT("standalone") : TEXT("hosted")));
}

// Undoes the bindings of NativeConstruct and clears the hover state, so that a later construction
// starts from nothing. The player state and the content client are held weakly: if one is already
// gone, there is nothing to unbind from it.
void UVandrelBagWidget::NativeDestruct()
{
	if (AVandrelPlayerState* State = BoundPlayerState.Get())
	{
		State->OnBagChanged.RemoveDynamic(this, &UVandrelBagWidget::HandleBagChanged);
	}
	BoundPlayerState.Reset();
	if (UVandrelContentClient* Content = BoundContentClient.Get())
	{
		Content->OnContentReady.RemoveDynamic(this, &UVandrelBagWidget::HandleContentReady);
	}
	BoundContentClient.Reset();
	// Comes before Drop, because it collapses the card through Tooltip and also clears
	// TooltipSlot.
	CloseItemTooltip();
	VandrelItemCard::Drop(Tooltip);
	HoveredSlot = -1;
	if (CloseButton != nullptr)
	{
		CloseButton->OnClicked.RemoveDynamic(this, &UVandrelBagWidget::HandleCloseClicked);
	}
	UUserWidget::NativeDestruct();
}

void UVandrelBagWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	// On a zone the bag can be opened before the player state replicates;
	// the first tick that finds it draws the bag it holds.
	if (!bPreview && !BoundPlayerState.IsValid() && FollowPlayerState())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: the player state arrived; its bag is followed"), *GetName());
		// The binding reports only later changes, so the bag the state already holds has to be
		// drawn by hand. The same path serves when a followed state is destroyed and another takes
		// its place.
		RebuildGrid();
	}
	// The card opens once a pointer has rested on a cell; it stays where it
	// was placed and does not follow the pointer.
	if (HoveredSlot >= 0 && HoveredSlot != TooltipSlot &&
	    FPlatformTime::Seconds() - HoverStartSeconds >= HoverDelaySeconds)
	{
		// Stays at the origin when there is no controller or the mouse position cannot be read;
		// the card is then placed from there.
		FVector2D Pointer(0.0, 0.0);
		if (const APlayerController* Controller = GetOwningPlayer())
		{
			float X = 0.0f;
			float Y = 0.0f;
			if (Controller->GetMousePosition(X, Y))
			{
				Pointer = FVector2D(X, Y);
			}
		}
		// Nearly every outcome of this call sets TooltipSlot to the hovered slot, which makes the
		// condition above false and keeps the card from being opened anew on each tick.
		OpenItemTooltip(HoveredSlot, Pointer);
	}
	// A preview settles its list for the picture: scrolled to the end of
	// forty slots on the second tick, said to be still on the 31st.
	if (bPreview && StackScroll != nullptr && SettleFrames < PreviewSettleFrames)
	{
		// Stops growing at PreviewSettleFrames, so the settled message below is logged once.
		++SettleFrames;
		if (SettleFrames == 2 && PreviewState == EVandrelBagPreviewState::Forty)
		{
			StackScroll->ScrollToEnd();
		}
		if (SettleFrames == PreviewSettleFrames)
		{
			UE_LOG(
			    LogVandrelUI, Log,
			    TEXT("%s: bag preview settled after %d frame(s): scale %.3f, %d row(s), list offset %.1f of "
			         "%.1f"),
			    *GetName(), SettleFrames, UWidgetLayoutLibrary::GetViewportScale(this), RowHandles.Num(),
			    StackScroll->GetScrollOffset(), StackScroll->GetScrollOffsetOfEnd());
		}
	}
}

// Fills PreviewBag, which CurrentBag returns in place of the player state's bag, so that
// RebuildGrid draws a stub by the same path as a real one. It starts from a fresh snapshot, and
// fields a case does not set keep their defaults.
void UVandrelBagWidget::StagePreview(EVandrelBagPreviewState State)
{
	PreviewState = State;
	PreviewBag = FVandrelBagSnapshot();
	const auto Add = [this](int32 Slot, const TCHAR* Item, int32 Quantity, bool bBound)
	{
		FVandrelBagStack Stack;
		// No stub here uses a slot twice, so ids made from the slot number are unique within the
		// bag.
		Stack.InstanceId = FString::Printf(TEXT("preview-%d"), Slot);
		Stack.ItemId = FName(Item);
		Stack.Quantity = Quantity;
		Stack.SlotIndex = Slot;
		Stack.bBoundToMe = bBound;
		PreviewBag.Stacks.Add(Stack);
	};
	switch (State)
	{
	case EVandrelBagPreviewState::Empty:
		PreviewBag.Slots = 40;
		// The version has to be at least 1, or StateFor would call the bag unread. With no stacks
		// added it is judged Empty, and the window draws 40 empty cells under the sentence.
		PreviewBag.Version = 1;
		break;
	case EVandrelBagPreviewState::OneBow:
		PreviewBag.Slots = 40;
		PreviewBag.Version = 1;
		PreviewBag.Copper = 500;
		PreviewBag.bCopperKnown = true;
		Add(0, TEXT("wpn_reed_bow"), 1, false);
		break;
	// A full bag: every slot from 0 to 39 holds a stack. The copper is not set, so the purse line
	// is made from the snapshot's defaults.
	case EVandrelBagPreviewState::Forty:
	{
		PreviewBag.Slots = 40;
		PreviewBag.Version = 3;
		struct FStub
		{
			const TCHAR* Item;
			int32 Quantity;
			bool bBound;
		};
		static const FStub Forty[] = {
		    {TEXT("wpn_reed_bow"), 1, false},      {TEXT("ash_chest"), 1, false},
		    {TEXT("deep_chest"), 1, false},        {TEXT("wpn_binder_rod"), 1, true},
		    {TEXT("wpn_reed_spear"), 1, false},    {TEXT("mat_weave_thread"), 100, false},
		    {TEXT("mat_hollow_stone"), 50, false}, {TEXT("reed_chest"), 1, true},
		    {TEXT("ash_head"), 1, false},          {TEXT("deep_head"), 1, false},
		    {TEXT("con_marsh_broth"), 20, false},  {TEXT("con_weave_salve"), 20, false},
		    {TEXT("wpn_deep_maul"), 1, false},     {TEXT("reed_head"), 1, false},
		    {TEXT("wpn_ash_cleaver"), 1, false},   {TEXT("mat_bog_iron"), 100, false},
		    {TEXT("mat_ember_ore"), 100, false},   {TEXT("wpn_cinder_blade"), 1, false},
		    {TEXT("reed_legs"), 1, false},         {TEXT("ash_legs"), 1, false},
		    {TEXT("deep_legs"), 1, false},         {TEXT("mat_marsh_hide"), 100, false},
		    {TEXT("mat_cinder_salt"), 200, false}, {TEXT("con_travellers_bread"), 20, false},
		    {TEXT("reed_hands"), 1, false},        {TEXT("ash_hands"), 1, false},
		    {TEXT("bp_ash_blade"), 1, false},      {TEXT("mat_ash_bark"), 200, false},
		    {TEXT("wpn_ash_bow"), 1, false},       {TEXT("reed_feet"), 1, false},
		    {TEXT("ash_feet"), 1, false},          {TEXT("mat_deep_lichen"), 200, false},
		    {TEXT("wpn_marsh_blade"), 1, false},   {TEXT("reed_shoulders"), 1, false},
		    {TEXT("reed_waist"), 1, false},        {TEXT("mat_reed_fibre"), 200, false},
		    {TEXT("bp_reed_armour"), 1, false},    {TEXT("wpn_ember_focus"), 1, true},
		    {TEXT("bp_deep_maul"), 1, false},      {TEXT("itm_not_in_this_bundle"), 1, false},
		};
		// The bound has to match the length of the table above; with fewer entries the loop would
		// read past its end.
		for (int32 Slot = 0; Slot < 40; ++Slot)
		{
			Add(Slot, Forty[Slot].Item, Forty[Slot].Quantity, Forty[Slot].bBound);
		}
		break;
	}
	// Twelve stacks with gaps between them, at slots 4, 6, 12 and others, so 28 of the 40 cells
	// are drawn empty and lie among the filled ones.
	case EVandrelBagPreviewState::Mixed:
		PreviewBag.Slots = 40;
		PreviewBag.Version = 4;
		PreviewBag.Copper = 212;
		PreviewBag.bCopperKnown = true;
		Add(0, TEXT("wpn_reed_bow"), 1, false);
		Add(1, TEXT("mat_reed_fibre"), 37, false);
		Add(2, TEXT("mat_marsh_hide"), 5, false);
		Add(3, TEXT("mat_weave_thread"), 2, false);
		Add(5, TEXT("bp_reed_armour"), 1, false);
		Add(7, TEXT("mat_hollow_stone"), 4, false);
		Add(8, TEXT("bp_deep_maul"), 1, false);
		Add(9, TEXT("mat_ember_ore"), 8, false);
		Add(10, TEXT("con_marsh_broth"), 3, false);
		Add(11, TEXT("reed_chest"), 1, false);
		Add(14, TEXT("mat_bog_iron"), 100, false);
		Add(20, TEXT("itm_not_in_this_bundle"), 1, false);
		break;
	// Leaves the fresh snapshot as it is, with no stacks.
	default:
		break;
	}
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("bag preview: -VandrelBagPreview state %d stubbed a bag of version %d, %d stack(s) in %d "
	            "slot(s); "
	            "this is a capture switch and not what a player would see"),
	       static_cast<int32>(State), PreviewBag.Version, PreviewBag.Stacks.Num(), PreviewBag.Slots);
}

// Replaces the whole stub instead of adding to it, so no slot ends up with two stacks.
// PreviewState is left as StagePreview set it, so the scroll in NativeTick still goes by that
// state.
void UVandrelBagWidget::StageQualityPreview()
{
	PreviewBag = FVandrelBagSnapshot();
	PreviewBag.Slots = 40;
	PreviewBag.Version = 5;
	PreviewBag.Copper = 212;
	PreviewBag.bCopperKnown = true;
	struct FStub
	{
		int32 Slot;
		const TCHAR* Item;
		int32 Quantity;
		int32 Quality;
	};
	// QualityNumeral gives an empty text up to rank 1, so six of these nine stacks can carry a
	// numeral and three show none.
	static const FStub Ranked[] = {
	    {0, TEXT("wpn_reed_bow"), 1, 1},    {1, TEXT("wpn_reed_bow"), 1, 2},
	    {2, TEXT("wpn_marsh_blade"), 1, 3}, {3, TEXT("deep_chest"), 1, 4},
	    {4, TEXT("wpn_reed_stave"), 1, 2},  {5, TEXT("reed_chest"), 1, 4},
	    {7, TEXT("wpn_binder_rod"), 1, 3},  {8, TEXT("mat_reed_fibre"), 37, 1},
	    {9, TEXT("con_marsh_broth"), 3, 1},
	};
	for (const FStub& Stub : Ranked)
	{
		FVandrelBagStack Stack;
		Stack.InstanceId = FString::Printf(TEXT("preview-quality-%d"), Stub.Slot);
		Stack.ItemId = FName(Stub.Item);
		Stack.Quantity = Stub.Quantity;
		Stack.SlotIndex = Stub.Slot;
		Stack.Quality = Stub.Quality;
		PreviewBag.Stacks.Add(Stack);
	}
	UE_LOG(
	    LogVandrelUI, Warning,
	    TEXT("bag preview: -VandrelBagQualityPreview stubbed %d stack(s) at ranks I to IV; this is a capture "
	         "switch and not what a player would see"),
	    PreviewBag.Stacks.Num());
}

// Lets the window itself hold the keyboard, so that Escape can reach NativeOnKeyDown even when no
// child has the focus.
bool UVandrelBagWidget::NativeSupportsKeyboardFocus() const
{
	return true;
}

FReply UVandrelBagWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// A hosted bag lets Escape through to whatever holds it; the display's
	// bag panel hands it to the display, which closes the pane with it.
	if (InKeyEvent.GetKey() == EKeys::Escape && bOpenedByOpenBag)
	{
		// The listener is asked first. The bag closes itself only when there is no listener or the
		// listener declines, and in either case the key is used up here and travels no further.
		UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(GetOwningLocalPlayer());
		if (Listener == nullptr || !Listener->HandleWindowEscape(this))
		{
			CloseBag();
		}
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

FReply UVandrelBagWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry,
                                                  const FPointerEvent& InMouseEvent)
{
	// Only stack cells have handles that set HoveredSlot, so a right press over an empty cell or
	// beside the grid takes the ordinary path.
	if (InMouseEvent.GetEffectingButton() != EKeys::RightMouseButton || HoveredSlot < 0)
	{
		return UUserWidget::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	// Over a stack the right button is the bag's, whatever follows.
	const FVandrelBagSnapshot Bag = CurrentBag();
	// Stack points into Bag, so this local copy has to live until WearStack has returned.
	const FVandrelBagStack* Stack = FindStackAt(Bag, HoveredSlot);
	// Null means that no question was put: the item cannot be worn, nothing may be sent, or the
	// request has already gone out. The press counts as handled in each of these cases.
	UUserWidget* Question = Stack != nullptr ? WearStack(*Stack) : nullptr;
	// The press would otherwise give the keyboard to the cell beneath, and
	// Escape would close the bag instead of the question.
	return Question != nullptr ? FReply::Handled().SetUserFocus(Question->TakeWidget()) : FReply::Handled();
}

// Sends the equip request at once, or returns the confirm window when the player has to be asked
// first. A null result therefore does not mean that nothing was sent.
UUserWidget* UVandrelBagWidget::WearStack(const FVandrelBagStack& Stack)
{
	const UGameInstance* Instance = GetGameInstance();
	const UVandrelContentClient* Content =
	    Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
	FVandrelItem Item;
	// The order matters: Item is filled by FindItem, so its SlotId means something only after the
	// lookup has succeeded.
	if (Content == nullptr || !Content->FindItem(Stack.ItemId, Item) || Item.SlotId.IsNone())
	{
		return nullptr; // not worn: swallowed silently
	}
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(GetOwningPlayer());
	if (bPreview || Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: right-click to wear %s%s"), *GetName(), *Stack.InstanceId,
		       bPreview ? TEXT(" on a preview's stub; nothing is sent")
		                : TEXT(" with no Vandrel controller; nothing is sent"));
		return nullptr;
	}
	// The hover card goes before the request or the question, so that it does not stay open beside
	// either.
	CloseItemTooltip();
	// A question is needed only when wearing would bind a copy that is not yet bound. An on_equip
	// item with bBoundToMe already set has nothing left to lose and is sent straight away, as is
	// an item with any other binding.
	if (Item.Binding != FName(TEXT("on_equip")) || Stack.bBoundToMe)
	{
		// The grid is not touched here; it changes when the player state reports a new bag.
		Controller->ServerRequestEquip(Stack.InstanceId, -1);
		UE_LOG(LogVandrelUI, Log, TEXT("%s: right-click wears %s (%s)"), *GetName(), *Stack.InstanceId,
		       *Stack.ItemId.ToString());
		return nullptr;
	}
	// Wearing binds this copy: the player is asked first, and only OKAY sends.
	FVandrelRarity Rarity;
	// Stays unset when the content has no such rarity, and the question is then presented without
	// a colour.
	TOptional<FLinearColor> Colour;
	if (Content->FindRarity(Item.RarityId, Rarity))
	{
		Colour = Rarity.Colour;
	}
	// The answer can come long after this function has returned. The controller may be gone by
	// then, hence the weak pointer, and Stack refers to the caller's local snapshot, hence the
	// copy of the id.
	TWeakObjectPtr<AVandrelPlayerController> Weak(Controller);
	const FString InstanceId = Stack.InstanceId;
	return UVandrelConfirmWidget::Present(Controller, Item.DisplayName, Colour,
	                                      [Weak, InstanceId]()
	                                      {
		                                      if (AVandrelPlayerController* Still = Weak.Get())
		                                      {
			                                      Still->ServerRequestEquip(InstanceId, -1);
		                                      }
	                                      });
}

// ---- Hover and the item card ------------------------------------------------

void UVandrelBagWidget::NoteHovered(int32 SlotIndex)
{
	HoveredSlot = SlotIndex;
	HoverStartSeconds = FPlatformTime::Seconds();
}

// The two slots are compared separately because they can differ. Going from slot 3 to slot 4, the
// hover of 4 may come before the unhover of 3: HoveredSlot then stays 4, while a card open for 3
// is closed.
void UVandrelBagWidget::NoteUnhovered(int32 SlotIndex)
{
	// A late unhover of a cell the pointer already left acts on nothing else.
	if (SlotIndex == HoveredSlot)
	{
		HoveredSlot = -1;
	}
	if (SlotIndex == TooltipSlot)
	{
		CloseItemTooltip();
	}
}

// The result points into the snapshot passed in and is valid only as long as the caller keeps that
// snapshot unchanged. It is null when no stack has the index, which covers -1 for no hover in the
// usual case.
const FVandrelBagStack* UVandrelBagWidget::FindStackAt(const FVandrelBagSnapshot& Bag, int32 SlotIndex) const
{
	for (const FVandrelBagStack& Stack : Bag.Stacks)
	{
		if (Stack.SlotIndex == SlotIndex)
		{
			return &Stack;
		}
	}
	return nullptr;
}

// Fills and places the card for one slot. TooltipSlot records the slot last dealt with, whether or
// not a card came up, and NativeTick relies on it to stop asking.
void UVandrelBagWidget::OpenItemTooltip(int32 SlotIndex, const FVector2D& Pointer)
{
	const FVandrelBagSnapshot Bag = CurrentBag();
	const FVandrelBagStack* Stack = FindStackAt(Bag, SlotIndex);
	const UGameInstance* Instance = GetGameInstance();
	const UVandrelContentClient* Content =
	    Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
	FVandrelItem Item;
	if (Stack == nullptr || Content == nullptr || !Content->FindItem(Stack->ItemId, Item))
	{
		TooltipSlot = SlotIndex; // nothing to show: stop asking
		return;
	}
	if (TooltipClass.Get() == nullptr)
	{
		// The slot is still unmarked at the first ask, so the warning is given then; marking it
		// afterwards ends the asking for as long as the pointer rests there.
		if (TooltipSlot < 0)
		{
			VandrelItemCard::WarnNoClass(*this);
		}
		TooltipSlot = SlotIndex;
		return;
	}
	// One card is made on first use and filled again for each later slot; NativeDestruct drops it.
	if (Tooltip == nullptr)
	{
		Tooltip = VandrelItemCard::Make(*this, TooltipClass.Get());
		if (Tooltip == nullptr)
		{
			// TooltipSlot is left alone here, so the next tick tries again while the pointer stays
			// on the cell.
			return;
		}
	}
	const APlayerController* Controller = GetOwningPlayer();
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	const FVandrelQualityFacts Facts = VandrelItemText::QualityFacts(Content, Item, Stack->Quality);
	FVandrelTooltipInstance Copy;
	Copy.Quality = Stack->Quality;
	Copy.QualityText = Facts.Words;
	// Points into Facts, which therefore has to stay in scope until ShowFromContent has returned.
	// Null stands for a copy without stats of its own.
	Copy.Stats = Facts.bHasStats ? &Facts.Stats : nullptr;
	Copy.SellPrice = Facts.Price;
	Copy.bBound = Stack->bBoundToMe;
	Copy.Calling = State != nullptr ? State->GetCallingId() : NAME_None;
	Copy.CallingsText = VandrelItemText::CallingsLine(Content, Item.Callings);
	// The character level counts as 0, and the calling above as none, while there is no player
	// state to ask.
	const bool bRarity =
	    VandrelItemCard::ShowFromContent(*Tooltip, VandrelItemCard::ZOrder, *Content, Item,
	                                     State != nullptr ? State->GetCharacterLevel() : 0, &Copy);
	// Placed only after it has been filled, because the card's size depends on what it shows.
	const FVandrelCardPlacement Placed = VandrelItemCard::PlaceAtPointer(*Tooltip, *this, Pointer, 12.0f);
	const FVector2D& Position = Placed.Position;
	const FVector2D& Size = Placed.Size;
	const float Scale = Placed.Scale;
	// From here on the card counts as open for this slot: NativeTick leaves it alone, and
	// NoteUnhovered closes it when the pointer leaves.
	TooltipSlot = SlotIndex;
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: tooltip open for slot %d (%s, %s) at (%.0f, %.0f) px, %.0fx%.0f px, pointer (%.0f, %.0f), "
	         "scale %.3f"),
	    *GetName(), SlotIndex + 1, *Stack->ItemId.ToString(),
	    bRarity ? *Item.RarityId.ToString() : TEXT("no tier"), Position.X, Position.Y, Size.X, Size.Y,
	    Pointer.X, Pointer.Y, Scale);
}

// ---- Bag and content events -------------------------------------------------

bool UVandrelBagWidget::FollowPlayerState()
{
	// Returns false only when there is no controller or its player state is not there yet. Calling
	// it again is harmless, since the unique add does not bind twice, and the weak pointer lets
	// NativeTick notice when the state is gone.
	APlayerController* Controller = GetOwningPlayer();
	AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	if (State == nullptr)
	{
		return false;
	}
	State->OnBagChanged.AddUniqueDynamic(this, &UVandrelBagWidget::HandleBagChanged);
	BoundPlayerState = State;
	return true;
}

// The snapshot passed in is used only for the log line. RebuildGrid reads the bag again through
// CurrentBag, so the player state has to hold the new bag before it raises the event.
void UVandrelBagWidget::HandleBagChanged(const FVandrelBagSnapshot& Bag)
{
	UE_LOG(LogVandrelUI, Log, TEXT("%s: bag version %d arrived, %d stack(s) in %d slot(s); redrawing"),
	       *GetName(), Bag.Version, Bag.Stacks.Num(), Bag.Slots);
	RebuildGrid();
}

// Names, tiers and pictures come from the content, so cells drawn before it arrived show a
// question mark until this redraw.
void UVandrelBagWidget::HandleContentReady(int32 ContentVersion)
{
	UE_LOG(LogVandrelUI, Log, TEXT("%s: content version %d arrived; redrawing the bag"), *GetName(),
	       ContentVersion);
	RebuildGrid();
}

// Returns a snapshot by value, so callers can keep pointers to its stacks while the player state
// moves on. A preview never reads the player state, and without one the result is a default
// snapshot.
FVandrelBagSnapshot UVandrelBagWidget::CurrentBag() const
{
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
	return FVandrelBagSnapshot();
}

// Collapses the card rather than removing it, since it is used again.
void UVandrelBagWidget::CloseItemTooltip()
{
	if (Tooltip != nullptr && TooltipSlot >= 0)
	{
		Tooltip->SetVisibility(ESlateVisibility::Collapsed);
		UE_LOG(LogVandrelUI, Verbose, TEXT("%s: tooltip closed (slot %d)"), *GetName(), TooltipSlot + 1);
	}
	// Cleared even when no card was showing, because a slot with nothing to show is marked as
	// well; the slot can then be asked for again on a later hover.
	TooltipSlot = -1;
}

// ---- Drawing ------------------------------------------------------------------

float UVandrelBagWidget::CellGap() const
{
	// The gap is read from the template's right padding, which exists only when the template sits
	// in a horizontal box.
	const UHorizontalBoxSlot* Slot =
	    StackCellTemplate != nullptr ? Cast<UHorizontalBoxSlot>(StackCellTemplate->Slot) : nullptr;
	return Slot != nullptr ? Slot->GetPadding().Right : DefaultCellGap;
}

float UVandrelBagWidget::CellSize() const
{
	return StackIconTemplate != nullptr ? StackIconTemplate->GetWidthOverride() : DefaultCellSize;
}

// Throws the whole grid away and draws it anew from CurrentBag, so it can be called at any time
// and as often as needed. Without a StackList there is nowhere to draw, and it returns before
// changing anything.
void UVandrelBagWidget::RebuildGrid()
{
	if (StackList == nullptr)
	{
		return;
	}
	StackList->ClearChildren();
	// The handles belong to the cells just removed. The card and the hover are cleared with them,
	// because slots may hold other stacks after the redraw; a new hover has to be reported before
	// a card opens.
	RowHandles.Reset();
	CloseItemTooltip();
	HoveredSlot = -1;
	// Counted up by MakeStackCell while the cells are made, and read only by the log line at the
	// end.
	Tally = FDrawTally();

	const FVandrelBagSnapshot Bag = CurrentBag();
	const EVandrelBagState State = VandrelBagView::StateFor(Bag.Version, Bag.Slots, Bag.Stacks.Num());
	const bool bUnread = State == EVandrelBagState::Unread;
	// For an unread bag both lines get an empty text, which ShowText collapses, so no count or
	// purse is shown that the zone never gave.
	ShowText(BagCount, bUnread ? FText() : VandrelBagView::CountLine(Bag.Stacks.Num(), Bag.Slots));
	ShowText(BagPurse, bUnread ? FText() : VandrelVendorText::PurseLine(Bag.bCopperKnown, Bag.Copper));
	// An empty bag gets a sentence too, but only an unread one stops below; the empty one goes on
	// to draw its empty cells.
	ShowText(BagEmptyText, VandrelBagView::StateSentence(State));
	if (bUnread)
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: bag unread (version %d, %d slot(s)); no grid drawn over %d stack(s)"), *GetName(),
		       Bag.Version, Bag.Slots, Bag.Stacks.Num());
		return;
	}

	const UGameInstance* Instance = GetGameInstance();
	const UVandrelContentClient* Content =
	    Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
	const FVandrelBagGrid Grid = VandrelBagView::LayGrid(Bag);
	if (Grid.LeftOut > 0)
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("%s: the bag asks for %lld cell(s); drawing the first %d and leaving out %d stack(s) beyond "
		         "them"),
		    *GetName(), static_cast<long long>(Grid.CellsAsked), Grid.Cells.Num(), Grid.LeftOut);
	}
	const float Gap = CellGap();
	int32 StackCells = 0;
	int32 EmptyCells = 0;
	for (int32 Row = 0; Row < Grid.Rows; ++Row)
	{
		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();
		for (int32 Column = 0; Column < VandrelBagView::Columns; ++Column)
		{
			const int32 Index = Row * VandrelBagView::Columns + Column;
			// The last row may be short: with 40 cells, row 5 holds indexes 35 to 39 and stops at
			// column 5.
			if (Index >= Grid.Cells.Num())
			{
				break;
			}
			UWidget* Cell = nullptr;
			if (Grid.Cells[Index] >= 0)
			{
				// The value in Cells is a position in Bag.Stacks, not a slot number; the cell
				// takes its slot from the stack itself.
				Cell = MakeStackCell(Bag.Stacks[Grid.Cells[Index]], Content);
				++StackCells;
			}
			else
			{
				Cell = MakeEmptyCell();
				++EmptyCells;
			}
			if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Cell))
			{
				// The gap goes to the right of every cell but the last column's. With the default
				// sizes a full row is 7 x 72 + 6 x 8 = 552 units wide. Rows are spaced downwards
				// in the same way.
				Slot->SetPadding(
				    FMargin(0.0f, 0.0f, Column < VandrelBagView::Columns - 1 ? Gap : 0.0f, 0.0f));
				Slot->SetVerticalAlignment(VAlign_Top);
			}
		}
		if (UVerticalBoxSlot* Slot = StackList->AddChildToVerticalBox(Line))
		{
			Slot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, Row < Grid.Rows - 1 ? Gap : 0.0f));
		}
	}
	if (StackScroll != nullptr)
	{
		// The list goes back to the top after every drawn grid, wherever the player had scrolled
		// to.
		StackScroll->ScrollToStart();
	}
	const FString Past = Grid.PastLastSlot > 0
	                         ? FString::Printf(TEXT("; %d stack(s) past the last slot"), Grid.PastLastSlot)
	                         : FString();
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: bag drew a grid of %d row(s) x %d for %d slot(s), version %d: %d stack(s) -- %d with a "
	         "picture, "
	         "%d with initials, %d framed in a tier's colour, %d with a quality numeral -- and %d empty "
	         "cell(s)%s%s"),
	    *GetName(), Grid.Rows, VandrelBagView::Columns, Bag.Slots, Bag.Version, StackCells, Tally.Pictured,
	    Tally.Initialled, Tally.Framed, Tally.Numbered, EmptyCells, *Past,
	    bPreview
	        ? TEXT(
	              " (STUB: the preview's snapshot; names, tiers and pictures are the bundle's and the pak's)")
	        : TEXT(""));
}

UWidget* UVandrelBagWidget::MakeEmptyCell()
{
	UBorder* Border = WidgetTree->ConstructWidget<UBorder>();
	if (StackEmptyCellTemplate != nullptr)
	{
		Border->SetBrush(StackEmptyCellTemplate->GetBrush());
		Border->SetPadding(StackEmptyCellTemplate->GetPadding());
	}
	// Lets the pointer through: an empty cell has no handle, so it never becomes the hovered slot.
	Border->SetVisibility(ESlateVisibility::HitTestInvisible);
	// The same size as a stack cell's square, so that the columns line up.
	return VandrelIconCell::MakeSquare(*WidgetTree, CellSize(), Border);
}

UTextBlock* UVandrelBagWidget::CloneText(const UTextBlock* Template, const FText& Text)
{
	return VandrelIconCell::CloneText(*WidgetTree, Template, Text);
}

// Builds a cell from the inside out: the layers go into the ground, the frame around it into a
// square, the square into a button, and the button's hover events to a handle. Content may be
// null, in which case the stack is drawn as an unknown item.
UWidget* UVandrelBagWidget::MakeStackCell(const FVandrelBagStack& Stack, const UVandrelContentClient* Content)
{
	FVandrelItem Item;
	const bool bKnown = Content != nullptr && Content->FindItem(Stack.ItemId, Item);
	FVandrelRarity Rarity;
	bool bFramed = false;
	UTexture2D* Picture = nullptr;
	// Stays a question mark when the item is unknown or the content has not arrived.
	FText Initials = NSLOCTEXT("Vandrel", "BagUnknownInitial", "?");
	if (bKnown)
	{
		// The tier is read only once FindRarity has succeeded. bFramed thus also vouches for
		// Rarity.Colour below: tier 1 gives false and keeps the quiet frame, tier 2 gives true.
		bFramed = Content->FindRarity(Item.RarityId, Rarity) && VandrelBagView::TierWearsColour(Rarity.Tier);
		Picture = VandrelItemIcon::LoadIconTexture(Item);
		Initials = VandrelUI::MakeInitials(Item.DisplayName);
	}
	const FText Numeral = VandrelBagView::QualityNumeral(Content, Stack);
	const FText Count = VandrelBagView::CountText(Stack.Quantity);

	const FVandrelIconFrame Cell = VandrelIconCell::MakeFrame(
	    *WidgetTree, StackIconTemplateFrame, StackIconTemplateGround, bFramed ? &Rarity.Colour : nullptr);
	// An overlay draws later children over earlier ones, so the picture or initials go in first
	// and the count and numeral lie on top.
	UOverlay* Layers = WidgetTree->ConstructWidget<UOverlay>();
	if (Picture != nullptr)
	{
		UImage* Image = VandrelIconCell::MakeImage(*WidgetTree, StackIconTemplateImage, Picture);
		if (UOverlaySlot* Slot = Layers->AddChildToOverlay(Image))
		{
			Slot->SetHorizontalAlignment(HAlign_Fill);
			Slot->SetVerticalAlignment(VAlign_Fill);
		}
		++Tally.Pictured;
	}
	else
	{
		// Without a picture the initials take its place, so the cell is never left blank for lack
		// of an icon.
		UTextBlock* Letters = CloneText(StackInitialTemplate, Initials);
		Letters->SetJustification(ETextJustify::Center);
		if (UOverlaySlot* Slot = Layers->AddChildToOverlay(Letters))
		{
			Slot->SetHorizontalAlignment(HAlign_Center);
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		++Tally.Initialled;
	}
	// A single item shows no figure, since CountText is empty below 2.
	if (!Count.IsEmpty())
	{
		UTextBlock* Figure = CloneText(StackCountTemplate, Count);
		Figure->SetJustification(ETextJustify::Right);
		if (UOverlaySlot* Slot = Layers->AddChildToOverlay(Figure))
		{
			Slot->SetHorizontalAlignment(HAlign_Right);
			Slot->SetVerticalAlignment(VAlign_Bottom);
			Slot->SetPadding(FMargin(0.0f, 0.0f, 3.0f, 0.0f));
		}
	}
	if (!Numeral.IsEmpty())
	{
		UTextBlock* Rank = CloneText(StackQualityTemplate, Numeral);
		Rank->SetJustification(ETextJustify::Left);
		if (UOverlaySlot* Slot = Layers->AddChildToOverlay(Rank))
		{
			Slot->SetHorizontalAlignment(HAlign_Left);
			Slot->SetVerticalAlignment(VAlign_Top);
			Slot->SetPadding(FMargin(3.0f, 0.0f, 0.0f, 0.0f));
		}
		++Tally.Numbered;
	}
	if (bFramed)
	{
		++Tally.Framed;
	}
	Cell.Ground->SetContent(Layers);
	USizeBox* Size = VandrelIconCell::MakeSquare(*WidgetTree, CellSize(), Cell.Frame);

	UButton* Button = WidgetTree->ConstructWidget<UButton>();
	if (StackCellTemplate != nullptr)
	{
		Button->SetStyle(StackCellTemplate->GetStyle());
	}
	// An unknown item gets no card, as OpenItemTooltip finds nothing to show for it. The button's
	// own tooltip gives the id instead, which ItemName returns for an empty display name.
	if (!bKnown)
	{
		Button->SetToolTipText(VandrelBagView::ItemName(FText(), Stack.ItemId));
	}
	if (UButtonSlot* Slot = Cast<UButtonSlot>(Button->SetContent(Size)))
	{
		// No padding and a full fill, so that the button adds no border of its own around the
		// frame.
		Slot->SetPadding(FMargin(0.0f));
		Slot->SetHorizontalAlignment(HAlign_Fill);
		Slot->SetVerticalAlignment(VAlign_Fill);
	}
	// The button's hover events do not say which button they come from, so each stack cell gets a
	// handle that knows its slot.
	UVandrelBagHandle* Handle = NewObject<UVandrelBagHandle>(this);
	Handle->Owner = this;
	Handle->SlotIndex = Stack.SlotIndex;
	// A dynamic delegate refers to its object only weakly, so the handle is kept in this list for
	// as long as its cell is drawn.
	RowHandles.Add(Handle);
	Button->OnHovered.AddUniqueDynamic(Handle, &UVandrelBagHandle::HandleHovered);
	Button->OnUnhovered.AddUniqueDynamic(Handle, &UVandrelBagHandle::HandleUnhovered);
	return Button;
}
