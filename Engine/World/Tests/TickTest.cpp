#include "Engine/TickIdle.h"
#include "Engine/World.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <functional>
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

	// The ticks of one frame, without the other events recorded.
	std::vector<std::string> Ticks()
	{
		std::vector<std::string> Only;
		for (const std::string& Event : OneFrame())
		{
			if (Event.ends_with(":Tick"))
			{
				Only.push_back(Event);
			}
		}
		return Only;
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

// An idle tick is passed over as a disabled one is, though it stays enabled:
// what waits on it keeps its order, an earlier tick of the frame that wakes it
// has it run in its place, and its interval does not count while it is idle.
TEST_F(FTickTest, AnIdleTickIsPassedOverInItsPlace)
{
	using Vandrel::World::SetTickIdle;
	ARecordingActor* A = Spawn("a");
	ARecordingActor* B = Spawn("b");
	ARecordingActor* C = Spawn("c");
	SetTickIdle(B->PrimaryActorTick, true);
	C->AddTickPrerequisiteActor(B);
	EXPECT_EQ(Ticks(), (std::vector<std::string>{"a:Tick", "a-component:Tick", "b-component:Tick", "c:Tick",
	                                             "c-component:Tick"}));
	EXPECT_TRUE(B->IsActorTickEnabled());
	EXPECT_TRUE(Vandrel::World::IsTickIdle(B->PrimaryActorTick));

	A->OnTick = [B] { SetTickIdle(B->PrimaryActorTick, false); };
	EXPECT_EQ(Ticks(), (std::vector<std::string>{"a:Tick", "a-component:Tick", "b:Tick", "b-component:Tick",
	                                             "c:Tick", "c-component:Tick"}));
	A->OnTick = [C] { SetTickIdle(C->Recorder->PrimaryComponentTick, true); };
	EXPECT_EQ(Ticks(), (std::vector<std::string>{"a:Tick", "a-component:Tick", "b:Tick", "b-component:Tick",
	                                             "c:Tick"}));
	A->OnTick = nullptr;
	EXPECT_EQ(Ticks(), (std::vector<std::string>{"a:Tick", "a-component:Tick", "b:Tick", "b-component:Tick",
	                                             "c:Tick"}));

	// Half a second's interval, idle for three frames of a tenth: the tick
	// comes five frames after it woke, with the time it counted awake.
	C->SetActorTickInterval(0.5f);
	SetTickIdle(C->PrimaryActorTick, true);
	const int32 Before = C->Ticks;
	Driver.StepFrames(3, 0.1f);
	SetTickIdle(C->PrimaryActorTick, false);
	Driver.StepFrames(4, 0.1f);
	EXPECT_EQ(C->Ticks, Before);
	Driver.StepFrames(1, 0.1f);
	EXPECT_EQ(C->Ticks, Before + 1);
	EXPECT_NEAR(C->LastDelta, 0.5f, 1e-5);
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

// What one tick does to another actor's tick functions, and which ticks run
// that frame and the next: the frame runs what it took at its start (a
// function disabled then and enabled by an earlier tick runs in its place),
// and the next frame takes the world's order again, whatever order the
// changes came in.
TEST_F(FTickTest, ChangesDuringATickKeepTheFrameAndTheOrder)
{
	struct FCase
	{
		const char* Name;
		std::function<void(ARecordingActor& B, ARecordingActor& C)> Before;
		std::function<void(ARecordingActor& B, ARecordingActor& C)> During;
		std::vector<std::string> ThisFrame;
		std::vector<std::string> NextFrame;
	};
	auto AddComponent = [](ARecordingActor& B, const char* Label)
	{
		URecordingComponent* Added = NewObject<URecordingComponent>(&B, FName(Label));
		Added->Label = Label;
		Added->RegisterComponent();
	};
	const std::vector<std::string> All = {"a:Tick",           "a-component:Tick", "b:Tick",
	                                      "b-component:Tick", "c:Tick",           "c-component:Tick"};
	const std::vector<std::string> WithoutB = {"a:Tick", "a-component:Tick", "b-component:Tick", "c:Tick",
	                                           "c-component:Tick"};
	const std::vector<FCase> Cases = {
	    {"disabled", nullptr, [](ARecordingActor& B, ARecordingActor&) { B.SetActorTickEnabled(false); },
	     WithoutB, WithoutB},
	    {"enabled again", [](ARecordingActor& B, ARecordingActor&) { B.SetActorTickEnabled(false); },
	     [](ARecordingActor& B, ARecordingActor&) { B.SetActorTickEnabled(true); }, All, All},
	    {"unregistered", nullptr,
	     [](ARecordingActor& B, ARecordingActor&) { B.PrimaryActorTick.UnRegisterTickFunction(); }, WithoutB,
	     WithoutB},
	    // Registered after its components, it still ticks before them.
	    {"registered again",
	     [](ARecordingActor& B, ARecordingActor&) { B.PrimaryActorTick.UnRegisterTickFunction(); },
	     [](ARecordingActor& B, ARecordingActor&) { B.PrimaryActorTick.RegisterTickFunction(); }, WithoutB,
	     All},
	    {"unregistered and registered again", nullptr,
	     [](ARecordingActor& B, ARecordingActor&)
	     {
		     B.PrimaryActorTick.UnRegisterTickFunction();
		     B.PrimaryActorTick.RegisterTickFunction();
	     },
	     All, All},
	    {"component added",
	     nullptr,
	     [&](ARecordingActor& B, ARecordingActor&) { AddComponent(B, "b-added"); },
	     {"a:Tick", "b-added:InitializeComponent", "b-added:BeginPlay", "a-component:Tick", "b:Tick",
	      "b-component:Tick", "c:Tick", "c-component:Tick"},
	     {"a:Tick", "a-component:Tick", "b:Tick", "b-component:Tick", "b-added:Tick", "c:Tick",
	      "c-component:Tick"}},
	    // The component that comes back follows the others.
	    {"component taken away and back",
	     [&](ARecordingActor& B, ARecordingActor&) { AddComponent(B, "b-second"); },
	     [](ARecordingActor& B, ARecordingActor&)
	     {
		     B.RemoveOwnedComponent(B.Recorder);
		     B.AddOwnedComponent(B.Recorder);
	     },
	     {"a:Tick", "a-component:Tick", "b:Tick", "b-component:Tick", "b-second:Tick", "c:Tick",
	      "c-component:Tick"},
	     {"a:Tick", "a-component:Tick", "b:Tick", "b-second:Tick", "b-component:Tick", "c:Tick",
	      "c-component:Tick"}},
	    // A prerequisite given during the frame orders it already.
	    {"made to wait",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor& C) { B.AddTickPrerequisiteActor(&C); },
	     {"a:Tick", "a-component:Tick", "c:Tick", "b:Tick", "b-component:Tick", "c-component:Tick"},
	     {"a:Tick", "a-component:Tick", "c:Tick", "b:Tick", "b-component:Tick", "c-component:Tick"}},
	    {"component taken away",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor&) { B.RemoveOwnedComponent(B.Recorder); },
	     All,
	     {"a:Tick", "a-component:Tick", "b:Tick", "c:Tick", "c-component:Tick"}},
	    {"component destroyed",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor&) { B.Recorder->DestroyComponent(); },
	     {"a:Tick", "b-component:EndPlay Destroyed", "a-component:Tick", "b:Tick", "c:Tick",
	      "c-component:Tick"},
	     {"a:Tick", "a-component:Tick", "b:Tick", "c:Tick", "c-component:Tick"}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ARecordingActor* A = Spawn("a");
		ARecordingActor* B = Spawn("b");
		ARecordingActor* C = Spawn("c");
		if (Case.Before)
		{
			Case.Before(*B, *C);
		}
		A->OnTick = [&Case, B, C] { Case.During(*B, *C); };
		EXPECT_EQ(OneFrame(), Case.ThisFrame);
		A->OnTick = nullptr;
		EXPECT_EQ(OneFrame(), Case.NextFrame);
		for (ARecordingActor* Each : {A, B, C})
		{
			Each->Destroy();
		}
		Driver.StepFrames(1);
	}
}

