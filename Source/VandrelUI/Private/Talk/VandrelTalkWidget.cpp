/*
 * Runs the conversation window from opening to farewell. OpenTalk makes the frame; an answer given
 * to ShowAnswer becomes ShownAnswer, from which the list or one quest's page is drawn. PageAnswer
 * is the copy a page works on, so the list can be rebuilt from ShownAnswer. View says what is up:
 * 1 the list, 2 a quest page, 3 a finished hand-in. Clicks turn into requests on the player
 * controller. DrawQuestPage must run before DrawButtons, because it sets the PageKind the buttons
 * follow. The tick watches for death, distance and a closed counter, and CloseConversation ends
 * it.
 */
#include "VandrelTalkWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/OverlaySlot.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/WrapBox.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelChoiceCard.h"
#include "VandrelContentClient.h"
#include "VandrelHudWidget.h"
#include "VandrelJournal.h"
#include "VandrelNpc.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelReach.h"
#include "VandrelRefusalWords.h"
#include "VandrelRewardTiles.h"
#include "VandrelTalkClose.h"
#include "VandrelTalkFarewell.h"
#include "VandrelTalkFrame.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkPreview.h"
#include "VandrelUILog.h"
#include "VandrelVendorWidget.h"
#include "VandrelWindowClass.h"
#include "VandrelWindowInput.h"

// A button's OnClicked carries no argument, so a row button is bound to its own small object that
// remembers the slot and passes it to ClickRow.
IMPLEMENT_VANDREL_CLASS(UVandrelTalkRowHandle, VandrelUI)
{
	using ThisClass = UVandrelTalkRowHandle;
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Property(TEXT("Row"), &ThisClass::Row, CPF_None)
	    .Function(TEXT("HandleClicked"), &ThisClass::HandleClicked);
}

// Dynamic delegates find their target by function name, so a handler bound with AddUniqueDynamic
// has to be registered here under its exact name. RowHandles and RewardTiles are registered as
// properties so that the garbage collector sees the frame's hold on them; a delegate alone does
// not keep its object alive.
IMPLEMENT_VANDREL_CLASS(UVandrelTalkWidget, VandrelUI)
{
	using ThisClass = UVandrelTalkWidget;
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("CloseMarginUu"), &ThisClass::CloseMarginUu)
	    .Property(TEXT("RowHandles"), &ThisClass::RowHandles, CPF_Transient)
	    .Property(TEXT("RewardTiles"), &ThisClass::RewardTiles, CPF_Transient)
	    .Function(TEXT("CloseTalkFrame"), &ThisClass::CloseTalkFrame)
	    .Function(TEXT("HandleActClicked"), &ThisClass::HandleActClicked)
	    .Function(TEXT("HandleDeclineClicked"), &ThisClass::HandleDeclineClicked)
	    .Function(TEXT("HandleJournalChanged"), &ThisClass::HandleJournalChanged)
	    .Function(TEXT("HandlePreviewContentReady"), &ThisClass::HandlePreviewContentReady);
}

// The _C ending names the class generated from the widget blueprint, which is what a widget is
// created from, not the blueprint asset.
const TCHAR* const UVandrelTalkWidget::ClassPath = TEXT("/Game/UI/WBP_VandrelTalk.WBP_VandrelTalk_C");

namespace
{
// The balance number CheckWalkAway reads from the bundle as the talk reach.
const TCHAR* const ReachKey = TEXT("npc_talk_reach_uu");
const TCHAR* const CounterSizeName = TEXT("VendorCardSize");

// A text child set and shown: collapsed when the text is empty.
void Show(UTextBlock* Block, const FText& Text)
{
	// A child may be absent from the layout, so null is accepted here and callers need no check of
	// their own.
	if (Block == nullptr)
	{
		return;
	}
	Block->SetText(Text);
	// Shown text ignores the pointer, so a click on a row's words reaches the button that holds
	// them.
	Block->SetVisibility(Text.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
}

void Hide(UTextBlock* Block)
{
	Show(Block, FText());
}

void ShowPanel(UWidget* Panel, bool bShown)
{
	if (Panel != nullptr)
	{
		// SelfHitTestInvisible lets clicks through the panel itself but still gives them to its
		// children, which the row and button panels need.
		Panel->SetVisibility(bShown ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	}
}

// A button and, when it sits in one, its size box alike.
void ShowButton(UButton* Button, bool bShown)
{
	if (Button == nullptr)
	{
		return;
	}
	const ESlateVisibility Visibility = bShown ? ESlateVisibility::Visible : ESlateVisibility::Collapsed;
	Button->SetVisibility(Visibility);
	// The box has a size of its own, so collapsing just the button would leave a gap in the
	// layout.
	if (USizeBox* Box = Cast<USizeBox>(Button->GetParent()))
	{
		Box->SetVisibility(Visibility);
	}
}

FString RowKindWord(EVandrelTalkRowKind Kind)
{
	switch (Kind)
	{
	case EVandrelTalkRowKind::Quest:
		return TEXT("quest");
	case EVandrelTalkRowKind::Wares:
		return TEXT("wares");
	case EVandrelTalkRowKind::Choice:
		return TEXT("choice");
	default:
		return TEXT("goodbye");
	}
}
} // namespace

void UVandrelTalkRowHandle::HandleClicked()
{
	if (Owner != nullptr)
	{
		Owner->ClickRow(Row);
	}
}

// ---- Opening and building -----------------------------------------------------

UVandrelTalkWidget* UVandrelTalkWidget::OpenTalk(APlayerController* Controller, UVandrelHudWidget* Hud,
                                                 const FVandrelTalkPreviewFlags& Flags)
{
	UVandrelTalkWidget* Frame = VandrelWindowClass::Make<UVandrelTalkWidget>(
	    Controller, ClassPath, TEXT("conversation frame"), TEXT("OpenTalk"));
	if (Frame == nullptr)
	{
		return nullptr;
	}
	// Remembers the cursor and input mode before TakeFocus changes them; CloseConversation hands
	// both values back when the frame closes.
	VandrelWindowInput::Note(*Controller, Frame->bCursorWasShown, Frame->bWasInCursorMode);
	Frame->Hud = Hud;
	// One staging at most, in this order; none outside a preview.
	FVandrelTalkPreviewFlags Kept;
	Kept.bPreview = Flags.bPreview;
	if (Flags.bPreview)
	{
		if (Flags.Option >= 0)
		{
			Kept.Option = Flags.Option;
		}
		else if (Flags.bTurnIn)
		{
			Kept.bTurnIn = true;
		}
		else if (Flags.bTalk)
		{
			Kept.bTalk = true;
		}
		else if (Flags.bProgress)
		{
			Kept.bProgress = true;
		}
		else if (Flags.bCompleted)
		{
			Kept.bCompleted = true;
		}
	}
	// Must be set before AddToViewport, which leads to NativeConstruct; that reads Flags to choose
	// between the player's journal and a stub one.
	Frame->Flags = Kept;
	Frame->bOpen = true;
	Frame->AddToViewport(ZOrder);
	Frame->TakeFocus();

	// Staging comes after AddToViewport because NativeConstruct clears the rows and the status,
	// and would wipe an answer shown earlier.
	if (Kept.bTurnIn || Kept.bTalk || Kept.bProgress || Kept.bCompleted)
	{
		// False means the content is not there yet. If a content client exists,
		// HandlePreviewContentReady runs the same staging again once the bundle arrives.
		if (!Frame->StageQuestPreview())
		{
			UE_LOG(LogVandrelUI, Log,
			       TEXT("%s: the quest preview waits for the bundle before it says it is ready"),
			       *Frame->GetName());
		}
	}
	else if (Kept.Option < 0)
	{
		if (Kept.bPreview && Hud == nullptr)
		{
			Frame->SetStatus(EVandrelTalkStatus::Quiet,
			                 NSLOCTEXT("Vandrel", "TalkPreviewEmpty",
			                           "A preview: nobody has been spoken to; nothing here reaches a zone."));
			UE_LOG(LogVandrelUI, Log,
			       TEXT("%s: journal screen ready for %s (preview: the conversation frame with no answer)"),
			       *Frame->GetName(), *Controller->GetName());
		}
	}
	else if (!Frame->StageChoicePreview())
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: the choice preview waits for the bundle before it says it is ready"),
		       *Frame->GetName());
	}
	return Frame;
}

