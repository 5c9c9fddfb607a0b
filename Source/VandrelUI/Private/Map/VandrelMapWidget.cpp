// The map panel's opening, construction, tabs, closing, keys, the map facts
// and picture, the region line and the capture staging. The marks are
// VandrelMapWidgetMarks.cpp's, the quest list and detail
// VandrelMapWidgetJournal.cpp's.

#include "VandrelMapWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/WrapBox.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCatalogueRows.h"
#include "VandrelGameState.h"
#include "VandrelHudFrames.h"
#include "VandrelHudWidget.h"
#include "VandrelJournal.h"
#include "VandrelMapPreview.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestLogState.h"
#include "VandrelQuestMarks.h"
#include "VandrelQuestRowWidget.h"
#include "VandrelRegionBandText.h"
#include "VandrelRewardTiles.h"
#include "VandrelTickMark.h"
#include "VandrelUILog.h"
#include "VandrelWindowClass.h"
#include "VandrelWindowInput.h"

// Registers the class with the reflection system. Dynamic delegates find their handler by function
// name, so a handler bound with AddUniqueDynamic needs its Function entry here, spelled as the
// method is. The child properties carry the names of their members, and a renamed one must be
// renamed in both places. The class is abstract: only the Blueprint class made from it can be
// created. RowPool and RewardTiles are transient because they are built at run time and not saved.
IMPLEMENT_VANDREL_CLASS(UVandrelMapWidget, VandrelUI)
{
	using ThisClass = UVandrelMapWidget;
	Class.Abstract()
	    .Property(TEXT("MapTabButton"), &ThisClass::MapTabButton, CPF_None)
	    .Property(TEXT("MapTabLabel"), &ThisClass::MapTabLabel, CPF_None)
	    .Property(TEXT("MapTabLabelDim"), &ThisClass::MapTabLabelDim, CPF_None)
	    .Property(TEXT("MapTabRule"), &ThisClass::MapTabRule, CPF_None)
	    .Property(TEXT("JournalTabButton"), &ThisClass::JournalTabButton, CPF_None)
	    .Property(TEXT("JournalTabLabelLit"), &ThisClass::JournalTabLabelLit, CPF_None)
	    .Property(TEXT("JournalTabLabel"), &ThisClass::JournalTabLabel, CPF_None)
	    .Property(TEXT("JournalTabRule"), &ThisClass::JournalTabRule, CPF_None)
	    .Property(TEXT("MapLeftSize"), &ThisClass::MapLeftSize, CPF_None)
	    .Property(TEXT("MapPictureSize"), &ThisClass::MapPictureSize, CPF_None)
	    .Property(TEXT("MapRight"), &ThisClass::MapRight, CPF_None)
	    .Property(TEXT("JournalBody"), &ThisClass::JournalBody, CPF_None)
	    .Property(TEXT("MapListHolder"), &ThisClass::MapListHolder, CPF_None)
	    .Property(TEXT("MapDetailHolder"), &ThisClass::MapDetailHolder, CPF_None)
	    .Property(TEXT("JournalListHolder"), &ThisClass::JournalListHolder, CPF_None)
	    .Property(TEXT("JournalDetailHolder"), &ThisClass::JournalDetailHolder, CPF_None)
	    .Property(TEXT("MapCard"), &ThisClass::MapCard, CPF_None)
	    .Property(TEXT("MapPicture"), &ThisClass::MapPicture, CPF_None)
	    .Property(TEXT("MapEmptyText"), &ThisClass::MapEmptyText, CPF_None)
	    .Property(TEXT("RegionName"), &ThisClass::RegionName, CPF_None)
	    .Property(TEXT("RegionBand"), &ThisClass::RegionBand, CPF_None)
	    .Property(TEXT("NorthMark"), &ThisClass::NorthMark, CPF_None)
	    .Property(TEXT("ScaleBarBox"), &ThisClass::ScaleBarBox, CPF_None)
	    .Property(TEXT("ScaleLabel"), &ThisClass::ScaleLabel, CPF_None)
	    .Property(TEXT("MarkGlyphTemplate"), &ThisClass::MarkGlyphTemplate, CPF_None)
	    .Property(TEXT("QuestListBlock"), &ThisClass::QuestListBlock, CPF_None)
	    .Property(TEXT("QuestActiveButton"), &ThisClass::QuestActiveButton, CPF_None)
	    .Property(TEXT("QuestCompletedButton"), &ThisClass::QuestCompletedButton, CPF_None)
	    .Property(TEXT("QuestActiveLabel"), &ThisClass::QuestActiveLabel, CPF_None)
	    .Property(TEXT("QuestActiveLabelDim"), &ThisClass::QuestActiveLabelDim, CPF_None)
	    .Property(TEXT("QuestCompletedLabel"), &ThisClass::QuestCompletedLabel, CPF_None)
	    .Property(TEXT("QuestCompletedLabelDim"), &ThisClass::QuestCompletedLabelDim, CPF_None)
	    .Property(TEXT("QuestActiveRule"), &ThisClass::QuestActiveRule, CPF_None)
	    .Property(TEXT("QuestCompletedRule"), &ThisClass::QuestCompletedRule, CPF_None)
	    .Property(TEXT("QuestListScroll"), &ThisClass::QuestListScroll, CPF_None)
	    .Property(TEXT("QuestList"), &ThisClass::QuestList, CPF_None)
	    .Property(TEXT("QuestEmptyText"), &ThisClass::QuestEmptyText, CPF_None)
	    .Property(TEXT("DetailColumn"), &ThisClass::DetailColumn, CPF_None)
	    .Property(TEXT("DetailQuestName"), &ThisClass::DetailQuestName, CPF_None)
	    .Property(TEXT("DetailNext"), &ThisClass::DetailNext, CPF_None)
	    .Property(TEXT("DetailWhere"), &ThisClass::DetailWhere, CPF_None)
	    .Property(TEXT("DetailSummary"), &ThisClass::DetailSummary, CPF_None)
	    .Property(TEXT("DetailMarkGold"), &ThisClass::DetailMarkGold, CPF_None)
	    .Property(TEXT("DetailMarkGrey"), &ThisClass::DetailMarkGrey, CPF_None)
	    .Property(TEXT("DetailMarkBlue"), &ThisClass::DetailMarkBlue, CPF_None)
	    .Property(TEXT("DetailScroll"), &ThisClass::DetailScroll, CPF_None)
	    .Property(TEXT("DetailStepList"), &ThisClass::DetailStepList, CPF_None)
	    .Property(TEXT("DetailStepTemplate"), &ThisClass::DetailStepTemplate, CPF_None)
	    .Property(TEXT("DetailStepDoneTemplate"), &ThisClass::DetailStepDoneTemplate, CPF_None)
	    .Property(TEXT("DetailTickTemplate"), &ThisClass::DetailTickTemplate, CPF_None)
	    .Property(TEXT("DetailRewardsPanel"), &ThisClass::DetailRewardsPanel, CPF_None)
	    .Property(TEXT("DetailRewardFigures"), &ThisClass::DetailRewardFigures, CPF_None)
	    .Property(TEXT("DetailRewardItems"), &ThisClass::DetailRewardItems, CPF_None)
	    .Property(TEXT("RewardFigureTemplate"), &ThisClass::RewardFigureTemplate, CPF_None)
	    .Property(TEXT("RewardFigureTemplateLabel"), &ThisClass::RewardFigureTemplateLabel, CPF_None)
	    .Property(TEXT("RewardFigureTemplateValue"), &ThisClass::RewardFigureTemplateValue, CPF_None)
	    .Property(TEXT("RewardTileTemplate"), &ThisClass::RewardTileTemplate, CPF_None)
	    .Property(TEXT("RewardTileTemplateSize"), &ThisClass::RewardTileTemplateSize, CPF_None)
	    .Property(TEXT("RewardIconTemplate"), &ThisClass::RewardIconTemplate, CPF_None)
	    .Property(TEXT("RewardIconTemplateFrame"), &ThisClass::RewardIconTemplateFrame, CPF_None)
	    .Property(TEXT("RewardIconTemplateGround"), &ThisClass::RewardIconTemplateGround, CPF_None)
	    .Property(TEXT("RewardIconTemplateImage"), &ThisClass::RewardIconTemplateImage, CPF_None)
	    .Property(TEXT("RewardInitialTemplate"), &ThisClass::RewardInitialTemplate, CPF_None)
	    .Property(TEXT("RewardNameTemplate"), &ThisClass::RewardNameTemplate, CPF_None)
	    .Property(TEXT("DetailTrackButton"), &ThisClass::DetailTrackButton, CPF_None)
	    .Property(TEXT("DetailTrackButtonLabel"), &ThisClass::DetailTrackButtonLabel, CPF_None)
	    .Property(TEXT("CloseButton"), &ThisClass::CloseButton, CPF_None)
	    .Property(TEXT("RowPool"), &ThisClass::RowPool, CPF_Transient)
	    .Property(TEXT("RewardTiles"), &ThisClass::RewardTiles, CPF_Transient)
	    .Function(TEXT("CloseMap"), &ThisClass::CloseMap)
	    .Function(TEXT("HandleActiveListClicked"), &ThisClass::HandleActiveListClicked)
	    .Function(TEXT("HandleCompletedListClicked"), &ThisClass::HandleCompletedListClicked)
	    .Function(TEXT("HandleMapTabClicked"), &ThisClass::HandleMapTabClicked)
	    .Function(TEXT("HandleJournalTabClicked"), &ThisClass::HandleJournalTabClicked)
	    .Function(TEXT("HandleTrackClicked"), &ThisClass::HandleTrackClicked)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleJournalChanged"), &ThisClass::HandleJournalChanged)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady)
	    .Function(TEXT("HandleCatalogueChanged"), &ThisClass::HandleCatalogueChanged);
}

