// A released client's joins over the real driver on 127.0.0.1: a zone world
// and a client world in one process, the client with the game's local player.
// A join to an address that is not a trusted realm puts nothing on the wire
// and leaves its sentence for the front end; a trusted one joins, and only it
// carries the admission ticket.

#include "AssetRegistry/AssetRegistry.h"
#include "DatagramCounter.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "Net/NetDelegates.h"
#include "Net/NetGameHost.h"
#include "VandrelLocalPlayer.h"
#include "VandrelReleasedClient.h"
#include "VandrelTestDriver.h"
#include "VandrelZoneAddress.h"
#include "VandrelZoneChokePoint.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The zone's game as the driver has it (its map's game mode), recording the
// login options each join arrives with.
class FRecordingHost : public INetGameHost
{
public:
	// InInner is borrowed, not owned: it is the zone driver's own host and has to outlive this
	// wrapper.
	explicit FRecordingHost(INetGameHost* InInner) : Inner(InInner) {}

	// One entry for each call of PreLoginAsync, in order of arrival, so Num() counts the logins
	// that reached the zone.
	TArray<FString> Options;

	FString GetMapName() const override { return Inner->GetMapName(); }
	FString GetGameModeClassName() const override { return Inner->GetGameModeClassName(); }
	void PreLoginAsync(const FString& InOptions, const FString& Address, const FString& UniqueId,
	                   TFunction<void(const FString& ErrorMessage)> OnComplete) override
	{
		// Recorded before the inner host judges the login, so a join it turns down is counted as
		// well. OnComplete is moved on, which leaves the answer to the inner host alone.
		Options.Add(InOptions);
		Inner->PreLoginAsync(InOptions, Address, UniqueId, std::move(OnComplete));
	}
	AActor* Login(UNetConnection* Connection, const FString& InOptions, const FString& UniqueId,
	              FString& ErrorMessage) override
	{
		return Inner->Login(Connection, InOptions, UniqueId, ErrorMessage);
	}
	void PostLogin(AActor* Controller) override { Inner->PostLogin(Controller); }
	void OnConnectionClosed(UNetConnection* Connection, AActor* Controller) override
	{
		Inner->OnConnectionClosed(Connection, Controller);
	}

private:
	INetGameHost* Inner;
};

// Builds a listening zone and a client at its main menu under one GEngine, each in a world context
// of its own. The tests steer the client through Open and Player, advance both sides with Frames,
// and read what reached the zone from Host->Options.
class VandrelReleasedJoin : public testing::Test
{
protected:
	void SetUp() override
	{
		// A failed ASSERT leaves SetUp at once, with the later members still null; TearDown runs
		// all the same and therefore checks each pointer.
		ASSERT_TRUE(VandrelNet::IsReleasedClient());
		// URL defaults and travel hooks are static and shared by the whole process, so what an
		// earlier test left is cleared before the hooks are installed again.
		FURL::UrlConfig.Reset();
		FNetworkTravelHooks::Reset();
		UE::Net::InstallNetworkTravelHooks();
		// Has to be in the configuration before CreateLocalPlayer runs below: with another player
		// class the Cast gives null and SetUp stops there.
		GConfig->SetString(TEXT("/Script/Engine.Engine"), TEXT("LocalPlayerClassName"),
		                   TEXT("/Script/VandrelNet.VandrelLocalPlayer"), GEngineIni);
		GConfig->SetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameDefaultMap"),
		                   TEXT("/Game/Maps/MainMenu"), GEngineIni);
		// The zone plays a map of the test's own under the game's zone map's
		// name, with the engine's base game mode: this test is about what the
		// client sends, not about the zone's admission.
		FAssetRegistry::Get().SetContentOverlay(
		    TEXT("/Game/"),
		    FString(VANDREL_PROJECT_DIR "/Source/VandrelNet/Released/Tests/Fixtures/Content"));
		GEngine = NewObject<UEngine>();
		VandrelZoneAddress::BindChokePoint();

		ZoneContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FURL ZoneURL(nullptr, TEXT("/Game/Maps/Dezazar?listen"), TRAVEL_Absolute);
		// Port 0 lets the system pick a free port, so the zone cannot collide with another
		// process; a test that joins it reads the real port from GetLocalPort.
		ZoneURL.Port = 0;
		FString Error;
		ASSERT_TRUE(GEngine->LoadMap(*ZoneContext, ZoneURL, nullptr, Error)) << Error.ToUtf8();
		Zone = ZoneContext->World()->GetNetDriver();
		ASSERT_NE(Zone, nullptr);
		// The driver's present host goes into the wrapper before the wrapper takes its place, so
		// the zone's logins still run through the game mode.
		Host = std::make_unique<FRecordingHost>(Zone->GetGameHost());
		Zone->SetGameHost(Host.get());

		ClientContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
		GameInstance = NewObject<UGameInstance>();
		ClientContext->OwningGameInstance = GameInstance;
		GameInstance->Init();
		Player = Cast<UVandrelLocalPlayer>(GameInstance->CreateLocalPlayer(0, Error, false));
		ASSERT_NE(Player, nullptr) << "the configured class makes the game's local player";
		// The client gets a world of its own first, as a running game has before it joins a zone.
		ASSERT_TRUE(Open(TEXT("/Game/Maps/MainMenu")));
	}

	void TearDown() override
	{
		if (GEngine != nullptr)
		{
			if (ClientContext != nullptr)
			{
				// The client's context goes first, then its game instance, then the zone, and the
				// engine last, because the engine is what destroys the contexts.
				GEngine->DestroyWorldContext(*ClientContext);
			}
			if (GameInstance != nullptr)
			{
				GameInstance->Shutdown();
				GameInstance->ConditionalBeginDestroy();
			}
			if (ZoneContext != nullptr)
			{
				GEngine->DestroyWorldContext(*ZoneContext);
			}
			GEngine->ConditionalBeginDestroy();
			GEngine = nullptr;
		}
		VandrelZoneAddress::UnbindChokePoint();
		// The listed realms outlive the fixture; left in place, they would make an address trusted
		// in the next test.
		VandrelZoneAddress::SetListedRealms({});
		FNetworkTravelHooks::Reset();
		UPendingNetGame::LoginOptionsHook.Reset();
		UPendingNetGame::PreBeginHandshakeHook.Reset();
		GConfig->RemoveKey(TEXT("/Script/Engine.Engine"), TEXT("LocalPlayerClassName"), GEngineIni);
		FURL::UrlConfig.Reset();
		FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString());
	}

	// True means only that Browse did not fail at once. A join is still pending at that point, and
	// one that is refused also gives true here, so callers step frames and then look at the
	// outcome.
	bool Open(const FString& Address)
	{
		FString Error;
		return GEngine->Browse(*ClientContext, FURL(nullptr, *Address, TRAVEL_Absolute), Error) !=
		       EBrowseReturnVal::Failure;
	}
	// An empty PendingNetGame is not enough, since it is also empty at the menu and after a failed
	// join; the world must have a driver whose server connection is open.
	bool IsJoined() const
	{
		const UWorld* World = ClientContext->World();
		const UNetDriver* Driver = World != nullptr ? World->GetNetDriver() : nullptr;
		return ClientContext->PendingNetGame == nullptr && Driver != nullptr &&
		       Driver->ServerConnection != nullptr &&
		       Driver->ServerConnection->GetConnectionState() == USOCK_Open;
	}

	FVandrelTestDriver Frames;
	FWorldContext* ZoneContext = nullptr;
	FWorldContext* ClientContext = nullptr;
	UNetDriver* Zone = nullptr;
	std::unique_ptr<FRecordingHost> Host;
	UGameInstance* GameInstance = nullptr;
	UVandrelLocalPlayer* Player = nullptr;
};

