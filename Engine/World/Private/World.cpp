/*
 * Carries a world from creation through play and ticking to tear-down, and spawns and destroys its
 * actors. Actors is the shared list: removal during a frame empties a slot, and Tick closes the
 * gaps, so walks over it must expect null entries. Tick runs the physics-related groups, then
 * timers, then the late group. Once EndPlay sets bIsTearingDown it stays set, and from then on
 * spawning, ticking and beginning play are refused.
 */
#include "Engine/World.h"

#include "CharacterMoveBatch.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/EngineLoop.h"
#include "Engine/FrameCounter.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Misc/WorldDelegates.h"
#include "TickTaskRunner.h"
#include "TimerManager.h"
#include "UObject/ClassBuilder.h"
#include "WorldCollisionIndex.h"
#include "WorldLog.h"
#include "WorldMoveLane.h"

#include <utility>

DEFINE_LOG_CATEGORY(LogWorld);

IMPLEMENT_VANDREL_CLASS(UWorld, Engine) {}

UWorld::UWorld()
    : TimerManager(std::make_unique<FTimerManager>()), TickList(std::make_unique<FWorldTickList>()),
      FrameRunner(std::make_unique<FTickTaskRunner>()),
      CollisionIndex(std::make_unique<FWorldCollisionIndex>()), SerialLane(std::make_unique<FMoveLane>())
{
}

UWorld::~UWorld()
{
	// Still set only if DestroyWorld did not run, as that takes the world off the engine's list
	// and clears the flag.
	if (bTickedByEngine)
	{
		FEngineLoop::Get().RemoveWorld(this);
	}
}

UWorld* UWorld::CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName,
                            ENetMode InNetMode)
{
	UWorld* World = NewObject<UWorld>(nullptr, UWorld::StaticClass(), WorldName, RF_Transient);
	World->WorldType = InWorldType;
	World->NetMode = InNetMode;
	World->PersistentLevel =
	    NewObject<ULevel>(World, ULevel::StaticClass(), FName("PersistentLevel"), RF_Transient);
	World->PersistentLevel->OwningWorld = World;
	if (bInformEngineOfWorld)
	{
		World->bTickedByEngine = true;
		FEngineLoop::Get().AddWorld(World);
	}
	// Sent last, so listeners find the persistent level in place and the world already known to
	// the engine if it is to be ticked.
	FWorldDelegates::OnPostWorldInitialization.Broadcast(World);
	return World;
}

void UWorld::BeginPlay()
{
	if (bBegunPlay || bIsTearingDown)
	{
		return;
	}
	// Set before the walk, so a nested BeginPlay returns at once and code run by the actors sees
	// play as begun.
	bBegunPlay = true;
	// By index: actors may spawn others as they begin play.
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		if (AActor* Actor = Actors[Index]; Actor != nullptr && Actor->IsActorInitialized())
		{
			Actor->DispatchBeginPlay();
		}
	}
}

void UWorld::HoldBeginPlay()
{
	++BeginPlayHolds;
}

void UWorld::ReleaseBeginPlay()
{
	// Holds nest: after two holds the first release only counts down to 1, and the second lets the
	// waiting actors begin. A release without a hold does nothing.
	if (BeginPlayHolds == 0 || --BeginPlayHolds > 0)
	{
		return;
	}
	// Taken whole first: an actor beginning play may spawn others, who begin at once.
	TArray<TWeakObjectPtr<AActor>> Waiting = std::move(HeldBeginPlay);
	HeldBeginPlay.Reset();
	for (const TWeakObjectPtr<AActor>& Each : Waiting)
	{
		// Checked for each actor, because an earlier one's begin play may have destroyed this one
		// or started the tear-down.
		if (AActor* Actor = Each.Get(); Actor != nullptr && bBegunPlay && !bIsTearingDown)
		{
			Actor->DispatchBeginPlay();
		}
	}
}