namespace
{
const TCHAR* const MapClassPath = TEXT("/Game/UI/WBP_VandrelMap.WBP_VandrelMap_C");
// Higher z-orders draw on top, so the panel covers the loot window, which is added at 900.
constexpr int32 MapZOrder = 1000;

// The default suits text and rules that take no clicks. HitTestInvisible also shuts out a widget's
// children, so a container with buttons inside must be passed SelfHitTestInvisible. Hidden widgets
// are collapsed and give up their space in the layout.
void SetShown(UWidget* Widget, bool bShown, ESlateVisibility Shown = ESlateVisibility::HitTestInvisible)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(bShown ? Shown : ESlateVisibility::Collapsed);
	}
}

const TCHAR* TabWord(EVandrelMapTab Tab)
{
	return Tab == EVandrelMapTab::Journal ? TEXT("JOURNAL") : TEXT("WORLD MAP");
}

// Puts Moved into Holder unless it already stands there.
void MoveInto(USizeBox* Holder, UWidget* Moved)
{
	// Skipping a widget already in place avoids taking it out and putting it back, which would
	// rebuild its Slate content for nothing.
	if (Holder != nullptr && Moved != nullptr && Holder->GetContent() != Moved)
	{
		Holder->SetContent(Moved);
	}
}
} // namespace

