// The preview display's conversation stagings: a person's answer composed
// from the bundle as the zone composes one (or the bundle's choice, or the
// turn-in and its completion) shown through the talk card once the wait
// holds, and a person's farewell said on the band. Nothing here reaches a zone.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/TextBlock.h"
#include "Engine/FrameCounter.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "TimerManager.h"
#include "VandrelContentClient.h"
#include "VandrelHudPreview.h"
#include "VandrelHudWidget.h"
#include "VandrelQuestMarks.h"
#include "VandrelTalkPreview.h"
#include "VandrelTalkWidget.h"
#include "VandrelUILog.h"
#include "VandrelVendorDefinition.h"
#include "VandrelVendorWidget.h"

namespace
{
// The default takes in every other page value, so the log line has a word to print whatever the
// frame shows.
const TCHAR* PageWord(EVandrelQuestFramePage Page)
{
	switch (Page)
	{
	case EVandrelQuestFramePage::Detail:
		return TEXT("detail");
	case EVandrelQuestFramePage::Progress:
		return TEXT("progress");
	case EVandrelQuestFramePage::Reward:
		return TEXT("reward");
	case EVandrelQuestFramePage::Completed:
		return TEXT("completed");
	default:
		return TEXT("none");
	}
}

// A looping quarter-second timer that ticks the display while it lives.
void StartLoop(UVandrelHudWidget& Hud, FTimerHandle& Handle, void (UVandrelHudWidget::*Tick)())
{
	// The timer belongs to the world, not to the display, and may outlive it. The weak pointer
	// turns a late tick into nothing instead of a call on a dead widget.
	const TWeakObjectPtr<UVandrelHudWidget> Weak(&Hud);
	// The world is used unchecked, so callers must have tested it, as both stagings do. The first
	// tick comes a quarter-second after the start, and setting a handle that is already running
	// replaces its timer, so staging twice does not tick twice.
	Hud.GetWorld()->GetTimerManager().SetTimer(
	    Handle,
	    [Weak, Tick]
	    {
		    if (UVandrelHudWidget* Alive = Weak.Get())
		    {
			    (Alive->*Tick)();
		    }
	    },
	    0.25f, true);
}

// The first row of Kind in the frame, or -1.
int32 FirstRow(const UVandrelTalkWidget& Frame, EVandrelTalkRowKind Kind)
{
	const TArray<FVandrelTalkRow>& Rows = Frame.GetRows();
	for (int32 Index = 0; Index < Rows.Num(); ++Index)
	{
		if (Rows[Index].Kind == Kind)
		{
			return Index;
		}
	}
	// The caller must test for this before clicking, as ComposeTalkPreview does.
	return -1;
}

bool AnyCounterOpen(UWorld* World)
{
	TArray<UUserWidget*> Counters;
	// The last argument asks for nested widgets too, and the search also finds counters that exist
	// but are not on screen. Hence the viewport test below.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Counters, UVandrelVendorWidget::StaticClass(),
	                                              false);
	for (const UUserWidget* Counter : Counters)
	{
		if (Counter->IsInViewport())
		{
			return true;
		}
	}
	return false;
}
} // namespace

