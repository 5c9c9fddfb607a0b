#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "VandrelTestDriver.h"

#include <benchmark/benchmark.h>

// A sight trace across a field of N walls, as the zone runs one per target per
// check; the query visits the shapes in the collision index's cells it
// crosses, so this shows what the field's crowding costs.
namespace
{
void PlaceWalls(UWorld* World, int32 Count)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		AActor* Wall = World->SpawnActor<AActor>();
		UBoxComponent* Box = NewObject<UBoxComponent>(Wall, FName("Box"));
		Box->SetCollisionProfileName(FName("BlockAll"));
		Box->SetBoxExtent(FVector(10, 10, 100));
		Wall->SetRootComponent(Box);
		Box->RegisterComponent();
		Box->SetWorldLocation(FVector(100.0 * (Index % 50), 300.0 + 100.0 * (Index / 50), 0));
	}
}

void BM_LineTraceAcrossWalls(benchmark::State& State)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	PlaceWalls(World, static_cast<int32>(State.range(0)));
	FHitResult Hit;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(
		    World->LineTraceSingleByChannel(Hit, FVector(-50, 0, 0), FVector(5000, 5000, 0), ECC_Visibility));
	}
}
BENCHMARK(BM_LineTraceAcrossWalls)->Arg(10)->Arg(100)->Arg(1000);
} // namespace