TEST_F(FTickTest, ActorsSpawnedAndDestroyedDuringATick)
{
	ARecordingActor* A = Spawn("a");
	ARecordingActor* B = Spawn("b");
	ARecordingActor* C = Spawn("c");
	// b takes a (whose ticks have run) and c (whose have not) away, and spawns
	// one that ticks from the next frame, after those before it.
	B->OnTick = [&]
	{
		A->Destroy();
		C->Destroy();
		Spawn("d");
		B->OnTick = nullptr;
	};
	EXPECT_EQ(Ticks(),
	          (std::vector<std::string>{"a:Tick", "a-component:Tick", "b:Tick", "b-component:Tick"}));
	EXPECT_EQ(Ticks(),
	          (std::vector<std::string>{"b:Tick", "b-component:Tick", "d:Tick", "d-component:Tick"}));
}

// A world keeps its frame's order of ticks from one frame to the next; what
// changes between two frames (not inside a tick) is what the next one runs,
// whatever the frames before it kept.
TEST_F(FTickTest, ChangesBetweenFramesReachTheNextFrame)
{
	struct FCase
	{
		const char* Name;
		std::function<void(ARecordingActor& B, ARecordingActor& C)> Before;
		std::function<void(ARecordingActor& B, ARecordingActor& C)> Change;
		// The ticks of each frame after the change.
		std::vector<std::vector<std::string>> Frames;
	};
	const std::vector<std::string> All = {"a:Tick",           "a-component:Tick", "b:Tick",
	                                      "b-component:Tick", "c:Tick",           "c-component:Tick"};
	const std::vector<std::string> WithoutB = {"a:Tick", "a-component:Tick", "b-component:Tick", "c:Tick",
	                                           "c-component:Tick"};
	const std::vector<std::string> WithoutBsComponent = {"a:Tick", "a-component:Tick", "b:Tick", "c:Tick",
	                                                     "c-component:Tick"};
	const std::vector<std::string> NoB = {"a:Tick", "a-component:Tick", "c:Tick", "c-component:Tick"};
	const std::vector<std::string> BWaitsOnC = {"a:Tick", "a-component:Tick", "c:Tick",
	                                            "b:Tick", "b-component:Tick", "c-component:Tick"};
	auto Wait = [](ARecordingActor& B, ARecordingActor& C) { B.AddTickPrerequisiteActor(&C); };
	auto Disable = [](ARecordingActor& B, ARecordingActor&) { B.SetActorTickEnabled(false); };
	auto Late = [](ARecordingActor& B, ARecordingActor&) { B.PrimaryActorTick.TickGroup = TG_PostPhysics; };
	const std::vector<FCase> Cases = {
	    {"nothing", nullptr, [](ARecordingActor&, ARecordingActor&) {}, {All, All}},
	    {"a group set",
	     nullptr,
	     Late,
	     {{"a:Tick", "a-component:Tick", "b-component:Tick", "c:Tick", "c-component:Tick", "b:Tick"}}},
	    {"the group set back",
	     Late,
	     [](ARecordingActor& B, ARecordingActor&) { B.PrimaryActorTick.TickGroup = TG_PrePhysics; },
	     {All}},
	    {"a component's group set",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor&)
	     { B.Recorder->PrimaryComponentTick.TickGroup = TG_DuringPhysics; },
	     {{"a:Tick", "a-component:Tick", "b:Tick", "c:Tick", "c-component:Tick", "b-component:Tick"}}},
	    {"made to wait", nullptr, Wait, {BWaitsOnC, BWaitsOnC}},
	    {"a wait taken away",
	     Wait,
	     [](ARecordingActor& B, ARecordingActor& C)
	     { B.PrimaryActorTick.RemovePrerequisite(&C, C.PrimaryActorTick); },
	     {All}},
	    // b waits on c, which moves to a later group: b goes with it.
	    {"the group of what it waits on set",
	     Wait,
	     [](ARecordingActor&, ARecordingActor& C) { C.PrimaryActorTick.TickGroup = TG_PostPhysics; },
	     {{"a:Tick", "a-component:Tick", "b-component:Tick", "c-component:Tick", "c:Tick", "b:Tick"}}},
	    {"disabled", nullptr, Disable, {WithoutB, WithoutB}},
	    {"enabled again",
	     Disable,
	     [](ARecordingActor& B, ARecordingActor&) { B.SetActorTickEnabled(true); },
	     {All, All}},
	    // Every third frame.
	    {"an interval",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor&)
	     { B.SetActorTickInterval(2.5f * FVandrelTestDriver::DefaultDelta); },
	     {WithoutB, WithoutB, All, WithoutB}},
	    {"the interval taken away",
	     [](ARecordingActor& B, ARecordingActor&) { B.SetActorTickInterval(100.0f); },
	     [](ARecordingActor& B, ARecordingActor&) { B.SetActorTickInterval(0.0f); },
	     {All, All}},
	    {"unregistered",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor&) { B.PrimaryActorTick.UnRegisterTickFunction(); },
	     {WithoutB}},
	    {"registered again",
	     [](ARecordingActor& B, ARecordingActor&) { B.PrimaryActorTick.UnRegisterTickFunction(); },
	     [](ARecordingActor& B, ARecordingActor&) { B.PrimaryActorTick.RegisterTickFunction(); },
	     {All}},
	    {"a component taken away",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor&) { B.RemoveOwnedComponent(B.Recorder); },
	     {WithoutBsComponent}},
	    {"a component unregistered",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor&) { B.Recorder->UnregisterComponent(); },
	     {WithoutBsComponent}},
	    {"destroyed", nullptr, [](ARecordingActor& B, ARecordingActor&) { B.Destroy(); }, {NoB}},
	    {"marked as garbage",
	     nullptr,
	     [](ARecordingActor& B, ARecordingActor&) { B.MarkAsGarbage(); },
	     {NoB}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ARecordingActor* A = Spawn("a");
		ARecordingActor* B = Spawn("b");
		ARecordingActor* C = Spawn("c");
		// b may be gone with the change.
		const std::vector<TWeakObjectPtr<ARecordingActor>> Spawned = {A, B, C};
		if (Case.Before)
		{
			Case.Before(*B, *C);
		}
		// Frames that keep their order before the change.
		Driver.StepFrames(3);
		Case.Change(*B, *C);
		for (size_t Frame = 0; Frame < Case.Frames.size(); ++Frame)
		{
			SCOPED_TRACE(Frame);
			EXPECT_EQ(Ticks(), Case.Frames[Frame]);
		}
		for (const TWeakObjectPtr<ARecordingActor>& Each : Spawned)
		{
			if (Each.IsValid())
			{
				Each->Destroy();
			}
		}
		Driver.StepFrames(1);
	}
}

