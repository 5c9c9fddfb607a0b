/*
 * Runs a creature whose server copy owns the truth: a definition row fills its stats, damage
 * drains its pool, and clients see the replicated state and health fraction.
 * InitialiseFromDefinition has to succeed first, because TakeDamage refuses a creature whose
 * MaxHealth is not positive. Hits and fleeing change state through SetState, while
 * RefreshCondition covers health that moves without a state change; both recompute the fraction
 * and broadcast OnConditionChanged. OnRep_Condition raises the same event on clients, so listeners
 * need one handler. Movement away from players comes from Tick, which does work only under the
 * flee profile.
 */
#include "VandrelCreature.h"

#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/TickIdle.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "TimerManager.h"
#include "UObject/ClassBuilder.h"
#include "UObject/ConstructorHelpers.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCombatHost.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelHosts.h"
#include "VandrelLog.h"
#include "VandrelPawnMovement.h"
#include "VandrelPlayerState.h"
#include "VandrelVitals.h"

#include <algorithm>

// Health, MaxHealth and Stats are not registered for replication, so a client can show a share of
// the pool but not its size. HealthFraction and State share one notify because listeners receive
// both together.
IMPLEMENT_VANDREL_CLASS(AVandrelCreature, VandrelCore)
{
	using ThisClass = AVandrelCreature;
	Class.ConfigFile(TEXT("Game"))
	    .Replicated(TEXT("CreatureId"), &ThisClass::CreatureId)
	    .Replicated(TEXT("DisplayName"), &ThisClass::DisplayName)
	    .Replicated(TEXT("Level"), &ThisClass::Level)
	    .Replicated(TEXT("HealthFraction"), &ThisClass::HealthFraction, COND_None, TEXT("OnRep_Condition"))
	    .Replicated(TEXT("State"), &ThisClass::State, COND_None, TEXT("OnRep_Condition"))
	    .Function(TEXT("OnRep_Condition"), &ThisClass::OnRep_Condition)
	    .Function(TEXT("GetCreatureId"), &ThisClass::GetCreatureId)
	    .Function(TEXT("GetCreatureLevel"), &ThisClass::GetCreatureLevel)
	    .Function(TEXT("GetDisplayName"), &ThisClass::GetDisplayName)
	    .Function(TEXT("GetHealthFraction"), &ThisClass::GetHealthFraction)
	    .Function(TEXT("GetState"), &ThisClass::GetState)
	    .Function(TEXT("IsDead"), &ThisClass::IsDead);
}

// Static, so one subscription hears about the creatures of every world in the process. Neither
// event is raised on a dedicated server.
FVandrelCreaturePlayEvent AVandrelCreature::OnCreatureBeginPlay;
FVandrelCreaturePlayEvent AVandrelCreature::OnCreatureEndPlay;

