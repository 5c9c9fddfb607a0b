// What the programs start on: the first URL from the command line and the frame length from config.

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/StringConv.h"
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "LaunchEngineLoop.h"
#include "Logging/LogCategory.h"
#include "Logging/LogMacros.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreDelegates.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
TEST(EngineLaunch, TheFirstURLIsTheFirstWordThatIsNoSwitch)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		EProcessFlavour Flavour;
		const TCHAR* URL;
	};
	// The same "Arena -server" appears for three flavours: it turns into "Arena?listen" for the
	// development program and stays "Arena" for the dedicated server and the client.
	// "Arena?listen?x=1" shows that the client loses that option and keeps the next.
	const FCase Cases[] = {
	    {TEXT(""), EProcessFlavour::DedicatedServer, TEXT("")},
	    {TEXT("-unattended -log"), EProcessFlavour::DedicatedServer, TEXT("")},
	    {TEXT("Dezazar?zone=dezazar -unattended"), EProcessFlavour::DedicatedServer,
	     TEXT("Dezazar?zone=dezazar")},
	    {TEXT("-log /Game/Maps/Arena?Name=Ulla"), EProcessFlavour::Development,
	     TEXT("/Game/Maps/Arena?Name=Ulla")},
	    {TEXT("Arena -server"), EProcessFlavour::Development, TEXT("Arena?listen")},
	    {TEXT("-server"), EProcessFlavour::Development, TEXT("?listen")},
	    {TEXT("Arena?listen -server"), EProcessFlavour::Development, TEXT("Arena?listen")},
	    {TEXT("Arena -server"), EProcessFlavour::DedicatedServer, TEXT("Arena")},
	    {TEXT("127.0.0.1:7777 -VandrelAsReleased"), EProcessFlavour::Client, TEXT("127.0.0.1:7777")},
	    {TEXT("Arena?listen?x=1"), EProcessFlavour::Client, TEXT("Arena?x=1")},
	    {TEXT("Arena -server"), EProcessFlavour::Client, TEXT("Arena")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FEngineLaunch::GetStartupURL(Case.CommandLine, Case.Flavour), Case.URL)
		    << TCHAR_TO_UTF8(Case.CommandLine);
	}
}

TEST(EngineLaunch, ThePortSwitchNamesAPortOrIsRefused)
{
	// bGiven is the expected answer of GetListenPort, that is, whether the switch is there at all.
	// Port is compared only when it is true.
	struct FCase
	{
		const TCHAR* CommandLine;
		bool bGiven;
		int32 Port;
	};
	// 65535 and 65536 sit on either side of the limit. "-Port=" is present but empty and
	// "000007777" is too long, so both are refused, the latter although its value would be in
	// range. "-port=" shows that case does not matter.
	const FCase Cases[] = {
	    {TEXT("Zone?zone=arena -unattended"), false, 0},
	    {TEXT("Zone -Port=0"), true, 0},
	    {TEXT("Zone -Port=7778 -unattended"), true, 7778},
	    {TEXT("-port=65535 Zone"), true, 65535},
	    {TEXT("Zone -ListenPort=9000"), false, 0},
	    {TEXT("Zone -Port=65536"), true, -1},
	    {TEXT("Zone -Port=77x7"), true, -1},
	    {TEXT("Zone -Port=-1"), true, -1},
	    {TEXT("Zone -Port="), true, -1},
	    {TEXT("Zone -Port=000007777"), true, -1},
	};
	for (const FCase& Case : Cases)
	{
		// No case expects 12345, so a call that answers true without storing a port fails the
		// comparison below.
		int32 Port = 12345;
		FString Error;
		EXPECT_EQ(FEngineLaunch::GetListenPort(Case.CommandLine, Port, Error), Case.bGiven)
		    << TCHAR_TO_UTF8(Case.CommandLine);
		if (Case.bGiven)
		{
			EXPECT_EQ(Port, Case.Port) << TCHAR_TO_UTF8(Case.CommandLine);
			// An error text must come with -1 and must be absent for a usable port.
			EXPECT_EQ(Error.IsEmpty(), Case.Port >= 0) << TCHAR_TO_UTF8(Case.CommandLine);
		}
	}
}

