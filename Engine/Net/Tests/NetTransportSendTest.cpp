// A zone's messages whose packets the transport's thread makes with its
// flush: each client sees the same frames as when the game thread makes them,
// and a message sent after a frame's batch (a call naming an actor that batch
// brings) follows it; what ends a link while messages wait to be made (the
// zone's close, a client's leave, the driver's shut-down) ends it cleanly,
// the messages before a close going before its goodbye.

#include "Engine/EngineLoop.h"
#include "Logging/LogMacros.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int32 ClientCount = 3;
constexpr int32 ScriptFrames = 60;

// A zone with joined clients, each the owner of an actor the zone calls it on.
struct FSendZone : FNetOwnersZone
{
	explicit FSendZone(bool bThreaded) : FNetOwnersZone(bThreaded) { JoinOwners(ClientCount, TEXT("Told")); }

	bool IsReady() { return EveryClientHasItsActor(ClientCount); }
};

// Each frame the zone changes its actors and spawns one (in the receive
// phase, before its replication), then, after its send hook (the batch of
// the frame gone to the transport), calls each client on its own actor: an
// unreliable multicast now and then, a reliable call naming the actor just
// spawned (which the client resolves only when the batch that brings it came
// first) and one with text. What each client shows after each frame.
std::vector<std::string> RunScript(bool bThreaded, int32& OutFramesHandedOver)
{
	std::vector<std::string> Frames;
	FSendZone Zone(bThreaded);
	if (!Zone.IsReady())
	{
		ADD_FAILURE() << "the zone and its clients did not start";
		return Frames;
	}
	int32 Frame = 0;
	// Each client's actors spawned by the script and not yet named to it.
	std::vector<std::vector<ANetTestActor*>> Unnamed(Zone.Clients.size());
	const int32 Before = FEngineLoop::Get().AddFrameHook(
	    EFramePhase::NetReceive,
	    [&](float)
	    {
		    for (ANetTestActor* Actor : Zone.Actors)
		    {
			    Actor->Label = FString::Printf(TEXT("frame %d"), Frame);
		    }
		    ANetTestActor* Spawned = Zone.Net.ZoneWorld->SpawnActor<ANetTestActor>(FActorSpawnParameters());
		    Spawned->Health = Frame;
		    for (std::vector<ANetTestActor*>& Actors : Unnamed)
		    {
			    Actors.push_back(Spawned);
		    }
	    });
	const int32 After = FEngineLoop::Get().AddFrameHook(
	    EFramePhase::NetSend,
	    [&](float)
	    {
		    if (Frame % 5 == 0)
		    {
			    Zone.Actors[0]->MulticastBoom(Frame);
		    }
		    for (size_t Index = 0; Index < Zone.Actors.size(); ++Index)
		    {
			    // Named in the frame whose batch brings it to the client.
			    const UNetConnection* Connection = Zone.Net.ZoneConnection(static_cast<int32>(Index));
			    std::vector<ANetTestActor*>& Actors = Unnamed[Index];
			    while (!Actors.empty() && Connection->HasActorChannel(Actors.front()))
			    {
				    Zone.Actors[Index]->ClientShow(Actors.front());
				    Actors.erase(Actors.begin());
			    }
			    Zone.Actors[Index]->ClientTellOwner(FString::Printf(TEXT("after frame %d"), Frame));
		    }
	    });
	OutFramesHandedOver = 0;
	for (; Frame < ScriptFrames; ++Frame)
	{
		Zone.Net.Frames.StepFrames(1);
		OutFramesHandedOver += Zone.Net.Zone->IsFlushInFlight() ? 1 : 0;
		std::string Text;
		for (size_t Index = 0; Index < Zone.Clients.size(); ++Index)
		{
			const ANetTestActor* Copy = Zone.CopyOf(Index);
			if (Copy == nullptr)
			{
				Text += "-\n";
				continue;
			}
			Text += Str(Copy->Label) + " told " + std::to_string(Copy->ToldOwner.Num()) +
			        (Copy->ToldOwner.IsEmpty() ? std::string() : " " + Str(Copy->ToldOwner.Last())) +
			        " booms " + std::to_string(Copy->BoomsRun.Num()) + " shown";
			for (const AActor* Shown : Copy->ShownToOwner)
			{
				const ANetTestActor* Actor = Cast<ANetTestActor>(Shown);
				Text += Actor == nullptr ? std::string(" null") : " " + std::to_string(Actor->Health);
			}
			Text += "\n";
		}
		Frames.push_back(Text);
	}
	FEngineLoop::Get().RemoveFrameHook(Before);
	FEngineLoop::Get().RemoveFrameHook(After);
	// Every call named an actor the client already had.
	for (size_t Index = 0; Index < Zone.Clients.size(); ++Index)
	{
		const ANetTestActor* Copy = Zone.CopyOf(Index);
		EXPECT_NE(Copy, nullptr) << "client " << Index;
		EXPECT_GE(Copy != nullptr ? Copy->ShownToOwner.Num() : 0, ScriptFrames / 2) << "client " << Index;
		for (int32 Call = 0; Copy != nullptr && Call < Copy->ShownToOwner.Num(); ++Call)
		{
			const ANetTestActor* Shown = Cast<ANetTestActor>(Copy->ShownToOwner[Call]);
			EXPECT_NE(Shown, nullptr) << "client " << Index << ", call " << Call;
			EXPECT_EQ(Shown != nullptr ? Shown->Health : -1, Call) << "client " << Index;
		}
	}
	return Frames;
}