namespace
{
const TCHAR* const BlockoutMeshPath = TEXT("/Game/Generated/Dezazar/SM_VN_Dezazar_Deer.SM_VN_Dezazar_Deer");
const TCHAR* const CubeMeshPath = TEXT("/Engine/BasicShapes/Cube.Cube");

const FName HealthStat(TEXT("health"));
const FName SpeedStat(TEXT("speed"));
const FName AggroStat(TEXT("aggro_uu"));
const FName LeashStat(TEXT("leash_uu"));
// TickFlee serves this profile alone. The pack_hunter name below is compared just for the log line
// in InitialiseFromDefinition, and Tick returns early for it.
const FName FleeProfile(TEXT("flee"));
const FName PackHunterProfile(TEXT("pack_hunter"));
const FName DamageTakenScaleKey(TEXT("damage_taken_scale"));

// Only the flee profile runs in the creature's tick: under any other the world
// passes over it, so that a zone's thousands of creatures that do not flee cost
// its frame nothing. Asked as the profile is set from the creature's row and as
// the creature begins play; a profile written directly once it plays is not
// run by the tick. (Another mesh on its body wakes the tick: it then runs, and
// returns, until the profile is asked again.)
void NoteProfile(AVandrelCreature& Creature)
{
	Vandrel::World::SetTickIdle(Creature.PrimaryActorTick, Creature.AiProfile != FleeProfile);
}

// The blockout wears the generated deer when it was built, else the engine
// cube shaped like a beast, else nothing. Both are looked up once per process.
void DressBlockout(UStaticMeshComponent* Body)
{
	// FObjectFinder may only be constructed while a UObject constructor runs, so this function has
	// to stay on the constructor's path.
	static ConstructorHelpers::FObjectFinder<UStaticMesh> Blockout(BlockoutMeshPath);
	if (Blockout.Succeeded())
	{
		Body->SetStaticMesh(Blockout.Object);
		// Minus the capsule's half-height of 96, which puts the mesh origin at the bottom of the
		// capsule.
		Body->SetRelativeLocation(FVector(0.0, 0.0, -96.0));
		return;
	}
	// Every creature of a zone would repeat it: said once, then quietly.
	static bool bReported = false;
	if (!bReported)
	{
		bReported = true;
		UE_LOG(
		    LogVandrel, Error,
		    TEXT("%s did not load: creatures wear the engine cube instead of the generated blockout. A "
		         "missing generated asset looks like a networking fault from a screenshot and is not one -- "
		         "rerun make_dezazar.py"),
		    BlockoutMeshPath);
	}
	static ConstructorHelpers::FObjectFinder<UStaticMesh> Cube(CubeMeshPath);
	if (Cube.Succeeded())
	{
		Body->SetStaticMesh(Cube.Object);
		Body->SetRelativeScale3D(FVector(1.6, 0.6, 1.1));
		// The engine cube is 100 units wide with its pivot in the centre. Scaled by 1.1 it stands
		// 110 high, so its underside is 55 below the pivot, and -41 - 55 = -96 is the bottom of
		// the capsule.
		Body->SetRelativeLocation(FVector(0.0, 0.0, -41.0));
	}
}

// The rigged body every creature wears over its blockout, so that what the
// client moves and repaints (a flash, a stagger, a fall) is a skeletal mesh
// like a player's. Looked up once per process; without it the blockout shows.
bool WearRiggedBody(USkeletalMeshComponent* Mesh)
{
	// LOAD_NoWarn keeps the loader quiet about a missing asset; the error further down reports it
	// once instead.
	static ConstructorHelpers::FObjectFinder<USkeletalMesh> Rigged(AVandrelCreature::RiggedBodyPath,
	                                                               LOAD_NoWarn);
	if (Mesh == nullptr)
	{
		return false;
	}
	// Placement and collision are set before the load is checked, so a mesh assigned later by
	// other means already stands correctly.
	Mesh->SetRelativeLocation(FVector(0.0, 0.0, -96.0));
	// A yaw of -90 turns the mesh's +Y onto the actor's +X, which is forward.
	Mesh->SetRelativeRotation(FRotator(0.0, -90.0, 0.0));
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Mesh->SetGenerateOverlapEvents(false);
	if (!Rigged.Succeeded())
	{
		static bool bReported = false;
		if (!bReported)
		{
			bReported = true;
			UE_LOG(LogVandrel, Error,
			       TEXT("%s did not load: creatures wear only their blockout, and a client has no body of "
			            "theirs to flash, stagger or lay down"),
			       AVandrelCreature::RiggedBodyPath);
		}
		return false;
	}
	Mesh->SetSkeletalMeshAsset(Rigged.Object);
	return true;
}
} // namespace

const TCHAR* const AVandrelCreature::RiggedBodyPath =
    TEXT("/Game/Characters/Rigged/Beasts/beast_rigged.beast_rigged");