// Looks the children up by name in the widget tree. A name that is missing, or that belongs to
// another widget type, leaves a null pointer, which is why the rest of the frame checks its
// children before using them.
void UVandrelTalkWidget::BindChildren()
{
	UWidgetTree* Tree = WidgetTree;
	if (Tree == nullptr)
	{
		return;
	}
	// The widget type is deduced from the member passed in, so changing a member's type also
	// changes what the lookup accepts.
	const auto Find = [Tree](auto*& Out, const TCHAR* Name)
	{
		using FWidgetType = std::remove_pointer_t<std::remove_reference_t<decltype(Out)>>;
		Out = Tree->FindWidget<FWidgetType>(FName(Name));
	};
	Find(TalkCard, TEXT("TalkCard"));
	Find(TalkPortrait, TEXT("TalkPortrait"));
	Find(TalkTitle, TEXT("TalkTitle"));
	Find(TalkName, TEXT("TalkName"));
	Find(TalkScroll, TEXT("TalkScroll"));
	Find(TalkQuestName, TEXT("TalkQuestName"));
	Find(TalkLeadLine, TEXT("TalkLeadLine"));
	Find(TalkLine, TEXT("TalkLine"));
	Find(ChoicePrompt, TEXT("ChoicePrompt"));
	Find(TalkRows, TEXT("TalkRows"));
	// Slots are named from 0, as in TalkRow0 and TalkRowWords0, while the labels drawn on them
	// start at 1.
	for (int32 Slot = 0; Slot < RowSlots; ++Slot)
	{
		Find(TalkRowButtons[Slot], *FString::Printf(TEXT("TalkRow%d"), Slot));
		Find(TalkRowNumbers[Slot], *FString::Printf(TEXT("TalkRowNumber%d"), Slot));
		Find(TalkRowWords[Slot], *FString::Printf(TEXT("TalkRowWords%d"), Slot));
		Find(TalkRowGlyphs[Slot], *FString::Printf(TEXT("TalkRowGlyph%d"), Slot));
		Find(TalkRowMarkGold[Slot], *FString::Printf(TEXT("TalkRowMarkGold%d"), Slot));
		Find(TalkRowMarkGrey[Slot], *FString::Printf(TEXT("TalkRowMarkGrey%d"), Slot));
		Find(TalkRowMarkBlue[Slot], *FString::Printf(TEXT("TalkRowMarkBlue%d"), Slot));
		Find(TalkRowLit[Slot], *FString::Printf(TEXT("TalkRowLit%d"), Slot));
	}
	Find(StatusRow, TEXT("StatusRow"));
	Find(StatusQuietText, TEXT("StatusQuietText"));
	Find(StatusOutcomeText, TEXT("StatusOutcomeText"));
	Find(StatusRefusalText, TEXT("StatusRefusalText"));
	Find(QuestObjectivesPanel, TEXT("QuestObjectivesPanel"));
	Find(QuestObjectivesText, TEXT("QuestObjectivesText"));
	Find(QuestStepsText, TEXT("QuestStepsText"));
	Find(QuestProgressPanel, TEXT("QuestProgressPanel"));
	Find(QuestProgressText, TEXT("QuestProgressText"));
	Find(QuestRewardsPanel, TEXT("QuestRewardsPanel"));
	Find(QuestMoneyText, TEXT("QuestMoneyText"));
	Find(QuestExperienceText, TEXT("QuestExperienceText"));
	Find(QuestRewardItems, TEXT("QuestRewardItems"));
	Find(TalkButtons, TEXT("TalkButtons"));
	Find(AcceptButton, TEXT("AcceptButton"));
	Find(AcceptButtonLabel, TEXT("AcceptButtonLabel"));
	Find(DeclineButton, TEXT("DeclineButton"));
	Find(DeclineButtonLabel, TEXT("DeclineButtonLabel"));
	Find(RewardTileTemplate, TEXT("RewardTileTemplate"));
	Find(RewardTileTemplateSize, TEXT("RewardTileTemplateSize"));
	Find(RewardIconTemplate, TEXT("RewardIconTemplate"));
	Find(RewardIconTemplateFrame, TEXT("RewardIconTemplateFrame"));
	Find(RewardIconTemplateGround, TEXT("RewardIconTemplateGround"));
	Find(RewardIconTemplateImage, TEXT("RewardIconTemplateImage"));
	Find(RewardInitialTemplate, TEXT("RewardInitialTemplate"));
	Find(RewardNameTemplate, TEXT("RewardNameTemplate"));
}

