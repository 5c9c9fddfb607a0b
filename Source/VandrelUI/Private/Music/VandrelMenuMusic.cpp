/*
 * Plays menu music through one audio component that is made on first use and then kept. Play
 * starts a track, brings the volume back up if that track is already sounding, or fades out a
 * different one and leaves the new track in PendingTrack for a timer that calls Play again.
 * bFadingOut marks a fade-out under way, so that a change of volume does not disturb it.
 */
#include "VandrelMenuMusic.h"

#include "Components/AudioComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/App.h"
#include "Sound/SoundBase.h"
#include "UObject/ClassBuilder.h"
#include "VandrelSayOnce.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"

IMPLEMENT_VANDREL_CLASS(UVandrelMenuMusic, VandrelUI)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("MenuTheme"), &UVandrelMenuMusic::MenuTheme)
	    .Config(TEXT("FadeInSeconds"), &UVandrelMenuMusic::FadeInSeconds)
	    .Config(TEXT("FadeOutSeconds"), &UVandrelMenuMusic::FadeOutSeconds)
	    .Function(TEXT("Play"), &UVandrelMenuMusic::Play)
	    .Function(TEXT("PlayMenuTheme"), &UVandrelMenuMusic::PlayMenuTheme)
	    .Function(TEXT("Stop"), &UVandrelMenuMusic::Stop)
	    .Function(TEXT("ApplyVolumeFromSettings"), &UVandrelMenuMusic::ApplyVolumeFromSettings)
	    .Function(TEXT("IsPlaying"), &UVandrelMenuMusic::IsPlaying)
	    .Function(TEXT("GetActiveTrack"), &UVandrelMenuMusic::GetActiveTrack)
	    .Function(TEXT("GetTargetVolume"), &UVandrelMenuMusic::GetTargetVolume)
	    .Function(TEXT("HandleAudioFinished"), &UVandrelMenuMusic::HandleAudioFinished);
}

namespace
{
float AtLeastZero(float Seconds)
{
	return Seconds < 0.0f ? 0.0f : Seconds;
}
} // namespace

void UVandrelMenuMusic::Initialize(FSubsystemCollectionBase& Collection)
{
	if (!MenuTheme.IsNull())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("menu music: theme is %s, fades %.1f s in / %.1f s out"),
		       *MenuTheme.ToString(), FadeInSeconds, FadeOutSeconds);
	}
	else
	{
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT(
		        "menu music: no MenuTheme configured, so the menu is silent. This is the expected state — no "
		        "track has been generated or licensed yet. See docs/design/audio-provenance.md."));
	}
}

void UVandrelMenuMusic::Deinitialize()
{
	CancelSwitch();
	if (Music != nullptr)
	{
		// Unbound before Stop, because stopping raises OnAudioFinished and would call back into an
		// object that is being torn down.
		Music->OnAudioFinished.RemoveDynamic(this, &UVandrelMenuMusic::HandleAudioFinished);
		Music->Stop();
		Music->DestroyComponent();
		Music = nullptr;
	}
	ActiveTrack = nullptr;
	ConfiguredTheme = nullptr;
	bFadingOut = false;
}

float UVandrelMenuMusic::RecomputeTargetVolume()
{
	if (const UVandrelUserSettings* Settings = UVandrelUserSettings::Get())
	{
		const float Volume = Settings->GetMasterVolume();
		// Clamped to 0..1: a setting of 1.4 plays at 1.0 and one of -0.2 is silent.
		TargetVolume = Volume < 0.0f ? 0.0f : (Volume > 1.0f ? 1.0f : Volume);
		return TargetVolume;
	}
	if (VandrelSayOnce::First(bNoSettingsSaid))
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("menu music: user settings unavailable, playing at full volume"));
	}
	TargetVolume = 1.0f;
	return TargetVolume;
}

USoundBase* UVandrelMenuMusic::ResolveTheme()
{
	if (bThemeResolved)
	{
		return ConfiguredTheme;
	}
	// Set before the load, so that an empty or broken path is tried once and later calls return
	// the stored result, null included.
	bThemeResolved = true;
	if (MenuTheme.IsNull())
	{
		return nullptr;
	}
	ConfiguredTheme = Cast<USoundBase>(MenuTheme.TryLoad());
	if (ConfiguredTheme == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("menu music: MenuTheme names %s and it does not resolve to a sound. Either the path is "
		            "wrong or "
		            "the asset was not cooked into this build."),
		       *MenuTheme.ToString());
	}
	return ConfiguredTheme;
}

void UVandrelMenuMusic::PlayMenuTheme()
{
	// The negative fade makes Play use FadeInSeconds. A null theme ends at Play's own null check.
	Play(ResolveTheme(), -1.0f);
}

void UVandrelMenuMusic::CancelSwitch()
{
	if (UGameInstance* GameInstance = GetGameInstance(); GameInstance != nullptr && GameInstance->GetWorld())
	{
		GameInstance->GetWorld()->GetTimerManager().ClearTimer(SwitchTimer);
	}
	SwitchTimer.Invalidate();
	PendingTrack = nullptr;
}

