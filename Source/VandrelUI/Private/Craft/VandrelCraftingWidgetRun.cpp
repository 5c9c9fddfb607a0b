// The crafting window's conversation with the zone: CRAFT sends one attempt
// of the selected recipe and a run sends the next after each success; the
// count-down follows the zone's start report on the platform clock; every
// answer is one sentence on the status line. Also the capture stagings a
// preview runs from its tick: bringing the capture's recipe into view (and
// its card), and answering it as a success at a rank.

#include "Components/Button.h"
#include "Components/ProgressBar.h"
#include "Components/ScrollBox.h"
#include "Components/Slider.h"
#include "HAL/PlatformTime.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelContentClient.h"
#include "VandrelCraftResult.h"
#include "VandrelCraftingBook.h"
#include "VandrelCraftingWidget.h"
#include "VandrelIdText.h"
#include "VandrelItemQualityText.h"
#include "VandrelPlayerController.h"
#include "VandrelRecipe.h"
#include "VandrelRefusalWords.h"
#include "VandrelStation.h"
#include "VandrelUILog.h"

#include <cmath>

namespace
{
// How many ticks a staged answer waits once a recipe is selected and found.
constexpr int32 AnsweredCaptureFrames = 30;
// How many ticks the staging tries to bring a row into view before it gives up, about ten seconds
// at 60 frames a second.
constexpr int32 ScrollGiveUpFrames = 600;
} // namespace

// Starts a run: fixes its length from the quantity, then sends the first attempt. Later attempts
// are sent by HandleCraftAnswered.
void UVandrelCraftingWidget::HandleCraftClicked()
{
	// bAskedToStart holds from the request until the answer and bCrafting from the start report
	// until the answer, so a second press at either point sends nothing.
	if (SelectedRecipeId.IsNone() || bAskedToStart || bCrafting)
	{
		return;
	}
	if (Cast<AVandrelPlayerController>(GetOwningPlayer()) == nullptr)
	{
		SetStatus(2, NSLOCTEXT("Vandrel", "CraftNoController",
		                       "This panel has no player controller to send through."));
		return;
	}
	// A CANCEL from an earlier run must not end this one after its first attempt.
	bStopAsked = false;
	RunLength = FMath::Max(Quantity, 1);
	// Counts the attempts still to send after the current one: a quantity of 5 gives 4, while 1 or
	// less gives 0. Testing before subtracting also keeps the lowest integer from overflowing.
	RunRemaining = Quantity < 1 ? 0 : Quantity - 1;
	UE_LOG(LogVandrelUI, Log, TEXT("%s: CRAFT pressed for %s, a run of %d"), *GetName(),
	       *SelectedRecipeId.ToString(), RunLength);
	SendCraft();
}

// Sends a single attempt of the selected recipe, both for the first of a run and for those that
// follow.
void UVandrelCraftingWidget::SendCraft()
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(GetOwningPlayer());
	if (Controller == nullptr)
	{
		return;
	}
	// The flag, the status and the controls are set before the request goes out; if the answer
	// came back within the call, setting them afterwards would undo what HandleCraftAnswered had
	// cleared.
	bAskedToStart = true;
	SetStatus(0, NSLOCTEXT("Vandrel", "CraftAsked", "Asking the zone..."));
	RefreshCraftControls();
	Controller->ServerRequestCraft(SelectedRecipeId);
}

// Starts the local count-down when the zone reports that the attempt began. Reaching its end
// finishes nothing: bCrafting stays set until HandleCraftAnswered. The preview's held bar also
// enters here, without a request.
void UVandrelCraftingWidget::HandleCraftStarted(FName RecipeId, int32 CraftTimeMs)
{
	bCrafting = true;
	RunningRecipeId = RecipeId;
	// A running count-down does not go below 0 tenths, so -1 makes the first TickCountdown write
	// its line.
	LastShownTenths = -1;
	CraftStartSeconds = FPlatformTime::Seconds();
	// Milliseconds become seconds: 2500 gives an end 2.5 s after the report arrived.
	CraftEndSeconds = CraftStartSeconds + CraftTimeMs * 0.001;
	RefreshCraftControls();
	// The line starts at the whole time, before the first frame of the timer.
	TickCountdown();
}

