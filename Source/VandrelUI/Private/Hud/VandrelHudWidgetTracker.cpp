// The HUD's quest tracker: at most four of the player's active quests, each
// with its current step, or the selected one with its whole step list ticked;
// a click opens the quest on the map, a Shift-click stops tracking it for this
// character. Drawn from the replicated journal and the quest-log state.

#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Framework/Application/SlateApplication.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestLog.h"
#include "VandrelQuestLogState.h"
#include "VandrelTickMark.h"
#include "VandrelUILog.h"

namespace
{
// Null when there is no widget tree, no widget of that name, or one of another type, so callers
// must check the result.
template <typename T> T* Find(const UUserWidget& Hud, const FString& Name)
{
	return Hud.WidgetTree != nullptr ? Hud.WidgetTree->FindWidget<T>(FName(*Name)) : nullptr;
}

// Accepts null, so an absent widget needs no check at the call. Collapsed also gives up the
// widget's space in the layout.
void Show(UWidget* Widget, bool bShown, ESlateVisibility Shown = ESlateVisibility::HitTestInvisible)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(bShown ? Shown : ESlateVisibility::Collapsed);
	}
}

// Slate may not be running, as in a process without a display, and FSlateApplication::Get() must
// not be called then; that case counts as not held.
bool ShiftHeld()
{
	if (!FSlateApplication::IsInitialized())
	{
		return false;
	}
	const FModifierKeysState Keys = FSlateApplication::Get().GetModifierKeys();
	return Keys.IsLeftShiftDown() || Keys.IsRightShiftDown();
}

// A text block with Look's font, colour and shadow.
UTextBlock* TextLike(UWidgetTree& Tree, const UTextBlock* Look)
{
	// The new block has no parent and no text yet; the caller supplies both. With a null Look it
	// keeps the default style.
	UTextBlock* Text = Tree.ConstructWidget<UTextBlock>(UTextBlock::StaticClass());
	if (Look != nullptr)
	{
		Text->SetFont(Look->GetFont());
		Text->SetColorAndOpacity(Look->GetColorAndOpacity());
		Text->SetShadowOffset(Look->GetShadowOffset());
		Text->SetShadowColorAndOpacity(Look->GetShadowColorAndOpacity());
	}
	return Text;
}
} // namespace

// Finds the row widgets, binds their buttons, subscribes to the quest log and then draws. Drawing
// comes last because RefreshTracker writes into the widgets found here.
void UVandrelHudWidget::ConstructTracker()
{
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// The names are built from the index: row 2's step line is "HudTrackerQuest2Step".
		// Renaming a widget in the layout without changing this leaves its pointer null, and that
		// part is skipped.
		const FString Head = FString::Printf(TEXT("HudTrackerQuest%d"), Index);
		FVandrelHudTrackerRow& Row = TrackerRowWidgets[Index];
		Row.Row = Find<UWidget>(*this, Head);
		Row.Name = Find<UTextBlock>(*this, Head + TEXT("Name"));
		Row.Step = Find<UTextBlock>(*this, Head + TEXT("Step"));
		Row.Button = Find<UButton>(*this, Head + TEXT("Button"));
		Row.Mark = Find<UTextBlock>(*this, Head + TEXT("Mark"));
		Row.Steps = Find<UVerticalBox>(*this, Head + TEXT("Steps"));
		TrackedQuestIds[Index] = NAME_None;
	}
	// Bound by name, so each button names its handler here.
	if (UButton* Button = TrackerRowWidgets[0].Button)
	{
		// AddUniqueDynamic keeps a second construction of the same widget from binding the handler
		// twice, which would run each click twice.
		Button->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleTracker0Clicked);
	}
	if (UButton* Button = TrackerRowWidgets[1].Button)
	{
		Button->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleTracker1Clicked);
	}
	if (UButton* Button = TrackerRowWidgets[2].Button)
	{
		Button->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleTracker2Clicked);
	}
	if (UButton* Button = TrackerRowWidgets[3].Button)
	{
		Button->OnClicked.AddUniqueDynamic(this, &UVandrelHudWidget::HandleTracker3Clicked);
	}
	// The template only lends its look to the ticks made in RefreshTracker, so it is never shown
	// itself.
	Show(HudTrackerTickTemplate, false);
	if (UVandrelQuestLogState* LogState = UVandrelQuestLogState::FromWidget(this);
	    LogState != nullptr && !QuestLogChangedHandle.IsValid())
	{
		// The log state may outlive this widget, so the lambda holds a weak pointer and does
		// nothing once the widget is gone.
		TWeakObjectPtr<UVandrelHudWidget> Weak(this);
		QuestLogChangedHandle = LogState->OnQuestLogChanged.AddLambda(
		    [Weak]()
		    {
			    if (UVandrelHudWidget* Hud = Weak.Get())
			    {
				    // Only the log state has changed here, so the stored journal is drawn again.
				    Hud->RefreshTracker(Hud->TrackerJournal);
			    }
		    });
	}
	// Empties all four rows first, so a preview or a missing player state does not leave the
	// layout's own texts standing.
	RefreshTracker(FVandrelJournalSnapshot());
	if (const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	    State != nullptr && !bPreview)
	{
		RefreshTracker(State->GetJournal());
	}
}