// Binds the children and buttons, takes a first journal and draws an empty frame. The order
// matters: BindChildren fills the pointers that the bindings, the reward tiles and the drawing
// below depend on.
void UVandrelTalkWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	BindChildren();
	if (AcceptButton != nullptr)
	{
		// AddUnique, so a second construct of the same widget does not make one click act twice.
		AcceptButton->OnClicked.AddUniqueDynamic(this, &UVandrelTalkWidget::HandleActClicked);
	}
	if (DeclineButton != nullptr)
	{
		DeclineButton->OnClicked.AddUniqueDynamic(this, &UVandrelTalkWidget::HandleDeclineClicked);
	}
	RowHandles.Reset();
	for (int32 Slot = 0; Slot < RowSlots; ++Slot)
	{
		if (TalkRowButtons[Slot] == nullptr)
		{
			continue;
		}
		UVandrelTalkRowHandle* Handle = NewObject<UVandrelTalkRowHandle>(this);
		Handle->Owner = this;
		// The slot is stored because a missing button is skipped above, after which a handle's
		// place in RowHandles no longer equals its slot.
		Handle->Row = Slot;
		RowHandles.Add(Handle);
		TalkRowButtons[Slot]->OnClicked.AddUniqueDynamic(Handle, &UVandrelTalkRowHandle::HandleClicked);
	}
	// Made once and kept over a later construct. It is given the template children, so it has to
	// come after BindChildren.
	if (RewardTiles == nullptr)
	{
		RewardTiles = NewObject<UVandrelRewardTiles>(this);
		RewardTiles->Setup(this, {RewardTileTemplate, RewardTileTemplateSize, RewardIconTemplate,
		                          RewardIconTemplateFrame, RewardIconTemplateGround, RewardIconTemplateImage,
		                          RewardInitialTemplate, RewardNameTemplate});
	}
	if (TalkPortrait != nullptr)
	{
		TalkPortrait->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (TalkTitle != nullptr)
	{
		TalkTitle->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (!Flags.bPreview)
	{
		const APlayerController* Controller = GetOwningPlayer();
		AVandrelPlayerState* State =
		    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
		// bJournalBound keeps the binding single, and JournalSource remembers which state was
		// bound so that NativeDestruct unbinds from that one.
		if (State != nullptr && !bJournalBound)
		{
			State->OnJournalChanged.AddUniqueDynamic(this, &UVandrelTalkWidget::HandleJournalChanged);
			JournalSource = State;
			bJournalBound = true;
			// The delegate reports later changes, not the present state, so the current journal is
			// copied here to start with.
			Journal = State->GetJournal();
		}
	}
	else
	{
		// A preview has no player state to ask. The turn-in and completed stagings get the journal
		// with the gather at 5 of 5, the others the one at 2 of 5.
		Journal = Flags.bTurnIn || Flags.bCompleted ? VandrelTalkPreview::JournalReady()
		                                            : VandrelTalkPreview::JournalInProgress();
	}
	// Drawn with no rows and no answer, so that whatever text the layout was authored with is
	// hidden until an answer arrives.
	Rows.Reset();
	DrawRows();
	DrawQuestPage();
	DrawButtons();
	SetStatus(EVandrelTalkStatus::Quiet, FText());
	// The margin comes from config. CheckWalkAway treats zero or less as no margin, so the log
	// tells which of the two cases this run is in.
	if (CloseMarginUu > 0.0f)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: the frame closes on walking %.0f uu past the bundle's reach"),
		       *GetName(), CloseMarginUu);
	}
	else
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("%s: CloseMarginUu is %.0f -- DefaultGame.ini's [/Script/VandrelUI.VandrelTalkWidget] has "
		         "no margin, so the frame closes the moment the pawn is past the zone's own reach"),
		    *GetName(), CloseMarginUu);
	}
}

void UVandrelTalkWidget::NativeDestruct()
{
	if (bJournalBound)
	{
		// Unbinds from the remembered state, since the controller may have another player state by
		// now, or none. A state that is already gone needs no unbinding.
		if (AVandrelPlayerState* State = JournalSource.Get())
		{
			State->OnJournalChanged.RemoveDynamic(this, &UVandrelTalkWidget::HandleJournalChanged);
		}
		JournalSource.Reset();
		bJournalBound = false;
	}
	// A preview closed while it still waits for the bundle would otherwise stay bound to the
	// content client.
	if (UVandrelContentClient* Client = PreviewContent.Get())
	{
		Client->OnContentReady.RemoveDynamic(this, &UVandrelTalkWidget::HandlePreviewContentReady);
	}
	PreviewContent.Reset();
	if (RewardTiles != nullptr)
	{
		// The frame may be destroyed without going through CloseConversation, so an open tooltip
		// is closed here as well.
		RewardTiles->CloseTooltip();
	}
	UUserWidget::NativeDestruct();
}

void UVandrelTalkWidget::TakeFocus()
{
	APlayerController* Controller = GetOwningPlayer();
	// After closing, bOpen is false and a late call no longer takes the input back.
	if (Controller == nullptr || !bOpen)
	{
		return;
	}
	VandrelWindowInput::Take(*Controller, this, false);
}

const UVandrelContentClient* UVandrelTalkWidget::Content() const
{
	return MutableContent();
}

UVandrelContentClient* UVandrelTalkWidget::MutableContent() const
{
	// The result is null when there is no game instance or it has no such subsystem, so callers
	// have to check it.
	const UGameInstance* Instance = GetGameInstance();
	return Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
}

FString UVandrelTalkWidget::ControllerName() const
{
	const APlayerController* Controller = GetOwningPlayer();
	return Controller != nullptr ? Controller->GetName() : FString(TEXT("nobody"));
}

// ---- Answers ------------------------------------------------------------------------

void UVandrelTalkWidget::ShowAnswer(const FVandrelTalkAnswer& Answer)
{
	// A refusal changes the status line and nothing else. The list or page the player acted on
	// stays up, and ShownAnswer keeps the answer that the next click will use.
	if (!Answer.Reason.IsNone())
	{
		SetStatus(EVandrelTalkStatus::Refusal, VandrelRefusalWords::Talk(Answer.Reason, Answer.Detail).Text);
		return;
	}
	// From here on the tick checks the distance to this answer's person, and ShownAnswer has to be
	// set before any view is drawn from it.
	bAnswered = true;
	ShownAnswer = Answer;
	Show(TalkName, FText::FromString(Answer.Name));
	if (Answer.bActed)
	{
		ShowActAnswer();
		return;
	}

	const bool bAsks = Answer.Choice.Options.Num() > 0;
	const bool bListFirst = bAsks || Answer.LeadLines.Num() > 0;
	FString ViewWord;
	// One quest and nothing else to say goes straight to its page. The false marks it as opened at
	// once, so declining closes the frame. An answer with one quest and a counter goes to the
	// list.
	if (!bListFirst && Answer.Entries.Num() == 1 && Answer.VendorId.IsNone())
	{
		ViewWord = TEXT("quest page");
		ShowQuestPage(0, false);
	}
	else
	{
		// A counter beside a question is still the list.
		ViewWord = VandrelTalkFrame::OpeningWord(VandrelTalkFrame::Opening(Answer));
		ShowList();
	}

	bool bRefusal = false;
	const FText Outcome = VandrelTalkFrame::ChoiceOutcomeText(Answer.Choice, bRefusal);
	// With no recorded outcome the text is empty, which collapses all three status lines and so
	// also removes an earlier "Choosing...".
	SetStatus(bRefusal ? EVandrelTalkStatus::Refusal : EVandrelTalkStatus::Outcome, Outcome);

	int32 Drawn = 0;
	for (int32 Slot = 0; Slot < RowSlots; ++Slot)
	{
		Drawn += Slot < Rows.Num() ? 1 : 0;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s answers with %d quest row(s)%s%s -- the %s, %d row(s) drawn"),
	       *GetName(), *Answer.NpcId.ToString(), Answer.Entries.Num(),
	       Answer.VendorId.IsNone() ? TEXT("") : TEXT(", a counter"), bAsks ? TEXT(", a question") : TEXT(""),
	       *ViewWord, Drawn);
}

