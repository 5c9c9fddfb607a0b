/*
 * Gives the world tests their props: a blocking box, a capsule body, an actor and a component that
 * log their lifecycle, and a listener that keeps what its handlers were passed. The log entries go
 * through Record into the one list behind RecordedEvents, so entries from different actors and
 * components stand in the order they happened, told apart only by their Label. The listener writes
 * to its own fields instead.
 */
#include "WorldTestActors.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(ATestWall, EngineWorldTests) {}
IMPLEMENT_VANDREL_CLASS(ATestBody, EngineWorldTests) {}
IMPLEMENT_VANDREL_CLASS(URecordingComponent, EngineWorldTests) {}
IMPLEMENT_VANDREL_CLASS(ARecordingActor, EngineWorldTests) {}
IMPLEMENT_VANDREL_CLASS(UTestActorListener, EngineWorldTests)
{
	Class.Function(TEXT("HandleTakeAnyDamage"), &UTestActorListener::HandleTakeAnyDamage)
	    .Function(TEXT("HandleDestroyed"), &UTestActorListener::HandleDestroyed)
	    .Function(TEXT("HandleEndPlay"), &UTestActorListener::HandleEndPlay);
}

void UTestActorListener::HandleTakeAnyDamage(AActor* InDamaged, float InDamage, const UDamageType* InType,
                                             AController* InstigatedBy, AActor* InCauser)
{
	// These fields hold the latest call only; DamageCount is what shows that there was more than
	// one.
	Damaged = InDamaged;
	Damage = InDamage;
	DamageType = InType;
	Causer = InCauser;
	Instigator = InstigatedBy;
	++DamageCount;
}

void UTestActorListener::HandleDestroyed(AActor* Actor)
{
	DestroyedActor = Actor;
}

void UTestActorListener::HandleEndPlay(AActor* Actor, EEndPlayReason::Type Reason)
{
	// Appended rather than overwritten, so a repeated end of play shows up as a second entry.
	EndPlayReasons.push_back(Reason);
}

std::vector<std::string>& RecordedEvents()
{
	// Created on the first call and kept until the process ends. Nothing in these recorders
	// empties it, so entries from an earlier test in the same process remain until a caller clears
	// the list.
	static std::vector<std::string> Events;
	return Events;
}

namespace
{
void Record(const std::string& Label, const std::string& Event)
{
	RecordedEvents().push_back(Label + ":" + Event);
}

std::string ReasonName(EEndPlayReason::Type Reason)
{
	switch (Reason)
	{
	case EEndPlayReason::Destroyed:
		return "Destroyed";
	case EEndPlayReason::LevelTransition:
		return "LevelTransition";
	case EEndPlayReason::EndPlayInEditor:
		return "EndPlayInEditor";
	case EEndPlayReason::RemovedFromWorld:
		return "RemovedFromWorld";
	case EEndPlayReason::Quit:
		return "Quit";
	}
	return "?";
}
} // namespace

ATestWall::ATestWall()
{
	Box = CreateDefaultSubobject<UBoxComponent>(FName("Box"));
	Box->SetCollisionProfileName(FName("BlockAll"));
	SetRootComponent(Box);
}

ATestWall* ATestWall::Place(UWorld* World, const FVector& Location, const FVector& Extent,
                            const FRotator& Rotation)
{
	ATestWall* Wall = World->SpawnActor<ATestWall>(Location, Rotation);
	// The box gets its size only after the spawn, so during SpawnActor it still has its default
	// extent.
	Wall->Box->SetBoxExtent(Extent);
	return Wall;
}

ATestBody::ATestBody()
{
	Capsule = CreateDefaultSubobject<UCapsuleComponent>(FName("Capsule"));
	// The vertical sweep tests repeat these numbers: over a floor with its top at 0 they expect
	// the centre to stop at 96. Change both together.
	Capsule->InitCapsuleSize(42.0f, 96.0f);
	Capsule->SetCollisionProfileName(FName("Pawn"));
	SetRootComponent(Capsule);
}

URecordingComponent::URecordingComponent()
{
	bWantsInitializeComponent = true;
	PrimaryComponentTick.bCanEverTick = true;
}

void URecordingComponent::InitializeComponent()
{
	Super::InitializeComponent();
	Record(Label, "InitializeComponent");
}

void URecordingComponent::BeginPlay()
{
	Super::BeginPlay();
	Record(Label, "BeginPlay");
}

void URecordingComponent::EndPlay(const EEndPlayReason::Type Reason)
{
	// Recorded before Super, the reverse of BeginPlay, so this entry precedes anything the base
	// class does while ending play.
	Record(Label, "EndPlay " + ReasonName(Reason));
	Super::EndPlay(Reason);
}

void URecordingComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                        FActorComponentTickFunction* ThisTickFunction)
{
	++Ticks;
	Record(Label, "Tick");
}

ARecordingActor::ARecordingActor()
{
	PrimaryActorTick.bCanEverTick = true;
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
	Recorder = CreateDefaultSubobject<URecordingComponent>(FName("Recorder"));
}

void ARecordingActor::OnConstruction(const FTransform& Transform)
{
	Record(Label, "OnConstruction");
}

void ARecordingActor::PreInitializeComponents()
{
	Super::PreInitializeComponents();
	Record(Label, "PreInitializeComponents");
}

void ARecordingActor::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	Record(Label, "PostInitializeComponents");
}

void ARecordingActor::BeginPlay()
{
	Super::BeginPlay();
	// Stays -1 until play begins, so a test can tell whether SetUpValue was already in place by
	// then.
	ValueSeenAtBeginPlay = SetUpValue;
	Record(Label, "BeginPlay");
}

void ARecordingActor::Tick(float DeltaSeconds)
{
	++Ticks;
	LastDelta = DeltaSeconds;
	Record(Label, "Tick");
	// Runs last, so the callback sees this tick's count, delta and log entry. The check matters
	// because calling an empty std::function throws.
	if (OnTick)
	{
		OnTick();
	}
}

void ARecordingActor::EndPlay(const EEndPlayReason::Type Reason)
{
	Record(Label, "EndPlay " + ReasonName(Reason));
	Super::EndPlay(Reason);
}

void ARecordingActor::Destroyed()
{
	Record(Label, "Destroyed");
	Super::Destroyed();
}

float ARecordingActor::TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent,
                                  AController* EventInstigator, AActor* DamageCauser)
{
	// Half the damage gets through, to show the override's answer is what ApplyDamage returns.
	return Super::TakeDamage(DamageAmount * 0.5f, DamageEvent, EventInstigator, DamageCauser);
}
