// What the zone receives on the transport's thread (from its send hook to its
// next receive): the game sees the same events in the same frames as when the
// game thread receives them all, none lost and in order per client, through
// calls from several clients, a join and a client that leaves with its calls
// in flight; and a driver that ends while its thread holds received packets
// ends cleanly.

#include "Engine/EngineLoop.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int32 StartingClients = 3;
constexpr int32 CallsPerFrame = 12;
constexpr int32 ScriptFrames = 40;
// The frame after which the last client leaves with its frame's calls in flight.
constexpr int32 LeaveFrame = 15;
// The frame in which another client starts to join.
constexpr int32 JoinFrame = 20;

// A zone with joined clients, each the owner of an actor it calls the zone on.
struct FCallZone : FNetOwnersZone
{
	explicit FCallZone(bool bThreaded) : FNetOwnersZone(bThreaded)
	{
		JoinOwners(StartingClients, TEXT("Caller"));
	}

	uint64 ReceivedOnThread() const { return Net.Zone->GetDatagramsReceivedOffGameThread(); }

	// Waits (within a deadline of the machine's time) until the zone's thread
	// has received datagrams past Before: what the clients sent is then in the
	// zone's queue, not in its socket.
	bool WaitForThreadToReceive(uint64 Before) const
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (ReceivedOnThread() <= Before)
		{
			if (std::chrono::steady_clock::now() > Deadline)
			{
				return false;
			}
			std::this_thread::yield();
		}
		return true;
	}

	// What the zone's game has seen, now; of the calls of the first Callers clients.
	std::string Seen(size_t Callers) const
	{
		std::string Text = "connections " + std::to_string(Net.Zone->ClientConnections.Num()) + " logins " +
		                   std::to_string(Net.Game->PostLogins) + " closed " +
		                   std::to_string(Net.Game->ClosedWithController) + ":";
		for (size_t Index = 0; Index < Callers; ++Index)
		{
			Text += " " + std::to_string(Actors[Index]->ActsRun.Num());
		}
		return Text;
	}
};

struct FScriptResult
{
	std::vector<std::string> Frames;
	uint64 ReceivedOnThread = 0;
};

// Every joined client calls the zone CallsPerFrame times a frame, numbered in
// turn; after LeaveFrame the last client's driver ends right after its calls
// went out (so that they may still be in the zone's queue when its goodbye
// comes), and at JoinFrame another client starts to join. In the threaded
// run each frame first waits for the zone's thread to have received some of
// what the clients sent, so that the thread's path is the one taken.
FScriptResult RunScript(bool bThreaded)
{
	FScriptResult Result;
	FCallZone Zone(bThreaded);
	if (!Zone.EveryClientHasItsActor(StartingClients))
	{
		ADD_FAILURE() << "the zone and its clients did not start";
		return Result;
	}
	std::vector<int32> Sent(StartingClients, 0);
	FNetTestClient* Leaving = Zone.Clients.back();
	FNetTestClient* Joining = nullptr;
	for (int32 Frame = 0; Frame < ScriptFrames; ++Frame)
	{
		for (size_t Index = 0; Index < static_cast<size_t>(StartingClients); ++Index)
		{
			ANetTestActor* Copy = Zone.Clients[Index]->IsJoined() ? Zone.CopyOf(Index) : nullptr;
			for (int32 Call = 0; Copy != nullptr && Call < CallsPerFrame; ++Call)
			{
				Copy->ServerAct(Sent[Index]++);
			}
		}
		if (Frame == JoinFrame)
		{
			Joining = &Zone.Net.StartJoin(TEXT("?Name=Late"));
		}
		const uint64 Before = Zone.ReceivedOnThread();
		Zone.Net.Frames.StepFrames(1);
		if (Frame == LeaveFrame)
		{
			Leaving->Driver()->Shutdown();
		}
		if (bThreaded)
		{
			EXPECT_TRUE(Zone.WaitForThreadToReceive(Before)) << "frame " << Frame;
		}
		// The leaving client's last calls may be in the zone's queue when its
		// goodbye comes (then they are handled), or in the socket with it (then
		// the transport drops them with the peer): its count is the same both
		// ways up to its leave only.
		Result.Frames.push_back(Zone.Seen(Frame <= LeaveFrame ? Zone.Actors.size() : Zone.Actors.size() - 1));
	}
	Result.ReceivedOnThread = Zone.ReceivedOnThread();
	// The clients that stayed had every call run, once, in the order made.
	for (size_t Index = 0; Index + 1 < static_cast<size_t>(StartingClients); ++Index)
	{
		EXPECT_TRUE(Zone.Net.StepUntil([&] { return Zone.Actors[Index]->ActsRun.Num() == Sent[Index]; }))
		    << "client " << Index << ": " << Zone.Actors[Index]->ActsRun.Num() << " of " << Sent[Index];
		for (int32 Call = 0; Call < Zone.Actors[Index]->ActsRun.Num(); ++Call)
		{
			EXPECT_EQ(Zone.Actors[Index]->ActsRun[Call], Call) << "client " << Index;
		}
	}
	// What of the leaving client's calls reached the zone came in order (all
	// but those of its last frame at least), and its connection went; the
	// late one joined.
	const TArray<int32>& LeftActs = Zone.Actors[StartingClients - 1]->ActsRun;
	EXPECT_GE(LeftActs.Num(), LeaveFrame * CallsPerFrame);
	EXPECT_LE(LeftActs.Num(), Sent[StartingClients - 1]);
	for (int32 Call = 0; Call < LeftActs.Num(); ++Call)
	{
		EXPECT_EQ(LeftActs[Call], Call);
	}
	EXPECT_TRUE(Zone.Net.StepUntil([&] { return Joining != nullptr && Joining->IsJoined(); }));
	EXPECT_EQ(Zone.Net.Zone->ClientConnections.Num(), StartingClients);
	return Result;
}
} // namespace

