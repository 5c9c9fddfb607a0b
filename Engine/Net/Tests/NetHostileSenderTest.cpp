// One sender that means harm beside a player who does not: the zone reads
// what the sender sends, closes the sender's connection where it must, and
// keeps serving the player and those who join meanwhile.

#include "Misc/OutputDeviceCapture.h"
#include "Misc/StringOutputDevice.h"
#include "NetHostilePeer.h"
#include "NetTestHarness.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
class NetHostileSender : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Net.IsListening());
		Player = Net.Join(TEXT("?Name=Aria"));
		ASSERT_NE(Player, nullptr);
		FActorSpawnParameters Parameters;
		Parameters.Owner = Net.ZoneController(0);
		PlayersActor = Net.ZoneWorld->SpawnActor<ANetTestActor>(Parameters);
		ASSERT_TRUE(Net.StepUntil([&] { return PlayersCopy() != nullptr; }));
	}

	ANetTestActor* PlayersCopy() const { return Player->Copy<ANetTestActor>(Net.Zone, PlayersActor); }

	// The player is still served: a call of theirs reaches the zone.
	void ExpectThePlayerServed(int32 Amount)
	{
		ASSERT_TRUE(Player->IsJoined());
		ASSERT_NE(PlayersCopy(), nullptr);
		PlayersCopy()->ServerAct(Amount);
		EXPECT_TRUE(Net.StepUntil([&] { return PlayersActor->ActsRun.Contains(Amount); }));
		EXPECT_TRUE(Player->Failures.empty());
	}

	// A hostile peer that has joined the zone as a player would (null when it did not).
	std::unique_ptr<FNetHostilePeer> JoinHostile()
	{
		auto Peer = std::make_unique<FNetHostilePeer>(Net.Zone->GetLocalPort());
		if (!Net.StepUntil([&] { return Peer->Pump(), Peer->bConnected; }))
		{
			return nullptr;
		}
		Peer->Send(
		    FNetHostilePeer::Message(FNetHostilePeer::Hello, FNetworkVersion::GetLocalNetworkVersion()));
		Peer->Send(FNetHostilePeer::Message(FNetHostilePeer::Login, FString(TEXT("?Name=Hostile"))));
		if (!Net.StepUntil([&] { return Peer->Pump(), Peer->HasReceived(FNetHostilePeer::Welcome); }))
		{
			return nullptr;
		}
		const int32 Before = Net.Game->PostLogins;
		Peer->Send(FNetHostilePeer::Message(FNetHostilePeer::Join));
		if (!Net.StepUntil([&] { return Peer->Pump(), Net.Game->PostLogins > Before; }))
		{
			return nullptr;
		}
		return Peer;
	}

	FNetLoopback Net;
	FNetTestClient* Player = nullptr;
	ANetTestActor* PlayersActor = nullptr;
};

// A text of 4,096 units no name has had, different every time.
FString FreshName(int32 Index)
{
	FString Name = FString::Printf(TEXT("Hostile%d_"), Index);
	while (Name.Len() < UNetDriver::MaxStringUnits)
	{
		Name += TEXT("x");
	}
	return Name;
}
} // namespace

