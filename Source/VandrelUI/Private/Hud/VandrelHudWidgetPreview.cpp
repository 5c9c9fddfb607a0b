// The preview display's staging on the front-end map: a stub plate and
// portrait, a stub bar with slot 1 under a full swipe, three stub marks on the
// minimap and eight stub chat lines, then the one state the capture switch
// names. Nothing here runs on a zone's display.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Border.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Engine/FrameCounter.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TimerManager.h"
#include "VandrelBalanceRows.h"
#include "VandrelCatalogueRows.h"
#include "VandrelChat.h"
#include "VandrelChatLog.h"
#include "VandrelChatRecords.h"
#include "VandrelChatRefusalDetails.h"
#include "VandrelContentClient.h"
#include "VandrelHudFrames.h"
#include "VandrelHudPreview.h"
#include "VandrelHudWidget.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMath.h"
#include "VandrelPlayerController.h"
#include "VandrelQuestDefinition.h"
#include "VandrelQuestLogState.h"
#include "VandrelRefusalWords.h"
#include "VandrelRegionBandText.h"
#include "VandrelUIArt.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"

#include <cmath>
#include <utility>

namespace
{
// The stub character and the three people it hears from.
const TCHAR* const StubFirstName = TEXT("Ilsa");
const TCHAR* const StubFullName = TEXT("Ilsa Varrow");
// Three names only, and StagePreview reads all of them by index.
const TCHAR* const StubSenders[3] = {TEXT("Tomas"), TEXT("Brenna"), TEXT("Oswin")};
} // namespace

// Builds one line for the preview's own history, which is held to 200 lines. Nothing is drawn
// here; StagePreview calls RedrawChatLog once after the last line. The line is moved into the
// history and must not be read afterwards.
void UVandrelHudWidget::AddStubChatLine(FName Channel, const FString& Sender, const FString& Recipient,
                                        const FString& Text, bool bHistory, bool bOutgoing)
{
	FVandrelChatLine Line;
	Line.Channel = Channel;
	Line.Sender = Sender;
	Line.Recipient = Recipient;
	Line.Text = Text;
	Line.bHistory = bHistory;
	Line.bOutgoing = bOutgoing;
	VandrelChat::AppendCapped(PreviewChatHistory, std::move(Line), 200);
}

