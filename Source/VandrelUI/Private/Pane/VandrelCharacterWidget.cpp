/*
 * Draws the character pane: a header, a doll with a cell for each placed slot, and rows of stats,
 * with cards that open on hover. OpenPane stages and shows the widget, NativeConstruct finds the
 * cells, binds the events and draws everything, and later events redraw the parts they touch.
 * Drawing reads the live player state and pawn, or stubbed values in a preview, while words and
 * icons come from the content client in both cases. A right-click on a worn item asks the server
 * to take it off, and the cell stays marked as pending until an answer or a new snapshot arrives.
 */
#include "VandrelCharacterWidget.h"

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
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "TimerManager.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelEquipResult.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelHudWidget.h"
#include "VandrelIconCell.h"
#include "VandrelInitials.h"
#include "VandrelItem.h"
#include "VandrelItemCard.h"
#include "VandrelItemIcon.h"
#include "VandrelItemSlot.h"
#include "VandrelItemText.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPaneHandle.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelPopupPlacement.h"
#include "VandrelQuality.h"
#include "VandrelQualityRank.h"
#include "VandrelRarity.h"
#include "VandrelStatTooltipWidget.h"
#include "VandrelTooltip.h"
#include "VandrelUIArt.h"
#include "VandrelUILog.h"
#include "VandrelUIText.h"
#include "VandrelWindowClass.h"
#include "VandrelWindowInput.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCharacterWidget, VandrelUI)
{
	using ThisClass = UVandrelCharacterWidget;
	// The class is abstract because OpenPane creates the blueprint class named by PaneClassPath.
	// The properties marked transient are filled at run time by this code.
	Class.Abstract()
	    .Property(TEXT("CharacterFrame"), &ThisClass::CharacterFrame, CPF_None)
	    .Property(TEXT("CharacterName"), &ThisClass::CharacterName, CPF_None)
	    .Property(TEXT("CharacterLine"), &ThisClass::CharacterLine, CPF_None)
	    .Property(TEXT("CharacterClose"), &ThisClass::CharacterClose, CPF_None)
	    .Property(TEXT("StatColumn"), &ThisClass::StatColumn, CPF_None)
	    .Property(TEXT("ItemLevelButton"), &ThisClass::ItemLevelButton, CPF_None)
	    .Property(TEXT("ItemLevelFigure"), &ThisClass::ItemLevelFigure, CPF_None)
	    .Property(TEXT("ItemLevelLabel"), &ThisClass::ItemLevelLabel, CPF_None)
	    .Property(TEXT("AttributesHeading"), &ThisClass::AttributesHeading, CPF_None)
	    .Property(TEXT("AttributeList"), &ThisClass::AttributeList, CPF_None)
	    .Property(TEXT("PoolsHeading"), &ThisClass::PoolsHeading, CPF_None)
	    .Property(TEXT("PoolList"), &ThisClass::PoolList, CPF_None)
	    .Property(TEXT("StatRowTemplate"), &ThisClass::StatRowTemplate, CPF_None)
	    .Property(TEXT("StatWordTemplate"), &ThisClass::StatWordTemplate, CPF_None)
	    .Property(TEXT("StatWordDimTemplate"), &ThisClass::StatWordDimTemplate, CPF_None)
	    .Property(TEXT("StatFigureTemplate"), &ThisClass::StatFigureTemplate, CPF_None)
	    .Property(TEXT("StatFigureUpTemplate"), &ThisClass::StatFigureUpTemplate, CPF_None)
	    .Property(TEXT("StatFigureDownTemplate"), &ThisClass::StatFigureDownTemplate, CPF_None)
	    .Property(TEXT("DollLeft"), &ThisClass::DollLeft, CPF_None)
	    .Property(TEXT("DollRight"), &ThisClass::DollRight, CPF_None)
	    .Property(TEXT("DollWeapons"), &ThisClass::DollWeapons, CPF_None)
	    .Property(TEXT("DollWell"), &ThisClass::DollWell, CPF_None)
	    .Property(TEXT("DollBody"), &ThisClass::DollBody, CPF_None)
	    .Property(TEXT("DollStandInPeople"), &ThisClass::DollStandInPeople, CPF_None)
	    .Property(TEXT("DollStandInCalling"), &ThisClass::DollStandInCalling, CPF_None)
	    .Property(TEXT("DollStandInCallingName"), &ThisClass::DollStandInCallingName, CPF_None)
	    .Property(TEXT("EquipmentUnreadText"), &ThisClass::EquipmentUnreadText, CPF_None)
	    .Property(TEXT("SlotLabels"), &ThisClass::SlotLabels, CPF_Transient)
	    .Property(TEXT("SlotCells"), &ThisClass::SlotCells, CPF_Transient)
	    .Property(TEXT("CellEmptyTemplate"), &ThisClass::CellEmptyTemplate, CPF_None)
	    .Property(TEXT("CellIconTemplate"), &ThisClass::CellIconTemplate, CPF_None)
	    .Property(TEXT("CellIconTemplateFrame"), &ThisClass::CellIconTemplateFrame, CPF_None)
	    .Property(TEXT("CellIconTemplateGround"), &ThisClass::CellIconTemplateGround, CPF_None)
	    .Property(TEXT("CellIconTemplateImage"), &ThisClass::CellIconTemplateImage, CPF_None)
	    .Property(TEXT("CellInitialTemplate"), &ThisClass::CellInitialTemplate, CPF_None)
	    .Property(TEXT("CellQualityTemplate"), &ThisClass::CellQualityTemplate, CPF_None)
	    .Property(TEXT("CellPendingTemplate"), &ThisClass::CellPendingTemplate, CPF_None)
	    .Property(TEXT("Handles"), &ThisClass::Handles, CPF_Transient)
	    .Property(TEXT("ItemTooltip"), &ThisClass::ItemTooltip, CPF_Transient)
	    .Property(TEXT("StatTooltip"), &ThisClass::StatTooltip, CPF_Transient)
	    .Function(TEXT("HandleCatalogueChanged"), &ThisClass::HandleCatalogueChanged)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady)
	    .Function(TEXT("HandleEquipAnswered"), &ThisClass::HandleEquipAnswered)
	    .Function(TEXT("HandleEquipmentChanged"), &ThisClass::HandleEquipmentChanged);
}

// A key that stands for the item level badge where a stat name is expected. Redraw uses it to keep
// the badge's handle, and ShowStatTooltip uses it to choose the item level text.
const FName UVandrelCharacterWidget::ItemLevelStat(TEXT("__item_level"));