void UWorld::AddHeldBeginPlay(AActor* Actor)
{
	if (Actor != nullptr)
	{
		HeldBeginPlay.Add(TWeakObjectPtr<AActor>(Actor));
	}
}

void UWorld::EndPlay(EEndPlayReason::Type Reason)
{
	if (bIsTearingDown)
	{
		return;
	}
	// Set before anything is called, so a nested EndPlay returns and SpawnActor refuses to add
	// actors while the walk below runs.
	bIsTearingDown = true;
	AnnounceBeginTearDown();
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		if (AActor* Actor = Actors[Index])
		{
			Actor->RouteEndPlay(Reason);
		}
	}
	bBegunPlay = false;
}

void UWorld::DestroyWorld(bool bInformEngineOfWorld, EEndPlayReason::Type Reason)
{
	if (IsGarbage())
	{
		return;
	}
	// Does nothing if play was already ended separately; the cleanup below still runs.
	EndPlay(Reason);
	FWorldDelegates::OnWorldCleanup.Broadcast(this, true, true);
	// After EndPlay and the cleanup broadcast, so timers set by either are dropped too.
	TimerManager->ClearAllTimers();
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		if (AActor* Actor = Actors[Index])
		{
			Actor->MarkBeingDestroyed();
			Actor->UnregisterAllComponents();
			Actor->MarkAsGarbage();
		}
	}
	Actors.Empty();
	PlayerControllerList.Empty();
	if (bTickedByEngine)
	{
		FEngineLoop::Get().RemoveWorld(this);
		bTickedByEngine = false;
	}
	// The world goes with the frame's garbage, so a tear-down started from inside
	// this world's own tick or timers returns into live memory.
	MarkAsGarbage();
}

FString UWorld::ShortMapName(const FString& Map)
{
	FString Name = Map;
	int32 Slash = INDEX_NONE;
	// The path goes before the extension, so a dot in a folder name does no harm:
	// "/Game/v1.2/Arena.Arena" becomes "Arena.Arena" and then "Arena".
	if (Name.FindLastChar(TEXT('/'), Slash))
	{
		Name.RightChopInline(Slash + 1);
	}
	int32 Dot = INDEX_NONE;
	if (Name.FindChar(TEXT('.'), Dot))
	{
		Name.LeftInline(Dot);
	}
	return Name;
}

FString UWorld::GetMapName() const
{
	const FString Name = ShortMapName(URL.Map);
	return Name.IsEmpty() ? GetName() : Name;
}

void UWorld::SetTimeDilation(float InTimeDilation)
{
	TimeDilation = std::clamp(InTimeDilation, MinTimeDilation, MaxTimeDilation);
}

void UWorld::Tick(ELevelTick TickType, float DeltaSeconds)
{
	if (bIsTearingDown)
	{
		return;
	}
	LastTickFrame = GFrameCounter;
	Actors.RemoveAll([](const AActor* Actor) { return Actor == nullptr; });

	const float Dilated = DeltaSeconds * TimeDilation;
	const bool bIsPaused = IsPaused();
	// Real time ignores dilation and pause. With a delta of 0.02 and a dilation of 0.5, real time
	// gains 0.02 and UnpausedTimeSeconds 0.01, while TimeSeconds gains that 0.01 only when not
	// paused.
	RealTimeSeconds += DeltaSeconds;
	DeltaRealTimeSeconds = DeltaSeconds;
	UnpausedTimeSeconds += Dilated;
	DeltaTimeSeconds = Dilated;
	if (!bIsPaused)
	{
		TimeSeconds += Dilated;
		AudioTimeSeconds += Dilated;
	}
	const ELevelTick Type = bIsPaused ? LEVELTICK_PauseTick : TickType;

	// The frame's tick functions are taken once; actors spawned during the frame
	// tick from the next one. The runner keeps what it took for the next frame
	// (a tick of this world inside this one takes its own).
	std::unique_ptr<FTickTaskRunner> Runner =
	    FrameRunner != nullptr ? std::move(FrameRunner) : std::make_unique<FTickTaskRunner>();
	// Read once, so that how the frame's ticks are taken and whether a batch mover is supplied
	// always agree.
	const bool bMoveInTiles = Vandrel::World::IsParallelCharacterMovementOn();
	TickList->TakeFrame(*Runner, bMoveInTiles);
	FTickTaskRunner::FRunBatch MoveCharacters;
	if (bMoveInTiles)
	{
		MoveCharacters = [this, Type](const std::vector<FBatchedTick>& Ticks)
		{ Vandrel::World::MoveCharactersInTiles(*this, Ticks, Type); };
	}
	Runner->Run(TG_PrePhysics, TG_PostPhysics, Dilated, Type, bIsPaused, MoveCharacters);
	// Tick functions may tear the world down, so the flag is tested again before the timers and
	// once more before the late group.
	if (!bIsPaused && !bIsTearingDown)
	{
		TimerManager->Tick(Dilated);
	}
	if (!bIsTearingDown)
	{
		Runner->Run(TG_PostUpdateWork, TG_PostUpdateWork, Dilated, Type, bIsPaused, MoveCharacters);
	}
	// Replaces any runner that a nested tick of this world left behind.
	FrameRunner = std::move(Runner);
}

