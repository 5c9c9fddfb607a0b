/*
 * Carries an actor through spawn, play and destruction, and gives it a place in the world through
 * its root component. Spawning runs in two steps: PostSpawnInitialize places the root and
 * registers the components, then FinishSpawning initializes them and begins play if the world
 * already has. RouteEndPlay undoes this in reverse, ending play before uninitializing.
 * BeginPlayState, bActorInitialized and bActorIsBeingDestroyed guard these steps against running
 * twice or out of turn. Transform, attachment and velocity calls go to RootComponent, and without
 * one they return neutral values or do nothing.
 */
#include "GameFramework/Actor.h"

#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/DamageEvents.h"
#include "Engine/HitResult.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/DamageType.h"
#include "Net/RemoteCall.h"
#include "TickTaskRunner.h"
#include "TimerManager.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_VANDREL_CLASS(AActor, Engine) {}

// Ticking is off unless a derived class sets bCanEverTick. RegisterAllActorTickFunctions reads the
// flag when play begins, so raising it later does not by itself register the tick.
AActor::AActor()
{
	PrimaryActorTick.Target = this;
	PrimaryActorTick.bCanEverTick = false;
}

// The world is found through the outer: an actor whose outer is not a level has no world, and
// callers must expect null.
UWorld* AActor::GetWorld() const
{
	const ULevel* Level = GetLevel();
	return Level != nullptr ? Level->OwningWorld : nullptr;
}

ULevel* AActor::GetLevel() const
{
	return Cast<ULevel>(GetOuter());
}

// Needs an actor that is in a world, since the result is a reference and cannot report that there
// is none.
FTimerManager& AActor::GetWorldTimerManager() const
{
	return GetWorld()->GetTimerManager();
}

ENetMode AActor::GetNetMode() const
{
	const UWorld* World = GetWorld();
	return World != nullptr ? World->GetNetMode() : NM_Standalone;
}

// A dormant actor is flushed as well, so that the forced update is not asked of an actor still
// marked as asleep.
void AActor::ForceNetUpdate()
{
	if (NetDormancy != DORM_Awake)
	{
		FlushNetDormancy();
	}
	bNetForceUpdatePending = true;
}

void AActor::SetNetDormancy(ENetDormancy NewDormancy)
{
	NetDormancy = NewDormancy;
}

void AActor::FlushNetDormancy()
{
	if (NetDormancy == DORM_Awake)
	{
		return;
	}
	// DORM_Initial holds just until the first flush; from then on the actor counts as ordinarily
	// dormant. Other dormant states are kept, so a flush does not wake the actor for good.
	if (NetDormancy == DORM_Initial)
	{
		NetDormancy = DORM_DormantAll;
	}
	bNetDormancyFlushPending = true;
}

void AActor::SetReplicates(bool bInReplicates)
{
	bReplicates = bInReplicates;
	// Without authority just the flag changes, and the remote role stays as it was.
	if (Role == ROLE_Authority)
	{
		RemoteRole = bInReplicates ? ROLE_SimulatedProxy : ROLE_None;
	}
}

// Life.

void AActor::PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator)
{
	Owner = InOwner;
	Instigator = InInstigator;
	Role = ROLE_Authority;
	// Set afresh here because bReplicates may have been set directly, without going through
	// SetReplicates.
	RemoteRole = bReplicates ? ROLE_SimulatedProxy : ROLE_None;
	if (RootComponent != nullptr)
	{
		// The root's own constructor transform is kept relative to the spawn transform.
		SpawnRootRelative = RootComponent->GetRelativeTransform();
		// The root's own transform applies first, then the spawn transform: a root offset of (0,
		// 0, 50) spawned at (100, 0, 0) without rotation or scale lands at (100, 0, 50).
		RootComponent->SetWorldTransform(SpawnRootRelative * SpawnTransform);
	}
	RegisterAllComponents();
}

