// The HUD's gather prompt: the interact key and the node's yield while the
// local character stands within reach of a node nothing else claims, judged
// five times a second of real time; and the zone's gather answers, the loot
// line on the band or the refusal in red.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "CollisionQueryParams.h"
#include "Components/TextBlock.h"
#include "Engine/FrameCounter.h"
#include "Engine/GameInstance.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelBalanceRows.h"
#include "VandrelContentClient.h"
#include "VandrelGather.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherClient.h"
#include "VandrelGatherNode.h"
#include "VandrelGatherOutcome.h"
#include "VandrelHudWidget.h"
#include "VandrelKeyCaptions.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelReach.h"
#include "VandrelRefusalWords.h"
#include "VandrelUILog.h"

namespace
{
// Seconds of real time between two judgements of the prompt.
constexpr double PromptPeriod = 0.2;
} // namespace

// Falls back to the raw id when the content client is absent, the item is unknown or its display
// name is empty, so a caller always has some text for a named item.
FText UVandrelHudWidget::ItemDisplayText(FName ItemId) const
{
	if (const UVandrelContentClient* Content =
	        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
	{
		FVandrelItem Item;
		if (Content->FindItem(ItemId, Item) && !Item.DisplayName.IsEmpty())
		{
			return Item.DisplayName;
		}
	}
	return FText::FromName(ItemId);
}

void UVandrelHudWidget::ParseGatherPreview()
{
	// Set before anything can return, so the command line is read once per widget, whatever it
	// holds.
	bGatherPreviewParsed = true;
	FString Stage;
	if (!FParse::Value(FCommandLine::Get(), TEXT("-VandrelGatherPreview="), Stage))
	{
		return;
	}
	// FString's equality ignores case, so "Prompt" is accepted here. The stage is then stored in
	// lower case.
	const bool bKnown = Stage == TEXT("prompt") || Stage == TEXT("gathered") || Stage == TEXT("press");
	if (!bKnown)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("%s: -VandrelGatherPreview=%s names no stage. Try prompt, gathered or press."),
		       *GetName(), *Stage);
		// The stage stays empty, and RefreshGatherPrompt takes an empty stage to mean that there
		// is no preview.
		return;
	}
	GatherPreviewStage = Stage.ToLower();
	if (const UWorld* World = GetWorld())
	{
		GatherPreviewStartTime = World->GetRealTimeSeconds();
	}
	// The staging waits on both seconds and rendered frames, so both starting points are noted.
	GatherPreviewStartFrame = GFrameCounter;
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("%s: -VandrelGatherPreview=%s is a capture switch and not what a player would see: the pawn "
	            "is stood "
	            "at a bed by the preview%s"),
	       *GetName(), *Stage,
	       GatherPreviewStage == TEXT("gathered")
	           ? TEXT(", and the answer is the contract's JSON read by the zone's reader, not a zone's")
	           : TEXT(""));
}

// Called far more often than it judges. The preview is stepped on every call until it is done,
// while the prompt itself waits for its period.
void UVandrelHudWidget::RefreshGatherPrompt()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	if (!bGatherPreviewParsed)
	{
		ParseGatherPreview();
	}
	if (!GatherPreviewStage.IsEmpty() && !bGatherPreviewDone)
	{
		StageGatherPreview();
	}
	const double Now = World->GetRealTimeSeconds();
	if (Now < NextPromptCheck)
	{
		return;
	}
	// The next check is counted from now and not from the missed time, so a long hitch leads to
	// one judgement and not a burst. A check at 12.05 s sets the next for 12.25 s.
	NextPromptCheck = Now + PromptPeriod;
	JudgeGatherPrompt();
}

