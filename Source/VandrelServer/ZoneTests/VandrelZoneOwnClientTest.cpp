// The zone server as a whole process with this process as the client that
// joins it (the engine's travel over its real driver), so that what the owning
// client holds can be read: the admitted character on its player state.

#include "AssetRegistry/AssetRegistry.h"
#include "Engine/Engine.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Misc/NetworkVersion.h"
#include "Misc/OutputDeviceCapture.h"
#include "Net/NetDelegates.h"
#include "Net/NetGameHost.h"
#include "VandrelNetworkVersion.h"
#include "VandrelPlayerState.h"
#include "VandrelTestDriver.h"
#include "VandrelZoneProgramSupport.h"

namespace
{
using namespace VandrelZoneTests;

// This process as a game client on the test maps, with the game's network version.
class FOwnClient
{
public:
	FOwnClient()
	{
		FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString(VANDREL_FIXTURE_DIR "/Content"));
		FURL::UrlConfig.Reset();
		FNetworkTravelHooks::Reset();
		UE::Net::InstallNetworkTravelHooks();
		FNetworkVersion::GetLocalNetworkVersionOverride.BindStatic(&VandrelCore::GetLocalNetworkVersion);
		FNetworkVersion::IsNetworkCompatibleOverride.BindStatic(&VandrelCore::CheckNetworkCompatibility);
		FNetworkVersion::InvalidateNetworkChecksum();
		GEngine = NewObject<UEngine>();
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FString Error;
		GEngine->Browse(*Context, FURL(nullptr, TEXT("/Game/Maps/MainMenu"), TRAVEL_Absolute), Error);
	}
	~FOwnClient()
	{
		GEngine->DestroyWorldContext(*Context);
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
		FNetworkTravelHooks::Reset();
		FNetworkVersion::GetLocalNetworkVersionOverride.Unbind();
		FNetworkVersion::IsNetworkCompatibleOverride.Unbind();
		FNetworkVersion::InvalidateNetworkChecksum();
		FURL::UrlConfig.Reset();
		FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString());
	}
	void Open(const FString& Address)
	{
		FString Error;
		GEngine->Browse(*Context, FURL(nullptr, *Address, TRAVEL_Absolute), Error);
	}
	// Frames of the client, each followed by a short wait for its socket, until
	// Condition holds or a generous real deadline passes.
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
			UNetDriver* Net = Context->PendingNetGame != nullptr ? Context->PendingNetGame->NetDriver
			                  : Context->World() != nullptr      ? Context->World()->GetNetDriver()
			                                                     : nullptr;
			if (Net != nullptr)
			{
				Net->WaitForPackets(5);
			}
		}
		return true;
	}
	// The client's copy of the player state of CharacterId, or null.
	AVandrelPlayerState* FindState(const FString& CharacterId) const
	{
		UWorld* World = Context->World();
		if (World == nullptr || World->GetNetMode() != NM_Client)
		{
			return nullptr;
		}
		for (TActorIterator<AVandrelPlayerState> It(World); It; ++It)
		{
			if (It->GetCharacterId() == CharacterId)
			{
				return *It;
			}
		}
		return nullptr;
	}

	FVandrelTestDriver Frames;
	FWorldContext* Context = nullptr;
};

class VandrelZoneOwnClient : public FZoneProgramTest
{
};

TEST_F(VandrelZoneOwnClient, TheOwningClientSeesTheAdmittedCharacterOnItsPlayerState)
{
	FZoneServices Services;
	Services.Script("tk-own", FFakeAnswer::Json(200, Grant("c-own")));
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Landing", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-own"), Port));
	AVandrelPlayerState* State = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    State = Client.FindState(TEXT("c-own"));
		    return State != nullptr && State->GetLook().Revision == 2 && State->GetCharacterLevel() == 3 &&
		           !State->GetAccountId().IsEmpty();
	    }))
	    << Zone->Log();
	EXPECT_EQ(State->GetAccountId(), TEXT("acct-1")) << "the owner hears its account too";
	EXPECT_EQ(State->GetCallingId(), FName(TEXT("weaver")));
	EXPECT_EQ(State->GetPeopleId(), FName(TEXT("rotfolk")));
	EXPECT_EQ(State->GetCharacterLevel(), 3);
	ASSERT_EQ(State->GetLook().Values.Num(), 2);
	EXPECT_EQ(State->GetLook().Values[0].Key, TEXT("base_body"));
	EXPECT_EQ(State->GetLook().Values[0].Text, TEXT("feminine"));
	EXPECT_EQ(State->GetLook().Values[1].Text, TEXT("ash"));
	EXPECT_EQ(State->GetPlayerName(), TEXT("Ysolde")) << "the player is named after the character";
	Stop(*Zone);
	EXPECT_NE(Zone->Log().find("zone dezazar: VandrelPlayerController_0 is playing Ysolde (character c-own)"),
	          std::string::npos)
	    << Zone->Log();
}
} // namespace