AVandrelCreature::AVandrelCreature()
{
	// Ticking must be possible for the class, since the profile is not known until a definition is
	// applied. NoteProfile then decides for each creature whether the tick idles.
	PrimaryActorTick.bCanEverTick = true;
	// The body offsets of -96 and -41 are worked out from this half-height and must change with
	// it.
	GetCapsuleComponent()->SetCapsuleSize(42.0f, 96.0f);

	VandrelPawnMovement::FaceWhereItWalks(*this);
	// A creature moves without a controller.
	GetCharacterMovement()->bRunPhysicsWithNoController = true;

	BlockoutBody = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("BlockoutBody"));
	BlockoutBody->SetupAttachment(GetRootComponent());
	// Neither body collides or raises overlaps, which leaves physical contact to the capsule.
	BlockoutBody->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	BlockoutBody->SetGenerateOverlapEvents(false);
	BlockoutBody->PrimaryComponentTick.bCanEverTick = false;
	DressBlockout(BlockoutBody);
	if (WearRiggedBody(GetMesh()))
	{
		// The blockout keeps its mesh, hidden: the rigged body stands in its place.
		BlockoutBody->SetHiddenInGame(true);
	}

	ActionCue = CreateDefaultSubobject<UVandrelActionCueComponent>(TEXT("ActionCue"));

	bReplicates = true;
	SetReplicateMovement(true);
	// After the body is worn, which wakes the tick.
	NoteProfile(*this);
}

// Copies the row into the creature and fills its pool; a caller has to check the result. A refusal
// for lack of health comes after the identity, level, stats and profile were written, so the
// creature is then named but has an empty pool.
bool AVandrelCreature::InitialiseFromDefinition(const FVandrelCreatureDefinition& Definition, int32 InLevel)
{
	if (!HasAuthority())
	{
		return false;
	}
	CreatureId = Definition.Id;
	DisplayName = Definition.DisplayName.ToString();
	// A level of 0 or -3 becomes 1.
	Level = std::max(InLevel, 1);
	Stats = Definition.Stats;
	AiProfile = Definition.AiProfile;
	NoteProfile(*this);

	const float* HealthValue = Stats.Find(HealthStat);
	// Written as a negated comparison so that NaN is refused along with zero and negative values.
	if (HealthValue == nullptr || !(*HealthValue > 0.f))
	{
		UE_LOG(LogVandrel, Warning,
		       TEXT("%s: creature '%s' carries no positive '%s' in creatures.stats (%d key(s)); refused, "
		            "because a "
		            "creature that cannot die reads exactly like one whose stats never arrived"),
		       *GetName(), *CreatureId.ToString(), *HealthStat.ToString(), Stats.Num());
		// An empty pool makes TakeDamage return 0 before it records or reports anything.
		Health = 0.f;
		MaxHealth = 0.f;
		return false;
	}
	MaxHealth = *HealthValue;
	Health = MaxHealth;

	const float Speed = GetDefinitionStat(SpeedStat);
	// With no positive speed in the row, the movement component keeps the walk speed it already
	// had.
	if (Speed > 0.f)
	{
		GetCharacterMovement()->MaxWalkSpeed = Speed;
	}

	// Assigned directly because SetState returns without a broadcast when the state is already
	// Alive. RefreshCondition then announces the new pool in either case.
	State = EVandrelCreatureState::Alive;
	RefreshCondition();

	const bool bProfileRuns = AiProfile == FleeProfile || AiProfile == PackHunterProfile;
	UE_LOG(LogVandrel, Log, TEXT("%s: creature '%s' (%s) level %d, health %.0f, speed %.0f, profile %s%s"),
	       *GetName(), *CreatureId.ToString(), *DisplayName, Level, MaxHealth, Speed,
	       AiProfile.IsNone() ? TEXT("(none)") : *AiProfile.ToString(),
	       bProfileRuns ? TEXT("") : TEXT(" (not run by this build; it stands still)"));
	return true;
}

// A missing key reads as 0, the same as a stored zero. The callers here test for a value above 0,
// so both mean that the feature is off.
float AVandrelCreature::GetDefinitionStat(FName Key) const
{
	const float* Value = Stats.Find(Key);
	return Value != nullptr ? *Value : 0.f;
}

// Gives a share from 0 to 1: 30 of 120 is 0.25. An uninitialised pool gives 0 rather than a
// division by zero, and health above the maximum is capped at 1.
float AVandrelCreature::ComputeHealthFraction() const
{
	if (Health > 0.f && MaxHealth > 0.f)
	{
		return std::min(Health / MaxHealth, 1.0f);
	}
	return 0.f;
}

