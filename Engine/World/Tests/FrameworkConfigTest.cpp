/*
 * Covers class names and user settings that are looked up through ini files. Each test writes
 * fixture files into a scratch folder, calls Load to make them the process's configuration, then
 * checks what the engine's lookups return and what they log. A written file has no effect until
 * the next Load. Load also drops the current settings object, so a second call plays the part of a
 * freshly started process. The scratch object's destructor brings the ordinary configuration back.
 */
#include "FrameworkTestTypes.h"
#include "GameFramework/GameUserSettings.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/ClassBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{
// Config and Saved/Config folders of fixture files, dropped with the object;
// the project's configuration comes back after it.
class FConfigScratch
{
public:
	FConfigScratch()
	{
		std::random_device Random;
		// Two random numbers in the name keep test processes that run side by side out of each
		// other's folders.
		Path = std::filesystem::temp_directory_path() /
		       ("vandrel-world-" + std::to_string(Random()) + "-" + std::to_string(Random()));
		std::filesystem::create_directories(Path / "Config");
		std::filesystem::create_directories(Path / "Saved/Config");
		// Load swaps in this folder as the configuration, so the input component class has to be
		// named here again. The test pawn and controller bind their action only on a
		// UEnhancedInputComponent.
		Write("Config/DefaultInput.ini",
		      "[/Script/Engine.InputSettings]\n"
		      "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n");
	}
	~FConfigScratch()
	{
		// The settings object goes first, so the next lookup builds one from the restored
		// configuration. The folder is removed last, once the configuration no longer points at
		// it. With the error_code overload a file that can't be removed is reported in Error; an
		// exception leaving a destructor would end the process.
		UGameUserSettings::ResetGameUserSettings();
		FConfigCacheIni::InitializeConfigSystem();
		std::error_code Error;
		std::filesystem::remove_all(Path, Error);
	}
	void Write(const std::string& Relative, const std::string& Bytes) const
	{
		// Opening truncates, so a second Write to the same path replaces the whole file. The
		// temporary stream closes at the end of the statement, which puts the bytes on disk before
		// a following Load reads them.
		std::ofstream(Path / Relative, std::ios::binary) << Bytes;
	}
	std::string Read(const std::string& Relative) const
	{
		// A file that doesn't exist reads as an empty string, so a test that expects text in it
		// fails at its find.
		std::ifstream Stream(Path / Relative, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
	}
	// Reads the fixture files as the process's configuration.
	void Load() const
	{
		// Without the reset, GetGameUserSettings would go on returning the object filled from the
		// previous configuration.
		UGameUserSettings::ResetGameUserSettings();
		FConfigCacheIni::InitializeConfigSystem(FString((Path / "Config").generic_string().c_str()),
		                                        FString((Path / "Saved/Config").generic_string().c_str()));
	}

private:
	std::filesystem::path Path;
};
} // namespace

// The game's kind of settings: one saved value of its own.
class UTestUserSettings : public UGameUserSettings
{
	DECLARE_VANDREL_CLASS(UTestUserSettings, UGameUserSettings)

public:
	UTestUserSettings() { UIScale = 0.7f; }
	float UIScale = 0.7f;
	// Counts the runs of ApplyNonResolutionSettings, which shows whether ApplySettings reached the
	// override, and how often.
	int32 Applied = 0;
	void SetToDefaults() override
	{
		// The base knows nothing of UIScale, so the override has to restore it after the base's
		// own values.
		Super::SetToDefaults();
		UIScale = 0.7f;
	}
	void ApplyNonResolutionSettings() override
	{
		Super::ApplyNonResolutionSettings();
		++Applied;
	}
};
IMPLEMENT_VANDREL_CLASS(UTestUserSettings, WorldTests)
{
	// Registering the member as a config value is what puts UIScale into the saved file, under
	// this class's section.
	Class.Config(TEXT("UIScale"), &UTestUserSettings::UIScale);
}

TEST(FrameworkConfig, TheLocalPlayerClassComesFromTheEngineConfiguration)
{
	FConfigScratch Scratch;
	Scratch.Write("Config/DefaultEngine.ini",
	              "[/Script/Engine.Engine]\nLocalPlayerClassName=/Script/WorldTests.TestLocalPlayer\n");
	Scratch.Load();
	// Options is static and outlives the world, so it is set before the login reads it and emptied
	// by hand afterwards.
	UTestLocalPlayer::Options = TEXT("Name=Eir?ZoneTicket=abc");
	{
		FFrameworkWorld Game;
		ULocalPlayer* Player = Game.AddLocalPlayer();
		ASSERT_TRUE(Player->IsA<UTestLocalPlayer>());
		// The player's login options reach the game mode with the URL's.
		FString Error;
		// The URL carries only Team=2. The name Eir checked below can therefore have come only
		// from the player's own login options.
		ASSERT_TRUE(Player->SpawnPlayActor(TEXT("TestMap?Team=2"), Error, Game.World));
		EXPECT_EQ(Player->PlayerController->PlayerState->GetPlayerName(), FString(TEXT("Eir")));
	}
	UTestLocalPlayer::Options.Reset();

	// A name that is no local-player class: the engine's class, with an error.
	Scratch.Write("Config/DefaultEngine.ini",
	              "[/Script/Engine.Engine]\nLocalPlayerClassName=/Script/WorldTests.TestHUD\n");
	// TestHUD is a registered class, so the lookup by name can succeed and it is the check of its
	// kind that has to reject it. The capture starts after Load, so only lines logged from then on
	// are counted.
	Scratch.Load();
	FOutputDeviceCapture Capture;
	EXPECT_EQ(ULocalPlayer::GetConfiguredClass(), ULocalPlayer::StaticClass());
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogGameFramework")), ELogVerbosity::Error), 1);
	// No name at all: the engine's class, silently.
	Scratch.Write("Config/DefaultEngine.ini", "[/Script/Engine.Engine]\n");
	Scratch.Load();
	// Num counts lines of every category and verbosity, so whatever Load itself logged must be
	// cleared first.
	Capture.Clear();
	EXPECT_EQ(ULocalPlayer::GetConfiguredClass(), ULocalPlayer::StaticClass());
	EXPECT_EQ(Capture.Num(), 0);
	// The base adds no login options.
	EXPECT_TRUE(GetDefault<ULocalPlayer>()->GetGameLoginOptions().IsEmpty());
}