namespace
{
const TCHAR* const PaneClassPath = TEXT("/Game/UI/WBP_VandrelCharacter.WBP_VandrelCharacter_C");
const TCHAR* const ItemCardPath = TEXT("/Game/UI/WBP_VandrelItemTooltip.WBP_VandrelItemTooltip_C");
const TCHAR* const StatCardPath = TEXT("/Game/UI/WBP_VandrelStatTooltip.WBP_VandrelStatTooltip_C");
constexpr int32 PaneZOrder = 880;
// Above PaneZOrder, 950 against 880, so that a card is drawn over the pane it belongs to.
constexpr int32 CardZOrder = 950;
constexpr float HoverDelaySeconds = 0.25f;
constexpr float StatChangeSeconds = 2.0f;
constexpr float DefaultCellSize = 72.0f;
constexpr float StatRowHeight = 36.0f;
constexpr float StatFigureWidth = 64.0f;
constexpr float CardOffset = 12.0f;
constexpr float DollPictureWidth = 180.0f;

// Written only when it differs from what the block shows.
void ShowText(UTextBlock* Block, const FText& Text,
              ESlateVisibility Shown = ESlateVisibility::HitTestInvisible)
{
	if (Block == nullptr)
	{
		return;
	}
	if (!Block->GetText().EqualTo(Text))
	{
		Block->SetText(Text);
	}
	// Empty text collapses the block, so it takes no room in the layout. Text that comes back
	// later restores the visibility the caller asked for.
	const ESlateVisibility Wanted = Text.IsEmpty() ? ESlateVisibility::Collapsed : Shown;
	if (Block->GetVisibility() != Wanted)
	{
		Block->SetVisibility(Wanted);
	}
}

// The position is fixed at 0, so a stub can fill only position 0 of its slot. WornIn compares both
// slot and position, and a stub for a second position would need another parameter.
FVandrelWornItem StubWorn(int32 Number, const TCHAR* ItemId, const TCHAR* SlotId, int32 Quality)
{
	FVandrelWornItem Worn;
	Worn.InstanceId = FString::Printf(TEXT("preview-worn-%d"), Number);
	Worn.ItemId = FName(ItemId);
	Worn.SlotId = FName(SlotId);
	Worn.SlotPosition = 0;
	Worn.bBoundToMe = true;
	Worn.Quality = Quality;
	Worn.Durability = -1;
	Worn.DurabilityMax = -1;
	return Worn;
}

// The stats a pawn shows before its sheet arrives, in this order.
TArray<FName> DefaultStatKeys()
{
	return {FName(TEXT("health")),  FName(TEXT("armour")), FName(TEXT("damage")),
	        FName(TEXT("stamina")), FName(TEXT("focus")),  FName(TEXT("weave"))};
}

// Rounds down and not toward zero, so -0.5 gives -1 where a plain cast would give 0. Redraw
// compares these whole numbers to decide whether a stat has visibly changed.
int64 Floored(float Value)
{
	return static_cast<int64>(FMath::FloorToDouble(static_cast<double>(Value)));
}
} // namespace

// ---- Opening and closing ------------------------------------------------------

UVandrelCharacterWidget* UVandrelCharacterWidget::OpenPane(APlayerController* Controller,
                                                           EVandrelPanePreview Stage)
{
	UVandrelCharacterWidget* Pane = VandrelWindowClass::Make<UVandrelCharacterWidget>(
	    Controller, PaneClassPath, TEXT("character pane"), TEXT("OpenPane"));
	if (Pane == nullptr)
	{
		return nullptr;
	}
	// Comes before Take, so that the cursor state noted is the one from before the pane took the
	// input. ClosePane passes both values to Close.
	VandrelWindowInput::Note(*Controller, Pane->bCursorShownAtOpen, Pane->bReturnToCursorMode);
	// Before construction, so that construction already draws the preview.
	Pane->StagePreview(Stage);
	Pane->AddToViewport(PaneZOrder);
	VandrelWindowInput::Take(*Controller, nullptr, true);
	UE_LOG(LogVandrelUI, Log, TEXT("character pane opened for %s%s"), *Controller->GetName(),
	       Pane->IsPreview() ? TEXT(" (preview: a stubbed character)") : TEXT(""));
	return Pane;
}

void UVandrelCharacterWidget::ClosePane(bool bGiveInputBack)
{
	// The cards sit in the viewport on their own and are not children of the pane, so they would
	// stay on screen if only the pane were removed.
	CloseCards();
	VandrelWindowInput::Close(*this, bReturnToCursorMode, bCursorShownAtOpen, bGiveInputBack);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: character pane closed"), *GetName());
}

void UVandrelCharacterWidget::HandleCloseClicked()
{
	// A pane the display opened closes through the display, which forgets it
	// and gives the input back only when no panel stays open.
	const UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(GetOwningLocalPlayer());
	if (UVandrelHudWidget* Hud = Listener != nullptr ? Listener->GetHud() : nullptr;
	    Hud != nullptr && Hud->GetCharacterPane() == this)
	{
		Hud->CloseCharacterPane();
		return;
	}
	// Reached when there is no display or when its character pane is a different one, so nobody
	// else has to forget this pane.
	ClosePane(true);
}

// ---- Preview stages -------------------------------------------------------------

void UVandrelCharacterWidget::StagePreview(EVandrelPanePreview Stage)
{
	PreviewStage = Stage;
	if (Stage == EVandrelPanePreview::None)
	{
		return;
	}
	// Everything is reset first, and the cases below then set only what differs. The level 30
	// stage, for instance, keeps the name and calling given here.
	PreviewEquipment = FVandrelEquipmentSnapshot();
	PreviewStats.Reset();
	PreviewName = TEXT("Asta");
	PreviewLevel = 1;
	PreviewPeopleId = FName(TEXT("savfolk"));
	PreviewCallingId = FName(TEXT("vaktare"));
	const auto Stats = [this](std::initializer_list<std::pair<const TCHAR*, float>> Values)
	{
		for (const auto& [Key, Value] : Values)
		{
			PreviewStats.Add(FName(Key), Value);
		}
	};
	switch (Stage)
	{
	case EVandrelPanePreview::Unread:
		// Adds no items and no stats. While the snapshot's version is 0, RedrawCells shows the
		// notice that the equipment has not been read.
		break;
	case EVandrelPanePreview::Warden1:
		PreviewEquipment.Version = 1;
		// No damage is given here, so StatKeys does not offer that key for this stage.
		Stats({{TEXT("health"), 15.0f},
		       {TEXT("armour"), 1.0f},
		       {TEXT("stamina"), 4.0f},
		       {TEXT("focus"), 3.0f},
		       {TEXT("weave"), 3.0f}});
		break;
	case EVandrelPanePreview::Pathfinder8:
		PreviewName = TEXT("Cael");
		PreviewLevel = 8;
		PreviewCallingId = FName(TEXT("stigfinnare"));
		PreviewEquipment.Worn = {StubWorn(1, TEXT("reed_chest"), TEXT("chest"), 1),
		                         StubWorn(2, TEXT("reed_legs"), TEXT("legs"), 1),
		                         StubWorn(3, TEXT("wpn_reed_bow"), TEXT("main_hand"), 1)};
		PreviewEquipment.Version = 2;
		// Held in tenths: 15 stands for item level 1.5.
		PreviewEquipment.ItemLevelTenths = 15;
		Stats({{TEXT("health"), 86.0f},
		       {TEXT("armour"), 22.0f},
		       {TEXT("damage"), 9.0f},
		       {TEXT("stamina"), 36.0f},
		       {TEXT("focus"), 24.0f},
		       {TEXT("weave"), 24.0f}});
		break;
	case EVandrelPanePreview::Warden30:
		PreviewLevel = 30;
		PreviewEquipment.Worn = {StubWorn(1, TEXT("deep_head"), TEXT("head"), 1),
		                         StubWorn(2, TEXT("deep_shoulders"), TEXT("shoulders"), 1),
		                         StubWorn(3, TEXT("deep_chest"), TEXT("chest"), 3),
		                         StubWorn(4, TEXT("deep_hands"), TEXT("hands"), 2),
		                         StubWorn(5, TEXT("deep_waist"), TEXT("waist"), 1),
		                         StubWorn(6, TEXT("deep_legs"), TEXT("legs"), 1),
		                         StubWorn(7, TEXT("deep_feet"), TEXT("feet"), 4),
		                         StubWorn(8, TEXT("wpn_cinder_blade"), TEXT("main_hand"), 1)};
		PreviewEquipment.Version = 3;
		PreviewEquipment.ItemLevelTenths = 367;
		Stats({{TEXT("health"), 450.0f},
		       {TEXT("armour"), 218.0f},
		       {TEXT("damage"), 32.0f},
		       {TEXT("stamina"), 176.0f},
		       {TEXT("focus"), 90.0f},
		       {TEXT("weave"), 90.0f}});
		break;
	default:
		break;
	}
	UE_LOG(
	    LogVandrelUI, Warning,
	    TEXT("character pane preview: stage %d stubbed %d worn object(s) and %d stat(s); this is a capture "
	         "switch and not what a player would see"),
	    static_cast<int32>(Stage), PreviewEquipment.Worn.Num(), PreviewStats.Num());
}

