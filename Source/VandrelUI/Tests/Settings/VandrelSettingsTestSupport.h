#pragma once

// A process's settings for one test: the project's configuration copied to a
// scratch folder (optionally without the game's settings class), an empty
// saved layer, the interface application and the engine object the settings
// push into. Everything it changed goes back, and the folder goes, with it.

#include <filesystem>
#include <string>

class FVandrelSettingsScratch
{
public:
	explicit FVandrelSettingsScratch(bool bGameSettingsClass = true);
	~FVandrelSettingsScratch();
	FVandrelSettingsScratch(const FVandrelSettingsScratch&) = delete;
	FVandrelSettingsScratch& operator=(const FVandrelSettingsScratch&) = delete;

	// Reads every file afresh and forgets the engine's settings object, as a
	// restarted game would.
	void Restart();
	void WriteSaved(const std::string& Name, const std::string& Bytes) const;
	std::string ReadSaved(const std::string& Name) const;

private:
	std::filesystem::path Folder;
	bool bOwnsApplication = false;
	bool bOwnsEngine = false;
};
