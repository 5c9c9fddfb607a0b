// The road into a zone, in two processes: this process is a development
// client with the game's local player and its auth and character clients; the
// zone server is the real program. Against loopback fakes of auth-service and
// character-service, the client signs in, reads its roster, asks the admission
// of one character, holds the ticket and travels; the zone redeems the ticket
// and seats the character the redemption names. A refused join's reason
// reaches the front end once.

#include "AssetRegistry/AssetRegistry.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "HttpModule.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/NetworkVersion.h"
#include "Misc/OutputDeviceCapture.h"
#include "Net/NetDelegates.h"
#include "Net/NetGameHost.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"
#include "VandrelLocalPlayer.h"
#include "VandrelNetworkVersion.h"
#include "VandrelPlayerState.h"
#include "VandrelTestDriver.h"
#include "VandrelZoneOwnClient.h"
#include "VandrelZoneProgramSupport.h"

namespace
{
using namespace VandrelZoneTests;

// This process as the game's client: a game instance with its clients and the
// game's local player, on the test maps, with the game's network version.
class FRoadClient
{
public:
	FRoadClient(const std::string& AuthUrl, const std::string& CharacterUrl)
	{
		// Goes first so that the Browse at the end of this constructor already finds the test
		// content and the installed travel hooks.
		InstallClientTravel(FString(VANDREL_FIXTURE_DIR "/Content"));
		SetAddress(UVandrelAuthClient::ConfigSection, AuthUrl);
		SetAddress(UVandrelCharacterClient::ConfigSection, CharacterUrl);
		// SetString changes only the config cache. The reload brings the new address into the
		// class's default object, and it has to come before the game instance below makes its
		// clients.
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();

		GEngine = NewObject<UEngine>();
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		GameInstance = NewObject<UGameInstance>();
		// Tied before Init and before the first Browse, so the menu opens in a context that
		// already has its game instance.
		Context->OwningGameInstance = GameInstance;
		GameInstance->Init();
		FString Error;
		// The last argument asks for no player controller, as no map is open yet. The cast gives
		// null when creation fails or the player is of another class. Error is not read here, so
		// the test asserts Player before using it.
		Player = Cast<UVandrelLocalPlayer>(GameInstance->CreateLocalPlayer(0, Error, false));
		Auth = GameInstance->GetSubsystem<UVandrelAuthClient>();
		Characters = GameInstance->GetSubsystem<UVandrelCharacterClient>();
		Open(TEXT("/Game/Maps/MainMenu"));
	}
	~FRoadClient()
	{
		// The context is destroyed while the game instance and the engine still exist, and the
		// engine goes last. Clearing GEngine keeps later code in this process from reaching the
		// destroyed object.
		GEngine->DestroyWorldContext(*Context);
		GameInstance->Shutdown();
		GameInstance->ConditionalBeginDestroy();
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
		// GConfig outlives this client. Without this, later tests in the process would keep the
		// addresses of fakes that are gone. The reload after the loop does the same for the values
		// held by the default object.
		for (const auto& [Section, Old] : Saved)
		{
			GConfig->SetString(*Section, TEXT("BaseUrl"), Old, GGameIni);
		}
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		// RemoveClientTravel does not touch these two static hooks. Left bound, they would still
		// be in place for the next client this process makes.
		UPendingNetGame::LoginOptionsHook.Reset();
		UPendingNetGame::PreBeginHandshakeHook.Reset();
		RemoveClientTravel();
	}
	void Open(const FString& Address)
	{
		FString Error;
		// A null base with absolute travel carries nothing over from the previous URL. The result
		// and Error are dropped, so a caller learns how the travel went from what it waits for in
		// FramesUntil.
		GEngine->Browse(*Context, FURL(nullptr, *Address, TRAVEL_Absolute), Error);
	}
	// Frames of the client, each followed by a short wait for its socket or its
	// HTTP transport, until Condition holds or a generous real deadline passes.
	bool FramesUntil(const std::function<bool()>& Condition)
	{
		// Sign-in, roster and admission run in the menu world, where there is no net driver to
		// wait on. Waiting on the HTTP transport keeps the loop from spinning through frames until
		// the answer comes.
		return ClientFramesUntil(Frames, *Context, Condition,
		                         [] { FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.005); });
	}
	AVandrelPlayerState* FindState(const FString& CharacterId) const
	{
		return FindClientState(*Context, CharacterId);
	}

