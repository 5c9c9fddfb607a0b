#pragma once

#include "Components/ActorComponent.h"
#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Engine/EngineTypes.h"
#include "Engine/TickFunction.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"

class AActor;
class AController;
class APawn;
class UActorComponent;
class UDamageType;
class ULevel;
class UNetConnection;
class USceneComponent;
class UWorld;
struct FDamageEvent;
struct FHitResult;

// Actor events are dynamic, as game code binds its registered handlers with AddDynamic.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(FTakeAnyDamageSignature, AActor*, DamagedActor, float, Damage,
                                              const UDamageType*, DamageType, AController*, InstigatedBy,
                                              AActor*, DamageCauser);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FActorDestroyedSignature, AActor*, DestroyedActor);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FActorEndPlaySignature, AActor*, Actor, EEndPlayReason::Type,
                                             EndPlayReason);

// Something placed in a world: it has components (one of them the root, whose
// transform is the actor's), tags, an owner and an instigator, a tick, and a
// network role. Actors are made only by UWorld::SpawnActor (or a deferred
// spawn finished with FinishSpawning); the world owns them, and Destroy takes
// one out of play.
//
// Life of an actor: constructor (default components) → spawn places it and
// registers its components → OnConstruction → PreInitializeComponents →
// components' InitializeComponent → PostInitializeComponents → BeginPlay (at
// once when the world has begun play, else when it begins) → Tick every frame
// while ticking is on → EndPlay(reason) → gone at the end of the frame.
//
// Game thread only.
class AActor : public UObject
{
	DECLARE_VANDREL_CLASS(AActor, UObject)

public:
	AActor();

	// The tick; bCanEverTick is off by default.
	FActorTickFunction PrimaryActorTick;
	// Scales this actor's tick delta on top of the world's dilation.
	float CustomTimeDilation = 1.0f;

private:
	// Read with the tick every frame: beside it in memory.
	bool bActorIsBeingDestroyed = false;

public:
	// Tags for game code to find the actor by, walked in order.
	TArray<FName> Tags;

	// What spawning does when the root collides where it is placed, unless the
	// spawn parameters say otherwise.
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingMethod =
	    ESpawnActorCollisionHandlingMethod::AlwaysSpawn;

	// Broadcast by the base TakeDamage when the damage is not zero.
	FTakeAnyDamageSignature OnTakeAnyDamage;
	// After EndPlay of a Destroy.
	FActorDestroyedSignature OnDestroyed;
	FActorEndPlaySignature OnEndPlay;

	// Overridables, in life order. Overrides call Super first (EndPlay: last is fine too).
	virtual void OnConstruction(const FTransform& Transform) {}
	virtual void PreInitializeComponents() {}
	virtual void PostInitializeComponents();
	virtual void BeginPlay();
	virtual void Tick(float DeltaSeconds) {}
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	// After EndPlay when the actor is destroyed.
	virtual void Destroyed();

	// The world and the level it lives in; null for a class default object.
	UWorld* GetWorld() const override;
	ULevel* GetLevel() const;
	class FTimerManager& GetWorldTimerManager() const;

	// Takes the actor out of play: EndPlay(Destroyed), OnDestroyed, its timers
	// cleared, its components unregistered; the object goes at the end of the
	// frame and weak pointers to it are null at once. True when the actor is (or
	// already was) being destroyed.
	bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
	bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
	bool HasActorBegunPlay() const { return BeginPlayState == EBeginPlayState::HasBegunPlay; }
	bool IsActorBeginningPlay() const { return BeginPlayState == EBeginPlayState::BeginningPlay; }
	// True from PostInitializeComponents on.
	bool IsActorInitialized() const { return bActorInitialized; }

	// Ends a deferred spawn (UWorld::SpawnActorDeferred): the transform is applied
	// (unless bIsDefaultTransform), the construction steps run and, in a world that
	// has begun play, BeginPlay. Does nothing the second time.
	void FinishSpawning(const FTransform& UserTransform, bool bIsDefaultTransform = false);

