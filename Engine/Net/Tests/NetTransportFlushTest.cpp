// The zone's flush on the transport's thread: the same frames reach the
// clients with it on and off; the switches keep it on the game thread; what
// ends a link right after a send hook (while that flush may still run) ends it
// cleanly; a connection the game closes in the middle of a frame goes, and the
// others go on.

#include "Async/ParallelFor.h"
#include "Engine/EngineLoop.h"
#include "Misc/ConfigCacheIni.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int32 ActorCount = 40;
constexpr int32 ScriptFrames = 120;
// The frame of the script in which the game closes the third client's connection.
constexpr int32 CloseFrame = 60;

// A zone with three joined clients and ActorCount actors they all see.
struct FFlushZone
{
	FNetLoopback Net;
	std::vector<FNetTestClient*> Clients;
	std::vector<ANetTestActor*> Actors;

	explicit FFlushZone(bool bThreaded)
	{
		if (Net.Zone == nullptr)
		{
			return;
		}
		Net.Zone->bThreadedFlush = bThreaded;
		for (const TCHAR* Name : {TEXT("?Name=Aria"), TEXT("?Name=Bran"), TEXT("?Name=Cora")})
		{
			if (FNetTestClient* Client = Net.Join(Name))
			{
				Clients.push_back(Client);
			}
		}
		for (int32 Index = 0; Index < ActorCount; ++Index)
		{
			ANetTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>(FActorSpawnParameters());
			Actor->Label = FString::Printf(TEXT("actor %d"), Index);
			Actors.push_back(Actor);
		}
	}

	bool IsReady() const { return Clients.size() == 3; }

	bool EveryClientHasEveryActor()
	{
		return Net.StepUntil(
		    [&]
		    {
			    for (const FNetTestClient* Client : Clients)
			    {
				    for (const ANetTestActor* Actor : Actors)
				    {
					    if (Client->Copy<ANetTestActor>(Net.Zone, Actor) == nullptr)
					    {
						    return false;
					    }
				    }
			    }
			    return true;
		    });
	}

	// What every client shows of every actor, and of its link, now.
	std::string Seen() const
	{
		std::string Text;
		for (const FNetTestClient* Client : Clients)
		{
			Text += Client->IsJoined() ? "joined" : "not joined";
			Text += " failures " + std::to_string(Client->Failures.size()) + ":";
			for (const ANetTestActor* Actor : Actors)
			{
				const ANetTestActor* Copy = Client->Copy<ANetTestActor>(Net.Zone, Actor);
				Text += Copy == nullptr ? std::string(" -")
				                        : " " + std::to_string(Copy->Health) + "/" + Str(Copy->Label) + "/" +
				                              std::to_string(Copy->BoomsRun.Num());
			}
			Text += "\n";
		}
		return Text + "zone connections " + std::to_string(Net.Zone->ClientConnections.Num());
	}
};

// The same game, frame by frame, with the flush on the transport's thread or
// on the game thread: what each client shows after each frame. The game's
// changes are made between the zone's receive and send (a hook after the
// zone's own): values, an unreliable multicast (a send outside the send
// hook), and at CloseFrame the close of the third client's connection.
std::vector<std::string> RunScript(bool bThreaded, int32& OutFramesHandedOver)
{
	std::vector<std::string> Frames;
	FFlushZone Zone(bThreaded);
	if (!Zone.IsReady() || !Zone.EveryClientHasEveryActor())
	{
		ADD_FAILURE() << "the zone and its clients did not start";
		return Frames;
	}
	UNetConnection* Third = Zone.Net.ZoneConnection(2);
	int32 Frame = 0;
	const int32 Hook = FEngineLoop::Get().AddFrameHook(
	    EFramePhase::NetReceive,
	    [&](float)
	    {
		    Zone.Actors[static_cast<size_t>(Frame % ActorCount)]->Health = Frame;
		    if (Frame % 7 == 0)
		    {
			    Zone.Actors[static_cast<size_t>((Frame * 3) % ActorCount)]->Label =
			        FString::Printf(TEXT("changed in frame %d"), Frame);
		    }
		    if (Frame % 11 == 0)
		    {
			    Zone.Actors[0]->MulticastBoom(Frame);
		    }
		    if (Frame == CloseFrame && Third != nullptr)
		    {
			    Third->Close();
		    }
	    });
	OutFramesHandedOver = 0;
	for (; Frame < ScriptFrames; ++Frame)
	{
		Zone.Net.Frames.StepFrames(1);
		OutFramesHandedOver += Zone.Net.Zone->IsFlushInFlight() ? 1 : 0;
		Frames.push_back(Zone.Seen());
	}
	FEngineLoop::Get().RemoveFrameHook(Hook);
	// The game's close reached its client, and the others kept every change.
	EXPECT_EQ(Zone.Clients[2]->Failures.size(), 1u);
	EXPECT_TRUE(Zone.Clients[0]->IsJoined());
	EXPECT_EQ(Zone.Clients[0]->Copy<ANetTestActor>(Zone.Net.Zone, Zone.Actors[0])->BoomsRun.Num(),
	          (ScriptFrames + 10) / 11);
	return Frames;
}
} // namespace