// A zone with every client's owned actor on every client, and the flush of a
// frame just handed to the transport's thread.
struct FQueuedZone : FSendZone
{
	FQueuedZone() : FSendZone(true) {}

	bool StepWithFlushInFlight()
	{
		Net.Frames.StepFrames(1);
		return Net.Zone->IsFlushInFlight();
	}
};
} // namespace

TEST(NetTransportSend, ClientsSeeTheSameFramesWithThePacketsMadeOnTheTransportsThreadOrTheGameThread)
{
	int32 HandedOverThreaded = 0;
	int32 HandedOverInline = 0;
	const std::vector<std::string> Threaded = RunScript(true, HandedOverThreaded);
	const std::vector<std::string> Inline = RunScript(false, HandedOverInline);
	ASSERT_EQ(Threaded.size(), static_cast<size_t>(ScriptFrames));
	ASSERT_EQ(Inline.size(), static_cast<size_t>(ScriptFrames));
	for (size_t Frame = 0; Frame < Threaded.size(); ++Frame)
	{
		ASSERT_EQ(Threaded[Frame], Inline[Frame]) << "frame " << Frame;
	}
	EXPECT_EQ(HandedOverThreaded, ScriptFrames);
	EXPECT_EQ(HandedOverInline, 0);
}

// The zone closes a connection right after saying something to it, in the
// frame (the message waiting to be made) and between frames (the flush
// still on the thread): the client hears the message, then the goodbye.
TEST(NetTransportSend, MessagesBeforeACloseGoBeforeItsGoodbye)
{
	struct FCase
	{
		const char* Name;
		// In the zone's frame (between its receive and send) rather than right after its send hook.
		bool bInFrame;
	};
	const FCase Cases[] = {{"in the zone's frame", true}, {"right after the zone's send hook", false}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FQueuedZone Zone;
		ASSERT_TRUE(Zone.IsReady());
		UNetConnection* Leaving = Zone.Net.ZoneConnection(0);
		ASSERT_NE(Leaving, nullptr);
		const auto Close = [&]
		{
			Zone.Actors[0]->ClientTellOwner(TEXT("goodbye"));
			Zone.Actors[1]->ClientTellOwner(TEXT("stay"));
			Leaving->Close();
		};
		int32 Hook = 0;
		if (Case.bInFrame)
		{
			Hook = FEngineLoop::Get().AddFrameHook(EFramePhase::NetReceive,
			                                       [&](float)
			                                       {
				                                       if (Leaving != nullptr)
				                                       {
					                                       Close();
					                                       Leaving = nullptr;
				                                       }
			                                       });
			Zone.Net.Frames.StepFrames(1);
		}
		else
		{
			ASSERT_TRUE(Zone.StepWithFlushInFlight());
			Close();
		}
		// What the leaving client was told, read after its receive (its
		// world goes with the travel that follows the lost link).
		TArray<FString> Told;
		const int32 Reader =
		    FEngineLoop::Get().AddFrameHook(EFramePhase::NetReceive,
		                                    [&](float)
		                                    {
			                                    if (const ANetTestActor* Copy = Zone.CopyOf(0))
			                                    {
				                                    Told = Copy->ToldOwner;
			                                    }
		                                    });
		ASSERT_TRUE(Zone.Net.StepUntil([&] { return !Zone.Clients[0]->Failures.empty(); }));
		FEngineLoop::Get().RemoveFrameHook(Reader);
		EXPECT_EQ(Told, TArray<FString>{TEXT("goodbye")});
		EXPECT_TRUE(Zone.Net.StepUntil([&] { return Zone.CopyOf(1)->ToldOwner.Num() == 1; }));
		EXPECT_TRUE(Zone.Clients[1]->IsJoined());
		EXPECT_TRUE(Zone.Clients[1]->Failures.empty());
		if (Hook != 0)
		{
			FEngineLoop::Get().RemoveFrameHook(Hook);
		}
	}
}

