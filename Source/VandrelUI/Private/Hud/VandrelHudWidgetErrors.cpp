// The HUD's errors frame: refusals in red and journal news in yellow, newest
// first, each whole for its hold and then faded; the frame's own clock stands
// while no line stands.

#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "VandrelContentClient.h"
#include "VandrelHudWidget.h"
#include "VandrelJournalNews.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerState.h"
#include "VandrelUILog.h"

#include <algorithm>

namespace
{
// The upper limit equals the number of entries in ErrorBlocks, and the lower one keeps at least
// one line in use.
int32 ClampedLines(int32 Lines)
{
	return std::clamp(Lines, 1, 3);
}
} // namespace

// Binds the three blocks before the first redraw, which reads them, and starts with no lines and a
// clock at zero. That first redraw collapses the blocks.
void UVandrelHudWidget::BuildErrorsFrame()
{
	ErrorBlocks[0] = HudErrorsLine0;
	ErrorBlocks[1] = HudErrorsLine1;
	ErrorBlocks[2] = HudErrorsLine2;
	ErrorLines.Reset();
	ErrorsClock = 0.0;
	RedrawErrorsFrame();

	// The names are gathered first so that one warning covers them all. These settings are left as
	// they were read, while the line count below is corrected in place.
	TArray<FString> Zero;
	if (ErrorsFrameHoldSeconds <= 0.0f)
	{
		Zero.Add(TEXT("ErrorsFrameHoldSeconds"));
	}
	if (ErrorsFrameFadeSeconds <= 0.0f)
	{
		Zero.Add(TEXT("ErrorsFrameFadeSeconds"));
	}
	if (ErrorsFrameFadePower <= 0.0f)
	{
		Zero.Add(TEXT("ErrorsFrameFadePower"));
	}
	if (!Zero.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: %s read zero from [/Script/VandrelUI.VandrelHudWidget] in Game.ini; the errors "
		            "frame uses "
		            "zero for each, so a line may never show or never fade"),
		       *GetName(), *FString::Join(Zero, TEXT(", ")));
	}
	// A setting of 5 is drawn as 3 and a setting of 0 as 1.
	if (ErrorsFrameLines < 1 || ErrorsFrameLines > 3)
	{
		const int32 Clamped = ClampedLines(ErrorsFrameLines);
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: ErrorsFrameLines reads %d in Game.ini and the frame has %d blocks; drawing %d"),
		       *GetName(), ErrorsFrameLines, 3, Clamped);
		ErrorsFrameLines = Clamped;
	}
	if (AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState()))
	{
		// The journal as it stands now becomes the baseline, so entries already in it are not
		// announced as news at the first change.
		JournalBaseline = State->GetJournal();
	}
}

// The common way in for red and yellow lines. Empty words are dropped before they can take up a
// block. The line is stamped with the frame's own clock, not world time, and drawn at once.
void UVandrelHudWidget::AddErrorLine(bool bYellow, const FText& Text)
{
	const FString Words = Text.ToString();
	if (Words.IsEmpty())
	{
		return;
	}
	// A false result means the words repeated a standing line, which was lit again instead of
	// being added.
	const bool bAdded = VandrelErrorsFrame::AddLine(
	    ErrorLines, Words, bYellow ? EVandrelErrorInk::Yellow : EVandrelErrorInk::Red, ErrorsClock,
	    ClampedLines(ErrorsFrameLines));
	UE_LOG(LogVandrelUI, Log, TEXT("%s: errors frame (%s)%s: %s"), *GetName(),
	       bYellow ? TEXT("yellow") : TEXT("red"), bAdded ? TEXT("") : TEXT(", a repeat re-lit"), *Words);
	RedrawErrorsFrame();
}