// Categories of the test's own, so that changing their verbosity leaves the engine's logging as it
// was.
DEFINE_LOG_CATEGORY_STATIC(LogLaunchTestFirst, Log, All);
DEFINE_LOG_CATEGORY_STATIC(LogLaunchTestSecond, Log, All);

TEST(EngineLaunch, EveryLogCmdsSwitchSetsItsCategoriesInOrder)
{
	// First and Second are the levels the two categories must have after the whole command line
	// has been applied.
	struct FCase
	{
		const TCHAR* CommandLine;
		ELogVerbosity::Type First;
		ELogVerbosity::Type Second;
	};
	const FCase Cases[] = {
	    {TEXT("Arena"), ELogVerbosity::Log, ELogVerbosity::Log},
	    {TEXT("-LogCmds=\"LogLaunchTestFirst Verbose\""), ELogVerbosity::Verbose, ELogVerbosity::Log},
	    // A wrapper's switch and its caller's both count.
	    {TEXT("-LogCmds=\"LogLaunchTestFirst Verbose\" -unattended -LogCmds=\"LogLaunchTestSecond Warning\""),
	     ELogVerbosity::Verbose, ELogVerbosity::Warning},
	    // A category named twice keeps the later.
	    {TEXT("-logcmds=\"LogLaunchTestFirst Verbose, LogLaunchTestSecond Error\" "
	          "-LogCmds=\"LogLaunchTestFirst Warning\""),
	     ELogVerbosity::Warning, ELogVerbosity::Error},
	};
	for (const FCase& Case : Cases)
	{
		// Verbosity belongs to the category and outlasts a case. Without this reset the Warning
		// set by the third case would still be there in the fourth.
		LogLaunchTestFirst.SetVerbosity(ELogVerbosity::Log);
		LogLaunchTestSecond.SetVerbosity(ELogVerbosity::Log);
		FEngineLaunch::ApplyLogCommands(Case.CommandLine);
		EXPECT_EQ(LogLaunchTestFirst.GetVerbosity(), Case.First) << TCHAR_TO_UTF8(Case.CommandLine);
		EXPECT_EQ(LogLaunchTestSecond.GetVerbosity(), Case.Second) << TCHAR_TO_UTF8(Case.CommandLine);
	}
}