// Only sets the wait going. The answer is composed later, from TickTalkPreview, so the stage word
// is kept in a field until then.
void UVandrelHudWidget::StageTalkPreview(const FString& Stage)
{
	TalkPreviewStage = Stage;
	// A fresh wait clears the bDone an earlier staging may have left, which would make each tick
	// return at once.
	TalkPreviewWait = FVandrelHudPreviewWait();
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: the talk preview has no world to wait in; nothing is staged"),
		       *GetName());
		// No timer is started on this path; the flag marks the wait as over.
		TalkPreviewWait.bDone = true;
		return;
	}
	StartPreviewWait(TalkPreviewWait);
	// Only "two" and "taker" bend the bundle's own quests, so only they add words to the warning;
	// every other stage adds an empty string.
	const TCHAR* Stub = Stage == TEXT("two") ? TEXT(", and the harbourmaster is given the deer quest too, a "
	                                                "STUB: no bundle has a person with two "
	                                                "quests")
	                    : Stage == TEXT("taker") ? TEXT(", and the deer quest is sent back to the "
	                                                    "harbourmaster, a STUB: no seeded quest is handed in "
	                                                    "to anybody but its giver")
	                                             : TEXT("");
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("%s: -VandrelHudPreview=talk:%s is a capture switch and not what a player would see; the "
	            "answer is composed from the bundle by the zone's own function, not sent by a zone%s"),
	       *GetName(), *Stage, Stub);
	StartLoop(*this, TalkPreviewTimer, &UVandrelHudWidget::TickTalkPreview);
}

// Runs each quarter-second until the wait ends, then composes once or, on GiveUp, not at all.
void UVandrelHudWidget::TickTalkPreview()
{
	UWorld* World = GetWorld();
	// Returns without stopping the timer, so a display that has no owning player yet is tried
	// again on the next tick.
	if (World == nullptr || GetOwningPlayer() == nullptr || TalkPreviewWait.bDone)
	{
		return;
	}
	const EVandrelHudPreviewWait Outcome =
	    WaitForStaging(TalkPreviewWait, VandrelHudPreview::ConversationWait(), TEXT("talk"));
	if (Outcome == EVandrelHudPreviewWait::Wait)
	{
		return;
	}
	// Stopped before composing, so the answer cannot be composed a second time by a later tick.
	World->GetTimerManager().ClearTimer(TalkPreviewTimer);
	if (Outcome != EVandrelHudPreviewWait::GiveUp)
	{
		ComposeTalkPreview();
	}
}