// Draws the buttons, bar and slider from bAskedToStart, bCrafting and the selection, so call it
// after changing one of them. CRAFT and CANCEL trade places while crafting.
void UVandrelCraftingWidget::RefreshCraftControls()
{
	if (CraftButton != nullptr)
	{
		CraftButton->SetVisibility(bCrafting ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
		// Between the request and the start report CRAFT stays visible but disabled.
		CraftButton->SetIsEnabled(!SelectedRecipeId.IsNone() && !bAskedToStart && !bCrafting);
	}
	if (CancelButton != nullptr)
	{
		CancelButton->SetVisibility(bCrafting ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		CancelButton->SetIsEnabled(bCrafting);
	}
	if (CraftProgress != nullptr)
	{
		CraftProgress->SetVisibility(bCrafting ? ESlateVisibility::HitTestInvisible
		                                       : ESlateVisibility::Collapsed);
		if (!bCrafting)
		{
			// The hidden bar is emptied so the next attempt does not open on the old fill.
			CraftProgress->SetPercent(0.0f);
		}
	}
	// This locks the slider while a request or craft is open and has no branch that unlocks it.
	if (QuantitySlider != nullptr && (bAskedToStart || bCrafting))
	{
		QuantitySlider->SetIsEnabled(false);
	}
}

// Moves the bar on each call while crafting, and rewrites the status line only when the shown
// tenth changes.
void UVandrelCraftingWidget::TickCountdown()
{
	if (!bCrafting)
	{
		return;
	}
	// The floor keeps a craft time of zero from dividing by zero below.
	const double Duration = FMath::Max(CraftEndSeconds - CraftStartSeconds, 0.001);
	// A held preview fraction replaces the clock. Otherwise 1.25 s into a 3 s craft gives about
	// 0.417, leaving 17.5 tenths, which is floored to 17 and shown as 1.7 s.
	const double Fraction =
	    RunningFraction >= 0.0f
	        ? static_cast<double>(RunningFraction)
	        : FMath::Clamp((FPlatformTime::Seconds() - CraftStartSeconds) / Duration, 0.0, 1.0);
	if (CraftProgress != nullptr)
	{
		CraftProgress->SetPercent(static_cast<float>(Fraction));
	}
	// A held fraction is a float: 0.4 is 0.40000000596 and would read a
	// tenth short of a whole one ("1.7 s" for 60 per cent of 3 s); a
	// millionth of a tenth absorbs that and no real count-down ever sees it.
	const int32 Tenths = static_cast<int32>(std::floor((1.0 - Fraction) * Duration * 10.0 + 1e-6));
	// The same tenth needs no new text, so the recipe lookup and formatting run about ten times a
	// second at most, not once a frame.
	if (Tenths == LastShownTenths)
	{
		return;
	}
	LastShownTenths = Tenths;
	FVandrelRecipe Recipe;
	const UVandrelContentClient* Client = Content();
	// A recipe that cannot be found, or has no display name, is shown by its id.
	const FText Words =
	    Client != nullptr && Client->FindRecipe(RunningRecipeId, Recipe) && !Recipe.DisplayName.IsEmpty()
	        ? Recipe.DisplayName
	        : FText::FromName(RunningRecipeId);
	FNumberFormattingOptions Options;
	// One fixed decimal keeps 20 tenths as "2.0" rather than "2", so the line does not change
	// width at whole seconds.
	Options.SetMinimumFractionalDigits(1).SetMaximumFractionalDigits(1);
	const FText Seconds = FText::AsNumber(Tenths * 0.1, &Options);
	SetStatus(0, RunLength < 2
	                 ? FText::Format(NSLOCTEXT("Vandrel", "CraftingCountdown", "Crafting {0}... {1} s"),
	                                 Words, Seconds)
	                 : FText::Format(
	                       NSLOCTEXT("Vandrel", "CraftingCountdownRun", "Crafting {0} ({1} of {2})... {3} s"),
	                       Words, FText::AsNumber(RunLength - RunRemaining), FText::AsNumber(RunLength),
	                       Seconds));
}

// Asks the zone to stop the attempt in progress. The craft is not ended locally: the bar and
// CANCEL stay until the answer arrives.
void UVandrelCraftingWidget::HandleCancelClicked()
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(GetOwningPlayer());
	if (Controller == nullptr || !bCrafting)
	{
		return;
	}
	// Kept apart from the request because a success may already be on its way; SendNextOfRun is
	// given this flag when that answer is handled.
	bStopAsked = true;
	UE_LOG(LogVandrelUI, Log, TEXT("%s: CANCEL pressed for %s; the run of %d stops"), *GetName(),
	       *RunningRecipeId.ToString(), RunLength);
	SetStatus(0, NSLOCTEXT("Vandrel", "CancelAsked", "Asking the zone to stop..."));
	Controller->ServerCancelCraft();
}

// Closes an attempt, whether the answer came from the zone or was staged by a preview. It clears
// the running state, words the outcome, then either sends the next attempt or ends the run.
void UVandrelCraftingWidget::HandleCraftAnswered(const FVandrelCraftResult& Result)
{
	RunningRecipeId = NAME_None;
	// Cleared before RefreshCraftControls, which reads both flags; if the run goes on, SendCraft
	// sets bAskedToStart again.
	bAskedToStart = false;
	bCrafting = false;
	RefreshCraftControls();
	const UVandrelContentClient* Client = Content();
	if (Result.Verdict == EVandrelCraftVerdict::Refused)
	{
		// A refusal ends the whole run, and returns before the recent crafts or any roll are
		// looked at.
		RunRemaining = 0;
		FVandrelRecipe Recipe;
		// The station's name is left empty when the recipe cannot be found or names no station.
		const FString Station =
		    Client != nullptr && Client->FindRecipe(Result.RecipeId, Recipe) && !Recipe.Station.IsNone()
		        ? VandrelText::TitleFromId(Recipe.Station)
		        : FString();
		const FVandrelRefusalWording Line = VandrelRefusalWords::Craft(Result.Reason, Station);
		UE_LOG(LogVandrelUI, Log, TEXT("%s: craft refused %s (%s)"), *GetName(), *Result.Reason.ToString(),
		       *Result.Detail);
		// A refusal marked this way is written to the log and only blanks the status line.
		if (Line.bNeverDrawn)
		{
			SetStatus(0, FText());
		}
		else
		{
			SetStatus(2, Line.Text);
		}
		RefreshQuantity();
		return;
	}
	FText Sentence;
	if (Result.Verdict == EVandrelCraftVerdict::Success)
	{
		// The products are merged before the pane is refreshed, so it draws them.
		VandrelCraftingBook::MergeRecent(RecentCrafts, Result.Produced);
		RefreshRecent();
		const FString Listed = VandrelItemText::ProducedListText(
		    Result, Client, [this](FName ItemId) { return ItemDisplayName(ItemId); });
		Sentence = FText::Format(
		    NSLOCTEXT("Vandrel", "OutcomeSuccessShort", "{0} is in your bag."),
		    Listed.IsEmpty() ? NSLOCTEXT("Vandrel", "OutcomeNothingListed", "nothing the answer listed")
		                     : FText::FromString(Listed));
	}
	else
	{
		FString Returned;
		for (const FVandrelCraftIngredient& Ingredient : Result.Ingredients)
		{
			// Tools that are not consumed and ingredients with nothing refunded are left out. Two
			// refunds read like "2 of 3 Ore, 1 of 4 Coal"; with none, the sentence says nothing
			// came back.
			if (Ingredient.bIsConsumed && Ingredient.Refunded > 0)
			{
				Returned += (Returned.IsEmpty() ? FString() : FString(TEXT(", "))) +
				            FString::Printf(TEXT("%d of %d %s"), Ingredient.Refunded, Ingredient.Required,
				                            *ItemDisplayName(Ingredient.ItemId).ToString());
			}
		}
		const FText Roll =
		    FText::Format(NSLOCTEXT("Vandrel", "OutcomeRoll", "rolled {0} of {1}, needed {2}"),
		                  FText::AsNumber(Result.Roll.Value), FText::AsNumber(Result.Roll.Total),
		                  FText::AsNumber(Result.Roll.Threshold));
		Sentence = Returned.IsEmpty() ? FText::Format(NSLOCTEXT("Vandrel", "OutcomeFailureNothingBack",
		                                                        "The craft failed ({0}); nothing came back."),
		                                              Roll)
		                              : FText::Format(NSLOCTEXT("Vandrel", "OutcomeFailure",
		                                                        "The craft failed ({0}); {1} returned."),
		                                              Roll, FText::FromString(Returned));
	}
	if (Result.Profession.bLevelled)
	{
		// The finished sentence goes in as the first argument, so the rung note follows the
		// outcome, and the replay note below is added after both.
		Sentence = FText::Format(NSLOCTEXT("Vandrel", "OutcomeLevelled", "{0} {1} is rung {2} now."),
		                         Sentence, ProfessionDisplayName(Result.Profession.ProfessionId),
		                         FText::AsNumber(Result.Profession.Level));
	}
	if (Result.bReplayed)
	{
		Sentence = FText::Format(NSLOCTEXT("Vandrel", "OutcomeReplayed",
		                                   "{0} (The zone's retry was answered from the first attempt.)"),
		                         Sentence);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: craft answered %s, rolled %d of %d (needed %d), quality rank %d%s"),
	       *GetName(), Result.Verdict == EVandrelCraftVerdict::Success ? TEXT("success") : TEXT("failure"),
	       Result.Roll.Value, Result.Roll.Total, Result.Roll.Threshold, Result.Quality,
	       Result.bReplayed ? TEXT(", replayed from the first attempt") : TEXT(""));
	// Written before the next attempt goes out, because SendCraft puts its own line on the status.
	SetStatus(1, Sentence);
	// SendCraft sends whatever is selected now, so the run goes on only if that is still the
	// recipe just answered. Choosing another recipe midway ends the run instead of crafting the
	// new one.
	if (VandrelCraftingBook::SendNextOfRun(Result.Verdict, RunRemaining, bStopAsked) &&
	    Result.RecipeId == SelectedRecipeId)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: the run sends attempt %d of %d"), *GetName(),
		       RunLength - RunRemaining + 1, RunLength);
		// Comes after the log and before the send: in a run of 5 the first answer logs attempt 2,
		// then 4 becomes 3 and the count-down reads "2 of 5".
		--RunRemaining;
		SendCraft();
		return;
	}
	RunRemaining = 0;
	RefreshQuantity();
}

