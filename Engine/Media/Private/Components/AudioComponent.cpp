/*
 * Tracks playing sounds by the clock: from platform time it works out where a sound is, how loud
 * its fade is and when it ends. Starting a sound stamps PlayedFrom and puts the component on a
 * shared list of weak pointers. One core ticker callback walks that list and calls UpdatePlayback,
 * which ends a sound through Finish, and Finish tells the listeners. Position and end both derive
 * from the start time, offset and pitch, so these three must change together.
 */
#include "Components/AudioComponent.h"

#include "Containers/Ticker.h"
#include "HAL/PlatformTime.h"
#include "Sound/SoundBase.h"
#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

IMPLEMENT_VANDREL_CLASS(UAudioComponent, Engine) {}

namespace
{
// The components that play, updated once per core-ticker tick.
TArray<TWeakObjectPtr<UAudioComponent>>& Playing()
{
	static TArray<TWeakObjectPtr<UAudioComponent>> Components;
	return Components;
}

void UpdateAll()
{
	const double Now = FPlatformTime::Seconds();
	// A copy: a "finished" handler may start or stop components.
	const TArray<TWeakObjectPtr<UAudioComponent>> Snapshot = Playing();
	for (const TWeakObjectPtr<UAudioComponent>& Each : Snapshot)
	{
		// Resolved at its turn, since a handler called earlier in this pass may have destroyed the
		// component.
		if (UAudioComponent* Component = Each.Get())
		{
			Component->UpdatePlayback(Now);
		}
	}
	// Prunes the live list, not the copy, so components that a handler started during the pass
	// stay on it.
	Playing().RemoveAll([](const TWeakObjectPtr<UAudioComponent>& Each)
	                    { return !Each.IsValid() || !Each->IsPlaying(); });
}

void Track(UAudioComponent* Component)
{
	// A static initializer runs once, so the first sound registers the ticker and later ones reuse
	// it. Returning true keeps the callback registered.
	static const bool bTicking = []
	{
		FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda(
		    [](float)
		    {
			    UpdateAll();
			    return true;
		    }));
		return true;
	}();
	(void)bTicking;
	const TWeakObjectPtr<UAudioComponent> Weak(Component);
	// A restarted component may still be listed; a second entry would update it twice per tick.
	if (!Playing().Contains(Weak))
	{
		Playing().Add(Weak);
	}
}

constexpr float SilenceDecibels = -60.0f;

float ToDecibels(float Level)
{
	// The floor of 0.001 equals -60 dB and keeps log10 away from zero.
	return 20.0f * std::log10(std::max(Level, 0.001f));
}

float Shape(EAudioFaderCurve Curve, float From, float To, float Alpha)
{
	if (Alpha <= 0.0f)
	{
		return From;
	}
	if (Alpha >= 1.0f)
	{
		return To;
	}
	switch (Curve)
	{
	case EAudioFaderCurve::Logarithmic:
	{
		// Blends in decibels: half way from 1 to 0 is -30 dB, a level of about 0.03, where the
		// linear curve gives 0.5.
		const float Decibels = ToDecibels(From) + (ToDecibels(To) - ToDecibels(From)) * Alpha;
		const float Level = Decibels <= SilenceDecibels ? 0.0f : std::pow(10.0f, Decibels / 20.0f);
		// The floor and the snap to zero can leave the range: From 0.0005 is treated as 0.001. The
		// clamp brings the level back between the two ends.
		return std::clamp(Level, std::min(From, To), std::max(From, To));
	}
	case EAudioFaderCurve::SCurve:
		return From + (To - From) * (0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * Alpha));
	case EAudioFaderCurve::Sin:
		return From + (To - From) * std::sin(0.5f * std::numbers::pi_v<float> * Alpha);
	case EAudioFaderCurve::Linear:
	default:
		return From + (To - From) * Alpha;
	}
}
} // namespace

UAudioComponent::UAudioComponent()
{
	bAutoActivate = false;
}

void UAudioComponent::SetSound(USoundBase* NewSound)
{
	const bool bWasPlaying = bIsPlaying;
	Sound = NewSound;
	if (bWasPlaying)
	{
		// The new sound starts from the beginning. A null one leaves the component stopped,
		// without a finished event.
		bIsPlaying = false;
		Play(0.0f);
	}
}

void UAudioComponent::Play(float StartTime)
{
	StartPlaying(StartTime);
	// Drops the fade of an earlier play. FadeIn calls StartPlaying directly because it sets a fade
	// of its own.
	Fade = FFade();
}

void UAudioComponent::StartPlaying(float StartTime)
{
	if (Sound == nullptr)
	{
		bIsPlaying = false;
		return;
	}
	bIsPlaying = true;
	PlayedFrom = FPlatformTime::Seconds();
	StartOffset = std::max(StartTime, 0.0f);
	// EndsAt divides by this, so a zero or negative pitch plays at 1.
	PitchAtStart = PitchMultiplier > 0.0f ? PitchMultiplier : 1.0f;
	Track(this);
}

void UAudioComponent::Stop()
{
	if (bIsPlaying)
	{
		Finish();
	}
}

void UAudioComponent::FadeIn(float FadeInDuration, float FadeVolumeLevel, float StartTime,
                             EAudioFaderCurve FadeCurve)
{
	StartPlaying(StartTime);
	if (bIsPlaying)
	{
		StartFade(FadeInDuration, 0.0f, FadeVolumeLevel, FadeCurve, false, true);
	}
}

