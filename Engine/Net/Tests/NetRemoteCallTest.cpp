// Remote calls: server calls from the owner only, validation that closes the
// sender, order and exactly-once delivery, client calls to the owner,
// multicasts to everyone, and calls made where they run.

#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

namespace
{
class NetRemoteCall : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Net.IsListening());
		Owner = Net.Join(TEXT("?Name=Aria"));
		ASSERT_NE(Owner, nullptr);
		Other = Net.Join(TEXT("?Name=Bran"));
		ASSERT_NE(Other, nullptr);
		FActorSpawnParameters Parameters;
		Parameters.Owner = Net.ZoneController(0);
		Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>(Parameters);
		ASSERT_TRUE(Net.StepUntil([&] { return Mine() != nullptr && Theirs() != nullptr; }));
	}

	ANetTestActor* Mine() const { return Owner->Copy<ANetTestActor>(Net.Zone, Actor); }
	ANetTestActor* Theirs() const { return Other->Copy<ANetTestActor>(Net.Zone, Actor); }

	FNetLoopback Net;
	FNetTestClient* Owner = nullptr;
	FNetTestClient* Other = nullptr;
	ANetTestActor* Actor = nullptr;
};
} // namespace

TEST_F(NetRemoteCall, ServerCallsFromTheOwnerArriveInOrderExactlyOnce)
{
	for (int32 Index = 0; Index < 50; ++Index)
	{
		Mine()->ServerAct(Index);
	}
	EXPECT_TRUE(Mine()->ActsRun.IsEmpty()) << "a client's server call does not run on the client";
	ASSERT_TRUE(Net.StepUntil([&] { return Actor->ActsRun.Num() >= 50; }));
	Net.Frames.StepFrames(10);
	TArray<int32> Expected;
	for (int32 Index = 0; Index < 50; ++Index)
	{
		Expected.Add(Index);
	}
	EXPECT_EQ(Actor->ActsRun, Expected);
}

TEST_F(NetRemoteCall, AServerCallFromAConnectionThatDoesNotOwnTheActorIsDropped)
{
	FOutputDeviceCapture Log;
	// The other client claims the actor as its own and calls.
	Theirs()->SetOwner(Other->Controller());
	Theirs()->ServerAct(5);
	// The owner's call after it still arrives, and the other client stays connected.
	Net.Frames.StepFrames(5);
	Mine()->ServerAct(6);
	ASSERT_TRUE(Net.StepUntil([&] { return Actor->ActsRun.Num() == 1; }));
	Net.Frames.StepFrames(5);
	EXPECT_EQ(Actor->ActsRun, TArray<int32>{6});
	EXPECT_EQ(Log.CountContaining(TEXT("ServerAct on ")), 1);
	EXPECT_TRUE(Other->IsJoined());
}