// Spawning and destroying.

AActor* UWorld::SpawnActor(UClass* Class, const FVector* Location, const FRotator* Rotation,
                           const FActorSpawnParameters& SpawnParameters)
{
	const FTransform Transform(Rotation != nullptr ? *Rotation : FRotator::ZeroRotator,
	                           Location != nullptr ? *Location : FVector::ZeroVector);
	return SpawnActor(Class, &Transform, SpawnParameters);
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform* UserTransformPtr,
                           const FActorSpawnParameters& SpawnParameters)
{
	if (Class == nullptr)
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor was given no class; nothing was spawned in %s"),
		       *GetName());
		return nullptr;
	}
	if (!Class->IsChildOf(AActor::StaticClass()))
	{
		UE_LOG(LogWorld, Warning,
		       TEXT("SpawnActor was given %s, which is not an actor class; nothing was spawned"),
		       *Class->GetName());
		return nullptr;
	}
	if (bIsTearingDown)
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor of %s refused: %s is being torn down"), *Class->GetName(),
		       *GetName());
		return nullptr;
	}
	const FTransform Transform = UserTransformPtr != nullptr ? *UserTransformPtr : FTransform::Identity;
	AActor* Actor =
	    NewObject<AActor>(PersistentLevel, Class, SpawnParameters.Name, SpawnParameters.ObjectFlags);
	if (Actor == nullptr)
	{
		return nullptr;
	}
	Actors.Add(Actor);
	// A running number rather than the slot index, which shifts when Tick closes gaps.
	Actor->SetWorldOrder(NextActorOrder++);
	Actor->PostSpawnInitialize(Transform, SpawnParameters.Owner, SpawnParameters.Instigator);

	ESpawnActorCollisionHandlingMethod Method = SpawnParameters.SpawnCollisionHandlingOverride;
	// The caller's choice wins over the actor's own; if both are Undefined the actor is spawned
	// without a collision test.
	if (Method == ESpawnActorCollisionHandlingMethod::Undefined)
	{
		Method = Actor->SpawnCollisionHandlingMethod;
	}
	if (Method != ESpawnActorCollisionHandlingMethod::Undefined &&
	    Method != ESpawnActorCollisionHandlingMethod::AlwaysSpawn)
	{
		// Read back from the actor after initialization, since that is where its collision now
		// stands.
		const FVector Location = Actor->GetActorLocation();
		const FRotator Rotation = Actor->GetActorRotation();
		if (EncroachingBlockingGeometry(Actor, Location, Rotation))
		{
			const bool bMayAdjust =
			    Method == ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn ||
			    Method == ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButDontSpawnIfColliding;
			const bool bMayCollide =
			    Method == ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
			FVector Spot = Location;
			// Without a free spot, AdjustIfPossibleButAlwaysSpawn or bNoFail leaves the actor
			// where it is, overlapping; otherwise the spawn is refused. FindTeleportSpot changes
			// Spot only when it succeeds.
			if (bMayAdjust && FindTeleportSpot(Actor, Spot, Rotation))
			{
				Actor->SetActorLocation(Spot);
			}
			else if (!bMayCollide && !SpawnParameters.bNoFail)
			{
				UE_LOG(
				    LogWorld, Warning,
				    TEXT("SpawnActor of %s refused: at %s its collision would be inside blocking geometry"),
				    *Class->GetName(), *Location.ToString());
				// The actor is already listed and initialized, so refusing it means undoing both
				// before it is left to garbage collection.
				Actor->MarkBeingDestroyed();
				Actor->UnregisterAllComponents();
				RemoveActor(Actor);
				Actor->MarkAsGarbage();
				return nullptr;
			}
		}
	}
	// A deferred actor is returned unfinished, and FinishSpawning is left to the caller.
	if (!SpawnParameters.bDeferConstruction)
	{
		Actor->FinishSpawning(Transform, true);
	}
	return Actor;
}

