#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "GameFramework/Actor.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "UObject/WeakObjectPtr.h"

class UObject;
class USoundAttenuation;
class USoundBase;
class USoundConcurrency;
class UWorld;

// One sound as it was asked to play.
struct FActiveSound
{
	TWeakObjectPtr<USoundBase> Sound;
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	float VolumeMultiplier = 1.0f;
	float PitchMultiplier = 1.0f;
	float StartTime = 0.0f;
	TWeakObjectPtr<USoundAttenuation> Attenuation;
	TWeakObjectPtr<USoundConcurrency> Concurrency;
	TWeakObjectPtr<const AActor> OwningActor;
	// The world's game time when it started, and when it stopped (or will stop
	// by itself: start + the rest of its duration; never for a looping sound).
	double StartedAt = 0.0;
	double EndsAt = 0.0;
	bool bLooping = false;
	// Stopped early by its concurrency group.
	bool bStoppedByConcurrency = false;
};

// The audio device of one world: what plays, with which parameters, on the
// world's game clock. There is no sound card; a voice is "playing" from its
// start until its duration has passed (a looping one until it is stopped).
// Worlds that draw nothing (dedicated servers) play nothing. Game thread only.
class FAudioDevice
{
public:
	// The world's device, made on first use and dropped with the world.
	static FAudioDevice* Get(const UWorld* World);
	// The process's own output, which every world's sounds go through: null
	// where no sound can ever be heard (a dedicated server, -nosound).
	static FAudioDevice* GetMainAudioDevice();

	// The level of the main submix, the last stage before the output (0 … 1;
	// 1 until set). Kept and reported: there is no sound card to scale.
	void SetMainSubmixOutputVolume(float Volume);
	float GetMainSubmixOutputVolume() const { return MainSubmixVolume; }

	// Starts a sound. Returns false, and plays nothing, for a null sound, a
	// world that plays no sound, or a concurrency group that is full and
	// prevents new sounds.
	bool PlaySound(const FActiveSound& Request);

	// The voices still playing now, oldest first.
	TArray<FActiveSound> GetActiveSounds() const;
	// The sounds that started most recently, oldest first (refused ones are not
	// listed); at most HistoryLength, the oldest dropped first.
	const TArray<FActiveSound>& GetPlayHistory() const { return History; }
	static constexpr int32 HistoryLength = 256;
	void StopAllSounds();

private:
	explicit FAudioDevice(const UWorld* InWorld) : World(InWorld) {}
	double Now() const;
	bool IsPlaying(const FActiveSound& Sound, double At) const;

	const UWorld* World;
	float MainSubmixVolume = 1.0f;
	TArray<FActiveSound> Voices;
	TArray<FActiveSound> History;
};