// Second half of spawning. It runs once: a repeated call, or one for an actor destroyed in the
// meantime, returns without effect.
void AActor::FinishSpawning(const FTransform& UserTransform, bool bIsDefaultTransform)
{
	if (bSpawnFinished || bActorIsBeingDestroyed)
	{
		return;
	}
	bSpawnFinished = true;
	if (!bIsDefaultTransform && RootComponent != nullptr)
	{
		// Uses the offset saved by PostSpawnInitialize, because the root's current transform
		// already contains the first spawn transform and would apply it twice. With a default
		// transform the root stays where the first step put it.
		RootComponent->SetWorldTransform(SpawnRootRelative * UserTransform);
	}
	OnConstruction(GetActorTransform());

	PreInitializeComponents();
	// Walks a copy, since initializing a component may add or remove others and change the array
	// underfoot. Components added meanwhile are not visited by this loop.
	TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component->IsRegistered() && Component->bWantsInitializeComponent &&
		    !Component->HasBeenInitialized())
		{
			Component->InitializeComponent();
		}
	}
	PostInitializeComponents();
	bActorInitialized = true;

	UWorld* World = GetWorld();
	// In a world that has not begun play the actor stops here, initialized but not playing. The
	// destroyed flag is read again because the construction and initialization calls above may
	// have destroyed the actor.
	if (World != nullptr && World->HasBegunPlay() && !bActorIsBeingDestroyed)
	{
		if (World->IsBeginPlayHeld())
		{
			// While the world holds back begin play, the actor is queued with it instead of
			// starting at once.
			World->AddHeldBeginPlay(this);
		}
		else
		{
			DispatchBeginPlay();
		}
	}
}

void AActor::PostInitializeComponents()
{
	// From here on DispatchBeginPlay and RouteEndPlay no longer turn the actor away.
	bActorInitialized = true;
}

void AActor::DispatchBeginPlay()
{
	if (BeginPlayState != EBeginPlayState::HasNotBegunPlay || bActorIsBeingDestroyed || !bActorInitialized)
	{
		return;
	}
	// Set before the call, so that a nested DispatchBeginPlay returns early, and so that an
	// EndPlay from inside BeginPlay sees play as started and runs in full.
	BeginPlayState = EBeginPlayState::BeginningPlay;
	BeginPlay();
	// An actor destroyed inside its own BeginPlay has already ended play.
	if (BeginPlayState == EBeginPlayState::BeginningPlay)
	{
		BeginPlayState = EBeginPlayState::HasBegunPlay;
		// The world's frames take its ticks from now on.
		Vandrel::World::NoteTickFrameChange();
	}
}

void AActor::BeginPlay()
{
	// The actor's own tick is registered before its components begin play.
	RegisterAllActorTickFunctions(true);
	TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		// Skips components that already began play, for example ones started while an earlier
		// component in this loop was beginning.
		if (Component->IsRegistered() && !Component->HasBegunPlay() && !Component->IsBeingDestroyed())
		{
			Component->BeginPlay();
		}
	}
}

// Ends play if it had begun, then uninitializes the components. An actor destroyed between the two
// spawn steps was not initialized and has nothing to undo.
void AActor::RouteEndPlay(EEndPlayReason::Type EndPlayReason)
{
	if (!bActorInitialized)
	{
		return;
	}
	if (BeginPlayState != EBeginPlayState::HasNotBegunPlay)
	{
		EndPlay(EndPlayReason);
	}
	TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component->HasBeenInitialized())
		{
			Component->UninitializeComponent();
		}
	}
	if (UWorld* World = GetWorld())
	{
		// Comes last, so timers set by EndPlay or UninitializeComponent handlers are cleared too.
		World->GetTimerManager().ClearAllTimersForObject(this);
	}
}

void AActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (BeginPlayState == EBeginPlayState::HasNotBegunPlay)
	{
		return;
	}
	// Reset before the broadcast, so a listener that causes another EndPlay meets the check above
	// and the event is not sent twice.
	BeginPlayState = EBeginPlayState::HasNotBegunPlay;
	Vandrel::World::NoteTickFrameChange();
	OnEndPlay.Broadcast(this, EndPlayReason);
	TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component->HasBegunPlay())
		{
			Component->EndPlay(EndPlayReason);
		}
	}
	RegisterAllActorTickFunctions(false);
}