TEST_F(NetHostileSender, NamesFromTheWireAreLookedUpNeverAddedAndCallsTheZoneCannotServeCloseTheSender)
{
	// Whose actor the calls name: the hostile's own, the player's (sent to
	// the hostile, and not its own), or a net id it was never sent.
	enum class ETarget
	{
		Own,
		Players,
		Unknown,
	};
	struct FCase
	{
		const char* Name;
		ETarget Target;
		bool bOfComponent;
		// Calls sent; the connection is to be closed with this in its Warning.
		int32 Calls;
		const TCHAR* Why;
	};
	const FCase Cases[] = {
	    {"a function its own actor's class does not have", ETarget::Own, false, 1,
	     TEXT("which sent a remote call of a function NetTestActor does not have")},
	    {"actors it was never sent", ETarget::Unknown, false, UNetDriver::UnknownTargetCallGrace + 1,
	     TEXT("which sent more than 16 remote calls for actors it was not sent")},
	    {"components its actor does not have", ETarget::Own, true, UNetDriver::UnknownTargetCallGrace + 1,
	     TEXT("which sent more than 16 remote calls for actors it was not sent")},
	    {"another player's actor", ETarget::Players, false, UNetDriver::NotOwnedCallGrace + 1,
	     TEXT("which sent more than 16 remote calls on actors it does not own (17 in all)")},
	};
	int32 Fresh = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		std::unique_ptr<FNetHostilePeer> Hostile = JoinHostile();
		ASSERT_NE(Hostile, nullptr);
		FActorSpawnParameters Parameters;
		Parameters.Owner = Net.ZoneController(Net.Game->LoggedIn.Num() - 1);
		ANetTestActor* HostilesActor = Net.ZoneWorld->SpawnActor<ANetTestActor>(Parameters);
		ASSERT_TRUE(Net.StepUntil(
		    [&]
		    {
			    Hostile->Pump();
			    const UNetConnection* Side = Hostile->ZoneSide(Net.Zone);
			    return Side != nullptr && Side->HasActorChannel(HostilesActor);
		    }));
		const uint32 NetId = Case.Target == ETarget::Own       ? Net.Zone->GetNetId(HostilesActor)
		                     : Case.Target == ETarget::Players ? Net.Zone->GetNetId(PlayersActor)
		                                                       : 0x00FFFFF0u;
		if (Case.Target == ETarget::Players)
		{
			ASSERT_TRUE(Hostile->ZoneSide(Net.Zone)->HasActorChannel(PlayersActor));
		}

		FOutputDeviceCapture Log;
		const int32 NamesBefore = FName::GetNameEntryCount();
		const auto Call = [&](const FString& FreshFunction)
		{
			// A call the player's actor has, so that only its owner is wrong.
			const FString Function =
			    Case.Target == ETarget::Players ? FString(TEXT("ServerAct")) : FreshFunction;
			if (Case.bOfComponent)
			{
				Hostile->Send(FNetHostilePeer::Message(FNetHostilePeer::ComponentRemoteCall, NetId,
				                                       FreshName(Fresh++), Function, int32(1)));
			}
			else
			{
				Hostile->Send(
				    FNetHostilePeer::Message(FNetHostilePeer::RemoteCall, NetId, Function, int32(1)));
			}
		};
		// Within the grace the calls are dropped and the connection kept; a
		// call of its own that the zone can serve shows they were all read.
		for (int32 Index = 0; Index + 1 < Case.Calls; ++Index)
		{
			Call(FreshName(Fresh++));
		}
		if (Case.Calls > 1)
		{
			Hostile->Send(FNetHostilePeer::Message(FNetHostilePeer::RemoteCall,
			                                       Net.Zone->GetNetId(HostilesActor),
			                                       FString(TEXT("ServerAct")), int32(7)));
			ASSERT_TRUE(Net.StepUntil([&] { return Hostile->Pump(), HostilesActor->ActsRun.Contains(7); }));
			EXPECT_NE(Hostile->ZoneSide(Net.Zone), nullptr);
		}
		Call(FreshName(Fresh++));
		EXPECT_TRUE(Net.StepUntil([&] { return Hostile->Pump(), Hostile->bDisconnected; }));
		EXPECT_EQ(Log.CountContaining(TEXT("net: closing the connection to 127.0.0.1:")), 1);
		EXPECT_EQ(Log.CountContaining(Case.Why), 1) << Str(FString::Join(Log.GetLines(), TEXT("\n")));
		EXPECT_EQ(FName::GetNameEntryCount(), NamesBefore) << "no name read off the wire was added";
		if (Case.Target == ETarget::Players)
		{
			EXPECT_EQ(Log.CountContaining(TEXT("which does not own the actor; dropped")), 1)
			    << "each such call is counted, the first of a second written";
			EXPECT_FALSE(PlayersActor->ActsRun.Contains(1));
		}
		EXPECT_EQ(Hostile->ZoneSide(Net.Zone), nullptr);
		ExpectThePlayerServed(100 + Fresh);
	}
}

