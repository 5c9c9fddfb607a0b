// The HUD's cast bar and the action bar's cooldown clocks: both are driven only
// by the zone's cast answers, which the controller re-broadcasts; the HUD never
// starts or ends a cast on its own. Refusals go to the errors frame unless their
// words are never drawn (the swipe shows a cooldown refusal instead).

#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "VandrelCastAnswer.h"
#include "VandrelHudWidget.h"
#include "VandrelRefusalWords.h"
#include "VandrelUILog.h"

namespace
{
// The name text's ink, bone.
const FLinearColor CastNameInk(0.806952f, 0.791298f, 0.752942f, 1.0f);

double WorldNow(const UWorld* World)
{
	// Without a world the time is 0.
	return World != nullptr ? World->GetTimeSeconds() : 0.0;
}
} // namespace

// Each answer reaches both the cast bar and the cooldown clocks, with the same time, before the
// verdict is looked at. The early returns below therefore skip only logging and error lines, never
// a state change.
void UVandrelHudWidget::HandleCastAnswered(const FVandrelCastAnswer& Answer)
{
	const double Now = WorldNow(GetWorld());
	// A changed bar is redrawn at once instead of waiting for the next TickBottom.
	if (CastBar.ApplyAnswer(Answer, Now))
	{
		RedrawCastBar();
	}
	VandrelHudBar::ApplyAnswer(CooldownClocks, Answer, Now);
	if (Answer.Verdict == EVandrelCastVerdict::Started)
	{
		return;
	}
	if (Answer.Verdict == EVandrelCastVerdict::Landed)
	{
		// The log takes the first of these that has text: the detail, the name, then the ability
		// id.
		const FString What = !Answer.Detail.IsEmpty() ? Answer.Detail
		                     : !Answer.Name.IsEmpty() ? Answer.Name
		                                              : Answer.AbilityId.ToString();
		UE_LOG(LogVandrelUI, Log, TEXT("%s: cast landed: %s"), *GetName(), *What);
		return;
	}
	// Any verdict other than Started or Landed is handled as a refusal. It is logged even when its
	// words are not drawn.
	const FVandrelRefusalWording Wording = VandrelRefusalWords::Cast(Answer.Reason);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: cast refused %s (%s)%s"), *GetName(), *Answer.Reason.ToString(),
	       *Answer.Detail, Wording.bNeverDrawn ? TEXT(" -- not drawn") : TEXT(""));
	if (!Wording.bNeverDrawn)
	{
		AddErrorLine(false, Wording.Text);
	}
}

// The view is computed afresh from the stored cast, the world time and the three configured
// durations, so calling this more than once in a frame is harmless.
void UVandrelHudWidget::RedrawCastBar()
{
	const FVandrelHudCastBarView View = VandrelHudBottom::CastBarView(
	    CastBar, WorldNow(GetWorld()), CastBarHoldSeconds, CastBarFadeSeconds, CastBarFlashSeconds);
	DrawCastBar(View, CastBar.Name);
}