// Handles the answer to an accept or a hand-in. A hand-in replaces the page with the closing line
// and a Goodbye row. Any other act leaves the page on screen and words the status; PageAnswer has
// already moved to the new answer, so the next journal change redraws the page and its buttons
// from it.
void UVandrelTalkWidget::ShowActAnswer()
{
	PageAnswer = ShownAnswer;
	const FText Name = FText::FromString(ShownAnswer.QuestName);
	if (VandrelTalk::IsCompleteLine(ShownAnswer))
	{
		View = 3;
		ShowLine(ShownAnswer.Line, ShownAnswer.QuestName);
		Hide(TalkLeadLine);
		Hide(ChoicePrompt);
		// An acted answer lists Goodbye alone, so this gives a single row.
		Rows = VandrelTalkFrame::Rows(ShownAnswer, VandrelTalkFrame::MaxRows);
		DrawRows();
		// With View at 3 the page kind becomes Completed, which hides the objectives and rewards
		// of the page before it.
		DrawQuestPage();
		DrawButtons();
		SetStatus(EVandrelTalkStatus::Outcome, VandrelQuestFrame::CompletedText(ShownAnswer.QuestName));
		return;
	}
	SetStatus(EVandrelTalkStatus::Outcome, VandrelQuestFrame::AcceptedText(ShownAnswer.QuestName));
	(void)Name;
}

void UVandrelTalkWidget::ShowLine(const FString& Line, const FString& QuestName)
{
	Show(TalkLine, VandrelTalkFrame::QuotedLine(Line));
	Show(TalkQuestName, FText::FromString(QuestName));
	if (TalkScroll != nullptr)
	{
		// A long earlier text may have been scrolled down; the new line should be read from its
		// start.
		TalkScroll->ScrollToStart();
	}
}

// Draws the list from ShownAnswer, both for a fresh answer and when the player comes back from a
// quest's page. PageAnswer and bFromList are put back too, so nothing of the page left behind
// carries over.
void UVandrelTalkWidget::ShowList()
{
	View = 1;
	PageAnswer = ShownAnswer;
	bFromList = false;

	FString Line;
	// With quests on offer, the answer's own line can belong to one of them, so the person's
	// greeting is fetched from the bundle instead, and the name is used when the bundle lacks the
	// person. Without quests the answer's line is the greeting already.
	if (ShownAnswer.Entries.Num() == 0)
	{
		Line = ShownAnswer.Line.IsEmpty() ? ShownAnswer.Name : ShownAnswer.Line;
	}
	else
	{
		const UVandrelContentClient* Client = Content();
		FVandrelNpcDefinition Npc;
		if (Client != nullptr && Client->FindNpc(ShownAnswer.NpcId, Npc))
		{
			FName Used;
			Line = VandrelTalk::LineOrGreeting(Npc, FName(TEXT("greeting")), Used);
		}
		else
		{
			Line = ShownAnswer.Name;
		}
	}
	ShowLine(Line, FString());

	const FVandrelChoiceCard Card = VandrelChoice::ComposeCard(ShownAnswer);
	Show(TalkLeadLine, FText::FromString(Card.LeadText));
	Show(ChoicePrompt, Card.bAsks ? FText::FromString(ShownAnswer.Choice.Prompt) : FText());
	const int32 Hidden = VandrelTalkFrame::HiddenOptions(ShownAnswer);
	// The card cannot show these options and the player is not told, so the log names the count.
	// Five options with three drawn give 2 hidden.
	if (Hidden > 0)
	{
		const int32 Options = ShownAnswer.Choice.Options.Num();
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: %s asks %s with %d option(s) and the frame draws %d; %d are not shown"), *GetName(),
		       *ShownAnswer.NpcId.ToString(), *ShownAnswer.Choice.ChoiceId.ToString(), Options,
		       Options - Hidden, Hidden);
	}
	Rows = VandrelTalkFrame::Rows(ShownAnswer, VandrelTalkFrame::MaxRows);
	DrawRows();
	// With View at 1 the page kind is None, so this call clears the panels a quest page may have
	// left up.
	DrawQuestPage();
	DrawButtons();
}

// ---- Rows ---------------------------------------------------------------------------

void UVandrelTalkWidget::DrawRows()
{
	// Runs over the slots, not the rows, so slots that a longer list used before are hidden again.
	for (int32 Slot = 0; Slot < RowSlots; ++Slot)
	{
		const bool bDrawn = Slot < Rows.Num();
		ShowButton(TalkRowButtons[Slot], bDrawn);
		UTextBlock* Marks[3] = {TalkRowMarkGold[Slot], TalkRowMarkGrey[Slot], TalkRowMarkBlue[Slot]};
		// All three inks are cleared first, because the slot may have shown a mark of another
		// colour in the last drawing.
		for (UTextBlock* Mark : Marks)
		{
			Hide(Mark);
		}
		if (!bDrawn)
		{
			Hide(TalkRowGlyphs[Slot]);
			if (TalkRowLit[Slot] != nullptr)
			{
				TalkRowLit[Slot]->SetVisibility(ESlateVisibility::Collapsed);
			}
			continue;
		}
		const FVandrelTalkRow& One = Rows[Slot];
		Show(TalkRowNumbers[Slot], VandrelTalkFrame::RowNumberText(Slot));
		Show(TalkRowWords[Slot], One.Words);
		// Empty for a quest row, which collapses this block and leaves the place to the coloured
		// mark below.
		Show(TalkRowGlyphs[Slot], FText::FromString(VandrelTalkFrame::RowGlyph(One.Kind)));
		// The row's index refers to ShownAnswer.Entries, so the entry is checked again before it
		// is read.
		if (One.Kind == EVandrelTalkRowKind::Quest && ShownAnswer.Entries.IsValidIndex(One.Index))
		{
			const FVandrelTalkEntry& Entry = ShownAnswer.Entries[One.Index];
			const EVandrelMarkInk Ink = VandrelTalkFrame::EntryInk(Entry);
			// Any ink other than gold or blue falls to the grey block.
			UTextBlock* Mark = Ink == EVandrelMarkInk::Gold   ? Marks[0]
			                   : Ink == EVandrelMarkInk::Blue ? Marks[2]
			                                                  : Marks[1];
			Show(Mark, FText::FromString(VandrelTalkFrame::EntryGlyph(Entry)));
		}
		if (TalkRowLit[Slot] != nullptr)
		{
			// The light marks the wares row while the counter opened from it is still up;
			// TickCounterLight keeps the flag.
			TalkRowLit[Slot]->SetVisibility(One.Kind == EVandrelTalkRowKind::Wares && bCounterRowLit
			                                    ? ESlateVisibility::HitTestInvisible
			                                    : ESlateVisibility::Collapsed);
		}
	}
	if (TalkRows != nullptr)
	{
		TalkRows->SetVisibility(Rows.Num() > 0 ? ESlateVisibility::SelfHitTestInvisible
		                                       : ESlateVisibility::Collapsed);
	}
}

// Words the rows as the player sees them, for example "1. Show me your wares. (wares) | 2.
// Goodbye. (goodbye)".
FString UVandrelTalkWidget::DescribeRows() const
{
	TArray<FString> Each;
	for (int32 Index = 0; Index < Rows.Num(); ++Index)
	{
		Each.Add(FString::Printf(TEXT("%s %s (%s)"), *VandrelTalkFrame::RowNumberText(Index).ToString(),
		                         *Rows[Index].Words.ToString(), *RowKindWord(Rows[Index].Kind)));
	}
	return FString::Join(Each, TEXT(" | "));
}