// Lets any widget reach the HUD of its own local player through the key listener. False means no
// HUD in the viewport could take the words, so the caller knows they were not drawn.
bool UVandrelHudWidget::ShowErrorFromWidget(UWidget* Widget, const FText& Text)
{
	if (Widget == nullptr)
	{
		return false;
	}
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Widget->GetOwningLocalPlayer());
	UVandrelHudWidget* Hud = Listener != nullptr ? Listener->GetHud() : nullptr;
	if (Hud == nullptr || !Hud->IsInViewport())
	{
		return false;
	}
	Hud->AddErrorLine(false, Text);
	return true;
}

// The clock moves only while lines stand, and ages are differences on that clock, so a pause
// between lines does not matter.
void UVandrelHudWidget::AdvanceErrorsFrame(float DeltaSeconds)
{
	if (ErrorLines.IsEmpty())
	{
		return;
	}
	ErrorsClock += DeltaSeconds;
	// Holding stops lines from expiring but not the clock. Lines keep ageing while held, so an old
	// one can go at the first call after the hold ends.
	if (!bErrorsHeld)
	{
		VandrelErrorsFrame::ExpireLines(ErrorLines, ErrorsClock, ErrorsFrameHoldSeconds,
		                                ErrorsFrameFadeSeconds);
	}
	RedrawErrorsFrame();
}

void UVandrelHudWidget::RedrawErrorsFrame()
{
	// Blocks are filled in the order of ErrorLines, and those past its end are emptied and
	// collapsed so that they take no room.
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UTextBlock* Block = ErrorBlocks[Index];
		if (Block == nullptr)
		{
			continue;
		}
		if (Index < ErrorLines.Num())
		{
			const FVandrelErrorLine& Line = ErrorLines[Index];
			Block->SetText(FText::FromString(Line.Text));
			Block->SetColorAndOpacity(FSlateColor(VandrelErrorsFrame::InkColour(Line.Ink)));
			// A held line is drawn whole. Otherwise its age sets the opacity: born at 9.5 with the
			// clock at 12.0, it is 2.5 seconds old.
			Block->SetRenderOpacity(
			    bErrorsHeld ? 1.0f
			                : VandrelErrorsFrame::LineAlpha(ErrorsClock - Line.BornAt, ErrorsFrameHoldSeconds,
			                                                ErrorsFrameFadeSeconds, ErrorsFrameFadePower));
			Block->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		else
		{
			Block->SetText(FText::GetEmpty());
			Block->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
}

void UVandrelHudWidget::AnnounceJournalNews(const FVandrelJournalSnapshot& Journal)
{
	// The comparison needs the old baseline, so it must come before the next line replaces it.
	// Moving the baseline on each change keeps the same news from being announced twice.
	const TArray<FVandrelJournalNews> News = VandrelJournalNews::Diff(JournalBaseline, Journal);
	JournalBaseline = Journal;
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	for (const FVandrelJournalNews& Item : News)
	{
		FString Target;
		if (Content != nullptr && !Item.TargetRef.IsNone())
		{
			// A "kill" step's target is looked up among creatures and the target of any other kind
			// among items. If the lookup finds nothing, the wording gets an empty name.
			if (Item.StepKind == FName(TEXT("kill")))
			{
				FVandrelCreatureDefinition Creature;
				if (Content->FindCreature(Item.TargetRef, Creature))
				{
					Target = Creature.DisplayName.ToString();
				}
			}
			else
			{
				FVandrelItem Row;
				if (Content->FindItem(Item.TargetRef, Row))
				{
					Target = Row.DisplayName.ToString();
				}
			}
		}
		AddErrorLine(true, VandrelJournalNews::Wording(Item, Target));
	}
}

void UVandrelHudWidget::HandleJournalChanged(const FVandrelJournalSnapshot& Journal)
{
	// A preview returns before the tracker and the baseline are touched, so journal changes do not
	// disturb what it shows.
	if (bPreview)
	{
		return;
	}
	RefreshTracker(Journal);
	AnnounceJournalNews(Journal);
}
