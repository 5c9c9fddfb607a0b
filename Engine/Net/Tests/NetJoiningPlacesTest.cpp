// The zone's seats and its places for connections still joining: the seats
// follow the game's ceiling, and a crowd of senders from many addresses that
// stop in the handshake, reopening whenever the zone closes them, keeps no
// player out.

#include "Misc/OutputDeviceCapture.h"
#include "NetHostilePeer.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const TCHAR* const Section = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");

std::string CrowdAddress(int32 Index)
{
	return "127.0.1." + std::to_string(10 + Index);
}
} // namespace

TEST(NetJoiningPlaces, TheSeatsFollowTheGamesCeilingAndThePlacesAreCountedApart)
{
	const struct
	{
		const char* Name;
		// The ini's MaxClients (none when 0), the zone map's MaxPlayers (none
		// when 0) and the game host's ceiling.
		int32 Configured;
		int32 MapCeiling;
		int32 HostCeiling;
		int32 Seats;
	} Cases[] = {
	    {"no ceiling: the ini's default", 0, 0, 0, UNetDriver::DefaultMaxClients},
	    {"no ceiling: the ini's", 3, 0, 0, 3},
	    {"a ceiling below the ini's", 0, 0, 2, 2},
	    {"a ceiling above the ini's, known when the zone listens", 0, 150, 150, 150},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		if (Case.Configured > 0)
		{
			GConfig->SetInt(Section, TEXT("MaxClients"), Case.Configured, GEngineIni);
		}
		FNetLoopback Net(Case.MapCeiling > 0 ? *FString::Printf(TEXT("?MaxPlayers=%d"), Case.MapCeiling)
		                                     : TEXT(""));
		GConfig->RemoveKey(Section, TEXT("MaxClients"), GEngineIni);
		ASSERT_TRUE(Net.IsListening());
		Net.Game->Ceiling = Case.HostCeiling;
		EXPECT_EQ(Net.Zone->GetSeats(), Case.Seats);
		if (Case.Seats > 3)
		{
			continue;
		}
		// One past the seats is told the zone is full.
		for (int32 Index = 0; Index < Case.Seats; ++Index)
		{
			ASSERT_NE(Net.Join(FString::Printf(TEXT("?Name=P%d"), Index)), nullptr);
		}
		FNetTestClient& Past = Net.StartJoin(TEXT("?Name=Past"));
		ASSERT_TRUE(Net.StepUntil([&] { return !Past.Failures.empty(); }));
		EXPECT_EQ(Past.Failures[0].Text, TEXT("The zone is full."));
	}
}

TEST(NetJoiningPlaces, ACrowdThatStopsAfterItsHelloFromManyAddressesKeepsNoPlayerOut)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	FOutputDeviceCapture Log;
	// Twice the places, each address with all it may have joining.
	std::vector<std::unique_ptr<FNetStalledJoiner>> Crowd;
	for (int32 Address = 0; Address < 16; ++Address)
	{
		for (int32 Index = 0; Index < UNetDriver::DefaultMaxPendingConnectionsPerAddress; ++Index)
		{
			Crowd.push_back(
			    std::make_unique<FNetStalledJoiner>(Net.Zone->GetLocalPort(), CrowdAddress(Address)));
		}
	}
	const auto Pump = [&]
	{
		for (const auto& Holder : Crowd)
		{
			Holder->Pump();
		}
	};
	const auto Joining = [&]
	{
		int32 Count = 0;
		for (const UNetConnection* Connection : Net.Zone->ClientConnections)
		{
			Count += Connection->LowLevelGetRemoteAddress() != TEXT("127.0.0.1") ? 1 : 0;
		}
		return Count;
	};
	ASSERT_TRUE(Net.StepUntil([&] { return Pump(), Joining() == UNetDriver::DefaultMaxPendingConnections; }));
	// Players join one after another, a little over a second apart, while
	// the crowd holds every place it can, once its first connections have
	// stood still for a second.
	Net.StepUntil([&] { return Pump(), false; }, 90);
	for (int32 Player = 0; Player < 4; ++Player)
	{
		SCOPED_TRACE(Player);
		FNetTestClient& Client = Net.StartJoin(FString::Printf(TEXT("?Name=Player%d"), Player));
		ASSERT_TRUE(Net.StepUntil([&] { return Pump(), Client.IsJoined() || !Client.Failures.empty(); }));
		EXPECT_TRUE(Client.Failures.empty()) << Str(Client.Failures[0].Text);
		Net.StepUntil([&] { return Pump(), false; }, 75);
	}
	EXPECT_EQ(Net.Game->PostLogins, 4);
	EXPECT_GE(Log.CountContaining(TEXT("takes the place of 127.0.1.")), 1);
	// The crowd's places went to newcomers, its own among them, and it opened them again.
	int32 Closed = 0;
	for (const auto& Holder : Crowd)
	{
		Closed += Holder->Closed;
	}
	EXPECT_GE(Closed, UNetDriver::DefaultMaxPendingConnections);
}