void UVandrelMenuMusic::Play(USoundBase* Sound, float FadeIn)
{
	// A negative argument selects the configured fade, while 0 stays 0. The outer clamp covers a
	// negative setting: -1 with FadeInSeconds at -2 gives 0.
	const float Fade = AtLeastZero(FadeIn < 0.0f ? FadeInSeconds : FadeIn);
	if (Sound == nullptr)
	{
		UE_LOG(LogVandrelUI, Verbose, TEXT("menu music: asked to play nothing"));
		return;
	}
	// The track asked for is already sounding, perhaps fading out after Stop or for a switch. The
	// queued track is dropped and the volume is raised again, so the music does not start over.
	if (Music != nullptr && Music->IsPlaying() && Sound == ActiveTrack)
	{
		CancelSwitch();
		bFadingOut = false;
		Music->AdjustVolume(Fade, RecomputeTargetVolume(), EAudioFaderCurve::Logarithmic);
		return;
	}
	if (Music != nullptr && Music->IsPlaying())
	{
		CancelSwitch();
		PendingTrack = Sound;
		PendingFadeIn = Fade;
		// A fade-out already under way is left to end: begun again from where it
		// is, it would end after the switch timer every time, and the new track
		// would never start.
		if (!bFadingOut)
		{
			bFadingOut = true;
			Music->FadeOut(AtLeastZero(FadeOutSeconds), 0.0f, EAudioFaderCurve::Logarithmic);
		}
		if (UWorld* World = GetGameInstance() != nullptr ? GetGameInstance()->GetWorld() : nullptr)
		{
			// SetTimer clears a timer when its rate is zero or less, hence the floor of 0.001. If
			// the old track still sounds when the timer fires, Play comes through here again and
			// waits another round.
			World->GetTimerManager().SetTimer(SwitchTimer, this, &UVandrelMenuMusic::HandleSwitchTimer,
			                                  FadeOutSeconds > 0.001f ? FadeOutSeconds : 0.001f, false);
		}
		return;
	}
	UAudioComponent* Component = GetOrMakeComponent(Sound);
	if (Component == nullptr)
	{
		ActiveTrack = nullptr;
		bFadingOut = false;
		return;
	}
	Component->SetSound(Sound);
	ActiveTrack = Sound;
	bFadingOut = false;
	const float Volume = RecomputeTargetVolume();
	Component->FadeIn(Fade, Volume, 0.0f, EAudioFaderCurve::Logarithmic);
	UE_LOG(LogVandrelUI, Verbose, TEXT("menu music: %s, fading in over %.1f s to %.2f"), *Sound->GetName(),
	       Fade, Volume);
}

void UVandrelMenuMusic::HandleSwitchTimer()
{
	SwitchTimer.Invalidate();
	USoundBase* Next = PendingTrack;
	// Cleared before Play runs, because Play stores the track here again when the old one has not
	// ended; clearing it afterwards would lose the track.
	PendingTrack = nullptr;
	if (Next != nullptr)
	{
		Play(Next, PendingFadeIn);
	}
}

void UVandrelMenuMusic::Stop(float FadeOut)
{
	// A queued track must go too, or the timer would start it after the stop.
	CancelSwitch();
	if (Music != nullptr && Music->IsPlaying())
	{
		bFadingOut = true;
		Music->FadeOut(AtLeastZero(FadeOut < 0.0f ? FadeOutSeconds : FadeOut), 0.0f,
		               EAudioFaderCurve::Logarithmic);
	}
}

void UVandrelMenuMusic::ApplyVolumeFromSettings()
{
	const float Volume = RecomputeTargetVolume();
	// During a fade-out only TargetVolume is updated. Adjusting the component then would raise a
	// track that is meant to die away.
	if (Music != nullptr && Music->IsPlaying() && !bFadingOut)
	{
		Music->AdjustVolume(0.1f, Volume, EAudioFaderCurve::Logarithmic);
	}
}

bool UVandrelMenuMusic::IsPlaying() const
{
	return Music != nullptr && Music->IsPlaying();
}

// Runs when a track ends by itself and when a fade-out has stopped it. The component stays, ready
// for the next Play.
void UVandrelMenuMusic::HandleAudioFinished()
{
	ActiveTrack = nullptr;
	bFadingOut = false;
}

UAudioComponent* UVandrelMenuMusic::GetOrMakeComponent(USoundBase* Sound)
{
	if (Music != nullptr)
	{
		return Music;
	}
	if (!FApp::CanEverRenderAudio())
	{
		if (VandrelSayOnce::First(bAudioOffSaid))
		{
			UE_LOG(LogVandrelUI, Log,
			       TEXT("menu music: audio is disabled in this process (-nosound or no device), so nothing "
			            "will be "
			            "started."));
		}
		return nullptr;
	}
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
	if (World == nullptr)
	{
		UE_LOG(LogVandrelUI, Verbose, TEXT("menu music: no world yet, nothing to start"));
		return nullptr;
	}
	// The last two arguments let the component outlive a level change and keep it from destroying
	// itself when a sound ends; Music is reused for later tracks and relies on both.
	Music = UGameplayStatics::CreateSound2D(World, Sound, 1.0f, 1.0f, 0.0f, nullptr, true, false);
	if (Music == nullptr)
	{
		if (VandrelSayOnce::First(bCreateFailedSaid))
		{
			UE_LOG(LogVandrelUI, Warning, TEXT("menu music: could not create an audio component for %s"),
			       Sound != nullptr ? *Sound->GetName() : TEXT("None"));
		}
		return nullptr;
	}
	Music->OnAudioFinished.AddUniqueDynamic(this, &UVandrelMenuMusic::HandleAudioFinished);
	return Music;
}