// ---- Capture stagings of a preview ---------------------------------------------

void UVandrelCraftingWidget::TickCaptureStaging()
{
	// Stage 1 asks for the scroll, stage 2 waits for the row to come into view and stage 3 is
	// done. Stage 0 means no row has been chosen yet, and falls through to the answered capture.
	if (CaptureStage == 1 || CaptureStage == 2)
	{
		UButton* const* Row = RowButtons.Find(CaptureRecipe);
		// A rebuild may have dropped the row since it was chosen; the staging then ends without a
		// card.
		if (Row == nullptr || *Row == nullptr || RecipeScroll == nullptr)
		{
			CaptureStage = 3;
			return;
		}
		UWidget* Holder = (*Row)->GetParent() != nullptr ? static_cast<UWidget*>((*Row)->GetParent()) : *Row;
		if (CaptureStage == 1)
		{
			// The scroll takes effect in a later layout, and the cached geometry still holds the
			// old positions, so measuring starts on the next tick.
			RecipeScroll->ScrollWidgetIntoView(Holder, false);
			CaptureStage = 2;
			CaptureFrames = 0;
			return;
		}
		++CaptureFrames;
		const FGeometry& RowGeometry = (*Row)->GetCachedGeometry();
		const FGeometry& BoxGeometry = RecipeScroll->GetCachedGeometry();
		const FVector2D Size = RowGeometry.GetAbsoluteSize();
		const double RowTop = RowGeometry.GetAbsolutePosition().Y;
		const double RowBottom = RowTop + Size.Y;
		const double BoxTop = BoxGeometry.GetAbsolutePosition().Y;
		const double BoxBottom = BoxTop + BoxGeometry.GetAbsoluteSize().Y;
		// A size of zero means the row has not been laid out. The half pixel allows for rounding:
		// in a box from 100 to 500, a row ending at 500.3 counts as in view and one ending at 501
		// does not.
		if ((Size.X > 0.0001 || Size.Y > 0.0001) && RowTop >= BoxTop - 0.5 && RowBottom <= BoxBottom + 0.5)
		{
			CaptureStage = 3;
			if (bCaptureOpensTooltip)
			{
				// Absolute positions are the viewport's pixels.
				const FVector2D Pixel = RowGeometry.GetAbsolutePosition() + Size * 0.5;
				// The row's middle takes the place of a pointer.
				ShowRecipeTooltip(CaptureRecipe, Pixel);
				UE_LOG(LogVandrelUI, Log,
				       TEXT("%s: preview stub anchors the tooltip on %s at its middle (%.0f, %.0f) px after "
				            "%d frame(s)"),
				       *GetName(), *CaptureRecipe.ToString(), Pixel.X, Pixel.Y, CaptureFrames);
			}
			else
			{
				UE_LOG(LogVandrelUI, Log, TEXT("%s: preview stub brought %s into view after %d frame(s)"),
				       *GetName(), *CaptureRecipe.ToString(), CaptureFrames);
			}
			return;
		}
		if (CaptureFrames >= ScrollGiveUpFrames)
		{
			UE_LOG(LogVandrelUI, Warning, TEXT("%s: preview stub could not bring %s into view in %d frames"),
			       *GetName(), *CaptureRecipe.ToString(), CaptureFrames);
			CaptureStage = 3;
		}
		else if (CaptureFrames % 30 == 0)
		{
			RecipeScroll->ScrollWidgetIntoView(Holder, false);
		}
		return;
	}
	// Reached once the scrolling is over or was never begun, so a staged answer does not arrive
	// while the row is still being brought into view.
	if (bPreview && !bAnsweredCaptureDone)
	{
		TickAnsweredCapture();
	}
}

