/*
 * Runs the loot window of one creature body from its hidden opening to its closing. OpenLoot
 * stores the first answer, adds the window to the viewport at zero opacity and lets ApplyFrameRule
 * decide whether to show, wait or close. HandleLootAnswered feeds later answers into the same
 * rule, while NativeTick places the frame, checks the walking distance and asks again about
 * rolling rows. Rows holds the latest list and PendingRolls the takes sent but not yet answered;
 * DrawRows builds the list from both, so a change to either shows only after a redraw.
 */
#include "VandrelLootWidget.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/ButtonSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/SizeBoxSlot.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelHudWidget.h"
#include "VandrelIconCell.h"
#include "VandrelInitials.h"
#include "VandrelItem.h"
#include "VandrelItemCard.h"
#include "VandrelItemIcon.h"
#include "VandrelItemTooltipClass.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelLootHandle.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRarity.h"
#include "VandrelReach.h"
#include "VandrelReasonWords.h"
#include "VandrelRefusalWords.h"
#include "VandrelUILog.h"
#include "VandrelWindowClass.h"
#include "VandrelWindowInput.h"
#include "VandrelWorldClick.h"

#include <utility>

IMPLEMENT_VANDREL_CLASS(UVandrelLootWidget, VandrelUI)
{
	using ThisClass = UVandrelLootWidget;
	// Abstract, because the window that gets created is the Blueprint class at LootClassPath.
	// Dynamic delegates find their target by function name, so a handler bound with
	// AddUniqueDynamic has to be registered under its exact name here.
	Class.Abstract()
	    .Property(TEXT("LootCard"), &ThisClass::LootCard, CPF_None)
	    .Property(TEXT("LootTitle"), &ThisClass::LootTitle, CPF_None)
	    .Property(TEXT("LootCloseButton"), &ThisClass::LootCloseButton, CPF_None)
	    .Property(TEXT("LootCloseButtonLabel"), &ThisClass::LootCloseButtonLabel, CPF_None)
	    .Property(TEXT("LootScroll"), &ThisClass::LootScroll, CPF_None)
	    .Property(TEXT("LootList"), &ThisClass::LootList, CPF_None)
	    .Property(TEXT("LootRowTemplate"), &ThisClass::LootRowTemplate, CPF_None)
	    .Property(TEXT("LootRowTemplateSize"), &ThisClass::LootRowTemplateSize, CPF_None)
	    .Property(TEXT("LootIconTemplate"), &ThisClass::LootIconTemplate, CPF_None)
	    .Property(TEXT("LootIconTemplateFrame"), &ThisClass::LootIconTemplateFrame, CPF_None)
	    .Property(TEXT("LootIconTemplateGround"), &ThisClass::LootIconTemplateGround, CPF_None)
	    .Property(TEXT("LootIconTemplateImage"), &ThisClass::LootIconTemplateImage, CPF_None)
	    .Property(TEXT("LootInitialTemplate"), &ThisClass::LootInitialTemplate, CPF_None)
	    .Property(TEXT("LootNameTemplate"), &ThisClass::LootNameTemplate, CPF_None)
	    .Property(TEXT("LootNameDimTemplate"), &ThisClass::LootNameDimTemplate, CPF_None)
	    .Property(TEXT("LootQuantityTemplate"), &ThisClass::LootQuantityTemplate, CPF_None)
	    .Property(TEXT("LootQuantityTemplateSize"), &ThisClass::LootQuantityTemplateSize, CPF_None)
	    .Property(TEXT("LootStateTemplate"), &ThisClass::LootStateTemplate, CPF_None)
	    .Property(TEXT("LootStateTemplateSize"), &ThisClass::LootStateTemplateSize, CPF_None)
	    .Property(TEXT("StatusRow"), &ThisClass::StatusRow, CPF_None)
	    .Property(TEXT("OutcomeText"), &ThisClass::OutcomeText, CPF_None)
	    .Property(TEXT("RefusalText"), &ThisClass::RefusalText, CPF_None)
	    .Property(TEXT("TakeAllButton"), &ThisClass::TakeAllButton, CPF_None)
	    .Property(TEXT("TakeAllButtonLabel"), &ThisClass::TakeAllButtonLabel, CPF_None)
	    .Property(TEXT("RowHandles"), &ThisClass::RowHandles, CPF_Transient)
	    .Property(TEXT("RowHolders"), &ThisClass::RowHolders, CPF_Transient)
	    .Property(TEXT("TooltipClass"), &ThisClass::TooltipClass, CPF_None)
	    .Property(TEXT("Tooltip"), &ThisClass::Tooltip, CPF_Transient)
	    .Function(TEXT("CloseLoot"), &ThisClass::CloseLoot)
	    .Function(TEXT("HandleCloseClicked"), &ThisClass::HandleCloseClicked)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady)
	    .Function(TEXT("HandleLootAnswered"), &ThisClass::HandleLootAnswered)
	    .Function(TEXT("HandleTakeAllClicked"), &ThisClass::HandleTakeAllClicked);
}

namespace VandrelLootClick
{
namespace
{
// The function-local static is built on first use, so SetConsumer can be called during static
// initialization of another module without depending on construction order.
FConsumer& Installed()
{
	static FConsumer Consumer;
	return Consumer;
}
} // namespace

// Replaces the one process-wide consumer. Passing an empty one brings back the world-click path in
// ConsumeTakeEverything.
void SetConsumer(FConsumer Consumer)
{
	Installed() = std::move(Consumer);
}

// Answers whether this opening should take everything without showing the frame. An installed
// consumer decides alone; the world-click record is not asked as well. On the default path a
// controller of another class reaches it as null, because Cast fails.
bool ConsumeTakeEverything(APlayerController* Controller, AVandrelCreature* Corpse)
{
	const FConsumer& Consumer = Installed();
	return Consumer ? Consumer(Controller, Corpse)
	                : UVandrelWorldClick::ConsumeTakeEverything(Cast<AVandrelPlayerController>(Controller),
	                                                            Corpse);
}
} // namespace VandrelLootClick

namespace
{
const TCHAR* const LootClassPath = TEXT("/Game/UI/WBP_VandrelLoot.WBP_VandrelLoot_C");
constexpr int32 LootZOrder = 900;
// The four defaults stand in for sizes that are normally read from the template widgets, and apply
// when the matching template is not bound.
constexpr float DefaultRowHeight = 58.0f;
constexpr float DefaultIconSide = 48.0f;
constexpr float DefaultQuantityWidth = 64.0f;
constexpr float DefaultStateWidth = 80.0f;
constexpr double HoverDelaySeconds = 0.25;
// One re-ask per second and at most 30 of them: the first goes out at once, the 30th about 29
// seconds later, and a list still rolling a second after that is given up.
constexpr double ReaskSeconds = 1.0;
constexpr int32 MaxReasks = 30;
// The preview counts 31 ticks before it calls itself settled. The walk then starts at 120 uu and
// adds 12 per tick: 15 steps come to exactly 300, the preview's reach, and the 16th, at 312, is
// the first beyond it.
constexpr int32 PreviewSettleFrames = 31;
constexpr double PreviewReachUu = 300.0;
constexpr double PreviewWalkStartUu = 120.0;
constexpr double PreviewWalkStepUu = 12.0;
constexpr double PreviewWalkAfterSeconds = 12.0;

// Builds one stubbed row for the preview. A null ItemId becomes NAME_None, which is how a row that
// is still rolling and has no item yet is written.
FVandrelLootRow Row(int64 RollId, const TCHAR* ItemId, int32 Quantity, EVandrelLootRowState State)
{
	FVandrelLootRow Out;
	Out.RollId = RollId;
	Out.ItemId = ItemId != nullptr ? FName(ItemId) : NAME_None;
	Out.Quantity = Quantity;
	Out.State = State;
	return Out;
}

// Sets a line and collapses it when the text is empty, so that an unused line takes no room in the
// layout. Passing an empty FText is therefore the way to clear a line. A text block that is not
// bound is skipped.
void Show(UTextBlock* Block, const FText& Text, ESlateVisibility Shown)
{
	if (Block == nullptr)
	{
		return;
	}
	Block->SetText(Text);
	Block->SetVisibility(Text.IsEmpty() ? ESlateVisibility::Collapsed : Shown);
}

} // namespace

