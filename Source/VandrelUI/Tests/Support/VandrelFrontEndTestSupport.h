#pragma once

// The front end against loopback fakes of the auth, character and content
// services: the game on the menu map with the shell's menu on screen, the
// fakes' addresses in the clients' sections (given back afterwards), the
// browser launcher recorded instead of opened, and the command line given
// back after each test.

#include "HAL/PlatformProcess.h"
#include "HttpTestFrame.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelAccountTestSupport.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"
#include "VandrelContentClient.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelRealmDirectory.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace VandrelFrontEndTest
{
inline const char* const RosterPath = "/api/character/player/characters";
inline const char* const RealmsPath = "/api/content/realms";
inline const char* const VersionPath = "/api/content/content/version";
inline const char* const LoginPath = "/api/auth/player/login";

// Three realms, the second up at 90 ms with stale_after a day ahead.
inline std::string ThreeRealms()
{
	const std::string Ahead = (FDateTime::UtcNow() + FTimespan::FromDays(1)).ToIso8601().ToUtf8();
	return R"({"realms":[)"
	       R"({"id":"eu_dezazar","label":"EU - Dezazar","address":"127.0.0.1:17801","status":"up",)"
	       R"("status_reason":"observed_reachable","latency_ms":90,"stale_after":")" +
	       Ahead +
	       R"("},)"
	       R"({"id":"eu_askvidderna","label":"EU - Askvidderna","address":"127.0.0.1:17802","status":"down",)"
	       R"("status_reason":"observed_unreachable","latency_ms":-1,"stale_after":")" +
	       Ahead +
	       R"("},)"
	       R"({"id":"eu_bindarens_djup","label":"EU - Bindarens Djup","address":"127.0.0.1:17803",)"
	       R"("status":"up","status_reason":"never_observed","latency_ms":300})"
	       R"(]})";
}

// One row, with the look confirmation as given ("null" owes a look).
inline std::string OneCharacter(const std::string& Confirmed = R"("2026-01-01T00:00:00Z")")
{
	return R"({"characters":[{"id":"c-1","name":"Sedge","level":3,"appearance_confirmed_at":)" + Confirmed +
	       "}]}";
}

// The command line for one test, given back after it.
struct FCommandLineScope
{
	explicit FCommandLineScope(const TCHAR* Extra) : Saved(FCommandLine::Get())
	{
		FCommandLine::Set(*(Saved + TEXT(" ") + Extra));
	}
	~FCommandLineScope() { FCommandLine::Set(*Saved); }
	FString Saved;
};

// A Game-file key set for one test and given back after it.
struct FGameKey
{
	FGameKey(const TCHAR* InSection, const TCHAR* InKey, const FString& Value)
	    : Section(InSection), Key(InKey)
	{
		bHad = GConfig->GetString(*Section, *Key, Old, GGameIni);
		GConfig->SetString(*Section, *Key, Value, GGameIni);
	}
	~FGameKey()
	{
		if (bHad)
		{
			GConfig->SetString(*Section, *Key, Old, GGameIni);
		}
		else
		{
			GConfig->RemoveKey(*Section, *Key, GGameIni);
		}
	}
	FString Section;
	FString Key;
	FString Old;
	bool bHad = false;
};

class FFrontEnd : public testing::Test
{
protected:
	FFrontEnd() : Auth(Fake, "auth"), Character(Fake, "character"), Content(Fake, "content")
	{
		Auth.Set("POST", LoginPath,
		         FFakeAnswer::Json(200, VandrelAccountTest::Session("tok-1", 900, "acct-a")));
		Auth.Set("POST", "/api/auth/player/logout", FFakeAnswer::Json(200, "{}"));
		Character.Set("GET", RosterPath, FFakeAnswer::Json(200, OneCharacter()));
		Content.Set("GET", VersionPath, FFakeAnswer::Json(200, R"({"version":3})"));
		Content.Set("GET", "/api/content/content/bundle", FFakeAnswer::Json(503, "{}"));
		Content.Set("GET", RealmsPath, FFakeAnswer::Json(200, ThreeRealms()));
		PointAtFakes();
		FPlatformProcess::SetLaunchURLRecorder([this](const FString& Url) { Launched.Add(Url); });
	}
	~FFrontEnd() override
	{
		Game.reset();
		FPlatformProcess::SetLaunchURLRecorder({});
		Keys.clear();
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}

	// The clients' sections name the fakes (again after the configuration was read afresh).
	void PointAtFakes()
	{
		Keys.push_back(std::make_unique<FGameKey>(UVandrelAuthClient::ConfigSection, TEXT("BaseUrl"),
		                                          Auth.BaseUrl() + TEXT("/api/auth")));
		Keys.push_back(std::make_unique<FGameKey>(UVandrelCharacterClient::ConfigSection, TEXT("BaseUrl"),
		                                          Character.BaseUrl() + TEXT("/api/character")));
		Keys.push_back(std::make_unique<FGameKey>(UVandrelContentClient::ConfigSection, TEXT("BaseUrl"),
		                                          Content.BaseUrl() + TEXT("/api/content")));
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}

	// The game on the menu map, the shell's menu on screen.
	UVandrelMainMenuWidget* Start(FIntPoint Size = FIntPoint(1280, 720))
	{
		Game = std::make_unique<FVandrelUITestGame>(Size);
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game->World);
		Menu =
		    Cast<UVandrelMainMenuWidget>(Game->GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShell());
		return Menu;
	}
	UVandrelAuthClient* AuthClient() const { return Game->GameInstance->GetSubsystem<UVandrelAuthClient>(); }
	UVandrelCharacterClient* Characters() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelCharacterClient>();
	}
	UVandrelContentClient* ContentClient() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelContentClient>();
	}
	UVandrelRealmDirectory* Realms() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelRealmDirectory>();
	}
	bool RealmsSettled()
	{
		return FHttpTestFrame::TickUntil([&] { return !Realms()->IsInFlight(); });
	}
	// Signs in through the auth client and waits for the roster's answer.
	bool SignIn()
	{
		AuthClient()->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
		return FHttpTestFrame::TickUntil(
		    [&]
		    {
			    return AuthClient()->HasPlayerSession() &&
			           Characters()->GetState() != EVandrelCharacterListState::Loading &&
			           !Characters()->IsRosterInFlight();
		    });
	}

	FVandrelUILog Log;
	FLoopbackServiceFake Fake;
	VandrelAccountTest::FScriptedService Auth;
	VandrelAccountTest::FScriptedService Character;
	VandrelAccountTest::FScriptedService Content;
	std::vector<std::unique_ptr<FGameKey>> Keys;
	TArray<FString> Launched;
	std::unique_ptr<FVandrelUITestGame> Game;
	UVandrelMainMenuWidget* Menu = nullptr;
};
} // namespace VandrelFrontEndTest
