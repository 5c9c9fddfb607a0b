#include "Audio/AudioDevice.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundAttenuation.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundConcurrency.h"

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
	FAudioDevice* Device = FAudioDevice::Get(WorldContextObject->GetWorld());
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