// ---- Construction and destruction ------------------------------------------

void UVandrelCharacterWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	// Both arrays get their full length at once, filled with null, so that an index is always the
	// cell's position even where the blueprint has no such widget.
	SlotLabels.Init(nullptr, SlotPositions);
	SlotCells.Init(nullptr, SlotPositions);
	Handles.Reset();
	if (WidgetTree != nullptr)
	{
		for (int32 Position = 0; Position < SlotPositions; ++Position)
		{
			// The widgets are found by name: position 3 looks for SlotLabel3 and SlotCell3. One
			// that is missing stays null, and RedrawCells steps over it.
			SlotLabels[Position] =
			    WidgetTree->FindWidget<UTextBlock>(FName(*FString::Printf(TEXT("SlotLabel%d"), Position)));
			UButton* Cell =
			    WidgetTree->FindWidget<UButton>(FName(*FString::Printf(TEXT("SlotCell%d"), Position)));
			SlotCells[Position] = Cell;
			if (Cell != nullptr)
			{
				UVandrelPaneHandle* Handle = NewObject<UVandrelPaneHandle>(this);
				Handle->Owner = this;
				// An index of zero or more marks a handle as a cell's. Redraw throws away handles
				// by this test, so a cell handle without its index would be lost at the first
				// redraw.
				Handle->Index = Position;
				// The button's delegates refer to the handle only weakly. This array is what keeps
				// it from being garbage collected while the button still needs it.
				Handles.Add(Handle);
				Cell->OnHovered.AddUniqueDynamic(Handle, &UVandrelPaneHandle::HandleHovered);
				Cell->OnUnhovered.AddUniqueDynamic(Handle, &UVandrelPaneHandle::HandleUnhovered);
			}
		}
	}
	if (ItemLevelButton != nullptr)
	{
		UVandrelPaneHandle* Handle = NewObject<UVandrelPaneHandle>(this);
		Handle->Owner = this;
		Handle->StatName = ItemLevelStat;
		Handles.Add(Handle);
		ItemLevelButton->OnHovered.AddUniqueDynamic(Handle, &UVandrelPaneHandle::HandleHovered);
		ItemLevelButton->OnUnhovered.AddUniqueDynamic(Handle, &UVandrelPaneHandle::HandleUnhovered);
	}
	if (CharacterClose != nullptr)
	{
		CharacterClose->OnClicked.AddUniqueDynamic(this, &UVandrelCharacterWidget::HandleCloseClicked);
	}
	if (DollBody != nullptr)
	{
		DollBody->SetVisibility(ESlateVisibility::Collapsed);
	}
	BindDelegates();
	// Draws at once with whatever has arrived so far; the events bound above fill in the rest.
	RedrawAll();
}

// Undoes what NativeConstruct and the hover code set up, whichever way the pane was removed. The
// cards are closed here as well because a pane can be destroyed without a call to ClosePane.
void UVandrelCharacterWidget::NativeDestruct()
{
	UnbindDelegates();
	CloseCards();
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(HoverTimer);
		World->GetTimerManager().ClearTimer(StatChangeTimer);
	}
	if (CharacterClose != nullptr)
	{
		CharacterClose->OnClicked.RemoveDynamic(this, &UVandrelCharacterWidget::HandleCloseClicked);
	}
	UUserWidget::NativeDestruct();
}

void UVandrelCharacterWidget::BindDelegates()
{
	APlayerController* Controller = GetOwningPlayer();
	// A preview binds to none of the player's events, so live equipment or stats do not redraw
	// over the stub. The content client below is bound in both cases, since a preview needs its
	// words and icons too.
	if (!IsPreview() && Controller != nullptr)
	{
		if (AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>())
		{
			State->OnEquipmentChanged.AddUniqueDynamic(this,
			                                           &UVandrelCharacterWidget::HandleEquipmentChanged);
			// Remembers the object that was bound, so that UnbindDelegates removes the binding
			// from this one even if the controller has another player state by then.
			BoundPlayerState = State;
		}
		if (AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn()))
		{
			// This event is a native delegate and is removed by handle, so the handle has to be
			// kept for UnbindDelegates.
			PawnBinding = Pawn->OnStatsChanged.AddUObject(this, &UVandrelCharacterWidget::HandleStatsChanged);
			BoundPawn = Pawn;
		}
		if (AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(Controller))
		{
			Game->OnEquipAnswered.AddUniqueDynamic(this, &UVandrelCharacterWidget::HandleEquipAnswered);
		}
	}
	if (UVandrelContentClient* Client = Content())
	{
		Client->OnContentReady.AddUniqueDynamic(this, &UVandrelCharacterWidget::HandleContentReady);
		Client->OnCatalogueChanged.AddUniqueDynamic(this, &UVandrelCharacterWidget::HandleCatalogueChanged);
		BoundContent = Client;
		bContentBound = true;
		if (Client->GetCatalogueState() != EVandrelServiceState::Reachable)
		{
			// Asked for after the events are bound, so that the answer finds
			// HandleCatalogueChanged listening even if it comes at once. The pane is then redrawn
			// with proper words.
			Client->RefreshCatalogue();
		}
	}
}