	FVandrelTestDriver Frames;
	// Made and destroyed through GEngine. It is not valid once the destructor has begun.
	FWorldContext* Context = nullptr;
	UGameInstance* GameInstance = nullptr;
	UVandrelLocalPlayer* Player = nullptr;
	UVandrelAuthClient* Auth = nullptr;
	UVandrelCharacterClient* Characters = nullptr;

private:
	void SetAddress(const TCHAR* Section, const std::string& Url)
	{
		// The old value has to be read before it is overwritten, as the destructor writes it back
		// from Saved.
		FString Old;
		GConfig->GetString(Section, TEXT("BaseUrl"), Old, GGameIni);
		Saved.emplace_back(Section, Old);
		GConfig->SetString(Section, TEXT("BaseUrl"), FString(std::string_view(Url)), GGameIni);
	}
	std::vector<std::pair<FString, FString>> Saved;
};

class VandrelZoneRoad : public FZoneProgramTest
{
};

// Two passes with one client and one zone: the first ticket is redeemed and seats the character,
// the second is refused.
TEST_F(VandrelZoneRoad, ASignedInClientCarriesItsTicketIntoTheZoneAndHearsARefusalOnce)
{
	FZoneServices Services;
	FLoopbackService& AuthService = Services.Fake.AddService("auth");
	ASSERT_GT(AuthService.GetPort(), 0) << Services.Fake.GetError();
	AuthService.On("POST", "/player/login")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"access_token":"tok-player","expires_in":900,"refresh_token":"rt-1",)"
	             R"("refresh_expires_in":2592000,"account_id":"acct-1","display_name":"Reed"})"));
	Services.Character->On("GET", "/player/characters")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"characters":[{"id":"c-road","name":"Ysolde","calling_id":"weaver",)"
	             R"("people_id":"rotfolk","level":3,"appearance":{"base_body":"feminine"}}],)"
	             R"("limit":8})"));
	// The answers are given in order: the first admission gets tk-road, the second tk-refused.
	Services.Character->On("POST", "/player/characters/{}/admission")
	    .Answer(FFakeAnswer::Json(201, R"({"ticket":"tk-road"})"))
	    .Answer(FFakeAnswer::Json(201, R"({"ticket":"tk-refused"})"));
	Services.Script("tk-road", FFakeAnswer::Json(200, Grant("c-road")));
	// An unscripted ticket would get the same 404. Scripting it shows that the refusal is meant.
	Services.Script("tk-refused", FFakeAnswer::Json(404, "{}"));
	const fs::path Project = MakeZoneProject("zone");
	// Appended before StartZone, so the zone program has the fakes' addresses in its configuration
	// when it starts.
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Landing", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();

	// Declared after Services and Zone, so it is destroyed before them, also when an assertion
	// ends the test early.
	FRoadClient Client(AuthService.GetBaseUrl(), Services.Character->GetBaseUrl());
	ASSERT_NE(Client.Player, nullptr);
	ASSERT_NE(Client.Auth, nullptr);
	ASSERT_NE(Client.Characters, nullptr);
	// Starts before the sign-in, so the zero counts at the end cover the login, both admissions
	// and both joins.
	FOutputDeviceCapture Capture;

	Client.Auth->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("local-dev-password"));
	ASSERT_TRUE(Client.FramesUntil([&] { return Client.Auth->HasPlayerSession(); }));
	Client.Characters->Refresh();
	ASSERT_TRUE(Client.FramesUntil(
	    [&] { return Client.Characters->GetState() == EVandrelCharacterListState::Ready; }));
	ASSERT_EQ(Client.Characters->GetCount(), 1);
	const FString CharacterId = Client.Characters->GetCharacters()[0].Id;
	Client.Characters->RequestAdmission(CharacterId);
	// Being no longer in flight says only that the request ended, not that it succeeded, hence the
	// HasTicket check after it.
	ASSERT_TRUE(Client.FramesUntil([&] { return !Client.Characters->IsAdmissionInFlight(); }));
	ASSERT_TRUE(Client.Player->HasTicket());
	// Without this flag the loop would pass even if no request had matched the path.
	bool bAsked = false;
	for (const FFakeRequest& Request : Services.Character->GetRequests())
	{
		if (Request.Path == "/player/characters/c-road/admission")
		{
			bAsked = true;
			EXPECT_EQ(Request.Method, "POST");
			EXPECT_EQ(Request.Body, "{}");
			EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-player");
		}
	}
	EXPECT_TRUE(bAsked);

	// The address carries no ZoneTicket option, so a redemption of tk-road shows that the ticket
	// came from the local player.
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria"), Port));
	AVandrelPlayerState* State = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    // Looked up anew each turn, so no pointer from an earlier frame is kept. A state can
		    // be found while its account id is still empty, so both are awaited.
		    State = Client.FindState(TEXT("c-road"));
		    return State != nullptr && !State->GetAccountId().IsEmpty();
	    }))
	    << Zone->Log();
	EXPECT_EQ(Services.Redemptions("tk-road"), 1u) << "the zone redeemed the client's ticket";
	EXPECT_EQ(State->GetPlayerName(), TEXT("Ysolde")) << "seated as the character the redemption names";
	EXPECT_FALSE(Client.Player->HasTicket()) << "the zone's map load forgets the ticket";
	// Also the baseline for the second pass: a reason read later belongs to the refused join.
	EXPECT_TRUE(Client.Player->TakeLastJoinFailure().IsEmpty());

	// Back to the menu; the next ticket is one the zone refuses.
	Client.Open(TEXT("/Game/Maps/MainMenu"));
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    const UWorld* World = Client.Context->World();
		    // A standalone world shows that the zone's connection has been left. The world is
		    // checked for null because this runs between frames of a travel.
		    return World != nullptr && World->GetNetMode() == NM_Standalone;
	    }));
	Client.Characters->RequestAdmission(CharacterId);
	ASSERT_TRUE(Client.FramesUntil([&] { return !Client.Characters->IsAdmissionInFlight(); }));
	ASSERT_TRUE(Client.Player->HasTicket());
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria"), Port));
	// The refused join also drops the ticket. The reason is read right after this wait with no
	// further frames, so it has to be recorded no later than the ticket is dropped.
	ASSERT_TRUE(Client.FramesUntil([&] { return !Client.Player->HasTicket(); })) << Zone->Log();
	EXPECT_EQ(Client.Player->TakeLastJoinFailure(), TEXT("zone_admission_refused"));
	EXPECT_TRUE(Client.Player->TakeLastJoinFailure().IsEmpty()) << "the reason is told once";
	EXPECT_EQ(Services.Redemptions("tk-refused"), 1u);
	// Both tickets start with "tk-", so one search covers them. The access token "tok-player" does
	// not contain that text and needs its own check.
	EXPECT_EQ(Capture.CountContaining(TEXT("tk-")), 0) << "the client never logs a ticket";
	EXPECT_EQ(Capture.CountContaining(TEXT("tok-player")), 0);
	Stop(*Zone);
	// Read after the program has exited, so its log is complete.
	EXPECT_NE(Zone->Log().find("is playing Ysolde (character c-road)"), std::string::npos) << Zone->Log();
}
} // namespace