UVandrelLootWidget::UVandrelLootWidget() : TooltipClass(VandrelItemTooltipClass::Get()) {}

// ---- Opening and closing ------------------------------------------------------

FVandrelLootAnswer UVandrelLootWidget::BuildPreviewAnswer(EVandrelLootPreviewState Stage)
{
	using EState = EVandrelLootRowState;
	// Corpse is never filled in here, and IsAnswerForThisBody relies on that: a preview window
	// accepts just those answers that carry no corpse.
	FVandrelLootAnswer Answer;
	Answer.Attempt = 1;
	Answer.Act = EVandrelLootAct::Open;
	Answer.SecondsLeft = 120;
	const TArray<FVandrelLootRow> Wolf = {Row(900001, TEXT("mat_marsh_hide"), 3, EState::Ready),
	                                      Row(900002, TEXT("mat_weave_thread"), 1, EState::Ready)};
	switch (Stage)
	{
	case EVandrelLootPreviewState::Deer:
		Answer.CreatureId = FName(TEXT("sumphjort"));
		Answer.Rows = {Row(900001, TEXT("mat_reed_fibre"), 2, EState::Ready)};
		break;
	case EVandrelLootPreviewState::Wolf:
	case EVandrelLootPreviewState::WalkAway:
		Answer.CreatureId = FName(TEXT("myrvarg"));
		Answer.Rows = Wolf;
		break;
	case EVandrelLootPreviewState::Boss:
		Answer.CreatureId = FName(TEXT("nordvandraren"));
		// Two rows share the item mat_ember_ore with different roll ids, 900003 and 900004. A row
		// is identified by its roll, never by its item, and one can be taken while the other is
		// still ready.
		Answer.Rows = {Row(900001, TEXT("mat_hollow_stone"), 4, EState::Ready),
		               Row(900002, TEXT("bp_deep_maul"), 1, EState::Ready),
		               Row(900003, TEXT("mat_ember_ore"), 5, EState::Ready),
		               Row(900004, TEXT("mat_ember_ore"), 3, EState::Taken)};
		break;
	case EVandrelLootPreviewState::Taking:
		Answer.CreatureId = FName(TEXT("myrvarg"));
		Answer.Rows = Wolf;
		Answer.Rows[0].State = EState::Taking;
		break;
	case EVandrelLootPreviewState::BagFull:
		Answer.CreatureId = FName(TEXT("myrvarg"));
		Answer.Rows = Wolf;
		// Act, RollId and Reason together make this a refused take of the second row. OpenLoot
		// sees the Reason and shows the sentence after the window is in the viewport.
		Answer.Act = EVandrelLootAct::Take;
		Answer.RollId = 900002;
		Answer.Reason = FName(VandrelReasonWords::BagFull);
		Answer.Detail = TEXT("the bag has no room: 1 slot needed, 0 free");
		break;
	case EVandrelLootPreviewState::Taken:
		Answer.CreatureId = FName(TEXT("myrvarg"));
		Answer.Rows = Wolf;
		Answer.Rows[0].State = EState::Taken;
		Answer.Rows[1].State = EState::Taken;
		break;
	case EVandrelLootPreviewState::Nothing:
		Answer.CreatureId = FName(TEXT("karrhare"));
		break;
	case EVandrelLootPreviewState::Rolling:
		Answer.CreatureId = FName(TEXT("myrvarg"));
		// Mixes a ready row with one that has no roll id, item or quantity yet, so that the frame
		// rule and the drawing can be seen on a half-finished list.
		Answer.Rows = {Row(900001, TEXT("mat_marsh_hide"), 3, EState::Ready),
		               Row(0, nullptr, 0, EState::Rolling)};
		break;
	}
	return Answer;
}

// Creates the window, gives it its first answer and applies the frame rule once. Returns null when
// the widget cannot be made. The rule may close the window before this returns, so the caller can
// receive one that is already closing.
UVandrelLootWidget* UVandrelLootWidget::OpenLoot(APlayerController* Controller,
                                                 const FVandrelLootAnswer& Answer, bool bInPreview,
                                                 EVandrelLootPreviewState Stage)
{
	UVandrelLootWidget* Window = VandrelWindowClass::Make<UVandrelLootWidget>(
	    Controller, LootClassPath, TEXT("loot window"), TEXT("OpenLoot"));
	if (Window == nullptr)
	{
		return nullptr;
	}
	// Notes the cursor and input mode before the window changes either. CloseLoot hands both
	// values back when it closes.
	VandrelWindowInput::Note(*Controller, Window->bCursorWasShown, Window->bWasInCursorMode);
	if (bInPreview)
	{
		FString StageWord;
		// The command line wins over the Stage argument, but in preview alone. Case does not
		// matter, so RollIng works as well as rolling. An unknown word is logged and the stage
		// passed in stays.
		if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelLootStage="), StageWord) && !StageWord.IsEmpty())
		{
			if (StageWord.Equals(TEXT("rolling"), ESearchCase::IgnoreCase))
			{
				Stage = EVandrelLootPreviewState::Rolling;
			}
			else if (StageWord.Equals(TEXT("walkaway"), ESearchCase::IgnoreCase))
			{
				Stage = EVandrelLootPreviewState::WalkAway;
			}
			else
			{
				UE_LOG(LogVandrelUI, Error,
				       TEXT("-VandrelLootStage=%s names no stage. Try rolling or walkaway."), *StageWord);
			}
		}
	}
	Window->bPreview = bInPreview;
	Window->PreviewStage = Stage;

	FVandrelLootAnswer Adopted = Answer;
	if (bInPreview)
	{
		// A preview drops the caller's answer altogether and uses the stubbed one for the stage,
		// which may have just been changed by the command line.
		Adopted = BuildPreviewAnswer(Stage);
		Window->bShiftTakeAll = false;
	}
	else
	{
		Window->bShiftTakeAll = VandrelLootClick::ConsumeTakeEverything(Controller, Answer.Corpse);
	}
	// The rows have to be in place before AddToViewport, since that runs NativeConstruct, which
	// draws them straight away.
	Window->AdoptAnswer(Adopted);
	if (bInPreview && Stage == EVandrelLootPreviewState::Taking && Window->Rows.Num() > 0)
	{
		// Marks the roll as sent without sending it, again ahead of the first drawing, because the
		// state column reads PendingRolls as well as the row's own state.
		Window->PendingRolls.Add(Window->Rows[0].RollId);
	}
	Window->AddToViewport(LootZOrder);
	// Alignment (0, 0) makes the viewport position mean the frame's top left corner, which is what
	// PlaceUnderPointer sets.
	Window->SetAlignmentInViewport(FVector2D(0.0, 0.0));
	// Comes after AddToViewport because NativeConstruct blanks both sentence lines; shown earlier,
	// the refusal would be wiped.
	if (bInPreview && !Adopted.Reason.IsNone())
	{
		Window->ShowOutcome(true, VandrelRefusalWords::Loot(Adopted.Reason, Adopted.Detail).Text);
	}
	AVandrelCreature* Corpse = Window->Body.Get();
	UE_LOG(LogVandrelUI, Log, TEXT("loot window opened for %s on %s (%s), %d row(s), %d s left%s%s"),
	       *Controller->GetName(), *Window->CreatureId.ToString(),
	       Corpse != nullptr ? *Corpse->GetName() : TEXT("None"), Window->Rows.Num(), Adopted.SecondsLeft,
	       Window->bShiftTakeAll ? TEXT(", Shift: taking everything unseen") : TEXT(""),
	       bInPreview ? TEXT(" (preview: a stubbed answer)") : TEXT(""));
	// Needs the handlers bound by NativeConstruct: with Shift the rule sends takes at once, and an
	// answer that arrives before the binding would be missed.
	Window->ApplyFrameRule();
	return Window;
}