void UVandrelCharacterWidget::UnbindDelegates()
{
	if (AVandrelPlayerState* State = BoundPlayerState.Get())
	{
		State->OnEquipmentChanged.RemoveDynamic(this, &UVandrelCharacterWidget::HandleEquipmentChanged);
	}
	BoundPlayerState.Reset();
	if (AVandrelCharacter* Pawn = BoundPawn.Get())
	{
		Pawn->OnStatsChanged.Remove(PawnBinding);
	}
	BoundPawn.Reset();
	PawnBinding = FDelegateHandle();
	if (AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(GetOwningPlayer()))
	{
		// A preview never added this binding; removing one that does not exist does nothing.
		Game->OnEquipAnswered.RemoveDynamic(this, &UVandrelCharacterWidget::HandleEquipAnswered);
	}
	if (bContentBound)
	{
		if (UVandrelContentClient* Client = BoundContent.Get())
		{
			Client->OnContentReady.RemoveDynamic(this, &UVandrelCharacterWidget::HandleContentReady);
			Client->OnCatalogueChanged.RemoveDynamic(this, &UVandrelCharacterWidget::HandleCatalogueChanged);
		}
		BoundContent.Reset();
		bContentBound = false;
	}
}

UVandrelContentClient* UVandrelCharacterWidget::Content() const
{
	UGameInstance* Instance = GetGameInstance();
	return Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
}

AVandrelPlayerState* UVandrelCharacterWidget::OwningState() const
{
	const APlayerController* Controller = GetOwningPlayer();
	return Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
}

// Returns a copy, which is empty when there is no player state. A caller that takes pointers into
// it, as WornIn gives out, must hold the copy in a local variable.
FVandrelEquipmentSnapshot UVandrelCharacterWidget::CurrentEquipment() const
{
	if (IsPreview())
	{
		return PreviewEquipment;
	}
	if (const AVandrelPlayerState* State = OwningState())
	{
		return State->GetEquipment();
	}
	return FVandrelEquipmentSnapshot();
}

// ---- Events -------------------------------------------------------------------

void UVandrelCharacterWidget::HandleEquipAnswered(const FVandrelEquipResult& Result)
{
	if (!PendingInstances.IsEmpty())
	{
		// Only the answered item loses its pending mark, whatever the answer was; others wait for
		// their own.
		PendingInstances.Remove(Result.InstanceId);
	}
	RedrawCells();
}

void UVandrelCharacterWidget::HandleEquipmentChanged(const FVandrelEquipmentSnapshot& Equipment)
{
	// A new snapshot is the server's latest word on what is worn, so every pending mark is
	// dropped, answered or not.
	PendingInstances.Reset();
	RedrawCells();
	Redraw();
}

void UVandrelCharacterWidget::HandleContentReady(int32 Version)
{
	RedrawAll();
}

void UVandrelCharacterWidget::HandleCatalogueChanged(EVandrelServiceState State)
{
	// Other states leave the pane as it is, so words already drawn do not vanish when the service
	// drops out.
	if (State == EVandrelServiceState::Reachable)
	{
		RedrawAll();
	}
}

void UVandrelCharacterWidget::HandleStatsChanged()
{
	Redraw();
}

// ---- Drawing: header and doll ----------------------------------------------------

void UVandrelCharacterWidget::RedrawAll()
{
	RedrawHeader();
	RedrawCells();
	Redraw();
	RedrawDoll();
}

void UVandrelCharacterWidget::RedrawHeader()
{
	// Without a player state the name is empty, the level is 0 and the ids are none. ShowText then
	// collapses the name, and the line is drawn again by a later RedrawAll.
	const AVandrelPlayerState* State = OwningState();
	const FString Name = IsPreview() ? PreviewName : (State != nullptr ? State->GetPlayerName() : FString());
	const int32 Level = IsPreview() ? PreviewLevel : (State != nullptr ? State->GetCharacterLevel() : 0);
	const FName People =
	    IsPreview() ? PreviewPeopleId : (State != nullptr ? State->GetPeopleId() : NAME_None);
	const FName Calling =
	    IsPreview() ? PreviewCallingId : (State != nullptr ? State->GetCallingId() : NAME_None);
	const UVandrelContentClient* Client = Content();
	// An empty list to pass when there is no content client, so that CatalogueWord gets a valid
	// list either way.
	const TArray<FVandrelCatalogueEntry> None;
	const FText PeopleWords =
	    VandrelPane::CatalogueWord(Client, Client != nullptr ? Client->GetPeoples() : None, People);
	const FText CallingWords =
	    VandrelPane::CatalogueWord(Client, Client != nullptr ? Client->GetCallings() : None, Calling);
	ShowText(CharacterName, FText::FromString(Name));
	ShowText(CharacterLine, VandrelPane::CharacterLine(Level, PeopleWords, CallingWords));
}

void UVandrelCharacterWidget::RedrawDoll()
{
	const AVandrelPlayerState* State = OwningState();
	const FName People =
	    IsPreview() ? PreviewPeopleId : (State != nullptr ? State->GetPeopleId() : NAME_None);
	const FName Calling =
	    IsPreview() ? PreviewCallingId : (State != nullptr ? State->GetCallingId() : NAME_None);
	const UVandrelContentClient* Client = Content();
	const TArray<FVandrelCatalogueEntry> None;
	const FText PeopleWords =
	    VandrelPane::CatalogueWord(Client, Client != nullptr ? Client->GetPeoples() : None, People);
	const FText CallingWords =
	    VandrelPane::CatalogueWord(Client, Client != nullptr ? Client->GetCallings() : None, Calling);
	// Cancels the viewport scale, so that one texture pixel covers one screen pixel: at scale 2 a
	// picture 300 wide asks for 150 units, which are 300 pixels again. The floor of 0.1 prevents a
	// division by zero.
	const float Scale = 1.0f / FMath::Max(UWidgetLayoutLibrary::GetViewportScale(this), 0.1f);
	const auto Picture = [Scale](UImage* Image, const TCHAR* Prefix, FName Id, const FText& Words)
	{
		if (Image == nullptr)
		{
			return;
		}
		UTexture2D* Texture = VandrelUIArt::FindTexture(Prefix, Id, Words.ToString());
		if (Texture == nullptr)
		{
			Image->SetVisibility(ESlateVisibility::Collapsed);
			return;
		}
		FVector2D Size(Texture->GetSizeX() * Scale, Texture->GetSizeY() * Scale);
		// Too wide a picture is shrunk in both directions alike: 300 by 500 units becomes 180 by
		// 300. A narrower one is not enlarged.
		if (Size.X > DollPictureWidth)
		{
			Size *= DollPictureWidth / Size.X;
		}
		// The brush is told not to take the texture's own size, because the size worked out above
		// is set on the next line.
		Image->SetBrushFromTexture(Texture, false);
		Image->SetDesiredSizeOverride(Size);
		Image->SetVisibility(ESlateVisibility::HitTestInvisible);
	};
	Picture(DollStandInPeople, TEXT("T_People_"), People, PeopleWords);
	Picture(DollStandInCalling, TEXT("T_Calling_"), Calling, CallingWords);
	ShowText(DollStandInCallingName, CallingWords);
}

// ---- Drawing: cells -----------------------------------------------------------

const FVandrelWornItem* UVandrelCharacterWidget::WornIn(const FVandrelEquipmentSnapshot& Snapshot,
                                                        int32 Cell) const
{
	// The result points into Snapshot and is valid only as long as the caller keeps that snapshot.
	// Null means an empty cell or a cell number with no placement.
	if (Cell < 0 || Cell >= Placement.Num())
	{
		return nullptr;
	}
	const FVandrelPaneCell& Place = Placement[Cell];
	for (const FVandrelWornItem& Worn : Snapshot.Worn)
	{
		if (Worn.SlotId == Place.SlotId && Worn.SlotPosition == Place.Position)
		{
			return &Worn;
		}
	}
	return nullptr;
}

