#pragma once

// The pawn of every player character, on the zone and on every client: a
// third-person camera on a boom, a visible body (the rigged body of the game's
// character content, or a placeholder box when that is missing), the body
// component that dresses it from its player's people and look, the action-cue
// component, the replicated stats and vitals pools, and the pawn's own input
// actions with their mapping context.
//
// Only the zone changes the stats and pools: every operation that changes one
// does nothing without network authority and answers its "nothing happened"
// value. Timed values (modifier expiries, the drain of health) are measured on
// the platform clock, not on the world's. Game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/MulticastDelegate.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/Character.h"
#include "UObject/NameTypes.h"
#include "VandrelModifiers.h"
#include "VandrelStat.h"

class AActor;
class AController;
class UAnimSequence;
class USkeletalMesh;
class UCameraComponent;
class UInputAction;
class UInputComponent;
class UInputMappingContext;
class USpringArmComponent;
class UStaticMeshComponent;
class UVandrelActionCueComponent;
class UVandrelBodyComponent;
struct FDamageEvent;
struct FInputActionValue;

class AVandrelCharacter;

DECLARE_MULTICAST_DELEGATE(FVandrelStatsChanged);
DECLARE_MULTICAST_DELEGATE_ThreeParams(FVandrelCharacterDied, AVandrelCharacter* /* Victim */,
                                       AActor* /* DamageCauser */, double /* SecondsFromFullToDeath */);

class AVandrelCharacter : public ACharacter
{
	DECLARE_VANDREL_CLASS(AVandrelCharacter, ACharacter)

public:
	AVandrelCharacter();
	~AVandrelCharacter() override;

	// The rigged body every player wears until its people's own body is dressed,
	// and the placeholder that stands in when that asset is missing.
	static const TCHAR* const SkeletalBodyPath;
	static const TCHAR* const PlaceholderBodyPath;

	// Broadcast after the stat lookup is rebuilt (on the zone from SetStats, on a
	// client as the stats arrive).
	FVandrelStatsChanged OnStatsChanged;
	// Broadcast on the zone when a hit empties the health pool, with the causer
	// and the seconds from the first loss of health after being full.
	FVandrelCharacterDied OnDied;

	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void Tick(float DeltaSeconds) override;
	float TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator,
	                 AActor* DamageCauser) override;
	void OnRep_PlayerState() override;
	void PossessedBy(AController* NewController) override;

	// Input, on the owning client. The restart fills the pawn's mapping context
	// and adds it beside the controller's; the keys' handlers move and turn the
	// pawn or hand the press to its player controller.
	void PawnClientRestart() override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
	// Empties the context and maps its keys again.
	void BuildInputMappings();
	void Move(const FInputActionValue& Value);
	void Look(const FInputActionValue& Value);
	void HandleCraftingKey();
	void HandleAttackKey();
	void HandleBagKey();
	void HandleCharacterKey();
	void HandleAbilityKeyPressed(int32 Slot); // 0-based
	// The unattended attack: F pressed every 3 s and held for 1.5 s.
	void ArmAutoSwing();
	void PressAutoSwingKey();
	UInputMappingContext* GetDefaultMappingContext() const { return DefaultMappingContext; }
	const TArray<UInputAction*>& GetSlotActions() const { return SlotActions; }
	bool IsAutoSwingArmed() const;

	// Dressing. RefreshLook is what the player state calls when its people or
	// look changes.
	void DressFromPlayerState();
	void RefreshLook();
	// What the pawn wears, at Log (an Error when it wears nothing).
	void LogWornBody();
	// The periodic position line.
	void LogPosition();
	// Each tick: the clip for the ground speed from the people's folder, played
	// when it changes; a clip of another skeleton is never played.
	void UpdateLocomotion();

	// Readers, callable on every machine.
	float GetHealth() const { return Health; }
	float GetMaxHealth() const { return MaxHealth; }
	// Health over its maximum, at most 1, when both are above 0; else 0.
	float GetHealthFraction() const;
	// The current value or maximum of a spendable pool; 0 for any other name,
	// "health" included.
	float GetPool(FName Resource) const;
	float GetPoolMaximum(FName Resource) const;
	// 0 for a stat the sheet did not carry.
	float GetStat(FName StatName) const;
	// A sized health pool that is empty.
	bool IsDead() const;
	// How often a hit has emptied the health pool on the zone, so that what
	// outlives a death (a heal over time) can tell a woken pawn from a living one.
	int32 GetDeathCount() const { return DeathCount; }
	// The names of the replicated stats in their (sorted) order.
	TArray<FName> GetStatNames() const;
	const TArray<FVandrelStat>& GetStats() const { return Stats; }

	// Zone only. The sheet's stats, sorted by name; every pool follows its new
	// maximum, keeping its share.
	void SetStats(const TMap<FName, float>& InStats);
	// Heals a living, sized pool by at most what it lacks; returns what landed.
	float Heal(float Amount);
	// Every pool to Fraction of its maximum (full at 1 or more, empty at 0 or less).
	void Revive(double Fraction);
	// Pays Amount from a spendable pool that holds that much.
	bool SpendPool(FName Pool, int32 Amount);
	// Refills the spendable pools named in Rates (points per second) over Seconds.
	void RegenPools(const TMap<FName, double>& Rates, double Seconds);

	// Timed modifiers. Adding and clearing need authority.
	void AddModifier(const FVandrelModifier& Modifier);
	void ClearModifiers();
	// Prunes what expired at Now, then the product of Key's live factors.
	float GetModifierProduct(FName Key, double Now);
	const FVandrelModifierList& GetModifiers() const { return Modifiers; }

	// The address of a spendable pool's current value or maximum; null for any
	// other name.
	float* FindPool(FName Pool);
	float* FindPoolMaximum(FName Pool);

	UStaticMeshComponent* GetVisibleBody() const { return VisibleBody; }
	UVandrelBodyComponent* GetBody() const { return Body; }
	UVandrelActionCueComponent* GetActionCue() const { return ActionCue; }
	USpringArmComponent* GetCameraBoom() const { return CameraBoom; }
	UCameraComponent* GetFollowCamera() const { return FollowCamera; }
	UAnimSequence* GetPlayingLocomotion() const { return PlayingLocomotion; }
	const FString& GetLastLookLine() const { return LastLookLine; }
	double GetHealthDrainStartSeconds() const { return HealthDrainStartSeconds; }