// Builds the prompt as a plain string, where empty means hidden, and touches the widget and the
// log only if that string differs from the last one. A rebound key or a newly arrived item name
// changes the string and so shows without any event.
void UVandrelHudWidget::JudgeGatherPrompt()
{
	FString Prompt;
	double Distance = 0.0;
	const AVandrelGatherNode* Node = VandrelGather::NearestNodeForInteract(GetOwningPlayerPawn(), Distance);
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	double Reach = 0.0;
	// The reach comes from the balance content. Until that number can be found no prompt appears,
	// even right beside a node. A spent node is passed over in the same way.
	if (Node != nullptr && !Node->IsSpent() && Content != nullptr &&
	    Content->FindBalanceNumber(FName(TEXT("gather_reach_uu")), Reach) &&
	    VandrelReach::IsDistanceWithin(Distance, Reach))
	{
		const TArray<FVandrelKeyMapping> Mappings =
		    VandrelKeyCaptions::CollectMappings(GetOwningPlayer(), GetOwningPlayerPawn());
		FText Key = VandrelKeyCaptions::KeyForAction(FName(TEXT("TalkAction")), Mappings);
		if (Key.IsEmpty())
		{
			// With no key mapped to the action, the prompt shows E.
			Key = FText::FromString(TEXT("E"));
		}
		Prompt = FText::Format(NSLOCTEXT("Vandrel", "HudGatherPrompt", "{0}  Gather {1}"), Key,
		                       ItemDisplayText(VandrelGather::NodeIdFromTags(Node->Tags)))
		             .ToString();
	}
	if (Prompt == LastPrompt)
	{
		return;
	}
	LastPrompt = Prompt;
	if (HudPromptText != nullptr)
	{
		HudPromptText->SetText(FText::FromString(Prompt));
		HudPromptText->SetVisibility(Prompt.IsEmpty() ? ESlateVisibility::Collapsed
		                                              : ESlateVisibility::HitTestInvisible);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: gather prompt %s%s"), *GetName(),
	       Prompt.IsEmpty() ? TEXT("hidden") : TEXT("reads "), *Prompt);
}

