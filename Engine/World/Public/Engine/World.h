#pragma once

#include "Collision/ShapeGeometry.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "Engine/HitResult.h"
#include "Engine/URL.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "UObject/Casts.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class AActor;
class AGameModeBase;
class AGameStateBase;
class APawn;
class APlayerController;
class FTickTaskRunner;
class FTimerManager;
class FWorldCollisionIndex;
class FWorldTickList;
class UGameInstance;
class UGameViewportClient;
class ULevel;
class UNetDriver;
class UPrimitiveComponent;

namespace EWorldType
{
enum Type : uint8
{
	None,
	// A world of the running game (client, zone or standalone).
	Game,
	// A world of a play session started by a tool or a test.
	PIE,
	Editor,
	Inactive,
};
}

// How SpawnActor places and names the new actor.
struct FActorSpawnParameters
{
	// None gives a generated name; a taken name is made unique.
	FName Name;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	// Undefined leaves the choice to the actor class.
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride =
	    ESpawnActorCollisionHandlingMethod::Undefined;
	// Stops before the construction steps and BeginPlay; the caller sets the
	// actor up, then calls FinishSpawning.
	bool bDeferConstruction = false;
	bool bNoFail = false;
	EObjectFlags ObjectFlags = RF_Transient;
};

// A place where actors live and time passes. The world owns its actors, its
// timer manager and its clocks; it ticks once per engine frame when it asked the
// engine for it (CreateWorld with bInformEngineOfWorld).
//
// Clocks, in seconds since the world was made (all writable by tests and tools):
//   TimeSeconds          game time: stops while paused, scaled by time dilation
//   UnpausedTimeSeconds  game time that goes on while paused (still dilated)
//   RealTimeSeconds      frame time: neither paused nor dilated
//   AudioTimeSeconds     follows game time
//
// Tear-down (DestroyWorld): world begin-tear-down is broadcast first, while
// everything is still alive; then every actor ends play with the given reason;
// then the timers die and the actors and the world go.
//
// Game thread only.
class UWorld : public UObject
{
	DECLARE_VANDREL_CLASS(UWorld, UObject)

public:
	UWorld();
	~UWorld() override;