TEST_F(VandrelReleasedJoin, AJoinToAnAddressThatIsNoRealmPutsNothingOnTheWire)
{
	FDatagramCounter Counter;
	const FString Address = FString::Printf(TEXT("127.0.0.1:%d"), Counter.GetPort());
	Player->HoldTicket(TEXT("tk-never-sent"));
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(Open(Address));
	// The pending join disappears once it has been given up. The ten frames after that leave time
	// for a late datagram to show in the count.
	ASSERT_TRUE(Frames.StepUntil([&] { return ClientContext->PendingNetGame == nullptr; }, 60));
	Frames.StepFrames(10);
	EXPECT_EQ(Counter.Count(), 0);

	EXPECT_TRUE(Capture.HasLine(FString::Printf(TEXT("LogVandrelNet: Error: zone connection refused: %s is "
	                                                 "not a realm this client was told about by the "
	                                                 "realm list, its build or its command line, so this "
	                                                 "client sends it nothing -- no handshake and no "
	                                                 "admission ticket (VDL-0229)"),
	                                            *Address)));
	// The choke point is bound once, however often it was asked to bind.
	EXPECT_EQ(Capture.CountContaining(TEXT("zone connection refused:")), 1);
	EXPECT_EQ(Player->TakeLastJoinFailure(),
	          FString::Printf(TEXT("This client joins only Vandrel's own realms, and %s is not one of them."),
	                          *Address));
	// Taking the sentence also clears it, so the front end shows a failure once.
	EXPECT_TRUE(Player->TakeLastJoinFailure().IsEmpty());
	EXPECT_FALSE(Player->HasTicket()) << "a failed join forgets the ticket";
	EXPECT_EQ(Capture.CountContaining(TEXT("tk-never-sent")), 0);
	EXPECT_TRUE(Host->Options.IsEmpty());

	// The same address once the realm list names it: the client does send (the
	// counter is no zone, so the join goes no further).
	VandrelZoneAddress::SetListedRealms({Address});
	// The counterpart of the zero above: with only the list changed, datagrams arrive at the same
	// counter, which shows that it would have noticed any sent before.
	ASSERT_TRUE(Open(Address));
	EXPECT_TRUE(Frames.StepUntil([&] { return Counter.Count() > 0; }, 60));
}

TEST_F(VandrelReleasedJoin, ATrustedRealmJoinsAndOnlyItCarriesTheTicket)
{
	const FString Address = FString::Printf(TEXT("127.0.0.1:%d"), Zone->GetLocalPort());
	VandrelZoneAddress::SetListedRealms({Address});
	Player->HoldTicket(TEXT("tk-1"));
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(Open(Address + TEXT("?Name=Aria")));
	ASSERT_TRUE(Frames.StepUntil([&] { return IsJoined(); }, 600)) << Capture.GetLines().Num();

	// Exactly one login reached the zone; the ASSERT also guards the Options[0] reads below.
	ASSERT_EQ(Host->Options.Num(), 1);
	EXPECT_TRUE(Host->Options[0].Contains(TEXT("?ZoneTicket=tk-1"))) << Host->Options[0].ToUtf8();
	// The ticket is added behind the options the URL already had: "?Name=Aria" stays in front and
	// "?ZoneTicket=tk-1" follows it.
	EXPECT_TRUE(Host->Options[0].StartsWith(TEXT("?Name=Aria"))) << Host->Options[0].ToUtf8();
	EXPECT_FALSE(Player->HasTicket()) << "the zone's map load forgets the ticket";
	EXPECT_TRUE(Player->TakeLastJoinFailure().IsEmpty());
	EXPECT_EQ(Capture.CountContaining(TEXT("zone connection refused")), 0);
	EXPECT_EQ(Capture.CountContaining(TEXT("admission ticket withheld")), 0);
	EXPECT_EQ(Capture.CountContaining(TEXT("tk-1")), 0) << "the ticket is never logged";
}

TEST_F(VandrelReleasedJoin, AJoinThatAlreadyFailedGetsNoHandshake)
{
	// Made by hand and attached to no world context, so the hook can be called directly on a join
	// whose error the test sets itself.
	UPendingNetGame* Join = NewObject<UPendingNetGame>();
	Join->URL.Host = TEXT("127.0.0.1");
	Join->URL.Port = 7777;
	Join->ConnectionError = FText::FromString(TEXT("The zone is closed."));
	FOutputDeviceCapture Capture;
	bool bCompleted = false;
	// The callback is what lets the handshake go ahead, so a refusal shows as a callback that is
	// not called. It is checked right after the call, with no frame stepped.
	Player->PreBeginHandshake(Join, [&] { bCompleted = true; });
	EXPECT_FALSE(bCompleted);
	EXPECT_TRUE(Capture.HasLine(TEXT("LogVandrelNet: local player: no handshake for a join that has already "
	                                 "failed (The zone is closed.)")));

	// The same join with its error cleared goes through, so the error alone made the difference.
	Join->ConnectionError = FText();
	Player->PreBeginHandshake(Join, [&] { bCompleted = true; });
	EXPECT_TRUE(bCompleted);
	Join->ConditionalBeginDestroy();
}
} // namespace
