#pragma once

// Combat feedback on a game client: every landed blow the client hears of (an
// action cue) flashes and staggers the struck creature, lays the dead down on
// the side of the last blow, floats the local player's numbers and plays one
// impact sound at the struck actor. It keeps one record per creature and per
// player pawn, the live numbers and a clock of its own, all advanced once per
// frame; the heads-up display reads the numbers and paints them. Nothing of it
// exists on a dedicated server, and it never sends anything to the zone.
//
// Tuning is [/Script/VandrelUI.VandrelCombatFeedback] of the Game file: every
// number starts at zero, and a zero turns its feature off (warned about once at
// start). Only the visible mesh is moved, relative to what it is attached to,
// so collision, position and replication are never touched.
//
// Game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "Delegates/DelegateHandle.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelCombatFeedbackRules.h"

class AActor;
class AVandrelCreature;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class USkeletalMeshComponent;
class USoundAttenuation;
class USoundBase;
class USoundConcurrency;
struct FVandrelActionCue;

// One creature's or player pawn's feedback; a pawn's uses the mesh, rest pose,
// push and fall fields only.
struct FVandrelFlashState
{
	TWeakObjectPtr<USkeletalMeshComponent> Mesh;
	FVector RestLocation = FVector::ZeroVector;
	FRotator RestRotation = FRotator::ZeroRotator;
	TArray<TWeakObjectPtr<UMaterialInterface>> SavedMaterials; // by slot, while the flash is on
	bool bMaterialsSwapped = false;
	double FlashStart = -1.0; // the clock of the last flash and stagger; -1: none
	double StaggerStart = -1.0;
	// The last blow's direction on the ground plane, in the frame of the
	// component the mesh is attached to; zero for none.
	FVector Push = FVector::ZeroVector;
	bool bFallen = false;
	double FallStart = 0.0;
	float FallSide = 1.0f; // +1 right, -1 left
};

// A number rising over a struck actor; its anchor stays where it was made.
struct FVandrelDamageNumber
{
	FVector Anchor = FVector::ZeroVector;
	FString Text;
	bool bTaken = false;
	double Born = 0.0; // the feedback clock at creation
	int32 Lane = 0;    // -1 left, 0 centre, +1 right
};

namespace VandrelCombatFeedback
{
// The skeletal mesh feedback moves: the pawn's own mesh when it wears an asset,
// else the first skeletal mesh component that does; null without one.
USkeletalMeshComponent* FindFeedbackMesh(const AActor* Actor);
} // namespace VandrelCombatFeedback

class UVandrelCombatFeedback : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelCombatFeedback, UGameInstanceSubsystem)