// Stages a successful answer of the given rank for the selected recipe, once, and passes it to the
// same handler as a zone's answer.
void UVandrelCraftingWidget::TickAnsweredCapture()
{
	int32 Rank = 0;
	// A missing switch or a rank of zero or less settles the matter for good, so the command line
	// is not parsed on later ticks.
	if (!FParse::Value(FCommandLine::Get(), TEXT("-VandrelCraftAnswered="), Rank) || Rank <= 0)
	{
		bAnsweredCaptureDone = true;
		return;
	}
	const UVandrelContentClient* Client = Content();
	FVandrelRecipe Recipe;
	// Not ready yet: the frame count does not advance until a recipe is selected and the client
	// can find it.
	if (Client == nullptr || SelectedRecipeId.IsNone() || !Client->FindRecipe(SelectedRecipeId, Recipe))
	{
		return;
	}
	// Calls 1 to 29 return here and the 30th goes on.
	if (++AnsweredFrames < AnsweredCaptureFrames)
	{
		return;
	}
	bAnsweredCaptureDone = true;
	FVandrelCraftResult Result;
	Result.RecipeId = SelectedRecipeId;
	Result.Attempt = 1;
	Result.Verdict = EVandrelCraftVerdict::Success;
	Result.Quality = Rank;
	FVandrelCraftProduced Made;
	Made.InstanceId = TEXT("preview-answered");
	Made.ItemId = Recipe.OutputItemId;
	// A recipe with an output quantity of 0 still shows one item made.
	Made.Quantity = FMath::Max(Recipe.OutputQuantity, 1);
	Made.Quality = Rank;
	Result.Produced.Add(Made);
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("crafting preview: -VandrelCraftAnswered=%d answers %s as a success at rank %d; this is a "
	            "capture "
	            "switch and not what a player would see"),
	       Rank, *SelectedRecipeId.ToString(), Rank);
	HandleCraftAnswered(Result);
}

