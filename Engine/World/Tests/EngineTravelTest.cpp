/*
 * Checks how travel text is parsed into an FURL and how the engine acts on the result: opening a
 * map, hosting, joining a server or refusing. The URL tests need no engine. The EngineTravel tests
 * build one with a single game context and put lambdas into FNetworkTravelHooks in place of a
 * network layer. Browse answers directly, while the results of console commands and network
 * failures are looked at after the driver has stepped frames. Hooks, URL settings and process
 * flavour are shared by the whole process, so the fixture resets them around each test.
 */
#include "AssetRegistry/AssetRegistry.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/StringOutputDevice.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// One input and the parts expected from it. When bValid is false the remaining fields are not
// compared.
struct FUrlCase
{
	const char16_t* Text;
	bool bValid;
	const char* Host;
	int32 Port;
	const char* Map;
	const char* Options;
	bool bLocal;
};

TEST(URL, ReadsHostsMapsAndOptions)
{
	// The settings are static and may still hold another test's values; the cases count on 7777 as
	// the default port and on no default host.
	FURL::UrlConfig.Reset();
	const FUrlCase Cases[] = {
	    {u"127.0.0.1:7777?Name=Aria", true, "127.0.0.1", 7777, "", "?Name=Aria", false},
	    {u"realm.example.org:17777", true, "realm.example.org", 17777, "", "", false},
	    {u"localhost", true, "localhost", 7777, "", "", false},
	    {u"[::1]:7001?ZoneTicket=abc", true, "::1", 7001, "", "?ZoneTicket=abc", false},
	    {u"/Game/Maps/Menu?closed", true, "", 7777, "/Game/Maps/Menu", "?closed", true},
	    {u"Menu?listen?Name=Host", true, "", 7777, "Menu", "?listen?Name=Host", true},
	    {u"10.0.0.2:7777/Game/Maps/Zone?a=1??b", true, "10.0.0.2", 7777, "/Game/Maps/Zone", "?a=1?b", false},
	    {u"?closed", true, "", 7777, "", "?closed", true},
	    {u"host.example:0", false, "", 7777, "", "", true},
	    {u"host.example:70000", false, "", 7777, "", "", true},
	    {u"host.example:77x", false, "", 7777, "", "", true},
	    {u"[::1", false, "", 7777, "", "", true},
	    {u"[]:7001", false, "", 7777, "", "", true},
	    {u"[]", false, "", 7777, "", "", true},
	};
	for (const FUrlCase& Case : Cases)
	{
		const FURL Url(nullptr, reinterpret_cast<const TCHAR*>(Case.Text), TRAVEL_Absolute);
		const std::string Label = Str(FString(reinterpret_cast<const TCHAR*>(Case.Text)));
		EXPECT_EQ(Url.Valid, Case.bValid) << Label;
		if (!Case.bValid)
		{
			// Nothing beyond the flag is promised for text that could not be read.
			continue;
		}
		EXPECT_EQ(Str(Url.Host), Case.Host) << Label;
		EXPECT_EQ(Url.Port, Case.Port) << Label;
		EXPECT_EQ(Str(Url.Map), Case.Map) << Label;
		EXPECT_EQ(Str(Url.OptionsString()), Case.Options) << Label;
		EXPECT_EQ(Url.IsLocalInternal(), Case.bLocal) << Label;
	}
}

TEST(URL, OptionsAndRelativeTravel)
{
	FURL::UrlConfig.Reset();
	FURL Url(nullptr, TEXT("127.0.0.1:7000?Name=Aria?listen"), TRAVEL_Absolute);
	EXPECT_TRUE(Url.HasOption(TEXT("LISTEN")));
	EXPECT_EQ(Str(Url.GetOption(TEXT("name"), TEXT("none"))), "Aria");
	// An option without "=" is present with an empty value, so the fallback "none" is not used.
	EXPECT_EQ(Str(Url.GetOption(TEXT("listen"), TEXT("none"))), "");
	// A key has to match in full: "Nam" does not find "Name", and the null fallback comes back.
	EXPECT_EQ(Url.GetOption(TEXT("Nam"), nullptr), nullptr);
	// The key already exists, so its value is replaced in place, and Name stays ahead of
	// ZoneTicket in the text below.
	Url.AddOption(TEXT("Name=Brin"));
	Url.AddOption(TEXT("ZoneTicket=t1"));
	Url.RemoveOption(TEXT("listen"));
	EXPECT_EQ(Str(Url.ToString()), "127.0.0.1:7000?Name=Brin?ZoneTicket=t1");

	// Partial and relative travel both start from the base URL. Partial keeps its options, with
	// Name replaced, but drops the host; relative keeps the host and port as well.
	const FURL Partial(&Url, TEXT("?Name=Cato"), TRAVEL_Partial);
	EXPECT_EQ(Str(Partial.OptionsString()), "?Name=Cato?ZoneTicket=t1");
	EXPECT_TRUE(Partial.Host.IsEmpty());
	const FURL Relative(&Url, TEXT("?Name=Cato"), TRAVEL_Relative);
	EXPECT_EQ(Str(Relative.GetHostPortString()), "127.0.0.1:7000");
	// Absolute travel takes over none of the base's options.
	const FURL Absolute(&Url, TEXT("Menu"), TRAVEL_Absolute);
	EXPECT_TRUE(Absolute.Op.IsEmpty());
}