	// Network. Every actor spawned locally is its own authority; the networking
	// layer sets the roles of the actors it replicates.
	ENetMode GetNetMode() const;
	bool IsNetMode(ENetMode Mode) const { return GetNetMode() == Mode; }
	bool HasAuthority() const { return Role == ROLE_Authority; }
	ENetRole GetLocalRole() const { return Role; }
	ENetRole GetRemoteRole() const { return RemoteRole; }
	void SetRole(ENetRole InRole) { Role = InRole; }
	void SetRemoteRoleForBackwardsCompat(ENetRole InRemoteRole) { RemoteRole = InRemoteRole; }
	bool GetIsReplicated() const { return bReplicates; }
	// Replicated actors are seen by clients as simulated proxies.
	void SetReplicates(bool bInReplicates);
	void SetReplicateMovement(bool bInReplicateMovement) { bReplicateMovement = bInReplicateMovement; }
	bool IsReplicatingMovement() const { return bReplicateMovement; }
	float GetNetUpdateFrequency() const { return NetUpdateFrequency; }
	void SetNetUpdateFrequency(float Frequency) { NetUpdateFrequency = Frequency; }
	// The rate an actor whose state stopped changing slows down to (the
	// networking layer comes back to NetUpdateFrequency as soon as it changes).
	float GetMinNetUpdateFrequency() const { return MinNetUpdateFrequency; }
	void SetMinNetUpdateFrequency(float Frequency) { MinNetUpdateFrequency = Frequency; }
	// Asks the networking layer to send this actor's state in the next frame
	// (a dormant actor is flushed). Overrides call Super.
	virtual void ForceNetUpdate();
	// The networking layer takes the request when it sends the actor.
	bool ConsumeForceNetUpdate()
	{
		const bool bWasPending = bNetForceUpdatePending;
		bNetForceUpdatePending = false;
		return bWasPending;
	}
	// Dormancy (see ENetDormancy). Setting DORM_Awake wakes a dormant actor.
	ENetDormancy NetDormancy = DORM_Awake;
	void SetNetDormancy(ENetDormancy NewDormancy);
	// A dormant actor's state as it is now goes once to every connection that
	// has it; DORM_Initial becomes DORM_DormantAll. Nothing for an awake actor.
	void FlushNetDormancy();
	bool ConsumeNetDormancyFlush()
	{
		const bool bWasPending = bNetDormancyFlushPending;
		bNetDormancyFlushPending = false;
		return bWasPending;
	}
	// Relevancy: whether a connection is to have this actor. It is when it is
	// bAlwaysRelevant, owned by the connection's player (the top of its owner
	// chain is that player's controller), the player's view target or owned by
	// it, attached to an actor that is relevant, or within
	// NetCullDistanceSquared of the view target. An actor only relevant to its
	// owner goes to no connection but the one its owner chain ends at (a player
	// controller is its player's alone).
	bool bAlwaysRelevant = false;
	bool bOnlyRelevantToOwner = false;
	// 15,000 units: 150 metres.
	float NetCullDistanceSquared = 225000000.0f;
	// How much a connection that cannot have everything at once wants this
	// actor, before distance and waiting are counted (pawns and player
	// controllers 3, the rest 1).
	float NetPriority = 1.0f;
	// The connection this actor belongs to: the one of the player controller at
	// the top of its owner chain; null for none (a server's own actors, a
	// standalone game). Player controllers answer with their own connection.
	virtual UNetConnection* GetNetConnection() const;
	// The replicated velocity arrived on a client; the base sets the root's velocity.
	virtual void PostNetReceiveVelocity(const FVector& NewVelocity);

	// Ownership.
	AActor* GetOwner() const { return Owner; }
	void SetOwner(AActor* NewOwner) { Owner = NewOwner; }
	APawn* GetInstigator() const { return Instigator; }
	void SetInstigator(APawn* InInstigator) { Instigator = InInstigator; }
	// The controller of the instigator; the gameplay framework fills this in.
	virtual AController* GetInstigatorController() const { return nullptr; }

