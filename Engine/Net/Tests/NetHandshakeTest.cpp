// The join: versions, login options, pre-login answers (at once, later, after
// the client left), the connection-created check, and connection loss.

#include "DatagramCounter.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/StringOutputDevice.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

TEST(NetworkVersion, TheOverridesDecideAndTheCacheIsClearedOnRequest)
{
	FNetworkVersion::InvalidateNetworkChecksum();
	const uint32 Engine = FNetworkVersion::GetLocalNetworkVersion();
	EXPECT_EQ(Engine, FNetworkVersion::GetEngineNetworkProtocolChecksum());
	EXPECT_TRUE(FNetworkVersion::IsNetworkCompatible(Engine, Engine));
	EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(Engine, Engine + 1));

	int32 Asked = 0;
	FNetworkVersion::GetLocalNetworkVersionOverride.BindLambda([&] { return ++Asked, 0x56010203u; });
	// The engine's number was cached before the override was bound, but the override's own answer is asked.
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 0x56010203u);
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 0x56010203u);
	EXPECT_EQ(Asked, 1) << "cached";
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(false), Engine) << "the override not allowed";
	FNetworkVersion::InvalidateNetworkChecksum();
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 0x56010203u);
	EXPECT_EQ(Asked, 2);

	FNetworkVersion::IsNetworkCompatibleOverride.BindLambda([](uint32 Local, uint32 Remote)
	                                                        { return Remote >= Local; });
	EXPECT_TRUE(FNetworkVersion::IsNetworkCompatible(5, 6));
	EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(6, 5));

	FNetworkVersion::GetLocalNetworkVersionOverride.Unbind();
	FNetworkVersion::IsNetworkCompatibleOverride.Unbind();
	FNetworkVersion::InvalidateNetworkChecksum();
}

TEST(NetHandshake, AClientJoinsWithItsNameAndLoginOptionsAskedAtLoginTime)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	TArray<FString> Order;
	FNetDelegates::OnPendingNetGameConnectionCreated.AddLambda([&](UPendingNetGame*)
	                                                           { Order.Add(TEXT("created")); });
	UPendingNetGame::LoginOptionsHook = [&](UPendingNetGame* Pending)
	{
		Order.Add(TEXT("options"));
		EXPECT_NE(GEngine->GetWorldContextFromPendingNetGame(Pending), nullptr) << "the join exists by now";
		return FString(TEXT("ZoneTicket=abc"));
	};

	FNetTestClient* Client = Net.Join(TEXT("?Name=Aria?Fast"));
	ASSERT_NE(Client, nullptr);
	EXPECT_EQ(Order, (TArray<FString>{TEXT("created"), TEXT("options")}));
	ASSERT_EQ(Net.Game->PreLoginOptions.Num(), 1);
	EXPECT_EQ(Str(Net.Game->PreLoginOptions[0]), "?Name=Aria?Fast?ZoneTicket=abc");
	EXPECT_EQ(Net.Game->PostLogins, 1);

	// The client is in the zone's map, as a client, with the zone's controller for it.
	UWorld* ClientWorld = Client->Context->World();
	ASSERT_NE(ClientWorld, nullptr);
	EXPECT_EQ(ClientWorld->GetNetMode(), NM_Client);
	EXPECT_EQ(Str(ClientWorld->GetMapName()), "Dezazar");
	AActor* Controller = Client->Controller();
	ASSERT_NE(Controller, nullptr);
	EXPECT_TRUE(Controller->IsA(ANetTestController::StaticClass()));
	EXPECT_EQ(Controller->GetLocalRole(), ROLE_AutonomousProxy);
	EXPECT_FALSE(Controller->HasAuthority());
	EXPECT_EQ(Controller->GetNetConnection(), Client->Connection());
	AActor* ZoneController = Net.ZoneController(0);
	EXPECT_TRUE(ZoneController->HasAuthority());
	EXPECT_EQ(ZoneController->GetNetConnection(), Net.ZoneConnection(0));
	EXPECT_EQ(Str(Net.ZoneConnection(0)->LowLevelGetRemoteAddress()), "127.0.0.1");
}

// Which end's compatibility rule refuses: the zone's (asked first, on hello) or the client's.
struct FVersionCase
{
	const char* Name;
	int32 RefusingCall; // 1: the zone's question, 2: the client's
	ENetworkFailure::Type Expected;
};

