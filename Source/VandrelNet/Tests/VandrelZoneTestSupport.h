#pragma once

// What the tests of the zone's service clients share: a game instance started
// the way a dedicated zone server (or another program) starts it, over a game
// ini written for the test into a scratch folder that also holds the token
// files; Verbose lines of the network module captured; everything put back
// and the folder removed afterwards.

#include "Engine/GameInstance.h"
#include "HAL/FileManager.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/DateTime.h"
#include "Misc/EngineFlavour.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelNetLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

// One ini section: "[/Script/VandrelNet.<Class>]" and its keys, each value
// written quoted (an unquoted // would start a comment).
inline std::string ZoneSection(const std::string& Class,
                               const std::vector<std::pair<std::string, std::string>>& Keys)
{
	std::string Text = "[/Script/VandrelNet." + Class + "]\n";
	for (const auto& [Key, Value] : Keys)
	{
		Text += Key + "=\"" + Value + "\"\n";
	}
	return Text + "\n";
}

// A whole captured line of the network module: "LogVandrelNet: Error: <text>".
inline FString NetLine(const char* Verbosity, const FString& Text)
{
	const FString Level(Verbosity);
	return TEXT("LogVandrelNet: ") + (Level.IsEmpty() ? FString() : Level + TEXT(": ")) + Text;
}

inline FString Utf(const std::string& Text)
{
	return FString(std::string_view(Text));
}

class FZoneClientTest : public testing::Test
{
protected:
	FZoneClientTest()
	{
		std::random_device Random;
		Folder = std::filesystem::temp_directory_path() /
		         ("vandrel-zone-clients-" + std::to_string(Random()) + "-" + std::to_string(Random()));
		std::filesystem::create_directories(Folder / "Config");
	}
	void SetUp() override { LogVandrelNet.SetVerbosity(ELogVerbosity::Verbose); }
	void TearDown() override
	{
		StopZone();
		SetProcessFlavour(EProcessFlavour::Development);
		FConfigCacheIni::InitializeConfigSystem();
		LogVandrelNet.ResetToDefault();
		std::error_code Error;
		std::filesystem::remove_all(Folder, Error);
	}

	// Writes GameIni as the game's configuration and starts a game instance
	// in Flavour (its subsystems are made as that kind of program makes them).
	UGameInstance* StartZone(const std::string& GameIni,
	                         EProcessFlavour Flavour = EProcessFlavour::DedicatedServer)
	{
		StopZone();
		std::ofstream(Folder / "Config" / "DefaultGame.ini") << GameIni;
		FConfigCacheIni::InitializeConfigSystem(Utf((Folder / "Config").string()),
		                                        Utf((Folder / "Saved").string()));
		SetProcessFlavour(Flavour);
		GameInstance = NewObject<UGameInstance>();
		GameInstance->Init();
		return GameInstance;
	}
	// Shuts the game instance down: its clients are destroyed.
	void StopZone()
	{
		if (GameInstance != nullptr)
		{
			GameInstance->Shutdown();
			GameInstance->ConditionalBeginDestroy();
			GameInstance = nullptr;
		}
	}
	template <typename T> T* Client() const { return UGameInstance::GetSubsystem<T>(GameInstance); }

	// A file of the scratch folder, as engine text.
	FString File(const std::string& Name) const { return Utf((Folder / Name).string()); }
	std::string FilePath(const std::string& Name) const { return (Folder / Name).string(); }
	// Writes a file and gives it a modification time of its own, so that
	// tests never depend on the clock's granularity.
	void WriteFile(const std::string& Name, const std::string& Bytes, const FDateTime& Stamp) const
	{
		std::ofstream(Folder / Name, std::ios::binary) << Bytes;
		IFileManager::Get().SetTimeStamp(*File(Name), Stamp);
	}
	void DeleteFile(const std::string& Name) const { std::filesystem::remove(Folder / Name); }

	static FDateTime Stamp(int32 Minute, int32 Second = 0)
	{
		return FDateTime(2026, 3, 1, 10, Minute, Second);
	}

	std::filesystem::path Folder;
	UGameInstance* GameInstance = nullptr;
	FOutputDeviceCapture Log;
};