// Lays the cells out from the content's slot rows and then looks up the worn item for each. An
// item whose slot has no cell is not drawn, which the closing log line shows as a drawn count
// below the snapshot's count.
void UVandrelCharacterWidget::RedrawCells()
{
	// A redraw closes the card it may have drawn over; a capture's pinned card stays.
	if (!bCardPinned)
	{
		CloseCards();
	}
	const UVandrelContentClient* Client = Content();
	TArray<FVandrelItemSlot> Rows;
	if (Client != nullptr)
	{
		Client->GetCaches().ItemSlots.GenerateValueArray(Rows);
	}
	Placement = VandrelPane::LayCells(Rows, SlotPositions);
	const FVandrelEquipmentSnapshot Snapshot = CurrentEquipment();
	// Version 0 means that no equipment has been read yet. Any other version with nothing worn is
	// a true answer, and the cells are simply empty.
	if (Snapshot.Version != 0)
	{
		ShowText(EquipmentUnreadText, FText::GetEmpty());
	}
	else
	{
		ShowText(EquipmentUnreadText,
		         NSLOCTEXT("Vandrel", "PaneUnread", "The zone has not read your equipment yet."));
	}
	DrawnWorn = 0;
	for (int32 Cell = 0; Cell < SlotPositions; ++Cell)
	{
		UTextBlock* Label = Cell < SlotLabels.Num() ? SlotLabels[Cell] : nullptr;
		UButton* Button = Cell < SlotCells.Num() ? SlotCells[Cell] : nullptr;
		// Positions beyond the placed cells are hidden and not collapsed, so they keep their space
		// and the doll's columns do not shift.
		if (Cell >= Placement.Num())
		{
			if (Label != nullptr && Label->GetVisibility() != ESlateVisibility::Hidden)
			{
				Label->SetVisibility(ESlateVisibility::Hidden);
			}
			if (Button != nullptr && Button->GetVisibility() != ESlateVisibility::Hidden)
			{
				Button->SetVisibility(ESlateVisibility::Hidden);
			}
			continue;
		}
		if (Label != nullptr)
		{
			if (!Label->GetText().EqualTo(Placement[Cell].Label))
			{
				Label->SetText(Placement[Cell].Label);
			}
			if (Label->GetVisibility() != ESlateVisibility::HitTestInvisible)
			{
				Label->SetVisibility(ESlateVisibility::HitTestInvisible);
			}
		}
		const FVandrelWornItem* Worn = WornIn(Snapshot, Cell);
		DrawnWorn += Worn != nullptr ? 1 : 0;
		if (Button == nullptr)
		{
			continue;
		}
		const bool bPending = Worn != nullptr && PendingInstances.Contains(Worn->InstanceId);
		// SetContent replaces what the button held, so the cell's inner widgets are built anew at
		// every redraw while the button and its hover bindings remain.
		if (UButtonSlot* Slot = Cast<UButtonSlot>(Button->SetContent(BuildCellContent(Worn, bPending))))
		{
			Slot->SetPadding(FMargin(0.0f));
			Slot->SetHorizontalAlignment(HAlign_Fill);
			Slot->SetVerticalAlignment(VAlign_Fill);
		}
		if (Button->GetVisibility() != ESlateVisibility::Visible)
		{
			Button->SetVisibility(ESlateVisibility::Visible);
		}
	}
	ShowText(ItemLevelFigure, VandrelPane::ItemLevelBadge(Snapshot.ItemLevelTenths));
	// Clamped for the log, where the two halves are printed apart: 367 gives 36 and 7, shown as
	// 36.7.
	const int32 Tenths = FMath::Max(Snapshot.ItemLevelTenths, 0);
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: the pane placed %d cell(s) from %d slot row(s) and drew %d worn of %d in the snapshot "
	            "(version %d), item level %d.%d%s"),
	       *GetName(), Placement.Num(), Rows.Num(), DrawnWorn, Snapshot.Worn.Num(), Snapshot.Version,
	       Tenths / 10, Tenths % 10, IsPreview() ? TEXT(" (STUB: the preview's snapshot)") : TEXT(""));
}

UTextBlock* UVandrelCharacterWidget::CloneText(const UTextBlock* Template, const FText& Text)
{
	return VandrelIconCell::CloneText(*WidgetTree, Template, Text);
}

// Builds a cell in layers, and the order of adding is the order of drawing. First comes the empty
// border or the framed item with its picture or letters, then the rank numeral in the upper left
// corner, and last the pending cover over everything.
UWidget* UVandrelCharacterWidget::BuildCellContent(const FVandrelWornItem* Worn, bool bPending)
{
	const float Size = CellIconTemplate != nullptr ? CellIconTemplate->GetWidthOverride() : DefaultCellSize;
	UOverlay* Outer = WidgetTree->ConstructWidget<UOverlay>();
	USizeBox* Box = VandrelIconCell::MakeSquare(*WidgetTree, Size, Outer);
	const auto Fill = [](UPanelSlot* Slot)
	{
		if (UOverlaySlot* Laid = Cast<UOverlaySlot>(Slot))
		{
			Laid->SetHorizontalAlignment(HAlign_Fill);
			Laid->SetVerticalAlignment(VAlign_Fill);
		}
	};
	if (Worn == nullptr)
	{
		UBorder* Empty = WidgetTree->ConstructWidget<UBorder>();
		if (CellEmptyTemplate != nullptr)
		{
			Empty->SetBrush(CellEmptyTemplate->GetBrush());
			Empty->SetPadding(CellEmptyTemplate->GetPadding());
		}
		Fill(Outer->AddChildToOverlay(Empty));
	}
	else
	{
		const UVandrelContentClient* Client = Content();
		FVandrelItem Item;
		const bool bKnown = Client != nullptr && Client->FindItem(Worn->ItemId, Item);
		FVandrelRarity Rarity;
		// The frame is tinted only for an item the content knows and whose rarity has a tier above
		// 1. Otherwise a null colour is passed and the frame gets no rarity tint.
		const bool bTinted = bKnown && Client->FindRarity(Item.RarityId, Rarity) && Rarity.Tier > 1;
		const FVandrelIconFrame Cell = VandrelIconCell::MakeFrame(
		    *WidgetTree, CellIconTemplateFrame, CellIconTemplateGround, bTinted ? &Rarity.Colour : nullptr);
		UOverlay* Inner = WidgetTree->ConstructWidget<UOverlay>();
		Cell.Ground->SetContent(Inner);
		// There are three steps down: the item's icon, its initials when no texture loads, and a
		// question mark when the content does not know the item.
		UTexture2D* Picture = bKnown ? VandrelItemIcon::LoadIconTexture(Item) : nullptr;
		if (Picture != nullptr)
		{
			Fill(Inner->AddChildToOverlay(
			    VandrelIconCell::MakeImage(*WidgetTree, CellIconTemplateImage, Picture)));
		}
		else
		{
			UTextBlock* Letters =
			    CloneText(CellInitialTemplate, bKnown ? VandrelUI::MakeInitials(Item.DisplayName)
			                                          : NSLOCTEXT("Vandrel", "PaneUnknownInitial", "?"));
			Letters->SetJustification(ETextJustify::Center);
			if (UOverlaySlot* Slot = Inner->AddChildToOverlay(Letters))
			{
				Slot->SetHorizontalAlignment(HAlign_Center);
				Slot->SetVerticalAlignment(VAlign_Center);
			}
		}
		// The bag's numeral: the content's own for the rank when it has one,
		// so a worn copy reads as it did in the bag and on its card.
		if (Worn->Quality > 1)
		{
			// Stays unset when the content has no row for this rank, and RankNumeral then has only
			// the number to go by.
			TOptional<FVandrelQualityRank> Row;
			FVandrelQualityRank Found;
			if (Client != nullptr && Client->FindRankRow(Worn->Quality, Found))
			{
				Row = Found;
			}
			UTextBlock* Rank = CloneText(CellQualityTemplate,
			                             FText::FromString(VandrelQuality::RankNumeral(Worn->Quality, Row)));
			Rank->SetJustification(ETextJustify::Left);
			if (UOverlaySlot* Slot = Inner->AddChildToOverlay(Rank))
			{
				Slot->SetHorizontalAlignment(HAlign_Left);
				Slot->SetVerticalAlignment(VAlign_Top);
				Slot->SetPadding(FMargin(3.0f, 0.0f, 0.0f, 0.0f));
			}
		}
		Fill(Outer->AddChildToOverlay(Cell.Frame));
	}
	if (bPending)
	{
		UBorder* Pending = WidgetTree->ConstructWidget<UBorder>();
		if (CellPendingTemplate != nullptr)
		{
			Pending->SetBrush(CellPendingTemplate->GetBrush());
		}
		// Added last so that it covers the item, its numeral and the frame.
		Fill(Outer->AddChildToOverlay(Pending));
	}
	return Box;
}

