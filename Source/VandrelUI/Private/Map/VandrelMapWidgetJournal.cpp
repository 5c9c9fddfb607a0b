// The map panel's quest list and quest detail: the ACTIVE and COMPLETED lists
// over a pool of rows, the selected quest's name, mark, next step, "where"
// line, summary, ticked steps, rewards and TRACK/UNTRACK, and the events that
// redraw them. The selection is mirrored into the quest-log state, which
// outlives the panel.

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Components/WrapBox.h"
#include "VandrelCatalogueRows.h"
#include "VandrelContentClient.h"
#include "VandrelIconCell.h"
#include "VandrelJournal.h"
#include "VandrelMapWidget.h"
#include "VandrelQuestDefinition.h"
#include "VandrelQuestFrame.h"
#include "VandrelQuestLog.h"
#include "VandrelQuestLogState.h"
#include "VandrelQuestMarks.h"
#include "VandrelQuestPerson.h"
#include "VandrelQuestRowWidget.h"
#include "VandrelRewardTiles.h"
#include "VandrelTickMark.h"
#include "VandrelUILog.h"
#include "VandrelUIText.h"

namespace
{
// The _C suffix names the class a widget blueprint generates, which is what StaticLoadClass needs
// in RowAt.
const TCHAR* const RowClassPath = TEXT("/Game/UI/WBP_VandrelQuestRow.WBP_VandrelQuestRow_C");

// Null-tolerant because each bound child is optional. Hiding collapses, so the widget also gives
// up its layout space. The default shown state lets clicks pass through the widget and its
// children, which suits labels and rules; anything to be clicked or scrolled must pass another
// visibility.
void SetShown(UWidget* Widget, bool bShown, ESlateVisibility Shown = ESlateVisibility::HitTestInvisible)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(bShown ? Shown : ESlateVisibility::Collapsed);
	}
}

// A text shown when it has words, collapsed when it has none.
void ShowText(UTextBlock* Block, const FText& Text)
{
	if (Block != nullptr)
	{
		Block->SetText(Text);
		SetShown(Block, !Text.IsEmpty());
	}
}

// Not the opposite of IsActive: a quest in some third state fails both tests. SelectQuest then
// looks for it on the ACTIVE list, and the detail gives it no TRACK button.
bool IsCompleted(const FVandrelJournalQuest& Quest)
{
	return Quest.State == FName(TEXT("completed"));
}

bool IsActive(const FVandrelJournalQuest& Quest)
{
	return Quest.State == FName(TEXT("active"));
}

// The button, and its parent when that is a size box.
void ShowTrackButton(UButton* Button, bool bShown)
{
	// The button itself must be Visible to take clicks. Its size box is only SelfHitTestInvisible,
	// since HitTestInvisible there would block the button too. Collapsing the box as well keeps a
	// fixed size from leaving a gap.
	SetShown(Button, bShown, ESlateVisibility::Visible);
	if (Button != nullptr)
	{
		if (USizeBox* Parent = Cast<USizeBox>(Button->GetParent()))
		{
			SetShown(Parent, bShown, ESlateVisibility::SelfHitTestInvisible);
		}
	}
}

} // namespace

FName UVandrelMapWidget::GetSelectedRowQuestId() const
{
	// The index check covers both -1 and rows that have just been emptied, so callers may ask at
	// any time and need only test for none.
	return QuestRows.IsValidIndex(SelectedRow) ? QuestRows[SelectedRow].Quest.QuestId : NAME_None;
}

// ---- The lists ---------------------------------------------------------------------------

void UVandrelMapWidget::HandleActiveListClicked()
{
	ShowList(false);
}

void UVandrelMapWidget::HandleCompletedListClicked()
{
	ShowList(true);
}