// Does nothing on a client or when the state is unchanged, so listeners are not told twice of one
// transition. The fraction is recomputed before the broadcast, so health must be updated before
// this is called: a fatal hit then announces Dead together with 0.
void AVandrelCreature::SetState(EVandrelCreatureState NewState)
{
	if (!HasAuthority() || NewState == State)
	{
		return;
	}
	State = NewState;
	HealthFraction = ComputeHealthFraction();
	OnConditionChanged.Broadcast(HealthFraction, State);
}

// For health that changed while the state did not, a case SetState would ignore. It broadcasts on
// each call, even if the fraction came out the same.
void AVandrelCreature::RefreshCondition()
{
	if (!HasAuthority())
	{
		return;
	}
	HealthFraction = ComputeHealthFraction();
	OnConditionChanged.Broadcast(HealthFraction, State);
}

void AVandrelCreature::OnRep_Condition()
{
	OnConditionChanged.Broadcast(HealthFraction, State);
}

// Returns what was really taken from the pool, not what was asked: 30 damage against 12 health
// returns 12. The order matters: scale, drain, credit the attacker, play the cue, publish the
// condition, then tell the combat host.
float AVandrelCreature::TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent,
                                   AController* EventInstigator, AActor* DamageCauser)
{
	const float Incoming = Super::TakeDamage(DamageAmount, DamageEvent, EventInstigator, DamageCauser);
	// The Dead check keeps a corpse from being hit, credited or reported as killed a second time.
	if (!HasAuthority() || State == EVandrelCreatureState::Dead || !(MaxHealth > 0.f))
	{
		return 0.f;
	}

	// Expiry times are compared with this clock, so a modifier's ExpiresAtSeconds must be in
	// FPlatformTime seconds and not in world time. One reading serves both the pruning and the
	// product.
	const double Now = FPlatformTime::Seconds();
	Modifiers.PruneExpired(Now);
	// Scaled damage is rounded down: 15 at a factor of 0.5 is 7.5 and becomes 7.
	const float Damage =
	    VandrelVitals::ScaleDamageTaken(Incoming, Modifiers.Product(DamageTakenScaleKey, Now));
	const VandrelVitals::FDamageStep Step = VandrelVitals::ApplyDamage(Health, Damage);
	// Also catches a hit that scaling took to zero, such as 1 at 0.5. It leaves no attribution,
	// cue or host call behind.
	if (!(Step.Applied > 0.f))
	{
		return 0.f;
	}

	const double HitAt = FPlatformTime::Seconds();
	const AVandrelPlayerState* Attacker =
	    EventInstigator != nullptr ? EventInstigator->GetPlayerState<AVandrelPlayerState>() : nullptr;
	// Credit needs a player state with a character id. Damage from any other source still drains
	// the pool and counts as the latest hit, but nobody is recorded for it.
	if (Attacker != nullptr && !Attacker->GetCharacterId().IsEmpty())
	{
		// The ability comes from the DamageAbilityId member and not from the damage event, so the
		// member has to describe this hit when TakeDamage is called.
		VandrelAttribution::RecordHit(Attributions, Attacker->GetCharacterId(),
		                              Attacker->GetCallingId().ToString(), Step.Applied, HitAt,
		                              DamageAbilityId);
	}
	LastDamagedAtSeconds = HitAt;

	IVandrelCombatHost* Host = VandrelHosts::Find<IVandrelCombatHost>(this);
	// Played before SetState or RefreshCondition, so the cue for the hit precedes the condition
	// broadcast it causes.
	if (ActionCue != nullptr)
	{
		ActionCue->PlayCue(Step.bFatal ? EVandrelActionCueKind::Died : EVandrelActionCueKind::Hit,
		                   DamageCauser, Step.Applied,
		                   DamageAbilityId.IsEmpty() ? NAME_None : FName(*DamageAbilityId));
	}

	if (Step.bFatal)
	{
		// Set before the host is told, so NoteCreatureKilled finds the creature already Dead with
		// an empty pool.
		SetState(EVandrelCreatureState::Dead);
		UE_LOG(
		    LogVandrel, Log,
		    TEXT("%s: creature '%s' died -- %.1f damage from %s (instigator %s) emptied a pool of %.0f; %d "
		         "character(s) hit it"),
		    *GetName(), *CreatureId.ToString(), Step.Applied,
		    DamageCauser != nullptr ? *DamageCauser->GetName() : TEXT("None"),
		    EventInstigator != nullptr ? *EventInstigator->GetName() : TEXT("None"), MaxHealth,
		    Attributions.Num());
		if (Host != nullptr)
		{
			Host->NoteCreatureKilled(this, EventInstigator);
		}
	}
	else
	{
		// The host hears of a hit either as a kill or as damage, not both; the fatal amount does
		// not reach NoteCreatureDamaged.
		RefreshCondition();
		if (Host != nullptr)
		{
			Host->NoteCreatureDamaged(this, EventInstigator, Step.Applied);
		}
	}

	// Combat still works without a host. The flag limits the warning to one for each creature
	// rather than one for each hit.
	if (Host == nullptr && !bWarnedNoCombatHost)
	{
		UE_LOG(
		    LogVandrel, Warning,
		    TEXT(
		        "%s: creature '%s' took %.1f damage in a world whose game mode is not an IVandrelCombatHost, "
		        "so no encounter is opened or resolved for it"),
		    *GetName(), *CreatureId.ToString(), Step.Applied);
		bWarnedNoCombatHost = true;
	}
	return Step.Applied;
}

