#include "Async/ParallelFor.h"
#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "HAL/IConsoleManager.h"
#include "UObject/ClassBuilder.h"
#include "VandrelTestDriver.h"

#include <benchmark/benchmark.h>

#include <cmath>

// A frame of N characters walking a wide ground at 30 frames a second, as a
// zone's creatures do: each one's move along the ground and its floor check
// (sweeps through the collision index) and the ticks around them. Each walks
// its own way, a few metres from the next, so that none meets another.
namespace
{
class ABenchWalker : public ACharacter
{
	DECLARE_VANDREL_CLASS(ABenchWalker, ACharacter)

public:
	FVector Heading = FVector(1.0, 0.0, 0.0);

	void Tick(float DeltaSeconds) override
	{
		Super::Tick(DeltaSeconds);
		AddMovementInput(Heading, 1.0f);
	}
};

// Level ground two kilometres wide, its top at zero.
void SpawnGround(UWorld* World)
{
	AActor* Ground = World->SpawnActor<AActor>();
	UBoxComponent* Box = NewObject<UBoxComponent>(Ground, FName("Box"));
	Box->SetCollisionProfileName(FName("BlockAll"));
	Box->SetBoxExtent(FVector(100000, 100000, 50));
	Ground->SetRootComponent(Box);
	Box->RegisterComponent();
	Box->SetWorldLocation(FVector(0, 0, -50));
}

// How the moves run: 0 as configured (side by side in tiles, on every
// worker), 1 in tiles on the game thread alone (-onethread), 2 each in its
// place among the ticks (p.ParallelCharacterMovement 0).
struct FMoveMode
{
	explicit FMoveMode(int64 Mode)
	    : Workers(Vandrel::Async::GetParallelForWorkers()),
	      Variable(IConsoleManager::Get().FindConsoleVariable(TEXT("p.ParallelCharacterMovement")))
	{
		if (Mode == 1)
		{
			Vandrel::Async::SetParallelForWorkers(0);
		}
		if (Mode == 2 && Variable != nullptr)
		{
			Variable->Set(0);
		}
	}
	~FMoveMode()
	{
		Vandrel::Async::SetParallelForWorkers(Workers);
		if (Variable != nullptr)
		{
			Variable->Set(1);
		}
	}
	int32 Workers;
	IConsoleVariable* Variable;
};

void WalkTheGround(benchmark::State& State, int64 Mode)
{
	const FMoveMode Moves(Mode);
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	SpawnGround(World);
	const int32 Count = static_cast<int32>(State.range(0));
	const int32 Row = static_cast<int32>(std::ceil(std::sqrt(static_cast<double>(Count))));
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FVector Place(-90000.0 + 1000.0 * (Index % Row), -90000.0 + 1000.0 * (Index / Row), 88.5);
		ABenchWalker* Walker = World->SpawnActor<ABenchWalker>(Place, FRotator::ZeroRotator);
		Walker->GetCharacterMovement()->bRunPhysicsWithNoController = true;
		const double Angle = 0.7 * Index;
		Walker->Heading = FVector(std::cos(Angle), std::sin(Angle), 0.0);
	}
	// Under way before the measure.
	Driver.StepFrames(10, 1.0f / 30);
	for (auto _ : State)
	{
		Driver.StepFrames(1, 1.0f / 30);
	}
}
void BM_CharactersWalkTheGround(benchmark::State& State)
{
	WalkTheGround(State, 0);
}
BENCHMARK(BM_CharactersWalkTheGround)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
// The same with the CPU time of every thread, and in the two other ways.
BENCHMARK_CAPTURE(WalkTheGround, AllThreads, 0)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(WalkTheGround, OneThread, 1)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WalkTheGround, InPlace, 2)->Arg(2000)->Unit(benchmark::kMillisecond);

// A frame of N characters marching side by side a metre apart, all the same
// way at the same pace, as a crowd of players does: none meets another, but
// every query's cells hold a score of them.
void MarchInACrowd(benchmark::State& State, int64 Mode)
{
	const FMoveMode Moves(Mode);
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	SpawnGround(World);
	const int32 Count = static_cast<int32>(State.range(0));
	const int32 Row = static_cast<int32>(std::ceil(std::sqrt(static_cast<double>(Count))));
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FVector Place(-60000.0 + 100.0 * (Index % Row), 100.0 * (Index / Row), 88.5);
		ABenchWalker* Walker = World->SpawnActor<ABenchWalker>(Place, FRotator::ZeroRotator);
		Walker->GetCharacterMovement()->bRunPhysicsWithNoController = true;
	}
	Driver.StepFrames(10, 1.0f / 30);
	for (auto _ : State)
	{
		Driver.StepFrames(1, 1.0f / 30);
	}
}
void BM_CharactersMarchInACrowd(benchmark::State& State)
{
	MarchInACrowd(State, 0);
}
BENCHMARK(BM_CharactersMarchInACrowd)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MarchInACrowd, AllThreads, 0)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(MarchInACrowd, OneThread, 1)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MarchInACrowd, InPlace, 2)->Arg(500)->Unit(benchmark::kMillisecond);
} // namespace

IMPLEMENT_VANDREL_CLASS(ABenchWalker, EngineWorldBench) {}