TEST(NetHandshake, EachEndChecksTheOthersVersion)
{
	for (const FVersionCase& Case : {FVersionCase{"zone refuses", 1, ENetworkFailure::OutdatedClient},
	                                 FVersionCase{"client refuses", 2, ENetworkFailure::OutdatedServer}})
	{
		SCOPED_TRACE(Case.Name);
		FNetLoopback Net;
		FNetworkVersion::GetLocalNetworkVersionOverride.BindLambda([] { return 0x56000100u; });
		FNetworkVersion::InvalidateNetworkChecksum();
		TArray<uint32> Remotes;
		FNetworkVersion::IsNetworkCompatibleOverride.BindLambda(
		    [&](uint32 Local, uint32 Remote)
		    {
			    Remotes.Add(Remote);
			    return Remotes.Num() != Case.RefusingCall;
		    });
		FNetTestClient& Client = Net.StartJoin(TEXT("?Name=Aria"));
		ASSERT_TRUE(Net.StepUntil([&] { return !Client.Failures.empty(); }));
		EXPECT_EQ(Client.Failures[0].Type, Case.Expected);
		EXPECT_EQ(Client.Failures.size(), 1u);
		EXPECT_EQ(Remotes[0], 0x56000100u) << "the zone was asked about the client's version";
		EXPECT_EQ(Net.Game->PreLoginOptions.Num(), 0) << "no login after a refusal";
		Net.StepUntil([&] { return Client.Context->PendingNetGame == nullptr; });
		EXPECT_EQ(Client.Context->PendingNetGame, nullptr);
		EXPECT_EQ(Net.Game->PostLogins, 0);
	}
}

TEST(NetHandshake, APreLoginRefusalReachesTheClientAsItsFailureText)
{
	FNetLoopback Net;
	Net.Game->RefusalText = TEXT("Your ticket has expired.");
	FNetTestClient& Client = Net.StartJoin(TEXT("?Name=Aria"));
	ASSERT_TRUE(Net.StepUntil([&] { return !Client.Failures.empty(); }));
	EXPECT_EQ(Client.Failures[0].Type, ENetworkFailure::FailureReceived);
	EXPECT_EQ(Str(Client.Failures[0].Text), "Your ticket has expired.");
	ASSERT_TRUE(Net.StepUntil([&] { return Net.Zone->ClientConnections.Num() == 0; }));
	EXPECT_EQ(Net.Game->PostLogins, 0);
	EXPECT_EQ(Net.Game->ClosedWithoutController, 1);
	EXPECT_EQ(Client.Context->PendingNetGame, nullptr);
	EXPECT_EQ(Str(Client.Context->World()->GetMapName()), "MainMenu") << "the client stays where it was";
}

TEST(NetHandshake, AnAsynchronousPreLoginMayAnswerFramesLater)
{
	FNetLoopback Net;
	Net.Game->bHoldPreLogin = true;
	FNetTestClient& Client = Net.StartJoin(TEXT("?Name=Aria"));
	ASSERT_TRUE(Net.StepUntil([&] { return Net.Game->HeldPreLogins.Num() == 1; }));
	Net.Frames.StepFrames(30);
	EXPECT_FALSE(Client.IsJoined()) << "the connection waits for the answer";
	EXPECT_NE(Client.Context->PendingNetGame, nullptr);
	EXPECT_TRUE(Client.Failures.empty());

	Net.Game->HeldPreLogins[0](FString());
	EXPECT_TRUE(Net.StepUntil([&] { return Client.IsJoined() && Net.Game->PostLogins == 1; }));
}

TEST(NetHandshake, APreLoginAnswerAfterTheClientLeftIsIgnored)
{
	FNetLoopback Net;
	Net.Game->bHoldPreLogin = true;
	FNetTestClient& Client = Net.StartJoin(TEXT("?Name=Aria"));
	ASSERT_TRUE(Net.StepUntil([&] { return Net.Game->HeldPreLogins.Num() == 1; }));

	// The player gives up: the engine's "disconnect" abandons the join.
	FStringOutputDevice Out;
	ASSERT_TRUE(GEngine->Exec(Client.Context->World(), TEXT("disconnect"), Out));
	ASSERT_TRUE(Net.StepUntil([&] { return Net.Zone->ClientConnections.Num() == 0; }));
	EXPECT_EQ(Net.Game->ClosedWithoutController, 1);

	Net.Game->HeldPreLogins[0](FString());
	Net.Frames.StepFrames(10);
	EXPECT_EQ(Net.Game->LoggedIn.Num(), 0);
	EXPECT_EQ(Net.Game->PostLogins, 0);
	EXPECT_EQ(Net.Zone->ClientConnections.Num(), 0);
}