// Runs once through the plate, portrait, bar, minimap and chat, then sets up the state named by
// the switch. Some states are staged on the spot, while errors, bottom and target only raise a
// flag here; the errors state is then built by TickErrorsPreview.
void UVandrelHudWidget::StagePreview()
{
	// The plate: the caches hold the stubs so that nothing redraws over them.
	PlateNameDrawn = StubFullName;
	PlateLevelDrawn = TEXT("Level 8");
	PlateFiguresDrawn = TEXT("96 / 120");
	// Agrees with the figures above it and the bar below: 96 of 120 is 80 per cent, drawn as 0.8.
	// Change one and the other two have to follow.
	PlateHealthPercentDrawn = 80;
	if (HudName != nullptr)
	{
		HudName->SetText(FText::FromString(PlateNameDrawn));
	}
	if (HudLevel != nullptr)
	{
		HudLevel->SetText(FText::FromString(PlateLevelDrawn));
	}
	if (HudHealthFigures != nullptr)
	{
		HudHealthFigures->SetText(FText::FromString(PlateFiguresDrawn));
	}
	if (HudHealthBar != nullptr)
	{
		HudHealthBar->SetPercent(0.8f);
	}

	// The portrait: the stub people's picture, looked up as a player's is.
	bPortraitChosen = true;
	PortraitPeopleId = FName(TEXT("savfolk"));
	PortraitCallingId = FName(TEXT("vaktare"));
	PortraitPeopleName = TEXT("Reedfolk");
	// A missing texture is only a warning: ShowPortrait is still called, with null, and the rest
	// of the staging goes on.
	UTexture2D* Portrait = VandrelUIArt::FindTexture(TEXT("T_People_"), PortraitPeopleId, PortraitPeopleName);
	if (Portrait == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: hud preview -- no T_People_ texture for the Reedfolk stub; the portrait slot stays "
		            "empty"),
		       *GetName());
	}
	ShowPortrait(Portrait);

	// The bar: two slots, slot 1 under a full swipe.
	PreviewBar = FVandrelBar();
	// Twelve slots, of which only 0 and 1 are filled. The loops over Tiles in this file count to
	// the same twelve.
	PreviewBar.BarSlots = 12;
	PreviewBar.Version = 1;
	FVandrelBarSlot Calm;
	Calm.SlotNo = 0;
	Calm.AbilityId = FName(TEXT("vaktare_calm"));
	Calm.Name = TEXT("Calm Beast");
	FVandrelBarSlot Stand;
	Stand.SlotNo = 1;
	Stand.AbilityId = FName(TEXT("vaktare_stand"));
	Stand.Name = TEXT("Stand Fast");
	PreviewBar.Slots.Add(Calm);
	PreviewBar.Slots.Add(Stand);
	RedrawBar(PreviewBar);
	const UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	const bool bCountdowns = Settings != nullptr && Settings->GetCountdownForCooldowns();
	// Drawn after RedrawBar, so that the swipe goes on top of the tile that call has just laid
	// out. The figure 8 is passed only when the player's settings ask for countdowns; otherwise 0
	// is.
	DrawSlotTile(1, 1.f, bCountdowns ? 8 : 0, 0.f);

	StageMinimapPreview();

	// The chat log's eight stub lines.
	const FString Me = StubFullName;
	const FString First = StubSenders[0];
	const FString Second = StubSenders[1];
	const FString Third = StubSenders[2];
	const FName Zone(TEXT("zone"));
	const FName Whisper(TEXT("whisper"));
	const FName System(TEXT("system"));
	// The only line marked as history. The eight lines come to zone 3, guild 1, whisper 2 and
	// system 2, which the log text below states as fixed words, so a change here needs one there.
	AddStubChatLine(Zone, First, FString(), TEXT("the hare stew is worth the walk"), true, false);
	AddStubChatLine(Zone, Me, FString(), TEXT("anyone seen the tower door?"), false, true);
	AddStubChatLine(Zone, Second, FString(), TEXT("not since dawn"), false, false);
	AddStubChatLine(FName(TEXT("guild")), Third, FString(), TEXT("reeds are thick east"), false, false);
	// The stub character is the recipient of this whisper and the sender of the next, so both
	// directions are seen; the outgoing flag is set by hand to match.
	AddStubChatLine(Whisper, Second, Me, TEXT("meet at the smithy"), false, false);
	AddStubChatLine(Whisper, Me, Second, TEXT("on my way"), false, true);
	AddStubChatLine(System, FString(), FString(), Second + TEXT(" has arrived."), false, false);
	AddStubChatLine(System, FString(), FString(), Third + TEXT(" has left."), false, false);
	RedrawChatLog();
	// Read back from the text blocks rather than from the history, so the log shows what was
	// drawn. A missing block reads as an empty string.
	const auto BlockText = [this](int32 Block)
	{ return ChatLineBlocks[Block] != nullptr ? ChatLineBlocks[Block]->GetText().ToString() : FString(); };
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: chat preview -- 8 stubbed lines: zone 3 (1 history), guild 1, whisper 2, system 2; the top "
	         "block reads '%s' and the bottom '%s'"),
	    *GetName(), *BlockText(0), *BlockText(7));

	// The one state the switch names.
	const FString Value = VandrelHudPreview::SwitchValue();
	// The parsed choice is kept in a member along with its option, which the talk and farewell
	// stages take their argument from.
	PreviewChoice = VandrelHudPreview::Parse(Value);
	switch (PreviewChoice.State)
	{
	case EVandrelHudPreviewState::None:
		break;
	case EVandrelHudPreviewState::ChatOpen:
		StageChatOpen();
		break;
	case EVandrelHudPreviewState::Errors:
		// Only marks the state. The staging itself waits for content and is done from
		// TickErrorsPreview.
		bErrorsCapture = true;
		HideCastBar();
		break;
	case EVandrelHudPreviewState::Bottom:
		bBottomCapture = true;
		break;
	case EVandrelHudPreviewState::Target:
		bTargetPreview = true;
		break;
	case EVandrelHudPreviewState::Talk:
		StageTalkPreview(PreviewChoice.Option);
		break;
	case EVandrelHudPreviewState::Farewell:
	case EVandrelHudPreviewState::FarewellCard:
		// One call serves both states; the flag is true for Farewell and false for FarewellCard.
		StageFarewellPreview(FName(*PreviewChoice.Option),
		                     PreviewChoice.State == EVandrelHudPreviewState::Farewell);
		break;
	case EVandrelHudPreviewState::Unknown:
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("%s: -VandrelHudPreview=%s names no state. Try chat-open, errors, bottom (with an optional "
		         ":interrupted, :landed or :flash), farewell or farewell-card, the last two with an optional "
		         ":<npc_id>, or talk:<list|two|taker|choice|completed|wares|page>."),
		    *GetName(), *Value);
		break;
	}

	// A band line lit by any stage stays lit for the picture.
	KeepBand();

	FString Initials;
	// The comma is added before the null test, so a tile without a text block leaves an empty
	// field and the later initials keep their places: twelve fields, eleven commas.
	for (int32 Index = 0; Index < 12; ++Index)
	{
		if (Index > 0)
		{
			Initials += TEXT(",");
		}
		if (Tiles[Index].Initial != nullptr)
		{
			Initials += Tiles[Index].Initial->GetText().ToString();
		}
	}
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT(
	        "%s: hud preview -- the plate's lines, the portrait and slots 0 and 1 are STUBS on the front-end "
	        "map (slot initials: %s) and the band is lit and never cleared; this is a capture switch and not "
	        "what a player would see"),
	    *GetName(), *Initials);
}

