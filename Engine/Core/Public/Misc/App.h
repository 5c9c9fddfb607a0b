#pragma once

#include "Containers/UnrealString.h"

// Facts about the running program that come from its command line and project.
struct FApp
{
	// True when the command line holds -unattended (no one is there to answer a
	// prompt), or after SetUnattended(true).
	static bool IsUnattended();
	static void SetUnattended(bool bUnattended);
	// Whether this process may ever play sound: not the dedicated server
	// flavour, and no -nosound on the command line. There is no sound card
	// either way; a process that may play keeps time for what plays.
	static bool CanEverRenderAudio();
	// The project's name: [/Script/EngineSettings.GeneralProjectSettings] ProjectName
	// of the game configuration, else "Vandrel".
	static FString GetProjectName();
	// The build's version stamp, compiled in when the program is built (the
	// VANDREL_BUILD_VERSION build setting, the project's version by default).
	// It says what the binary was built as; the configuration says what release
	// it joins as.
	static const TCHAR* GetBuildVersion();
};