void AActor::MarkBeingDestroyed()
{
	bActorIsBeingDestroyed = true;
	// The world's frames take its ticks no more.
	Vandrel::World::NoteTickFrameChange();
}

void AActor::Destroyed()
{
	OnDestroyed.Broadcast(this);
}

// Returns true for an actor already on its way out, so repeated calls are harmless. In a world the
// whole teardown is the world's, and its answer is passed on.
bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
	if (bActorIsBeingDestroyed)
	{
		return true;
	}
	if (UWorld* World = GetWorld())
	{
		return World->DestroyActor(this, bNetForce, bShouldModifyLevel);
	}
	// Outside any world there is no play to end.
	bActorIsBeingDestroyed = true;
	MarkAsGarbage();
	return true;
}

void AActor::BeginDestroy()
{
	UWorld* World = GetWorld();
	// An actor collected without having been destroyed still goes through the world's teardown
	// first. A world that is itself being destroyed is left alone.
	if (!bActorIsBeingDestroyed && World != nullptr && !World->HasAnyFlags(RF_BeginDestroyed))
	{
		World->DestroyActor(this);
	}
	Super::BeginDestroy();
}

// Registering asks for bCanEverTick but unregistering does not, so a tick whose flag was cleared
// during play is still removed.
void AActor::RegisterAllActorTickFunctions(bool bRegister)
{
	if (bRegister && PrimaryActorTick.bCanEverTick)
	{
		PrimaryActorTick.RegisterTickFunction();
	}
	else if (!bRegister)
	{
		PrimaryActorTick.UnRegisterTickFunction();
	}
}

void AActor::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	if (TickType != LEVELTICK_ViewportsOnly)
	{
		Tick(DeltaTime);
	}
}

// Makes this actor's tick wait for the other actor's tick; null is ignored.
void AActor::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
	if (PrerequisiteActor != nullptr)
	{
		PrimaryActorTick.AddPrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
	}
}

void AActor::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
	if (PrerequisiteComponent != nullptr)
	{
		PrimaryActorTick.AddPrerequisite(PrerequisiteComponent, PrerequisiteComponent->PrimaryComponentTick);
	}
}

// Components.

void AActor::AddOwnedComponent(UActorComponent* Component)
{
	if (Component != nullptr && !OwnedComponents.Contains(Component))
	{
		OwnedComponents.Add(Component);
		// Orders rise and are not reused: with the counter at 2 the next component gets 3, even if
		// an earlier one was removed. The order is set before the tick list is told of the change.
		Component->OwnedOrder = ++LastComponentOrder;
		FWorldTickList::ComponentHeldChanged(*Component);
	}
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
	if (OwnedComponents.Remove(Component) > 0)
	{
		// Zero marks a component that no actor holds.
		Component->OwnedOrder = 0;
		FWorldTickList::ComponentHeldChanged(*Component);
	}
	if (RootComponent == Component)
	{
		// A removed root must not stay behind as the actor's transform; the getters then fall back
		// to their defaults.
		RootComponent = nullptr;
	}
}

// Null clears the root. A component owned by another actor is refused and the old root stays.
bool AActor::SetRootComponent(USceneComponent* NewRoot)
{
	if (NewRoot != nullptr && NewRoot->GetOwner() != this)
	{
		return false;
	}
	RootComponent = NewRoot;
	return true;
}

UActorComponent* AActor::FindComponentByClass(const UClass* ComponentClass) const
{
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component != nullptr && Component->IsA(ComponentClass))
		{
			return Component;
		}
	}
	return nullptr;
}

void AActor::RegisterAllComponents()
{
	UWorld* World = GetWorld();
	TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		Component->RegisterComponentWithWorld(World);
	}
}

void AActor::UnregisterAllComponents()
{
	TArray<UActorComponent*> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		Component->UnregisterComponent();
	}
}

void AActor::SetActorEnableCollision(bool bNewActorEnableCollision)
{
	if (bActorEnableCollision == bNewActorEnableCollision)
	{
		return;
	}
	bActorEnableCollision = bNewActorEnableCollision;
	// The collision index hears of it, as of any change of what queries see.
	for (UActorComponent* Component : GetComponents())
	{
		if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component))
		{
			Primitive->UpdateBounds();
		}
	}
}

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
	bHidden = bNewHidden;
}

