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
};