// Switches the list, then restores the quest remembered by the quest-log state if this list holds
// it. With active quest A selected, COMPLETED finds no A and shows no selection; back on ACTIVE, A
// is found and selected again, because clearing a selection never overwrites the remembered id.
void UVandrelMapWidget::ShowList(bool bCompleted)
{
	bShowCompleted = bCompleted;
	SetShown(QuestActiveLabel, !bCompleted);
	SetShown(QuestActiveRule, !bCompleted);
	SetShown(QuestActiveLabelDim, bCompleted);
	SetShown(QuestCompletedLabel, bCompleted);
	SetShown(QuestCompletedRule, bCompleted);
	SetShown(QuestCompletedLabelDim, !bCompleted);
	// Dropped before the rebuild, so that RebuildQuestList does not carry the other list's
	// selection over; the remembered quest decides instead.
	SelectedRow = -1;
	RebuildQuestList();
	const UVandrelQuestLogState* Log = QuestLog();
	const FName Remembered = Log != nullptr ? Log->GetSelectedQuest() : NAME_None;
	int32 Found = -1;
	for (int32 Index = 0; Index < QuestRows.Num() && !Remembered.IsNone(); ++Index)
	{
		if (QuestRows[Index].Quest.QuestId == Remembered)
		{
			Found = Index;
			break;
		}
	}
	if (QuestListScroll != nullptr)
	{
		QuestListScroll->ScrollToStart();
	}
	SelectRow(Found);
}

// Refills QuestRows from the journal for the list now shown and finds the selection again by quest
// id. It redraws the rows but neither the marks nor the detail, so callers follow it with
// SelectRow or RefreshDetail.
void UVandrelMapWidget::RebuildQuestList()
{
	HandInStagedOffers();
	// Must be read before the rows are emptied, as the id comes out of them. The index alone would
	// not do: with B selected at 1 in A, B, C, losing A puts B at 0.
	const FName Remembered = GetSelectedRowQuestId();
	QuestRows.Empty();
	const UVandrelContentClient* Client = Content();
	for (const FVandrelJournalQuest* Quest : VandrelQuestLog::QuestsInList(Journal.Quests, bShowCompleted))
	{
		FVandrelMapQuestRow Row;
		Row.Quest = *Quest;
		FVandrelQuestDefinition Definition;
		// Completed quests keep no turn-in person, which leaves their "where" line empty in
		// RefreshDetail. An active quest whose definition is not there yet gets its person on a
		// later rebuild, such as the one in HandleContentReady.
		if (!bShowCompleted && Client != nullptr && Client->FindQuest(Quest->QuestId, Definition))
		{
			Row.TurnInNpcId = VandrelQuest::TurnInPerson(Definition);
		}
		QuestRows.Add(Row);
	}
	SelectedRow = -1;
	for (int32 Index = 0; Index < QuestRows.Num() && !Remembered.IsNone(); ++Index)
	{
		if (QuestRows[Index].Quest.QuestId == Remembered)
		{
			SelectedRow = Index;
			break;
		}
	}
	FillRows();
	if (QuestEmptyText != nullptr)
	{
		QuestEmptyText->SetText(
		    bShowCompleted ? NSLOCTEXT("Vandrel", "MapNoCompleted", "Nothing finished yet.")
		                   : NSLOCTEXT("Vandrel", "MapNoQuests", "No quests held. Walk up to somebody."));
		SetShown(QuestEmptyText, QuestRows.IsEmpty());
	}
}

// Grows the pool up to Index and returns that row, or null when the row class cannot be loaded or
// created. A failed row is not pooled, so the next call tries again. Rows are added to the list in
// pool order, so pool index and place on screen agree.
UVandrelQuestRowWidget* UVandrelMapWidget::RowAt(int32 Index)
{
	while (RowPool.Num() <= Index)
	{
		UClass* Class = StaticLoadClass(UVandrelQuestRowWidget::StaticClass(), nullptr, RowClassPath);
		UVandrelQuestRowWidget* Row =
		    Class != nullptr && Class->IsChildOf(UVandrelQuestRowWidget::StaticClass())
		        ? CreateWidget<UVandrelQuestRowWidget>(this, Class)
		        : nullptr;
		if (Row == nullptr)
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("%s: no quest row at %s -- run game/Scripts/make-widget-blueprints.bat"), *GetName(),
			       RowClassPath);
			return nullptr;
		}
		// The click carries a quest id and not an index, since a pooled row shows different quests
		// as the lists change.
		Row->OnRowClicked.BindUObject(this, &UVandrelMapWidget::SelectQuest);
		if (QuestList != nullptr)
		{
			if (UVerticalBoxSlot* Slot = QuestList->AddChildToVerticalBox(Row))
			{
				Slot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 4.0f));
			}
		}
		RowPool.Add(Row);
	}
	return RowPool[Index];
}