bool AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules,
                           FName SocketName)
{
	return ParentActor != nullptr &&
	       AttachToComponent(ParentActor->GetRootComponent(), AttachmentRules, SocketName);
}

// Attaching to a component of the same actor is refused. The null check on the parent also covers
// AttachToActor, which passes on the other actor's root unchecked.
bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
                               FName SocketName)
{
	return RootComponent != nullptr && Parent != nullptr && Parent->GetOwner() != this &&
	       RootComponent->AttachToComponent(Parent, AttachmentRules, SocketName);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
	if (RootComponent != nullptr)
	{
		RootComponent->DetachFromComponent(DetachmentRules);
	}
}

AActor* AActor::GetAttachParentActor() const
{
	const USceneComponent* Parent = RootComponent != nullptr ? RootComponent->GetAttachParent() : nullptr;
	return Parent != nullptr ? Parent->GetOwner() : nullptr;
}

// Transform.

FVector AActor::GetActorLocation() const
{
	return RootComponent != nullptr ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
	return RootComponent != nullptr ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
	return RootComponent != nullptr ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
	return RootComponent != nullptr ? RootComponent->GetComponentScale() : FVector::OneVector;
}

FTransform AActor::GetActorTransform() const
{
	return RootComponent != nullptr ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorForwardVector() const
{
	return GetActorQuat().GetForwardVector();
}
FVector AActor::GetActorRightVector() const
{
	return GetActorQuat().GetRightVector();
}
FVector AActor::GetActorUpVector() const
{
	return GetActorQuat().GetUpVector();
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                              ETeleportType Teleport)
{
	return SetActorLocationAndRotation(NewLocation, GetActorRotation(), bSweep, OutSweepHitResult, Teleport);
}

bool AActor::SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
	return true;
}

bool AActor::SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
	return true;
}

// With a sweep, the result tells whether the actor moved, not whether it arrived. Sweeping from X
// 0 to X 100 and stopping at 40 gives true; being blocked at 0 gives false. Asking for the current
// location gives true, as does a move without a sweep.
bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep,
                                         FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	const FVector Before = RootComponent->GetComponentLocation();
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
	// A sweep that could not move at all did not set the location.
	return !bSweep || NewLocation == Before || !(RootComponent->GetComponentLocation() == Before);
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult,
                               ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	const bool bMoved = SetActorLocationAndRotation(NewTransform.GetLocation(), NewTransform.Rotator(),
	                                                bSweep, OutSweepHitResult, Teleport);
	// Scale is applied even when the sweep was blocked, so a false result does not mean that
	// nothing changed.
	RootComponent->SetWorldScale3D(NewTransform.GetScale3D());
	return bMoved;
}

void AActor::SetActorScale3D(const FVector& NewScale3D)
{
	if (RootComponent != nullptr)
	{
		RootComponent->SetWorldScale3D(NewScale3D);
	}
}

