// The display's pane capture: wait for the catalogue, the slot rows, 60
// frames and 5 s, open the pane through the character button, stage the
// step 12 frames later and say it is ready 60 frames after that.

#include "VandrelHudPanePreview.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelConfirmWidget.h"
#include "VandrelContentClient.h"
#include "VandrelEquipResult.h"
#include "VandrelHudWidget.h"
#include "VandrelItem.h"
#include "VandrelRarity.h"
#include "VandrelUILog.h"

namespace
{
constexpr uint64 OpenAfterFrames = 60;
constexpr double OpenAfterSeconds = 5.0;
constexpr uint64 StageAfterFrames = 12;
constexpr uint64 ReadyAfterFrames = 60;
// Like the other frame counts here, this is measured in calls of Tick.
constexpr uint64 AskAgainFrames = 60;
const FName BindItem(TEXT("wpn_ash_cleaver"));

// The cell of the pane that shows SlotId, or -1.
int32 CellOf(const UVandrelCharacterWidget& Pane, FName SlotId)
{
	// The index returned is the one PinItemCard takes; if two cells carried the same SlotId, the
	// first would win.
	const TArray<FVandrelPaneCell>& Cells = Pane.GetPlacement();
	for (int32 Index = 0; Index < Cells.Num(); ++Index)
	{
		if (Cells[Index].SlotId == SlotId)
		{
			return Index;
		}
	}
	return -1;
}

// Opens the bind dialog for BindItem without a real equip behind it. The catalogue's name and
// rarity colour are used where they are found; without the item the plain text stands in and
// Colour stays unset.
void StageBind(UVandrelHudWidget& Hud, const UVandrelContentClient* Content, bool bLong)
{
	FText Name = FText::FromString(TEXT("Ash cleaver"));
	TOptional<FLinearColor> Colour;
	FVandrelItem Item;
	if (Content != nullptr && Content->FindItem(BindItem, Item))
	{
		Name = Item.DisplayName;
		FVandrelRarity Rarity;
		if (Content->FindRarity(Item.RarityId, Rarity))
		{
			Colour = Rarity.Colour;
		}
	}
	// Only the name is replaced, after the lookup, so the long stub still wears the item's rarity
	// colour when one was found.
	if (bLong)
	{
		const FString Stub(TEXT("Ash cleaver of the Last Watch over the Grey Water"));
		Name = FText::FromString(Stub);
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("character pane preview: the bind dialog names a stub of %d characters; this is a capture "
		         "switch"),
		    Stub.Len());
	}
	UVandrelConfirmWidget::Present(
	    Hud.GetOwningPlayer(), Name, Colour,
	    [] {
		    UE_LOG(LogVandrelUI, Log, TEXT("character pane preview: OKAY on the bind dialog sends nothing"));
	    });
}
} // namespace