public:
	UVandrelCombatFeedback();
	~UVandrelCombatFeedback() override;

	// ---- Configuration (the Game file) --------------------------------------
	float FlashSeconds = 0.0f;
	float StaggerSeconds = 0.0f;
	float StaggerDistanceCentimetres = 0.0f;
	float DeathFallSeconds = 0.0f;
	float NumberLifetimeSeconds = 0.0f;
	float NumberRiseUnits = 0.0f;
	float NumberLaneUnits = 0.0f;
	float NumberClearanceCentimetres = 0.0f;
	int32 NumberFontSize = 0;
	float ImpactVolume = 0.0f;
	float ImpactInnerRadiusCentimetres = 0.0f;
	float ImpactFalloffCentimetres = 0.0f;
	int32 ImpactVoiceCap = 0;
	// Object paths of sounds; empty plays nothing for that impact.
	FString WeaponImpactSound;
	FString AbilityImpactSound;
	FString TakenImpactSound;
	FString KillImpactSound;

	// ---- Made in code ----------------------------------------------------------
	UMaterialInterface* FlashBase = nullptr;           // the engine's basic shape material
	UMaterialInstanceDynamic* FlashMaterial = nullptr; // owned here, made at Initialize
	TArray<USoundBase*> ImpactSounds;                  // weapon, ability, taken, kill; each may be null
	USoundAttenuation* ImpactAttenuation = nullptr;
	USoundConcurrency* ImpactConcurrency = nullptr;

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// One frame: the clock, the creature and player passes, the numbers' expiry
	// and the lanes of actors gone. Nothing unless armed or while the world is paused.
	void Tick(float DeltaTime);

	// ---- Listeners ----------------------------------------------------------------
	void HandleActionCue(AActor* Actor, const FVandrelActionCue& Cue);
	void HandleCreatureBeganPlay(AVandrelCreature* Creature);
	void HandleCreatureEndedPlay(AVandrelCreature* Creature);

	// ---- Records ------------------------------------------------------------------
	// The creature's record, made with its mesh's rest pose on first need; null
	// without an actor or a feedback mesh, or when the record's mesh is gone.
	FVandrelFlashState* FindOrAddFlashState(AActor* Actor);
	const FVandrelFlashState* FindFlashState(const AActor* Actor) const;
	const FVandrelFlashState* FindPlayerFall(const AActor* Pawn) const;
	int32 NumFlashStates() const { return FlashStates.Num(); }
	void RestoreMaterials(FVandrelFlashState& State);
	void UpdateCreatureStates();
	void UpdatePlayerFalls();

	// Plays one impact at Location, with the subsystem's attenuation and concurrency.
	void PlayImpact(EVandrelImpactSound Sound, const FVector& Location, AActor* WorldContext);

	// ---- The capture switch -VandrelCombatPreview= (VandrelCombatFeedbackPreview.cpp) ----
	// Arms the named stage (any case): true, with the capture warning; false,
	// with the no-stage error, for a name no stage has.
	bool ArmPreview(const FString& StageName);
	// One step of an armed preview: the staging once the clock allows, then
	// the blows due, the wake watch and the settle. Needs a world, its first
	// player controller and that controller's camera.
	void StepPreview();
	const FString& GetPreviewStage() const { return PreviewStage; }
	AVandrelCreature* GetPreviewCreature() const;
	bool IsPreviewFrozen() const { return bPreviewFrozen; }
	double GetPreviewStageStart() const { return PreviewStageStart; }

	// ---- Read by the heads-up display --------------------------------------------
	const TArray<FVandrelDamageNumber>& GetNumbers() const { return Numbers; }
	double GetClock() const { return Clock; }
	bool IsArmed() const { return bArmed; }

private:
	// True for an actor whose world another game instance of this process owns.
	bool IsOfAnotherGame(const AActor* Actor) const;
	void WarnZeroKeys() const;
	void MakeFlashMaterial();
	void ResolveImpactSounds();
	void MakeImpactSettings();
	void AddNumber(AActor* Actor, const FString& Text, bool bTaken);
	// The push of a blow on Actor, reduced to a ground-plane unit vector (or zero).
	FVector GroundPush(const AActor* Actor, const AActor* Other) const;
	int32 KeptSounds = 0;

	TMap<TWeakObjectPtr<AActor>, FVandrelFlashState> FlashStates;
	TMap<TWeakObjectPtr<AActor>, FVandrelFlashState> PlayerFalls;
	TArray<FVandrelDamageNumber> Numbers;
	TMap<TWeakObjectPtr<AActor>, int32> NumberLanes;
	double Clock = 0.0;
	bool bArmed = false;
	FDelegateHandle CueHandle;
	FDelegateHandle CreatureBeganHandle;
	FDelegateHandle CreatureEndedHandle;
	FTSTicker::FDelegateHandle TickHandle;

	// The capture; an empty stage is no preview.
	void AdvancePreviewClock(float DeltaTime);
	void StagePreview();
	FString PreviewStage;
	TArray<FVandrelPreviewEvent> PreviewEvents;
	TWeakObjectPtr<AVandrelCreature> PreviewCreature;
	TWeakObjectPtr<AActor> PreviewAttacker;
	int32 PreviewNextEvent = 0;
	double PreviewStageStart = -1.0;
	double PreviewSettleAt = 0.0;
	bool bPreviewStaged = false;
	bool bPreviewTurned = false;
	bool bPreviewFrozen = false;
	bool bPreviewBitesPlayer = false;
	bool bPreviewWake = false;
	double PreviewWakeMargin = 0.0;
	bool bPreviewSawDown = false;
};
