/*
 * Follows one cast from its start to its end and derives what the bar shows at a given time.
 * ApplyAnswer moves the state and stamps StartedAt or EndedAt; CastBarView reads them without
 * changing the bar, so it can be called for each draw. Time alone does not end a cast: an overdue
 * bar stays full and Running until an answer comes. Now must come from the same clock in both.
 */
#include "VandrelHudCastBar.h"

#include "Math/UnrealMathUtility.h"
#include "VandrelCastAnswer.h"

#include <charconv>
#include <cmath>

bool FVandrelHudCastBar::ApplyAnswer(const FVandrelCastAnswer& Answer, double Now)
{
	if (Answer.Verdict == EVandrelCastVerdict::Started)
	{
		// Returns before any field is written, so a bar already running goes on.
		if (Answer.CastTimeMs < 1)
		{
			return false; // an instant ability draws no bar
		}
		StartedAt = Now;
		TotalSeconds = Answer.CastTimeMs * 0.001;
		Attempt = Answer.Attempt;
		Name = Answer.Name.IsEmpty() ? Answer.AbilityId.ToString() : Answer.Name;
		State = EVandrelHudCastBarState::Running;
		EndedAt = 0.0;
		return true;
	}
	// A fresh bar is Running with a total of 0, so the state alone would not tell that there is no
	// cast; the attempt number keeps a late answer to an earlier cast from ending this one.
	if (State != EVandrelHudCastBarState::Running || !(TotalSeconds > 0.0) || Answer.Attempt != Attempt)
	{
		return false;
	}
	switch (Answer.Verdict)
	{
	case EVandrelCastVerdict::Landed:
		State = EVandrelHudCastBarState::Landed;
		break;
	case EVandrelCastVerdict::Interrupted:
		State = EVandrelHudCastBarState::Interrupted;
		break;
	default: // TargetLost, and a refusal of the running attempt
		State = EVandrelHudCastBarState::Failed;
		break;
	}
	EndedAt = Now;
	return true;
}

namespace VandrelHudBottom
{
FVandrelHudCastBarView CastBarView(const FVandrelHudCastBar& Bar, double Now, double HoldSeconds,
                                   double FadeSeconds, double FlashSeconds)
{
	FVandrelHudCastBarView View;
	if (!(Bar.TotalSeconds > 0.0))
	{
		return View;
	}
	View.State = Bar.State;
	if (Bar.State == EVandrelHudCastBarState::Running)
	{
		const double Elapsed = FMath::Max(Now - Bar.StartedAt, 0.0);
		View.bShown = true;
		View.Opacity = 1.f;
		View.Fill = static_cast<float>(FMath::Clamp(Elapsed / Bar.TotalSeconds, 0.0, 1.0));
		View.RemainingSeconds = FMath::Max(Bar.TotalSeconds - Elapsed, 0.0);
		return View;
	}
	const bool bLanded = Bar.State == EVandrelHudCastBarState::Landed;
	const double Since = FMath::Max(Now - Bar.EndedAt, 0.0);
	// A landing skips the hold and starts to fade at once.
	const double Hold = bLanded ? 0.0 : FMath::Max(HoldSeconds, 0.0);
	View.Fill = 1.f;
	if (Since < Hold)
	{
		View.Opacity = 1.f;
	}
	else if (FadeSeconds > 0.0)
	{
		// With a hold of 1 and a fade of 0.5, an interrupted bar 1.25 s after its end has opacity
		// 1 - 0.25 / 0.5 = 0.5. Without a fade this is skipped and the opacity stays at its
		// default 0.
		View.Opacity = static_cast<float>(FMath::Clamp(1.0 - (Since - Hold) / FadeSeconds, 0.0, 1.0));
	}
	View.bShown = View.Opacity > 0.f;
	// The flash has its own length, counted from the same EndedAt, so it can still be above 0 when
	// the fade has made bShown false.
	if (bLanded && FlashSeconds > 0.0 && Since < FlashSeconds)
	{
		View.Flash = static_cast<float>(1.0 - Since / FlashSeconds);
	}
	return View;
}

FLinearColor CastBarColour(EVandrelHudCastBarState State)
{
	// A deep red, neither the errors frame's bright one nor the plates' health
	// red: the ended bar stays whole while it holds, and a full bar of a bright
	// red shouts over the whole column.
	if (State == EVandrelHudCastBarState::Interrupted || State == EVandrelHudCastBarState::Failed)
	{
		return FLinearColor(0.254152f, 0.011612f, 0.009134f, 1.0f);
	}
	return FLinearColor(1.0f, 0.450786f, 0.0f, 1.0f);
}

FString CastTimeText(double Seconds)
{
	// to_chars would write an infinity or a NaN as a word, and a negative time with its sign.
	if (!std::isfinite(Seconds) || !(Seconds > 0.0))
	{
		return TEXT("0.0");
	}
	// to_chars never reads a locale: a point in every culture.
	char Buffer[64];
	const std::to_chars_result Written =
	    std::to_chars(Buffer, Buffer + sizeof(Buffer), Seconds, std::chars_format::fixed, 1);
	return FString(std::string_view(Buffer, static_cast<size_t>(Written.ptr - Buffer)));
}

FText CastBarWords(EVandrelHudCastBarState State)
{
	switch (State)
	{
	case EVandrelHudCastBarState::Interrupted:
		return NSLOCTEXT("Vandrel", "HudCastInterrupted", "Interrupted");
	case EVandrelHudCastBarState::Failed:
		return NSLOCTEXT("Vandrel", "HudCastFailed", "Failed");
	default:
		return FText::GetEmpty();
	}
}

EVandrelHudCastBarState CastBarStateFromVerdict(EVandrelCastVerdict Verdict)
{
	switch (Verdict)
	{
	case EVandrelCastVerdict::Landed:
		return EVandrelHudCastBarState::Landed;
	case EVandrelCastVerdict::Interrupted:
		return EVandrelHudCastBarState::Interrupted;
	case EVandrelCastVerdict::TargetLost:
		return EVandrelHudCastBarState::Failed;
	// A refusal comes out as Running here, whereas ApplyAnswer turns one for the running attempt
	// into Failed.
	default:
		return EVandrelHudCastBarState::Running;
	}
}
} // namespace VandrelHudBottom