void UVandrelMapWidget::FillRows()
{
	const UVandrelQuestLogState* Log = QuestLog();
	const TSet<FName> Untracked = Log != nullptr ? Log->UntrackedFor(TrackingCharacter()) : TSet<FName>();
	const UVandrelContentClient* Client = Content();
	// Runs over the longer of the two so that leftover rows are hidden: with 3 quests and 5 pooled
	// rows, rows 3 and 4 collapse. RowAt is asked only for indices that have a quest, so the pool
	// never grows for nothing.
	const int32 Count = FMath::Max(QuestRows.Num(), RowPool.Num());
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const bool bRow = Index < QuestRows.Num();
		UVandrelQuestRowWidget* Widget = bRow ? RowAt(Index) : RowPool[Index];
		if (Widget == nullptr)
		{
			continue;
		}
		Widget->SetVisibility(bRow ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
		if (!bRow)
		{
			continue;
		}
		const FVandrelJournalQuest& Quest = QuestRows[Index].Quest;
		FString Region;
		FVandrelQuestDefinition Definition;
		if (Client != nullptr && Client->FindQuest(Quest.QuestId, Definition))
		{
			Region = VandrelContent::FindEntryName(Client->GetRegions(), Definition.RegionId.ToString());
		}
		// The state stores the untracked quests, so a quest missing from the set counts as
		// tracked. Without a quest-log state the set is empty and every row shows as tracked.
		Widget->SetQuest(Quest.QuestId, FText::FromString(Quest.Name), FText::FromString(Region),
		                 VandrelQuestLog::LevelText(Quest.MinLevel), IsCompleted(Quest),
		                 !Untracked.Contains(Quest.QuestId), Index == SelectedRow);
	}
}

// ---- Selection ---------------------------------------------------------------------------

void UVandrelMapWidget::SelectRow(int32 Index)
{
	// Any index outside the rows means no selection. It is set before the rows, the state, the
	// marks and the detail are updated, because they work from it; a listener to the state's
	// change already finds both selections equal.
	SelectedRow = QuestRows.IsValidIndex(Index) ? Index : -1;
	FillRows();
	// Only a real selection is written, so clearing it leaves the remembered quest for ShowList to
	// restore.
	if (UVandrelQuestLogState* Log = QuestLog(); Log != nullptr && SelectedRow >= 0)
	{
		Log->SelectQuest(QuestRows[SelectedRow].Quest.QuestId);
	}
	// The ring follows the selection.
	RebuildMarks();
	RefreshDetail();
	if (DetailScroll != nullptr)
	{
		DetailScroll->ScrollToStart();
	}
}

void UVandrelMapWidget::SelectQuest(FName QuestId)
{
	const FVandrelJournalQuest* Quest = VandrelJournal::FindQuest(Journal, QuestId);
	if (Quest == nullptr)
	{
		return;
	}
	// The list is switched first, because the search below sees only the rows of the list shown.
	// ShowList may select the remembered quest on the way; the SelectRow below replaces that.
	if (IsCompleted(*Quest) != bShowCompleted)
	{
		ShowList(IsCompleted(*Quest));
	}
	for (int32 Index = 0; Index < QuestRows.Num(); ++Index)
	{
		if (QuestRows[Index].Quest.QuestId == QuestId)
		{
			SelectRow(Index);
			// The pool can be shorter than the rows when a row failed to load. This scroll comes
			// after the one to the start in ShowList, so the chosen row ends up in view.
			if (QuestListScroll != nullptr && RowPool.IsValidIndex(Index))
			{
				QuestListScroll->ScrollWidgetIntoView(RowPool[Index], false);
			}
			return;
		}
	}
}

// ---- The detail --------------------------------------------------------------------------