	// Makes a world. With bInformEngineOfWorld the frame loop ticks it.
	static UWorld* CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld,
	                           FName WorldName = NAME_None, ENetMode InNetMode = NM_Standalone);
	// Ends play for every actor with Reason (when the world has begun play),
	// broadcasting begin-tear-down first, kills the timers, and destroys the world.
	// The world pointer is invalid afterwards.
	void DestroyWorld(bool bInformEngineOfWorld, EEndPlayReason::Type Reason = EEndPlayReason::Quit);

	// Play.
	// Every initialised actor begins play; actors spawned later begin at once.
	void BeginPlay();
	bool HasBegunPlay() const { return bBegunPlay; }
	// While a hold stands, an actor that finishes spawning in a world that has
	// begun play waits to begin play until the last hold is released, then
	// begins in spawn order (one destroyed meanwhile never does). A local
	// player's login holds it, so that its controller begins play with its
	// player set, as it does in a map that has not begun yet.
	void HoldBeginPlay();
	void ReleaseBeginPlay();
	bool IsBeginPlayHeld() const { return BeginPlayHolds > 0; }
	// Called by an actor that finished spawning while a hold stands.
	void AddHeldBeginPlay(AActor* Actor);
	// Ends play of every actor with Reason without destroying anything (travel does
	// this before it tears the world down). Broadcasts begin-tear-down first.
	void EndPlay(EEndPlayReason::Type Reason);
	bool IsTearingDown() const { return bIsTearingDown; }
	// Broadcasts begin-tear-down once for this world: the engine calls it before
	// it closes the world's connections, so whoever listens still finds the
	// players connected; EndPlay does not broadcast it again.
	void AnnounceBeginTearDown();
	EWorldType::Type WorldType = EWorldType::None;
	bool IsGameWorld() const { return WorldType == EWorldType::Game || WorldType == EWorldType::PIE; }
	bool IsPlayInEditor() const { return WorldType == EWorldType::PIE; }

	// The URL the map was loaded with (empty for a world made directly).
	FURL URL;
	// The short name of the map ("Menu" for "/Game/Maps/Menu"), or the world's
	// name when it was not loaded from a map.
	FString GetMapName() const;
	// "Menu" for "/Game/Maps/Menu" or "/Game/Maps/Menu.Menu".
	static FString ShortMapName(const FString& Map);

	// Network.
	ENetMode GetNetMode() const { return NetMode; }
	void SetNetMode(ENetMode InNetMode) { NetMode = InNetMode; }
	bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }
	// True where the world is not a network client.
	bool IsServer() const { return NetMode != NM_Client; }
	// The networking layer's driver of this world (a zone's listener, a client's
	// link to its zone); null for none. The networking layer sets it.
	UNetDriver* GetNetDriver() const { return NetDriver; }
	void SetNetDriver(UNetDriver* InNetDriver) { NetDriver = InNetDriver; }

	// Time.
	FTimerManager& GetTimerManager() const { return *TimerManager; }
	double GetTimeSeconds() const { return TimeSeconds; }
	double GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
	double GetRealTimeSeconds() const { return RealTimeSeconds; }
	double GetAudioTimeSeconds() const { return AudioTimeSeconds; }
	// The last frame's delta with time dilation applied.
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	double TimeSeconds = 0.0;
	double UnpausedTimeSeconds = 0.0;
	double RealTimeSeconds = 0.0;
	double AudioTimeSeconds = 0.0;
	float DeltaTimeSeconds = 0.0f;
	float DeltaRealTimeSeconds = 0.0f;
	// Scales game time; clamped to [MinTimeDilation, MaxTimeDilation].
	void SetTimeDilation(float InTimeDilation);
	float GetTimeDilation() const { return TimeDilation; }
	static constexpr float MinTimeDilation = 0.0001f;
	static constexpr float MaxTimeDilation = 20.0f;

	// Pause. A paused world's game time and timers stop, and only tick functions
	// that tick even when paused run; real time goes on. The game mode's pause
	// rules decide; this is where they land.
	bool IsPaused() const { return bPaused; }
	void SetPaused(bool bInPaused) { bPaused = bInPaused; }

	// One frame of the world: its clocks, then the tick groups, with the timers
	// between the post-physics and post-update-work groups. The frame loop calls
	// this; tests use FVandrelTestDriver.
	void Tick(ELevelTick TickType, float DeltaSeconds);
	// The engine frame counter of the world's last tick.
	uint64 GetLastTickFrame() const { return LastTickFrame; }

	// Actors.
	// Spawns an actor of Class (AActor or a subclass). Null, with a warning
	// logged, when the class is not an actor class or cannot be made, the world is
	// being torn down, or the collision handling refuses the spot.
	AActor* SpawnActor(UClass* Class, const FTransform* UserTransformPtr,
	                   const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActor(UClass* Class, const FVector* Location = nullptr, const FRotator* Rotation = nullptr,
	                   const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	template <typename T>
	T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return static_cast<T*>(
		    SpawnActor(T::StaticClass(), static_cast<const FTransform*>(nullptr), SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(const FVector& Location, const FRotator& Rotation,
	              const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return static_cast<T*>(SpawnActor(T::StaticClass(), &Location, &Rotation, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
	              const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return CastSpawned<T>(SpawnActor(Class, &Location, &Rotation, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(UClass* Class, const FTransform& Transform,
	              const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return CastSpawned<T>(SpawnActor(Class, &Transform, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(UClass* Class, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return CastSpawned<T>(SpawnActor(Class, static_cast<const FTransform*>(nullptr), SpawnParameters));
	}
	// Spawns without the construction steps and BeginPlay; the caller finishes
	// with AActor::FinishSpawning. The collision handling is judged here, at
	// Transform. Null when Class does not derive from T.
	template <typename T>
	T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr,
	                      APawn* Instigator = nullptr,
	                      ESpawnActorCollisionHandlingMethod CollisionHandlingOverride =
	                          ESpawnActorCollisionHandlingMethod::Undefined)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		Params.Instigator = Instigator;
		Params.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
		Params.bDeferConstruction = true;
		if (Class != nullptr && !Class->IsChildOf(T::StaticClass()))
		{
			return nullptr;
		}
		return static_cast<T*>(SpawnActor(Class ? Class : T::StaticClass(), &Transform, Params));
	}
	// Same as Actor->Destroy().
	bool DestroyActor(AActor* Actor, bool bNetForce = false, bool bShouldModifyLevel = true);
	// The actors in spawn order. The slot of an actor destroyed during the frame
	// is null until the world's next tick.
	const TArray<AActor*>& GetActors() const { return Actors; }
	ULevel* GetCurrentLevel() const { return PersistentLevel; }
	ULevel* PersistentLevel = nullptr;

	// Player controllers, in the order they joined the world. The gameplay
	// framework adds and removes them; entries may be stale.
	template <typename ControllerType> void AddPlayerController(ControllerType* Controller)
	{
		PlayerControllerList.AddUnique(TWeakObjectPtr<APlayerController>(Controller));
	}
	template <typename ControllerType> void RemovePlayerController(ControllerType* Controller)
	{
		PlayerControllerList.Remove(TWeakObjectPtr<APlayerController>(Controller));
	}
	// Walks the list: `for (auto It = World->GetPlayerControllerIterator(); It; ++It) { APlayerController* PC
	// = It->Get(); }`
	class FConstPlayerControllerIterator
	{
	public:
		explicit operator bool() const { return Index < List->Num(); }
		FConstPlayerControllerIterator& operator++()
		{
			++Index;
			return *this;
		}
		const TWeakObjectPtr<APlayerController>& operator*() const { return (*List)[Index]; }
		const TWeakObjectPtr<APlayerController>* operator->() const { return &(*List)[Index]; }
		int32 GetIndex() const { return Index; }

	private:
		friend class UWorld;
		explicit FConstPlayerControllerIterator(const TArray<TWeakObjectPtr<APlayerController>>& InList)
		    : List(&InList)
		{
		}
		const TArray<TWeakObjectPtr<APlayerController>>* List;
		int32 Index = 0;
	};
	FConstPlayerControllerIterator GetPlayerControllerIterator() const
	{
		return FConstPlayerControllerIterator(PlayerControllerList);
	}
	int32 GetNumPlayerControllers() const { return PlayerControllerList.Num(); }
	// The first controller that is still alive (as a T), or null.
	template <typename T = APlayerController> T* GetFirstPlayerController() const
	{
		for (const TWeakObjectPtr<APlayerController>& Each : PlayerControllerList)
		{
			if (APlayerController* Controller = Each.Get())
			{
				if constexpr (std::is_same_v<T, APlayerController>)
				{
					return Controller;
				}
				else
				{
					// Needs GameFramework/PlayerController.h where it is used.
					return Cast<T>(Controller);
				}
			}
		}
		return nullptr;
	}

	// The gameplay framework's objects; null until it sets them (the game mode
	// exists only on a server or standalone world).
	UGameInstance* GetGameInstance() const { return OwningGameInstance; }
	// The engine's game viewport; null on a dedicated server or without one.
	UGameViewportClient* GetGameViewport() const;
	void SetGameInstance(UGameInstance* InGameInstance) { OwningGameInstance = InGameInstance; }
	template <typename T = AGameModeBase> T* GetAuthGameMode() const
	{
		return static_cast<T*>(AuthorityGameMode);
	}
	void SetAuthGameMode(AGameModeBase* InGameMode) { AuthorityGameMode = InGameMode; }
	template <typename T = AGameStateBase> T* GetGameState() const { return static_cast<T*>(GameState); }
	void SetGameState(AGameStateBase* InGameState) { GameState = InGameState; }

	// Collision queries against the shapes of the world's actors. Shapes of
	// actors being destroyed, unregistered components and components without
	// query collision are never seen. Line traces that start inside a shape hit it
	// at once (Time 0, bStartPenetrating).
	//
	// By channel: a shape takes part by the lesser of its response to Channel and
	// ResponseParam's response to its object type. Single: the nearest blocking
	// hit. Multi: every overlapping hit up to the first blocking one, nearest
	// first, the blocking one last. Test: whether a blocking hit exists.
	bool LineTraceSingleByChannel(
	    FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
	    const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool LineTraceTestByChannel(
	    const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
	    const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool LineTraceMultiByChannel(
	    TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
	    const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	// By object type: every shape whose object type is asked for counts as
	// blocking, whatever its responses.
	bool LineTraceSingleByObjectType(
	    FHitResult& OutHit, const FVector& Start, const FVector& End,
	    const FCollisionObjectQueryParams& ObjectQueryParams,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	bool LineTraceTestByObjectType(
	    const FVector& Start, const FVector& End, const FCollisionObjectQueryParams& ObjectQueryParams,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

	// Overlap tests of Shape at Pos turned by Rot. Blocking: a shape whose
	// effective response is Block; Any: Block or Overlap.
	bool OverlapBlockingTestByChannel(
	    const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
	    const FCollisionShape& CollisionShape,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
	    const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool OverlapAnyTestByChannel(
	    const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
	    const FCollisionShape& CollisionShape,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
	    const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	// Every shape the query overlaps, in world order; true when one of them blocks.
	bool OverlapMultiByChannel(
	    TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
	    ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam,
	    const FCollisionResponseParams& ResponseParam = FCollisionResponseParams::DefaultResponseParam) const;
	bool OverlapAnyTestByObjectType(
	    const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams,
	    const FCollisionShape& CollisionShape,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
	bool OverlapMultiByObjectType(
	    TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
	    const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape,
	    const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

	// Encroachment: whether TestActor's root shape, placed at TestLocation and
	// TestRotation, would be inside a shape of another actor that it and the
	// shape both block. An actor without a colliding root encroaches on nothing.
	bool EncroachingBlockingGeometry(const AActor* TestActor, const FVector& TestLocation,
	                                 const FRotator& TestRotation,
	                                 FVector* ProposedAdjustment = nullptr) const;
	// True when TestActor fits at TestLocation, possibly after a small nudge
	// (upwards by up to the root's radius, or sideways by up to half of it),
	// which is written back to TestLocation.
	bool FindTeleportSpot(const AActor* TestActor, FVector& TestLocation, const FRotator& TestRotation) const;

	// Moves Component's shape (turned by Rotation) from Start towards InOutEnd and
	// stops it just short of the first shape it would enter that it and the shape
	// both block. True when it was stopped: InOutEnd is then the last free spot
	// and OutHit (when given) names what stopped it.
	bool SweepComponent(const UPrimitiveComponent& Component, const FVector& Start, FVector& InOutEnd,
	                    const FQuat& Rotation, FHitResult* OutHit) const;

	// A move of several sweeps of one component (a character's step along the
	// ground and its floor check): the first sweep of Component after Begin also
	// gathers what lies within ReachBelow under its path, and every later sweep
	// of it whose bounds stay within what was gathered uses that instead of a
	// query of its own, for as long as no primitive of another actor changes.
	// One move at a time; End closes it.
	void BeginMoveGather(const UPrimitiveComponent& Component, double ReachBelow) const;
	void EndMoveGather(const UPrimitiveComponent& Component) const;

	// Called by AActor; not for game code.
	void RemoveActor(AActor* Actor);
	// The world's registered tick functions; tick functions join and leave it
	// themselves; not for game code.
	FWorldTickList& GetTickList() const { return *TickList; }
	// Called by primitive components as they register, move, change shape and
	// unregister; not for game code.
	void UpdateCollisionIndex(const UPrimitiveComponent* Primitive);
	void RemoveFromCollisionIndex(const UPrimitiveComponent* Primitive);
	// What queries and moves keep between calls (their scratch, the move in
	// progress, the index's change count): the world's own line, or, while
	// characters of apart regions move side by side, each region's own. Known
	// to the world's own code only.
	struct FMoveLane;

private:
	template <typename T> static T* CastSpawned(AActor* Actor);

	friend class FWorldCollisionIndex;

	// A primitive a query may see, with its shape in the world and that
	// shape's bounds (the centre less and plus the half extent).
	struct FCollisionCandidate
	{
		const UPrimitiveComponent* Primitive = nullptr;
		Vandrel::Collision::FShape Shape;
		FVector Lower;
		FVector Upper;
	};
	// The primitives queries may see whose bounds may meet [Min, Max], in the
	// world's order (found through the collision index).
	void GatherQueryablePrimitives(const FVector& Min, const FVector& Max,
	                               const FCollisionQueryParams& Params, const AActor* SkipActor,
	                               std::vector<FCollisionCandidate>& Out) const;
	// Visits them.
	void ForEachQueryablePrimitive(
	    const FVector& Min, const FVector& Max, const FCollisionQueryParams& Params, const AActor* SkipActor,
	    const std::function<void(const UPrimitiveComponent&, const Vandrel::Collision::FShape&)>& Visitor)
	    const;
	bool OverlapQuery(TArray<FOverlapResult>* OutOverlaps, const FVector& Pos, const FQuat& Rot,
	                  const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params,
	                  const std::function<ECollisionResponse(const UPrimitiveComponent&)>& ResponseOf,
	                  bool bStopAtFirst, bool bOnlyBlocking) const;
	bool LineQuery(TArray<FHitResult>* OutHits, FHitResult* OutSingle, const FVector& Start,
	               const FVector& End, const FCollisionQueryParams& Params,
	               const std::function<ECollisionResponse(const UPrimitiveComponent&)>& ResponseOf) const;
	void BroadcastWorldBeginTearDown();

	std::unique_ptr<FTimerManager> TimerManager;
	TArray<AActor*> Actors;
	std::unique_ptr<FWorldTickList> TickList;
	// The frame's runner, kept so that its entries' memory is; null while a
	// tick of this world runs (a tick inside it makes its own).
	std::unique_ptr<FTickTaskRunner> FrameRunner;
	uint64 NextActorOrder = 1;
	std::unique_ptr<FWorldCollisionIndex> CollisionIndex;
	// The move in progress (BeginMoveGather) and what its first sweep gathered.
	struct FMoveGather
	{
		const UPrimitiveComponent* Component = nullptr;
		double ReachBelow = 0.0;
		bool bGathered = false;
		FVector Lower;
		FVector Upper;
		uint64 Changes = 0;
		std::vector<FCollisionCandidate> Candidates;
	};
	friend struct FMoveLaneScope;
	friend struct FCharacterMoveTiles;
	FMoveLane& ActiveLane() const;
	std::unique_ptr<FMoveLane> SerialLane;
	TArray<TWeakObjectPtr<APlayerController>> PlayerControllerList;
	UGameInstance* OwningGameInstance = nullptr;
	AGameModeBase* AuthorityGameMode = nullptr;
	AGameStateBase* GameState = nullptr;
	UNetDriver* NetDriver = nullptr;
	ENetMode NetMode = NM_Standalone;
	float TimeDilation = 1.0f;
	uint64 LastTickFrame = 0;
	bool bBegunPlay = false;
	int32 BeginPlayHolds = 0;
	TArray<TWeakObjectPtr<AActor>> HeldBeginPlay;
	bool bIsTearingDown = false;
	bool bTearDownAnnounced = false;
	bool bPaused = false;
	bool bTickedByEngine = false;
};

template <typename T> T* UWorld::CastSpawned(AActor* Actor)
{
	return Cast<T>(Actor);
}