// ---- Opening and closing ----------------------------------------------------------------

UVandrelMapWidget* UVandrelMapWidget::OpenMap(APlayerController* Controller, bool bInPreview,
                                              UVandrelHudWidget* Opener, EVandrelMapTab InTab)
{
	UVandrelMapWidget* Map = VandrelWindowClass::Make<UVandrelMapWidget>(Controller, MapClassPath,
	                                                                     TEXT("map panel"), TEXT("OpenMap"));
	if (Map == nullptr)
	{
		return nullptr;
	}
	// Notes the input state before Take changes it below; CloseMap hands these two values back.
	// Noted after Take, they would describe the panel's own input.
	VandrelWindowInput::Note(*Controller, Map->bRestoreCursor, Map->bRestoreCursorMode);
	// The preview flag, the opener and the tab must be set before AddToViewport, because that call
	// runs NativeConstruct, which reads the flag and the tab to choose its data and its first
	// layout.
	Map->bPreview = bInPreview;
	Map->OpenerHud = Opener;
	Map->Tab = InTab;
	Map->bOpen = true;
	Map->AddToViewport(MapZOrder);
	// The cursor hides while a button holds the mouse on the world.
	VandrelWindowInput::Take(*Controller, Map, true);
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: map screen ready for %s on the %s tab -- %d quest row(s), %d legend row(s), %s%s"),
	       *Map->GetName(), *Controller->GetName(), TabWord(Map->Tab), Map->QuestRows.Num(),
	       Map->LegendKinds.Num(),
	       Map->bFactsRead ? TEXT("the zone's map facts read") : TEXT("NO map facts, so no picture"),
	       bInPreview
	           ? TEXT(" (preview: the facts, the pawn, the journal and the people's points are stubbed; "
	                  "the names are the bundle's and the region the catalogue's)")
	           : TEXT(""));
	return Map;
}