TEST_F(NetHostileSender, NamesAmongCallArgumentsAreAddedOnlyWithinTheirConnectionsBudget)
{
	// Ids no content of this process names, as a recipe of a newer release is.
	int32 Fresh = 0;
	const auto FreshId = [&Fresh] { return FString::Printf(TEXT("HostileRecipe%dx"), Fresh++); };
	const auto AskAll =
	    [&](FNetHostilePeer& Hostile, ANetTestActor* Actor, const TArray<FString>& Ids, int32 Marker)
	{
		const uint32 NetId = Net.Zone->GetNetId(Actor);
		for (const FString& Id : Ids)
		{
			Hostile.Send(
			    FNetHostilePeer::Message(FNetHostilePeer::RemoteCall, NetId, FString(TEXT("ServerAsk")), Id));
		}
		// A call of its own that the zone serves shows every call before it was read.
		Hostile.Send(
		    FNetHostilePeer::Message(FNetHostilePeer::RemoteCall, NetId, FString(TEXT("ServerAct")), Marker));
		return Net.StepUntil([&] { return Hostile.Pump(), Actor->ActsRun.Contains(Marker); });
	};
	const auto JoinWithActor = [&](std::unique_ptr<FNetHostilePeer>& Hostile) -> ANetTestActor*
	{
		Hostile = JoinHostile();
		if (Hostile == nullptr)
		{
			return nullptr;
		}
		FActorSpawnParameters Parameters;
		Parameters.Owner = Net.ZoneController(Net.Game->LoggedIn.Num() - 1);
		ANetTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>(Parameters);
		const bool bSent = Net.StepUntil(
		    [&]
		    {
			    Hostile->Pump();
			    const UNetConnection* Side = Hostile->ZoneSide(Net.Zone);
			    return Side != nullptr && Side->HasActorChannel(Actor);
		    });
		return bSent ? Actor : nullptr;
	};

	std::unique_ptr<FNetHostilePeer> Hostile;
	ANetTestActor* Actor = JoinWithActor(Hostile);
	ASSERT_NE(Actor, nullptr);
	const int32 NamesBefore = FName::GetNameEntryCount();
	TArray<FString> Ids;
	for (int32 Index = 0; Index < UNetDriver::NewNamesPerConnection + 40; ++Index)
	{
		Ids.Add(FreshId());
	}
	// A name the zone knows is found past the budget as before it; "None" spends nothing.
	const FString Known = TEXT("ServerAct");
	Ids.Insert(FString(TEXT("None")), 3);
	Ids.Add(Known);
	ASSERT_TRUE(AskAll(*Hostile, Actor, Ids, 1));
	ASSERT_EQ(Actor->AskedFor.Num(), Ids.Num());
	for (int32 Index = 0; Index < Ids.Num(); ++Index)
	{
		// Within the budget the zone reads the id as sent and its game can answer it.
		const bool bWithinBudget = Index <= UNetDriver::NewNamesPerConnection;
		const bool bRead = bWithinBudget || Ids[Index] == Known;
		EXPECT_EQ(Actor->AskedFor[Index].ToString(), bRead ? Ids[Index] : FString(TEXT("None")))
		    << "call " << Index;
	}
	EXPECT_EQ(FName::GetNameEntryCount(), NamesBefore + UNetDriver::NewNamesPerConnection)
	    << "past its budget a sender adds no name";
	EXPECT_NE(Hostile->ZoneSide(Net.Zone), nullptr) << "an id the zone lacks is the game's to judge";

	// Another connection has a budget of its own; the first one's stays spent.
	std::unique_ptr<FNetHostilePeer> Second;
	ANetTestActor* SecondActor = JoinWithActor(Second);
	ASSERT_NE(SecondActor, nullptr);
	const TArray<FString> SecondIds = {FreshId()};
	const TArray<FString> FirstAgain = {FreshId()};
	ASSERT_TRUE(AskAll(*Second, SecondActor, SecondIds, 2));
	ASSERT_TRUE(AskAll(*Hostile, Actor, FirstAgain, 3));
	ASSERT_EQ(SecondActor->AskedFor.Num(), 1);
	EXPECT_EQ(SecondActor->AskedFor[0].ToString(), SecondIds[0]);
	EXPECT_TRUE(Actor->AskedFor.Last().IsNone());
	EXPECT_EQ(FName::GetNameEntryCount(), NamesBefore + UNetDriver::NewNamesPerConnection + 1);
	ExpectThePlayerServed(9);
}

