/*
 * Drives test worlds through an actor's life, from spawning and deferred spawning to destruction
 * and world tear-down, and checks what happened by the text events the recording actors append.
 * Those events go to one list shared through RecordedEvents(), so the fixture empties it before a
 * test, and several tests empty it again after their set-up to compare just the step under test.
 * EventsOf narrows the list by prefix where other actors or components would add noise. Tick
 * counts and weak pointers cover what the events do not show: whether frames reached an actor and
 * whether it was freed.
 */
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Misc/WorldDelegates.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct FActorLifeTest : testing::Test
{
	// Driver must stay declared above World, because members are initialized in declaration order
	// and World is created through it.
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();

	// The list outlives a test, so events left by an earlier one would break the exact
	// comparisons.
	FActorLifeTest() { RecordedEvents().clear(); }
};

// Copies the events that start with Prefix, in the order they were recorded. "actor:" leaves out
// "component:BeginPlay", while "marked" matches both "marked:Destroyed" and
// "marked-component:EndPlay Destroyed".
std::vector<std::string> EventsOf(const std::string& Prefix)
{
	std::vector<std::string> Out;
	for (const std::string& Event : RecordedEvents())
	{
		// With a start position of 0, rfind can match nowhere but at the beginning, which makes
		// this a starts-with check.
		if (Event.rfind(Prefix, 0) == 0)
		{
			Out.push_back(Event);
		}
	}
	return Out;
}
} // namespace

TEST_F(FActorLifeTest, SpawningRunsTheConstructionStepsThenBeginPlay)
{
	ARecordingActor* Actor = World->SpawnActor<ARecordingActor>(FVector(10, 20, 30), FRotator(0, 90, 0));
	ASSERT_NE(Actor, nullptr);
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_TRUE(Actor->Recorder->HasBegunPlay());
	EXPECT_EQ(Actor->GetWorld(), World);
	EXPECT_EQ(Actor->GetActorLocation(), FVector(10, 20, 30));
	EXPECT_NEAR(Actor->GetActorRotation().Yaw, 90.0, 1e-9);
	// Components begin play inside the actor's BeginPlay, before the override's own work.
	const std::vector<std::string> Expected = {
	    "actor:OnConstruction",           "actor:PreInitializeComponents", "component:InitializeComponent",
	    "actor:PostInitializeComponents", "component:BeginPlay",           "actor:BeginPlay"};
	// The whole list is compared, so a missing, repeated or reordered step fails, not just a wrong
	// one.
	EXPECT_EQ(RecordedEvents(), Expected);
}

TEST_F(FActorLifeTest, ADeferredSpawnRunsItsSetUpBeforeBeginPlay)
{
	const FTransform Where(FRotator::ZeroRotator, FVector(100, 0, 0));
	ARecordingActor* Actor =
	    World->SpawnActorDeferred<ARecordingActor>(ARecordingActor::StaticClass(), Where);
	ASSERT_NE(Actor, nullptr);
	// Not even OnConstruction has run yet; FinishSpawning starts the whole sequence.
	EXPECT_TRUE(RecordedEvents().empty());
	EXPECT_FALSE(Actor->HasActorBegunPlay());
	// Frames pass while the spawn is held: the actor does not tick or begin play.
	Driver.StepFrames(2);
	EXPECT_EQ(Actor->Ticks, 0);

	// Written between the two halves of the spawn, the value has to be in place by the time
	// BeginPlay reads it.
	Actor->SetUpValue = 42;
	// The transform given here wins over the one the spawn was started with: x ends at 200, not
	// 100.
	Actor->FinishSpawning(FTransform(FRotator::ZeroRotator, FVector(200, 0, 0)));
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_EQ(Actor->ValueSeenAtBeginPlay, 42);
	EXPECT_EQ(Actor->GetActorLocation(), FVector(200, 0, 0));
	EXPECT_EQ(EventsOf("actor:").front(), "actor:OnConstruction");
	EXPECT_EQ(EventsOf("actor:").back(), "actor:BeginPlay");

	// A second FinishSpawning changes nothing.
	Actor->FinishSpawning(Where);
	// Where has x = 100, so a location still at 200 shows that the second call did not move the
	// actor.
	EXPECT_EQ(Actor->GetActorLocation(), FVector(200, 0, 0));
}

TEST_F(FActorLifeTest, ActorsSpawnedBeforeTheWorldBeginsPlayWaitForIt)
{
	// The false argument creates the world without beginning play. Its actors are initialized but
	// neither begin play nor tick until BeginPlay is called on the world.
	UWorld* Quiet = Driver.CreateWorld(NM_Standalone, false);
	ARecordingActor* Actor = Quiet->SpawnActor<ARecordingActor>();
	EXPECT_TRUE(Actor->IsActorInitialized());
	EXPECT_FALSE(Actor->HasActorBegunPlay());
	Driver.StepFrames(1);
	EXPECT_EQ(Actor->Ticks, 0);
	Quiet->BeginPlay();
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	Driver.StepFrames(1);
	// Exactly one tick: the frame that passed before the world began play is not made up for.
	EXPECT_EQ(Actor->Ticks, 1);
}

