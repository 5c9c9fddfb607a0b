// The gather node: spent by the zone, grown back by its timer on the world's
// clock, readiness from its grow-back time, refused on a client.

#include "VandrelGatherNode.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "Logging/LogVerbosity.h"
#include "Misc/OutputDeviceCapture.h"
#include "TimerManager.h"
#include "UObject/Class.h"
#include "UObject/Property.h"
#include "VandrelLog.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Spawns a node and names it afterwards. The id appears in the node's log lines, which two of the
// tests match word for word. The world owns the actor, so no test deletes it.
AVandrelGatherNode* SpawnNode(UWorld* World, const TCHAR* Id)
{
	AVandrelGatherNode* Node = World->SpawnActor<AVandrelGatherNode>();
	Node->SetNodeId(FName(Id));
	return Node;
}

// A node that was never spent has a ready time of 0, which makes it ready from the first moment of
// the world's clock. It has no tick, since the timer brings it back.
TEST(VandrelGatherNode, FreshNode)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	AVandrelGatherNode* Node = World->SpawnActor<AVandrelGatherNode>();
	ASSERT_NE(Node, nullptr);
	EXPECT_TRUE(Node->GetNodeId().IsNone());
	EXPECT_FALSE(Node->IsSpent());
	EXPECT_EQ(Node->GetReadyAt(), 0.0);
	EXPECT_TRUE(Node->IsReadyAt(0.0));
	EXPECT_EQ(Node->SecondsUntilReady(0.0), 0.0);
	EXPECT_FALSE(Node->PrimaryActorTick.bCanEverTick);
	EXPECT_TRUE(Node->GetIsReplicated());
	EXPECT_FLOAT_EQ(Node->GetNetUpdateFrequency(), 1.0f);
	ASSERT_NE(Node->GetRootComponent(), nullptr);
	EXPECT_EQ(Node->GetRootComponent()->GetName(), TEXT("Root"));

	// Replication is read from the class's property data, as a missing registration would
	// otherwise go unnoticed on the server. bSpent has no condition, so clients keep hearing of
	// its changes.
	const FProperty* Spent = AVandrelGatherNode::StaticClass()->FindPropertyByName(FName(TEXT("bSpent")));
	ASSERT_NE(Spent, nullptr);
	EXPECT_TRUE(Spent->HasAnyPropertyFlags(CPF_Net));
	EXPECT_EQ(Spent->GetRepCondition(), COND_None);
	// The map's id and tags go with the zone's copy once: they never change in play.
	for (const TCHAR* Name : {TEXT("NodeId"), TEXT("Tags")})
	{
		const FProperty* Placed = AVandrelGatherNode::StaticClass()->FindPropertyByName(FName(Name));
		ASSERT_NE(Placed, nullptr) << FString(Name).ToUtf8();
		EXPECT_TRUE(Placed->HasAnyPropertyFlags(CPF_Net)) << FString(Name).ToUtf8();
		EXPECT_EQ(Placed->GetRepCondition(), COND_InitialOnly) << FString(Name).ToUtf8();
	}
}

// Spend takes the present time and the seconds to grow back, and keeps the later of the old and
// the new ready time. The timer is armed for the ready time less the time passed in.
TEST(VandrelGatherNode, SpendMovesReadinessOnlyLater)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	AVandrelGatherNode* Node = SpawnNode(World, TEXT("dezazar_reed_bed_1"));

	Node->Spend(10.0, 300.0);
	EXPECT_TRUE(Node->IsSpent());
	EXPECT_DOUBLE_EQ(Node->GetReadyAt(), 310.0);
	EXPECT_FALSE(Node->IsReadyAt(309.0));
	EXPECT_NEAR(Node->SecondsUntilReady(309.0), 1.0, 0.0001);
	EXPECT_TRUE(Node->IsReadyAt(310.0));
	EXPECT_EQ(Node->SecondsUntilReady(400.0), 0.0);
	EXPECT_NEAR(World->GetTimerManager().GetTimerRemaining(Node->GetRegrowTimer()), 300.0f, 0.001f);

	// A nearer grow-back asked later does not bring the node back sooner; the
	// timer is re-armed for what is left.
	Node->Spend(20.0, 100.0);
	// 20 + 100 is 120, earlier than the 310 already set, so 310 stays and the timer gets 310 - 20
	// = 290 seconds.
	EXPECT_DOUBLE_EQ(Node->GetReadyAt(), 310.0);
	EXPECT_FALSE(Node->IsReadyAt(309.0));
	EXPECT_NEAR(World->GetTimerManager().GetTimerRemaining(Node->GetRegrowTimer()), 290.0f, 0.001f);
	// Re-arming must replace the running timer. A second one left behind would fire on its own
	// schedule.
	EXPECT_EQ(World->GetTimerManager().Num(), 1);

	// A later one moves it.
	Node->Spend(50.0, 300.0);
	EXPECT_DOUBLE_EQ(Node->GetReadyAt(), 350.0);
}