// Silently ignored without authority, because damage is scaled on the server alone.
void AVandrelCreature::AddModifier(const FVandrelModifier& Modifier)
{
	if (HasAuthority())
	{
		Modifiers.Add(Modifier);
	}
}

bool AVandrelCreature::MarkAttackerDied(const FString& CharacterId)
{
	if (!HasAuthority())
	{
		return false;
	}
	return VandrelAttribution::MarkDied(Attributions, CharacterId);
}

const FVandrelCreatureAttribution* AVandrelCreature::FindAttribution(const FString& CharacterId) const
{
	return VandrelAttribution::Find(Attributions, CharacterId);
}

// Forgets the encounter, its attackers and the time of the last hit together, so that no credit
// carries over into the next fight. Health and state are left as they are.
void AVandrelCreature::ClearAttribution()
{
	EncounterId.Invalidate();
	Attributions.Empty();
	LastDamagedAtSeconds = 0.0;
}

FVector AVandrelCreature::RootLocation() const
{
	const USceneComponent* Root = GetRootComponent();
	return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

// True at exactly the leash distance, measured horizontally. A creature without a positive leash
// has no player within it, however near one stands.
bool AVandrelCreature::HasPlayerWithinLeash() const
{
	const float Leash = GetDefinitionStat(LeashStat);
	if (!(Leash > 0.f))
	{
		return false;
	}
	float Distance = 0.f;
	if (VandrelCreatures::NearestPlayerPawn(GetWorld(), RootLocation(), Distance) == nullptr)
	{
		return false;
	}
	return Distance <= Leash;
}

void AVandrelCreature::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// Most creatures do not flee: the world passes over their ticks (idle, see
	// NoteProfile), and a direct call reads no more of them than this.
	if (AiProfile != FleeProfile || !HasAuthority() || State == EVandrelCreatureState::Dead ||
	    State == EVandrelCreatureState::Pacified)
	{
		return;
	}
	TickFlee();
}