// Feeds the minimap fixed facts in place of a zone's, then places the marks by the same
// world-to-disc conversion the facts define. Without the disc or its material it warns and leaves
// the minimap alone.
void UVandrelHudWidget::StageMinimapPreview()
{
	// The material is fetched only if no one has done so yet, and the same instance is kept for
	// later use.
	if (HudMinimapDisc != nullptr && MinimapMaterial == nullptr)
	{
		MinimapMaterial = HudMinimapDisc->GetDynamicMaterial();
	}
	if (MinimapMaterial == nullptr || HudMinimapDisc == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: hud preview -- no minimap material, so the disc is not stubbed"), *GetName());
		return;
	}
	// The stub facts: north toward the tower, the map's square centred on the origin.
	FVandrelZoneFacts Facts;
	Facts.NorthYaw = 90.0f;
	Facts.ExtentUu = 24000.0f;
	Facts.CentreUu = FVector2D::ZeroVector;
	const FVector2D Uv = FVandrelZoneFacts::WorldToMapUv(FVector2D::ZeroVector, Facts.CentreUu,
	                                                     Facts.ExtentUu, Facts.NorthYaw);
	MinimapMaterial->SetVectorParameterValue(
	    FName(TEXT("MapCentre")),
	    FLinearColor(static_cast<float>(Uv.X), static_cast<float>(Uv.Y), 0.0f, 0.0f));
	// Kept in step with the centre just given to the material.
	MinimapLastCentre = Uv;
	const float Disc = static_cast<float>(HudMinimapDisc->GetBrush().ImageSize.X);
	float WindowScale = 0.0f;
	MinimapMaterial->GetScalarParameterValue(FName(TEXT("WindowScale")), WindowScale);
	// World units covered by one unit of the disc. With a window scale of 0.1 on a 200-unit disc
	// this is 0.1 * 24000 / 200 = 12. A disc of no size gives 0 instead of dividing by it, and so
	// does a material without the WindowScale value, since the variable starts at 0.
	const float UuPerDiscUnit = Disc > 0.0f ? WindowScale * Facts.ExtentUu / Disc : 0.0f;
	UseMinimapFacts(Facts, UuPerDiscUnit);
	MinimapHeading = VandrelMath::DeltaAngleDegrees(22.8f, 90.0f);
	bMinimapHeadingValid = true;
	MinimapMarks.Reset();
	// Half the disc less 5 units, so that marks keep clear of the rim. On a 200-unit disc that is
	// 95 units, or 95 * 12 = 1,140 world units.
	const float Radius = Disc * 0.5f - 5.0f;
	// Near enough for the shipped disc, a tenth of the map (1,140 units to its
	// rim): the two creatures' dots toward its left edge, the other player's
	// half-way there.
	const struct
	{
		FVector2D Point;
		bool bOtherPlayer;
	} Stubs[] = {
	    {FVector2D(825.0, 37.5), false}, {FVector2D(750.0, -337.5), false}, {FVector2D(375.0, 155.0), true}};
	for (const auto& Stub : Stubs)
	{
		bool bInside = false;
		const FVector2D At = FVandrelZoneFacts::WorldToDisc(Stub.Point, FVector2D::ZeroVector, Facts.NorthYaw,
		                                                    UuPerDiscUnit, Radius, bInside);
		// A point beyond the radius is dropped rather than pinned to the rim, so the log below may
		// report fewer than three marks.
		if (bInside)
		{
			FVandrelMinimapMark Mark;
			Mark.Position = At;
			Mark.bOtherPlayer = Stub.bOtherPlayer;
			MinimapMarks.Add(Mark);
		}
	}
	// The marks and heading are plain members, so changing them does not redraw anything; the
	// repaint has to be asked for.
	InvalidateSlate(EInvalidateWidgetReason::Paint);
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: hud preview -- the minimap is STUBBED at the origin facing the tower (chevron %.1f), %d "
	            "mark(s) at %g uu a unit on a %g-unit disc"),
	       *GetName(), MinimapHeading, MinimapMarks.Num(), UuPerDiscUnit, Disc);
}