protected:
	bool CanJumpInternal_Implementation() const override;

	// The replication notification of Stats; SetStats calls it on the zone.
	void OnRep_Stats();

	void ConfigureBody();
	bool ConfigureSkeletalBody();
	void UsePlaceholderBody();
	// Handler of the body component's look-applied event.
	void LogLookApplied(UVandrelBodyComponent* BodyComponent);

	void RederiveHealthPool();
	void RederivePools();

	USpringArmComponent* CameraBoom = nullptr;
	UCameraComponent* FollowCamera = nullptr;
	UStaticMeshComponent* VisibleBody = nullptr;
	UVandrelBodyComponent* Body = nullptr;
	UAnimSequence* PlayingLocomotion = nullptr;
	UInputMappingContext* DefaultMappingContext = nullptr;
	UInputAction* MoveAction = nullptr;
	UInputAction* LookAction = nullptr;
	UInputAction* JumpAction = nullptr;
	UInputAction* CraftingAction = nullptr;
	UInputAction* AttackAction = nullptr;
	UInputAction* BagAction = nullptr;
	UInputAction* CharacterAction = nullptr;
	UInputAction* TurnCameraAction = nullptr;
	// The twelve ability-slot actions in slot order.
	TArray<UInputAction*> SlotActions;
	UVandrelActionCueComponent* ActionCue = nullptr;

	TArray<FVandrelStat> Stats;
	float Health = 0.f;
	float MaxHealth = 0.f;
	float Stamina = 0.f;
	float MaxStamina = 0.f;
	float Focus = 0.f;
	float MaxFocus = 0.f;
	float Weave = 0.f;
	float MaxWeave = 0.f;

	// The last "look applied" line of this pawn.
	FString LastLookLine;
	FTimerHandle PositionLogTimer;
	// The unattended attack presses.
	FTimerHandle AutoSwingTimer;
	bool bAutoSwingKeyDown = false;
	FVandrelModifierList Modifiers;
	// Damage without a health pool is reported once per pawn.
	bool bWarnedNoHealthPool = false;
	int32 DeathCount = 0;
	// Platform seconds at which health last left full; -1 while full.
	double HealthDrainStartSeconds = -1.0;
	// The stats by name, rebuilt from Stats.
	TMap<FName, float> StatLookup;

private:
	// One pool's rescale to the stat of its name (absent: the pool goes).
	void RescaleToStat(FName PoolName, float& Current, float& Maximum) const;
	// The pair of a spendable pool, or null members for any other name.
	struct FPoolPair
	{
		float* Current = nullptr;
		float* Maximum = nullptr;
	};
	FPoolPair PoolPair(FName Pool);
	// Clips whose skeleton did not match, refused loudly once each.
	TArray<const UAnimSequence*> RefusedClips;
	// The clip the last look-up found and played, for the body and pace it was
	// found for.
	struct FLocomotionFound
	{
		const USkeletalMesh* Mesh = nullptr;
		const TCHAR* Clip = nullptr;
		const UAnimSequence* Sequence = nullptr;
	};
	FLocomotionFound LocomotionFound;
};