// Uses two radii so that a creature does not flicker at the edge. With aggro 800 and leash 1200,
// it starts to flee at 800, keeps running between 800 and 1200, and calms beyond 1200.
void AVandrelCreature::TickFlee()
{
	const float Aggro = GetDefinitionStat(AggroStat);
	if (!(Aggro > 0.f))
	{
		return;
	}
	const float Leash = GetDefinitionStat(LeashStat);
	const FVector Here = RootLocation();
	float Distance = 0.f;
	const APawn* Nearest = VandrelCreatures::NearestPlayerPawn(GetWorld(), Here, Distance);
	if (Nearest == nullptr)
	{
		// With no player pawn left to run from, it calms at once, whatever the leash.
		if (State == EVandrelCreatureState::Fleeing)
		{
			SetState(EVandrelCreatureState::Alive);
		}
		return;
	}
	if (Distance > Aggro)
	{
		if (State != EVandrelCreatureState::Fleeing)
		{
			return;
		}
		// Calm only once the nearest player is beyond both radii.
		if (Distance > std::max(Leash, Aggro))
		{
			SetState(EVandrelCreatureState::Alive);
			return;
		}
	}
	FVector Away = Here - Nearest->GetActorLocation();
	// Height is dropped so that a player on a slope above does not push the creature into the
	// ground.
	Away.Z = 0.0;
	// A player at the same horizontal spot gives no direction to run in. The input is skipped, but
	// the state below still changes.
	if (Away.SizeSquared() > 1e-8)
	{
		AddMovementInput(Away.GetSafeNormal(), 1.0f);
	}
	// Alive alone turns into Fleeing; another state that gets this far keeps its own.
	if (State == EVandrelCreatureState::Alive)
	{
		SetState(EVandrelCreatureState::Fleeing);
	}
}

void AVandrelCreature::BeginPlay()
{
	Super::BeginPlay();
	NoteProfile(*this);
	if (!IsNetMode(NM_DedicatedServer))
	{
		OnCreatureBeginPlay.Broadcast(this);
	}
	const USkeletalMeshComponent* Skeletal = GetMesh();
	if (BlockoutBody != nullptr && BlockoutBody->GetStaticMesh() == nullptr && Skeletal != nullptr &&
	    Skeletal->GetSkeletalMeshAsset() == nullptr)
	{
		UE_LOG(
		    LogVandrel, Error,
		    TEXT(
		        "%s: creature '%s' has NO BODY -- neither the blockout primitive nor a skeletal mesh is set. "
		        "Look at the zone half's constructor, not at the network"),
		    *GetName(), *CreatureId.ToString());
	}
}

// Listeners are told first, while the creature is still intact. The timers are cleared so that
// they cannot fire for a creature that has left play.
void AVandrelCreature::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (!IsNetMode(NM_DedicatedServer))
	{
		OnCreatureEndPlay.Broadcast(this);
	}
	if (HasAuthority())
	{
		if (UWorld* World = GetWorld())
		{
			FTimerManager& Timers = World->GetTimerManager();
			if (DisengageTimer.IsValid())
			{
				Timers.ClearTimer(DisengageTimer);
			}
			if (HoldTimer.IsValid())
			{
				Timers.ClearTimer(HoldTimer);
			}
		}
		// Done outside the world check, so the handles are dropped even when there is no world to
		// clear them in.
		DisengageTimer.Invalidate();
		HoldTimer.Invalidate();
	}
	Super::EndPlay(EndPlayReason);
}

namespace VandrelCreatures
{
// OutDistance is written only when a pawn is found, so a caller has to test the result before
// reading it. On equal distances the first pawn met wins.
APawn* NearestPlayerPawn(const UWorld* World, const FVector& From, float& OutDistance)
{
	if (World == nullptr)
	{
		return nullptr;
	}
	APawn* Nearest = nullptr;
	double NearestDistance = 0.0;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		const APlayerController* Controller = It->Get();
		APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
		if (Pawn == nullptr)
		{
			continue;
		}
		// Horizontal distance: a player 500 units straight overhead counts as 0 away, which is
		// also how the aggro and leash radii are applied.
		const double Distance = FVector::Dist2D(From, Pawn->GetActorLocation());
		if (Nearest == nullptr || Distance < NearestDistance)
		{
			Nearest = Pawn;
			NearestDistance = Distance;
		}
	}
	if (Nearest != nullptr)
	{
		OutDistance = static_cast<float>(NearestDistance);
	}
	return Nearest;
}
} // namespace VandrelCreatures