bool UWorld::DestroyActor(AActor* Actor, bool bNetForce, bool bShouldModifyLevel)
{
	if (Actor == nullptr || Actor->GetWorld() != this)
	{
		return false;
	}
	// Destruction already under way counts as success, and this also ends the recursion when an
	// actor destroys itself from its end play.
	if (Actor->IsActorBeingDestroyed())
	{
		return true;
	}
	Actor->MarkBeingDestroyed();
	Actor->RouteEndPlay(EEndPlayReason::Destroyed);
	Actor->Destroyed();
	// Attachments across actors are cut, so nothing outlives its parent.
	for (UActorComponent* Component : Actor->GetComponents())
	{
		USceneComponent* Scene = Cast<USceneComponent>(Component);
		if (Scene == nullptr)
		{
			continue;
		}
		// A copy, because detaching a child changes the parent's own list during the walk.
		const TArray<USceneComponent*> Children = Scene->GetAttachChildren();
		for (USceneComponent* Child : Children)
		{
			if (Child->GetOwner() != Actor)
			{
				Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
			}
		}
		if (Scene->GetAttachParent() != nullptr && Scene->GetAttachParent()->GetOwner() != Actor)
		{
			Scene->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
		}
	}
	Actor->UnregisterAllComponents();
	// Runs after end play and Destroyed, so timers those calls bound to the actor are cleared as
	// well.
	TimerManager->ClearAllTimersForObject(Actor);
	RemoveActor(Actor);
	// Owners and instigators are plain pointers: the actors that named this one
	// forget it rather than keep a pointer to freed memory.
	for (AActor* Other : Actors)
	{
		if (Other != nullptr && Other->GetOwner() == Actor)
		{
			Other->SetOwner(nullptr);
		}
		if (Other != nullptr &&
		    static_cast<const void*>(Other->GetInstigator()) == static_cast<const void*>(Actor))
		{
			Other->SetInstigator(nullptr);
		}
	}
	Actor->MarkAsGarbage();
	return true;
}

void UWorld::RemoveActor(AActor* Actor)
{
	// The slot is emptied, not removed, so that walks in progress keep their
	// place; the next tick closes the gaps.
	const int32 Index = Actors.Find(Actor);
	if (Index != INDEX_NONE)
	{
		Actors[Index] = nullptr;
	}
}

void UWorld::AnnounceBeginTearDown()
{
	// Listeners hear of the tear-down once, however often or early it is announced.
	if (bTearDownAnnounced)
	{
		return;
	}
	bTearDownAnnounced = true;
	BroadcastWorldBeginTearDown();
}

void UWorld::BroadcastWorldBeginTearDown()
{
	FWorldDelegates::OnWorldBeginTearDown.Broadcast(this);
}