// Runs in two phases over many ticks. The first waits for a pawn and for content, then stands the
// pawn at a bed; the second lets the scene settle, plays the chosen stage once and sets a timer
// for the closing report. bGatherPreviewStood tells the phases apart, and bGatherPreviewDone ends
// the calls.
void UVandrelHudWidget::StageGatherPreview()
{
	UWorld* World = GetWorld();
	APlayerController* Controller = GetOwningPlayer();
	if (World == nullptr || Controller == nullptr)
	{
		return;
	}
	const double Now = World->GetRealTimeSeconds();
	const uint64 Frames = GFrameCounter - GatherPreviewStartFrame;
	APawn* Pawn = Controller->GetPawn();
	if (!bGatherPreviewStood)
	{
		const UVandrelContentClient* Content =
		    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
		const bool bBundle = Content != nullptr && Content->GetContentVersion() > 0;
		// All four must hold: a pawn, content with a version above 0, five seconds, and at least
		// 60 frames since the start.
		if (Pawn == nullptr || !bBundle || Now - GatherPreviewStartTime < 5.0 || Frames <= 59)
		{
			// The limit is looked at only while something is still missing, so content that
			// arrives late but complete is still staged.
			if (Now - GatherPreviewStartTime >= 90.0)
			{
				bGatherPreviewDone = true;
				UE_LOG(
				    LogVandrelUI, Error,
				    TEXT(
				        "%s: the gather preview waited %.0f s and %s; nothing is staged and no ready line is "
				        "written"),
				    *GetName(), Now - GatherPreviewStartTime,
				    Pawn == nullptr ? TEXT("there is no pawn (run it on -game /Game/Maps/Dezazar)")
				                    : TEXT("no bundle arrived"));
			}
			return;
		}
		// The main menu over a listen host's world would hide the scene.
		TArray<UUserWidget*> Menus;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Menus, UVandrelMainMenuWidget::StaticClass(),
		                                              false);
		for (UUserWidget* Menu : Menus)
		{
			Menu->SetVisibility(ESlateVisibility::Collapsed);
		}
		AVandrelGatherNode* Bed = nullptr;
		for (TActorIterator<AVandrelGatherNode> It(World); It; ++It)
		{
			AVandrelGatherNode* Node = *It;
			// The named bed wins at once. Failing that, the node with the lexically smallest id is
			// taken, so the choice does not depend on the order in which the world lists its
			// actors.
			if (Node->GetNodeId() == FName(TEXT("dezazar_reed_bed_1")))
			{
				Bed = Node;
				break;
			}
			if (Bed == nullptr || Node->GetNodeId().LexicalLess(Bed->GetNodeId()))
			{
				Bed = Node;
			}
		}
		if (Bed == nullptr)
		{
			bGatherPreviewDone = true;
			UE_LOG(
			    LogVandrelUI, Error,
			    TEXT(
			        "%s: the gather preview found no AVandrelGatherNode in this world; is the map built by a "
			        "make_dezazar that places them? No ready line is written"),
			    *GetName());
			return;
		}
		const FVector BedAt = Bed->GetActorLocation();
		FCollisionQueryParams Query;
		Query.TraceTag = FName(TEXT("VandrelGatherPreviewGround"));
		Query.AddIgnoredActor(Pawn);
		FHitResult Hit;
		// The ground is sought from 3000 units above the bed to 3000 below it, with the pawn
		// ignored so that the trace cannot land on it.
		const bool bHit = World->LineTraceSingleByChannel(
		    Hit, BedAt + FVector(0.0, 0.0, 3000.0), BedAt - FVector(0.0, 0.0, 3000.0), ECC_Visibility, Query);
		// Standing 100 units over the hit keeps the pawn's origin out of the ground. A hit at
		// height 120 gives 220; with no hit, the bed's own height is used.
		const FVector StandAt = (bHit ? Hit.Location : BedAt) + FVector(0.0, 0.0, 100.0);
		const bool bTeleported = Pawn->TeleportTo(StandAt, FRotator(0.0, 200.0, 0.0));
		Controller->SetControlRotation(FRotator(-18.0, 200.0, 0.0));
		// The cast bar's reset comes with the cast bar.
		ClearBand();
		bGatherPreviewStood = true;
		// Both counters start again here, because the second phase measures its wait from the
		// teleport.
		GatherPreviewStartTime = Now;
		GatherPreviewStartFrame = GFrameCounter;
		const FVector Stood = Pawn->GetActorLocation();
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: gather preview stood the pawn at (%.0f, %.0f, %.0f) over the bed %s at (%.0f, %.0f, "
		            "%.0f)%s"),
		       *GetName(), Stood.X, Stood.Y, Stood.Z, *Bed->GetNodeId().ToString(), BedAt.X, BedAt.Y, BedAt.Z,
		       bTeleported ? TEXT("") : TEXT(" (the teleport refused)"));
		return;
	}
	if (Now - GatherPreviewStartTime < 2.0 || Frames < 60)
	{
		return;
	}
	// Set before the stage is played, so it plays once even if no branch below applies.
	bGatherPreviewDone = true;
	double Distance = 0.0;
	// The node is searched for again from where the pawn now stands, so the stage uses what the
	// interact key would find and not the bed chosen earlier.
	AVandrelGatherNode* Node = VandrelGather::NearestNodeForInteract(Pawn, Distance);
	AVandrelPlayerController* Vandrel = Cast<AVandrelPlayerController>(Controller);
	if (GatherPreviewStage == TEXT("gathered") && Node != nullptr && Vandrel != nullptr)
	{
		FVandrelGatherOutcome Outcome;
		// The fixed JSON goes through the same reader as a real answer, so the band shows what
		// that reader makes of it: two of mat_reed_fibre.
		UVandrelGatherClient::ReadGatherAnswer(
		    true, 200,
		    TEXT("{\"item_id\":\"mat_reed_fibre\",\"quantity\":2,\"replayed\":false,\"produced\":[{"
		         "\"instance_id\":"
		         "\"00000000-0000-0000-0000-000000000000\",\"item_id\":\"mat_reed_fibre\",\"quantity\":2,"
		         "\"merged\":false}]}"),
		    false, Outcome);
		const UVandrelContentClient* Content =
		    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
		double Regrow = 0.0;
		// The node is spent only for a positive regrow time, and before the prompt is judged
		// again, because JudgeGatherPrompt hides the prompt for a spent node.
		if (Content != nullptr &&
		    Content->FindBalanceNumber(FName(VandrelBalanceRows::GatherRespawn), Regrow) && Regrow > 0.0)
		{
			Node->Spend(World->GetTimeSeconds(), Regrow);
		}
		FVandrelGatherAnswer Answer;
		if (Outcome.bGranted)
		{
			Answer.Attempt = 1;
			Answer.NodeId = Node->GetNodeId();
			Answer.ItemId = Outcome.ItemId;
			Answer.Quantity = static_cast<int32>(Outcome.Quantity);
			Answer.bReplayed = Outcome.bReplayed;
		}
		else
		{
			Answer = FVandrelGatherAnswer::Refusal(1, Node->GetNodeId(), Outcome.ItemId, Outcome.Reason,
			                                       Outcome.Sentence);
		}
		Vandrel->ClientGatherAnswered(Answer);
		// Judged directly, as the periodic check could lag by up to 0.2 s.
		JudgeGatherPrompt();
	}
	else if (GatherPreviewStage == TEXT("press") && Node != nullptr && Vandrel != nullptr)
	{
		// This stage only sends the request. No answer is made up for it here.
		Vandrel->ServerRequestGather(Node);
	}
	// The timer can fire after the widget has gone, so the lambda holds a weak pointer, and
	// ReportReady gives up if it no longer resolves.
	const TWeakObjectPtr<UVandrelHudWidget> Weak(this);
	World->GetTimerManager().SetTimer(
	    GatherPreviewTimer, [Weak, Distance] { VandrelGatherPreview::ReportReady(Weak, Distance); }, 0.5f,
	    false);
}