// Sets the typed text and the refusal line at once and leaves the keyboard focus to a timer. The
// text and the band are in place even when there is no world to run the timer.
void UVandrelHudWidget::StageChatOpen()
{
	if (ChatBox != nullptr)
	{
		ChatBox->SetText(FText::FromString(TEXT("on my w")));
	}
	FVandrelChatRefusalDetails Details;
	// The refusal names the stub character by first name through the same wording call, so the
	// band reads as a worded refusal and not as a text typed in here.
	Details.Target = StubFirstName;
	ShowBand(EVandrelBandKind::Refusal,
	         FText::FromString(VandrelChat::RefusalText(FName(TEXT("target_not_here")), Details)));
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	// The timer belongs to the world and can fire after the display is gone, so it holds a weak
	// pointer and gives up when that is null.
	const TWeakObjectPtr<UVandrelHudWidget> Weak(this);
	World->GetTimerManager().SetTimer(
	    ChatPreviewTimer,
	    [Weak]
	    {
		    UVandrelHudWidget* Hud = Weak.Get();
		    if (Hud == nullptr)
		    {
			    return;
		    }
		    if (Hud->ChatBox != nullptr)
		    {
			    // Focus is read back right after it is asked for, because the request can fail;
			    // the log line then says "no" instead of claiming a picture that is not there.
			    Hud->ChatBox->SetKeyboardFocus();
		    }
		    const bool bFocused = Hud->ChatBox != nullptr && Hud->ChatBox->HasKeyboardFocus();
		    UE_LOG(LogVandrelUI, Log,
		           TEXT("%s: chat preview -- the box is focused with 'on my w' typed and the band reads the "
		                "refusal; focused=%s"),
		           *Hud->GetName(), bFocused ? TEXT("yes") : TEXT("no"));
	    },
	    0.25f, false);
}

// ---- The one wait of every staging ---------------------------------------------------

void UVandrelHudWidget::StartPreviewWait(FVandrelHudPreviewWait& Wait) const
{
	const UWorld* World = GetWorld();
	Wait.StartSeconds = World != nullptr ? World->GetRealTimeSeconds() : 0.0;
	Wait.StartFrame = GFrameCounter;
}