// Loads the first answer and keeps the window unseen. Hit-test invisible with zero opacity, rather
// than collapsed, because a collapsed widget is neither ticked nor laid out, and the re-asking,
// the distance check and the placing all hang on ticks and measured geometry.
void UVandrelLootWidget::AdoptAnswer(const FVandrelLootAnswer& Answer)
{
	Body = Answer.Corpse;
	CreatureId = Answer.CreatureId;
	Rows = Answer.Rows;
	if (Answer.Attempt > 0)
	{
		// Remembered so that the same attempt, if it also reaches HandleLootAnswered, is dropped
		// there as a repeat.
		SeenAttempts.Add(Answer.Attempt);
	}
	bOpen = true;
	// Read before the next line overwrites it; RevealFrame brings this value back.
	SavedVisibility = GetVisibility();
	SetVisibility(ESlateVisibility::HitTestInvisible);
	SetRenderOpacity(0.0f);
}

// Closes once. Later calls return early, and so do calls on a window that never adopted an answer.
// Takes still unanswered are not withdrawn; their number is logged and their answers are ignored
// from here on.
void UVandrelLootWidget::CloseLoot()
{
	if (!bOpen || bClosing)
	{
		return;
	}
	// Set before the tooltip and input are let go, so that anything those calls set off finds the
	// window closing and leaves it alone.
	bClosing = true;
	CollapseTooltip();
	VandrelItemCard::Drop(Tooltip);
	// A frame never shown never took the input.
	VandrelWindowInput::Close(*this, bWasInCursorMode, bCursorWasShown, bRevealed);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: loot window closed on %s%s, %d take(s) unanswered"), *GetName(),
	       *CreatureId.ToString(), bRevealed ? TEXT("") : TEXT(" before it was ever shown"),
	       PendingRolls.Num());
}

void UVandrelLootWidget::HandleCloseClicked()
{
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the loot frame's X pressed on %s"), *GetName(),
	       *CreatureId.ToString());
	CloseLoot();
}

// New content can change names, tiers and pictures, so the rows are looked up and drawn again even
// though the loot itself is the same.
void UVandrelLootWidget::HandleContentReady(int32 ContentVersion)
{
	if (bClosing)
	{
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: content version %d arrived; redrawing the loot window"), *GetName(),
	       ContentVersion);
	DrawRows();
	if (bPreview && bPlaced)
	{
		// A placed preview goes back to zero opacity and through the two-frame wait again, so that
		// it is positioned with its new size. A live window stays where it is and does not jump
		// under the player's pointer.
		bPlaced = false;
		FramesSinceReveal = 0;
		SetRenderOpacity(0.0f);
	}
}

// ---- Construction -------------------------------------------------------------

void UVandrelLootWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	if (TakeAllButton != nullptr)
	{
		// The unique form keeps a second construction of the same widget from binding the handler
		// twice, which would run it twice per click.
		TakeAllButton->OnClicked.AddUniqueDynamic(this, &UVandrelLootWidget::HandleTakeAllClicked);
	}
	if (LootCloseButton != nullptr)
	{
		LootCloseButton->OnClicked.AddUniqueDynamic(this, &UVandrelLootWidget::HandleCloseClicked);
	}
	Show(OutcomeText, FText(), ESlateVisibility::HitTestInvisible);
	Show(RefusalText, FText(), ESlateVisibility::HitTestInvisible);
	if (AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(GetOwningPlayer()))
	{
		Controller->OnLootAnswered.AddUniqueDynamic(this, &UVandrelLootWidget::HandleLootAnswered);
		// The object that was bound is kept, so that NativeDestruct unbinds from that same one and
		// not from whatever the owning player is by then.
		BoundController = Controller;
	}
	if (UGameInstance* Instance = GetGameInstance())
	{
		if (UVandrelContentClient* Client = Instance->GetSubsystem<UVandrelContentClient>())
		{
			Client->OnContentReady.AddUniqueDynamic(this, &UVandrelLootWidget::HandleContentReady);
			BoundContentClient = Client;
		}
	}
	// Draws even though the frame is still unseen, so that its size and first row can be measured
	// before it is shown.
	DrawRows();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: loot screen ready, %s, %d row(s) drawn, scale %.3f, %s"), *GetName(),
	       *CreatureId.ToString(), RowHandles.Num(), UWidgetLayoutLibrary::GetViewportScale(this),
	       bPreview ? TEXT("preview") : TEXT("zone"));
}

// Undoes the bindings of NativeConstruct and drops the tooltip, which is a widget of its own and
// does not leave with this one. CloseLoot may have dropped it already; this also covers a window
// removed without CloseLoot.
void UVandrelLootWidget::NativeDestruct()
{
	if (AVandrelPlayerController* Controller = BoundController.Get())
	{
		Controller->OnLootAnswered.RemoveDynamic(this, &UVandrelLootWidget::HandleLootAnswered);
	}
	BoundController.Reset();
	if (UVandrelContentClient* Client = BoundContentClient.Get())
	{
		Client->OnContentReady.RemoveDynamic(this, &UVandrelLootWidget::HandleContentReady);
	}
	BoundContentClient.Reset();
	CollapseTooltip();
	VandrelItemCard::Drop(Tooltip);
	if (TakeAllButton != nullptr)
	{
		TakeAllButton->OnClicked.RemoveDynamic(this, &UVandrelLootWidget::HandleTakeAllClicked);
	}
	if (LootCloseButton != nullptr)
	{
		LootCloseButton->OnClicked.RemoveDynamic(this, &UVandrelLootWidget::HandleCloseClicked);
	}
	UUserWidget::NativeDestruct();
}