TEST(NetTransportFlush, ClientsSeeTheSameFramesWithTheFlushOnItsThreadOrOnTheGameThread)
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
	EXPECT_EQ(HandedOverThreaded, ScriptFrames) << "every frame's flush went to the transport's thread";
	EXPECT_EQ(HandedOverInline, 0);
}

TEST(NetTransportFlush, TheSwitchesKeepTheFlushOnTheGameThread)
{
	const TCHAR* const Section = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");
	struct FCase
	{
		const char* Name;
		// The engine ini's bThreadedFlush, when set.
		std::optional<bool> Configured;
		// -onethread: no parallel workers.
		bool bOneThread;
		bool bOnThread;
	};
	const FCase Cases[] = {
	    {"by default the flush goes to the transport's thread", std::nullopt, false, true},
	    {"the engine ini's bThreadedFlush=False", false, false, false},
	    {"the engine ini's bThreadedFlush=True", true, false, true},
	    {"-onethread", std::nullopt, true, false},
	};
	const int32 Workers = Vandrel::Async::GetParallelForWorkers();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		if (Case.Configured.has_value())
		{
			GConfig->SetBool(Section, TEXT("bThreadedFlush"), *Case.Configured, GEngineIni);
		}
		FNetLoopback Net;
		GConfig->RemoveKey(Section, TEXT("bThreadedFlush"), GEngineIni);
		ASSERT_TRUE(Net.IsListening());
		FNetTestClient* Client = Net.Join(TEXT("?Name=Aria"));
		ASSERT_NE(Client, nullptr);
		Vandrel::Async::SetParallelForWorkers(Case.bOneThread ? 0 : Workers);
		ANetTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>(FActorSpawnParameters());
		Net.Frames.StepFrames(1);
		EXPECT_EQ(Net.Zone->IsFlushInFlight(), Case.bOnThread);
		EXPECT_TRUE(Net.StepUntil([&] { return Client->Copy<ANetTestActor>(Net.Zone, Actor) != nullptr; }));
		Vandrel::Async::SetParallelForWorkers(Workers);
	}
}

// Each way of ending links (or using the transport), taken right after a send
// hook that handed a large flush to the transport's thread.
struct FEndCase
{
	const char* Name;
	void (*End)(FFlushZone& Zone);
	// Whether it uses the zone's transport (and so waits for its flush),
	// whether each client hears its link end, the zone's connections after,
	// and whether the zone still listens.
	bool bUsesZone;
	bool bClientsFail;
	int32 ConnectionsAfter;
	bool bZoneListens;
};

TEST(NetTransportFlush, LinksEndCleanlyRightAfterASendHook)
{
	const FEndCase Cases[] = {
	    {"the zone shuts its driver down", [](FFlushZone& Zone) { Zone.Net.Zone->Shutdown(); }, true, true, 0,
	     false},
	    {"the zone closes every connection",
	     [](FFlushZone& Zone)
	     {
		     for (UNetConnection* Connection : Zone.Net.Zone->ClientConnections)
		     {
			     Connection->Close();
		     }
	     },
	     true, true, 0, true},
	    {"every client leaves",
	     [](FFlushZone& Zone)
	     {
		     for (FNetTestClient* Client : Zone.Clients)
		     {
			     Client->Driver()->Shutdown();
		     }
	     },
	     false, false, 0, true},
	    {"the zone is asked for its bytes and port",
	     [](FFlushZone& Zone)
	     {
		     EXPECT_GT(Zone.Net.Zone->GetBytesSent(), 0u);
		     EXPECT_GT(Zone.Net.Zone->GetLocalPort(), 0);
	     },
	     true, false, 3, true},
	};
	for (const FEndCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FFlushZone Zone(true);
		ASSERT_TRUE(Zone.IsReady());
		ASSERT_TRUE(Zone.EveryClientHasEveryActor());
		// Enough to send that the flush is many datagrams.
		const FString Long = FString::ChrN(900, TEXT('x'));
		for (ANetTestActor* Actor : Zone.Actors)
		{
			Actor->Label = Long;
		}
		Zone.Net.Frames.StepFrames(1);
		ASSERT_TRUE(Zone.Net.Zone->IsFlushInFlight());
		Case.End(Zone);
		EXPECT_NE(Zone.Net.Zone->IsFlushInFlight(), Case.bUsesZone);
		// Each client hears the end of its link, or has every send of that frame.
		const auto HasLong = [&](const FNetTestClient* Client)
		{
			for (const ANetTestActor* Actor : Zone.Actors)
			{
				const ANetTestActor* Copy = Client->Copy<ANetTestActor>(Zone.Net.Zone, Actor);
				if (Copy == nullptr || Copy->Label != Long)
				{
					return false;
				}
			}
			return true;
		};
		EXPECT_TRUE(Zone.Net.StepUntil(
		    [&]
		    {
			    for (const FNetTestClient* Client : Zone.Clients)
			    {
				    if (Case.bClientsFail == Client->Failures.empty() ||
				        (Case.ConnectionsAfter > 0 && !HasLong(Client)))
				    {
					    return false;
				    }
			    }
			    return Zone.Net.Zone->ClientConnections.Num() == Case.ConnectionsAfter;
		    }));
		EXPECT_EQ(Zone.Net.Zone->GetLocalPort() > 0, Case.bZoneListens);
	}
}