// Meant to be called each tick until it gives something other than Wait. The first call starts the
// clock; JudgeWait then weighs the rules against the bundle, the pawn, the frames and the seconds.
EVandrelHudPreviewWait UVandrelHudWidget::WaitForStaging(FVandrelHudPreviewWait& Wait,
                                                         const FVandrelHudPreviewWaitRules& Rules,
                                                         const TCHAR* What)
{
	const UWorld* World = GetWorld();
	// Once finished, the answer goes back to Wait, so a caller sees a final outcome one time only
	// and must remember for itself that it has staged.
	if (Wait.bDone || World == nullptr)
	{
		return EVandrelHudPreviewWait::Wait;
	}
	if (Wait.StartSeconds < 0.0)
	{
		StartPreviewWait(Wait);
	}
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	// A content client with version 0 has no bundle yet and is treated as no bundle at all.
	const bool bBundle = Content != nullptr && Content->GetContentVersion() > 0;
	const double Seconds = World->GetRealTimeSeconds() - Wait.StartSeconds;
	const EVandrelHudPreviewWait Outcome = VandrelHudPreview::JudgeWait(
	    Rules, bBundle, GetOwningPlayerPawn() != nullptr, GFrameCounter - Wait.StartFrame, Seconds);
	switch (Outcome)
	{
	case EVandrelHudPreviewWait::Wait:
		break;
	case EVandrelHudPreviewWait::GiveUp:
		Wait.bDone = true;
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("%s: the %s preview waited %.0f s and %s; nothing is staged and no ready line is written"),
		    *GetName(), What, Seconds,
		    Content == nullptr ? TEXT("this process has no content client") : TEXT("no bundle arrived"));
		break;
	case EVandrelHudPreviewWait::Stage:
	case EVandrelHudPreviewWait::StageBare:
		Wait.bDone = true;
		// Done only when staging is due, so the menu stays up while the preview is still waiting.
		CollapseMainMenus();
		break;
	}
	return Outcome;
}

// The last argument, false, also finds menus nested in other widgets and not just those added
// straight to the viewport. They are collapsed, not removed, so they take no space but still
// exist.
void UVandrelHudWidget::CollapseMainMenus() const
{
	TArray<UUserWidget*> Menus;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(GetWorld(), Menus, UVandrelMainMenuWidget::StaticClass(),
	                                              false);
	for (UUserWidget* Menu : Menus)
	{
		Menu->SetVisibility(ESlateVisibility::Collapsed);
	}
}

// Stops the timer that would clear the band line, then invalidates the handle so that it no longer
// names a timer. Harmless when no band was lit.
void UVandrelHudWidget::KeepBand()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(BandTimer);
	}
	BandTimer.Invalidate();
}

// ---- The "errors" state ------------------------------------------------------------

namespace
{
// The arrival quest as the journal holds it, its gather step at Gathered of 5.
FVandrelJournalSnapshot ArrivalJournal(int32 Version, const FString& QuestName, int32 Gathered)
{
	FVandrelJournalSnapshot Journal;
	Journal.Version = Version;
	// This reference and the one AddStep captures point into the array. Adding a second quest
	// while they are in use could move the storage and leave them dangling.
	FVandrelJournalQuest& Quest = Journal.Quests.AddDefaulted_GetRef();
	Quest.QuestId = FName(TEXT("q_dezazar_arrival"));
	Quest.Name = QuestName;
	Quest.State = FName(TEXT("active"));
	const auto AddStep =
	    [&Quest](int32 No, const TCHAR* Kind, const TCHAR* Text, FName Target, int32 Required, int32 Current)
	{
		FVandrelJournalStep& Step = Quest.Steps.AddDefaulted_GetRef();
		Step.StepNo = No;
		Step.Kind = FName(Kind);
		Step.Text = Text;
		Step.TargetRef = Target;
		Step.RequiredCount = Required;
		Step.Current = Current;
		Step.bSatisfied = Current >= Required;
	};
	AddStep(1, TEXT("talk"), TEXT("Speak to the harbourmaster."), FName(TEXT("npc_harbourmaster")), 1, 1);
	AddStep(2, TEXT("gather"), TEXT("Gather reed fibre from the flats."), FName(TEXT("mat_reed_fibre")), 5,
	        Gathered);
	AddStep(3, TEXT("talk"), TEXT("Bring the fibre back."), FName(TEXT("npc_harbourmaster")), 1, 0);
	return Journal;
}
} // namespace

