// A zone whose transport's thread received between its frames receives up to
// each frame (a last slice of its receiving while the game handles what came
// before): the game thread reads nothing of the socket itself, and every
// client's calls are handled in the frame after the one that sent them, as
// when the game thread reads them all; a client's goodbye makes the game
// thread read that frame's rest itself, as before.

#include "Engine/EngineLoop.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
constexpr int32 ClientCount = 3;
constexpr int32 CallsPerFrame = 8;
constexpr int32 ScriptFrames = 30;
// The frame after which the last client leaves.
constexpr int32 LeaveFrame = 12;

struct FCallers : FNetOwnersZone
{
	// What the zone's thread had received when its flush was handed over:
	// read in a send hook between the zone's and its clients' (made before
	// the clients join, after the zone).
	uint64 AtHandOver = 0;
	int32 HandOverHook = 0;

	explicit FCallers(bool bThreaded) : FNetOwnersZone(bThreaded)
	{
		if (Net.Zone == nullptr)
		{
			return;
		}
		HandOverHook =
		    FEngineLoop::Get().AddFrameHook(EFramePhase::NetSend, [this](float)
		                                    { AtHandOver = Net.Zone->GetDatagramsReceivedOffGameThread(); });
		JoinOwners(ClientCount, TEXT("Caller"));
	}

	~FCallers()
	{
		if (HandOverHook != 0)
		{
			FEngineLoop::Get().RemoveFrameHook(HandOverHook);
		}
	}

	bool IsReady() { return EveryClientHasItsActor(ClientCount); }
};
} // namespace

TEST(NetTransportLastSlice, TheGameThreadReadsNothingWhileTheThreadReceivesUpToEachFrame)
{
	for (const bool bThreaded : {true, false})
	{
		SCOPED_TRACE(bThreaded ? "the zone's thread receives" : "the game thread receives");
		FCallers Zone(bThreaded);
		ASSERT_TRUE(Zone.IsReady());
		// A frame for the joins' last words to settle.
		Zone.Net.Frames.StepFrames(2);
		std::vector<int32> Sent(ClientCount, 0);
		std::vector<int32> SentBefore(ClientCount, 0);
		uint64 ReadByGameThread = Zone.Net.Zone->GetDatagramsReceivedOnGameThread();
		for (int32 Frame = 0; Frame < ScriptFrames; ++Frame)
		{
			for (size_t Index = 0; Index < Zone.Clients.size(); ++Index)
			{
				ANetTestActor* Copy = Zone.Clients[Index]->IsJoined() ? Zone.CopyOf(Index) : nullptr;
				for (int32 Call = 0; Copy != nullptr && Call < CallsPerFrame; ++Call)
				{
					Copy->ServerAct(Sent[Index]++);
				}
			}
			Zone.Net.Frames.StepFrames(1);
			if (Frame == LeaveFrame)
			{
				Zone.Clients.back()->Driver()->Shutdown();
			}
			// The thread receives some of what the clients sent after its
			// flush before the next frame (within a deadline of the machine's
			// time), as a zone's thread does in the wait for its next tick.
			const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
			while (bThreaded && Zone.Net.Zone->GetDatagramsReceivedOffGameThread() <= Zone.AtHandOver &&
			       std::chrono::steady_clock::now() < Deadline)
			{
				std::this_thread::yield();
			}
			// The calls sent before the last frame, every one of them, and no later ones.
			for (size_t Index = 0; Index + 1 < Zone.Clients.size(); ++Index)
			{
				EXPECT_EQ(Zone.Actors[Index]->ActsRun.Num(), SentBefore[Index])
				    << "frame " << Frame << ", client " << Index;
			}
			SentBefore = Sent;
			const uint64 Read = Zone.Net.Zone->GetDatagramsReceivedOnGameThread();
			// Each frame after the first follows a wait in which the thread
			// received (before the first, it may have had nothing to). The
			// goodbye is handled in the frame after the leave; in that frame
			// the game thread reads what followed it itself.
			if (bThreaded && Frame > 0 && Frame != LeaveFrame + 1)
			{
				EXPECT_EQ(Read, ReadByGameThread) << "frame " << Frame;
			}
			ReadByGameThread = Read;
		}
		EXPECT_EQ(Zone.Net.Zone->ClientConnections.Num(), ClientCount - 1);
		if (!bThreaded)
		{
			EXPECT_GT(Zone.Net.Zone->GetDatagramsReceivedOnGameThread(), 0u);
		}
	}
}