TEST(NetHandshake, AJoinStoppedBeforeItsHandshakeSendsNothing)
{
	struct FCase
	{
		const char* Name;
		bool bConnectionError;
		bool bHoldHandshake;
	};
	for (const FCase& Case : {FCase{"the connection-created check refuses", true, false},
	                          FCase{"the pre-handshake hook never completes", false, true},
	                          FCase{"nothing stops it", false, false}})
	{
		SCOPED_TRACE(Case.Name);
		FNetLoopback Net;
		FDatagramCounter Counter;
		if (Case.bConnectionError)
		{
			FNetDelegates::OnPendingNetGameConnectionCreated.AddLambda(
			    [](UPendingNetGame* Pending) {
				    Pending->ConnectionError =
				        FText::FromString(TEXT("This client joins only its own realms."));
			    });
		}
		if (Case.bHoldHandshake)
		{
			UPendingNetGame::PreBeginHandshakeHook = [](UPendingNetGame*, TFunction<void()>) {};
		}
		int32 OptionsAsked = 0;
		UPendingNetGame::LoginOptionsHook = [&](UPendingNetGame*) { return ++OptionsAsked, FString(); };
		FNetTestClient& Client = Net.StartJoin(TEXT("?Name=Aria"), Counter.GetPort());
		if (Case.bConnectionError || Case.bHoldHandshake)
		{
			Net.Frames.StepFrames(30);
			EXPECT_EQ(Counter.Count(), 0);
			EXPECT_EQ(OptionsAsked, 0);
		}
		else
		{
			EXPECT_TRUE(Net.StepUntil([&] { return Counter.Count() > 0; }));
		}
		if (Case.bConnectionError)
		{
			ASSERT_EQ(Client.Failures.size(), 1u);
			EXPECT_EQ(Client.Failures[0].Type, ENetworkFailure::PendingConnectionFailure);
			EXPECT_EQ(Str(Client.Failures[0].Text), "This client joins only its own realms.");
			EXPECT_EQ(Client.Context->PendingNetGame, nullptr);
		}
	}
}

TEST(NetHandshake, ALostConnectionReachesBothEnds)
{
	FNetLoopback Net;
	FNetTestClient* Client = Net.Join(TEXT("?Name=Aria"));
	ASSERT_NE(Client, nullptr);
	ANetTestController* ZoneController = Cast<ANetTestController>(Net.ZoneController(0));
	ASSERT_NE(ZoneController, nullptr);

	// The zone goes away.
	GEngine->DestroyWorldContext(*Net.ZoneContext);
	Net.ZoneContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
	ASSERT_TRUE(Net.StepUntil([&] { return !Client->Failures.empty(); }));
	EXPECT_EQ(Client->Failures[0].Type, ENetworkFailure::ConnectionLost);
	// The engine takes the client back to its default map, marked closed.
	ASSERT_TRUE(Net.StepUntil([&] { return Client->Context->World()->GetNetMode() == NM_Standalone; }));
	EXPECT_EQ(Str(Client->Context->World()->GetMapName()), "MainMenu");
	EXPECT_TRUE(Client->Context->LastURL.HasOption(TEXT("closed")));
}

TEST(NetHandshake, AClientThatLeavesIsCleanedUpOnTheZone)
{
	FNetLoopback Net;
	FNetTestClient* Client = Net.Join(TEXT("?Name=Aria"));
	ASSERT_NE(Client, nullptr);
	TWeakObjectPtr<ANetTestController> ZoneController(Cast<ANetTestController>(Net.ZoneController(0)));
	FStringOutputDevice Out;
	ASSERT_TRUE(GEngine->Exec(Client->Context->World(), TEXT("disconnect"), Out));
	ASSERT_TRUE(Net.StepUntil([&] { return Net.Game->ClosedWithController == 1; }));
	EXPECT_FALSE(ZoneController.IsValid()) << "the test game destroys the controller when it is cleaned up";
	EXPECT_TRUE(Client->Failures.empty()) << "leaving is no failure";
	EXPECT_EQ(Net.Zone->ClientConnections.Num(), 0);
}