TEST_F(NetRemoteCall, AFailedValidationDropsTheCallAndClosesTheSender)
{
	struct FCase
	{
		const char* Name;
		std::function<void(ANetTestActor*)> Call;
		const TCHAR* Logged;
	};
	const FCase Cases[] = {
	    {"a number the validation refuses", [](ANetTestActor* Copy) { Copy->ServerAct(-1); },
	     TEXT("ServerAct_Validate")},
	    // Enumerations travel as raw bytes: the out-of-range value must reach the validation.
	    {"an enumeration byte no enumerator has",
	     [](ANetTestActor* Copy) { Copy->ServerLeave(static_cast<ENetTestLeaveKind>(2)); },
	     TEXT("ServerLeave_Validate")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FNetTestClient* Client = Net.Join(TEXT("?Name=Cara"));
		ASSERT_NE(Client, nullptr);
		FActorSpawnParameters Parameters;
		Parameters.Owner = Net.ZoneController(Net.Game->LoggedIn.Num() - 1);
		ANetTestActor* Target = Net.ZoneWorld->SpawnActor<ANetTestActor>(Parameters);
		ASSERT_TRUE(Net.StepUntil([&] { return Client->Copy<ANetTestActor>(Net.Zone, Target) != nullptr; }));
		const int32 Closed = Net.Game->ClosedWithController;

		FOutputDeviceCapture Log;
		Case.Call(Client->Copy<ANetTestActor>(Net.Zone, Target));
		ASSERT_TRUE(Net.StepUntil([&] { return Net.Game->ClosedWithController == Closed + 1; }));
		EXPECT_TRUE(Target->ActsRun.IsEmpty());
		EXPECT_TRUE(Target->LeavesRun.IsEmpty());
		int32 Errors = 0;
		for (const FCapturedLogLine& Line : Log.GetEntries())
		{
			Errors += Line.Verbosity == ELogVerbosity::Error && Line.Message.Contains(Case.Logged) ? 1 : 0;
		}
		EXPECT_EQ(Errors, 1);
		EXPECT_TRUE(Net.StepUntil([&] { return !Client->Failures.empty(); }))
		    << "the client hears it was dropped";
	}
	// The enumeration's valid values pass as they are.
	Mine()->ServerLeave(ENetTestLeaveKind::Linger);
	ASSERT_TRUE(Net.StepUntil([&] { return Actor->LeavesRun.Num() == 1; }));
	EXPECT_EQ(Actor->LeavesRun[0], ENetTestLeaveKind::Linger);
	EXPECT_TRUE(Owner->IsJoined());
}

TEST_F(NetRemoteCall, ActorReferencesInArgumentsResolveOnlyToActorsTheSenderWasSent)
{
	AActor* ZoneOnly = Net.ZoneWorld->SpawnActor<AActor>();
	Mine()->ServerPoint(Theirs() == nullptr ? nullptr : Mine());
	ASSERT_TRUE(Net.StepUntil([&] { return Actor->PointedAt.Num() == 1; }));
	EXPECT_EQ(Actor->PointedAt[0], Actor) << "the client's copy arrives as the zone's actor";

	// A client-side actor the zone does not know arrives null.
	AActor* ClientOnly = Owner->Context->World()->SpawnActor<AActor>();
	Mine()->ServerPoint(ClientOnly);
	ASSERT_TRUE(Net.StepUntil([&] { return Actor->PointedAt.Num() == 2; }));
	EXPECT_EQ(Actor->PointedAt[1], nullptr);
	EXPECT_NE(ZoneOnly, nullptr);
}

TEST_F(NetRemoteCall, AClientCallReachesTheOwningConnectionOnly)
{
	Actor->ClientTellOwner(TEXT("your ore is ready"));
	ASSERT_TRUE(Net.StepUntil([&] { return Mine()->ToldOwner.Num() == 1; }));
	Net.Frames.StepFrames(10);
	EXPECT_EQ(Str(Mine()->ToldOwner[0]), "your ore is ready");
	EXPECT_TRUE(Theirs()->ToldOwner.IsEmpty());
	EXPECT_TRUE(Actor->ToldOwner.IsEmpty()) << "it does not run on the zone";

	// Made where the actor is local (a client), it runs there.
	Theirs()->ClientTellOwner(TEXT("here"));
	EXPECT_EQ(Theirs()->ToldOwner.Num(), 1);
}

TEST_F(NetRemoteCall, AMulticastRunsOnTheZoneAndEveryClientThatHasTheActor)
{
	Actor->MulticastBoom(3);
	EXPECT_EQ(Actor->BoomsRun, TArray<int32>{3});
	ASSERT_TRUE(Net.StepUntil([&] { return Mine()->BoomsRun.Num() == 1 && Theirs()->BoomsRun.Num() == 1; }));
	EXPECT_EQ(Mine()->BoomsRun[0], 3);
	EXPECT_EQ(Theirs()->BoomsRun[0], 3);
}

TEST_F(NetRemoteCall, AServerCallMadeOnTheZoneRunsThereAfterItsValidation)
{
	FOutputDeviceCapture Log;
	Actor->ServerAct(4);
	Actor->ServerAct(-4);
	EXPECT_EQ(Actor->ActsRun, TArray<int32>{4});
	EXPECT_EQ(Log.CountContaining(TEXT("ServerAct_Validate")), 1);
	// A client that does not own an actor does not send its calls.
	Theirs()->ServerAct(9);
	Net.Frames.StepFrames(10);
	EXPECT_EQ(Actor->ActsRun, TArray<int32>{4});
}

TEST_F(NetRemoteCall, AClientCallsActorArgumentSpawnedThisFrameReachesTheOwnerBeforeTheCall)
{
	// Spawned and named in the same frame, as a possession hands over a new pawn:
	// the owner gets the actor first, so the argument is its copy, not null.
	ANetTestActor* Fresh = Net.ZoneWorld->SpawnActor<ANetTestActor>();
	Actor->ClientShow(Fresh);
	ASSERT_TRUE(Net.StepUntil([&] { return Mine()->ShownToOwner.Num() == 1; }));
	ANetTestActor* FreshCopy = Owner->Copy<ANetTestActor>(Net.Zone, Fresh);
	ASSERT_NE(FreshCopy, nullptr);
	EXPECT_EQ(Mine()->ShownToOwner[0], FreshCopy);

	// An actor that never replicates has nothing to send: it stays null.
	AActor* ZoneOnly = Net.ZoneWorld->SpawnActor<AActor>();
	Actor->ClientShow(ZoneOnly);
	ASSERT_TRUE(Net.StepUntil([&] { return Mine()->ShownToOwner.Num() == 2; }));
	EXPECT_EQ(Mine()->ShownToOwner[1], nullptr);
}

TEST_F(NetRemoteCall, AComponentsCallsTravelWithItsActor)
{
	// A multicast of a component runs on the zone and on the component of each
	// client's copy, its actor argument resolved there.
	Actor->Cue->MulticastCue(7, Actor);
	ASSERT_EQ(Actor->Cue->CuesRun.Num(), 1);
	ASSERT_TRUE(
	    Net.StepUntil([&] { return Mine()->Cue->CuesRun.Num() == 1 && Theirs()->Cue->CuesRun.Num() == 1; }));
	EXPECT_EQ(Mine()->Cue->CuesRun[0].Amount, 7);
	EXPECT_EQ(Mine()->Cue->CuesRun[0].Other, Mine());
	EXPECT_EQ(Theirs()->Cue->CuesRun[0].Other, Theirs());
	EXPECT_TRUE(Mine()->Quiet->CuesRun.IsEmpty()) << "a component is found by its name";

	// A client call of a component reaches its actor's owner only.
	Actor->Cue->ClientNote(TEXT("mine alone"));
	ASSERT_TRUE(Net.StepUntil([&] { return Mine()->Cue->NotesRun.Num() == 1; }));
	Net.Frames.StepFrames(10);
	EXPECT_EQ(Str(Mine()->Cue->NotesRun[0]), "mine alone");
	EXPECT_TRUE(Theirs()->Cue->NotesRun.IsEmpty());
	EXPECT_TRUE(Actor->Cue->NotesRun.IsEmpty());

	// A component that does not replicate keeps its calls to the zone, and says so.
	FOutputDeviceCapture Log;
	Actor->Quiet->MulticastCue(3, nullptr);
	EXPECT_EQ(Actor->Quiet->CuesRun.Num(), 1);
	Net.Frames.StepFrames(10);
	EXPECT_TRUE(Mine()->Quiet->CuesRun.IsEmpty());
	EXPECT_TRUE(Theirs()->Quiet->CuesRun.IsEmpty());
	EXPECT_EQ(Log.CountContaining(TEXT("the component does not replicate")), 2) << "once per connection";
	EXPECT_TRUE(Owner->IsJoined());
	EXPECT_TRUE(Other->IsJoined());
}