// After frames that kept their order, a component registered and an actor
// spawned between frames tick in the world's order.
TEST_F(FTickTest, TicksRegisteredBetweenFramesJoinInTheirPlaces)
{
	ARecordingActor* A = Spawn("a");
	Spawn("b");
	Driver.StepFrames(3);
	URecordingComponent* Added = NewObject<URecordingComponent>(A, FName("a-added"));
	Added->Label = "a-added";
	Added->RegisterComponent();
	Spawn("c");
	std::vector<std::string> Ticks;
	for (const std::string& Event : OneFrame())
	{
		if (Event.ends_with(":Tick"))
		{
			Ticks.push_back(Event);
		}
	}
	EXPECT_EQ(Ticks, (std::vector<std::string>{"a:Tick", "a-component:Tick", "a-added:Tick", "b:Tick",
	                                           "b-component:Tick", "c:Tick", "c-component:Tick"}));
}

// An actor's tick registered before its play begins (begin play held) is
// already in the world's list: its beginning alone reaches the next frame.
TEST_F(FTickTest, ATickRegisteredBeforeItsActorBeganPlayRunsOnceItBegins)
{
	Spawn("a");
	Driver.StepFrames(3);
	World->HoldBeginPlay();
	ARecordingActor* B = Spawn("b");
	B->Recorder->PrimaryComponentTick.bCanEverTick = false;
	B->PrimaryActorTick.RegisterTickFunction();
	EXPECT_EQ(Ticks(), (std::vector<std::string>{"a:Tick", "a-component:Tick"}));
	World->ReleaseBeginPlay();
	ASSERT_TRUE(B->HasActorBegunPlay());
	EXPECT_EQ(Ticks(), (std::vector<std::string>{"a:Tick", "a-component:Tick", "b:Tick"}));
}
