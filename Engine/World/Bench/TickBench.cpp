#include "Components/ActorComponent.h"
#include "Engine/TickIdle.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/ClassBuilder.h"
#include "VandrelTestDriver.h"

#include <benchmark/benchmark.h>

#include <vector>

// A frame of a world's tick bookkeeping: N actors, each with its own tick and
// two components' ticks that have little to do, as a zone's creatures and
// players are (their movement aside); one in five waits on the actor spawned
// before it, as a possessed pawn's movement waits on its controller.
namespace
{
class UBenchTicker : public UActorComponent
{
	DECLARE_VANDREL_CLASS(UBenchTicker, UActorComponent)

public:
	UBenchTicker() { PrimaryComponentTick.bCanEverTick = true; }
	int32 Ticks = 0;
	void TickComponent(float, ELevelTick, FActorComponentTickFunction*) override { ++Ticks; }
};

class ABenchTickingActor : public AActor
{
	DECLARE_VANDREL_CLASS(ABenchTickingActor, AActor)

public:
	ABenchTickingActor()
	{
		PrimaryActorTick.bCanEverTick = true;
		First = CreateDefaultSubobject<UBenchTicker>(TEXT("First"));
		Second = CreateDefaultSubobject<UBenchTicker>(TEXT("Second"));
	}
	UBenchTicker* First = nullptr;
	UBenchTicker* Second = nullptr;
	int32 Ticks = 0;
	void Tick(float DeltaSeconds) override
	{
		Super::Tick(DeltaSeconds);
		++Ticks;
	}
};

void BM_WorldTickBookkeeping(benchmark::State& State)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	const int32 Count = static_cast<int32>(State.range(0));
	ABenchTickingActor* Before = nullptr;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		ABenchTickingActor* Actor = World->SpawnActor<ABenchTickingActor>();
		if (Before != nullptr && Index % 5 == 0)
		{
			Actor->First->AddTickPrerequisiteActor(Before);
		}
		Before = Actor;
	}
	Driver.StepFrames(3);
	for (auto _ : State)
	{
		Driver.StepFrames(1);
	}
}
BENCHMARK(BM_WorldTickBookkeeping)->Arg(100)->Arg(2500)->Unit(benchmark::kMicrosecond);

// A frame of N such actors with their memory pushed out of the caches before
// it, as the rest of a zone's frame does to its characters': what the walk
// costs when nearly every touch is a miss. With the second argument 1 both
// components' ticks are idle (a zone's meshes, which play nothing), and the
// walk passes over them without touching them.
void BM_WorldTickColdObjects(benchmark::State& State)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	const int32 Count = static_cast<int32>(State.range(0));
	const bool bIdle = State.range(1) != 0;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		ABenchTickingActor* Actor = World->SpawnActor<ABenchTickingActor>();
		Vandrel::World::SetTickIdle(Actor->First->PrimaryComponentTick, bIdle);
		Vandrel::World::SetTickIdle(Actor->Second->PrimaryComponentTick, bIdle);
	}
	Driver.StepFrames(3);
	// Larger than the machine's last-level cache.
	std::vector<uint8> Elsewhere(160u << 20, 1);
	for (auto _ : State)
	{
		State.PauseTiming();
		for (size_t At = 0; At < Elsewhere.size(); At += 64)
		{
			++Elsewhere[At];
		}
		benchmark::DoNotOptimize(Elsewhere.data());
		State.ResumeTiming();
		Driver.StepFrames(1);
	}
}
BENCHMARK(BM_WorldTickColdObjects)
    ->Args({2500, 0})
    ->Args({2500, 1})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
} // namespace

IMPLEMENT_VANDREL_CLASS(UBenchTicker, EngineWorldBench) {}
IMPLEMENT_VANDREL_CLASS(ABenchTickingActor, EngineWorldBench) {}