// Looked up on each call and null without a game instance or subsystem, so callers test the result
// and draw plain fallbacks when it is missing.
const UVandrelContentClient* UVandrelLootWidget::Content() const
{
	const UGameInstance* Instance = GetGameInstance();
	return Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
}

// ---- The frame rule -------------------------------------------------------------

void UVandrelLootWidget::ApplyFrameRule()
{
	if (bClosing)
	{
		return;
	}
	// The takes go out before the decision. SendTake marks each roll as pending, so a later pass
	// does not send it again while it waits, yet a row that has finished rolling in a newer answer
	// is picked up then.
	if (bShiftTakeAll)
	{
		const TArray<int64> Ids = VandrelLootWindow::TakeableRollIds(Rows, PendingRolls);
		if (Ids.Num() > 0)
		{
			UE_LOG(LogVandrelUI, Log, TEXT("%s: Shift takes %d row(s) unseen"), *GetName(), Ids.Num());
			for (const int64 Id : Ids)
			{
				SendTake(Id);
			}
		}
	}
	// The second argument says that the re-asking is used up. It turns true once the 30th request
	// is sent, so an answer to that request is already judged as the last one.
	const EVandrelLootFrame Decision = VandrelLootWindow::DecideFrame(Rows, ReaskCount >= MaxReasks);
	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: the frame rule on %d row(s), %d re-ask(s): %s"), *GetName(),
	       Rows.Num(), ReaskCount, VandrelLootWindow::FrameWord(Decision));
	switch (Decision)
	{
	case EVandrelLootFrame::Show:
		DrawRows();
		// With Shift the frame stays unseen for as long as the takes go well. HandleLootAnswered
		// clears the flag on a refusal, and the next pass through here reveals what is left.
		if (!bRevealed && !bShiftTakeAll)
		{
			RevealFrame();
		}
		return;
	case EVandrelLootFrame::Wait:
		DrawRows();
		return;
	case EVandrelLootFrame::Close:
		break;
	}
	// The reasons are tried in order: an empty list first, then the re-ask limit (30 or more), and
	// everything taken if neither holds. The words go to the log and do not affect the closing.
	const TCHAR* Why = Rows.Num() == 0              ? TEXT("nothing on the body for this character")
	                   : ReaskCount > MaxReasks - 1 ? TEXT("the re-ask gave up with nothing drawn")
	                                                : TEXT("everything is taken");
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the loot frame on %s closes itself: %s"), *GetName(),
	       *CreatureId.ToString(), Why);
	if ((bRevealed || bShiftTakeAll) && !LastOutcome.IsEmpty())
	{
		SayThroughHud(0, LastOutcome);
	}
	CloseLoot();
}

// Tells whether an answer belongs to this window by comparing the corpse itself, not the creature
// id, so two dead creatures of the same kind are kept apart. In a live window a missing corpse on
// either side never matches.
bool UVandrelLootWidget::IsAnswerForThisBody(const FVandrelLootAnswer& Answer) const
{
	if (bPreview)
	{
		return Answer.Corpse == nullptr;
	}
	const AVandrelCreature* Own = Body.Get();
	return Answer.Corpse != nullptr && Own != nullptr && Answer.Corpse == Own;
}

// Takes in one server answer: filters it, settles the pending take, stores the rows and runs the
// frame rule. Refused answers branch off early and leave the creature id and LastOutcome
// untouched.
void UVandrelLootWidget::HandleLootAnswered(const FVandrelLootAnswer& Answer)
{
	if (bClosing || !IsAnswerForThisBody(Answer))
	{
		return;
	}
	// Attempts above zero are handled once each; a repeat is dropped before it can touch the rows.
	// An answer with attempt 0 has no number to compare and is always processed.
	if (Answer.Attempt > 0)
	{
		if (SeenAttempts.Contains(Answer.Attempt))
		{
			return;
		}
		SeenAttempts.Add(Answer.Attempt);
	}
	// Done for refusals too, and before any redraw. A roll left in the set would go on being drawn
	// as sent and could not be taken again.
	if (Answer.Act == EVandrelLootAct::Take && Answer.RollId > 0)
	{
		PendingRolls.Remove(Answer.RollId);
	}
	if (!Answer.Reason.IsNone())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: loot %s (roll %lld) refused: %s -- %s; %d row(s) with it"),
		       *GetName(), Answer.Act == EVandrelLootAct::Take ? TEXT("take") : TEXT("open"),
		       static_cast<long long>(Answer.RollId), *Answer.Reason.ToString(), *Answer.Detail,
		       Answer.Rows.Num());
		// A refusal without rows says nothing about the list, so the old one stays. On success
		// below, an empty list is stored as it is and makes the frame rule see an empty body.
		if (Answer.Rows.Num() > 0)
		{
			Rows = Answer.Rows;
		}
		if (Answer.Act == EVandrelLootAct::Take && bShiftTakeAll)
		{
			UE_LOG(LogVandrelUI, Log,
			       TEXT("%s: a take Shift sent was refused; the frame is shown with what is left"),
			       *GetName());
			// Cleared before ApplyFrameRule runs. The refused roll is no longer pending, so with
			// the flag still set the rule could send the same take again and would never reveal
			// the frame.
			bShiftTakeAll = false;
		}
		ShowOutcome(true, VandrelRefusalWords::Loot(Answer.Reason, Answer.Detail).Text);
		// Some refusals mean that the body itself is finished. The window then closes without
		// asking the frame rule; the sentence was given first because the HUD, when it takes it,
		// outlives the window.
		if (VandrelLootWindow::IsBodyEndingReason(Answer.Reason))
		{
			CloseLoot();
			return;
		}
		ApplyFrameRule();
		return;
	}
	Rows = Answer.Rows;
	if (!Answer.CreatureId.IsNone())
	{
		CreatureId = Answer.CreatureId;
	}
	if (Answer.Act == EVandrelLootAct::Take)
	{
		FText Name = NSLOCTEXT("Vandrel", "LootTakenUnnamed", "Something");
		FVandrelItem Item;
		if (const UVandrelContentClient* Client = Content();
		    Client != nullptr && Client->FindItem(Answer.ItemId, Item) && !Item.DisplayName.IsEmpty())
		{
			Name = Item.DisplayName;
		}
		LastOutcome = VandrelLootWindow::TakenSentence(Name, Answer.Quantity, Answer.bReplayed);
		UE_LOG(LogVandrelUI, Log, TEXT("%s: take of roll %lld answered: %s"), *GetName(),
		       static_cast<long long>(Answer.RollId), *LastOutcome.ToString());
		if (bRevealed)
		{
			ShowOutcome(false, LastOutcome);
		}
		else
		{
			// An unseen frame cannot show its own line, so the HUD says it.
			SayThroughHud(0, LastOutcome);
		}
	}
	ApplyFrameRule();
}

// ---- Ticks: placing, the walk-away check, re-asking, the tooltip --------------------

void UVandrelLootWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	if (bClosing)
	{
		return;
	}
	if (bRevealed && !bPlaced)
	{
		// Waits two ticks after the reveal, still at zero opacity, so that the layout has run and
		// the first row has geometry to measure.
		++FramesSinceReveal;
		if (FramesSinceReveal >= 2)
		{
			PlaceUnderPointer();
		}
	}
	if (bPreview)
	{
		TickPreview(InDeltaTime);
	}
	else
	{
		TickLive();
	}
	// Asked again because either tick above may just have closed the window. Going on could create
	// a new tooltip after CloseLoot dropped the old one.
	if (bClosing)
	{
		return;
	}
	// TooltipRow keeps this from running on every tick once the row has been dealt with. Moving to
	// another row restarts HoverStart, so each row waits its own 0.25 seconds.
	if (HoverRow >= 0 && HoverRow != TooltipRow && FPlatformTime::Seconds() - HoverStart >= HoverDelaySeconds)
	{
		ShowRowTooltip(HoverRow);
	}
}

// Checks first whether the player has left the body, then asks the server again while a row is
// rolling. After a close it returns before any request is sent.
void UVandrelLootWidget::TickLive()
{
	AVandrelCreature* Corpse = Body.Get();
	APlayerController* Controller = GetOwningPlayer();
	const APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
	double Reach = 0.0;
	const UVandrelContentClient* Client = Content();
	// A missing or non-positive reach counts as unknown and is passed on as such, so that a zero
	// from missing content is not taken for a real distance limit.
	const bool bReachKnown = Client != nullptr &&
	                         Client->FindBalanceNumber(FName(TEXT("loot_corpse_reach_uu")), Reach) &&
	                         Reach > 0.0;
	double Distance = 0.0;
	if (Corpse != nullptr && Pawn != nullptr)
	{
		Distance = VandrelReach::GroundDistance(Pawn->GetActorLocation(), Corpse->GetActorLocation());
	}
	if (CloseIfWalkedAway(Corpse != nullptr, Corpse != nullptr && Corpse->IsDead(), Pawn != nullptr,
	                      bReachKnown, Distance, Reach))
	{
		return;
	}
	bool bRolling = false;
	for (const FVandrelLootRow& One : Rows)
	{
		bRolling = bRolling || One.State == EVandrelLootRowState::Rolling;
	}
	const double Now = FPlatformTime::Seconds();
	// Nothing to do unless a row is rolling. bReasked is false until the first request, which lets
	// that one go out without waiting for the one-second gap.
	if (!bRolling || (bReasked && Now - LastReask < ReaskSeconds))
	{
		return;
	}
	if (ReaskCount < MaxReasks)
	{
		if (AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(Controller))
		{
			++ReaskCount;
			LastReask = Now;
			bReasked = true;
			Game->ServerRequestLoot(Corpse);
		}
	}
	else if (ReaskCount == MaxReasks)
	{
		// Stepping from 30 to 31 makes neither branch match again, so giving up runs the frame
		// rule once and not on every following tick.
		ReaskCount = MaxReasks + 1;
		ApplyFrameRule();
	}
}

// Shared by the live tick and the preview's pretend walk, which pass in their own facts and
// distances. Returns true just when this call closed the window; an already closing one gives
// false.
bool UVandrelLootWidget::CloseIfWalkedAway(bool bBodyExists, bool bBodyDead, bool bPawnExists,
                                           bool bReachKnown, double Distance, double Reach)
{
	if (bClosing)
	{
		return false;
	}
	const EVandrelLootWalkAway Outcome =
	    VandrelLootWindow::DecideWalkAway(bBodyExists, bBodyDead, bPawnExists, bReachKnown, Distance, Reach);
	if (Outcome == EVandrelLootWalkAway::Stay)
	{
		return false;
	}
	const FText Sentence = VandrelLootWindow::WalkAwaySentence(Outcome);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the loot window closes itself on %s: %s (%.0f uu, reach %.0f)%s: %s"),
	       *GetName(), *CreatureId.ToString(),
	       Outcome == EVandrelLootWalkAway::BodyGone ? TEXT("the body is gone") : TEXT("out of reach"),
	       Distance, Reach, bRevealed ? TEXT("") : TEXT(", never shown"), *Sentence.ToString());
	// A window the player never saw closes without a sentence. For a vanished body the kind is 1,
	// which SayThroughHud turns into a true first argument for Announce; out of reach uses 0.
	if (bRevealed)
	{
		SayThroughHud(Outcome == EVandrelLootWalkAway::BodyGone ? 1 : 0, Sentence);
	}
	CloseLoot();
	return true;
}

// Counts the settling frames, then for the walk-away stage plays a player leaving. The steps are
// per tick and ignore the elapsed time, so the walk is faster at a higher frame rate.
void UVandrelLootWidget::TickPreview(float DeltaSeconds)
{
	(void)DeltaSeconds;
	if (PreviewFrames < PreviewSettleFrames)
	{
		++PreviewFrames;
		if (PreviewFrames == PreviewSettleFrames)
		{
			PreviewWalkDistance = PreviewWalkStartUu;
			PreviewSettleTime = FPlatformTime::Seconds();
			UE_LOG(LogVandrelUI, Log,
			       TEXT("%s: loot preview settled after %d frame(s): scale %.3f, %d row(s)"), *GetName(),
			       PreviewFrames, UWidgetLayoutLibrary::GetViewportScale(this), Rows.Num());
		}
		return;
	}
	// The walk waits for a placed frame and for 12 seconds after settling, which leaves the window
	// standing long enough to be seen before it closes itself.
	if (PreviewStage != EVandrelLootPreviewState::WalkAway || !bPlaced ||
	    FPlatformTime::Seconds() - PreviewSettleTime < PreviewWalkAfterSeconds)
	{
		return;
	}
	if (!bPreviewWalking)
	{
		bPreviewWalking = true;
		UE_LOG(LogVandrelUI, Log, TEXT("%s: loot preview walking off the body from %.0f uu (reach %.0f)"),
		       *GetName(), PreviewWalkDistance, PreviewReachUu);
	}
	PreviewWalkDistance += PreviewWalkStepUu;
	if (CloseIfWalkedAway(true, true, true, true, PreviewWalkDistance, PreviewReachUu))
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: loot preview walked away: the window closed itself at %.0f uu (reach %.0f)"),
		       *GetName(), PreviewWalkDistance, PreviewReachUu);
	}
}

// ---- Drawing -------------------------------------------------------------------------

UTextBlock* UVandrelLootWidget::CloneText(const UTextBlock* Template, const FText& Text)
{
	return VandrelIconCell::CloneText(*WidgetTree, Template, Text);
}

// Builds the picture cell of a row. An unknown item gets a question mark for its initials; Picture
// and Tier may both be null, which stands for no picture and no tier colour.
UWidget* UVandrelLootWidget::MakeIconCell(const FVandrelItem* Item, UTexture2D* Picture,
                                          const FLinearColor* Tier)
{
	const FText Initials = Item != nullptr ? VandrelUI::MakeInitials(Item->DisplayName)
	                                       : NSLOCTEXT("Vandrel", "LootRowUnknownInitial", "?");
	return VandrelIconCell::MakePictureCell(*WidgetTree,
	                                        {LootIconTemplate, LootIconTemplateFrame, LootIconTemplateGround,
	                                         LootIconTemplateImage, LootInitialTemplate},
	                                        DefaultIconSide, Picture, Initials, Tier);
}