void UVandrelMapWidget::RefreshDetail()
{
	// Without a selection only the scroll box and the track button are hidden; the texts inside
	// keep their old words until the next quest fills them.
	if (!QuestRows.IsValidIndex(SelectedRow))
	{
		SetShown(DetailScroll, false);
		ShowTrackButton(DetailTrackButton, false);
		return;
	}
	SetShown(DetailScroll, true, ESlateVisibility::Visible);
	const FVandrelMapQuestRow& Row = QuestRows[SelectedRow];
	const FVandrelJournalQuest& Quest = Row.Quest;
	const UVandrelContentClient* Client = Content();
	FVandrelQuestDefinition Definition;
	const bool bDefined = Client != nullptr && Client->FindQuest(Quest.QuestId, Definition);

	if (DetailQuestName != nullptr)
	{
		DetailQuestName->SetText(FText::FromString(Quest.Name));
	}

	FVandrelQuestMarkJudgement Mark;
	// A quest that is not active keeps the judgement's defaults. Repeatable is set only on a ready
	// quest whose definition was found, since the journal's copy is not asked for it.
	if (IsActive(Quest))
	{
		const bool bReady = VandrelQuest::IsReadyToTurnIn(Quest);
		Mark.Mark = bReady ? EVandrelQuestMark::ReadyToTurnIn : EVandrelQuestMark::InProgress;
		Mark.bRepeatable = bReady && bDefined && Definition.bIsRepeatable;
		Mark.QuestId = Quest.QuestId;
	}
	const FString Glyph = VandrelQuestMarks::Glyph(Mark.Mark);
	const EVandrelMarkInk Ink = VandrelQuestMarks::InkFor(Mark);
	const struct
	{
		UTextBlock* Block;
		EVandrelMarkInk Ink;
	} MarkBlocks[] = {{DetailMarkGold, EVandrelMarkInk::Gold},
	                  {DetailMarkGrey, EVandrelMarkInk::Grey},
	                  {DetailMarkBlue, EVandrelMarkInk::Blue}};
	// One glyph, three blocks that differ in colour: the block matching the ink gets the glyph and
	// the other two are emptied and collapsed. With grey ink, gold and blue vanish.
	for (const auto& One : MarkBlocks)
	{
		const bool bThis = !Glyph.IsEmpty() && One.Ink == Ink;
		ShowText(One.Block, bThis ? FText::FromString(Glyph) : FText::GetEmpty());
	}
	if (DetailMarkGold != nullptr)
	{
		SetShown(DetailMarkGold->GetParent(), !Glyph.IsEmpty());
	}

	ShowText(DetailNext, VandrelQuestLog::NextStepText(Quest));

	FText Where;
	if (!Row.TurnInNpcId.IsNone())
	{
		// The name comes first from the people gathered on the map, then from the content's
		// definition. Whether the person was gathered also picks the wording, so a name known only
		// from the content reads as not in sight.
		const FVandrelMapPerson* Seen = People.FindByPredicate([&Row](const FVandrelMapPerson& Person)
		                                                       { return Person.NpcId == Row.TurnInNpcId; });
		FString Name = Seen != nullptr ? Seen->DisplayName : FString();
		FVandrelNpcDefinition Npc;
		if (Name.IsEmpty() && Client != nullptr && Client->FindNpc(Row.TurnInNpcId, Npc))
		{
			Name = Npc.DisplayName;
		}
		if (Name.IsEmpty())
		{
			Where = NSLOCTEXT("Vandrel", "MapQuestNobodySeen", "The person for this step is not in sight.");
		}
		else if (Seen != nullptr)
		{
			Where = FText::Format(
			    NSLOCTEXT("Vandrel", "MapQuestHandedIn", "Handed in to {0}, marked on the map."),
			    FText::FromString(Name));
		}
		else
		{
			Where = FText::Format(NSLOCTEXT("Vandrel", "MapQuestNotSeen",
			                                "{0} is not in sight, so the map does not mark them."),
			                      FText::FromString(Name));
		}
	}
	else if (!IsCompleted(Quest))
	{
		Where = NSLOCTEXT("Vandrel", "MapQuestNoPlace", "The map cannot show where this quest is handed in.");
	}
	ShowText(DetailWhere, Where);

	ShowText(DetailSummary, bDefined ? FText::FromString(Definition.Summary) : FText::GetEmpty());
	RefreshSteps(Row);
	RefreshRewards(bDefined ? &Definition : nullptr);

	const UVandrelQuestLogState* Log = QuestLog();
	// A missing quest-log state reads as tracked, matching FillRows, so the button then says
	// UNTRACK.
	const bool bTracked = Log == nullptr || Log->IsTracked(TrackingCharacter(), Quest.QuestId);
	if (DetailTrackButtonLabel != nullptr)
	{
		DetailTrackButtonLabel->SetText(bTracked ? NSLOCTEXT("Vandrel", "MapUntrack", "UNTRACK")
		                                         : NSLOCTEXT("Vandrel", "MapTrack", "TRACK"));
	}
	ShowTrackButton(DetailTrackButton, IsActive(Quest));
}