// Picks a composer by stage, shows the answer, clicks through to the asked view where one is
// needed, then compares the frame with what the stage should show.
void UVandrelHudWidget::ComposeTalkPreview()
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	const int32 Version = Content != nullptr ? Content->GetContentVersion() : 0;
	const FString& Stage = TalkPreviewStage;
	FVandrelTalkAnswer Answer;
	FString Reason;
	bool bComposed = false;
	if (Content == nullptr)
	{
		Reason = TEXT("This process has no content client, so nobody is spoken to.");
	}
	else if (Stage == TEXT("choice"))
	{
		bComposed = VandrelTalkPreview::BuildChoiceAnswer(Content->GetChoices(), Content->GetNpcs(), 0,
		                                                  Answer, Reason);
	}
	else if (Stage == TEXT("completed"))
	{
		// The turn-in is shown first and the completion replaces it through the common
		// ShowTalkAnswer below, so the frame goes through both in order. Neither answer reads the
		// bundle, yet this branch still needs a content client, because the null test comes first.
		ShowTalkAnswer(VandrelTalkPreview::TurnInAnswer());
		Answer = VandrelTalkPreview::CompletedAnswer();
		bComposed = true;
	}
	else
	{
		const FName Harbourmaster(TEXT("npc_harbourmaster"));
		FVandrelVendorDefinition Vendor;
		// A person without a shop is no failure: the composer is then given an empty vendor id.
		const FName VendorId = Content->FindVendorForNpc(Harbourmaster, Vendor) ? Vendor.Id : FName();
		bComposed = VandrelTalkPreview::PersonAnswer(Stage, Content->GetNpcs(), Content->GetQuests(),
		                                             VandrelQuestMarks::TrivialLevelGap(this), VendorId,
		                                             Answer, Reason);
	}
	// No answer has been shown when this is reached. The ready line is still written, with the
	// reason in place of the frame's details, so "ready" alone does not mean a conversation is on
	// screen.
	if (!bComposed)
	{
		// The picture keeps the composer's sentence: the frame holds it.
		AddErrorLine(false, FText::FromString(Reason));
		HoldErrorsFrame();
		KeepBand();
		UE_LOG(LogVandrelUI, Log, TEXT("%s: talk screen ready: content version %d, stage %s, %s"), *GetName(),
		       Version, *Stage, *Reason);
		return;
	}
	ShowTalkAnswer(Answer);
	// Null when no conversation is open or the open one is of another class; the checks below then
	// report "no frame".
	UVandrelTalkWidget* Frame = Cast<UVandrelTalkWidget>(GetOpenTalk());
	// These two stages lie one click beyond the first view, so the matching row is clicked as a
	// player would click it.
	if (Frame != nullptr && (Stage == TEXT("page") || Stage == TEXT("wares")))
	{
		const int32 Row =
		    FirstRow(*Frame, Stage == TEXT("page") ? EVandrelTalkRowKind::Quest : EVandrelTalkRowKind::Wares);
		// With no such row nothing is clicked. A "page" stage then fails the view check and a
		// "wares" stage the counter check, unless a counter was open already.
		if (Row >= 0)
		{
			Frame->ClickRow(Row);
		}
	}
	KeepBand();

	// Asked only after the click, since clicking the wares row is what should bring the counter
	// up.
	const bool bCounter = AnyCounterOpen(GetWorld());
	TArray<FString> Mismatches;
	if (Frame == nullptr)
	{
		Mismatches.Add(TEXT("no frame"));
	}
	else
	{
		// "page" expects view 2, "completed" view 3 and the others view 1, "wares" among them
		// because its counter is looked for separately. A "page" stage left on the first view
		// gives "view 1 for 2".
		const int32 Expected = Stage == TEXT("page") ? 2 : Stage == TEXT("completed") ? 3 : 1;
		if (Frame->GetView() != Expected)
		{
			Mismatches.Add(FString::Printf(TEXT("view %d for %d"), Frame->GetView(), Expected));
		}
		if (Stage == TEXT("wares") && !bCounter)
		{
			Mismatches.Add(TEXT("no counter"));
		}
	}
	const UWorld* World = GetWorld();
	// Frames and seconds are counted from the start of the wait, in real time, so a paused or
	// slowed world does not shorten the figure.
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: talk screen ready after %llu frame(s) and %.1f s: content version %d, stage %s, %s (%s), "
	         "%d quest row(s), rows [%s], page %s, counter beside it %s -- %s"),
	    *GetName(), static_cast<unsigned long long>(GFrameCounter - TalkPreviewWait.StartFrame),
	    World != nullptr ? World->GetRealTimeSeconds() - TalkPreviewWait.StartSeconds : 0.0, Version, *Stage,
	    *Answer.Name, *Answer.NpcId.ToString(), Answer.Entries.Num(),
	    Frame != nullptr ? *VandrelTalkPreview::DescribeRows(Frame->GetRows()) : TEXT("no frame"),
	    Frame != nullptr ? PageWord(Frame->GetPageKind()) : TEXT("none"),
	    bCounter ? TEXT("open") : TEXT("closed"),
	    Mismatches.IsEmpty() ? TEXT("agrees with its state") : TEXT("MISMATCH"));
}

void UVandrelHudWidget::StageFarewellPreview(FName Person, bool bClose)
{
	// The timer's tick takes no arguments, so the person and the choice to close are kept in
	// fields for ComposeFarewellPreview.
	FarewellPreviewPerson = Person;
	bFarewellPreviewCloses = bClose;
	FarewellPreviewWait = FVandrelHudPreviewWait();
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("%s: the farewell preview has no world to wait in; nothing is staged"), *GetName());
		FarewellPreviewWait.bDone = true;
		return;
	}
	StartPreviewWait(FarewellPreviewWait);
	// The word follows bClose: "farewell" shuts the card again after showing it, "farewell-card"
	// leaves it open.
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("%s: -VandrelHudPreview=%s:%s is a capture switch and not what a player would see; the talk "
	            "card is composed from the bundle, not answered by a zone"),
	       *GetName(), bClose ? TEXT("farewell") : TEXT("farewell-card"), *Person.ToString());
	StartLoop(*this, FarewellPreviewTimer, &UVandrelHudWidget::TickFarewellPreview);
}

