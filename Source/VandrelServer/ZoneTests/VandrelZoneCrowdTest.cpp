// The zone server program with crowds on loopback: many ticketed players each
// from a loopback address of its own seated on the shipped configuration, and
// a ticketed player's join while a crowd from many addresses holds joining
// places it never uses, or floods the zone with connects it never answers.

#include "Misc/ConfigCacheIni.h"
#include "NetHostilePeer.h"
#include "VandrelZoneOwnClient.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace
{
using namespace VandrelZoneTests;

const TCHAR* const NetSection = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");

// This process as many game clients at once, each joining from a loopback
// address of its own (as players on as many machines would).
class FOwnCrowd
{
public:
	FOwnCrowd()
	{
		InstallClientTravel(FString(VANDREL_FIXTURE_DIR "/Content"));
		GEngine = NewObject<UEngine>();
	}
	~FOwnCrowd()
	{
		for (FWorldContext* Context : Contexts)
		{
			GEngine->DestroyWorldContext(*Context);
		}
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
		RemoveClientTravel();
	}

	// A client joining Address ("127.0.0.1:<port>?...") from From.
	void Join(const FString& Address, const FString& From)
	{
		FWorldContext& Context = GEngine->CreateNewWorldContext(EWorldType::Game);
		Contexts.push_back(&Context);
		// The join's driver is made inside Browse, and reads its address then.
		GConfig->SetString(NetSection, TEXT("LocalAddress"), *From, GEngineIni);
		FString Error;
		GEngine->Browse(Context, FURL(nullptr, *Address, TRAVEL_Absolute), Error);
		GConfig->RemoveKey(NetSection, TEXT("LocalAddress"), GEngineIni);
	}

	int32 Joined() const
	{
		int32 Count = 0;
		for (const FWorldContext* Context : Contexts)
		{
			const UWorld* World = Context->World();
			const UNetDriver* Net =
			    World != nullptr && Context->PendingNetGame == nullptr ? World->GetNetDriver() : nullptr;
			Count += Net != nullptr && !Net->IsServer() && Net->ServerConnection != nullptr &&
			                 Net->ServerConnection->GetConnectionState() == USOCK_Open
			             ? 1
			             : 0;
		}
		return Count;
	}

	// Frames of every client, each followed by a short wait for the first's socket, until Condition holds
	// or a generous real deadline passes.
	bool FramesUntil(const std::function<bool()>& Condition)
	{
		const auto End = std::chrono::steady_clock::now() + Deadline;
		while (!Condition())
		{
			if (std::chrono::steady_clock::now() > End)
			{
				return false;
			}
			Frames.StepFrames(1);
			if (UNetDriver* Net = Contexts.empty() ? nullptr : ClientNetDriver(*Contexts.front()))
			{
				Net->WaitForPackets(5);
			}
		}
		return true;
	}

	FVandrelTestDriver Frames;
	std::vector<FWorldContext*> Contexts;
};

class VandrelZoneCrowd : public FZoneProgramTest
{
protected:
	// The zone on the shipped configuration, redeeming with Services, on Map.
	std::unique_ptr<FProgram> Zone(FZoneServices& Services, const std::string& Map, int& OutPort)
	{
		const fs::path Project = MakeZoneProject("zone");
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
		return StartZone(Project, Map, {}, OutPort);
	}
	// The same, with a grant of its own character scripted for each of Tickets tickets "tk-<k>".
	std::unique_ptr<FProgram> TicketedZone(FZoneServices& Services, int32 Tickets, int& OutPort)
	{
		for (int32 Index = 0; Index < Tickets; ++Index)
		{
			Services.Script("tk-" + std::to_string(Index),
			                FFakeAnswer::Json(200, Grant("char-" + std::to_string(Index))));
		}
		return Zone(Services, "Landing", OutPort);
	}
	// A development client joins the zone at Port with ticket "tk-<Index>" from
	// a machine of its own (127.0.9.<Index + 1>), and leaves; the seconds from
	// its start of joining to its join.
	double JoinAsPlayer(int Port, int32 Index)
	{
		std::unique_ptr<FProgram> Client =
		    Join(Port, "?ZoneTicket=tk-" + std::to_string(Index), "client-" + std::to_string(Index), {},
		         "127.0.9." + std::to_string(Index + 1));
		EXPECT_TRUE(Client->WaitForLog("VandrelDev ready: joining")) << Client->Log();
		const auto Start = std::chrono::steady_clock::now();
		EXPECT_EQ(JoinOutcome(*Client, Port), "") << Client->Log();
		const double Seconds =
		    std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
		Stop(*Client);
		return Seconds;
	}
};

// The game's network version for this process's own senders, while it lives.
struct FGameNetworkVersion
{
	FGameNetworkVersion() { InstallClientTravel(FString(VANDREL_FIXTURE_DIR "/Content")); }
	~FGameNetworkVersion() { RemoveClientTravel(); }
};

// Senders on a thread of their own until the test is done with them.
class FSenders
{
public:
	explicit FSenders(std::function<void()> InEachRound)
	    : EachRound(std::move(InEachRound)), Thread([this] { Run(); })
	{
	}
	~FSenders()
	{
		bStop = true;
		Thread.join();
	}

private:
	void Run()
	{
		while (!bStop)
		{
			EachRound();
			std::this_thread::sleep_for(2ms);
		}
	}
	std::function<void()> EachRound;
	std::atomic<bool> bStop{false};
	std::thread Thread;
};
} // namespace