// Builds the step lines anew on each call, so nothing may hold on to an old line. A null list
// holder skips the steps altogether.
void UVandrelMapWidget::RefreshSteps(const FVandrelMapQuestRow& Row)
{
	if (DetailStepList == nullptr)
	{
		return;
	}
	DetailStepList->ClearChildren();
	const bool bCompleted = IsCompleted(Row.Quest);
	for (const FVandrelJournalStep& Step : Row.Quest.Steps)
	{
		// A completed quest shows all its steps ticked, even one whose own flag is still false.
		const bool bTicked = Step.bSatisfied || bCompleted;
		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();
		UVandrelTickMark* Tick = WidgetTree->ConstructWidget<UVandrelTickMark>();
		Tick->CopyLook(DetailTickTemplate);
		Tick->Shape = EVandrelTickShape::Box;
		Tick->SetTicked(bTicked);
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Tick))
		{
			Slot->SetVerticalAlignment(VAlign_Center);
			Slot->SetPadding(FMargin(0.0f, 0.0f, 12.0f, 0.0f));
		}
		const UTextBlock* Look =
		    bTicked && DetailStepDoneTemplate != nullptr ? DetailStepDoneTemplate : DetailStepTemplate;
		UTextBlock* Text = VandrelIconCell::CloneText(
		    *WidgetTree, Look, FText::FromString(VandrelQuestLog::TrackerStepText(Step)));
		Text->SetAutoWrapText(true);
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Text))
		{
			// Fill gives the text the width left beside the tick, so long steps wrap inside the
			// column.
			Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		if (UVerticalBoxSlot* Slot = DetailStepList->AddChildToVerticalBox(Line))
		{
			Slot->SetPadding(FMargin(0.0f, 5.0f, 0.0f, 5.0f));
		}
	}
}

// A null definition clears the rewards and hides their panel. The figures are rebuilt each time
// and the count restarts at zero, so nothing of the previous quest remains.
void UVandrelMapWidget::RefreshRewards(const FVandrelQuestDefinition* Definition)
{
	if (DetailRewardFigures != nullptr)
	{
		DetailRewardFigures->ClearChildren();
	}
	RewardFigureCount = 0;
	if (Definition != nullptr)
	{
		if (Definition->RewardExperience > 0)
		{
			AddRewardFigure(NSLOCTEXT("Vandrel", "MapRewardExperience", "Experience"),
			                FText::FromString(VandrelUIText::GroupThousands(Definition->RewardExperience)));
		}
		if (Definition->RewardCopper > 0)
		{
			AddRewardFigure(NSLOCTEXT("Vandrel", "MapRewardMoney", "Money"),
			                VandrelQuestFrame::MoneyText(Definition->RewardCopper));
		}
	}
	SetShown(DetailRewardFigures, RewardFigureCount > 0, ESlateVisibility::SelfHitTestInvisible);
	const int32 Tiles = ShowRewardItems(Definition != nullptr ? Definition->RewardItemIds : TArray<FName>());
	// Counts what was really added, not what the definition promises. Experience 250, no copper
	// and no items gives 1 + 0, so the panel shows; a figure without its holder is never counted.
	SetShown(DetailRewardsPanel, RewardFigureCount + Tiles >= 1, ESlateVisibility::SelfHitTestInvisible);
}