// ---- Drawing: stats -------------------------------------------------------------

TArray<FName> UVandrelCharacterWidget::StatKeys() const
{
	TArray<FName> Keys;
	if (IsPreview())
	{
		// A preview lists just the stats that its stage stubbed, without the default keys.
		PreviewStats.GenerateKeyArray(Keys);
		return Keys;
	}
	const APlayerController* Controller = GetOwningPlayer();
	if (const AVandrelCharacter* Pawn =
	        Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr)
	{
		Keys = Pawn->GetStatNames();
	}
	// With no pawn, or a pawn that names no stats yet, the default keys still give rows. StatValue
	// finds nothing for them, so they are drawn as unknown and not as zero.
	return Keys.IsEmpty() ? DefaultStatKeys() : Keys;
}

bool UVandrelCharacterWidget::StatValue(FName Key, float& OutValue) const
{
	// Zeroed first so that the caller never reads an unset value. The return value is what tells a
	// real 0 from a stat that was not found.
	OutValue = 0.0f;
	if (IsPreview())
	{
		if (const float* Value = PreviewStats.Find(Key))
		{
			OutValue = *Value;
			return true;
		}
		return false;
	}
	const APlayerController* Controller = GetOwningPlayer();
	if (const AVandrelCharacter* Pawn =
	        Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr)
	{
		for (const FVandrelStat& Stat : Pawn->GetStats())
		{
			if (Stat.Name == Key)
			{
				OutValue = Stat.Value;
				return true;
			}
		}
	}
	return false;
}