TEST_F(VandrelZoneCrowd, SeventyTicketedPlayersFromAsManyMachinesAreAllSeatedOnTheShippedConfiguration)
{
	constexpr int32 Players = 70;
	FZoneServices Services;
	int Port = 0;
	std::unique_ptr<FProgram> Server = TicketedZone(Services, Players, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	EXPECT_TRUE(
	    Server->WaitForLog("LogNet: net: 150 seats (the game's ceiling), and 64 places for connections "
	                       "still joining"))
	    << Server->Log();
	{
		FOwnCrowd Crowd;
		// In waves that each fit the places for connections still joining.
		for (int32 Index = 0; Index < Players; ++Index)
		{
			Crowd.Join(FString::Printf(TEXT("127.0.0.1:%d?Name=P%d?ZoneTicket=tk-%d"), Port, Index, Index),
			           FString::Printf(TEXT("127.0.6.%d"), Index + 1));
			if ((Index + 1) % 35 == 0)
			{
				ASSERT_TRUE(Crowd.FramesUntil([&] { return Crowd.Joined() == Index + 1; }))
				    << Crowd.Joined() << " of " << Index + 1 << " joined\n"
				    << Server->Log();
			}
		}
		EXPECT_TRUE(Server->WaitForLog(" joined as VandrelPlayerController_", Players)) << Server->Log();
		EXPECT_EQ(CountOf(Server->Log(), "The zone is full"), 0u);
		EXPECT_EQ(Services.Redemptions(), static_cast<size_t>(Players));
	}
	Stop(*Server);
}

TEST_F(VandrelZoneCrowd, TicketedPlayersGetInWhileFiftyAddressesHoldJoiningPlacesTheyNeverUse)
{
	constexpr int32 Joins = 3;
	FZoneServices Services;
	int Port = 0;
	std::unique_ptr<FProgram> Server = TicketedZone(Services, Joins, Port);
	ASSERT_GT(Port, 0) << Server->Log();

	// Each address holds all it may have joining, each connection opened
	// again as soon as the zone closes it: as fast as the zone lets it.
	const FGameNetworkVersion Version;
	std::vector<std::unique_ptr<FNetStalledJoiner>> Holders;
	for (int32 Address = 0; Address < 50; ++Address)
	{
		for (int32 Index = 0; Index < UNetDriver::DefaultMaxPendingConnectionsPerAddress; ++Index)
		{
			Holders.push_back(
			    std::make_unique<FNetStalledJoiner>(Port, "127.0.7." + std::to_string(Address + 1)));
		}
	}
	{
		FSenders Crowd(
		    [&]
		    {
			    for (const auto& Holder : Holders)
			    {
				    Holder->Pump();
			    }
		    });
		// Until the crowd has held every place for a few seconds, its places
		// going to its own newcomers.
		ASSERT_TRUE(Server->WaitForLog("their joining places were taken by newcomers", 3)) << Server->Log();
		for (int32 Index = 0; Index < Joins; ++Index)
		{
			SCOPED_TRACE(Index);
			std::cout << "a ticketed join took " << JoinAsPlayer(Port, Index)
			          << " s while the crowd held its places\n";
		}
	}
	EXPECT_TRUE(Server->WaitForLog(" joined as VandrelPlayerController_", Joins)) << Server->Log();
	EXPECT_GE(CountOf(Server->Log(), "net: 127.0.9."), static_cast<size_t>(Joins))
	    << "each from its own address";
	int32 Closed = 0;
	for (const auto& Holder : Holders)
	{
		Closed += Holder->Closed;
	}
	EXPECT_GE(Closed, UNetDriver::DefaultMaxPendingConnections) << "the crowd held every place it could";
	Stop(*Server);
}

TEST_F(VandrelZoneCrowd, UnansweredConnectsFromManySourcesDoNotSlowJoins)
{
	constexpr int32 Joins = 5;
	FZoneServices Services;
	int Port = 0;
	std::unique_ptr<FProgram> Server = TicketedZone(Services, Joins, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	{
		// Two hundred connects a second from fifty addresses, none ever answered.
		int32 Round = 0;
		auto Next = std::chrono::steady_clock::now();
		FSenders Flood(
		    [&]
		    {
			    if (std::chrono::steady_clock::now() < Next)
			    {
				    return;
			    }
			    Next += 1s;
			    for (int32 Index = 0; Index < 200; ++Index)
			    {
				    FNetHostilePeer Connect(
				        Port, ("127.0.8." + std::to_string(1 + (Round * 200 + Index) % 50)).c_str());
			    }
			    ++Round;
		    });
		ASSERT_TRUE(Server->WaitForLog("were let go for newcomers")) << Server->Log();
		for (int32 Index = 0; Index < Joins; ++Index)
		{
			SCOPED_TRACE(Index);
			std::cout << "a ticketed join took " << JoinAsPlayer(Port, Index)
			          << " s while connects nobody answers arrived\n";
		}
	}
	EXPECT_TRUE(Server->WaitForLog(" joined as VandrelPlayerController_", Joins)) << Server->Log();
	Stop(*Server);
}