void UVandrelMapWidget::CloseMap()
{
	if (!bOpen)
	{
		return;
	}
	// Cleared before the input is given back, so a second call, from Escape or the close button,
	// stops at the test above and cannot restore the input twice.
	bOpen = false;
	VandrelWindowInput::Close(*this, bRestoreCursorMode, bRestoreCursor);
	// Says which input went back, so a reader of the log knows where the next key goes.
	UE_LOG(LogVandrelUI, Log, TEXT("%s: map closed, %s given back"), *GetName(),
	       bRestoreCursorMode ? TEXT("cursor mode")
	       : bRestoreCursor   ? TEXT("UI-only input with the cursor")
	                          : TEXT("game-only input"));
}

// ---- Construction ----------------------------------------------------------------------

const UVandrelContentClient* UVandrelMapWidget::Content() const
{
	return UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
}

UVandrelQuestLogState* UVandrelMapWidget::QuestLog() const
{
	return UVandrelQuestLogState::FromWidget(this);
}

void UVandrelMapWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	// The legend's nine rows are one family of names.
	for (int32 Index = 0; Index < 9; ++Index)
	{
		// Looks up LegendRow0 to LegendRow8 and the matching mark and label of each. A name the
		// Blueprint does not have gives null, so users of these arrays must test each entry.
		LegendRow[Index] = WidgetTree->FindWidget(FName(*FString::Printf(TEXT("LegendRow%d"), Index)));
		LegendMark[Index] =
		    WidgetTree->FindWidget<USizeBox>(FName(*FString::Printf(TEXT("LegendMark%d"), Index)));
		LegendLabel[Index] =
		    WidgetTree->FindWidget<UTextBlock>(FName(*FString::Printf(TEXT("LegendLabel%d"), Index)));
	}
	// Bound by name, so each button names its handler here.
	if (MapTabButton != nullptr)
	{
		MapTabButton->OnClicked.AddUniqueDynamic(this, &UVandrelMapWidget::HandleMapTabClicked);
	}
	if (JournalTabButton != nullptr)
	{
		JournalTabButton->OnClicked.AddUniqueDynamic(this, &UVandrelMapWidget::HandleJournalTabClicked);
	}
	if (QuestActiveButton != nullptr)
	{
		QuestActiveButton->OnClicked.AddUniqueDynamic(this, &UVandrelMapWidget::HandleActiveListClicked);
	}
	if (QuestCompletedButton != nullptr)
	{
		QuestCompletedButton->OnClicked.AddUniqueDynamic(this,
		                                                 &UVandrelMapWidget::HandleCompletedListClicked);
	}
	if (DetailTrackButton != nullptr)
	{
		DetailTrackButton->OnClicked.AddUniqueDynamic(this, &UVandrelMapWidget::HandleTrackClicked);
	}
	if (CloseButton != nullptr)
	{
		CloseButton->OnClicked.AddUniqueDynamic(this, &UVandrelMapWidget::HandleCloseClicked);
	}

	// Created with the panel as its outer and given the Blueprint's reward templates, which Setup
	// takes in this fixed order. NativeTick drives it and NativeDestruct closes its tooltip.
	RewardTiles = NewObject<UVandrelRewardTiles>(this);
	RewardTiles->Setup(this, {RewardTileTemplate, RewardTileTemplateSize, RewardIconTemplate,
	                          RewardIconTemplateFrame, RewardIconTemplateGround, RewardIconTemplateImage,
	                          RewardInitialTemplate, RewardNameTemplate});

	AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	// The journal and the region come from the stage or from the live game, and must be in place
	// before the region, marks and lists below are drawn from them. Without a player state the
	// journal is empty; without a game state the region is None.
	if (bPreview)
	{
		StagePreview();
	}
	else
	{
		Journal = State != nullptr ? State->GetJournal() : FVandrelJournalSnapshot();
		const AVandrelGameState* Game =
		    GetWorld() != nullptr ? Cast<AVandrelGameState>(GetWorld()->GetGameState()) : nullptr;
		RegionId = Game != nullptr ? Game->GetRegionId() : NAME_None;
	}
	// A preview does not listen to the real journal, so a change there cannot replace the staged
	// one. The source is remembered so that NativeDestruct unbinds from the very object bound
	// here, even if the owning player state has changed by then.
	if (!bPreview && !bJournalBound && State != nullptr)
	{
		State->OnJournalChanged.AddUniqueDynamic(this, &UVandrelMapWidget::HandleJournalChanged);
		JournalSource = State;
		bJournalBound = true;
	}
	// The flag keeps a repeated construct from binding twice. Without a client it stays false, and
	// a later construct tries again.
	if (!bContentBound)
	{
		if (UVandrelContentClient* Client =
		        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
		{
			Client->OnContentReady.AddUniqueDynamic(this, &UVandrelMapWidget::HandleContentReady);
			Client->OnCatalogueChanged.AddUniqueDynamic(this, &UVandrelMapWidget::HandleCatalogueChanged);
			ContentSource = Client;
			bContentBound = true;
			// Asked only after both handlers are bound, so the panel hears of the catalogue this
			// refresh brings.
			if (Client->GetCatalogueState() != EVandrelServiceState::Reachable)
			{
				Client->RefreshCatalogue();
			}
		}
	}
	ReadMapFacts();
	ShowRegion();
	RebuildMarks();

	FName Remembered;
	if (UVandrelQuestLogState* Log = QuestLog())
	{
		// Read before the lists are shown, because the remembered quest decides which list opens.
		// A completed one opens COMPLETED and any other state opens ACTIVE; a quest the journal
		// does not hold leaves the choice as it was.
		Remembered = Log->GetSelectedQuest();
		if (!Remembered.IsNone())
		{
			if (const FVandrelJournalQuest* Quest = VandrelJournal::FindQuest(Journal, Remembered))
			{
				bShowCompleted = Quest->State == FName(TEXT("completed"));
			}
		}
		// The lambda holds the panel weakly, so a call that comes after the panel is gone does
		// nothing. The handle is kept because a lambda can be unbound only through it.
		TWeakObjectPtr<UVandrelMapWidget> Weak(this);
		QuestLogChangedHandle = Log->OnQuestLogChanged.AddLambda(
		    [Weak]
		    {
			    if (UVandrelMapWidget* Map = Weak.Get())
			    {
				    Map->HandleQuestLogChanged();
			    }
		    });
	}
	// The tab goes first, so the list block and the detail column stand in their holders before
	// the list is filled and the quest selected.
	ShowTab(Tab);
	ShowList(bShowCompleted);
	// Selected last, once the list that should hold it is up. With nothing remembered, no
	// selection is made here.
	if (!Remembered.IsNone())
	{
		SelectQuest(Remembered);
	}
	RefreshScaleBar();
}