// Compares each part with what was last drawn, in rounded steps, and writes only the differences.
// Name may refer into CastBar, which HideCastBar replaces, so it must not be read after that call.
void UVandrelHudWidget::DrawCastBar(const FVandrelHudCastBarView& View, const FString& Name)
{
	if (HudCastBar == nullptr)
	{
		return;
	}
	if (!View.bShown)
	{
		// Hiding also clears the stored cast, so it is done once, when a bar that was up goes
		// down, and not on each tick without one.
		if (bCastBarUp)
		{
			HideCastBar();
		}
		return;
	}
	if (!bCastBarUp)
	{
		bCastBarUp = true;
		HudCastBar->SetVisibility(ESlateVisibility::HitTestInvisible);
		// The bar starts in the Running colour with the record set to match. If the view is
		// already in another state, the state check further down recolours it in the same call.
		CastStateColoured = static_cast<uint8>(EVandrelHudCastBarState::Running);
		if (HudCastBarFill != nullptr)
		{
			HudCastBarFill->SetFillColorAndOpacity(
			    VandrelHudBottom::CastBarColour(EVandrelHudCastBarState::Running));
		}
		if (HudCastText != nullptr)
		{
			HudCastText->SetColorAndOpacity(FSlateColor(CastNameInk));
			HudCastText->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
	}
	// Opacity is kept in hundredths, so 0.456 is drawn as 0.46. The record is -1 after a hide,
	// which makes the first draw of a new cast write it.
	const int32 Opacity = VandrelHudBar::RoundHalfUp(View.Opacity * 100.f);
	if (Opacity != CastOpacityDrawn)
	{
		CastOpacityDrawn = Opacity;
		HudCastBar->SetRenderOpacity(static_cast<float>(Opacity) * 0.01f);
	}
	// Fill has finer steps than opacity, thousandths, so that a long bar moves smoothly: 0.3333 is
	// drawn as 0.333.
	const int32 Fill = VandrelHudBar::RoundHalfUp(View.Fill * 1000.f);
	if (Fill != CastFillDrawn && HudCastBarFill != nullptr)
	{
		CastFillDrawn = Fill;
		HudCastBarFill->SetPercent(static_cast<float>(Fill) * 0.001f);
	}
	if (static_cast<uint8>(View.State) != CastStateColoured)
	{
		CastStateColoured = static_cast<uint8>(View.State);
		if (HudCastBarFill != nullptr)
		{
			HudCastBarFill->SetFillColorAndOpacity(VandrelHudBottom::CastBarColour(View.State));
		}
	}
	const FText Words = VandrelHudBottom::CastBarWords(View.State);
	// A state with words of its own shows them in place of the cast's name.
	const FString Text = Words.IsEmpty() ? Name : Words.ToString();
	if (!Text.Equals(CastNameDrawn, ESearchCase::IgnoreCase) && HudCastText != nullptr)
	{
		CastNameDrawn = Text;
		HudCastText->SetText(FText::FromString(Text));
	}
	// Outside the Running state the text is empty, which clears the last remaining time from the
	// bar.
	const FString Time = View.State == EVandrelHudCastBarState::Running
	                         ? VandrelHudBottom::CastTimeText(View.RemainingSeconds)
	                         : FString();
	if (!Time.Equals(CastTimeDrawn, ESearchCase::IgnoreCase) && HudCastTime != nullptr)
	{
		CastTimeDrawn = Time;
		HudCastTime->SetText(FText::FromString(Time));
	}
	const int32 Flash = VandrelHudBar::RoundHalfUp(View.Flash * 100.f);
	if (Flash != CastFlashDrawn && HudCastFlash != nullptr)
	{
		CastFlashDrawn = Flash;
		HudCastFlash->SetRenderOpacity(static_cast<float>(Flash) * 0.01f);
		HudCastFlash->SetVisibility(Flash > 0 ? ESlateVisibility::HitTestInvisible
		                                      : ESlateVisibility::Collapsed);
	}
}

// Clears the stored cast, the widgets and the drawn records together. The empty text records match
// the emptied text blocks, and the -1 records force a fresh write when the next cast shows.
void UVandrelHudWidget::HideCastBar()
{
	CastBar = FVandrelHudCastBar();
	if (HudCastBar != nullptr)
	{
		// Hidden keeps the bar's place in the layout where Collapsed would give it up, so its
		// neighbours do not move when a cast starts or ends.
		HudCastBar->SetVisibility(ESlateVisibility::Hidden);
	}
	if (HudCastText != nullptr)
	{
		HudCastText->SetText(FText::GetEmpty());
	}
	if (HudCastTime != nullptr)
	{
		HudCastTime->SetText(FText::GetEmpty());
	}
	if (HudCastFlash != nullptr)
	{
		HudCastFlash->SetVisibility(ESlateVisibility::Collapsed);
	}
	bCastBarUp = false;
	CastOpacityDrawn = -1;
	CastFillDrawn = -1;
	CastFlashDrawn = -1;
	CastStateColoured = static_cast<uint8>(EVandrelHudCastBarState::Running);
	CastNameDrawn.Reset();
	CastTimeDrawn.Reset();
}