	// Attachment of this actor's root to another actor's root or component.
	bool AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules,
	                   FName SocketName = NAME_None);
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
	                       FName SocketName = NAME_None);
	void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
	// The actor whose component this actor's root is attached to, or null.
	AActor* GetAttachParentActor() const;

	// Transform: the root component's; the origin and no rotation without a root.
	USceneComponent* GetRootComponent() const { return RootComponent; }
	// REQUIRES: NewRoot is null or one of this actor's components.
	bool SetRootComponent(USceneComponent* NewRoot);
	FVector GetActorLocation() const;
	FRotator GetActorRotation() const;
	FQuat GetActorQuat() const;
	FVector GetActorScale3D() const;
	FTransform GetActorTransform() const;
	FVector GetActorForwardVector() const;
	FVector GetActorRightVector() const;
	FVector GetActorUpVector() const;
	// Moves the root. With bSweep the move stops short of the first blocking
	// shape in the way (OutSweepHitResult tells which). False without a root.
	bool SetActorLocation(const FVector& NewLocation, bool bSweep = false,
	                      FHitResult* OutSweepHitResult = nullptr,
	                      ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
	                                 bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
	                                 ETeleportType Teleport = ETeleportType::None);
	bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false,
	                       FHitResult* OutSweepHitResult = nullptr,
	                       ETeleportType Teleport = ETeleportType::None);
	void SetActorScale3D(const FVector& NewScale3D);
	bool AddActorWorldOffset(const FVector& DeltaLocation, bool bSweep = false,
	                         FHitResult* OutSweepHitResult = nullptr,
	                         ETeleportType Teleport = ETeleportType::None);
	// Moves the actor to DestLocation when its root fits there. Unless bNoCheck,
	// a spot where the root would be inside blocking geometry is refused, or
	// nudged to a free spot close by (UWorld::FindTeleportSpot). With bIsATest
	// nothing moves. True when the actor moved (or, as a test, could move).
	virtual bool TeleportTo(const FVector& DestLocation, const FRotator& DestRotation, bool bIsATest = false,
	                        bool bNoCheck = false);
	// The bounds of the actor's shapes (all components, or only colliding ones).
	void GetActorBounds(bool bOnlyCollidingComponents, FVector& OutOrigin, FVector& OutBoxExtent,
	                    bool bIncludeFromChildActors = false) const;
	// The root's collision as an upright cylinder: radius and half height.
	virtual void GetSimpleCollisionCylinder(float& CollisionRadius, float& CollisionHalfHeight) const;
	virtual FVector GetVelocity() const;

	// Visibility in game.
	void SetActorHiddenInGame(bool bNewHidden);
	bool IsHidden() const { return bHidden; }

	// Collision of the whole actor (every primitive component).
	void SetActorEnableCollision(bool bNewActorEnableCollision);
	bool GetActorEnableCollision() const { return bActorEnableCollision; }

	// Tags.
	bool ActorHasTag(FName Tag) const { return Tags.Contains(Tag); }

	// Components.
	const TArray<UActorComponent*>& GetComponents() const { return OwnedComponents; }
	// The first component of class T (or a subclass), in creation order.
	template <typename T> T* FindComponentByClass() const
	{
		return static_cast<T*>(FindComponentByClass(T::StaticClass()));
	}
	UActorComponent* FindComponentByClass(const UClass* ComponentClass) const;
	// Every component of class T, in creation order.
	template <typename T, typename AllocatorType>
	void GetComponents(TArray<T*, AllocatorType>& OutComponents) const
	{
		OutComponents.Reset();
		for (UActorComponent* Component : OwnedComponents)
		{
			if (Component && Component->IsA(T::StaticClass()))
			{
				OutComponents.Add(static_cast<T*>(Component));
			}
		}
	}
	// Registers every component not registered yet (spawning does this).
	void RegisterAllComponents();
	void UnregisterAllComponents();
	// Components add and remove themselves; game code does not call these.
	void AddOwnedComponent(UActorComponent* Component);
	void RemoveOwnedComponent(UActorComponent* Component);

	// Ticking.
	void SetActorTickEnabled(bool bEnabled) { PrimaryActorTick.SetTickFunctionEnable(bEnabled); }
	bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
	void SetActorTickInterval(float TickInterval) { PrimaryActorTick.TickInterval = TickInterval; }
	void AddTickPrerequisiteActor(AActor* PrerequisiteActor);
	void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);
	// The world calls this for the actor's primary tick.
	virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction);

	// Damage. The base returns DamageAmount and broadcasts OnTakeAnyDamage when
	// it is not zero; an actor that cannot be damaged takes none.
	virtual float TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent,
	                         AController* EventInstigator, AActor* DamageCauser);
	bool CanBeDamaged() const { return bCanBeDamaged; }
	void SetCanBeDamaged(bool bInCanBeDamaged) { bCanBeDamaged = bInCanBeDamaged; }

	// Called by the world; not for game code.
	void PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator);
	void DispatchBeginPlay();
	void RouteEndPlay(EEndPlayReason::Type EndPlayReason);
	void MarkBeingDestroyed();
	// An actor collected while its world still holds it (marked as garbage
	// without Destroy) leaves the world the way Destroy would, so no walk of the
	// world's actors meets freed memory.
	void BeginDestroy() override;
	// The actor's place in its world's order of actors (the order they were spawned in).
	uint64 GetWorldOrder() const { return WorldOrder; }
	void SetWorldOrder(uint64 InWorldOrder) { WorldOrder = InWorldOrder; }
	bool IsSpawnFinished() const { return bSpawnFinished; }

protected:
	USceneComponent* RootComponent = nullptr;
	bool bReplicates = false;
	bool bHidden = false;
	bool bCanBeDamaged = true;

private:
	enum class EBeginPlayState : uint8
	{
		HasNotBegunPlay,
		BeginningPlay,
		HasBegunPlay,
	};

	void RegisterAllActorTickFunctions(bool bRegister);

	TArray<UActorComponent*> OwnedComponents;
	// The root's transform from the constructor, kept under the spawn transform.
	FTransform SpawnRootRelative;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	ENetRole Role = ROLE_Authority;
	ENetRole RemoteRole = ROLE_None;
	float NetUpdateFrequency = 100.0f;
	float MinNetUpdateFrequency = 2.0f;
	uint64 WorldOrder = 0;
	// The last component's place in the order of OwnedComponents.
	uint64 LastComponentOrder = 0;
	EBeginPlayState BeginPlayState = EBeginPlayState::HasNotBegunPlay;
	bool bReplicateMovement = false;
	bool bNetForceUpdatePending = false;
	bool bNetDormancyFlushPending = false;
	bool bActorEnableCollision = true;
	bool bActorInitialized = false;
	bool bSpawnFinished = false;
};