void UVandrelMapWidget::NativeDestruct()
{
	// Both tests are needed: the log may no longer be found, and the handle is valid only if
	// NativeConstruct found one to bind to.
	if (UVandrelQuestLogState* Log = QuestLog(); Log != nullptr && QuestLogChangedHandle.IsValid())
	{
		Log->OnQuestLogChanged.Remove(QuestLogChangedHandle);
	}
	QuestLogChangedHandle.Reset();
	if (RewardTiles != nullptr)
	{
		RewardTiles->CloseTooltip();
	}
	// Takes the card out of its own parent, which this panel's removal would not necessarily do.
	HoverCard.Remove();
	if (bJournalBound)
	{
		// The weak pointer is empty when the player state went first; then there is nothing to
		// unbind, and only the flag and the pointer are cleared. The content client below is
		// handled the same way.
		if (AVandrelPlayerState* State = JournalSource.Get())
		{
			State->OnJournalChanged.RemoveDynamic(this, &UVandrelMapWidget::HandleJournalChanged);
		}
		JournalSource.Reset();
		bJournalBound = false;
	}
	if (bContentBound)
	{
		if (UVandrelContentClient* Client = ContentSource.Get())
		{
			Client->OnContentReady.RemoveDynamic(this, &UVandrelMapWidget::HandleContentReady);
			Client->OnCatalogueChanged.RemoveDynamic(this, &UVandrelMapWidget::HandleCatalogueChanged);
		}
		ContentSource.Reset();
		bContentBound = false;
	}
	// The base class goes last, mirroring NativeConstruct, where it goes first.
	UUserWidget::NativeDestruct();
}

void UVandrelMapWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	if (RewardTiles != nullptr)
	{
		RewardTiles->Tick();
	}
	// Given platform seconds, the clock HoverBegan is kept in. A different clock would break the
	// quarter-second wait.
	HoverCard.Update(GetOwningPlayer(), FPlatformTime::Seconds());
	const UVandrelContentClient* Client = Content();
	const int32 Version = Client != nullptr ? Client->GetContentVersion() : 0;
	// People and players move: a live panel follows them every frame.
	if (!bPreview || Version != LoggedContentVersion)
	{
		// A preview's pawn, journal and points stand still, so it rebuilds only while the content
		// version differs from the logged one. Without a client the version counts as 0.
		RebuildMarks();
	}
}

bool UVandrelMapWidget::NativeSupportsKeyboardFocus() const
{
	// Without keyboard focus the panel would not receive the Escape that NativeOnKeyDown waits
	// for.
	return true;
}

FReply UVandrelMapWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Escape is consumed only while the panel is open. Once closed, it goes on to the base class
	// like any other key.
	if (InKeyEvent.GetKey() == EKeys::Escape && bOpen)
	{
		CloseMap();
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// ---- Facts, region and staging -------------------------------------------------------------

void UVandrelMapWidget::ReadMapFacts()
{
	// Starts false, so each failing branch only has to log. The branches depend on their order:
	// ReadFromWorld fills MapFacts, and the texture branch after it loads the path found there.
	bFactsRead = false;
	if (bPreview)
	{
		// No picture is loaded: the picture keeps the Blueprint's own brush.
		MapFacts = VandrelMapPreview::StubFacts();
		// Counts as read although no texture was loaded, so the Blueprint's own picture stays
		// visible and the empty text stays away.
		bFactsRead = true;
	}
	else if (!VandrelZoneFacts::ReadFromWorld(GetWorld(), MapFacts))
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: this zone carries no VN_ZoneFacts with all four map tags; the tab draws no picture"),
		       *GetName());
	}
	else if (UTexture2D* Texture = LoadObject<UTexture2D>(nullptr, *MapFacts.MinimapPath))
	{
		if (MapPicture != nullptr)
		{
			// The brush keeps the size the Blueprint gave it.
			MapPicture->SetBrushResourceObject(Texture);
		}
		bFactsRead = true;
	}
	else
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("%s: no map texture at %s; the tab draws no picture"), *GetName(),
		       *MapFacts.MinimapPath);
	}
	if (MapPicture != nullptr)
	{
		// Hidden rather than collapsed: the picture keeps its space, and the panel's layout does
		// not shift when there is no map.
		MapPicture->SetVisibility(bFactsRead ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
	}
	if (MapEmptyText != nullptr)
	{
		MapEmptyText->SetText(NSLOCTEXT("Vandrel", "MapNoFacts", "This place carries no map."));
		SetShown(MapEmptyText, !bFactsRead);
	}
}

// Writes the region's name and level band from the catalogue. With no client, no region or no
// matching row both stay empty, and the text is still set, so words from an earlier call do not
// linger.
void UVandrelMapWidget::ShowRegion()
{
	FString Name;
	FString Band;
	const UVandrelContentClient* Client = Content();
	if (Client != nullptr && !RegionId.IsNone())
	{
		const FString Id = RegionId.ToString();
		Name = VandrelContent::FindEntryName(Client->GetRegions(), Id);
		for (const FVandrelCatalogueEntry& Entry : Client->GetRegions())
		{
			// Compares without regard to case and stops at the first match, so a region listed
			// twice shows the band of its first row.
			if (Entry.Id.Equals(Id, ESearchCase::IgnoreCase))
			{
				Band = VandrelWorldMap::RegionBandText(Entry.LevelMin, Entry.LevelMax);
				break;
			}
		}
	}
	if (RegionName != nullptr)
	{
		RegionName->SetText(FText::FromString(Name));
	}
	if (RegionBand != nullptr)
	{
		RegionBand->SetText(FText::FromString(Band));
		SetShown(RegionBand, !Band.IsEmpty());
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: map region %s -- '%s' '%s'%s"), *GetName(), *RegionId.ToString(),
	       *Name, *Band, Name.IsEmpty() ? TEXT(" (the catalogue has not brought the row yet)") : TEXT(""));
}