TEST(NetTransportReceive, TheZoneSeesTheSameEventsInTheSameFramesWhenItsThreadReceives)
{
	const FScriptResult Threaded = RunScript(true);
	const FScriptResult Inline = RunScript(false);
	ASSERT_EQ(Threaded.Frames.size(), static_cast<size_t>(ScriptFrames));
	ASSERT_EQ(Inline.Frames.size(), static_cast<size_t>(ScriptFrames));
	for (size_t Frame = 0; Frame < Threaded.Frames.size(); ++Frame)
	{
		ASSERT_EQ(Threaded.Frames[Frame], Inline.Frames[Frame]) << "frame " << Frame;
	}
	EXPECT_GT(Threaded.ReceivedOnThread, 0u);
	// With the flush on the game thread nothing is received off it.
	EXPECT_EQ(Inline.ReceivedOnThread, 0u);
}

// Each way a zone's driver ends while its thread holds packets it received
// and the game has not been given.
TEST(NetTransportReceive, ADriverEndsCleanlyWhileItsThreadHoldsReceivedPackets)
{
	struct FCase
	{
		const char* Name;
		void (*End)(FCallZone& Zone);
	};
	const FCase Cases[] = {
	    {"the zone shuts its driver down", [](FCallZone& Zone) { Zone.Net.Zone->Shutdown(); }},
	    {"the zone's world goes, and its driver with it",
	     [](FCallZone& Zone)
	     {
		     GEngine->DestroyWorldContext(*Zone.Net.ZoneContext);
		     Zone.Net.ZoneContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
		     Zone.Net.ZoneWorld = nullptr;
		     Zone.Net.Zone = nullptr;
	     }},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FCallZone Zone(true);
		ASSERT_EQ(Zone.Clients.size(), static_cast<size_t>(StartingClients));
		ASSERT_TRUE(Zone.EveryClientHasItsActor(StartingClients));
		for (size_t Index = 0; Index < Zone.Clients.size(); ++Index)
		{
			for (int32 Call = 0; Call < CallsPerFrame; ++Call)
			{
				Zone.CopyOf(Index)->ServerAct(Call);
			}
		}
		const uint64 Before = Zone.ReceivedOnThread();
		const int32 ActsBefore = Zone.Actors[0]->ActsRun.Num();
		Zone.Net.Frames.StepFrames(1);
		ASSERT_TRUE(Zone.Net.Zone->IsFlushInFlight());
		ASSERT_TRUE(Zone.WaitForThreadToReceive(Before));
		Case.End(Zone);
		// Every client hears its link end.
		EXPECT_TRUE(Zone.EveryClientHeardItsLinkEnd());
		if (Zone.Net.Zone != nullptr)
		{
			EXPECT_EQ(Zone.Net.Zone->GetLocalPort(), 0);
			EXPECT_EQ(Zone.Actors[0]->ActsRun.Num(), ActsBefore) << "nothing received was given to the game";
		}
	}
}
