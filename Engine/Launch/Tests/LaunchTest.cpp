// What the programs start on: the first URL from the command line and the frame length from config.

#include "Containers/StringConv.h"
#include "LaunchEngineLoop.h"
#include "Misc/ConfigCacheIni.h"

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
	const FCase Cases[] = {
	    {TEXT(""), EProcessFlavour::DedicatedServer, TEXT("")},
	    {TEXT("-unattended -log"), EProcessFlavour::DedicatedServer, TEXT("")},
	    {TEXT("Dezazar?zone=dezazar -unattended"), EProcessFlavour::DedicatedServer, TEXT("Dezazar?zone=dezazar")},
	    {TEXT("-log /Game/Maps/Arena?Name=Ulla"), EProcessFlavour::Development, TEXT("/Game/Maps/Arena?Name=Ulla")},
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

TEST(EngineLaunch, TheFrameLengthComesFromTheTickRateSettings)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() /
	                                  ("vandrel-launch-rate-" + std::to_string(::getpid()));
	struct FCase
	{
		const char* Ini;
		EProcessFlavour Flavour;
		double Seconds;
		bool bFixed;
	};
	const FCase Cases[] = {
	    {"", EProcessFlavour::DedicatedServer, 1.0 / 30.0, false},
	    {"", EProcessFlavour::Client, 1.0 / 60.0, false},
	    {"[/Script/OnlineSubsystemUtils.IpNetDriver]\nNetServerMaxTickRate=20\n", EProcessFlavour::DedicatedServer,
	     1.0 / 20.0, false},
	    {"[/Script/OnlineSubsystemUtils.IpNetDriver]\nNetServerMaxTickRate=20\n", EProcessFlavour::Development,
	     1.0 / 60.0, false},
	    {"[/Script/OnlineSubsystemUtils.IpNetDriver]\nNetServerMaxTickRate=0\n", EProcessFlavour::DedicatedServer,
	     1.0 / 30.0, false},
	    {"[/Script/Engine.Engine]\nFrameRateLimit=120\n", EProcessFlavour::Client, 1.0 / 120.0, false},
	    {"[/Script/Engine.Engine]\nbUseFixedFrameRate=True\nFixedFrameRate=50\n", EProcessFlavour::DedicatedServer,
	     1.0 / 50.0, true},
	    {"[/Script/Engine.Engine]\nbUseFixedFrameRate=False\nFixedFrameRate=50\n", EProcessFlavour::Client,
	     1.0 / 60.0, false},
	    {"[/Script/Engine.Engine]\nbUseFixedFrameRate=True\nFixedFrameRate=-5\n", EProcessFlavour::DedicatedServer,
	     1.0 / 30.0, false},
	};
	for (const FCase& Case : Cases)
	{
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir / "Config");
		std::ofstream(Dir / "Config" / "DefaultEngine.ini") << Case.Ini;
		FConfigCacheIni::InitializeConfigSystem(FString((Dir / "Config").string().c_str()),
		                                        FString((Dir / "Saved").string().c_str()));
		bool bFixed = !Case.bFixed;
		EXPECT_DOUBLE_EQ(FEngineLaunch::GetFrameSeconds(Case.Flavour, bFixed), Case.Seconds) << Case.Ini;
		EXPECT_EQ(bFixed, Case.bFixed) << Case.Ini;
	}
	std::filesystem::remove_all(Dir);
	FConfigCacheIni::InitializeConfigSystem();
}
} // namespace