void UVandrelMapWidget::StagePreview()
{
	// The full two-quest journal at level 8 is the starting point; the command line switches below
	// only change it. A word other than "offer" or "soon" leaves it as it is but is still logged.
	Journal = VandrelMapPreview::StubJournal();
	RegionId = FName(TEXT("dezazar"));
	PreviewLevel = 8;
	FString Marks;
	if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelMapMarks="), Marks) && !Marks.IsEmpty())
	{
		if (Marks.Equals(TEXT("offer"), ESearchCase::IgnoreCase))
		{
			// With no quest held and level 1, only what a new character could be offered remains.
			Journal.Quests.Empty();
			PreviewLevel = 1;
		}
		else if (Marks.Equals(TEXT("soon"), ESearchCase::IgnoreCase))
		{
			// Copied out before the list is replaced, since the assignment two lines down discards
			// the element it came from. The stub journal always holds at least one quest, so index
			// 0 exists.
			FVandrelJournalQuest First = Journal.Quests[0];
			First.State = FName(TEXT("completed"));
			Journal.Quests = {First};
			Journal.Version = 1;
			PreviewLevel = 3;
			// Whatever else the bundle offers at level 3 is done too, so every
			// offer left waits for a higher level, as the stage is meant to show.
			bHandInStagedOffers = true;
		}
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: -VandrelMapMarks=%s stubs a level-%d character holding %d quest(s)"), *GetName(),
		       *Marks, PreviewLevel, Journal.Quests.Num());
	}
	FString QuestLogMode;
	if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelQuestLogPreview="), QuestLogMode) &&
	    !QuestLogMode.IsEmpty())
	{
		// Runs after the marks switch, so with both given it works on the journal that switch
		// left.
		VandrelHudFrames::StageQuestLogPreviewJournal(QuestLogMode, Journal);
		if (QuestLogMode.Equals(TEXT("completed"), ESearchCase::IgnoreCase))
		{
			// Only a first choice: a remembered quest found in the staged journal can still change
			// it in NativeConstruct.
			bShowCompleted = true;
		}
		UE_LOG(LogVandrelUI, Log, TEXT("%s: -VandrelQuestLogPreview=%s stubs %d quest(s) in the journal"),
		       *GetName(), *QuestLogMode, Journal.Quests.Num());
	}
}

void UVandrelMapWidget::HandInStagedOffers()
{
	const UVandrelContentClient* Client = Content();
	const int32 Version = Client != nullptr ? Client->GetContentVersion() : 0;
	// Runs at most once per content version, and not before the first one. A version above 0 also
	// proves that Client is not null, since without a client it was set to 0, so the use of Client
	// below needs no test of its own.
	if (!bPreview || !bHandInStagedOffers || Version <= 0 || Version == HandedInContentVersion)
	{
		return;
	}
	HandedInContentVersion = Version;
	// The answer is a separate array, so the loop can add to Journal.Quests while walking it. The
	// added rows count as held from then on, and a later content version hands in only what is
	// newly on offer.
	const TArray<FVandrelJournalQuest> Handed = VandrelMapPreview::OffersHandedIn(
	    Client->GetQuests(), Journal.Quests, PreviewLevel, VandrelQuestMarks::TrivialLevelGap(this));
	FString Ids;
	for (const FVandrelJournalQuest& Row : Handed)
	{
		Ids += (Ids.IsEmpty() ? TEXT("") : TEXT(", ")) + Row.QuestId.ToString();
		Journal.Quests.Add(Row);
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: the staged level-%d character has handed in %d more quest(s) on offer at its level on "
	            "content version %d%s%s"),
	       *GetName(), PreviewLevel, Handed.Num(), Version, Ids.IsEmpty() ? TEXT("") : TEXT(": "), *Ids);
}

