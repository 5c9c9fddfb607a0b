#pragma once

#include "Containers/UnrealString.h"

// Facts about the running program that come from its command line and project.
struct FApp
{
	// True when the command line holds -unattended (no one is there to answer a
	// prompt), or after SetUnattended(true).
	static bool IsUnattended();
	static void SetUnattended(bool bUnattended);
	// The project's name: [/Script/EngineSettings.GeneralProjectSettings] ProjectName
	// of the game configuration, else "Vandrel".
	static FString GetProjectName();
	// The build's version stamp, compiled in when the program is built (the
	// VANDREL_BUILD_VERSION build setting, the project's version by default).
	// It says what the binary was built as; the configuration says what release
	// it joins as.
	static const TCHAR* GetBuildVersion();
};