TEST(VandrelGatherNode, GrowsBackOnTheWorldClock)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	AVandrelGatherNode* Node = SpawnNode(World, TEXT("reed_bed_2"));
	// Moves the clock off zero, so that a ready time counted from the world's start would differ
	// from one counted from the moment of spending.
	Driver.StepSeconds(1.0);

	FOutputDeviceCapture Capture;
	// The grown-back line is logged at Verbose, so the category has to be opened up for the
	// capture to see it.
	LogVandrel.SetVerbosity(ELogVerbosity::Verbose);
	const double Now = World->GetTimeSeconds();
	Node->Spend(Now, 2.0);
	Driver.StepSeconds(1.9);
	EXPECT_TRUE(Node->IsSpent());
	const bool bGrown = Driver.StepUntil([&] { return !Node->IsSpent(); }, 60);
	// Comes before the assert on purpose: a failed assert leaves the test at once, and the
	// category would stay verbose for the tests after it.
	LogVandrel.ResetToDefault();
	ASSERT_TRUE(bGrown);
	EXPECT_GE(World->GetTimeSeconds(), Now + 2.0 - 0.001);
	// Growing back clears bSpent but leaves the ready time where it was.
	EXPECT_DOUBLE_EQ(Node->GetReadyAt(), Now + 2.0);
	EXPECT_EQ(Capture.CountLine(TEXT("LogVandrel: Verbose: gather node reed_bed_2: grown back")), 1);

	// A paused world holds the node cut.
	Node->Spend(World->GetTimeSeconds(), 1.0);
	World->SetPaused(true);
	// Three seconds is well past the one-second grow-back, so the node would be back by now if the
	// timer ran on while paused.
	Driver.StepSeconds(3.0);
	EXPECT_TRUE(Node->IsSpent());
	World->SetPaused(false);
	EXPECT_TRUE(Driver.StepUntil([&] { return !Node->IsSpent(); }, 120));
}

// A negative time counts as 0, so the ready time is 42 itself. The timer still needs a small
// positive delay, because the timer manager clears a timer set to 0 or less. The node is therefore
// spent for a moment and returns within two frames.
TEST(VandrelGatherNode, NegativeRegrowComesBackAtOnce)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	AVandrelGatherNode* Node = SpawnNode(World, TEXT("reed_bed_3"));

	Node->Spend(42.0, -5.0);
	EXPECT_TRUE(Node->IsSpent());
	EXPECT_DOUBLE_EQ(Node->GetReadyAt(), 42.0);
	EXPECT_TRUE(World->GetTimerManager().IsTimerActive(Node->GetRegrowTimer()));
	EXPECT_NEAR(World->GetTimerManager().GetTimerRemaining(Node->GetRegrowTimer()), 0.001f, 0.0001f);
	Driver.StepFrames(2);
	EXPECT_FALSE(Node->IsSpent());
	EXPECT_DOUBLE_EQ(Node->GetReadyAt(), 42.0);
}

TEST(VandrelGatherNode, RefusedOnAClient)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Client);
	AVandrelGatherNode* Node = SpawnNode(World, TEXT("reed_bed_4"));
	// Takes authority away from the node, as on a real client, where Spend must change nothing and
	// start no timer.
	Node->SetRole(ROLE_SimulatedProxy);
	FOutputDeviceCapture Capture;

	Node->Spend(10.0, 300.0);
	EXPECT_FALSE(Node->IsSpent());
	EXPECT_EQ(Node->GetReadyAt(), 0.0);
	EXPECT_EQ(World->GetTimerManager().Num(), 0);
	EXPECT_EQ(Capture.CountLine(
	              TEXT("LogVandrel: Warning: gather node reed_bed_4: Spend asked on a client; ignored")),
	          1);
}

// The steps run past the half second at which the timer would have fired. A destroyed node must
// leave no timer behind to call back into it.
TEST(VandrelGatherNode, DestroyedWhileSpent)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	AVandrelGatherNode* Node = SpawnNode(World, TEXT("reed_bed_5"));
	Node->Spend(World->GetTimeSeconds(), 0.5);
	Node->Destroy();
	Driver.StepSeconds(1.0);
	EXPECT_EQ(World->GetTimerManager().Num(), 0);
}
} // namespace
