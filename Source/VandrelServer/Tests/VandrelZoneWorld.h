#pragma once

// A zone in the test's own process: a game instance started as a kind of
// program starts it, over a game ini written for the test into a scratch
// folder; a world it owns, driven frame by frame on the test clock, holding a
// fixture map's actors and the zone's game mode as the engine makes it
// (InitGame with the options, then the start of play); and players logged in
// as the network layer logs a remote one in. Everything is put back and the
// folder removed afterwards.

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/StringConv.h"
#include "Engine/GameInstance.h"
#include "Engine/MapLoader.h"
#include "Engine/World.h"
#include "GameFramework/OnlineReplStructs.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/Paths.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelServerLog.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline FString Utf(const std::string& Text)
{
	return FString(std::string_view(Text));
}

// "LogVandrelServer: <Verbosity>: <text>" as a capture holds it.
inline FString ServerLine(const char* Verbosity, const FString& Text)
{
	const FString Level(Verbosity);
	return TEXT("LogVandrelServer: ") + (Level.IsEmpty() ? FString() : Level + TEXT(": ")) + Text;
}

// One ini section and its keys, each value quoted.
inline std::string IniSection(const std::string& Section,
                              const std::vector<std::pair<std::string, std::string>>& Keys)
{
	std::string Text = "[" + Section + "]\n";
	for (const auto& [Key, Value] : Keys)
	{
		Text += Key + "=\"" + Value + "\"\n";
	}
	return Text + "\n";
}

inline std::string ReadText(const std::string& Path)
{
	std::ifstream Stream(Path);
	std::stringstream Text;
	Text << Stream.rdbuf();
	return Text.str();
}

// The content fixture's bundle as version Version, with Rows ("key": value
// pairs written as JSON) added to its balance_config.
inline std::string BundleWith(int32 Version,
                              const std::vector<std::pair<std::string, std::string>>& Rows = {})
{
	std::string Text =
	    ReadText(VANDREL_PROJECT_DIR "/Source/VandrelNet/Tests/Fixtures/content_bundle_v89.json");
	const std::string VersionMark = "\"version\": 89";
	Text.replace(Text.find(VersionMark), VersionMark.size(), "\"version\": " + std::to_string(Version));
	std::string Added;
	for (const auto& [Key, Value] : Rows)
	{
		Added += "{\"key\": \"" + Key + "\", \"value\": " + Value + "},";
	}
	const std::string RowsMark = "\"balance_config\": [";
	Text.insert(Text.find(RowsMark) + RowsMark.size(), Added);
	return Text;
}

class FVandrelZoneWorldTest : public testing::Test
{
protected:
	FVandrelZoneWorldTest()
	{
		std::random_device Random;
		Folder = std::filesystem::temp_directory_path() /
		         ("vandrel-zone-world-" + std::to_string(Random()) + "-" + std::to_string(Random()));
		std::filesystem::create_directories(Folder / "Config");
	}
	void SetUp() override
	{
		LogVandrelServer.SetVerbosity(ELogVerbosity::Verbose);
		FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"),
		                                        FString(VANDREL_SERVER_FIXTURE_DIR "/Content"));
	}
	void TearDown() override
	{
		StopZone();
		FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString());
		SetProcessFlavour(EProcessFlavour::Development);
		FConfigCacheIni::InitializeConfigSystem();
		FPaths::ResetProjectDir();
		LogVandrelServer.ResetToDefault();
		std::error_code Error;
		std::filesystem::remove_all(Folder, Error);
	}

	// Starts a game instance of Flavour over GameIni, then a world of NetMode
	// holding the map's actors and the zone's game mode, and begins play.
	AVandrelGameMode* StartZone(const std::string& GameIni,
	                            EProcessFlavour Flavour = EProcessFlavour::DedicatedServer,
	                            ENetMode NetMode = NM_DedicatedServer, const FString& Map = TEXT("Landing"),
	                            const FString& Options = TEXT("?zone=dezazar"))
	{
		StopZone();
		// Many zones of tests run at once: none listens for the prober unless its test asks.
		std::ofstream(Folder / "Config" / "DefaultGame.ini")
		    << "[/Script/VandrelServer.VandrelGameMode]\nBeaconPort=0\n\n"
		    << GameIni;
		FConfigCacheIni::InitializeConfigSystem(Utf((Folder / "Config").string()),
		                                        Utf((Folder / "Saved").string()));
		SetProcessFlavour(Flavour);
		Driver.emplace();
		GameInstance = NewObject<UGameInstance>();
		GameInstance->Init();
		World = Driver->CreateWorld(NetMode, false);
		World->SetGameInstance(GameInstance);
		FMapData Data;
		FString Error;
		EXPECT_TRUE(FMapLoader::LoadMapData(Map, Data, Error)) << TCHAR_TO_UTF8(*Error);
		EXPECT_TRUE(FMapLoader::SpawnActors(World, Data, Error)) << TCHAR_TO_UTF8(*Error);
		FActorSpawnParameters Params;
		Params.bDeferConstruction = true;
		GameMode = Cast<AVandrelGameMode>(World->SpawnActor(AVandrelGameMode::StaticClass(),
		                                                    static_cast<const FTransform*>(nullptr), Params));
		EXPECT_NE(GameMode, nullptr);
		if (GameMode == nullptr)
		{
			return nullptr;
		}
		World->SetAuthGameMode(GameMode);
		GameMode->InitGame(Map, Options, Error);
		EXPECT_TRUE(Error.IsEmpty()) << TCHAR_TO_UTF8(*Error);
		GameMode->FinishSpawning(FTransform::Identity, true);
		World->BeginPlay();
		return GameMode;
	}
	// The world goes (its actors end play), then the game instance shuts down.
	void StopZone()
	{
		if (Driver && World != nullptr)
		{
			Driver->DestroyWorld(World);
		}
		World = nullptr;
		GameMode = nullptr;
		if (GameInstance != nullptr)
		{
			GameInstance->Shutdown();
			GameInstance->ConditionalBeginDestroy();
			GameInstance = nullptr;
		}
		Driver.reset();
	}
	template <typename T> T* Client() const { return UGameInstance::GetSubsystem<T>(GameInstance); }

	// A remote player's login with Options, as the network layer makes it
	// after pre-login approved: the controller, or null with OutError.
	AVandrelPlayerController* Login(const FString& Options, FString* OutError = nullptr)
	{
		FString Error;
		APlayerController* Controller =
		    GameMode->Login(nullptr, ROLE_AutonomousProxy, FString(), Options, FUniqueNetIdRepl(), Error);
		if (OutError != nullptr)
		{
			*OutError = Error;
		}
		if (Controller != nullptr)
		{
			GameMode->PostLogin(Controller);
		}
		return Cast<AVandrelPlayerController>(Controller);
	}

	// The answers of one pre-login, however many come.
	struct FPreLogin
	{
		std::vector<FString> Answers;
		FOnPreLoginCompleteDelegate Delegate()
		{
			return FOnPreLoginCompleteDelegate::CreateLambda([this](const FString& Message)
			                                                 { Answers.push_back(Message); });
		}
	};

	std::string FolderPath(const std::string& Name) const { return (Folder / Name).string(); }

	std::filesystem::path Folder;
	std::optional<FVandrelTestDriver> Driver;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	AVandrelGameMode* GameMode = nullptr;
	FOutputDeviceCapture Log;
};