// Rebuilds the whole list instead of patching it. Widgets and handles from the previous drawing
// are let go, so nothing should hold on to a row widget across a call.
void UVandrelLootWidget::DrawRows()
{
	const UVandrelContentClient* Client = Content();
	if (LootTitle != nullptr)
	{
		FVandrelCreatureDefinition Creature;
		const bool bNamed = Client != nullptr && Client->FindCreature(CreatureId, Creature);
		LootTitle->SetText(VandrelLootWindow::TitleWords(bNamed ? Creature.DisplayName : FText()));
	}
	if (LootList == nullptr)
	{
		return;
	}
	LootList->ClearChildren();
	RowHandles.Reset();
	RowHolders.Reset();
	CollapseTooltip();
	// The hovered button is gone with the old list. Without the reset, the tick could open a
	// tooltip for an index that now means another row.
	HoverRow = -1;
	const float RowHeight =
	    LootRowTemplateSize != nullptr ? LootRowTemplateSize->GetHeightOverride() : DefaultRowHeight;
	int32 Pictured = 0;
	int32 Initialled = 0;
	int32 Tinted = 0;
	int32 NotDrawn = 0;
	for (int32 Index = 0; Index < Rows.Num(); ++Index)
	{
		const FVandrelLootRow& One = Rows[Index];
		// Skipped rows still use up an index. With a hidden row 0 and a ready row 1, the first
		// drawn line carries index 1, and RowHolders[0] belongs to it.
		if (!VandrelLootWindow::IsRowDrawn(One))
		{
			++NotDrawn;
			continue;
		}
		FVandrelItem Item;
		// Implies that Client is not null, which the rarity lookup on the next lines depends on.
		const bool bKnown = !One.ItemId.IsNone() && Client != nullptr && Client->FindItem(One.ItemId, Item);
		FVandrelRarity Rarity;
		const bool bTier = bKnown && Client->FindRarity(Item.RarityId, Rarity);
		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();

		UTexture2D* Picture = bKnown ? VandrelItemIcon::LoadIconTexture(Item) : nullptr;
		UWidget* Icon = MakeIconCell(bKnown ? &Item : nullptr, Picture, bTier ? &Rarity.Colour : nullptr);
		const bool bPicture = Picture != nullptr;
		++(bPicture ? Pictured : Initialled);
		Tinted += bTier ? 1 : 0;
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Icon))
		{
			Slot->SetPadding(FMargin(0.0f, 0.0f, 10.0f, 0.0f));
			Slot->SetVerticalAlignment(VAlign_Center);
		}

		// A known item with an empty name falls back to its raw id in the normal style; an item
		// that is not known shows the id in the dim style.
		const FText Name =
		    bKnown && !Item.DisplayName.IsEmpty() ? Item.DisplayName : FText::FromName(One.ItemId);
		UTextBlock* NameBlock = CloneText(bKnown ? LootNameTemplate : LootNameDimTemplate, Name);
		if (bTier)
		{
			NameBlock->SetColorAndOpacity(FSlateColor(Rarity.Colour));
		}
		// The name fills what the fixed columns leave over. A long one is cut with an ellipsis
		// instead of pushing quantity and state out of the row.
		NameBlock->SetTextOverflowPolicy(ETextOverflowPolicy::Ellipsis);
		NameBlock->SetClipping(EWidgetClipping::ClipToBounds);
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(NameBlock))
		{
			Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
			Slot->SetVerticalAlignment(VAlign_Center);
		}

		// Adds one fixed-width column, so that quantity and state line up from row to row whatever
		// their text.
		const auto Column =
		    [&](UTextBlock* Template, USizeBox* SizeTemplate, float DefaultWidth, const FText& Text)
		{
			UTextBlock* Block = CloneText(Template, Text);
			USizeBox* Box = WidgetTree->ConstructWidget<USizeBox>();
			Box->SetWidthOverride(SizeTemplate != nullptr ? SizeTemplate->GetWidthOverride() : DefaultWidth);
			UPanelSlot* Inner = Box->AddChild(Block);
			// The alignment is copied from the slot of the template box's first child. An unbound
			// or empty template leaves the new slot at its defaults.
			const USizeBoxSlot* TemplateSlot = SizeTemplate != nullptr && SizeTemplate->GetChildrenCount() > 0
			                                       ? Cast<USizeBoxSlot>(SizeTemplate->GetChildAt(0)->Slot)
			                                       : nullptr;
			if (USizeBoxSlot* BoxSlot = Cast<USizeBoxSlot>(Inner);
			    BoxSlot != nullptr && TemplateSlot != nullptr)
			{
				BoxSlot->SetHorizontalAlignment(TemplateSlot->GetHorizontalAlignment());
				BoxSlot->SetVerticalAlignment(TemplateSlot->GetVerticalAlignment());
			}
			if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Box))
			{
				Slot->SetPadding(FMargin(8.0f, 0.0f, 0.0f, 0.0f));
				Slot->SetVerticalAlignment(VAlign_Center);
			}
		};
		// A quantity below 1, as on a row without a result, gives an empty text. The box keeps its
		// width, so the state column does not move.
		Column(LootQuantityTemplate, LootQuantityTemplateSize, DefaultQuantityWidth,
		       One.Quantity >= 1 ? FText::Format(NSLOCTEXT("Vandrel", "BagQuantity", "x {0}"),
		                                         FText::AsNumber(One.Quantity))
		                         : FText());
		// A pending roll changes the words even while the row's own state is still ready, which
		// gives a click a visible effect before the server answers.
		Column(LootStateTemplate, LootStateTemplateSize, DefaultStateWidth,
		       VandrelLootWindow::RowStateWords(One.State, PendingRolls.Contains(One.RollId)));

		UButton* Button = WidgetTree->ConstructWidget<UButton>();
		if (LootRowTemplate != nullptr)
		{
			Button->SetStyle(LootRowTemplate->GetStyle());
		}
		// A click on a row leaves the keyboard with the window: the row is
		// drawn anew when its take is answered, and a focused row gone with
		// the old drawing would hand E and Escape to the game.
		Button->IsFocusable = false;
		if (UButtonSlot* Slot = Cast<UButtonSlot>(Button->SetContent(Line)))
		{
			Slot->SetHorizontalAlignment(HAlign_Fill);
			Slot->SetVerticalAlignment(VAlign_Fill);
		}
		// The button's delegates do not keep the handle alive, and neither does naming this window
		// as its outer. The reference in RowHandles does, until the next drawing resets it.
		UVandrelLootHandle* Handle = NewObject<UVandrelLootHandle>(this);
		Handle->Owner = this;
		Handle->Index = Index;
		RowHandles.Add(Handle);
		Button->OnClicked.AddUniqueDynamic(Handle, &UVandrelLootHandle::HandleClicked);
		Button->OnHovered.AddUniqueDynamic(Handle, &UVandrelLootHandle::HandleHovered);
		Button->OnUnhovered.AddUniqueDynamic(Handle, &UVandrelLootHandle::HandleUnhovered);

		USizeBox* Holder = WidgetTree->ConstructWidget<USizeBox>();
		Holder->SetHeightOverride(RowHeight);
		Holder->SetContent(Button);
		LootList->AddChildToVerticalBox(Holder);
		RowHolders.Add(Holder);
	}
	// Leaves out pending rolls, so the button goes dead once everything takeable has been sent and
	// comes back if a refusal frees a roll.
	const TArray<int64> Takeable = VandrelLootWindow::TakeableRollIds(Rows, PendingRolls);
	if (TakeAllButton != nullptr)
	{
		TakeAllButton->SetIsEnabled(Takeable.Num() > 0);
	}
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: loot drew %d of %d row(s) on %s (%d rolling or taken, not drawn): %d with a picture, %d "
	         "with "
	         "initials, %d in a tier's colour, %d takeable, %d pending%s"),
	    *GetName(), RowHandles.Num(), Rows.Num(), *CreatureId.ToString(), NotDrawn, Pictured, Initialled,
	    Tinted, Takeable.Num(), PendingRolls.Num(),
	    bPreview
	        ? TEXT(" (STUB: the preview's answer; names, tiers and pictures are the bundle's and the pak's)")
	        : TEXT(""));
}