void UVandrelCharacterWidget::Redraw()
{
	// Both lists are required: if either is missing no row is built, and the change marks are not
	// updated either.
	if (AttributeList == nullptr || PoolList == nullptr)
	{
		return;
	}
	// The rows are made anew, the hovered one too: its card goes with it.
	if (!bCardPinned && StatTooltip != nullptr && StatTooltip->IsInViewport())
	{
		CloseCards();
	}
	AttributeList->ClearChildren();
	PoolList->ClearChildren();
	// Drops the handles of the rows just cleared; without this the array would grow by one handle
	// per row at every redraw. Handles of cells, with an index of zero or more, and the badge's
	// handle stay, because their buttons live on.
	Handles.RemoveAll([](const UVandrelPaneHandle* Handle)
	                  { return Handle->Index < 0 && Handle->StatName != ItemLevelStat; });
	const AVandrelPlayerState* State = OwningState();
	const FName Calling =
	    IsPreview() ? PreviewCallingId : (State != nullptr ? State->GetCallingId() : NAME_None);
	const UVandrelContentClient* Client = Content();
	const TArray<FVandrelCatalogueEntry> None;
	const TArray<FVandrelStatRow> Rows =
	    VandrelPane::StatRows(StatKeys(), Client != nullptr ? Client->GetCallings() : None, Calling);
	int32 Pools = 0;
	for (const FVandrelStatRow& Row : Rows)
	{
		float Value = 0.0f;
		const bool bKnown = StatValue(Row.Key, Value);
		if (bKnown)
		{
			// The first value seen for a stat has nothing to be compared with, so opening the pane
			// marks nothing as changed.
			if (const float* Previous = LastStatValues.Find(Row.Key))
			{
				const int64 Before = Floored(*Previous);
				const int64 Now = Floored(Value);
				// Compared as whole numbers: going from 86.2 to 86.9 leaves no mark, while going
				// from 86.9 to 87.1 marks the stat as risen.
				if (Before != Now)
				{
					StatChanges.Add(Row.Key, Now > Before ? 1 : -1);
				}
			}
			// Stored after the comparison; stored before it, the old and new values would always
			// be equal. An unknown stat skips this and keeps its last known value.
			LastStatValues.Add(Row.Key, Value);
		}
		const int32* Change = StatChanges.Find(Row.Key);
		const UTextBlock* FigureStyle = Change == nullptr ? StatFigureTemplate
		                                : *Change > 0     ? StatFigureUpTemplate
		                                                  : StatFigureDownTemplate;
		// A pool that is not marked as the character's own gets the dim style. Attributes are
		// never dimmed.
		const UTextBlock* WordStyle = Row.bPool && !Row.bOwnPool ? StatWordDimTemplate : StatWordTemplate;

		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(CloneText(WordStyle, Row.Label)))
		{
			Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		UTextBlock* Figure = CloneText(FigureStyle, VandrelPane::StatValueText(bKnown, Value));
		Figure->SetJustification(ETextJustify::Right);
		USizeBox* FigureBox = WidgetTree->ConstructWidget<USizeBox>();
		// The fixed width keeps the figures in one column, however many digits a row has.
		FigureBox->SetWidthOverride(StatFigureWidth);
		FigureBox->SetContent(Figure);
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(FigureBox))
		{
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		// The row is a button for the sake of its hover events and its style; no click is bound to
		// it.
		UButton* Button = WidgetTree->ConstructWidget<UButton>();
		if (StatRowTemplate != nullptr)
		{
			Button->SetStyle(StatRowTemplate->GetStyle());
		}
		if (UButtonSlot* Slot = Cast<UButtonSlot>(Button->SetContent(Line)))
		{
			Slot->SetPadding(FMargin(0.0f));
			Slot->SetHorizontalAlignment(HAlign_Fill);
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		USizeBox* RowBox = WidgetTree->ConstructWidget<USizeBox>();
		RowBox->SetHeightOverride(StatRowHeight);
		RowBox->SetContent(Button);
		UVandrelPaneHandle* Handle = NewObject<UVandrelPaneHandle>(this);
		Handle->Owner = this;
		// The stat's name is what identifies the row on hover. The index is left alone, so the
		// clean-up above recognises this as a row handle at the next redraw.
		Handle->StatName = Row.Key;
		Handles.Add(Handle);
		Button->OnHovered.AddUniqueDynamic(Handle, &UVandrelPaneHandle::HandleHovered);
		Button->OnUnhovered.AddUniqueDynamic(Handle, &UVandrelPaneHandle::HandleUnhovered);
		if (Row.bPool)
		{
			PoolList->AddChildToVerticalBox(RowBox);
			++Pools;
		}
		else
		{
			AttributeList->AddChildToVerticalBox(RowBox);
		}
	}
	if (PoolsHeading != nullptr)
	{
		// The heading goes when no pool row was added, so that it does not stand over an empty
		// list.
		const ESlateVisibility Wanted =
		    Pools > 0 ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed;
		if (PoolsHeading->GetVisibility() != Wanted)
		{
			PoolsHeading->SetVisibility(Wanted);
		}
	}
	if (!StatChanges.IsEmpty())
	{
		if (UWorld* World = GetWorld())
		{
			// One timer serves all marks. A redraw while marks are still up starts the two seconds
			// again, and then the marks disappear together.
			World->GetTimerManager().SetTimer(
			    StatChangeTimer, this, &UVandrelCharacterWidget::OnStatChangeTimer, StatChangeSeconds, false);
		}
	}
}

void UVandrelCharacterWidget::OnStatChangeTimer()
{
	// Must come before Redraw, which would otherwise find the marks, draw them and set the timer
	// once more, without end.
	StatChanges.Reset();
	Redraw();
}

// ---- Hover and the cards --------------------------------------------------------

void UVandrelCharacterWidget::NoteHovered(int32 Index, FName Stat)
{
	if (bCardPinned)
	{
		return;
	}
	UWorld* World = GetWorld();
	// A cell is named by its index, and anything below zero means that Stat says what is hovered.
	// HoveredCell and HoveredStat are set in pairs, so the one not in use is cleared.
	if (Index >= 0)
	{
		HoveredCell = Index;
		HoveredStat = NAME_None;
		if (World != nullptr)
		{
			// Both kinds of card share HoverTimer, and setting it replaces a wait already running.
			// A pointer that sweeps over several cells therefore opens a card only where it rests
			// for a quarter of a second.
			World->GetTimerManager().SetTimer(HoverTimer, this, &UVandrelCharacterWidget::OnItemTooltipTimer,
			                                  HoverDelaySeconds, false);
		}
		return;
	}
	HoveredStat = Stat;
	HoveredCell = -1;
	if (World != nullptr)
	{
		World->GetTimerManager().SetTimer(HoverTimer, this, &UVandrelCharacterWidget::OnStatTooltipTimer,
		                                  HoverDelaySeconds, false);
	}
}

void UVandrelCharacterWidget::NoteUnhovered(int32 Index, FName Stat)
{
	if (bCardPinned)
	{
		return;
	}
	// A late unhover of what the pointer already left acts on nothing else.
	if (Index >= 0 ? Index != HoveredCell : Stat != HoveredStat)
	{
		return;
	}
	// HoveredCell is also what a right-click acts on, so it has to be cleared as soon as the
	// pointer leaves.
	HoveredCell = -1;
	HoveredStat = NAME_None;
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(HoverTimer);
	}
	CloseCards();
}

void UVandrelCharacterWidget::OnItemTooltipTimer()
{
	ShowItemTooltip(HoveredCell);
}

void UVandrelCharacterWidget::OnStatTooltipTimer()
{
	ShowStatTooltip(HoveredStat);
}

void UVandrelCharacterWidget::CloseCards()
{
	// The cards are taken off the screen but the objects are kept, so the next hover fills the
	// same widget again.
	if (ItemTooltip != nullptr && ItemTooltip->IsInViewport())
	{
		ItemTooltip->RemoveFromParent();
	}
	if (StatTooltip != nullptr && StatTooltip->IsInViewport())
	{
		StatTooltip->RemoveFromParent();
	}
}

void UVandrelCharacterWidget::PlaceCard(UUserWidget* Card, const UWidget* Anchor)
{
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(this);
	// A card that was just filled has no up-to-date size until it is laid out, and the clamping
	// below needs that size now.
	Card->ForceLayoutPrepass();
	// The desired size comes in unscaled units and the viewport size in pixels, so the card and
	// its offset are multiplied by the scale: at 1.5 the offset of 12 becomes 18 pixels.
	const FVector2D Size = Card->GetDesiredSize() * Scale;
	FVector2D Corner(0.0, 0.0);
	if (Anchor != nullptr)
	{
		const FGeometry& Geometry = Anchor->GetCachedGeometry();
		// The card is placed from the anchor's upper right corner. With no anchor the corner stays
		// at the viewport's origin.
		Corner = Geometry.GetAbsolutePosition() + FVector2D(Geometry.GetAbsoluteSize().X, 0.0);
	}
	const FVector2D Position = VandrelUI::ClampPopupPosition(
	    Corner, Size, UWidgetLayoutLibrary::GetViewportSize(this), CardOffset * Scale);
	// The position is in pixels, and the second argument has the engine divide the viewport scale
	// out again.
	Card->SetPositionInViewport(Position, true);
}

