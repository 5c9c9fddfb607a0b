// A short run over the platform core: the log to the console and a file, the
// project's configuration, the command line, a GUID, the clocks and the ticker.

#include "Containers/Ticker.h"
#include "HAL/PlatformTime.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/OutputDeviceConsole.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"

DEFINE_LOG_CATEGORY_STATIC(LogSelfCheck, Log, All);

int main(int ArgC, char** ArgV)
{
	// Comes first because the switch count below reads the command line back from FCommandLine.
	FCommandLine::SetFromArguments(ArgC, ArgV);

	FOutputDeviceConsole Console;
	FOutputDeviceFile File(FOutputDeviceFile::DefaultFilename(FString(TEXT("EngineSelfCheck"))));
	// GLog receives the addresses of two locals, so both ways out of main call TearDown before
	// these devices are destroyed.
	GLog->AddOutputDevice(&Console);
	GLog->AddOutputDevice(&File);

	UE_LOG(LogSelfCheck, Display, TEXT("platform self-check in %s"), *FPaths::ProjectDir());
	UE_LOG(LogSelfCheck, Log, TEXT("log file %s"), *File.GetFilename());

	// GConfig and GEngineIni are used right below, so the configuration must be set up before
	// that.
	FConfigCacheIni::InitializeConfigSystem();
	FString Version;
	if (!GConfig->GetString(TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectVersion"),
	                        Version, GEngineIni))
	{
		UE_LOG(LogSelfCheck, Error,
		       TEXT("the engine configuration has no ProjectVersion; is Config/DefaultEngine.ini there?"));
		GLog->TearDown();
		return 1;
	}
	UE_LOG(LogSelfCheck, Log, TEXT("project %s, version %s"), *FApp::GetProjectName(), *Version);

	const TCHAR* Cursor = FCommandLine::Get();
	FString Token;
	int32 Switches = 0;
	while (FParse::Token(Cursor, Token, false))
	{
		// A lone dash is not a switch: the tokens "-log", "Map" and "-" count as 1. The length
		// test also guards the read of the first character.
		if (Token.Len() > 1 && (*Token)[0] == TEXT('-'))
		{
			UE_LOG(LogSelfCheck, Log, TEXT("switch %s"), *Token);
			++Switches;
		}
	}
	UE_LOG(LogSelfCheck, Log, TEXT("%d switch(es) on the command line"), Switches);

	UE_LOG(LogSelfCheck, Log, TEXT("a new GUID: %s"),
	       *FGuid::NewGuid().ToString(EGuidFormats::DigitsWithHyphens));
	UE_LOG(LogSelfCheck, Log, TEXT("UTC now: %s"), *FDateTime::UtcNow().ToIso8601());

	int32 Ticks = 0;
	// Returning true keeps the ticker registered. The calls compare 1, 2 and 3 with 3, so the
	// third returns false and ends it. Ticks is captured by reference and outlives the frame loop.
	FTSTicker::GetCoreTicker().AddTicker(
	    FTickerDelegate::CreateLambda([&Ticks](float) { return ++Ticks < 3; }));
	// Five frames are more than the three expected calls, so a ticker that failed to stop would
	// show up as a higher count.
	for (int32 Frame = 0; Frame < 5; ++Frame)
	{
		FTSTicker::GetCoreTicker().Tick(1.0f / 60.0f);
	}
	UE_LOG(LogSelfCheck, Log, TEXT("the core ticker fired %d times in 5 frames"), Ticks);
	UE_LOG(LogSelfCheck, Display, TEXT("self-check passed after %.3f s"), FPlatformTime::Seconds());

	GLog->TearDown();
	// The exit code is 0 only if the ticker fired exactly three times.
	return Ticks == 3 ? 0 : 1;
}