TEST_F(FActorLifeTest, DestroyEndsPlayAndTheActorLeavesTheWorld)
{
	ARecordingActor* Kept = World->SpawnActor<ARecordingActor>();
	ARecordingActor* Gone = World->SpawnActor<ARecordingActor>();
	// The labels become the event prefixes, so events of this actor and its component can be told
	// from those of Kept.
	Gone->Label = "gone";
	Gone->Recorder->Label = "gone-component";
	TWeakObjectPtr<ARecordingActor> Weak = Gone;
	TWeakObjectPtr<URecordingComponent> WeakComponent = Gone->Recorder;
	UTestActorListener* Listener = NewObject<UTestActorListener>();
	Gone->OnDestroyed.AddDynamic(Listener, &UTestActorListener::HandleDestroyed);
	Gone->OnEndPlay.AddDynamic(Listener, &UTestActorListener::HandleEndPlay);
	RecordedEvents().clear();

	EXPECT_TRUE(Gone->Destroy());
	// Destroying twice still answers true, but the expected list holds one set of events, so the
	// second call must not end play again.
	EXPECT_TRUE(Gone->Destroy());
	const std::vector<std::string> Expected = {"gone:EndPlay Destroyed", "gone-component:EndPlay Destroyed",
	                                           "gone:Destroyed"};
	EXPECT_EQ(RecordedEvents(), Expected);
	EXPECT_EQ(Listener->DestroyedActor, Gone);
	EXPECT_EQ(Listener->EndPlayReasons, std::vector<EEndPlayReason::Type>{EEndPlayReason::Destroyed});
	// The listener was made with NewObject and belongs to no world, so the test destroys it
	// itself.
	Listener->ConditionalBeginDestroy();
	// The weak pointer to the actor fails at once, before a frame has run. The component's is
	// checked after the next frame.
	EXPECT_FALSE(Weak.IsValid());

	std::vector<AActor*> Seen;
	for (ARecordingActor* Actor : TActorRange<ARecordingActor>(World))
	{
		Seen.push_back(Actor);
	}
	EXPECT_EQ(Seen, std::vector<AActor*>{Kept});
	Driver.StepFrames(1);
	EXPECT_FALSE(WeakComponent.IsValid());
	EXPECT_EQ(World->GetActors().Num(), 1);
}

TEST_F(FActorLifeTest, AnActorMarkedAsGarbageWithoutDestroyLeavesTheWorldWhenCollected)
{
	ARecordingActor* Kept = World->SpawnActor<ARecordingActor>();
	ARecordingActor* Marked = World->SpawnActor<ARecordingActor>();
	Marked->Label = "marked";
	Marked->Recorder->Label = "marked-component";
	TWeakObjectPtr<ARecordingActor> Weak = Marked;
	// Lets both actors tick once before the mark. With the three frames below, Kept reaches the 4
	// ticks expected at the end.
	Driver.StepFrames(1);
	RecordedEvents().clear();

	// Goes round Destroy, yet the same end-of-play events are expected, in the same order, once
	// the following frames have run.
	Marked->MarkAsGarbage();
	// The frame after the mark must neither tick it nor meet it once it is freed.
	Driver.StepFrames(3);
	EXPECT_FALSE(Weak.IsValid());
	const std::vector<std::string> Expected = {"marked:EndPlay Destroyed",
	                                           "marked-component:EndPlay Destroyed", "marked:Destroyed"};
	EXPECT_EQ(EventsOf("marked"), Expected);
	EXPECT_EQ(World->GetActors().Num(), 1);
	EXPECT_EQ(World->GetActors()[0], Kept);
	EXPECT_GE(Kept->Ticks, 4);
}

TEST_F(FActorLifeTest, DestroyingTheWorldEndsPlayForEveryActorWithTheReason)
{
	struct FCase
	{
		EEndPlayReason::Type Reason;
		const char* Expected;
	};
	const FCase Cases[] = {
	    {EEndPlayReason::Quit, "actor:EndPlay Quit"},
	    {EEndPlayReason::LevelTransition, "actor:EndPlay LevelTransition"},
	    {EEndPlayReason::EndPlayInEditor, "actor:EndPlay EndPlayInEditor"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Expected);
		UWorld* Doomed = Driver.CreateWorld();
		Doomed->SpawnActor<ARecordingActor>();
		Doomed->SpawnActor<ARecordingActor>();
		RecordedEvents().clear();
		Driver.DestroyWorld(Doomed, Case.Reason);
		// Two actors were spawned, so the reason must appear exactly twice, once for each of them.
		EXPECT_EQ(EventsOf("actor:"), (std::vector<std::string>{Case.Expected, Case.Expected}));
		Driver.StepFrames(1);
	}
}