// Waits for the staging once, then on every tick writes the cooldowns and hides the zone title
// again, so that the picture holds still however late it is taken. A single ready line follows
// when the frame has settled.
void UVandrelHudWidget::TickErrorsPreview()
{
	const UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	if (!bErrorsStaged)
	{
		const EVandrelHudPreviewWait Outcome =
		    WaitForStaging(ErrorsWait, VandrelHudPreview::ColumnWait(), TEXT("errors"));
		if (Outcome == EVandrelHudPreviewWait::Wait)
		{
			return;
		}
		if (Outcome == EVandrelHudPreviewWait::StageBare)
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("%s: errors preview -- no bundle after %.0f s; staged without it, so the tiles draw "
			            "initials and the item is named by its step"),
			       *GetName(), 30.0);
		}
		StageErrorsPreview();
	}
	// The global swipe at 60 per cent and slot 1 with 8 of its 12 seconds left,
	// on the totals the staging gives.
	const double GameNow = World->GetTimeSeconds();
	// The end times are set afresh from the current time on each tick, so the clocks never run
	// down. The global one has 0.6 * 1.5 = 0.9 seconds left each time, and slot 1 has 8 of 12.
	CooldownClocks.Global.TotalSeconds = 1.5;
	CooldownClocks.Global.EndsAt = GameNow + 0.6 * CooldownClocks.Global.TotalSeconds;
	CooldownClocks.Slots[1].TotalSeconds = 12.0;
	CooldownClocks.Slots[1].EndsAt = GameNow + 8.0;
	UpdateCooldowns();
	// Checked on every tick and not just at staging, because the title may be shown again later;
	// the test avoids setting a visibility that is already there.
	if (HudZoneTitle != nullptr && HudZoneTitle->GetVisibility() != ESlateVisibility::Collapsed)
	{
		HudZoneTitle->SetVisibility(ESlateVisibility::Collapsed);
	}
	// Ready is logged once, more than 60 frames after the staging. Staged on frame 1000, the line
	// comes on frame 1061 at the earliest.
	if (bErrorsReadyLogged || GFrameCounter <= ErrorsStagedFrame + 60)
	{
		return;
	}
	bErrorsReadyLogged = true;
	FString Fills;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		Fills += (Index > 0 ? TEXT(",") : TEXT("")) + FString::FromInt(Tiles[Index].FillPercent);
	}
	// Counts an icon as drawn unless it is missing, collapsed or hidden; the visibilities that
	// only turn off hit testing still count as drawn.
	const auto IconOn = [this](int32 Index)
	{
		const UImage* Icon = Tiles[Index].Icon;
		return Icon != nullptr && Icon->GetVisibility() != ESlateVisibility::Collapsed &&
		       Icon->GetVisibility() != ESlateVisibility::Hidden;
	};
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT(
	        "%s: hud errors preview ready -- cooldown fill per tile %s (percent), icons on %s and %s, slot 1 "
	        "drawn pushed and slot 2 hovered by the preview"),
	    *GetName(), *Fills, IconOn(0) ? TEXT("slot 0") : TEXT("not slot 0"),
	    IconOn(1) ? TEXT("slot 1") : TEXT("not slot 1"));
}