void UVandrelMapWidget::AddRewardFigure(const FText& Label, const FText& Value)
{
	if (DetailRewardFigures == nullptr)
	{
		return;
	}
	UBorder* Figure = WidgetTree->ConstructWidget<UBorder>();
	if (RewardFigureTemplate != nullptr)
	{
		Figure->SetBrush(RewardFigureTemplate->GetBrush());
		Figure->SetPadding(RewardFigureTemplate->GetPadding());
	}
	else
	{
		Figure->SetPadding(FMargin(14.0f));
	}
	UVerticalBox* Column = WidgetTree->ConstructWidget<UVerticalBox>();
	Column->AddChildToVerticalBox(VandrelIconCell::CloneText(*WidgetTree, RewardFigureTemplateLabel, Label));
	Column->AddChildToVerticalBox(VandrelIconCell::CloneText(*WidgetTree, RewardFigureTemplateValue, Value));
	Figure->SetContent(Column);
	if (UHorizontalBoxSlot* Slot = DetailRewardFigures->AddChildToHorizontalBox(Figure))
	{
		Slot->SetPadding(FMargin(0.0f, 0.0f, 16.0f, 0.0f));
	}
	++RewardFigureCount;
}

int32 UVandrelMapWidget::ShowRewardItems(const TArray<FName>& ItemIds)
{
	return RewardTiles != nullptr ? RewardTiles->Fill(DetailRewardItems, ItemIds) : 0;
}

// ---- TRACK/UNTRACK and following the world ---------------------------------------------------

void UVandrelMapWidget::HandleTrackClicked()
{
	UVandrelQuestLogState* Log = QuestLog();
	const FName QuestId = GetSelectedRowQuestId();
	if (Log == nullptr || QuestId.IsNone())
	{
		return;
	}
	const FString Character = TrackingCharacter();
	// The state's announcement redraws the list and the detail.
	Log->SetTracked(Character, QuestId, !Log->IsTracked(Character, QuestId), Journal.Quests);
}

void UVandrelMapWidget::HandleJournalChanged(const FVandrelJournalSnapshot& InJournal)
{
	// Taken before the rows change. If the quest is gone from the list shown, for instance because
	// it was just completed while ACTIVE is open, the selection clears and the list does not
	// switch.
	const FName Remembered = GetSelectedRowQuestId();
	Journal = InJournal;
	SelectedRow = -1;
	RebuildQuestList();
	int32 Found = -1;
	for (int32 Index = 0; Index < QuestRows.Num() && !Remembered.IsNone(); ++Index)
	{
		if (QuestRows[Index].Quest.QuestId == Remembered)
		{
			Found = Index;
			break;
		}
	}
	SelectRow(Found);
}

void UVandrelMapWidget::HandleContentReady(int32 ContentVersion)
{
	(void)ContentVersion;
	// SelectRow below draws the marks again, because the turn-in people behind the highlight are
	// read from definitions during the list rebuild.
	RebuildMarks();
	RebuildQuestList();
	// The argument is the index the rebuild has just found, not the one from before it. The call
	// brings the marks and the detail up to date.
	SelectRow(SelectedRow);
}

void UVandrelMapWidget::HandleCatalogueChanged(EVandrelServiceState State)
{
	(void)State;
	ShowRegion();
	RebuildQuestList();
	SelectRow(SelectedRow);
}

// Follows a selection made elsewhere, switching lists if needed. When the state's quest is already
// selected, none, or not in the journal, it only redraws. That also ends the round trip from
// SelectRow, which writes the same id it has just selected.
void UVandrelMapWidget::HandleQuestLogChanged()
{
	const UVandrelQuestLogState* Log = QuestLog();
	const FName Selected = Log != nullptr ? Log->GetSelectedQuest() : NAME_None;
	if (!Selected.IsNone() && Selected != GetSelectedRowQuestId() &&
	    VandrelJournal::FindQuest(Journal, Selected))
	{
		SelectQuest(Selected);
		return;
	}
	RebuildQuestList();
	// RefreshDetail and not SelectRow, so that toggling TRACK leaves the detail scrolled where it
	// was.
	RefreshDetail();
}