// Takes the input and makes the frame part of the screen, but leaves the opacity at zero;
// PlaceUnderPointer turns it up once the position is known.
void UVandrelLootWidget::RevealFrame()
{
	bRevealed = true;
	bPlaced = false;
	FramesSinceReveal = 0;
	// A saved state of collapsed or hidden would keep the frame from ever showing. The replacement
	// lets clicks through the bare window area while its buttons still receive them.
	const bool bHiddenBefore =
	    SavedVisibility == ESlateVisibility::Collapsed || SavedVisibility == ESlateVisibility::Hidden;
	SetVisibility(bHiddenBefore ? ESlateVisibility::SelfHitTestInvisible : SavedVisibility);
	APlayerController* Controller = GetOwningPlayer();
	if (!bPreview)
	{
		// The pointer is read now and not at the placing two ticks later, so the frame opens where
		// the player was pointing at the reveal.
		float X = 0.0f;
		float Y = 0.0f;
		if (Controller != nullptr && Controller->GetMousePosition(X, Y))
		{
			Pointer = FVector2D(X, Y);
		}
		else
		{
			// Without a mouse position the middle of the viewport is used, (960, 540) on 1920 x
			// 1080.
			Pointer = UWidgetLayoutLibrary::GetViewportSize(this) * 0.5;
			UE_LOG(LogVandrelUI, Log,
			       TEXT("%s: no pointer on the glass at the reveal; the frame opens at the middle"),
			       *GetName());
		}
	}
	if (Controller != nullptr)
	{
		// Done at the reveal and not at the opening, so a window that closes unseen never takes
		// the cursor or the keyboard from the game.
		VandrelWindowInput::Take(*Controller, this, true);
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: loot frame revealed on %s at the pointer (%.0f, %.0f) px, %d row(s) drawn%s"),
	       *GetName(), *CreatureId.ToString(), Pointer.X, Pointer.Y, RowHandles.Num(),
	       bPreview ? TEXT(" (preview: the pointer is stubbed when the frame is placed)") : TEXT(""));
}

// Works in viewport pixels and aims to put the centre of the first drawn row's picture under the
// pointer.
void UVandrelLootWidget::PlaceUnderPointer()
{
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(this);
	const FVector2D Viewport = UWidgetLayoutLibrary::GetViewportSize(this);
	// Returning with bPlaced still false makes the next tick try again. The negated comparisons
	// also catch NaN, which a plain test for zero or less would let through.
	if (!(Viewport.X > 0.0) || !(Viewport.Y > 0.0) || !(Scale > 0.0f))
	{
		return;
	}
	// Brings the desired size up to date after the last drawing. It comes in unscaled units, hence
	// the multiplication by the viewport scale.
	ForceLayoutPrepass();
	const FVector2D FrameSize = GetDesiredSize() * Scale;
	if (bPreview)
	{
		// The preview uses a fixed share of the viewport so that each run lands in the same spot:
		// about (806, 475) on 1920 x 1080.
		Pointer = FVector2D(0.42 * Viewport.X, 0.44 * Viewport.Y);
	}
	const float Side = LootIconTemplate != nullptr ? LootIconTemplate->GetWidthOverride() : DefaultIconSide;
	FVector2D Offset(0.0, 0.0);
	bool bMeasured = false;
	if (RowHolders.Num() > 0 && RowHolders[0] != nullptr)
	{
		const FGeometry& Holder = RowHolders[0]->GetCachedGeometry();
		const FGeometry& Frame = GetCachedGeometry();
		const FVector2D HolderSize = Holder.GetAbsoluteSize();
		if (HolderSize.X > 0.0 && HolderSize.Y > 0.0)
		{
			bMeasured = true;
			// Subtracting the two absolute positions cancels where the game window sits on the
			// desktop.
			const FVector2D Relative = Holder.GetAbsolutePosition() - Frame.GetAbsolutePosition();
			// With a 48 unit picture at scale 1.5 the horizontal part adds (24 + 6) * 1.5 = 45 px;
			// a row 87 px high adds 43.5 px down. If no row was measured the offset stays (0, 0).
			Offset = FVector2D(Relative.X + (Side / 2.0 + 6.0) * Scale, Relative.Y + HolderSize.Y / 2.0);
		}
	}
	const FVector2D Position =
	    VandrelLootWindow::FramePosition(Pointer, Offset, FrameSize, Viewport, 16.0f * Scale);
	// The position is in pixels, and the true argument has the engine divide the DPI scale out
	// again.
	SetPositionInViewport(Position, true);
	SetRenderOpacity(1.0f);
	bPlaced = true;
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: loot frame placed at (%.0f, %.0f) px for the pointer (%.0f, %.0f): first row's picture "
	            "%s at "
	            "(%.0f, %.0f) px in the frame, frame %.0f x %.0f px, scale %.3f"),
	       *GetName(), Position.X, Position.Y, Pointer.X, Pointer.Y,
	       bMeasured ? TEXT("measured") : TEXT("not painted yet"), Offset.X, Offset.Y, FrameSize.X,
	       FrameSize.Y, Scale);
}

// ---- Taking ------------------------------------------------------------------------------

void UVandrelLootWidget::TakeRow(int32 Index, bool bShift)
{
	// Buttons can still deliver a click while the window is on its way out; no take is sent then.
	if (bClosing)
	{
		return;
	}
	// Shift is handled before the index is checked, because taking everything does not depend on
	// which row was clicked.
	if (bShift)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: row %d clicked with Shift: taking all"), *GetName(), Index);
		HandleTakeAllClicked();
		return;
	}
	if (!Rows.IsValidIndex(Index))
	{
		return;
	}
	const FVandrelLootRow One = Rows[Index];
	// A roll that is already pending is not takeable, so a fast double click sends one take and
	// logs the second click.
	if (!VandrelLootWindow::IsRowTakeable(One, PendingRolls.Contains(One.RollId)))
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: row %d (roll %lld, state %d) cannot be taken now; nothing sent"),
		       *GetName(), Index, static_cast<long long>(One.RollId), static_cast<int32>(One.State));
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: take of roll %lld (%d x %s) sent"), *GetName(),
	       static_cast<long long>(One.RollId), One.Quantity, *One.ItemId.ToString());
	ClearOutcomeLines();
	// Sent before the drawing, so that the new rows already show the roll as pending.
	SendTake(One.RollId);
	DrawRows();
}

