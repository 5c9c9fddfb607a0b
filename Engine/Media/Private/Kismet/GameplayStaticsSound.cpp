/*
 * Starts sounds on behalf of game code that holds just a context object. Both entry points resolve
 * that object to a world, then part ways: PlaySoundAtLocation hands a filled request to the
 * world's audio device at once, while CreateSound2D returns a configured component for the caller
 * to start. Missing input or the absence of audio ends either call quietly, without a log line.
 */
#include "Audio/AudioDevice.h"
#include "Components/AudioComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/App.h"
#include "Sound/SoundAttenuation.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundConcurrency.h"

namespace
{
// The world a context object names: itself when it is one.
UWorld* WorldOf(const UObject* WorldContextObject)
{
	if (WorldContextObject == nullptr)
	{
		return nullptr;
	}
	// A world is answered directly, before the general GetWorld call. The cast drops const because
	// callers need a world they can change.
	if (const UWorld* World = Cast<UWorld>(WorldContextObject))
	{
		return const_cast<UWorld*>(World);
	}
	return WorldContextObject->GetWorld();
}
} // namespace

void UGameplayStatics::PlaySoundAtLocation(const UObject* WorldContextObject, USoundBase* Sound,
                                           FVector Location, FRotator Rotation, float VolumeMultiplier,
                                           float PitchMultiplier, float StartTime,
                                           USoundAttenuation* AttenuationSettings,
                                           USoundConcurrency* ConcurrencySettings, const AActor* OwningActor,
                                           const UInitialActiveSoundParams* InitialParams)
{
	if (WorldContextObject == nullptr || Sound == nullptr)
	{
		return;
	}
	// No device means the sound is dropped, and as nothing is returned the caller cannot tell.
	FAudioDevice* Device = FAudioDevice::Get(WorldOf(WorldContextObject));
	if (Device == nullptr)
	{
		return;
	}
	FActiveSound Request;
	Request.Sound = Sound;
	Request.Location = Location;
	Request.Rotation = Rotation;
	Request.VolumeMultiplier = VolumeMultiplier;
	Request.PitchMultiplier = PitchMultiplier;
	Request.StartTime = StartTime;
	Request.Attenuation = AttenuationSettings;
	Request.Concurrency = ConcurrencySettings;
	Request.OwningActor = OwningActor;
	Device->PlaySound(Request);
}

// Builds the component but does not play it. Callers must handle null, the normal result where
// audio cannot be rendered or the world is a dedicated server.
UAudioComponent* UGameplayStatics::CreateSound2D(const UObject* WorldContextObject, USoundBase* Sound,
                                                 float VolumeMultiplier, float PitchMultiplier,
                                                 float /*StartTime*/, USoundConcurrency* ConcurrencySettings,
                                                 bool bPersistAcrossLevelTransition, bool bAutoDestroy)
{
	if (WorldContextObject == nullptr || Sound == nullptr || !FApp::CanEverRenderAudio())
	{
		return nullptr;
	}
	UWorld* World = WorldOf(WorldContextObject);
	if (World == nullptr || World->GetNetMode() == NM_DedicatedServer)
	{
		return nullptr;
	}
	// The outer decides how long the component lives: the game instance
	// outlasts every map, a world goes with its map.
	UObject* Outer = World;
	if (bPersistAcrossLevelTransition)
	{
		// Without a game instance the transient package serves as outer, so the component is still
		// not tied to the map. The casts give both branches the common type UObject*.
		Outer = World->GetGameInstance() != nullptr ? static_cast<UObject*>(World->GetGameInstance())
		                                            : static_cast<UObject*>(GetTransientPackage());
	}
	UAudioComponent* Component = NewObject<UAudioComponent>(Outer, UAudioComponent::StaticClass());
	Component->Sound = Sound;
	Component->VolumeMultiplier = VolumeMultiplier;
	Component->PitchMultiplier = PitchMultiplier;
	Component->ConcurrencySettings = ConcurrencySettings;
	Component->bIsUISound = true;
	// Marks the sound as flat: no position is set on the component, so it must not be spatialised.
	Component->bAllowSpatialization = false;
	// Passed on as given; a caller that wants to replay the component should ask for false.
	Component->bAutoDestroy = bAutoDestroy;
	return Component;
}