// Fills the errors frame with two pieces of quest news around one refusal, through the calls that
// make such lines, then freezes it.
void UVandrelHudWidget::StageErrorsPreview()
{
	// Set first: TickErrorsPreview reads it to decide whether to stage, and a second pass would
	// announce the same news again.
	bErrorsStaged = true;
	// Drawn again although StagePreview has done it, because the content that tiles draw from may
	// have arrived during the wait.
	RedrawBar(PreviewBar);
	FString QuestName = TEXT("What the Tide Left");
	if (const UVandrelContentClient* Content =
	        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
	{
		FVandrelQuestDefinition Quest;
		// The bundle's own title replaces the built-in one only when the quest is found and its
		// name is not empty.
		if (Content->FindQuest(FName(TEXT("q_dezazar_arrival")), Quest) && !Quest.Name.IsEmpty())
		{
			QuestName = Quest.Name;
		}
	}
	FVandrelJournalSnapshot Baseline;
	Baseline.Version = 1;
	// An empty journal at version 1 is the starting point, so the snapshots below follow it as
	// versions 2 and 3. The refusal goes between them, and the order of these three calls sets the
	// order of the lines.
	JournalBaseline = Baseline;
	AnnounceJournalNews(ArrivalJournal(2, QuestName, 2));
	AddErrorLine(false, VandrelRefusalWords::Cast(FName(TEXT("no_target"))).Text);
	AnnounceJournalNews(ArrivalJournal(3, QuestName, 3));
	// Set before the redraw, so that the frame is already drawn as held.
	bErrorsHeld = true;
	RedrawErrorsFrame();
	ErrorsStagedFrame = GFrameCounter;
	// An index past the end reads as an empty string, so the log copes with fewer than three
	// lines.
	const auto LineText = [this](int32 Index)
	{ return ErrorLines.IsValidIndex(Index) ? ErrorLines[Index].Text : FString(); };
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT(
	        "%s: errors preview -- the frame reads '%s' / '%s' / '%s', held and never faded, the bar stubbed "
	        "with the Warden's two rows and the global cooldown held on the filled tiles; this is a capture "
	        "switch and not what a player would see"),
	    *GetName(), *LineText(0), *LineText(1), *LineText(2));
}

// ---- The frames' stubs ---------------------------------------------------------------

void UVandrelHudWidget::StageFramesPreviewJournal()
{
	FVandrelJournalSnapshot Journal;
	Journal.Version = 1;
	FVandrelJournalQuest& Quest = Journal.Quests.AddDefaulted_GetRef();
	Quest.QuestId = FName(TEXT("q_dezazar_wolves"));
	Quest.Name = TEXT("Too Many Deer");
	Quest.State = FName(TEXT("active"));
	Quest.MinLevel = 8;
	const auto AddStep =
	    [&Quest](int32 No, const TCHAR* Kind, const TCHAR* Text, int32 Required, int32 Current)
	{
		FVandrelJournalStep& Step = Quest.Steps.AddDefaulted_GetRef();
		Step.StepNo = No;
		Step.Kind = FName(Kind);
		Step.Text = Text;
		Step.RequiredCount = Required;
		Step.Current = Current;
		Step.bSatisfied = Current >= Required;
	};
	AddStep(1, TEXT("explore"), TEXT("Walk the northern grazing line."), 1, 1);
	// Starts at 1 of 6, so it is the first open step: the one before it is at 1 of 1 and the one
	// after at 0 of 1.
	AddStep(2, TEXT("kill"), TEXT("Thin the herd where it has stripped the reed."), 6, 1);
	AddStep(3, TEXT("talk"), TEXT("Report what the ground told you."), 1, 0);
	FString Mode;
	if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelQuestLogPreview="), Mode) &&
	    Mode.Equals(TEXT("tracker"), ESearchCase::IgnoreCase))
	{
		// The tracker mode fills every step that is not a delivery. None of the three is one, so
		// all are met, the second going from 1 of 6 to 6 of 6.
		for (FVandrelJournalStep& Step : Quest.Steps)
		{
			if (Step.Kind != FName(TEXT("deliver")))
			{
				Step.Current = Step.RequiredCount;
				Step.bSatisfied = true;
			}
		}
		if (UVandrelQuestLogState* LogState = UVandrelQuestLogState::FromWidget(this))
		{
			// The quest is selected before RefreshTracker runs, so the refresh sees the selection.
			LogState->SelectQuest(Quest.QuestId);
		}
	}
	RefreshTracker(Journal);
	// Must be set before StageFramesPreview, which shows the title.
	bZoneTitleHeld = true;
	if (UVandrelContentClient* Content =
	        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
	{
		// Both bindings are unique, so staging twice does not double the redraws. The client they
		// were made on is kept in FramesContent.
		Content->OnContentReady.AddUniqueDynamic(this, &UVandrelHudWidget::HandleFramesContentReady);
		Content->OnCatalogueChanged.AddUniqueDynamic(this, &UVandrelHudWidget::HandleFramesCatalogueChanged);
		FramesContent = Content;
	}
	// Staged at once with whatever content is there; the two handlers run the same staging again
	// when more arrives.
	StageFramesPreview();
}

void UVandrelHudWidget::HandleFramesContentReady(int32 ContentVersion)
{
	StageFramesPreview();
}