namespace VandrelGatherPreview
{
// Freezes the scene for a capture and writes one line saying what is on the screen. The text is
// read from the widgets, so it reports what is shown and not what was asked for.
void ReportReady(TWeakObjectPtr<UVandrelHudWidget> Hud, double DistanceUu)
{
	UVandrelHudWidget* Widget = Hud.Get();
	if (Widget == nullptr)
	{
		return;
	}
	if (APlayerController* Controller = Widget->GetOwningPlayer())
	{
		Controller->SetPause(true);
	}
	if (UWorld* World = Widget->GetWorld())
	{
		// The band's timer is cancelled so that it cannot act on the band once the capture is
		// ready.
		World->GetTimerManager().ClearTimer(Widget->BandTimer);
	}
	Widget->BandTimer.Invalidate();
	FString Band;
	// Only one of the two texts is reported, and the status line comes first if both are showing.
	if (Widget->HudStatusText != nullptr &&
	    Widget->HudStatusText->GetVisibility() != ESlateVisibility::Collapsed)
	{
		Band = Widget->HudStatusText->GetText().ToString();
	}
	else if (Widget->HudRefusalText != nullptr &&
	         Widget->HudRefusalText->GetVisibility() != ESlateVisibility::Collapsed)
	{
		Band = Widget->HudRefusalText->GetText().ToString();
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: gather preview ready (%s) after %llu frame(s): the bed is %.0f uu away, prompt '%s', "
	            "band '%s'; "
	            "the world is paused"),
	       *Widget->GetName(), *Widget->GatherPreviewStage,
	       static_cast<unsigned long long>(GFrameCounter - Widget->GatherPreviewStartFrame), DistanceUu,
	       *Widget->LastPrompt, *Band);
}
} // namespace VandrelGatherPreview

// Splits the answers in two. A gain needs both an empty reason and a quantity above zero;
// everything else, including an empty reason with a quantity of 0, is worded as a refusal.
void UVandrelHudWidget::HandleGatherAnswered(const FVandrelGatherAnswer& Answer)
{
	if (Answer.Reason.IsNone() && Answer.Quantity > 0)
	{
		// Two of an item whose name the content lacks read "You receive loot:
		// [mat_reed_fibre]x2.", since ItemDisplayText falls back to the id.
		ShowBand(EVandrelBandKind::Bone,
		         FText::Format(NSLOCTEXT("Vandrel", "HudGathered", "You receive loot: [{0}]x{1}."),
		                       ItemDisplayText(Answer.ItemId), FText::AsNumber(Answer.Quantity)));
		return;
	}
	// An answer without a word or a quantity takes the gather rules' sentence
	// for no word: "The gather was refused."
	const FVandrelRefusalWording Words = VandrelRefusalWords::Gather(Answer.Reason);
	// The answer's own detail goes to the log only. The player sees the worded text.
	UE_LOG(LogVandrelUI, Log, TEXT("%s: gather refused %s (%s)"), *GetName(), *Answer.Reason.ToString(),
	       *Answer.Detail);
	AddErrorLine(false, Words.Text);
}
