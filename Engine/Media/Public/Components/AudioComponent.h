#pragma once

// A sound that code keeps a hold of: started, stopped, faded in and out and
// moved to another volume on a curve. Nothing reaches a sound card; the
// component keeps time on the platform clock (FPlatformTime::Seconds, which
// tests drive) whether or not a world ticks, so a fade runs its course and a
// sound ends when its duration has passed. The engine's frame updates every
// playing component once per core-ticker tick: that is where a fade-out that
// reached its end stops the sound and where "finished" is raised. Game thread
// only.

#include "Components/SceneComponent.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "UObject/ObjectPtr.h"

class USoundBase;
class USoundConcurrency;

// How a fade moves the volume from where it was to where it goes, over the
// fade's time t from 0 to 1:
//  Linear       in equal steps of volume;
//  Logarithmic  in equal steps of decibels (from or to -60 dB for silence), so
//               a fade-in stays low for long and rises at the end;
//  SCurve       slow at both ends (half a cosine wave);
//  Sin          fast at the start, slow at the end (a quarter sine wave).
enum class EAudioFaderCurve : uint8
{
	Linear,
	Logarithmic,
	SCurve,
	Sin,
	Count,
};

enum class EAudioComponentPlayState : uint8
{
	Playing,
	Stopped,
	Paused,
	FadingIn,
	FadingOut,
	Count,
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnAudioFinished);

class UAudioComponent : public USceneComponent
{
	DECLARE_VANDREL_CLASS(UAudioComponent, USceneComponent)

public:
	UAudioComponent();

	TObjectPtr<USoundBase> Sound = nullptr;
	float VolumeMultiplier = 1.0f;
	float PitchMultiplier = 1.0f;
	// A sound of the interface, heard the same everywhere (CreateSound2D sets it).
	bool bIsUISound = false;
	bool bAllowSpatialization = true;
	// Destroyed once it finishes.
	bool bAutoDestroy = false;
	// Kept for the engine's spelling; a component does not share the voice
	// limits of fire-and-forget sounds.
	TObjectPtr<USoundConcurrency> ConcurrencySettings = nullptr;

	// Raised when the sound stops: it ended, a fade-out reached its end, or
	// Stop was called. Not raised when a component is destroyed or restarted.
	FOnAudioFinished OnAudioFinished;

	// Sets the sound; one that plays now starts again from the beginning with
	// the new sound (no "finished" for the old one).
	void SetSound(USoundBase* NewSound);
	// Plays the sound from StartTime seconds into it at the component's
	// volume; a sound that plays starts again. Nothing without a sound.
	void Play(float StartTime = 0.0f);
	// Stops at once and raises "finished"; nothing when it is not playing.
	void Stop();
	// Plays from StartTime, fading in from silence to FadeVolumeLevel over
	// FadeInDuration seconds (at once for 0 or less).
	void FadeIn(float FadeInDuration, float FadeVolumeLevel = 1.0f, float StartTime = 0.0f,
	            EAudioFaderCurve FadeCurve = EAudioFaderCurve::Linear);
	// Fades a playing sound from its present level to FadeVolumeLevel over
	// FadeOutDuration seconds, then stops it (at once for 0 or less).
	void FadeOut(float FadeOutDuration, float FadeVolumeLevel,
	             EAudioFaderCurve FadeCurve = EAudioFaderCurve::Linear);
	// Moves a playing sound from its present level to AdjustVolumeLevel over
	// AdjustVolumeDuration seconds and keeps it playing; a fade-out under way
	// is called off.
	void AdjustVolume(float AdjustVolumeDuration, float AdjustVolumeLevel,
	                  EAudioFaderCurve FadeCurve = EAudioFaderCurve::Linear);
	void SetVolumeMultiplier(float NewVolumeMultiplier) { VolumeMultiplier = NewVolumeMultiplier; }
	// Changes the rate the rest of the sound plays at (0 or less counts as 1).
	void SetPitchMultiplier(float NewPitchMultiplier);

	bool IsPlaying() const { return bIsPlaying; }
	EAudioComponentPlayState GetPlayState() const;
	// The fader's level now (0 to the fade's level; 1 when nothing fades).
	float GetFadeVolume() const;
	// What is heard now: the fader's level times VolumeMultiplier; 0 when silent.
	float GetPlayVolume() const { return bIsPlaying ? GetFadeVolume() * VolumeMultiplier : 0.0f; }
	// Seconds into the sound now.
	float GetPlaybackTime() const;

	// The frame's update (see the file comment): stops what ended, raises
	// "finished". Called by the engine; tests drive it through the core ticker.
	void UpdatePlayback(double Now);

	void OnComponentDestroyed(bool bDestroyingHierarchy) override;

private:
	struct FFade
	{
		double StartedAt = 0.0;
		double Seconds = 0.0;
		float From = 1.0f;
		float To = 1.0f;
		EAudioFaderCurve Curve = EAudioFaderCurve::Linear;
		bool bStopAtEnd = false;
		bool bFadingIn = false;
		bool bActive = false;
	};

	void StartPlaying(float StartTime);
	void StartFade(double Seconds, float From, float To, EAudioFaderCurve Curve, bool bStopAtEnd,
	               bool bFadingIn);
	void Finish();
	// When the sound ends by itself; never for a looping one.
	double EndsAt() const;

	FFade Fade;
	bool bIsPlaying = false;
	double PlayedFrom = 0.0;
	float StartOffset = 0.0f;
	float PitchAtStart = 1.0f;
};