TEST_F(NetHostileSender, AFloodOfEmptyAndForeignDatagramsCostsThePlayersNothing)
{
	FNetDatagramSender Flood(Net.Zone->GetLocalPort());
	ASSERT_TRUE(Flood.IsOpen());
	uint32 Seed = 12345;
	std::vector<uint8> Foreign(32);
	int64 Poured = 0;
	// More each frame than the socket's buffer holds when it is not drained.
	const auto Pour = [&]
	{
		for (int32 Index = 0; Index < 400; ++Index)
		{
			Flood.Send({});
		}
		for (int32 Index = 0; Index < 50; ++Index)
		{
			for (uint8& Byte : Foreign)
			{
				Seed = Seed * 1103515245u + 12345u;
				Byte = static_cast<uint8>(Seed >> 16);
			}
			Flood.Send(Foreign);
		}
		Poured += 450;
	};
	for (int32 Round = 0; Round < 3; ++Round)
	{
		SCOPED_TRACE(Round);
		PlayersCopy()->ServerAct(Round);
		EXPECT_TRUE(Net.StepUntil([&] { return Pour(), PlayersActor->ActsRun.Contains(Round); }));
	}
	FNetTestClient& Late = Net.StartJoin(TEXT("?Name=Bran"));
	EXPECT_TRUE(Net.StepUntil([&] { return Pour(), Late.IsJoined() && Net.Game->PostLogins == 2; }));
	for (int32 Frame = 0; Frame < 120; ++Frame)
	{
		Pour();
		Net.Frames.StepFrames(1);
	}
	EXPECT_GT(Poured, 50000);
	EXPECT_TRUE(Player->IsJoined());
	EXPECT_TRUE(Late.IsJoined());
	EXPECT_TRUE(Late.Failures.empty());
	ExpectThePlayerServed(99);
}

TEST_F(NetHostileSender, AConnectionThatEndsLeavesNothingOfItselfOnTheZone)
{
	// How far each sender goes before it leaves (or the zone refuses it).
	enum class EStop
	{
		Connected,
		Hello,
		WrongVersion,
		LoggedIn,
		Joined,
	};
	const struct
	{
		const char* Name;
		EStop Stop;
	} Cases[] = {
	    {"connected", EStop::Connected},
	    {"said hello", EStop::Hello},
	    {"refused for its version", EStop::WrongVersion},
	    {"logged in", EStop::LoggedIn},
	    {"joined", EStop::Joined},
	};
	const auto ZoneConnectionObjects = [&]
	{
		TArray<UObject*> Objects;
		GetObjectsOfClass(UNetConnection::StaticClass(), Objects);
		int32 Count = 0;
		for (UObject* Object : Objects)
		{
			Count += Object->GetOuter() == Net.Zone ? 1 : 0;
		}
		return Count;
	};
	ASSERT_EQ(ZoneConnectionObjects(), 1);
	for (int32 Cycle = 0; Cycle < 4; ++Cycle)
	{
		for (const auto& Case : Cases)
		{
			SCOPED_TRACE(Case.Name);
			auto Peer = std::make_unique<FNetHostilePeer>(Net.Zone->GetLocalPort());
			ASSERT_TRUE(Net.StepUntil([&] { return Peer->Pump(), Peer->ZoneSide(Net.Zone) != nullptr; }));
			const uint32 Version = FNetworkVersion::GetLocalNetworkVersion();
			if (Case.Stop != EStop::Connected)
			{
				Peer->Send(FNetHostilePeer::Message(
				    FNetHostilePeer::Hello, Case.Stop == EStop::WrongVersion ? Version + 1 : Version));
			}
			if (Case.Stop == EStop::LoggedIn || Case.Stop == EStop::Joined)
			{
				FString Options = TEXT("?Name=Churn?Long=");
				while (Options.Len() < 4000)
				{
					Options += TEXT("o");
				}
				Peer->Send(FNetHostilePeer::Message(FNetHostilePeer::Login, Options));
				ASSERT_TRUE(
				    Net.StepUntil([&] { return Peer->Pump(), Peer->HasReceived(FNetHostilePeer::Welcome); }));
			}
			if (Case.Stop == EStop::Joined)
			{
				const int32 Before = Net.Game->PostLogins;
				Peer->Send(FNetHostilePeer::Message(FNetHostilePeer::Join));
				ASSERT_TRUE(Net.StepUntil([&] { return Peer->Pump(), Net.Game->PostLogins > Before; }));
			}
			if (Case.Stop != EStop::WrongVersion)
			{
				Peer->Leave();
			}
			ASSERT_TRUE(Net.StepUntil([&] { return Peer->Pump(), Peer->bDisconnected; }));
			// The zone hears the goodbye (or the answer to its own) in its next frames.
			EXPECT_TRUE(Net.StepUntil([&] { return ZoneConnectionObjects() == 1; }))
			    << ZoneConnectionObjects() << " connection objects on the zone";
			EXPECT_EQ(Net.Zone->ClientConnections.Num(), 1);
		}
	}
	// A real client's join and leave leaves nothing either.
	FNetTestClient* Bran = Net.Join(TEXT("?Name=Bran"));
	ASSERT_NE(Bran, nullptr);
	EXPECT_EQ(ZoneConnectionObjects(), 2);
	FStringOutputDevice Out;
	ASSERT_TRUE(GEngine->Exec(Bran->Context->World(), TEXT("disconnect"), Out));
	EXPECT_TRUE(Net.StepUntil([&] { return ZoneConnectionObjects() == 1; }));
	ExpectThePlayerServed(42);
}