TEST(NetHandshake, APeerThatSendsGarbageIsDisconnectedWithASentence)
{
	struct FCase
	{
		const char* Name;
		std::vector<uint8> Bytes;
	};
	const FCase Cases[] = {
	    {"an unknown message type", {0xEE, 1, 2, 3}},
	    {"a hello cut short", {1, 0x02}},
	    {"a login before hello", {4, 0, 0, 0, 0}},
	    {"a remote call before joining", {11, 1, 0, 0, 0}},
	    {"a string longer than the message", {1, 1, 2, 3, 4, 4, 0xFF, 0xFF, 0, 0}},
	    {"a batch, which only a zone sends", {13, 1, 0, 5, 0, 0, 0, 10, 5, 0, 0, 0}},
	};
	FNetLoopback Net;
	FOutputDeviceCapture Log;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A bare transport peer that speaks no protocol.
		ENetHost* Peer = enet_host_create(nullptr, 1, 2, 0, 0);
		ASSERT_NE(Peer, nullptr);
		ENetAddress Address;
		enet_address_set_host(&Address, "127.0.0.1");
		Address.port = static_cast<enet_uint16>(Net.Zone->GetLocalPort());
		ENetPeer* Link = enet_host_connect(Peer, &Address, 2, 0);
		bool bConnected = false;
		bool bDisconnected = false;
		auto Pump = [&]
		{
			ENetEvent Event;
			while (enet_host_service(Peer, &Event, 0) > 0)
			{
				bConnected |= Event.type == ENET_EVENT_TYPE_CONNECT;
				bDisconnected |= Event.type == ENET_EVENT_TYPE_DISCONNECT;
				if (Event.type == ENET_EVENT_TYPE_RECEIVE)
				{
					enet_packet_destroy(Event.packet);
				}
			}
		};
		ASSERT_TRUE(Net.StepUntil([&] { return Pump(), bConnected; }));
		enet_peer_send(Link, 0,
		               enet_packet_create(Case.Bytes.data(), Case.Bytes.size(), ENET_PACKET_FLAG_RELIABLE));
		enet_host_flush(Peer);
		const int32 Before = Log.CountContaining(TEXT("net: closing the connection to 127.0.0.1:"));
		EXPECT_TRUE(Net.StepUntil([&] { return Pump(), bDisconnected; }));
		EXPECT_EQ(Log.CountContaining(TEXT("net: closing the connection to 127.0.0.1:")), Before + 1);
		EXPECT_EQ(Net.Zone->ClientConnections.Num(), 0);
		enet_host_destroy(Peer);
	}
	EXPECT_EQ(Net.Game->PostLogins, 0);
}

TEST(NetHandshake, AClientLeavesAZoneThatSendsAMalformedBatchWithASentence)
{
	// A batch: 13, a count (uint16), then each message as a length (uint32) and
	// its bytes. "10, 5, 0, 0, 0" removes an actor the client does not have.
	struct FCase
	{
		const char* Name;
		std::vector<uint8> Bytes;
		const char* Failure;
	};
	const char* const Malformed = "The zone sent a malformed batch.";
	const FCase Cases[] = {
	    {"a count cut short", {13, 1}, Malformed},
	    {"a count past its messages", {13, 2, 0, 5, 0, 0, 0, 10, 5, 0, 0, 0}, Malformed},
	    {"a length past the end", {13, 1, 0, 9, 0, 0, 0, 10, 5, 0, 0, 0}, Malformed},
	    {"an empty message", {13, 1, 0, 0, 0, 0, 0}, Malformed},
	    {"a batch inside a batch", {13, 1, 0, 3, 0, 0, 0, 13, 0, 0}, Malformed},
	    {"bytes after the last message", {13, 1, 0, 5, 0, 0, 0, 10, 5, 0, 0, 0, 0xAB}, Malformed},
	    {"a message that is itself malformed",
	     {13, 2, 0, 5, 0, 0, 0, 10, 5, 0, 0, 0, 1, 0, 0, 0, 0xEE},
	     "The zone sent a message of unknown type 238."},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FNetLoopback Net;
		// A bare transport host in the zone's place.
		ENetAddress Address;
		enet_address_set_host(&Address, "127.0.0.1");
		Address.port = 0;
		ENetHost* FakeZone = enet_host_create(&Address, 1, 2, 0, 0);
		ASSERT_NE(FakeZone, nullptr);
		ENetAddress Bound;
		ASSERT_EQ(enet_socket_get_address(FakeZone->socket, &Bound), 0);
		FNetTestClient& Client = Net.StartJoin(TEXT("?Name=Aria"), Bound.port);
		ENetPeer* Link = nullptr;
		auto Pump = [&]
		{
			ENetEvent Event;
			while (enet_host_service(FakeZone, &Event, 0) > 0)
			{
				if (Event.type == ENET_EVENT_TYPE_CONNECT)
				{
					Link = Event.peer;
				}
				if (Event.type == ENET_EVENT_TYPE_RECEIVE)
				{
					enet_packet_destroy(Event.packet);
				}
			}
		};
		ASSERT_TRUE(Net.StepUntil([&] { return Pump(), Link != nullptr; }));
		enet_peer_send(Link, 0,
		               enet_packet_create(Case.Bytes.data(), Case.Bytes.size(), ENET_PACKET_FLAG_RELIABLE));
		enet_host_flush(FakeZone);
		ASSERT_TRUE(Net.StepUntil([&] { return Pump(), !Client.Failures.empty(); }));
		EXPECT_EQ(Client.Failures[0].Type, ENetworkFailure::ConnectionLost);
		EXPECT_EQ(Str(Client.Failures[0].Text), Case.Failure);
		EXPECT_EQ(Client.Failures.size(), 1u);
		enet_host_destroy(FakeZone);
	}
}

