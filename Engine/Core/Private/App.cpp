/*
 * Answers questions about the running program from the command line, the game ini and build
 * settings; the first two are consulted again at each call.
 */
#include "Misc/App.h"

#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Misc/Parse.h"

#include <atomic>

namespace
{
std::atomic<bool> bForcedUnattended{false};
} // namespace

bool FApp::IsUnattended()
{
	// Either source is enough: SetUnattended(false) clears the forced flag but does not override
	// an -unattended switch.
	return bForcedUnattended.load() || FParse::Param(FCommandLine::Get(), TEXT("unattended"));
}

void FApp::SetUnattended(bool bUnattended)
{
	bForcedUnattended.store(bUnattended);
}

bool FApp::CanEverRenderAudio()
{
	return !IsRunningDedicatedServer() && !FParse::Param(FCommandLine::Get(), TEXT("nosound"));
}

FString FApp::GetProjectName()
{
	FString Name;
	// An entry that exists but is empty counts as missing and gets the fallback name.
	if (GConfig->GetString(TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectName"), Name,
	                       GGameIni) &&
	    !Name.IsEmpty())
	{
		return Name;
	}
	return FString(TEXT("Vandrel"));
}

// TEXT pastes its argument as written; this expands the setting first.
#define VANDREL_APP_WIDEN(Text) TEXT(Text)

const TCHAR* FApp::GetBuildVersion()
{
	return VANDREL_APP_WIDEN(VANDREL_BUILD_VERSION);
}