// The one entry point for picking a row: the row handles call it, and the quest preview uses it to
// open a page.
void UVandrelTalkWidget::ClickRow(int32 Row)
{
	// A click can arrive after the frame has closed or after the rows have changed, so the slot is
	// checked against the present rows.
	if (!bOpen || !Rows.IsValidIndex(Row) || Row >= RowSlots)
	{
		return;
	}
	// Copied, because ShowQuestPage empties Rows and a reference into it would dangle.
	const FVandrelTalkRow One = Rows[Row];
	switch (One.Kind)
	{
	case EVandrelTalkRowKind::Quest:
		ShowQuestPage(One.Index, true);
		break;
	case EVandrelTalkRowKind::Wares:
		OpenCounter();
		break;
	case EVandrelTalkRowKind::Choice:
		SendChoice(One.Index);
		break;
	default:
		UE_LOG(LogVandrelUI, Log, TEXT("%s: Goodbye pressed at %s"), *GetName(),
		       *ShownAnswer.NpcId.ToString());
		CloseConversation();
		break;
	}
}

void UVandrelTalkWidget::SendChoice(int32 OptionIndex)
{
	AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(GetOwningPlayer());
	if (Game == nullptr)
	{
		SetStatus(EVandrelTalkStatus::Refusal,
		          NSLOCTEXT("Vandrel", "ChoiceNoController", "This build has no zone controller to ask."));
		return;
	}
	const FVandrelTalkChoice& Choice = ShownAnswer.Choice;
	// The index was taken when the rows were made, so it is checked against the answer held now.
	// Without a person there is nobody to send the choice to.
	if (!Choice.Options.IsValidIndex(OptionIndex) || ShownAnswer.NpcId.IsNone())
	{
		SetStatus(EVandrelTalkStatus::Refusal,
		          NSLOCTEXT("Vandrel", "ChoiceNothingAsked", "Nothing was asked."));
		return;
	}
	const FName OptionId = Choice.Options[OptionIndex].Id;
	// Set before the request, so that an answer coming back during the call is not overwritten by
	// "Choosing...".
	SetStatus(EVandrelTalkStatus::Quiet, NSLOCTEXT("Vandrel", "ChoiceSending", "Choosing..."));
	Game->ServerRequestTalkChoice(ShownAnswer.NpcId, Choice.ChoiceId, OptionId);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: option %s of %s sent at %s"), *GetName(), *OptionId.ToString(),
	       *Choice.ChoiceId.ToString(), *ShownAnswer.NpcId.ToString());
}

// ---- The counter ----------------------------------------------------------------------

UVandrelVendorWidget* UVandrelTalkWidget::OpenCounterWidget(FName VendorId) const
{
	if (const UVandrelHudWidget* Display = Hud.Get())
	{
		UVandrelVendorWidget* Open = Display->GetOpenVendor();
		return Open != nullptr && Open->GetVendorId() == VendorId ? Open : nullptr;
	}
	UVandrelVendorWidget* Own = PreviewCounter.Get();
	return Own != nullptr && Own->IsInViewport() ? Own : nullptr;
}

// Opens the person's counter beside the frame, or goes back to it when it is already open. A HUD
// is used when there is one; without it a preview makes its own counter, and outside a preview the
// player is told that no HUD is up.
void UVandrelTalkWidget::OpenCounter()
{
	if (ShownAnswer.VendorId.IsNone())
	{
		SetStatus(EVandrelTalkStatus::Refusal,
		          NSLOCTEXT("Vandrel", "TalkNoCounter", "This person keeps no counter."));
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: Show me your wares. pressed for %s at %s"), *GetName(),
	       *ShownAnswer.VendorId.ToString(), *ShownAnswer.NpcId.ToString());
	UVandrelVendorWidget* Counter = nullptr;
	if (UVandrelHudWidget* Display = Hud.Get())
	{
		// A second press while the counter is up must not open it again; it still goes through the
		// placing and focus steps below.
		if (OpenCounterWidget(ShownAnswer.VendorId) == nullptr)
		{
			Display->OpenVendor(ShownAnswer.VendorId);
		}
		Counter = Display->GetOpenVendor();
	}
	else if (Flags.bPreview)
	{
		Counter = OpenCounterWidget(ShownAnswer.VendorId);
		if (Counter == nullptr)
		{
			Counter = UVandrelVendorWidget::OpenVendor(GetOwningPlayer(), ShownAnswer.VendorId, true,
			                                           EVandrelVendorPreviewState::Stocked);
			PreviewCounter = Counter;
		}
	}
	if (Counter == nullptr)
	{
		SetStatus(EVandrelTalkStatus::Refusal,
		          NSLOCTEXT("Vandrel", "TalkNoCounterRoad", "No HUD is up to open the counter under."));
		return;
	}
	PlaceCounter(Counter);
	// These two let TickCounterLight notice when the counter is closed, and let CloseConversation
	// close it along with the frame.
	bCounterRequested = true;
	CounterVendorId = ShownAnswer.VendorId;
	// Takes the focus back after the counter is opened, so that Escape still reaches this frame.
	TakeFocus();
}

// Moves the counter to the right so that it does not stand over the conversation. Counter must not
// be null. A counter without the expected size box, or one whose box is not in an overlay, remains
// usable where it is.
void UVandrelTalkWidget::PlaceCounter(UVandrelVendorWidget* Counter)
{
	USizeBox* Card = Counter->WidgetTree != nullptr
	                     ? Counter->WidgetTree->FindWidget<USizeBox>(FName(CounterSizeName))
	                     : nullptr;
	if (Card == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("%s: the counter has no %s, so it stands where it was authored"),
		       *GetName(), CounterSizeName);
		return;
	}
	if (UOverlaySlot* Slot = Cast<UOverlaySlot>(Card->Slot))
	{
		Slot->SetHorizontalAlignment(HAlign_Right);
		// FMargin takes left, top, right and bottom: 64 units free on the right, 32 above and
		// below.
		Slot->SetPadding(FMargin(0.0f, 32.0f, 64.0f, 32.0f));
	}
}

// The counter can be closed by its own means, so its state is polled here. Once it is gone the
// request is dropped: the row goes dark, and closing the conversation no longer touches a counter
// opened later from elsewhere.
void UVandrelTalkWidget::TickCounterLight()
{
	bool bLit = false;
	if (bCounterRequested)
	{
		bLit = OpenCounterWidget(CounterVendorId) != nullptr;
		if (!bLit)
		{
			bCounterRequested = false;
		}
	}
	// The rows are redrawn just when the light changes, not on each tick.
	if (bLit != bCounterRowLit)
	{
		bCounterRowLit = bLit;
		DrawRows();
	}
}

// ---- Quest pages ------------------------------------------------------------------------

