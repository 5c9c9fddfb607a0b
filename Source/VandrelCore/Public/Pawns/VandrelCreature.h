#pragma once

// The pawn of every creature in a zone. The zone spawns it and stands it up
// from a creature row; from then on the pawn owns the creature's health pool,
// its state, who damaged it and its timed modifiers, and tells the zone's game
// mode (as the combat host) when it was hurt and when it died. Clients receive
// only what plates, the target frame and the maps need: id, display name,
// level, health fraction and state. One behaviour runs in the pawn itself: a
// creature whose AI profile is "flee" runs from the nearest player.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Delegates/MulticastDelegate.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/Character.h"
#include "Math/Vector.h"
#include "Misc/Guid.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelAttribution.h"
#include "VandrelModifiers.h"

class AController;
class APawn;
class UStaticMeshComponent;
class UVandrelActionCueComponent;
class UWorld;
struct FVandrelCreatureDefinition;

enum class EVandrelCreatureState : uint8
{
	Alive = 0,
	Fleeing = 1,  // set only by a flee creature's own tick
	Dead = 2,     // the pool emptied; the body stays until the zone removes it
	Pacified = 3, // held or calmed by the zone; the tick leaves it alone
};
VANDREL_ENUM_NAMES(EVandrelCreatureState, Alive, Fleeing, Dead, Pacified);

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVandrelCreatureConditionChanged, float, HealthFraction,
                                             EVandrelCreatureState, State);

class AVandrelCreature;
DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelCreaturePlayEvent, AVandrelCreature*);

// Game thread only. Everything marked "zone only" does nothing without authority.
class AVandrelCreature : public ACharacter
{
	DECLARE_VANDREL_CLASS(AVandrelCreature, ACharacter)

public:
	AVandrelCreature();

	// Raised on the zone by every condition refresh and state change, on a
	// client for each replicated change of the fraction or the state.
	FVandrelCreatureConditionChanged OnConditionChanged;

	// Announce creatures to the interface in the same process; never raised on a
	// dedicated server. A binding whose object is gone is skipped and dropped.
	static FVandrelCreaturePlayEvent OnCreatureBeginPlay;
	static FVandrelCreaturePlayEvent OnCreatureEndPlay;

	// The zone reads and writes these directly.
	// The ability of the damage being applied right now; empty for a basic attack.
	FString DamageAbilityId;
	// The zone's hold (pacify) and disengage clocks; cleared here at end of play.
	FTimerHandle HoldTimer;
	FTimerHandle DisengageTimer;
	// Platform seconds of the last damage that took health; 0 after ClearAttribution.
	double LastDamagedAtSeconds = 0.0;

	// Zone only. Takes the row's id, name, stats and profile and the level (at
	// least 1); true when the row carries a positive "health" and the creature
	// now has a full pool. A refused row keeps those fields, an empty pool and
	// its state, and is warned about.
	bool InitialiseFromDefinition(const FVandrelCreatureDefinition& Definition, int32 InLevel);

	// The row's value of Key, 0 when it carries none.
	float GetDefinitionStat(FName Key) const;

	// Zone only; a state equal to the current one changes and broadcasts nothing.
	void SetState(EVandrelCreatureState NewState);
	// Zone only: recomputes the health fraction and broadcasts, changed or not.
	void RefreshCondition();

	// The engine's damage entry: returns the health actually taken, 0 on a
	// client, for a corpse or for a creature without a pool.
	float TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator,
	                 AActor* DamageCauser) override;

	// Zone only: appended as it comes, never merged by key.
	void AddModifier(const FVandrelModifier& Modifier);
	// Zone only: marks the attacker's record (ids match ignoring case); false
	// when it has none.
	bool MarkAttackerDied(const FString& CharacterId);
	// The attacker's record (ids match ignoring case), or null.
	const FVandrelCreatureAttribution* FindAttribution(const FString& CharacterId) const;
	// Ends the fight's bookkeeping: no encounter, no records, no last hit.
	void ClearAttribution();

	// A player pawn stands within the "leash_uu" stat on the ground plane (one
	// exactly at the leash counts); false without a positive leash.
	bool HasPlayerWithinLeash() const;

	FName GetCreatureId() const { return CreatureId; }
	int32 GetCreatureLevel() const { return Level; }
	FString GetDisplayName() const { return DisplayName; }
	float GetHealthFraction() const { return HealthFraction; }
	EVandrelCreatureState GetState() const { return State; }
	bool IsDead() const { return State == EVandrelCreatureState::Dead; }

	// The rigged body on the character's mesh (its blockout hidden), when it loaded.
	static const TCHAR* const RiggedBodyPath;

	UStaticMeshComponent* GetBlockoutBody() const { return BlockoutBody; }
	UVandrelActionCueComponent* GetActionCue() const { return ActionCue; }

	void Tick(float DeltaSeconds) override;

protected:
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	// The client side of both replicated condition properties.
	void OnRep_Condition();

	// Replicated to every connection; written only by the zone.
	FName CreatureId;
	FString DisplayName;
	int32 Level = 1;
	float HealthFraction = 1.0f;
	EVandrelCreatureState State = EVandrelCreatureState::Alive;

	UStaticMeshComponent* BlockoutBody = nullptr;
	UVandrelActionCueComponent* ActionCue = nullptr;

public:
	// The zone's side of the creature, read and written by the zone directly;
	// none of it leaves the zone. Both pool figures are 0 until a successful
	// initialisation.
	float Health = 0.f;
	float MaxHealth = 0.f;
	// A copy of the row's stats.
	TMap<FName, float> Stats;
	FName AiProfile;
	// In the order of each character's first hit.
	TArray<FVandrelCreatureAttribution> Attributions;
	FVandrelModifierList Modifiers;
	// The zone's open encounter for this creature; all zero while no fight is open.
	FGuid EncounterId;
	// The missing combat host has been warned about for this creature.
	bool bWarnedNoCombatHost = false;

private:
	// The flee profile's frame: run from the nearest player within the aggro
	// radius, calm down once the nearest is beyond both aggro and leash.
	void TickFlee();
	float ComputeHealthFraction() const;
	FVector RootLocation() const;
};

namespace VandrelCreatures
{
// The pawn of the world's player controllers nearest From on the ground plane
// (X and Y), visiting the controllers in the world's order; the first of equally
// near pawns wins. Null without a world or a pawn; OutDistance is written only
// when a pawn is found.
APawn* NearestPlayerPawn(const UWorld* World, const FVector& From, float& OutDistance);
} // namespace VandrelCreatures
