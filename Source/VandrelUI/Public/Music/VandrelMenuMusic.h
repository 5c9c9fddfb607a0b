#pragma once

// The front end's music: one theme configured by path, faded in when the
// main menu shows and out when it is taken down, cross-fading when another
// track is asked for while one plays. Its one 2D audio component outlives map
// changes, so a theme still playing when the menu shows again goes on. The
// level is the player's master volume. Section
// [/Script/VandrelUI.VandrelMenuMusic] of the Game file. Game thread only.

#include "Subsystems/GameInstanceSubsystem.h"
#include "TimerManager.h"
#include "UObject/SoftObjectPath.h"

class UAudioComponent;
class USoundBase;

class UVandrelMenuMusic : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelMenuMusic, UGameInstanceSubsystem)

public:
	UVandrelMenuMusic() = default;

	bool ShouldCreateSubsystem(UObject* Outer) const override { return true; }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// A negative fade means the configured one.
	void Play(USoundBase* Sound, float FadeIn = -1.0f);
	void PlayMenuTheme();
	void Stop(float FadeOut = -1.0f);
	void ApplyVolumeFromSettings();
	bool IsPlaying() const;
	USoundBase* GetActiveTrack() const { return ActiveTrack; }
	float GetTargetVolume() const { return TargetVolume; }
	void HandleAudioFinished();
	UAudioComponent* GetComponent() const { return Music; }

	// Configuration.
	FSoftObjectPath MenuTheme;
	float FadeInSeconds = 2.0f;
	float FadeOutSeconds = 1.0f;

private:
	float RecomputeTargetVolume();
	USoundBase* ResolveTheme();
	UAudioComponent* GetOrMakeComponent(USoundBase* Sound);
	void HandleSwitchTimer();
	void CancelSwitch();

	UAudioComponent* Music = nullptr;
	USoundBase* ActiveTrack = nullptr;
	USoundBase* PendingTrack = nullptr;
	USoundBase* ConfiguredTheme = nullptr;
	bool bThemeResolved = false;
	float PendingFadeIn = 0.0f;
	float TargetVolume = 1.0f;
	FTimerHandle SwitchTimer;
	bool bFadingOut = false;
	bool bAudioOffSaid = false;
	bool bCreateFailedSaid = false;
	bool bNoSettingsSaid = false;
};