void UVandrelTalkWidget::ShowQuestPage(int32 EntryIndex, bool bInFromList)
{
	View = 2;
	bFromList = bInFromList;
	// Works on a copy, so ShownAnswer keeps its list for the way back.
	PageAnswer = VandrelTalkFrame::AnswerForRow(ShownAnswer, EntryIndex);
	ShowLine(PageAnswer.Line, PageAnswer.QuestName);
	Hide(TalkLeadLine);
	Hide(ChoicePrompt);
	// A page has no rows, not even Goodbye; it is left by its buttons or by Escape.
	Rows.Reset();
	DrawRows();
	// Sets PageKind, which DrawButtons and the log line below both read.
	DrawQuestPage();
	DrawButtons();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the %s page of %s%s"), *GetName(),
	       *VandrelQuestFrame::PageName(PageKind), *PageAnswer.QuestId.ToString(),
	       bFromList ? TEXT(", from the list") : TEXT(", at once"));
}

// Works out the page kind from View and PageAnswer and then fills or hides the three panels. It is
// safe to call in any view, since a kind of None hides them. The quest's details come from the
// bundle and its progress from the journal.
void UVandrelTalkWidget::DrawQuestPage()
{
	const bool bAsks = VandrelChoice::ComposeCard(PageAnswer).bAsks;
	PageKind = View == 2   ? VandrelQuestFrame::PageFor(PageAnswer, bAsks)
	           : View == 3 ? EVandrelQuestFramePage::Completed
	                       : EVandrelQuestFramePage::None;
	FVandrelQuestDefinition Quest;
	const UVandrelContentClient* Client = Content();
	// A quest the bundle lacks still has its page: the line and the buttons stay, while objectives
	// and rewards are left out.
	const bool bQuest = PageKind != EVandrelQuestFramePage::None && Client != nullptr &&
	                    Client->FindQuest(PageAnswer.QuestId, Quest);

	const bool bObjectives = bQuest && PageKind == EVandrelQuestFramePage::Detail;
	ShowPanel(QuestObjectivesPanel, bObjectives);
	Show(QuestObjectivesText, bObjectives ? FText::FromString(Quest.Summary) : FText());
	Show(QuestStepsText,
	     bObjectives ? FText::FromString(FString::Join(VandrelQuestFrame::StepLines(Quest), TEXT("\n")))
	                 : FText());

	TArray<FText> Unmet;
	// Unmet steps come from the journal, so this panel works without a bundle row. A quest that is
	// not in the journal gives no lines and the panel stays hidden.
	if (PageKind == EVandrelQuestFramePage::Progress)
	{
		if (const FVandrelJournalQuest* Held = VandrelJournal::FindQuest(Journal, PageAnswer.QuestId))
		{
			Unmet = VandrelQuestFrame::UnmetStepLines(*Held);
		}
	}
	ShowPanel(QuestProgressPanel, Unmet.Num() > 0);
	TArray<FString> UnmetWords;
	for (const FText& One : Unmet)
	{
		UnmetWords.Add(One.ToString());
	}
	Show(QuestProgressText, FText::FromString(FString::Join(UnmetWords, TEXT("\n"))));

	// Rewards are shown when the quest is offered and when it is handed in, but not on the
	// progress page between them.
	const bool bRewards =
	    bQuest &&
	    (PageKind == EVandrelQuestFramePage::Detail || PageKind == EVandrelQuestFramePage::Reward) &&
	    VandrelQuestFrame::HasRewards(Quest);
	ShowPanel(QuestRewardsPanel, bRewards);
	// An amount of zero or less is left out, so a quest that pays items alone shows no money line.
	Show(QuestMoneyText,
	     bRewards && Quest.RewardCopper > 0 ? VandrelQuestFrame::MoneyText(Quest.RewardCopper) : FText());
	Show(QuestExperienceText, bRewards && Quest.RewardExperience >= 1
	                              ? VandrelQuestFrame::ExperienceText(Quest.RewardExperience)
	                              : FText());
	// Also run without rewards, with an empty list, so that the count does not keep the number of
	// an earlier page.
	RewardTileCount =
	    RewardTiles != nullptr
	        ? RewardTiles->Fill(QuestRewardItems, bRewards ? Quest.RewardItemIds : TArray<FName>())
	        : 0;
	if (PageKind != EVandrelQuestFramePage::None)
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: quest frame on the %s page for %s -- %s, %d unmet step(s), %d reward tile(s)"),
		       *GetName(), *VandrelQuestFrame::PageName(PageKind), *PageAnswer.QuestId.ToString(),
		       bQuest ? TEXT("the bundle's row") : TEXT("no bundle row"), Unmet.Num(), RewardTileCount);
	}
}

void UVandrelTalkWidget::DrawButtons()
{
	// PageKind may be Completed in view 3; outside a quest page the buttons are given None
	// instead.
	const EVandrelQuestFramePage Kind = View == 2 ? PageKind : EVandrelQuestFramePage::None;
	const bool bPrimary = VandrelQuestFrame::IsPrimaryDrawn(Kind);
	const bool bSecondary = VandrelQuestFrame::IsSecondaryDrawn(Kind);
	Show(AcceptButtonLabel, VandrelQuestFrame::AcceptLabel(Kind));
	Show(DeclineButtonLabel, VandrelQuestFrame::DeclineLabel(Kind));
	ShowButton(AcceptButton, bPrimary);
	if (AcceptButton != nullptr)
	{
		// Being drawn and being pressable are separate rules, so the button can stand there greyed
		// out.
		AcceptButton->SetIsEnabled(VandrelQuestFrame::IsPrimaryPressable(Kind));
	}
	ShowButton(DeclineButton, bSecondary);
	ShowPanel(TalkButtons, bPrimary || bSecondary);
}

void UVandrelTalkWidget::HandleActClicked()
{
	// Guards against a click that arrives when no quest page is up, when PageAnswer may hold an
	// offer the player is not looking at.
	if (View != 2)
	{
		return;
	}
	switch (PageAnswer.Offer)
	{
	case EVandrelTalkOffer::Accept:
		SendTalkAct(EVandrelTalkAct::Accept);
		break;
	case EVandrelTalkOffer::TurnIn:
		SendTalkAct(EVandrelTalkAct::TurnIn);
		break;
	default:
		SetStatus(EVandrelTalkStatus::Refusal,
		          NSLOCTEXT("Vandrel", "TalkNothingOffered", "Nothing was offered."));
		break;
	}
}

void UVandrelTalkWidget::SendTalkAct(EVandrelTalkAct Act)
{
	AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(GetOwningPlayer());
	if (Game == nullptr)
	{
		SetStatus(EVandrelTalkStatus::Refusal,
		          NSLOCTEXT("Vandrel", "TalkNoController", "This build has no zone controller to ask."));
		return;
	}
	// The person comes from ShownAnswer and the quest from PageAnswer, because picking a row
	// changes the quest but not the person.
	if (ShownAnswer.NpcId.IsNone() || PageAnswer.QuestId.IsNone())
	{
		SetStatus(EVandrelTalkStatus::Refusal,
		          NSLOCTEXT("Vandrel", "TalkNothingOffered", "Nothing was offered."));
		return;
	}
	const bool bAccept = Act == EVandrelTalkAct::Accept;
	// Written before the request goes out, for the same reason as in SendChoice: a quick answer
	// must have the last word.
	SetStatus(EVandrelTalkStatus::Quiet, bAccept ? NSLOCTEXT("Vandrel", "TalkAccepting", "Accepting...")
	                                             : NSLOCTEXT("Vandrel", "TalkTurningIn", "Handing over..."));
	Game->ServerRequestTalkAct(ShownAnswer.NpcId, PageAnswer.QuestId, Act);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s sent for %s at %s"), *GetName(),
	       bAccept ? TEXT("accept") : TEXT("turn-in"), *PageAnswer.QuestId.ToString(),
	       *ShownAnswer.NpcId.ToString());
}

