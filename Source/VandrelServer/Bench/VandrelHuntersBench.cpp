#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelHunters.h"
#include "VandrelPlayerController.h"
#include "VandrelServerLog.h"
#include "VandrelTestDriver.h"

#include <benchmark/benchmark.h>

#include <cmath>

// A zone's frame at 30 frames a second with 2000 creatures standing on a wide
// marsh, the given number of them pack hunters, and 500 players spread among
// them, standing still: what the hunters cost a frame is the difference from
// the run with none. An idle hunter walks every player each frame, so this is
// the figure to watch as players and hunters grow.
namespace
{
FVandrelCreatureDefinition Row(bool bHunter)
{
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(bHunter ? TEXT("myrvarg") : TEXT("sumphjort"));
	Definition.DisplayName = FText::FromString(bHunter ? TEXT("Myrvarg") : TEXT("Sumphjort"));
	Definition.AiProfile = bHunter ? FName(TEXT("pack_hunter")) : NAME_None;
	Definition.Stats = {{FName(TEXT("health")), 120.f},
	                    {FName(TEXT("damage")), 5.f},
	                    {FName(TEXT("attack_interval_ms")), 2000.f},
	                    {FName(TEXT("speed")), 550.f},
	                    {FName(TEXT("aggro_uu")), 900.f},
	                    {FName(TEXT("leash_uu")), 3000.f},
	                    {FName(TEXT("attack_reach_uu")), 150.f}};
	return Definition;
}

void BM_ZoneFrameWithHunters(benchmark::State& State)
{
	LogVandrelServer.SetVerbosity(ELogVerbosity::Error);
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	AActor* Ground = World->SpawnActor<AActor>();
	UBoxComponent* Box = NewObject<UBoxComponent>(Ground, FName("Box"));
	Box->SetCollisionProfileName(FName("BlockAll"));
	Box->SetBoxExtent(FVector(100000, 100000, 50));
	Ground->SetRootComponent(Box);
	Box->RegisterComponent();
	Box->SetWorldLocation(FVector(0, 0, -50));

	FVandrelHunters Hunters(FName(TEXT("dezazar")));
	const int32 HunterCount = static_cast<int32>(State.range(0));
	constexpr int32 Creatures = 2000;
	constexpr int32 Players = 500;
	const FVandrelCreatureDefinition Hunter = Row(true);
	const FVandrelCreatureDefinition Grazer = Row(false);
	for (int32 Index = 0; Index < Creatures; ++Index)
	{
		const FVector Place(-90000.0 + 4000.0 * (Index % 45), -90000.0 + 4000.0 * (Index / 45), 100.0);
		auto* Creature =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Place, nullptr));
		// One creature in four is a hunter, up to the count asked for.
		const bool bHunter = Index % 4 == 0 && Index / 4 < HunterCount;
		Creature->InitialiseFromDefinition(bHunter ? Hunter : Grazer, 3);
		if (bHunter)
		{
			Hunters.Offer(Creature);
		}
	}
	for (int32 Index = 0; Index < Players; ++Index)
	{
		// Between the creatures' rows, beyond every notice distance.
		const FVector Place(-88000.0 + 8000.0 * (Index % 22), -88000.0 + 8000.0 * (Index / 22), 100.0);
		auto* Controller = World->SpawnActor<AVandrelPlayerController>();
		auto* Pawn =
		    Cast<AVandrelCharacter>(World->SpawnActor(AVandrelCharacter::StaticClass(), &Place, nullptr));
		Pawn->GetCharacterMovement()->MovementMode = MOVE_None;
		Pawn->GetCharacterMovement()->GravityScale = 0.f;
		Controller->Possess(Pawn);
		Pawn->SetStats({{FName(TEXT("health")), 100.f}});
	}
	Driver.StepFrames(10, 1.0f / 30);
	for (auto _ : State)
	{
		Driver.StepFrames(1, 1.0f / 30);
	}
	State.counters["hunters"] = static_cast<double>(Hunters.Stats->HuntersNow);
	LogVandrelServer.ResetToDefault();
}
} // namespace

BENCHMARK(BM_ZoneFrameWithHunters)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);
