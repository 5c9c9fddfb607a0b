#pragma once

#include "CoreTypes.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "UObject/Object.h"

class AActor;
class AController;
class APlayerController;
class UClass;
class UAudioComponent;
class UInitialActiveSoundParams;
class USoundAttenuation;
class USoundBase;
class USoundConcurrency;

// Free gameplay functions, as static members.
class UGameplayStatics : public UObject
{
	DECLARE_VANDREL_CLASS(UGameplayStatics, UObject)

public:
	// Hands BaseDamage of kind DamageTypeClass (UDamageType when null) to
	// DamagedActor's TakeDamage and returns what it took. A null actor or a zero
	// amount does nothing and returns 0.
	// Player's screen (APlayerController::ProjectWorldLocationToScreen and
	// DeprojectScreenPositionToWorld); false without a player.
	static bool ProjectWorldToScreen(const APlayerController* Player, const FVector& WorldPosition,
	                                 FVector2D& ScreenPosition, bool bPlayerViewportRelative = false);
	static bool DeprojectScreenToWorld(const APlayerController* Player, const FVector2D& ScreenPosition,
	                                   FVector& WorldPosition, FVector& WorldDirection);

	static float ApplyDamage(AActor* DamagedActor, float BaseDamage, AController* EventInstigator,
	                         AActor* DamageCauser, UClass* DamageTypeClass);

	// Sound (defined in EngineMedia: link it to call these). Plays Sound once at
	// Location in the world of WorldContextObject, fire and forget; the world's
	// audio device keeps what plays. Nothing plays for a null sound or context,
	// or in a world that draws nothing.
	static void PlaySoundAtLocation(const UObject* WorldContextObject, USoundBase* Sound, FVector Location,
	                                FRotator Rotation = FRotator::ZeroRotator, float VolumeMultiplier = 1.0f,
	                                float PitchMultiplier = 1.0f, float StartTime = 0.0f,
	                                USoundAttenuation* AttenuationSettings = nullptr,
	                                USoundConcurrency* ConcurrencySettings = nullptr,
	                                const AActor* OwningActor = nullptr,
	                                const UInitialActiveSoundParams* InitialParams = nullptr);
	// A component that plays Sound heard the same everywhere (no place, no
	// fall-off), not started: the caller plays or fades it in. Null for a null
	// sound or context, and where no sound is ever played (a dedicated server,
	// -nosound). With bPersistAcrossLevelTransition it belongs to the world's
	// game instance and outlives the map; otherwise it goes with the world.
	// With bAutoDestroy it is destroyed once it finishes. StartTime is taken
	// for the engine's spelling: Play and FadeIn give where the sound starts.
	static UAudioComponent* CreateSound2D(const UObject* WorldContextObject, USoundBase* Sound,
	                                      float VolumeMultiplier = 1.0f, float PitchMultiplier = 1.0f,
	                                      float StartTime = 0.0f,
	                                      USoundConcurrency* ConcurrencySettings = nullptr,
	                                      bool bPersistAcrossLevelTransition = false,
	                                      bool bAutoDestroy = true);
};