void UVandrelTalkWidget::HandleDeclineClicked()
{
	// Read before ShowList, which resets bFromList.
	const bool bBack = !VandrelTalkFrame::DeclineCloses(bFromList);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: declined %s at %s; %s"), *GetName(), *PageAnswer.QuestId.ToString(),
	       *ShownAnswer.NpcId.ToString(), bBack ? TEXT("back to the list") : TEXT("closed"));
	if (bBack)
	{
		ShowList();
		// ShowList does not touch the status, so a refusal or an "Accepting..." from the page is
		// cleared here.
		SetStatus(EVandrelTalkStatus::Quiet, FText());
		return;
	}
	CloseConversation();
}

// Keeps the journal current in every view, but redraws on a quest page alone, where unmet steps
// depend on it. The buttons follow because they are drawn after the page kind has been worked out
// again.
void UVandrelTalkWidget::HandleJournalChanged(const FVandrelJournalSnapshot& InJournal)
{
	Journal = InJournal;
	if (View == 2)
	{
		DrawQuestPage();
		DrawButtons();
	}
}

// ---- Status, keys, tick ------------------------------------------------------------------------

void UVandrelTalkWidget::SetStatus(EVandrelTalkStatus Kind, const FText& Text)
{
	// The order has to match the numeric values of EVandrelTalkStatus, since Kind is cast to an
	// index. The other two lines are emptied, so one status shows at a time, and an empty text
	// hides all three.
	UTextBlock* Lines[3] = {StatusQuietText, StatusOutcomeText, StatusRefusalText};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Show(Lines[Index], Index == static_cast<int32>(Kind) ? Text : FText());
	}
}

bool UVandrelTalkWidget::NativeSupportsKeyboardFocus() const
{
	// Without this the widget could not hold the keyboard focus, and NativeOnKeyDown would not get
	// Escape.
	return true;
}

FReply UVandrelTalkWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Marked as handled, so the same Escape does not go on to close something else. Other keys,
	// and Escape after closing, go to the base class.
	if (bOpen && InKeyEvent.GetKey() == EKeys::Escape)
	{
		CloseConversation();
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

void UVandrelTalkWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	if (RewardTiles != nullptr)
	{
		RewardTiles->Tick();
	}
	TickCounterLight();
	// Before the first answer there is no person to measure the distance to, and a preview's
	// person is stubbed and need not stand in the world.
	if (bOpen && bAnswered && !Flags.bPreview)
	{
		CheckWalkAway();
	}
}

// Closes the conversation when the player dies, walks too far off or the person is gone. Death is
// tested first because it needs neither the bundle's reach nor the person.
void UVandrelTalkWidget::CheckWalkAway()
{
	const APlayerController* Controller = GetOwningPlayer();
	const APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
	const AVandrelCharacter* Body = Cast<AVandrelCharacter>(Pawn);
	// The maximum has to be above zero, so a body whose health still reads 0 of 0 is not taken for
	// dead.
	const bool bDead = Body != nullptr && Body->GetMaxHealth() > 0.0f && Body->GetHealth() <= 0.0f;
	if (VandrelTalkClose::ShouldCloseForDeath(Pawn != nullptr, bDead))
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: the player died while talking to %s"), *GetName(),
		       *ShownAnswer.NpcId.ToString());
		CloseConversation();
		return;
	}
	double Reach = 0.0;
	const UVandrelContentClient* Client = Content();
	const bool bReach = Client != nullptr && Client->FindBalanceNumber(FName(ReachKey), Reach) && Reach > 0.0;
	// Runs on the tick, so the flag limits the warning to one for this frame.
	if (!bReach && Pawn != nullptr && !bReachWarned)
	{
		bReachWarned = true;
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: this bundle carries no positive %s, so walking away closes nothing"), *GetName(),
		       ReachKey);
	}
	if (Pawn == nullptr || !bReach)
	{
		return;
	}
	const AVandrelNpc* Person = nullptr;
	if (UWorld* World = GetWorld())
	{
		// Looks for the person anew each time instead of keeping a pointer, so someone who has
		// left the world is noticed at the next check.
		for (TActorIterator<AVandrelNpc> It(World); It; ++It)
		{
			if (It->GetNpcId() == ShownAnswer.NpcId)
			{
				Person = *It;
				break;
			}
		}
	}
	// Stays 0 when the person is not found; ShouldCloseForDistance then closes on the absence and
	// does not look at the distance.
	double Distance = 0.0;
	if (Person != nullptr)
	{
		Distance = VandrelReach::GroundDistance(Pawn->GetActorLocation(), Person->GetActorLocation());
	}
	const double Margin = CloseMarginUu > 0.0f ? CloseMarginUu : 0.0;
	// With a reach of 300 and a margin of 50, a distance of 340 keeps the frame open and 360
	// closes it.
	if (!VandrelTalkClose::ShouldCloseForDistance(true, Person != nullptr, true, Distance, Reach, Margin))
	{
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: walked away from %s (%.0f uu; the reach %.0f and the margin %.0f)"),
	       *GetName(), *ShownAnswer.NpcId.ToString(), Distance, Reach, Margin);
	CloseConversation();
}

// ---- Closing --------------------------------------------------------------------------------

void UVandrelTalkWidget::CloseTalkFrame()
{
	CloseConversation();
}

// Ends the conversation once: it closes the counter that was opened from here, gives the input
// back and says the farewell. bQuiet is passed to FarewellText, which decides whether there is
// anything to say.
void UVandrelTalkWidget::CloseConversation(bool bQuiet)
{
	if (!bOpen)
	{
		return;
	}
	const FString Farewell = VandrelTalk::FarewellText(ShownAnswer, bAnswered, bQuiet);
	// Cleared before anything else is closed, so a call that comes back here in the meantime
	// returns at once.
	bOpen = false;
	if (bCounterRequested)
	{
		if (UVandrelHudWidget* Display = Hud.Get())
		{
			// The HUD's vendor panel is closed when it still shows the counter asked for here;
			// another vendor's counter is left open.
			if (OpenCounterWidget(CounterVendorId) != nullptr)
			{
				Display->TogglePanel(EVandrelPanel::Vendor, false);
			}
		}
		else if (UVandrelVendorWidget* Own = PreviewCounter.Get())
		{
			Own->CloseVendor();
		}
	}
	bCounterRequested = false;
	if (RewardTiles != nullptr)
	{
		RewardTiles->CloseTooltip();
	}
	VandrelWindowInput::Close(*this, bWasInCursorMode, bCursorWasShown);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: conversation with %s closed%s%s"), *GetName(),
	       *ShownAnswer.NpcId.ToString(), Farewell.IsEmpty() ? TEXT("") : TEXT("; the band says: "),
	       *Farewell);
	if (Farewell.IsEmpty())
	{
		return;
	}
	// The farewell is said on the HUD held by the panel-key listener, not on the one given to
	// OpenTalk. If the listener or its HUD is missing, the words go to the log and the frame is
	// closed all the same.
	const UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(GetOwningLocalPlayer());
	if (Listener == nullptr)
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: no panel-key listener for this player, so the farewell is not said: %s"), *GetName(),
		       *Farewell);
		return;
	}
	UVandrelHudWidget* Display = Listener->GetHud();
	if (Display == nullptr)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("panel keys: a farewell with no HUD on the viewport to say it in: %s"),
		       *Farewell);
		return;
	}
	Display->Announce(false, FText::FromString(Farewell));
}

