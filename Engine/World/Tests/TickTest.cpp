#include "Engine/World.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct FTickTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();

	ARecordingActor* Spawn(const std::string& Label)
	{
		ARecordingActor* Actor = World->SpawnActor<ARecordingActor>();
		Actor->Label = Label;
		Actor->Recorder->Label = Label + "-component";
		return Actor;
	}

	std::vector<std::string> OneFrame()
	{
		RecordedEvents().clear();
		Driver.StepFrames(1);
		return RecordedEvents();
	}
};
} // namespace

TEST_F(FTickTest, ActorsTickInWorldOrderEachBeforeItsComponents)
{
	Spawn("a");
	Spawn("b");
	EXPECT_EQ(OneFrame(),
	          (std::vector<std::string>{"a:Tick", "a-component:Tick", "b:Tick", "b-component:Tick"}));
}

TEST_F(FTickTest, PrerequisitesAndGroupsOrderTicks)
{
	ARecordingActor* A = Spawn("a");
	ARecordingActor* B = Spawn("b");
	ARecordingActor* C = Spawn("c");
	// a's component after b's component; a itself after c; c's tick moves to a later group.
	A->Recorder->AddTickPrerequisiteComponent(B->Recorder);
	A->AddTickPrerequisiteActor(C);
	C->PrimaryActorTick.TickGroup = TG_PostPhysics;
	// a moves to c's group; a's component, still pre-physics, runs as soon as b's has.
	const std::vector<std::string> Expected = {"b-component:Tick", "a-component:Tick", "b:Tick",
	                                           "c-component:Tick", "c:Tick",           "a:Tick"};
	EXPECT_EQ(OneFrame(), Expected);
}

TEST_F(FTickTest, DisabledPausedAndIntervalTicks)
{
	ARecordingActor* Off = Spawn("off");
	Off->SetActorTickEnabled(false);
	Off->Recorder->SetComponentTickEnabled(false);
	ARecordingActor* Slow = Spawn("slow");
	Slow->SetActorTickInterval(0.5f);
	Slow->Recorder->SetComponentTickEnabled(false);
	ARecordingActor* Always = Spawn("always");
	Always->PrimaryActorTick.bTickEvenWhenPaused = true;
	Always->Recorder->SetComponentTickEnabled(false);

	Driver.StepFrames(10, 0.1f);
	EXPECT_EQ(Off->Ticks, 0);
	EXPECT_EQ(Slow->Ticks, 2);
	EXPECT_NEAR(Slow->LastDelta, 0.5f, 1e-5);
	EXPECT_EQ(Always->Ticks, 10);

	World->SetPaused(true);
	Driver.StepFrames(10, 0.1f);
	EXPECT_EQ(Slow->Ticks, 2);
	EXPECT_EQ(Always->Ticks, 20);
}

TEST_F(FTickTest, AnActorDestroyedDuringTheFrameDoesNotTickAfterwards)
{
	ARecordingActor* A = Spawn("a");
	ARecordingActor* B = Spawn("b");
	const TWeakObjectPtr<ARecordingActor> WeakB = B;
	A->OnTick = [WeakB]
	{
		if (ARecordingActor* Target = WeakB.Get())
		{
			Target->Destroy();
		}
	};
	EXPECT_EQ(OneFrame(),
	          (std::vector<std::string>{"a:Tick", "b:EndPlay Destroyed", "b-component:EndPlay Destroyed",
	                                    "b:Destroyed", "a-component:Tick"}));
	EXPECT_EQ(OneFrame(), (std::vector<std::string>{"a:Tick", "a-component:Tick"}));
}