void UVandrelLootWidget::HandleTakeAllClicked()
{
	if (bClosing)
	{
		return;
	}
	// The ids are collected up front. SendTake adds to PendingRolls during the loop, and the list
	// being walked is not affected by it.
	const TArray<int64> Ids = VandrelLootWindow::TakeableRollIds(Rows, PendingRolls);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: TAKE ALL sends %d take(s) in list order"), *GetName(), Ids.Num());
	// With nothing to send, the last outcome or refusal stays readable, since the lines are
	// cleared further down.
	if (Ids.Num() == 0)
	{
		return;
	}
	ClearOutcomeLines();
	for (const int64 Id : Ids)
	{
		SendTake(Id);
	}
	DrawRows();
}

// Sends one take to the server and marks it as pending. It does not check the row or redraw; the
// callers do both.
void UVandrelLootWidget::SendTake(int64 RollId)
{
	// Marked before the request, so that an answer arriving inside the call still finds the roll
	// to remove. The other way round it would be added after its answer and stay pending.
	PendingRolls.Add(RollId);
	if (AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(GetOwningPlayer()))
	{
		Game->ServerRequestLootTake(Body.Get(), RollId);
		return;
	}
	UE_LOG(LogVandrelUI, Warning, TEXT("%s: no Vandrel controller to send the take of roll %lld through"),
	       *GetName(), static_cast<long long>(RollId));
}

// ---- Sentence lines -------------------------------------------------------------------------

void UVandrelLootWidget::ClearOutcomeLines()
{
	Show(OutcomeText, FText(), ESlateVisibility::HitTestInvisible);
	Show(RefusalText, FText(), ESlateVisibility::HitTestInvisible);
}

// A refusal is offered to the HUD first, and if it is accepted there the window's own lines are
// cleared so it is not said twice. Otherwise one of the two lines is filled and the other
// collapsed.
void UVandrelLootWidget::ShowOutcome(bool bRefusal, const FText& Text)
{
	if (bRefusal && UVandrelHudWidget::ShowErrorFromWidget(this, Text))
	{
		ClearOutcomeLines();
		return;
	}
	Show(bRefusal ? RefusalText : OutcomeText, Text, ESlateVisibility::HitTestInvisible);
	Show(bRefusal ? OutcomeText : RefusalText, FText(), ESlateVisibility::HitTestInvisible);
}

// Kind 1 is passed on as true and any other value as false. An empty text is dropped, and without
// a HUD the sentence ends up in the log.
void UVandrelLootWidget::SayThroughHud(int32 Kind, const FText& Text)
{
	if (Text.IsEmpty())
	{
		return;
	}
	const UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(GetOwningLocalPlayer());
	if (UVandrelHudWidget* Hud = Listener != nullptr ? Listener->GetHud() : nullptr)
	{
		Hud->Announce(Kind == 1, Text);
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: no HUD to say it in: %s"), *GetName(), *Text.ToString());
}

// ---- Keys, hover and the row tooltip ------------------------------------------------------

bool UVandrelLootWidget::NativeSupportsKeyboardFocus() const
{
	// NativeOnKeyDown depends on this: key events travel the focus path, so a window that refused
	// focus would not hear E or Escape.
	return true;
}

FReply UVandrelLootWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Before the reveal both keys go to the base class, as the player has no frame to act on yet.
	if (bOpen && !bClosing && bRevealed)
	{
		if (InKeyEvent.GetKey() == EKeys::Escape)
		{
			CloseLoot();
			return FReply::Handled();
		}
		// Holding E takes once. The repeats are not handled here and fall through to the base
		// class.
		if (InKeyEvent.GetKey() == EKeys::E && !InKeyEvent.IsRepeat())
		{
			HandleTakeAllClicked();
			return FReply::Handled();
		}
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// Starts the hover delay; the tooltip itself is opened by NativeTick, and leaving the row earlier
// cancels it.
void UVandrelLootWidget::NoteHovered(int32 Index)
{
	HoverRow = Index;
	HoverStart = FPlatformTime::Seconds();
}

void UVandrelLootWidget::NoteUnhovered(int32 Index)
{
	// The index is compared because the next row's hover may be reported before this row's leave.
	// If row 2 is already noted, the late leave of row 1 must not clear it.
	if (HoverRow == Index)
	{
		HoverRow = -1;
	}
	if (TooltipRow == Index)
	{
		CollapseTooltip();
	}
}

// Hides the tooltip but keeps the widget for the next row. Setting TooltipRow to -1 also lets the
// same row open it again.
void UVandrelLootWidget::CollapseTooltip()
{
	if (Tooltip != nullptr && TooltipRow >= 0)
	{
		Tooltip->SetVisibility(ESlateVisibility::Collapsed);
	}
	TooltipRow = -1;
}

// Fills the one shared tooltip for a row and puts it at the pointer, creating the widget on first
// use.
void UVandrelLootWidget::ShowRowTooltip(int32 Index)
{
	const UVandrelContentClient* Client = Content();
	FVandrelItem Item;
	// The index is tested before Rows is read, and the client before it is asked, so the order of
	// these conditions matters.
	const bool bItem = Rows.IsValidIndex(Index) && !Rows[Index].ItemId.IsNone() && Client != nullptr &&
	                   Client->FindItem(Rows[Index].ItemId, Item) && TooltipClass.Get() != nullptr;
	if (bItem)
	{
		if (Tooltip == nullptr)
		{
			Tooltip = CreateWidget<UVandrelItemTooltipWidget>(GetOwningPlayer(), TooltipClass.Get());
			if (Tooltip == nullptr)
			{
				// Leaves TooltipRow unchanged, and that is what makes the tick come back here.
				return; // tried again on a later tick
			}
		}
		APlayerController* Controller = GetOwningPlayer();
		const AVandrelPlayerState* State =
		    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
		// The character level falls back to 0 while no player state is available.
		VandrelItemCard::ShowFromContent(*Tooltip, VandrelItemCard::ZOrder, *Client, Item,
		                                 State != nullptr ? State->GetCharacterLevel() : 0, nullptr);
		FVector2D At(0.0, 0.0);
		float X = 0.0f;
		float Y = 0.0f;
		if (Controller != nullptr && Controller->GetMousePosition(X, Y))
		{
			At = FVector2D(X, Y);
		}
		const FVandrelCardPlacement Placed = VandrelItemCard::PlaceAtPointer(*Tooltip, *this, At, 12.0f);
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: tooltip open for loot row %d (%s) at (%.0f, %.0f) px, scale %.3f"), *GetName(),
		       Index, *Rows[Index].ItemId.ToString(), Placed.Position.X, Placed.Position.Y, Placed.Scale);
	}
	// Set even when the row has no item to show. Otherwise the tick would repeat the failed lookup
	// every frame for as long as the pointer rests there.
	TooltipRow = Index;
}