TEST(NetHostileRefusals, RefusalsOfAKindAreWrittenAtMostOnceASecondWithTheirCount)
{
	const TCHAR* const Section = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");
	const struct
	{
		const char* Name;
		bool bWrongVersion;
		const TCHAR* Line;
		const TCHAR* Count;
	} Cases[] = {
	    {"a wrong version", true, TEXT("which does not go with ours"),
	     TEXT("more connections refused in the last second: their network version did not go with ours")},
	    {"a full zone", false, TEXT("net: refused 127.0.0.1:"),
	     TEXT("more connections refused in the last second: the zone is full (1 clients)")},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The player takes the full zone's one seat.
		GConfig->SetInt(Section, TEXT("MaxClients"), Case.bWrongVersion ? 64 : 1, GEngineIni);
		FNetLoopback Net;
		GConfig->RemoveKey(Section, TEXT("MaxClients"), GEngineIni);
		ASSERT_TRUE(Net.IsListening());
		FNetTestClient* Player = Net.Join(TEXT("?Name=Aria"));
		ASSERT_NE(Player, nullptr);
		FOutputDeviceCapture Log;
		// Five refused in a burst, twice, a quiet second apart.
		for (int32 Burst = 0; Burst < 2; ++Burst)
		{
			// One after another: a full zone has one transport slot to tell a refusal with.
			for (int32 Index = 0; Index < 5; ++Index)
			{
				FNetHostilePeer Peer(Net.Zone->GetLocalPort());
				if (Case.bWrongVersion)
				{
					ASSERT_TRUE(Net.StepUntil([&] { return Peer.Pump(), Peer.bConnected; }));
					Peer.Send(FNetHostilePeer::Message(FNetHostilePeer::Hello,
					                                   FNetworkVersion::GetLocalNetworkVersion() + 1));
				}
				ASSERT_TRUE(Net.StepUntil([&] { return Peer.Pump(), Peer.bDisconnected; }))
				    << Str(FString::Join(Log.GetLines(), TEXT("\n")));
			}
			EXPECT_EQ(Log.CountContaining(Case.Line), Burst + 1) << "only the first of the burst is written";
			EXPECT_EQ(Log.CountContaining(Case.Count), Burst);
			Net.Frames.StepSeconds(1.1);
			EXPECT_EQ(Log.CountContaining(Case.Line), Burst + 1);
			EXPECT_EQ(Log.CountContaining(FString(TEXT("net: 4 ")) + Case.Count), Burst + 1)
			    << Str(FString::Join(Log.GetLines(), TEXT("\n")));
			Net.Frames.StepSeconds(1.1);
		}
		EXPECT_TRUE(Player->IsJoined());
		EXPECT_TRUE(Player->Failures.empty());
	}
}