void UVandrelCharacterWidget::ShowItemTooltip(int32 Cell)
{
	CloseCards();
	// The cell may be -1, or may have lost its placement when the content changed between the
	// hover and the timer.
	if (Cell < 0 || Cell >= Placement.Num() || Cell >= SlotCells.Num())
	{
		return;
	}
	const FVandrelEquipmentSnapshot Snapshot = CurrentEquipment();
	const FVandrelWornItem* Worn = WornIn(Snapshot, Cell);
	const UVandrelContentClient* Client = Content();
	FVandrelItem Item;
	// An empty cell opens no card, nor does an item the content does not know, although such an
	// item is drawn with a question mark.
	if (Worn == nullptr || Client == nullptr || !Client->FindItem(Worn->ItemId, Item))
	{
		return;
	}
	if (ItemTooltip == nullptr)
	{
		// Loaded at the first hover that needs it. A failure is not remembered, so the next hover
		// tries again.
		UClass* Class = StaticLoadClass(UVandrelItemTooltipWidget::StaticClass(), nullptr, ItemCardPath);
		if (Class == nullptr || !Class->IsChildOf(UVandrelItemTooltipWidget::StaticClass()))
		{
			UE_LOG(LogVandrelUI, Warning, TEXT("%s: %s did not load, so no item tooltip opens on the pane"),
			       *GetName(), ItemCardPath);
			return;
		}
		ItemTooltip = CreateWidget<UVandrelItemTooltipWidget>(GetOwningPlayer(), Class);
		if (ItemTooltip == nullptr)
		{
			return;
		}
	}
	const FVandrelQualityFacts Facts = VandrelItemText::QualityFacts(Client, Item, Worn->Quality);
	const AVandrelPlayerState* State = OwningState();
	FVandrelTooltipInstance Copy;
	Copy.Quality = FMath::Max(Worn->Quality, 1);
	Copy.QualityText = Facts.Words;
	// Points into the local Facts and is not a copy, so Facts has to stay in scope until
	// ShowFromContent has returned.
	Copy.Stats = Facts.bHasStats ? &Facts.Stats : nullptr;
	Copy.SellPrice = Facts.Price;
	Copy.bBound = Worn->bBoundToMe;
	Copy.Durability = Worn->Durability;
	Copy.DurabilityMax = Worn->DurabilityMax;
	Copy.DurabilityFloor = VandrelTooltip::DurabilityStatFloor(Client);
	Copy.Calling = IsPreview() ? PreviewCallingId : (State != nullptr ? State->GetCallingId() : NAME_None);
	Copy.CallingsText = VandrelItemText::CallingsLine(Client, Item.Callings);
	const int32 Level = IsPreview() ? PreviewLevel : (State != nullptr ? State->GetCharacterLevel() : 0);
	VandrelItemCard::ShowFromContent(*ItemTooltip, CardZOrder, *Client, Item, Level, &Copy);
	// Placed only after it has been filled, since the card's size depends on its text.
	PlaceCard(ItemTooltip, SlotCells[Cell]);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the card over %s (rank %d) opened; rank words from %s"), *GetName(),
	       *Worn->ItemId.ToString(), Copy.Quality,
	       TEXT("crafted quality's quality_stats and price readers (VDL-0310)"));
}

UVandrelStatTooltipWidget* UVandrelCharacterWidget::MakeStatCard()
{
	if (StatTooltip == nullptr)
	{
		UClass* Class = StaticLoadClass(UVandrelStatTooltipWidget::StaticClass(), nullptr, StatCardPath);
		if (Class == nullptr || !Class->IsChildOf(UVandrelStatTooltipWidget::StaticClass()))
		{
			UE_LOG(LogVandrelUI, Warning, TEXT("%s: %s did not load, so no stat card opens"), *GetName(),
			       StatCardPath);
			return nullptr;
		}
		StatTooltip = CreateWidget<UVandrelStatTooltipWidget>(GetOwningPlayer(), Class);
	}
	// Can still be null when the widget could not be created, so callers have to check.
	return StatTooltip;
}

void UVandrelCharacterWidget::ShowStatTooltip(FName Stat)
{
	CloseCards();
	UVandrelStatTooltipWidget* Card = MakeStatCard();
	if (Card == nullptr)
	{
		return;
	}
	FText Title;
	FText Sentence;
	const UWidget* Anchor = nullptr;
	if (Stat == ItemLevelStat)
	{
		// A negative item level is shown as 0.
		const int32 Tenths = FMath::Max(CurrentEquipment().ItemLevelTenths, 0);
		Title = VandrelPane::ItemLevelTooltip(Tenths);
		Sentence = NSLOCTEXT("Vandrel", "PaneItemLevelEquipped", "Equipped");
		Anchor = ItemLevelButton;
	}
	else
	{
		float Value = 0.0f;
		const bool bKnown = StatValue(Stat, Value);
		FText Word = VandrelPane::StatWord(Stat);
		// A stat without a word of its own falls back to one made from its key.
		if (Word.IsEmpty())
		{
			Word = VandrelUIText::SlugToWords(Stat);
		}
		Title = FText::Format(NSLOCTEXT("Vandrel", "PaneStatTitle", "{0} {1}"), Word,
		                      VandrelPane::StatValueText(bKnown, Value));
		const UVandrelContentClient* Client = Content();
		const TArray<FVandrelCatalogueEntry> None;
		Sentence = VandrelPane::StatSentence(Stat, Client != nullptr ? Client->GetCallings() : None);
		// Cards for pools are anchored here too. The list outlasts a redraw, while the rows inside
		// it are made anew.
		Anchor = AttributeList;
	}
	Card->Fill(Title, Sentence, FText::GetEmpty());
	if (!Card->IsInViewport())
	{
		Card->AddToViewport(CardZOrder);
		// Makes the position set by PlaceCard the card's upper left corner.
		Card->SetAlignmentInViewport(FVector2D(0.0, 0.0));
	}
	// The card must not catch the pointer: if it lay over the hovered row it would end the hover
	// and so close itself.
	Card->SetVisibility(ESlateVisibility::HitTestInvisible);
	PlaceCard(Card, Anchor);
}

void UVandrelCharacterWidget::PinItemCard(int32 Cell)
{
	ShowItemTooltip(Cell);
	// Set after the card is shown, and true only in a preview. While it is set, hover events are
	// ignored and redraws leave the card open; in a live pane the card behaves like any other.
	bCardPinned = IsPreview();
}

void UVandrelCharacterWidget::PinStatCard(FName Stat)
{
	ShowStatTooltip(Stat);
	bCardPinned = IsPreview();
}

// ---- Take-off -------------------------------------------------------------------

FReply UVandrelCharacterWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry,
                                                        const FPointerEvent& InMouseEvent)
{
	// HoveredCell is set the moment the pointer enters, before the card's delay has passed, so a
	// quick right-click works too. Anything else goes on to the parent class.
	if (InMouseEvent.GetEffectingButton() != EKeys::RightMouseButton || HoveredCell < 0 ||
	    HoveredCell >= Placement.Num())
	{
		return UUserWidget::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	// Over a placed cell the right button is the pane's, whatever follows.
	const FVandrelEquipmentSnapshot Snapshot = CurrentEquipment();
	const FVandrelWornItem* Worn = WornIn(Snapshot, HoveredCell);
	// An empty cell has nothing to take off, and an item already pending is not asked for twice.
	if (Worn == nullptr || PendingInstances.Contains(Worn->InstanceId))
	{
		return FReply::Handled();
	}
	if (IsPreview())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: preview right-click on %s; a preview sends nothing"), *GetName(),
		       *Worn->InstanceId);
		return FReply::Handled();
	}
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(GetOwningPlayer());
	if (Controller == nullptr)
	{
		return FReply::Handled();
	}
	const FString InstanceId = Worn->InstanceId;
	const FName ItemId = Worn->ItemId;
	// Marked before the redraw below, so that the cell gets its pending cover at once.
	// HandleEquipAnswered or HandleEquipmentChanged takes the mark away again.
	PendingInstances.Add(InstanceId);
	CloseCards();
	// Only a request: the snapshot is not touched here, and the item stays on the doll until the
	// equipment itself changes.
	Controller->ServerRequestUnequip(InstanceId, -1, -1);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: right-click takes off %s (%s)"), *GetName(), *InstanceId,
	       *ItemId.ToString());
	RedrawCells();
	return FReply::Handled();
}