// Draws a station refusal from a command-line switch. It builds the judgement the words describe,
// gets its reason from VandrelCraft, and answers the selected recipe with it; nothing is sent to
// the zone.
void UVandrelCraftingWidget::StageRefusalCapture()
{
	FString Value;
	if (!FParse::Value(FCommandLine::Get(), TEXT("-VandrelCraftRefusal="), Value) || Value.IsEmpty())
	{
		return;
	}
	TArray<FString> Parts;
	// False keeps empty parts, so the later fields hold their places even when the station between
	// two colons is left blank.
	Value.ParseIntoArray(Parts, TEXT(":"), false);
	FVandrelStationJudgement Judgement;
	double Reach = 0.0;
	const FName Station = Parts.Num() >= 2 ? FName(*Parts[1]) : FName();
	if (Parts.Num() >= 2 && Parts[0] == TEXT("no_station"))
	{
		Judgement.Verdict = EVandrelStationVerdict::NoStation;
	}
	else if (Parts.Num() >= 2 && Parts[0] == TEXT("not_at_station"))
	{
		Judgement.Verdict = EVandrelStationVerdict::NotAtStation;
		Judgement.Count = 1;
		// The distances need all four parts: "not_at_station:forge:6.5:3" gives a nearest of 6.5
		// and a reach of 3. With fewer, the reach stays 0 and the nearest keeps its default.
		if (Parts.Num() >= 4)
		{
			Judgement.NearestDistance = FCString::Atod(*Parts[2]);
			Reach = FCString::Atod(*Parts[3]);
		}
	}
	const TCHAR* Word = VandrelCraft::StationReason(Judgement);
	// A word that matched neither branch has left the judgement at its default; a null reason is
	// reported as a bad switch and nothing is drawn.
	if (Word == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("crafting preview: -VandrelCraftRefusal=%s names no station refusal. Try "
		            "no_station:<station> or "
		            "not_at_station:<station>:<nearest>:<reach>."),
		       *Value);
		return;
	}
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("crafting preview: -VandrelCraftRefusal=%s draws the zone's %s refusal; this is a capture "
	            "switch and "
	            "not what a player would see. The zone would log: %s"),
	       *Value, Word, *VandrelCraft::StationRefusalText(Station, Judgement, Reach));
	// Goes through the ordinary answer path, so the refusal is worded, logged and ends the run as
	// a zone's refusal would.
	HandleCraftAnswered(FVandrelCraftResult::Refusal(
	    SelectedRecipeId, 1, FName(Word), VandrelCraft::StationRequirementLine(Station, Judgement)));
}