TEST(NetJoiningPlaces, AnAddressTakesAStalledPlaceAtMostOnceASecond)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	// Every place taken by connections that said hello and stopped.
	std::vector<std::unique_ptr<FNetStalledJoiner>> Crowd;
	for (int32 Address = 0; Address < UNetDriver::DefaultMaxPendingConnections /
	                                      UNetDriver::DefaultMaxPendingConnectionsPerAddress;
	     ++Address)
	{
		for (int32 Index = 0; Index < UNetDriver::DefaultMaxPendingConnectionsPerAddress; ++Index)
		{
			Crowd.push_back(
			    std::make_unique<FNetStalledJoiner>(Net.Zone->GetLocalPort(), CrowdAddress(Address)));
		}
	}
	const auto PumpCrowd = [&]
	{
		for (const auto& Holder : Crowd)
		{
			Holder->Pump();
		}
	};
	// Past the second of standing still that makes a place give way.
	Net.StepUntil([&] { return PumpCrowd(), false; }, 90);
	ASSERT_EQ(Net.Zone->ClientConnections.Num(), UNetDriver::DefaultMaxPendingConnections);

	// Five newcomers at once from one address: one takes a place, four are told the zone is busy.
	std::vector<std::unique_ptr<FNetHostilePeer>> Newcomers;
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Newcomers.push_back(std::make_unique<FNetHostilePeer>(Net.Zone->GetLocalPort(), "127.0.2.1"));
	}
	const auto Count = [&](bool bDisconnected)
	{
		int32 Each = 0;
		for (const auto& Peer : Newcomers)
		{
			Peer->Pump();
			Each += Peer->bConnected && Peer->bDisconnected == bDisconnected ? 1 : 0;
		}
		return Each;
	};
	ASSERT_TRUE(Net.StepUntil([&] { return PumpCrowd(), Count(true) == 4; }));
	Net.StepUntil([&] { return PumpCrowd(), false; }, 5);
	EXPECT_EQ(Count(false), 1);

	// A second later it may take one more.
	Net.StepUntil([&] { return PumpCrowd(), false; }, 62);
	std::vector<std::unique_ptr<FNetHostilePeer>> Later;
	for (int32 Index = 0; Index < 2; ++Index)
	{
		Later.push_back(std::make_unique<FNetHostilePeer>(Net.Zone->GetLocalPort(), "127.0.2.1"));
	}
	const auto Kept = [&]
	{
		int32 Each = 0;
		for (const auto& Peer : Later)
		{
			Peer->Pump();
			Each += Peer->bConnected && !Peer->bDisconnected ? 1 : 0;
		}
		return Each;
	};
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    PumpCrowd();
		    int32 Gone = 0;
		    for (const auto& Peer : Later)
		    {
			    Peer->Pump();
			    Gone += Peer->bDisconnected ? 1 : 0;
		    }
		    return Gone == 1;
	    }));
	EXPECT_EQ(Kept(), 1);
}