bool AActor::AddActorWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                 ETeleportType Teleport)
{
	return SetActorLocation(GetActorLocation() + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

// Tries a destination and, unless this is a test, moves there without a sweep. A test gives the
// same answer but leaves the actor in place.
bool AActor::TeleportTo(const FVector& DestLocation, const FRotator& DestRotation, bool bIsATest,
                        bool bNoCheck)
{
	UWorld* World = GetWorld();
	if (RootComponent == nullptr || World == nullptr)
	{
		return false;
	}
	// A copy that the search can adjust; the move below goes to this spot, not to DestLocation.
	// With bNoCheck the two are equal.
	FVector Spot = DestLocation;
	if (!bNoCheck && !World->FindTeleportSpot(this, Spot, DestRotation))
	{
		return false;
	}
	if (!bIsATest)
	{
		SetActorLocationAndRotation(Spot, DestRotation, false, nullptr, ETeleportType::TeleportPhysics);
	}
	return true;
}

void AActor::GetActorBounds(bool bOnlyCollidingComponents, FVector& OutOrigin, FVector& OutBoxExtent,
                            bool bIncludeFromChildActors) const
{
	bool bAny = false;
	FVector Min = FVector::ZeroVector;
	FVector Max = FVector::ZeroVector;
	for (const UActorComponent* Component : OwnedComponents)
	{
		const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
		if (Primitive == nullptr || !Primitive->IsRegistered() ||
		    (bOnlyCollidingComponents && !Primitive->IsCollisionEnabled()))
		{
			continue;
		}
		Vandrel::Collision::FShape Shape;
		if (!Primitive->GetWorldCollisionShape(Shape))
		{
			continue;
		}
		FVector Center;
		FVector Extent;
		Vandrel::Collision::GetBounds(Shape, Center, Extent);
		const FVector Low = Center - Extent;
		const FVector High = Center + Extent;
		if (!bAny)
		{
			// The first box replaces the zero start values; merging with them would pull the world
			// origin into the bounds. Boxes spanning X 10 to 20 and 30 to 50 give 10 to 50, so
			// origin 30 and extent 20.
			Min = Low;
			Max = High;
			bAny = true;
			continue;
		}
		Min = FVector(std::min(Min.X, Low.X), std::min(Min.Y, Low.Y), std::min(Min.Z, Low.Z));
		Max = FVector(std::max(Max.X, High.X), std::max(Max.Y, High.Y), std::max(Max.Z, High.Z));
	}
	// No shapes: an empty box at the origin, as an invalid box reads.
	OutOrigin = (Min + Max) * 0.5;
	OutBoxExtent = (Max - Min) * 0.5;
}

// A capsule root gives its own scaled size, another primitive root a cylinder around its bounds,
// and anything else zeros.
void AActor::GetSimpleCollisionCylinder(float& CollisionRadius, float& CollisionHalfHeight) const
{
	CollisionRadius = 0.0f;
	CollisionHalfHeight = 0.0f;
	if (const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(RootComponent))
	{
		Capsule->GetScaledCapsuleSize(CollisionRadius, CollisionHalfHeight);
		return;
	}
	const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(RootComponent);
	Vandrel::Collision::FShape Shape;
	if (Primitive != nullptr && Primitive->GetWorldCollisionShape(Shape))
	{
		FVector Center;
		FVector Extent;
		Vandrel::Collision::GetBounds(Shape, Center, Extent);
		// The radius reaches the corners of the box, not its sides: half extents of 30 and 40 give
		// 50.
		CollisionRadius = static_cast<float>(std::sqrt(Extent.X * Extent.X + Extent.Y * Extent.Y));
		CollisionHalfHeight = static_cast<float>(Extent.Z);
	}
}

UNetConnection* AActor::GetNetConnection() const
{
	// Climbs the owner chain, so an item held by a pawn answers with the connection of its
	// outermost owner. An actor that owns itself is treated as the end of the chain.
	if (Owner != nullptr && Owner != this)
	{
		return Owner->GetNetConnection();
	}
	// Without a hook installed there is no connection to find, and the result is null.
	return FActorNetHooks::FindNetConnection ? FActorNetHooks::FindNetConnection(this) : nullptr;
}

void AActor::PostNetReceiveVelocity(const FVector& NewVelocity)
{
	if (RootComponent != nullptr)
	{
		RootComponent->ComponentVelocity = NewVelocity;
	}
}

FVector AActor::GetVelocity() const
{
	return RootComponent != nullptr ? RootComponent->GetComponentVelocity() : FVector::ZeroVector;
}

// Damage.

float AActor::TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator,
                         AActor* DamageCauser)
{
	if (!bCanBeDamaged)
	{
		return 0.0f;
	}
	const float ActualDamage = DamageAmount;
	// A hit of zero is not announced; a negative amount is.
	if (ActualDamage != 0.0f)
	{
		// Listeners get the class's shared default object, or that of UDamageType when the event
		// names no class, so it must not be changed.
		const UDamageType* DamageType = DamageEvent.DamageTypeClass != nullptr
		                                    ? GetDefault<UDamageType>(DamageEvent.DamageTypeClass)
		                                    : GetDefault<UDamageType>();
		OnTakeAnyDamage.Broadcast(this, ActualDamage, DamageType, EventInstigator, DamageCauser);
	}
	return ActualDamage;
}