TEST(NetHandshake, AZonePastItsClientCapRefusesTheNextClientAtOnceUntilASlotFrees)
{
	const TCHAR* const Section = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");
	struct FCase
	{
		const char* Name;
		// The ini's MaxClients; none when negative.
		int32 Configured;
		int32 ExpectedCap;
		bool bWarned;
	};
	const FCase Cases[] = {
	    {"no setting keeps the default", -1, UNetDriver::DefaultMaxClients, false},
	    {"a value the transport cannot hold keeps the default", 0, UNetDriver::DefaultMaxClients, true},
	    {"a cap of one", 1, 1, false},
	    {"a cap of three", 3, 3, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		GConfig->RemoveKey(Section, TEXT("MaxClients"), GEngineIni);
		if (Case.Configured >= 0)
		{
			GConfig->SetInt(Section, TEXT("MaxClients"), Case.Configured, GEngineIni);
		}
		FOutputDeviceCapture Log;
		FNetLoopback Net;
		GConfig->RemoveKey(Section, TEXT("MaxClients"), GEngineIni);
		ASSERT_TRUE(Net.IsListening());
		EXPECT_EQ(Net.Zone->MaxClients, Case.ExpectedCap);
		EXPECT_EQ(Log.CountContaining(TEXT("MaxClients=0 is not from 1 to 4094; the zone takes 64")),
		          Case.bWarned ? 1 : 0);
		if (Case.ExpectedCap == UNetDriver::DefaultMaxClients)
		{
			continue;
		}
		for (int32 Index = 0; Index < Case.ExpectedCap; ++Index)
		{
			ASSERT_NE(Net.Join(FString::Printf(TEXT("?Name=Player%d"), Index)), nullptr);
		}
		FNetTestClient& Late = Net.StartJoin(TEXT("?Name=Late"));
		ASSERT_TRUE(Net.StepUntil([&] { return !Late.Failures.empty(); }));
		EXPECT_EQ(Late.Failures[0].Type, ENetworkFailure::PendingConnectionFailure);
		EXPECT_EQ(Str(Late.Failures[0].Text), "The zone is full.");
		EXPECT_EQ(
		    Log.CountContaining(*FString::Printf(TEXT("the zone is full (%d clients)"), Case.ExpectedCap)),
		    1);
		EXPECT_EQ(Net.Zone->ClientConnections.Num(), Case.ExpectedCap);
		EXPECT_EQ(Net.Game->PostLogins, Case.ExpectedCap);
		EXPECT_EQ(Net.Game->PreLoginOptions.Num(), Case.ExpectedCap) << "the refused client never logged in";

		// One leaves; the next client takes its place.
		FStringOutputDevice Out;
		ASSERT_TRUE(GEngine->Exec(Net.Clients[0]->Context->World(), TEXT("disconnect"), Out));
		ASSERT_TRUE(Net.StepUntil([&] { return Net.Game->ClosedWithController == 1; }));
		EXPECT_NE(Net.Join(TEXT("?Name=Next")), nullptr);
		EXPECT_EQ(Net.Zone->ClientConnections.Num(), Case.ExpectedCap);
	}
}