// Resetting the handle matters as much as removing it: ConstructTracker subscribes only while the
// handle is invalid.
void UVandrelHudWidget::TeardownTracker()
{
	if (UVandrelQuestLogState* LogState = UVandrelQuestLogState::FromWidget(this))
	{
		LogState->OnQuestLogChanged.Remove(QuestLogChangedHandle);
	}
	QuestLogChangedHandle.Reset();
}

// The key for the untracked quests. Reading and changing them must both go through it, or a
// Shift-click would be stored where RefreshTracker does not look. The preview has a key of its
// own, and the result is empty without a player state.
FString UVandrelHudWidget::GetQuestLogKey() const
{
	if (bPreview)
	{
		return TEXT("preview");
	}
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	return State != nullptr ? State->GetCharacterId() : FString();
}

// Redraws all four rows from the journal, the untracked set and the selected quest. Rows beyond
// the number of blocks are emptied and collapsed.
void UVandrelHudWidget::RefreshTracker(const FVandrelJournalSnapshot& Journal)
{
	// Kept for redraws that bring no new journal and for ClickTrackerRow. The quest-log handler
	// passes this same field in, so the assignment can be to itself.
	TrackerJournal = Journal;
	const UVandrelQuestLogState* LogState = UVandrelQuestLogState::FromWidget(this);
	const TSet<FName> Untracked =
	    LogState != nullptr ? LogState->UntrackedFor(GetQuestLogKey()) : TSet<FName>();
	const FName Selected = LogState != nullptr ? LogState->GetSelectedQuest() : NAME_None;
	const TArray<FVandrelTrackerBlock> Blocks =
	    VandrelQuestLog::TrackerBlocks(TrackerJournal.Quests, Untracked, Selected, 4);

	for (int32 Index = 0; Index < 4; ++Index)
	{
		// Points into Blocks, so it must not be kept beyond this call.
		const FVandrelTrackerBlock* Block = Index < Blocks.Num() ? &Blocks[Index] : nullptr;
		FVandrelHudTrackerRow& Row = TrackerRowWidgets[Index];
		// Ties the row to its quest for ClickTrackerRow; None makes a click on an empty row do
		// nothing.
		TrackedQuestIds[Index] = Block != nullptr ? Block->QuestId : NAME_None;
		if (Row.Name != nullptr)
		{
			Row.Name->SetText(FText::FromString(Block != nullptr ? Block->Title : FString()));
		}
		// A closed row shows its one current step, with the ready mark.
		const bool bLine = Block != nullptr && !Block->bOpen && !Block->Line.IsEmpty();
		if (Row.Step != nullptr)
		{
			// bLine is true only with a block, so Block may be read here without another check.
			Row.Step->SetText(FText::FromString(bLine ? Block->Line : FString()));
			Show(Row.Step, bLine);
		}
		Show(Row.Mark, bLine && Block->bReady);
		if (Row.Steps != nullptr)
		{
			// The step lines are built anew at each refresh; without the clearing they would be
			// added below the old ones.
			Row.Steps->ClearChildren();
			const bool bOpen = Block != nullptr && Block->bOpen;
			if (bOpen && WidgetTree != nullptr)
			{
				for (const FVandrelTrackerLine& Line : Block->Steps)
				{
					UHorizontalBox* Box =
					    WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass());
					UWidget* Glyph = nullptr;
					// A turn-in step copies the row's ready mark, text and style. If the layout
					// has no such mark, the step falls back to a tick.
					if (Line.bTurnInMark && Row.Mark != nullptr)
					{
						UTextBlock* Mark = TextLike(*WidgetTree, Row.Mark);
						Mark->SetText(Row.Mark->GetText());
						Glyph = Mark;
					}
					else
					{
						UVandrelTickMark* Tick =
						    WidgetTree->ConstructWidget<UVandrelTickMark>(UVandrelTickMark::StaticClass());
						Tick->CopyLook(HudTrackerTickTemplate);
						// A finished step gets a ticked box, an open one an unticked circle.
						Tick->Shape = Line.bDone ? EVandrelTickShape::Box : EVandrelTickShape::Circle;
						Tick->SetTicked(Line.bDone);
						Glyph = Tick;
					}
					// The glyph is added before the text, which puts it on the left.
					if (UHorizontalBoxSlot* Slot = Box->AddChildToHorizontalBox(Glyph))
					{
						Slot->SetVerticalAlignment(VAlign_Center);
						Slot->SetPadding(FMargin(0.0f, 0.0f, 8.0f, 0.0f));
					}
					UTextBlock* Text = TextLike(*WidgetTree, Row.Step);
					Text->SetAutoWrapText(true);
					Text->SetText(FText::FromString(Line.Text));
					if (UHorizontalBoxSlot* Slot = Box->AddChildToHorizontalBox(Text))
					{
						// Fill gives the text the width left beside the glyph, which is the width
						// it wraps in.
						Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
						Slot->SetVerticalAlignment(VAlign_Center);
					}
					if (UVerticalBoxSlot* Slot = Row.Steps->AddChildToVerticalBox(Box))
					{
						Slot->SetPadding(FMargin(0.0f, 2.0f, 0.0f, 0.0f));
					}
				}
			}
			Show(Row.Steps, bOpen);
		}
		// Not hit-testable itself, so that its button takes the click.
		Show(Row.Row, Block != nullptr, ESlateVisibility::SelfHitTestInvisible);
		Show(Row.Button, Block != nullptr, ESlateVisibility::Visible);
	}
	// With no quest to show the whole tracker collapses, heading included if it lies inside.
	Show(HudTracker, !Blocks.IsEmpty(), ESlateVisibility::SelfHitTestInvisible);
}