// A client leaves while the zone has messages for it waiting to be made
// (said between frames, the zone's thread having seen the goodbye), and
// another joins at once, perhaps into the slot its peer had: the messages
// are dropped without a word, the others' arrive, and the newcomer joins
// and hears nothing meant for the one that left.
TEST(NetTransportSend, MessagesForAClientThatLeftAreDroppedAndReachNoNewcomer)
{
	FQueuedZone Zone;
	ASSERT_TRUE(Zone.IsReady());
	FNetTestClient& Newcomer = Zone.Net.StartJoin(TEXT("?Name=Newcomer"));
	const uint64 GoneBefore = Zone.Net.Zone->GetDisconnectsReceivedOffGameThread();
	ASSERT_TRUE(Zone.StepWithFlushInFlight());
	Zone.Clients[0]->Driver()->Shutdown();
	// The goodbye reaches the zone's thread (within a deadline of the machine's time).
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (Zone.Net.Zone->GetDisconnectsReceivedOffGameThread() <= GoneBefore &&
	       std::chrono::steady_clock::now() < Deadline)
	{
		std::this_thread::yield();
	}
	ASSERT_GT(Zone.Net.Zone->GetDisconnectsReceivedOffGameThread(), GoneBefore);
	ASSERT_TRUE(Zone.Net.Zone->IsFlushInFlight());
	FOutputDeviceCapture Log;
	for (int32 Call = 0; Call < 5; ++Call)
	{
		for (ANetTestActor* Actor : Zone.Actors)
		{
			Actor->ClientTellOwner(FString::Printf(TEXT("call %d"), Call));
			Actor->MulticastBoom(Call);
		}
	}
	EXPECT_TRUE(Zone.Net.StepUntil(
	    [&]
	    {
		    return Newcomer.IsJoined() && Zone.Net.Zone->ClientConnections.Num() == ClientCount &&
		           Zone.CopyOf(1)->ToldOwner.Num() == 5 && Zone.CopyOf(2)->ToldOwner.Num() == 5;
	    }));
	EXPECT_TRUE(Newcomer.Failures.empty());
	EXPECT_EQ(Log.CountContaining(TEXT("could not be queued")), 0);
	for (size_t Index = 1; Index < Zone.Clients.size(); ++Index)
	{
		EXPECT_TRUE(Zone.Clients[Index]->Failures.empty());
	}
}

// Each way a zone's driver ends while messages wait to be made (said in the
// frame or right after its send hook, the flush on the thread): every client
// hears its link end, and the driver ends cleanly.
TEST(NetTransportSend, ADriverEndsCleanlyWithMessagesWaitingToBeMade)
{
	struct FCase
	{
		const char* Name;
		void (*End)(FSendZone& Zone);
		// Said and ended in the zone's frame (between its receive and send),
		// else right after its send hook.
		bool bInFrame;
	};
	const auto Shutdown = [](FSendZone& Zone) { Zone.Net.Zone->Shutdown(); };
	const FCase Cases[] = {
	    {"the zone shuts its driver down in its frame", Shutdown, true},
	    {"the zone shuts its driver down after its send hook", Shutdown, false},
	    {"the zone's world goes, and its driver with it",
	     [](FSendZone& Zone)
	     {
		     GEngine->DestroyWorldContext(*Zone.Net.ZoneContext);
		     Zone.Net.ZoneContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
		     Zone.Net.ZoneWorld = nullptr;
		     Zone.Net.Zone = nullptr;
	     },
	     false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FQueuedZone Zone;
		ASSERT_TRUE(Zone.IsReady());
		const auto SayAndEnd = [&]
		{
			for (ANetTestActor* Actor : Zone.Actors)
			{
				Actor->ClientTellOwner(FString::ChrN(3000, TEXT('x')));
				Actor->MulticastBoom(1);
			}
			Case.End(Zone);
		};
		if (Case.bInFrame)
		{
			bool bEnded = false;
			const int32 Hook = FEngineLoop::Get().AddFrameHook(EFramePhase::NetReceive,
			                                                   [&](float)
			                                                   {
				                                                   if (!bEnded)
				                                                   {
					                                                   bEnded = true;
					                                                   SayAndEnd();
				                                                   }
			                                                   });
			Zone.Net.Frames.StepFrames(1);
			FEngineLoop::Get().RemoveFrameHook(Hook);
		}
		else
		{
			ASSERT_TRUE(Zone.StepWithFlushInFlight());
			SayAndEnd();
		}
		EXPECT_TRUE(Zone.EveryClientHeardItsLinkEnd());
		if (Zone.Net.Zone != nullptr)
		{
			EXPECT_EQ(Zone.Net.Zone->GetLocalPort(), 0);
		}
	}
}
