#include "VandrelLoadGameMode.h"

#include "Async/ParallelFor.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Misc/URLOptions.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelLog.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_VANDREL_CLASS(AVandrelLoadGameMode, VandrelLoad) {}

namespace
{
// A creature turns to a new goal when it is this near the old one.
constexpr double GoalReachedDistance = 300.0;
// A creature's goal is at most this far from where it stands.
constexpr double WanderReach = 6000.0;
} // namespace

AVandrelLoadGameMode::AVandrelLoadGameMode()
{
	PrimaryActorTick.bCanEverTick = true;
	PlayerControllerClass = AVandrelPlayerController::StaticClass();
	PlayerStateClass = AVandrelPlayerState::StaticClass();
	DefaultPawnClass = AVandrelCharacter::StaticClass();
}

void AVandrelLoadGameMode::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
	Super::InitGame(MapName, Options, ErrorMessage);
	CreatureCount = FURLOptions::GetIntOption(Options, TEXT("Creatures"), 0);
	bCrowd = FURLOptions::ParseOption(Options, TEXT("Players")) == TEXT("Crowd");
	UE_LOG(LogVandrel, Log, TEXT("load: %d creatures, players %s"), CreatureCount,
	       bCrowd ? TEXT("crowded in the middle") : TEXT("spread over the field"));
}

FVector AVandrelLoadGameMode::RandomSpot(double HalfWidth)
{
	std::uniform_real_distribution<double> Coordinate(-HalfWidth, HalfWidth);
	return FVector(Coordinate(Random), Coordinate(Random), 100.0);
}

void AVandrelLoadGameMode::RestartPlayer(AController* NewPlayer)
{
	FVector Spot = RandomSpot(FieldHalfWidth);
	if (bCrowd)
	{
		std::uniform_real_distribution<double> Unit(0.0, 1.0);
		const double Angle = 2.0 * 3.14159265358979 * Unit(Random);
		const double Distance = CrowdRadius * std::sqrt(Unit(Random));
		Spot = FVector(Distance * std::cos(Angle), Distance * std::sin(Angle), 100.0);
	}
	RestartPlayerAtTransform(NewPlayer, FTransform(FRotator::ZeroRotator, Spot));
}

void AVandrelLoadGameMode::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	FVandrelCreatureDefinition Deer;
	Deer.Id = FName(TEXT("load_deer"));
	Deer.DisplayName = FText::FromString(TEXT("Deer"));
	Deer.Stats.Add(FName(TEXT("health")), 100.0f);
	Deer.Stats.Add(FName(TEXT("speed")), 250.0f);
	for (int32 Index = 0; Index < CreatureCount; ++Index)
	{
		FActorSpawnParameters Parameters;
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		const FVector Spot = RandomSpot(FieldHalfWidth);
		AVandrelCreature* Creature =
		    World->SpawnActor<AVandrelCreature>(Spot, FRotator::ZeroRotator, Parameters);
		if (Creature == nullptr)
		{
			continue;
		}
		Creature->InitialiseFromDefinition(Deer, 1 + Index % 10);
		Wanderers.push_back({Creature, Spot});
	}
}

void AVandrelLoadGameMode::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// Each creature's steering reads and writes only that creature, so they
	// steer side by side; only those that reached their goals draw new ones,
	// afterwards and in their order, so the draws are what they were. A thread
	// takes its creatures in rising order, each one's memory cold: the start of
	// the one a few places on (its validity and its being-destroyed mark) is
	// asked for while this one steers.
	const int32 Num = static_cast<int32>(Wanderers.size());
	Reached.assign(Wanderers.size(), 0);
	ParallelFor(Num,
	            [&](int32 Index)
	            {
		            constexpr int32 Ahead = 4;
		            if (Index + Ahead < Num)
		            {
			            const AVandrelCreature* Later =
			                Wanderers[static_cast<size_t>(Index + Ahead)].Creature;
			            __builtin_prefetch(Later);
			            __builtin_prefetch(&Later->CustomTimeDilation);
		            }
		            FWanderer& Wanderer = Wanderers[static_cast<size_t>(Index)];
		            AVandrelCreature* Creature = Wanderer.Creature;
		            if (!IsValid(Creature) || Creature->IsActorBeingDestroyed())
		            {
			            return;
		            }
		            FVector Way = Wanderer.Goal - Creature->GetActorLocation();
		            Way.Z = 0.0;
		            if (Way.Size() < GoalReachedDistance)
		            {
			            Reached[static_cast<size_t>(Index)] = 1;
			            return;
		            }
		            Creature->AddMovementInput(Way.GetSafeNormal(), 1.0f);
	            });
	std::uniform_real_distribution<double> Offset(-WanderReach, WanderReach);
	for (int32 Index = 0; Index < Num; ++Index)
	{
		if (Reached[static_cast<size_t>(Index)] == 0)
		{
			continue;
		}
		FWanderer& Wanderer = Wanderers[static_cast<size_t>(Index)];
		const FVector Here = Wanderer.Creature->GetActorLocation();
		Wanderer.Goal = FVector(std::clamp(Here.X + Offset(Random), -FieldHalfWidth, FieldHalfWidth),
		                        std::clamp(Here.Y + Offset(Random), -FieldHalfWidth, FieldHalfWidth), Here.Z);
	}
}