TEST(URL, TheConfiguredDefaultHostTurnsAMapOpenIntoAJoin)
{
	FURL::UrlConfig.Reset();
	// With this set, text that names no host no longer means a local map, which is the opposite of
	// the "Menu" cases above.
	FURL::UrlConfig.DefaultHost = TEXT("zone.example");
	const FURL ByName(nullptr, TEXT("Zone?Name=Aria"), TRAVEL_Absolute);
	EXPECT_FALSE(ByName.IsLocalInternal()) << "a map name alone joins the default host";
	EXPECT_EQ(Str(ByName.Host), "zone.example");
	const FURL ByPath(nullptr, TEXT("/Game/Maps/Menu"), TRAVEL_Absolute);
	EXPECT_EQ(Str(ByPath.ToString()), "zone.example/Game/Maps/Menu");
	// The setting outlives this test, and left in place it would turn later map opens into joins.
	FURL::UrlConfig.Reset();
}

// An engine with one game context, and the network hooks put back afterwards.
class EngineTravel : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Done before the engine exists, so that a test starts with no default host and no network
		// layer.
		FURL::UrlConfig.Reset();
		FNetworkTravelHooks::Reset();
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(VANDREL_PROJECT_DIR) +
		                                                        TEXT("/Engine/World/Tests/Fixtures/Content"));
		// The map that a client falls back to after a lost connection or a "disconnect".
		GConfig->SetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameDefaultMap"),
		                   TEXT("/Game/Maps/Menu"), GEngineIni);
		GEngine = NewObject<UEngine>();
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
	}
	void TearDown() override
	{
		// The context belongs to the engine, so it is destroyed while the engine is still there.
		GEngine->DestroyWorldContext(*Context);
		GEngine->ConditionalBeginDestroy();
		FNetworkTravelHooks::Reset();
		FAssetRegistry::Get().ResetContentDirs();
		// Some tests turn the process into a dedicated server and one asks it to exit; both states
		// are global and would carry over into later tests.
		SetProcessFlavour(EProcessFlavour::Development);
		ClearEngineExitRequest();
	}

	FVandrelTestDriver Driver;
	FWorldContext* Context = nullptr;
};

TEST_F(EngineTravel, OpeningAMapReplacesTheWorldAndPicksTheNetMode)
{
	int32 Loaded = 0;
	UWorld* LoadedWorld = nullptr;
	// The delegate is static and the lambda refers to locals of this test, so the handle is kept
	// and removed at the end.
	const FDelegateHandle Handle = FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda(
	    [&](UWorld* World)
	    {
		    ++Loaded;
		    LoadedWorld = World;
	    });

	FString Error;
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Menu"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	UWorld* First = Context->World();
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(LoadedWorld, First);
	EXPECT_EQ(First->GetNetMode(), NM_Standalone);
	EXPECT_TRUE(First->HasBegunPlay());
	EXPECT_EQ(Str(First->GetMapName()), "Menu");
	EXPECT_EQ(GEngine->GetWorldContextFromWorld(First), Context);

	// "?listen" hosts; the network layer is asked to listen for the new world.
	FString Listened;
	// Returning true means that listening succeeded. The text built here shows that the hook
	// receives the new world together with the URL's options.
	FNetworkTravelHooks::Listen = [&](UWorld* World, const FURL& Url, FString&)
	{
		Listened = World->GetMapName() + Url.OptionsString();
		return true;
	};
	ASSERT_EQ(
	    GEngine->Browse(*Context, FURL(nullptr, TEXT("/Game/Maps/Arena?listen"), TRAVEL_Absolute), Error),
	    EBrowseReturnVal::Success);
	EXPECT_EQ(Context->World()->GetNetMode(), NM_ListenServer);
	EXPECT_EQ(Str(Listened), "Arena?listen");
	EXPECT_EQ(Str(Context->World()->URL.Map), "/Game/Maps/Arena");
	EXPECT_TRUE(First->IsGarbage()) << "the old world is torn down";

	// The net mode now comes from the process flavour: this URL has no "?listen", yet the world is
	// a dedicated server's.
	SetProcessFlavour(EProcessFlavour::DedicatedServer);
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Zone"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	EXPECT_EQ(Context->World()->GetNetMode(), NM_DedicatedServer);
	// One load for each of Menu, Arena and Zone.
	EXPECT_EQ(Loaded, 3);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(Handle);
}