void UAudioComponent::FadeOut(float FadeOutDuration, float FadeVolumeLevel, EAudioFaderCurve FadeCurve)
{
	if (!bIsPlaying)
	{
		return;
	}
	if (FadeOutDuration <= 0.0f)
	{
		Stop();
		return;
	}
	// Starts from the present fade level, so cutting into a running fade makes no jump.
	StartFade(FadeOutDuration, GetFadeVolume(), FadeVolumeLevel, FadeCurve, true, false);
}

void UAudioComponent::AdjustVolume(float AdjustVolumeDuration, float AdjustVolumeLevel,
                                   EAudioFaderCurve FadeCurve)
{
	if (bIsPlaying)
	{
		StartFade(AdjustVolumeDuration, GetFadeVolume(), AdjustVolumeLevel, FadeCurve, false, false);
	}
}

void UAudioComponent::SetPitchMultiplier(float NewPitchMultiplier)
{
	if (bIsPlaying)
	{
		// The rest of the sound plays at the new rate from here.
		StartOffset = GetPlaybackTime();
		// The offset above was worked out with the old start and rate, so these change only after
		// it. Example: 4 s into a 10 s sound, a change from pitch 1 to 2 leaves 6 s of sound,
		// which ends 3 s later.
		PlayedFrom = FPlatformTime::Seconds();
		PitchAtStart = NewPitchMultiplier > 0.0f ? NewPitchMultiplier : 1.0f;
	}
	PitchMultiplier = NewPitchMultiplier;
}

void UAudioComponent::StartFade(double Seconds, float From, float To, EAudioFaderCurve Curve, bool bStopAtEnd,
                                bool bFadingIn)
{
	Fade.StartedAt = FPlatformTime::Seconds();
	Fade.Seconds = std::max(Seconds, 0.0);
	Fade.From = std::max(From, 0.0f);
	Fade.To = std::max(To, 0.0f);
	Fade.Curve = Curve;
	Fade.bStopAtEnd = bStopAtEnd;
	Fade.bFadingIn = bFadingIn;
	Fade.bActive = true;
}

EAudioComponentPlayState UAudioComponent::GetPlayState() const
{
	if (!bIsPlaying)
	{
		return EAudioComponentPlayState::Stopped;
	}
	// A fade from AdjustVolume sets neither flag and so reports Playing.
	const bool bFading = Fade.bActive && FPlatformTime::Seconds() < Fade.StartedAt + Fade.Seconds;
	if (bFading && Fade.bStopAtEnd)
	{
		return EAudioComponentPlayState::FadingOut;
	}
	if (bFading && Fade.bFadingIn)
	{
		return EAudioComponentPlayState::FadingIn;
	}
	return EAudioComponentPlayState::Playing;
}

float UAudioComponent::GetFadeVolume() const
{
	// A fade that has run out stays active to hold its level: Alpha is then 1 or more and Shape
	// returns To.
	if (!Fade.bActive)
	{
		return 1.0f;
	}
	const double Elapsed = FPlatformTime::Seconds() - Fade.StartedAt;
	const float Alpha = Fade.Seconds <= 0.0 ? 1.0f : static_cast<float>(Elapsed / Fade.Seconds);
	return Shape(Fade.Curve, Fade.From, Fade.To, Alpha);
}

float UAudioComponent::GetPlaybackTime() const
{
	if (!bIsPlaying)
	{
		return 0.0f;
	}
	const float Position =
	    StartOffset + static_cast<float>(FPlatformTime::Seconds() - PlayedFrom) * PitchAtStart;
	const float Duration = Sound != nullptr ? Sound->GetDuration() : 0.0f;
	if (Sound != nullptr && Sound->IsLooping() && Duration > 0.0f)
	{
		// 7 s into a 3 s loop reads as 1 s.
		return std::fmod(Position, Duration);
	}
	return std::min(Position, Duration);
}

double UAudioComponent::EndsAt() const
{
	if (Sound == nullptr)
	{
		return PlayedFrom;
	}
	if (Sound->IsLooping())
	{
		// No time reaches infinity, so a looping sound ends only by a stop or a fade-out.
		return std::numeric_limits<double>::infinity();
	}
	// The remainder is in seconds of sound, and the pitch turns it into clock time. A start beyond
	// the end leaves zero, so the next update finishes it.
	return PlayedFrom + std::max(0.0, static_cast<double>(Sound->GetDuration()) - StartOffset) / PitchAtStart;
}

void UAudioComponent::UpdatePlayback(double Now)
{
	if (!bIsPlaying)
	{
		return;
	}
	if (GetOuter() != nullptr && !IsValid(GetOuter()))
	{
		// Its map is being torn down: it stops with it, and nothing has finished.
		bIsPlaying = false;
		Fade = FFade();
		return;
	}
	if (Fade.bActive && Now >= Fade.StartedAt + Fade.Seconds)
	{
		if (Fade.bStopAtEnd)
		{
			Finish();
			return;
		}
	}
	if (Sound == nullptr || Now >= EndsAt())
	{
		Finish();
	}
}

void UAudioComponent::Finish()
{
	// Cleared before the broadcast, so a handler finds the component stopped. Destruction comes
	// last, and is checked because a handler may already have begun it.
	bIsPlaying = false;
	Fade = FFade();
	OnAudioFinished.Broadcast();
	if (bAutoDestroy && !IsBeingDestroyed())
	{
		DestroyComponent();
	}
}

void UAudioComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
	// Bypasses Finish, so destroying a playing component sends no finished event; UpdateAll drops
	// it from the list later.
	bIsPlaying = false;
	Super::OnComponentDestroyed(bDestroyingHierarchy);
}