TEST(EngineLaunch, TheFrameLengthComesFromTheTickRateSettings)
{
	// The process id keeps test programs that run at the same time out of each other's directory.
	const std::filesystem::path Dir =
	    std::filesystem::temp_directory_path() / ("vandrel-launch-rate-" + std::to_string(::getpid()));
	struct FCase
	{
		const char* Ini;
		EProcessFlavour Flavour;
		double Seconds;
		bool bFixed;
	};
	// The server's tick rate of 20 must not touch the development program, which stays at 60. A
	// rate of 0 and a fixed rate of -5 both end at the server's default of 30, and the latter is
	// reported as not fixed.
	const FCase Cases[] = {
	    {"", EProcessFlavour::DedicatedServer, 1.0 / 30.0, false},
	    {"", EProcessFlavour::Client, 1.0 / 60.0, false},
	    {"[/Script/OnlineSubsystemUtils.IpNetDriver]\nNetServerMaxTickRate=20\n",
	     EProcessFlavour::DedicatedServer, 1.0 / 20.0, false},
	    {"[/Script/OnlineSubsystemUtils.IpNetDriver]\nNetServerMaxTickRate=20\n",
	     EProcessFlavour::Development, 1.0 / 60.0, false},
	    {"[/Script/OnlineSubsystemUtils.IpNetDriver]\nNetServerMaxTickRate=0\n",
	     EProcessFlavour::DedicatedServer, 1.0 / 30.0, false},
	    {"[/Script/Engine.Engine]\nFrameRateLimit=120\n", EProcessFlavour::Client, 1.0 / 120.0, false},
	    {"[/Script/Engine.Engine]\nbUseFixedFrameRate=True\nFixedFrameRate=50\n",
	     EProcessFlavour::DedicatedServer, 1.0 / 50.0, true},
	    {"[/Script/Engine.Engine]\nbUseFixedFrameRate=False\nFixedFrameRate=50\n", EProcessFlavour::Client,
	     1.0 / 60.0, false},
	    {"[/Script/Engine.Engine]\nbUseFixedFrameRate=True\nFixedFrameRate=-5\n",
	     EProcessFlavour::DedicatedServer, 1.0 / 30.0, false},
	};
	for (const FCase& Case : Cases)
	{
		// Starts each case from an empty directory, so that nothing saved under the previous
		// settings is read again.
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir / "Config");
		// The unnamed stream is closed at the end of this statement, so the text is on disk before
		// the configuration is read.
		std::ofstream(Dir / "Config" / "DefaultEngine.ini") << Case.Ini;
		FConfigCacheIni::InitializeConfigSystem(FString((Dir / "Config").string().c_str()),
		                                        FString((Dir / "Saved").string().c_str()));
		// Starts as the opposite of the expected value, so a call that leaves it unset is noticed.
		bool bFixed = !Case.bFixed;
		EXPECT_DOUBLE_EQ(FEngineLaunch::GetFrameSeconds(Case.Flavour, bFixed), Case.Seconds) << Case.Ini;
		EXPECT_EQ(bFixed, Case.bFixed) << Case.Ini;
	}
	std::filesystem::remove_all(Dir);
	// GConfig is shared by the whole process; this replaces the last case's settings before other
	// tests run.
	FConfigCacheIni::InitializeConfigSystem();
}
TEST(EngineLaunch, AnExitRequestEndsTheLoopAfterItsFrameAndTheProgramShutsDownInOrder)
{
	const std::filesystem::path Dir =
	    std::filesystem::temp_directory_path() / ("vandrel-launch-exit-" + std::to_string(::getpid()));
	std::filesystem::remove_all(Dir);
	std::filesystem::create_directories(Dir / "Config");
	std::filesystem::create_directories(Dir / "Content" / "Maps");
	// PreInit gets a command line without a map, so GameDefaultMap decides what opens. The fixed
	// rate of 20 gives the 0.05 s that the ticker checks.
	std::ofstream(Dir / "Config" / "DefaultEngine.ini") << "[/Script/EngineSettings.GameMapsSettings]\n"
	                                                       "GameDefaultMap=/Game/Maps/Yard\n"
	                                                       "[/Script/Engine.Engine]\n"
	                                                       "bUseFixedFrameRate=True\nFixedFrameRate=20\n";
	std::ofstream(Dir / "Content" / "Maps" / "Yard.json")
	    << R"({"Actors": [{"Class": "/Script/Engine.Actor"}]})";
	// Has to come before PreInit, which takes the configuration from this directory and writes the
	// log below it.
	FPaths::SetProjectDir(FString(Dir.string().c_str()));
	FPlatformTime::SetTestClock(100.0);

	// Made before Launch and alive after it, so it also hears the lines written during Exit.
	FOutputDeviceCapture Capture;
	int32 FramesAfterRequest = 0;
	bool bRequested = false;
	// The engine's post-init moment: once, with the engine, its game instance and
	// the network's travel hooks there, and before the first map.
	int32 PostEngineInits = 0;
	bool bEngineReadyAtPostInit = false;
	// The lambda holds references to this test's locals, so its handle is removed right after
	// Init; left in place, it could be called after they are gone.
	const FDelegateHandle PostInit = FCoreDelegates::OnPostEngineInit.AddLambda(
	    [&]
	    {
		    ++PostEngineInits;
		    const TArray<std::unique_ptr<FWorldContext>>* Contexts =
		        GEngine != nullptr ? &GEngine->GetWorldContexts() : nullptr;
		    // The null check comes first so that a missing engine gives false instead of a crash.
		    // World() must still be null, because the broadcast comes before Browse.
		    bEngineReadyAtPostInit =
		        Contexts != nullptr && Contexts->Num() == 1 &&
		        (*Contexts)[0]->OwningGameInstance != nullptr && (*Contexts)[0]->World() == nullptr &&
		        bool(FNetworkTravelHooks::BeginJoin) && bool(FNetworkTravelHooks::Listen);
	    });
	{
		// The inner block ends Launch's life before the checks on the log. Its destructor calls
		// Exit a second time, which must change nothing.
		FEngineLaunch Launch(FLaunchOptions{TEXT("LaunchTest"), EProcessFlavour::Development, nullptr});
		ASSERT_TRUE(Launch.PreInit(TEXT("-unattended")));
		ASSERT_TRUE(Launch.Init());
		FCoreDelegates::OnPostEngineInit.Remove(PostInit);
		EXPECT_EQ(PostEngineInits, 1);
		EXPECT_TRUE(bEngineReadyAtPostInit);
		ASSERT_NE(Launch.GetWorldContext()->World(), nullptr);
		UWorld* Yard = Launch.GetWorldContext()->World();
		EXPECT_EQ(Yard->URL.Map, TEXT("/Game/Maps/Yard"));
		EXPECT_EQ(Launch.GetWorldContext()->OwningGameInstance, Yard->GetGameInstance());

		// The third frame asks to exit; the loop finishes that frame and stops.
		int32 Frames = 0;
		// An interval of 0 calls the lambda in each frame, so Frames counts the loop's turns.
		const FTSTicker::FDelegateHandle Ticker =
		    FTSTicker::GetCoreTicker().AddTicker(TEXT("exit"), 0.0f,
		                                         [&](float Delta)
		                                         {
			                                         EXPECT_FLOAT_EQ(Delta, 0.05f)
			                                             << "fixed frames of 1/20 s";
			                                         // Counted before bRequested is set below, so the
			                                         // third frame, which makes the request, adds
			                                         // nothing. A fourth frame would make it 1 and fail
			                                         // the check after the run.
			                                         FramesAfterRequest += bRequested ? 1 : 0;
			                                         if (++Frames == 3)
			                                         {
				                                         bRequested = true;
				                                         RequestEngineExit(TEXT("test"));
			                                         }
			                                         // True keeps the ticker registered; with false a
			                                         // frame too many would go unseen.
			                                         return true;
		                                         });
		Launch.Run();
		FTSTicker::GetCoreTicker().RemoveTicker(Ticker);
		EXPECT_EQ(Frames, 3);
		Launch.Exit();
		// Exit itself must clear the global, before the destructor gets its turn.
		EXPECT_EQ(GEngine, nullptr);
	}
	// The clock, exit request, content and project directories and configuration are shared by the
	// process and are put back for later tests. An exit request left standing would end the next
	// Run before its first frame.
	FPlatformTime::ClearTestClock();
	ClearEngineExitRequest();
	FAssetRegistry::Get().ResetContentDirs();
	FPaths::ResetProjectDir();
	FConfigCacheIni::InitializeConfigSystem();
	EXPECT_EQ(FramesAfterRequest, 0);

	// These lines are listed in the order they must be logged. "GameInstance" is the plain class,
	// since the configuration names none, and "none" means that no module was loaded.
	const TCHAR* const Order[] = {TEXT("LogInit: Game instance GameInstance started"),
	                              TEXT("LogExit: Shutting down: the engine was asked to exit"),
	                              TEXT("LogExit: World Yard torn down"),
	                              TEXT("LogExit: Game instance shut down"),
	                              TEXT("LogExit: Modules shut down: none"),
	                              TEXT("LogExit: Exiting.")};
	for (const TCHAR* Line : Order)
	{
		EXPECT_TRUE(Capture.HasLine(Line)) << TCHAR_TO_UTF8(Line);
	}
	// Read after Launch is gone, when the file device has been flushed and destroyed.
	const std::string File = [&]
	{
		std::ifstream Stream(Dir / "Saved" / "Logs" / "LaunchTest.log");
		return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
	}();
	// The capture above proves only that each line exists; this walk proves the order. Last is the
	// position of the previous line, and a line found before it fails.
	size_t Last = 0;
	for (const TCHAR* Line : Order)
	{
		const size_t At = File.find(TCHAR_TO_UTF8(Line));
		ASSERT_NE(At, std::string::npos) << TCHAR_TO_UTF8(Line) << "\n" << File;
		EXPECT_GE(At, Last) << TCHAR_TO_UTF8(Line);
		Last = At;
	}
	std::filesystem::remove_all(Dir);
}
} // namespace