// The same steps as TickTalkPreview with a wait and a timer of its own, so one preview's end does
// not stop the other.
void UVandrelHudWidget::TickFarewellPreview()
{
	UWorld* World = GetWorld();
	if (World == nullptr || GetOwningPlayer() == nullptr || FarewellPreviewWait.bDone)
	{
		return;
	}
	const EVandrelHudPreviewWait Outcome =
	    WaitForStaging(FarewellPreviewWait, VandrelHudPreview::ConversationWait(), TEXT("farewell"));
	if (Outcome == EVandrelHudPreviewWait::Wait)
	{
		return;
	}
	// Reached on any outcome but Wait, so the loop ends on GiveUp too.
	World->GetTimerManager().ClearTimer(FarewellPreviewTimer);
	if (Outcome != EVandrelHudPreviewWait::GiveUp)
	{
		ComposeFarewellPreview();
	}
}

void UVandrelHudWidget::ComposeFarewellPreview()
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	const int32 Version = Content != nullptr ? Content->GetContentVersion() : 0;
	FVandrelTalkAnswer Answer;
	FString Reason;
	const bool bComposed =
	    Content != nullptr &&
	    VandrelTalkPreview::FarewellAnswer(Content->GetNpcs(), FarewellPreviewPerson, Answer, Reason);
	if (!bComposed)
	{
		// The picture keeps the composer's sentence: the frame holds it.
		AddErrorLine(false, FText::FromString(Reason));
		HoldErrorsFrame();
		KeepBand();
		UE_LOG(LogVandrelUI, Log, TEXT("%s: hud farewell preview ready: content version %d, %s"), *GetName(),
		       Version, *Reason);
		return;
	}
	ShowTalkAnswer(Answer);
	UVandrelTalkWidget* Frame = Cast<UVandrelTalkWidget>(GetOpenTalk());
	// Unlike the talk preview, which logs a missing frame as a mismatch on its ready line, this
	// one stops before the ready line. Whoever waits for that line must also watch for this error.
	if (Frame == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("%s: the farewell preview could not open the conversation frame; check "
		            "/Game/UI/WBP_VandrelTalk and the log above. No ready line is written"),
		       *GetName());
		return;
	}
	if (bFarewellPreviewCloses)
	{
		// The card has to be opened before it can be closed, so the answer is shown even when the
		// picture wants no card. The display lets go of its handle only after the frame has closed
		// itself.
		Frame->CloseTalkFrame();
		TalkFrame.Reset();
	}
	KeepBand();
	// Read after the close and KeepBand, so the log quotes the band as it is left for the picture.
	// A missing or collapsed band reads as empty.
	const FString Band =
	    HudStatusText != nullptr && HudStatusText->GetVisibility() != ESlateVisibility::Collapsed
	        ? HudStatusText->GetText().ToString()
	        : FString();
	const UWorld* World = GetWorld();
	// The map is told by the pawn: with an owning pawn it is logged as the zone map, without one
	// as the front-end map.
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: hud farewell preview ready after %llu frame(s) and %.1f s: content version %d, %s (%s) on "
	         "the %s, card %s, farewell '%s', band reads '%s'"),
	    *GetName(), static_cast<unsigned long long>(GFrameCounter - FarewellPreviewWait.StartFrame),
	    World != nullptr ? World->GetRealTimeSeconds() - FarewellPreviewWait.StartSeconds : 0.0, Version,
	    *Answer.Name, *Answer.NpcId.ToString(),
	    GetOwningPlayerPawn() != nullptr ? TEXT("zone map") : TEXT("front-end map"),
	    bFarewellPreviewCloses ? TEXT("closed") : TEXT("open"), *Answer.Farewell, *Band);
}