TEST_F(EngineTravel, AServerThatCannotListenFailsTheLoad)
{
	FOutputDeviceCapture Capture;
	TArray<FString> Failures;
	GEngine->OnNetworkFailure().AddLambda(
	    [&](UWorld*, UNetDriver*, ENetworkFailure::Type Type, const FString& Text)
	    { Failures.Add(FString(ENetworkFailure::ToString(Type)) + TEXT(" ") + Text); });
	// The error text set here has to come out twice: in the network failure event and in the
	// logged travel failure.
	FNetworkTravelHooks::Listen = [](UWorld*, const FURL&, FString& Error)
	{
		Error = TEXT("port 7777 is taken");
		return false;
	};
	FString Error;
	EXPECT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Arena?listen"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Failure);
	// The context had no world before, and the failed load does not leave a half-opened one in it.
	EXPECT_EQ(Context->World(), nullptr);
	ASSERT_EQ(Failures.Num(), 1);
	EXPECT_EQ(Str(Failures[0]), "NetDriverListenFailure port 7777 is taken");
	EXPECT_TRUE(
	    Capture.HasLine(TEXT("LogWorld: Warning: Travel failure: LoadMapFailure: port 7777 is taken")));
}

TEST_F(EngineTravel, AJoinGoesThroughTheNetworkLayerAndItsAbsenceIsATravelFailure)
{
	TArray<FString> TravelFailures;
	GEngine->OnTravelFailure().AddLambda(
	    [&](UWorld*, ETravelFailure::Type Type, const FString& Text)
	    { TravelFailures.Add(FString(ETravelFailure::ToString(Type)) + TEXT(" ") + Text); });
	FString Error;
	// The fixture has cleared the hooks, so there is nothing that could begin a join.
	EXPECT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("127.0.0.1:7777"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Failure);
	ASSERT_EQ(TravelFailures.Num(), 1);
	EXPECT_EQ(Str(TravelFailures[0]),
	          "PendingNetGameCreateFailure No network layer to join 127.0.0.1:7777 with");

	// With a network layer the join is pending, and the frame loop ticks it.
	FURL Joined;
	int32 Ticks = 0;
	// The fixture's address serves only as a non-null marker to compare and pass on. It does not
	// point to a UPendingNetGame and must not be dereferenced.
	UPendingNetGame* const FakePending = reinterpret_cast<UPendingNetGame*>(this);
	FNetworkTravelHooks::BeginJoin = [&](FWorldContext& InContext, const FURL& Url, FString&)
	{
		Joined = Url;
		InContext.PendingNetGame = FakePending;
		return true;
	};
	// Plays the part of a connection that is ready on the third tick. It loads the map while the
	// marker is still set, because LoadMap takes it as an argument, and clears it afterwards to
	// end the join.
	FNetworkTravelHooks::TickPendingJoin = [&](FWorldContext& InContext, float)
	{
		if (++Ticks == 3)
		{
			FString LoadError;
			EXPECT_TRUE(GEngine->LoadMap(InContext, FURL(nullptr, TEXT("/Game/Maps/Zone"), TRAVEL_Absolute),
			                             InContext.PendingNetGame, LoadError));
			InContext.PendingNetGame = nullptr;
		}
	};
	GEngine->SetClientTravel(nullptr, TEXT("ignored"), TRAVEL_Absolute);
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Menu"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	FStringOutputDevice Out;
	ASSERT_TRUE(GEngine->Exec(Context->World(), TEXT("open 127.0.0.1:7001?Name=Aria"), Out));
	// The pending game is null before the join begins as well as after it ends, so the tick count
	// is needed to tell the two apart.
	EXPECT_TRUE(Driver.StepUntil([&] { return Context->PendingNetGame == nullptr && Ticks >= 3; }, 10));
	EXPECT_EQ(Str(Joined.GetHostPortString()), "127.0.0.1:7001");
	EXPECT_EQ(Str(Joined.GetOption(TEXT("Name"), TEXT(""))), "Aria");
	ASSERT_NE(Context->World(), nullptr);
	// The world is a client's because LoadMap was given a pending game; the URL it loaded names
	// only a map.
	EXPECT_EQ(Context->World()->GetNetMode(), NM_Client);
	EXPECT_EQ(GEngine->GetWorldContextFromPendingNetGame(FakePending), nullptr);
}

