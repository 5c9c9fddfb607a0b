/*
 * Gives one settings test a configuration folder of its own, starts the interface application and
 * the engine object if the process has none, and winds this up on destruction. The constructor
 * copies the shipped ini files and ends in Restart, which drops the settings object and loads the
 * folder. WriteSaved and ReadSaved touch only the files, so written bytes reach the settings at
 * the next Restart.
 */
#include "VandrelSettingsTestSupport.h"

#include "Audio/AudioDevice.h"
#include "Engine/Engine.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameUserSettings.h"
#include "Misc/ConfigCacheIni.h"

#include <fstream>
#include <iterator>
#include <random>

FVandrelSettingsScratch::FVandrelSettingsScratch(bool bGameSettingsClass)
{
	std::random_device Random;
	Folder = std::filesystem::temp_directory_path() /
	         ("vandrel-settings-" + std::to_string(Random()) + "-" + std::to_string(Random()));
	std::filesystem::create_directories(Folder / "Config");
	std::filesystem::create_directories(Folder / "Saved");
	for (const char* Kind : {"DefaultEngine.ini", "DefaultGame.ini", "DefaultInput.ini"})
	{
		std::ifstream Shipped(std::filesystem::path(VANDREL_PROJECT_DIR "/Config") / Kind);
		std::ofstream Copy(Folder / "Config" / Kind);
		std::string Line;
		while (std::getline(Shipped, Line))
		{
			// rfind from position 0 matches only at the start of a line, so just the lines
			// beginning with this key are left out.
			if (bGameSettingsClass || Line.rfind("GameUserSettingsClassName=", 0) != 0)
			{
				Copy << Line << "\n";
			}
		}
	}
	if (!FSlateApplication::IsInitialized())
	{
		FSlateApplication::Create();
		bOwnsApplication = true;
	}
	if (GEngine == nullptr)
	{
		GEngine = NewObject<UEngine>();
		bOwnsEngine = true;
	}
	Restart();
}

FVandrelSettingsScratch::~FVandrelSettingsScratch()
{
	// Forgotten before the configuration is reloaded, so that no settings object built from the
	// scratch files outlives them.
	UGameUserSettings::ResetGameUserSettings();
	FConfigCacheIni::InitializeConfigSystem();
	GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = 1.0f;
	if (FAudioDevice* Main = FAudioDevice::GetMainAudioDevice())
	{
		Main->SetMainSubmixOutputVolume(1.0f);
	}
	if (bOwnsEngine)
	{
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
	}
	else if (GEngine != nullptr)
	{
		GEngine->bSubtitlesEnabled = true;
	}
	if (bOwnsApplication)
	{
		FSlateApplication::Shutdown();
	}
	// With an error_code remove_all reports failure without throwing, which a destructor must not
	// do.
	std::error_code Error;
	std::filesystem::remove_all(Folder, Error);
}

void FVandrelSettingsScratch::Restart()
{
	UGameUserSettings::ResetGameUserSettings();
	FConfigCacheIni::InitializeConfigSystem(FString((Folder / "Config").generic_string().c_str()),
	                                        FString((Folder / "Saved").generic_string().c_str()));
}

void FVandrelSettingsScratch::WriteSaved(const std::string& Name, const std::string& Bytes) const
{
	std::ofstream(Folder / "Saved" / Name, std::ios::binary) << Bytes;
}

std::string FVandrelSettingsScratch::ReadSaved(const std::string& Name) const
{
	std::ifstream Stream(Folder / "Saved" / Name, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}
