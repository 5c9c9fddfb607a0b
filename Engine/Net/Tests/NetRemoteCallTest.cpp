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