TEST_F(FActorLifeTest, BeginTearDownIsBroadcastWhileTheActorsStillPlay)
{
	UWorld* Doomed = Driver.CreateWorld();
	ARecordingActor* Actor = Doomed->SpawnActor<ARecordingActor>();
	bool bActorPlayedAtTearDown = false;
	int32 Actors = 0;
	// The delegate is global and the lambda holds references to locals of this test, so it has to
	// be removed before the test returns. It may also hear of other worlds, hence the check
	// against Doomed.
	const FDelegateHandle Handle = FWorldDelegates::OnWorldBeginTearDown.AddLambda(
	    [&](UWorld* World)
	    {
		    if (World == Doomed)
		    {
			    bActorPlayedAtTearDown = Actor->HasActorBegunPlay();
			    // Records whether the iterator finds a first actor, not how many there are.
			    Actors = TActorRange<AActor>(World).begin() ? 1 : 0;
			    RecordedEvents().push_back("world:BeginTearDown");
		    }
	    });
	RecordedEvents().clear();
	Driver.DestroyWorld(Doomed, EEndPlayReason::Quit);
	FWorldDelegates::OnWorldBeginTearDown.Remove(Handle);

	EXPECT_TRUE(bActorPlayedAtTearDown);
	EXPECT_EQ(Actors, 1);
	EXPECT_EQ(RecordedEvents().front(), "world:BeginTearDown");
	// The very next event is the actor's EndPlay, so the broadcast comes before play ends.
	EXPECT_EQ(RecordedEvents()[1], "actor:EndPlay Quit");
	// A world being torn down spawns nothing.
	EXPECT_EQ(Doomed->SpawnActor<AActor>(), nullptr);
}

TEST_F(FActorLifeTest, ActorIteratorFindsLiveActorsOfAClassInSpawnOrder)
{
	ATestWall* WallA = ATestWall::Place(World, FVector(0, 0, 0), FVector(10, 10, 10));
	// Spawned between the two walls, so the class filter has something to skip and the unfiltered
	// range has an order to prove.
	ARecordingActor* Recorder = World->SpawnActor<ARecordingActor>();
	ATestWall* WallB = ATestWall::Place(World, FVector(100, 0, 0), FVector(10, 10, 10));
	WallA->Tags.Add(FName("north"));

	std::vector<AActor*> Walls;
	for (TActorIterator<ATestWall> It(World); It; ++It)
	{
		Walls.push_back(*It);
	}
	EXPECT_EQ(Walls, (std::vector<AActor*>{WallA, WallB}));

	std::vector<AActor*> All;
	for (AActor* Actor : TActorRange<AActor>(World))
	{
		All.push_back(Actor);
	}
	EXPECT_EQ(All, (std::vector<AActor*>{WallA, Recorder, WallB}));
	// Tags are names, which compare without regard to case.
	EXPECT_TRUE(WallA->ActorHasTag(FName("NORTH")));
	EXPECT_FALSE(WallB->ActorHasTag(FName("north")));
	// Without a world the iterator is at its end from the start, so a loop over it does nothing.
	EXPECT_FALSE(TActorIterator<AActor>(nullptr));
}

TEST_F(FActorLifeTest, RolesFollowTheWorldsNetMode)
{
	for (const ENetMode Mode : {NM_Standalone, NM_DedicatedServer, NM_ListenServer, NM_Client})
	{
		UWorld* Net = Driver.CreateWorld(Mode);
		AActor* Actor = Net->SpawnActor<AActor>();
		EXPECT_EQ(Actor->GetNetMode(), Mode);
		// Spawned locally: its own authority until the networking layer says otherwise.
		EXPECT_TRUE(Actor->HasAuthority());
		EXPECT_EQ(Actor->GetRemoteRole(), ROLE_None);
		// Turning replication on changes the remote role from none to simulated proxy in all four
		// net modes, the client's included.
		Actor->SetReplicates(true);
		EXPECT_EQ(Actor->GetRemoteRole(), ROLE_SimulatedProxy);
	}
}

TEST_F(FActorLifeTest, SpawnRefusesWhatIsNotAnActorClass)
{
	// The typed null pointer picks the overload that takes the transform by pointer.
	EXPECT_EQ(World->SpawnActor(UBoxComponent::StaticClass(), static_cast<const FTransform*>(nullptr)),
	          nullptr);
	EXPECT_EQ(World->SpawnActor(nullptr, static_cast<const FTransform*>(nullptr)), nullptr);
	// ARecordingActor is an actor class but not an ATestWall, so a deferred spawn typed as
	// ATestWall must refuse it.
	EXPECT_EQ(World->SpawnActorDeferred<ATestWall>(ARecordingActor::StaticClass(), FTransform::Identity),
	          nullptr);
}