TEST(FrameworkConfig, UserSettingsAreSavedToTheirFileAndReadBack)
{
	FConfigScratch Scratch;
	Scratch.Write("Config/DefaultEngine.ini",
	              "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/WorldTests.TestUserSettings\n");
	Scratch.Load();

	auto* Settings = Cast<UTestUserSettings>(UGameUserSettings::GetGameUserSettings());
	ASSERT_NE(Settings, nullptr);
	// A second call returns the same object, so values changed through one pointer are seen by
	// every later caller.
	EXPECT_EQ(UGameUserSettings::GetGameUserSettings(), Settings);
	// Nothing saved yet: the defaults.
	EXPECT_FLOAT_EQ(Settings->UIScale, 0.7f);
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 3);

	Settings->UIScale = 1.25f;
	// The overall level sets all groups to 1, then shadows alone drop to 0. With groups that
	// differ there is no single level, and GetOverallScalabilityLevel answers -1.
	Settings->SetOverallScalabilityLevel(1);
	Settings->SetShadowQuality(0);
	Settings->SetResolutionScaleValueEx(64.0f);
	Settings->ApplySettings(false);
	EXPECT_EQ(Settings->Applied, 1);
	EXPECT_EQ(UGameUserSettings::GetAppliedScalabilityLevels().ShadowQuality, 0);
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), -1);

	// SaveSettings was not called here: ApplySettings alone has to have written the file.
	const std::string Saved = Scratch.Read("Saved/Config/GameUserSettings.ini");
	EXPECT_NE(Saved.find("[/Script/WorldTests.TestUserSettings]"), std::string::npos) << Saved;
	EXPECT_NE(Saved.find("UIScale=1.25"), std::string::npos) << Saved;
	EXPECT_NE(Saved.find("[ScalabilityGroups]"), std::string::npos) << Saved;
	EXPECT_NE(Saved.find("sg.ShadowQuality=0"), std::string::npos) << Saved;

	// A new process reads them back.
	Scratch.Load();
	auto* Again = Cast<UTestUserSettings>(UGameUserSettings::GetGameUserSettings());
	ASSERT_NE(Again, nullptr);
	EXPECT_FLOAT_EQ(Again->UIScale, 1.25f);
	EXPECT_EQ(Again->GetShadowQuality(), 0);
	// View distance was never set by itself; its 1 comes from the overall level, while shadows
	// kept their own 0.
	EXPECT_EQ(Again->GetViewDistanceQuality(), 1);
	float Normalized = 0.0f;
	float Value = 0.0f;
	float Min = 0.0f;
	float Max = 0.0f;
	Again->GetResolutionScaleInformationEx(Normalized, Value, Min, Max);
	EXPECT_FLOAT_EQ(Value, 64.0f);

	// SetToDefaults, saved, reads back as the defaults.
	Again->SetToDefaults();
	// SetToDefaults changes only the object in memory, so the save is needed before Load, or the
	// old 1.25 would be read back.
	Again->SaveSettings();
	Scratch.Load();
	auto* Defaults = Cast<UTestUserSettings>(UGameUserSettings::GetGameUserSettings());
	ASSERT_NE(Defaults, nullptr);
	EXPECT_FLOAT_EQ(Defaults->UIScale, 0.7f);
	EXPECT_EQ(Defaults->GetOverallScalabilityLevel(), 3);

	// A wrong class name: the engine's class and an error line; none: no line.
	Scratch.Write("Config/DefaultEngine.ini",
	              "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/WorldTests.NoSuchSettings\n");
	// This time the name matches no class at all. The capture begins after Load, so the error it
	// counts comes from the lookup and not from reading the files.
	Scratch.Load();
	FOutputDeviceCapture Capture;
	UGameUserSettings* Fallback = UGameUserSettings::GetGameUserSettings();
	ASSERT_NE(Fallback, nullptr);
	EXPECT_EQ(Fallback->GetClass(), UGameUserSettings::StaticClass());
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogGameFramework")), ELogVerbosity::Error), 1);
	Scratch.Write("Config/DefaultEngine.ini", "[/Script/Engine.Engine]\n");
	Scratch.Load();
	Capture.Clear();
	EXPECT_EQ(UGameUserSettings::GetGameUserSettings()->GetClass(), UGameUserSettings::StaticClass());
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogGameFramework")), ELogVerbosity::Error), 0);
}
