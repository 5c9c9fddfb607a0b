#pragma once

#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageType.h"

#include <functional>
#include <string>
#include <vector>

// Actors and components the world tests place: walls and floors, bodies, and
// actors that write down what happens to them.

// One line per event, shared by every recording actor and component of a test.
std::vector<std::string>& RecordedEvents();

// A blocking box (BlockAll: WorldStatic, blocks every channel).
class ATestWall : public AActor
{
	DECLARE_VANDREL_CLASS(ATestWall, AActor)

public:
	ATestWall();
	UBoxComponent* Box = nullptr;

	// Spawns a wall centred at Location with half size Extent.
	static ATestWall* Place(UWorld* World, const FVector& Location, const FVector& Extent,
	                        const FRotator& Rotation = FRotator::ZeroRotator);
};

// A body: a 42 × 96 capsule with the Pawn profile.
class ATestBody : public AActor
{
	DECLARE_VANDREL_CLASS(ATestBody, AActor)

public:
	ATestBody();
	UCapsuleComponent* Capsule = nullptr;
};

// Writes its life into RecordedEvents as "<Label>:<event>".
class URecordingComponent : public UActorComponent
{
	DECLARE_VANDREL_CLASS(URecordingComponent, UActorComponent)

public:
	URecordingComponent();
	std::string Label = "component";
	int32 Ticks = 0;

	void InitializeComponent() override;
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type Reason) override;
	void TickComponent(float DeltaTime, ELevelTick TickType,
	                   FActorComponentTickFunction* ThisTickFunction) override;
};

class ARecordingActor : public AActor
{
	DECLARE_VANDREL_CLASS(ARecordingActor, AActor)

public:
	ARecordingActor();
	std::string Label = "actor";
	// Set between a deferred spawn and FinishSpawning.
	int32 SetUpValue = 0;
	int32 ValueSeenAtBeginPlay = -1;
	int32 Ticks = 0;
	float LastDelta = 0.0f;
	URecordingComponent* Recorder = nullptr;
	// Run at the end of each tick.
	std::function<void()> OnTick;

	void OnConstruction(const FTransform& Transform) override;
	void PreInitializeComponents() override;
	void PostInitializeComponents() override;
	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void EndPlay(const EEndPlayReason::Type Reason) override;
	void Destroyed() override;
	float TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator,
	                 AActor* DamageCauser) override;
};

// Listens to actor events through registered handlers, as game code does.
class UTestActorListener : public UObject
{
	DECLARE_VANDREL_CLASS(UTestActorListener, UObject)

public:
	AActor* Damaged = nullptr;
	float Damage = 0.0f;
	const UDamageType* DamageType = nullptr;
	AActor* Causer = nullptr;
	AController* Instigator = nullptr;
	int32 DamageCount = 0;
	AActor* DestroyedActor = nullptr;
	std::vector<EEndPlayReason::Type> EndPlayReasons;

	void HandleTakeAnyDamage(AActor* InDamaged, float InDamage, const UDamageType* InType,
	                         AController* InstigatedBy, AActor* InCauser);
	void HandleDestroyed(AActor* Actor);
	void HandleEndPlay(AActor* Actor, EEndPlayReason::Type Reason);
};