namespace VandrelHudPanePreview
{
FString SwitchValue()
{
	// Stays empty when the switch is absent, which Tick takes as nothing to stage.
	FString Value;
	FParse::Value(FCommandLine::Get(), TEXT("-VandrelHudPane="), Value);
	return Value;
}

// None doubles as the answer for an unknown or empty word; StageFor relies on that to fall back.
EVandrelPanePreview PanePreviewStage(const FString& Word)
{
	struct FRow
	{
		const TCHAR* Word;
		EVandrelPanePreview Stage;
	};
	static const FRow Rows[] = {{TEXT("unread"), EVandrelPanePreview::Unread},
	                            {TEXT("warden1"), EVandrelPanePreview::Warden1},
	                            {TEXT("pathfinder8"), EVandrelPanePreview::Pathfinder8},
	                            {TEXT("warden30"), EVandrelPanePreview::Warden30}};
	for (const FRow& Row : Rows)
	{
		if (Word.Equals(Row.Word, ESearchCase::IgnoreCase))
		{
			return Row.Stage;
		}
	}
	return EVandrelPanePreview::None;
}

// The stage is the part before the first colon: "pathfinder8:tooltip" gives Pathfinder8. On a
// preview display an empty, misspelt or missing stage, as in ":tooltip", gives Warden1, so None is
// returned only for a display that is not a preview.
EVandrelPanePreview StageFor(bool bPreviewDisplay, const FString& Switch)
{
	if (!bPreviewDisplay)
	{
		return EVandrelPanePreview::None;
	}
	FString Stage = Switch;
	int32 Colon = INDEX_NONE;
	if (Switch.FindChar(TEXT(':'), Colon))
	{
		Stage = Switch.Left(Colon);
	}
	const EVandrelPanePreview Named = PanePreviewStage(Stage);
	return Named == EVandrelPanePreview::None ? EVandrelPanePreview::Warden1 : Named;
}

// Everything after the first colon: "warden30:tooltip" gives "tooltip", while "warden30" gives an
// empty step, which opens the pane and stages nothing more.
FString StepOf(const FString& Switch)
{
	int32 Colon = INDEX_NONE;
	return Switch.FindChar(TEXT(':'), Colon) ? Switch.Mid(Colon + 1) : FString();
}

// A state machine that moves on by at most one step per call and keeps its progress in Preview, so
// the same Preview has to be passed each time.
void Tick(UVandrelHudWidget& Hud, FVandrelHudPanePreview& Preview)
{
	// Counted before any return, so from a zeroed start the first call sees 1 and AskedFrame can
	// use 0 for "not asked yet".
	++Preview.Frames;
	if (!Hud.IsPreview() || Preview.Step == FVandrelHudPanePreview::EStep::Done)
	{
		return;
	}
	const FString Switch = SwitchValue();
	if (Switch.IsEmpty())
	{
		return;
	}
	const UWorld* World = Hud.GetWorld();
	UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
	UVandrelContentClient* Content =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
	if (World == nullptr || Content == nullptr)
	{
		return;
	}
	const FString Step = StepOf(Switch);
	switch (Preview.Step)
	{
	case FVandrelHudPanePreview::EStep::Waiting:
	{
		if (Content->GetCatalogueState() != EVandrelServiceState::Reachable)
		{
			// The first ask goes out at once, later ones every AskAgainFrames: asked at frame 1,
			// then again at 61 if the catalogue is still not reachable.
			if (Preview.AskedFrame == 0 || Preview.Frames - Preview.AskedFrame >= AskAgainFrames)
			{
				Content->RefreshCatalogue();
				Preview.AskedFrame = Preview.Frames;
			}
			return;
		}
		// The wait is measured from the first call that finds the catalogue reachable, so a slow
		// service does not use it up.
		if (!Preview.bStarted)
		{
			Preview.bStarted = true;
			Preview.StartFrame = Preview.Frames;
			Preview.StartRealSeconds = World->GetRealTimeSeconds();
			return;
		}
		// All three conditions must hold. At 30 frames a second 60 frames pass in 2 s and the 5 s
		// decide; at 10 a second the frames take 6 s and decide. Real time keeps running while the
		// game is paused.
		if (Content->GetCaches().ItemSlots.IsEmpty() ||
		    Preview.Frames - Preview.StartFrame < OpenAfterFrames ||
		    World->GetRealTimeSeconds() - Preview.StartRealSeconds < OpenAfterSeconds)
		{
			return;
		}
		// These two panels are toggled before the pane opens, the map after it, so the order of
		// the calls is part of each step.
		if (Step.Equals(TEXT("bags"), ESearchCase::IgnoreCase))
		{
			Hud.TogglePanel(EVandrelPanel::Bag, false);
		}
		else if (Step.Equals(TEXT("card"), ESearchCase::IgnoreCase))
		{
			Hud.TogglePanel(EVandrelPanel::Settings, false);
		}
		Hud.HandleCharacterClicked();
		Preview.OpenedFrame = Preview.Frames;
		Preview.Step = FVandrelHudPanePreview::EStep::Opened;
		if (Step.Equals(TEXT("map"), ESearchCase::IgnoreCase))
		{
			Hud.TogglePanel(EVandrelPanel::Map, false);
		}
		return;
	}
	case FVandrelHudPanePreview::EStep::Opened:
	{
		if (Preview.Frames - Preview.OpenedFrame < StageAfterFrames)
		{
			return;
		}
		// Fetched afresh and possibly null. The pin steps then do nothing, but the state still
		// advances, so the capture does not hang waiting for a pane.
		UVandrelCharacterWidget* Pane = Hud.GetCharacterPane();
		const auto Pin = [Pane](FName SlotId)
		{
			const int32 Cell = Pane != nullptr ? CellOf(*Pane, SlotId) : -1;
			if (Cell >= 0)
			{
				Pane->PinItemCard(Cell);
			}
		};
		if (Step.Equals(TEXT("tooltip"), ESearchCase::IgnoreCase))
		{
			Pin(FName(TEXT("chest")));
		}
		else if (Step.Equals(TEXT("weapon"), ESearchCase::IgnoreCase))
		{
			Pin(FName(TEXT("main_hand")));
		}
		else if (Pane != nullptr && Step.Equals(TEXT("damage"), ESearchCase::IgnoreCase))
		{
			Pane->PinStatCard(FName(TEXT("damage")));
		}
		else if (Pane != nullptr && Step.Equals(TEXT("armour"), ESearchCase::IgnoreCase))
		{
			Pane->PinStatCard(FName(TEXT("armour")));
		}
		else if (Pane != nullptr && Step.Equals(TEXT("itemlevel"), ESearchCase::IgnoreCase))
		{
			Pane->PinStatCard(UVandrelCharacterWidget::ItemLevelStat);
		}
		else if (Step.Equals(TEXT("bind"), ESearchCase::IgnoreCase) ||
		         Step.Equals(TEXT("bindlong"), ESearchCase::IgnoreCase))
		{
			StageBind(Hud, Content, Step.Equals(TEXT("bindlong"), ESearchCase::IgnoreCase));
		}
		else if (Step.Equals(TEXT("refusal"), ESearchCase::IgnoreCase))
		{
			// The refusal is made up here and handed straight to the display's handler, so this
			// step sends no equip request itself.
			Hud.HandleEquipAnswered(FVandrelEquipResult::Refusal(
			    false, TEXT("preview"), FName(TEXT("wpn_ash_bow")), FName(TEXT("under_level")), 18));
			Hud.HoldErrorsFrame();
		}
		Preview.StagedFrame = Preview.Frames;
		Preview.Step = FVandrelHudPanePreview::EStep::Staged;
		UE_LOG(LogVandrelUI, Log, TEXT("character pane preview: staged %s at frame %llu"), *Switch,
		       static_cast<unsigned long long>(Preview.Frames));
		return;
	}
	case FVandrelHudPanePreview::EStep::Staged:
	{
		if (Preview.Frames - Preview.StagedFrame < ReadyAfterFrames)
		{
			return;
		}
		// Set before the log line so that it is written once; later calls return at the top.
		Preview.Step = FVandrelHudPanePreview::EStep::Done;
		const UVandrelCharacterWidget* Pane = Hud.GetCharacterPane();
		// The count runs from StartFrame, not from the first call, and so is at least 60 + 12 + 60
		// = 132.
		UE_LOG(LogVandrelUI, Log,
		       TEXT("character pane preview ready after %llu frame(s), 0 texture(s) preparing: "
		            "-VandrelHudPane=%s, "
		            "content version %d, %d slot row(s), %d cell(s) placed, pane %s"),
		       static_cast<unsigned long long>(Preview.Frames - Preview.StartFrame), *Switch,
		       Content->GetContentVersion(), Content->GetCaches().ItemSlots.Num(),
		       Pane != nullptr ? Pane->GetPlacement().Num() : 0,
		       Hud.IsCharacterPaneOpen() ? TEXT("open") : TEXT("closed"));
		return;
	}
	default:
		return;
	}
}
} // namespace VandrelHudPanePreview