void UVandrelHudWidget::ClickTrackerRow(int32 Row)
{
	// The range is tested first, as the row number is then used as an index.
	if (Row < 0 || Row >= 4 || TrackedQuestIds[Row].IsNone())
	{
		return;
	}
	const FName QuestId = TrackedQuestIds[Row];
	// A Shift-click ends here: it neither selects the quest nor opens the map. The rows are not
	// redrawn directly but when OnQuestLogChanged fires.
	if (ShiftHeld())
	{
		if (UVandrelQuestLogState* LogState = UVandrelQuestLogState::FromWidget(this))
		{
			LogState->SetTracked(GetQuestLogKey(), QuestId, false, TrackerJournal.Quests);
		}
		return;
	}
	OpenTrackedQuest(QuestId);
}

// Selects the quest before the map is opened, so the selection is already set when the panel comes
// up.
void UVandrelHudWidget::OpenTrackedQuest(FName QuestId)
{
	if (UVandrelQuestLogState* LogState = UVandrelQuestLogState::FromWidget(this))
	{
		LogState->SelectQuest(QuestId);
	}
	// The panel is toggled only when the map is not already open, so clicking a second quest
	// leaves the map up.
	if (GetOpenPanel() != EVandrelPanel::Map)
	{
		TogglePanel(EVandrelPanel::Map, false);
	}
	// The map window's own selection of the quest joins here with the map
	// window, once it is the display's map panel.
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the tracker opened %s on the map"), *GetName(), *QuestId.ToString());
}