// ---- Previews --------------------------------------------------------------------------------

void UVandrelTalkWidget::HandlePreviewContentReady(int32 ContentVersion)
{
	(void)ContentVersion;
	// One handler serves both previews, as OpenTalk starts no more than one of them. The flag is
	// still set here; WaitForBundle clears it inside the staging call.
	if (bQuestPreviewWaiting)
	{
		StageQuestPreview();
	}
	else
	{
		StageChoicePreview();
	}
}

// Returns true once the bundle is loaded. Until then it binds HandlePreviewContentReady and
// returns false, and the caller is run again from there. With no content client it returns false
// without binding, so nothing will call back.
bool UVandrelTalkWidget::WaitForBundle(bool bQuest)
{
	UVandrelContentClient* Client = MutableContent();
	// A reference, so that the lines below set and clear the flag of the preview that asked.
	bool& bWaiting = bQuest ? bQuestPreviewWaiting : bChoicePreviewWaiting;
	if (Client == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: the %s preview has no content client to read the rows from"),
		       *GetName(), bQuest ? TEXT("quest") : TEXT("choice"));
		return false;
	}
	if (Client->GetContentVersion() <= 0)
	{
		// The flag keeps a repeated call from binding again.
		if (!bWaiting)
		{
			Client->OnContentReady.AddUniqueDynamic(this, &UVandrelTalkWidget::HandlePreviewContentReady);
			PreviewContent = Client;
			bWaiting = true;
		}
		return false;
	}
	if (bWaiting)
	{
		// Unbound as soon as the content is there, so a later bundle does not restage the preview
		// over what the player is doing.
		Client->OnContentReady.RemoveDynamic(this, &UVandrelTalkWidget::HandlePreviewContentReady);
		PreviewContent.Reset();
		bWaiting = false;
	}
	return true;
}

// Returns true when the bundle was there to read, even if it held no choice to show. False means
// just that the staging has to wait.
bool UVandrelTalkWidget::StageChoicePreview()
{
	if (!WaitForBundle(false))
	{
		return false;
	}
	// Not null here, because WaitForBundle has found the client and a loaded version.
	const UVandrelContentClient* Client = Content();
	FVandrelTalkAnswer Answer;
	FString Failure;
	const bool bBuilt = VandrelTalkPreview::BuildChoiceAnswer(Client->GetChoices(), Client->GetNpcs(),
	                                                          Flags.Option, Answer, Failure);
	FString Said;
	if (bBuilt)
	{
		FVandrelVendorDefinition Counter;
		if (Client->FindVendorForNpc(Answer.NpcId, Counter))
		{
			// Added before ShowAnswer, so the asker's counter gets its wares row beside the
			// question.
			Answer.VendorId = Counter.Id;
		}
		ShowAnswer(Answer);
		Said = FString::Printf(TEXT("%s asks %s, leads with [%s], %d option(s) as rows"),
		                       *Answer.NpcId.ToString(), *Answer.Choice.ChoiceId.ToString(),
		                       *Answer.LeadKey.ToString(), Answer.Choice.Options.Num());
	}
	else
	{
		// The reason is put on the frame itself, so an empty preview explains why nobody is
		// asking.
		SetStatus(EVandrelTalkStatus::Quiet, FText::FromString(Failure));
		Said = Failure;
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: journal screen ready for %s (preview: content version %d, choice %s: %s)"), *GetName(),
	       *ControllerName(), Client->GetContentVersion(),
	       Flags.Option == 0 ? TEXT("before") : *FString::Printf(TEXT("after option %d"), Flags.Option),
	       *Said);
	return true;
}

bool UVandrelTalkWidget::StageQuestPreview()
{
	if (!WaitForBundle(true))
	{
		return false;
	}
	const UVandrelContentClient* Client = Content();
	FVandrelTalkAnswer Answer;
	const TCHAR* Stage = TEXT("talk");
	if (Flags.bTurnIn)
	{
		Answer = VandrelTalkPreview::TurnInAnswer();
		Stage = TEXT("turnin");
	}
	else if (Flags.bProgress)
	{
		FVandrelNpcDefinition Npc;
		const bool bNpc = Client->FindNpc(FName(TEXT("npc_harbourmaster")), Npc);
		Answer = VandrelTalkPreview::ProgressAnswer(bNpc ? &Npc : nullptr);
		// Set before ShowAnswer, because drawing the progress page reads the unmet steps from
		// Journal.
		Journal = VandrelTalkPreview::JournalInProgress();
		Stage = TEXT("progress");
	}
	else if (Flags.bCompleted)
	{
		Answer = VandrelTalkPreview::CompletedAnswer();
		Stage = TEXT("completed");
	}
	else
	{
		Answer = VandrelTalkPreview::OfferAnswer();
	}
	ShowAnswer(Answer);
	// The stubbed harbourmaster keeps a counter, so her answer opens on the list. The preview is
	// meant to show the quest's page, so its row is pressed as a player would.
	if (View == 1)
	{
		for (int32 Row = 0; Row < Rows.Num(); ++Row)
		{
			if (Rows[Row].Kind == EVandrelTalkRowKind::Quest)
			{
				ClickRow(Row);
				// ClickRow has just emptied Rows, so the loop over them must end here.
				break;
			}
		}
	}
	// The completed staging keeps the outcome line that ShowActAnswer wrote; the others get the
	// preview notice.
	if (!Answer.bActed)
	{
		SetStatus(
		    EVandrelTalkStatus::Quiet,
		    NSLOCTEXT(
		        "Vandrel", "TalkPreviewQuiet",
		        "A preview: the person is stubbed; an act reaches a menu game mode and is refused by name."));
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: journal screen ready for %s (preview: content version %d, the harbourmaster's %s frame "
	            "on the %s "
	            "page with %d reward tile(s); the act reaches a menu game mode that is no talk host)"),
	       *GetName(), *ControllerName(), Client->GetContentVersion(), Stage,
	       *VandrelQuestFrame::PageName(PageKind), RewardTileCount);
	return true;
}

UVandrelHudWidget* UVandrelTalkWidget::GetHud() const
{
	return Hud.Get();
}