TEST_F(EngineTravel, AClientWhoseConnectionFailsGoesBackToTheDefaultMapMarkedClosed)
{
	FString Error;
	FNetworkTravelHooks::BeginJoin = [](FWorldContext& InContext, const FURL&, FString&)
	{
		InContext.PendingNetGame = nullptr;
		return true;
	};
	int32 Shutdowns = 0;
	FNetworkTravelHooks::ShutdownWorldNetDriver = [&](UWorld*) { ++Shutdowns; };
	// Passing a non-null pending game gives a client world at once, without going through a join.
	ASSERT_TRUE(GEngine->LoadMap(*Context, FURL(nullptr, TEXT("/Game/Maps/Zone"), TRAVEL_Absolute),
	                             reinterpret_cast<UPendingNetGame*>(this), Error));
	UWorld* ClientWorld = Context->World();
	ASSERT_EQ(ClientWorld->GetNetMode(), NM_Client);

	GEngine->BroadcastNetworkFailure(ClientWorld, nullptr, ENetworkFailure::ConnectionLost, TEXT("gone"));
	// The failure is only noted during the broadcast, so code that is still using the world at
	// that moment keeps it until the frame is stepped.
	EXPECT_EQ(Context->World(), ClientWorld) << "the travel waits for the next frame";
	Driver.StepFrames(1);
	ASSERT_NE(Context->World(), ClientWorld);
	EXPECT_EQ(Str(Context->World()->GetMapName()), "Menu");
	EXPECT_EQ(Context->World()->GetNetMode(), NM_Standalone);
	EXPECT_TRUE(Context->LastURL.HasOption(TEXT("closed")));
	// At least one shutdown is required; the exact number is left open.
	EXPECT_GE(Shutdowns, 1);

	// "disconnect" from the menu is harmless and lands on the menu again.
	FStringOutputDevice Out;
	ASSERT_TRUE(GEngine->Exec(Context->World(), TEXT("disconnect"), Out));
	Driver.StepFrames(1);
	EXPECT_EQ(Str(Context->World()->GetMapName()), "Menu");
}

TEST_F(EngineTravel, BadTravelsKeepTheWorldAndSayWhy)
{
	FString Error;
	ASSERT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("Menu"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Success);
	UWorld* Menu = Context->World();
	TArray<FString> TravelFailures;
	GEngine->OnTravelFailure().AddLambda([&](UWorld*, ETravelFailure::Type Type, const FString&)
	                                     { TravelFailures.Add(ETravelFailure::ToString(Type)); });

	// The port is above 65535, and the next text carries a web scheme, so both are refused as
	// URLs. The third address is well formed, but a dedicated server may not join another server,
	// hence the different failure type.
	EXPECT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("host.example:99999"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Failure);
	EXPECT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("http://host.example/"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Failure);
	SetProcessFlavour(EProcessFlavour::DedicatedServer);
	EXPECT_EQ(GEngine->Browse(*Context, FURL(nullptr, TEXT("127.0.0.1:7777"), TRAVEL_Absolute), Error),
	          EBrowseReturnVal::Failure);
	// All three were refused before the current world was touched, so the same pointer is still
	// there.
	EXPECT_EQ(Context->World(), Menu);
	ASSERT_EQ(TravelFailures.Num(), 3);
	EXPECT_EQ(Str(TravelFailures[0]), "InvalidURL");
	EXPECT_EQ(Str(TravelFailures[1]), "InvalidURL");
	EXPECT_EQ(Str(TravelFailures[2]), "TravelFailure");

	FStringOutputDevice Out;
	// The command only raises the exit request, so the test goes on, and TearDown clears the
	// request.
	EXPECT_TRUE(GEngine->Exec(Menu, TEXT("quit"), Out));
	EXPECT_TRUE(IsEngineExitRequested());
	// False tells the caller that no handler took the command.
	EXPECT_FALSE(GEngine->Exec(Menu, TEXT("nosuchcommand 1"), Out));
}
} // namespace