void UVandrelHudWidget::HandleFramesCatalogueChanged(EVandrelServiceState State)
{
	StageFramesPreview();
}

// Draws the experience bar and zone title from live content where it can and from fallbacks where
// it cannot. It can run any number of times, and each run reads the content afresh.
void UVandrelHudWidget::StageFramesPreview()
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	double Exponent = 0.0;
	double Cap = 0.0;
	// Both numbers must be found and be usable before the curve is drawn. The cap is rounded to
	// the nearest whole level first: 0.4 becomes 0 and is turned down, while 59.6 becomes 60.
	const bool bCurve = Content != nullptr &&
	                    Content->FindBalanceNumber(FName(VandrelBalanceRows::XpCurveExponent), Exponent) &&
	                    Content->FindBalanceNumber(FName(VandrelBalanceRows::LevelCap), Cap) &&
	                    Exponent > 0.0 && std::floor(Cap + 0.5) > 0.0;
	const int32 RoundedCap = static_cast<int32>(std::floor(Cap + 0.5));
	// Level 8 matches the plate's stub. Without a curve the bar gets a default, empty experience,
	// and the log below says that it is waiting.
	RedrawExperienceBar(bCurve ? VandrelHudFrames::PreviewExperience(8, 0.25, true, Exponent, RoundedCap)
	                           : FVandrelExperience());

	FString Name;
	FString Band;
	bool bCatalogue = false;
	if (Content != nullptr)
	{
		for (const FVandrelCatalogueEntry& Region : Content->GetRegions())
		{
			// A region that matches but has no name is passed over, so the fallback below applies
			// instead of a blank title.
			if (Region.Id.Equals(TEXT("dezazar"), ESearchCase::IgnoreCase) && !Region.Name.IsEmpty())
			{
				Name = Region.Name;
				Band = VandrelWorldMap::RegionBandText(Region.LevelMin, Region.LevelMax);
				bCatalogue = true;
				break;
			}
		}
	}
	if (!bCatalogue)
	{
		Name = TEXT("Reedhaven");
		Band = TEXT("Levels 1-15");
	}
	// Records the region as the last one announced, matching the title shown next.
	LastAnnouncedRegion = FName(TEXT("dezazar"));
	ShowZoneTitle(Name, Band);
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: hud preview -- arc 3 STUBS: tracker [%s] [%s], xp [%s] %s, zone title '%s' '%s' from %s, "
	         "held; the key captions and the target frame are live"),
	    *GetName(), *DescribeTrackerRow(0), *DescribeTrackerRow(1), *DescribeExperienceBar(),
	    bCurve ? TEXT("on the bundle's curve")
	           : TEXT("waiting: the bundle has not brought xp_curve_exponent and level_cap yet"),
	    *Name, *Band,
	    bCatalogue ? TEXT("the live catalogue") : TEXT("the seed's row, the catalogue having none"));
}

// Reads the row back from its widgets for the log: "Name | ? Step" with the mark showing, "Name |
// Step" without it, and the name alone when there is no step text. A row out of range, unbound or
// collapsed gives an empty string.
FString UVandrelHudWidget::DescribeTrackerRow(int32 Row) const
{
	if (Row < 0 || Row >= 4)
	{
		return FString();
	}
	const FVandrelHudTrackerRow& Widgets = TrackerRowWidgets[Row];
	if (Widgets.Row == nullptr || Widgets.Name == nullptr ||
	    Widgets.Row->GetVisibility() == ESlateVisibility::Collapsed)
	{
		return FString();
	}
	FString Text = Widgets.Name->GetText().ToString();
	const FString Step = Widgets.Step != nullptr ? Widgets.Step->GetText().ToString() : FString();
	if (!Step.IsEmpty())
	{
		const bool bMark = Widgets.Mark != nullptr &&
		                   Widgets.Mark->GetVisibility() != ESlateVisibility::Collapsed &&
		                   Widgets.Mark->GetVisibility() != ESlateVisibility::Hidden;
		Text += TEXT(" | ");
		Text += bMark ? TEXT("? ") : TEXT("");
		Text += Step;
	}
	return Text;
}