TEST(NetHostileHandshakes, HandshakesThatNeverFinishLeaveTheSeatsToPlayers)
{
	const TCHAR* const Section = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");
	const struct
	{
		const char* Name;
		// Whether the flood answers the transport's handshake (and then says nothing).
		bool bAnswers;
		// From each of ten other addresses.
		int32 PerAddress;
		// What the zone writes when the player's connect needs room the flood holds.
		const TCHAR* MadeRoom;
		const TCHAR* Dropped;
	} Cases[] = {
	    // More than every transport slot: the oldest never answered gives way.
	    {"half-open connections", false, 26, TEXT("were let go for newcomers"),
	     TEXT("that did not answer the transport's handshake")},
	    // As many as each address may have joining, more than every place.
	    {"silent connections", true, UNetDriver::DefaultMaxPendingConnectionsPerAddress,
	     TEXT("takes the place of 127.0.0."), TEXT("which did not log in within 2 seconds")},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		GConfig->SetInt(Section, TEXT("MaxClients"), 4, GEngineIni);
		GConfig->SetFloat(Section, TEXT("HandshakeTimeout"), 2.0f, GEngineIni);
		FNetLoopback Net;
		GConfig->RemoveKey(Section, TEXT("MaxClients"), GEngineIni);
		GConfig->RemoveKey(Section, TEXT("HandshakeTimeout"), GEngineIni);
		ASSERT_TRUE(Net.IsListening());
		EXPECT_EQ(Net.Zone->HandshakeTimeout, 2.0f);
		FNetTestClient* Player = Net.Join(TEXT("?Name=Aria"));
		ASSERT_NE(Player, nullptr);
		FOutputDeviceCapture Log;
		std::vector<std::unique_ptr<FNetHostilePeer>> Flood;
		for (int32 Address = 0; Address < 10; ++Address)
		{
			const std::string From = "127.0.0." + std::to_string(10 + Address);
			for (int32 Index = 0; Index < Case.PerAddress; ++Index)
			{
				Flood.push_back(std::make_unique<FNetHostilePeer>(Net.Zone->GetLocalPort(), From.c_str()));
			}
		}
		const auto Pump = [&]
		{
			for (const auto& Peer : Flood)
			{
				if (Case.bAnswers)
				{
					Peer->Pump();
				}
			}
		};
		const auto FromFlood = [&]
		{
			int32 Count = 0;
			for (const UNetConnection* Connection : Net.Zone->ClientConnections)
			{
				Count += Connection->LowLevelGetRemoteAddress() != TEXT("127.0.0.1") ? 1 : 0;
			}
			return Count;
		};
		// Long enough that the flood's connections have stood still for a second.
		Net.StepUntil([&] { return Pump(), false; }, 90);
		EXPECT_LE(FromFlood(), UNetDriver::DefaultMaxPendingConnections);

		FNetTestClient& Late = Net.StartJoin(TEXT("?Name=Bran"));
		EXPECT_TRUE(Net.StepUntil([&] { return Pump(), Late.IsJoined() && Net.Game->PostLogins == 2; }));
		EXPECT_TRUE(Late.Failures.empty());
		EXPECT_GE(Log.CountContaining(Case.MadeRoom), 1) << Str(FString::Join(Log.GetLines(), TEXT("\n")));
		// Past their time the flood's connections are gone.
		EXPECT_TRUE(Net.StepUntil(
		    [&] { return Pump(), FromFlood() == 0 && Log.CountContaining(Case.Dropped) >= 1; }, 60 * 8));
		EXPECT_GE(Log.CountContaining(Case.Dropped), 1) << Str(FString::Join(Log.GetLines(), TEXT("\n")));
		EXPECT_TRUE(Player->IsJoined());
		EXPECT_TRUE(Player->Failures.empty());
		EXPECT_EQ(Net.Zone->ClientConnections.Num(), 2);
	}
}