FString UVandrelMapWidget::CharacterKey() const
{
	// A fixed key keeps a staged panel apart from the real character's. A live panel without a
	// player state gets an empty key.
	if (bPreview)
	{
		return TEXT("preview");
	}
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	return State != nullptr ? State->GetCharacterId() : FString();
}

// ---- Tabs ----------------------------------------------------------------------------------

void UVandrelMapWidget::ShowTab(EVandrelMapTab InTab)
{
	ApplyTab(InTab);
}

// The one place that changes Tab and the widgets that depend on it. It may be called again with
// the same tab: the visibilities are set to the same values and MoveInto leaves the blocks where
// they are.
void UVandrelMapWidget::ApplyTab(EVandrelMapTab InTab)
{
	Tab = InTab;
	const bool bJournal = Tab == EVandrelMapTab::Journal;
	// The bodies hold buttons, so they are shown as SelfHitTestInvisible, which lets clicks reach
	// the children.
	SetShown(MapLeftSize, !bJournal, ESlateVisibility::SelfHitTestInvisible);
	SetShown(MapPictureSize, !bJournal, ESlateVisibility::SelfHitTestInvisible);
	SetShown(MapRight, !bJournal, ESlateVisibility::SelfHitTestInvisible);
	SetShown(JournalBody, bJournal, ESlateVisibility::SelfHitTestInvisible);
	// Both tabs share one list block and one detail column. A widget has one parent, so setting it
	// into the new holder takes it out of the old one, and the list and the detail carry over from
	// tab to tab.
	MoveInto(bJournal ? JournalListHolder : MapListHolder, QuestListBlock);
	MoveInto(bJournal ? JournalDetailHolder : MapDetailHolder, DetailColumn);
	// Each tab has a lit and a dim label, and exactly one of the two shows. On the world map that
	// is MapTabLabel with its rule, beside the dim JournalTabLabel.
	SetShown(MapTabLabel, !bJournal);
	SetShown(MapTabRule, !bJournal);
	SetShown(MapTabLabelDim, bJournal);
	SetShown(JournalTabLabelLit, bJournal);
	SetShown(JournalTabRule, bJournal);
	SetShown(JournalTabLabel, !bJournal);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the %s tab, %d quest row(s) on the %s list"), *GetName(),
	       TabWord(Tab), QuestRows.Num(), bShowCompleted ? TEXT("COMPLETED") : TEXT("ACTIVE"));
}

void UVandrelMapWidget::HandleMapTabClicked()
{
	if (!VandrelWorldMap::TabSwitches(Tab, EVandrelMapTab::WorldMap))
	{
		return;
	}
	// Goes through the display's panel toggle, the same road the keys take, so the display's idea
	// of the open panel stays in step with the tab. Only a panel whose opener is missing or gone
	// switches by itself.
	if (UVandrelHudWidget* Hud = OpenerHud.Get())
	{
		Hud->TogglePanel(EVandrelPanel::Map, false);
		return;
	}
	ApplyTab(EVandrelMapTab::WorldMap);
}

void UVandrelMapWidget::HandleJournalTabClicked()
{
	if (!VandrelWorldMap::TabSwitches(Tab, EVandrelMapTab::Journal))
	{
		return;
	}
	// The return matters: the toggle answers for the whole switch, and applying the tab here as
	// well would do it twice.
	if (UVandrelHudWidget* Hud = OpenerHud.Get())
	{
		Hud->TogglePanel(EVandrelPanel::Journal, false);
		return;
	}
	ApplyTab(EVandrelMapTab::Journal);
}

void UVandrelMapWidget::HandleCloseClicked()
{
	if (UVandrelHudWidget* Hud = OpenerHud.Get())
	{
		// Toggles the panel that is up, named by the current tab, because the toggle closes a
		// panel only on its own key. Naming the other one would switch tabs instead.
		Hud->TogglePanel(Tab == EVandrelMapTab::Journal ? EVandrelPanel::Journal : EVandrelPanel::Map, false);
		return;
	}
	CloseMap();
}
