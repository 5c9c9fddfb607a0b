// The development program's front end as a released client would run it
// (-VandrelAsReleased): a configured realm name, zone address and social link
// are refused by the pins, each said once, and PLAY aims at the realm the build
// is named for.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>

namespace
{
using namespace VandrelProgramTests;

class ProgramsFrontEndTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::ofstream(Game / "Config" / "DefaultGame.ini", std::ios::app)
		    << "\n[/Script/VandrelUI.VandrelMainMenuWidget]\n"
		       "RealmName=EU - Somewhere Else\n"
		       "ZoneAddress=127.0.0.1:7777\n"
		       "XUrl=\"https://x.example/vandrel\"\n";
	}
	void TearDown() override
	{
		if (!HasFailure())
		{
			fs::remove_all(Game);
		}
	}

	fs::path Game;
};
} // namespace

TEST_F(ProgramsFrontEndTest, AReleasedRunRefusesTheConfiguredRealmZoneAndSocialLinkOnceEach)
{
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game, {"-VandrelAsReleased"});
	ASSERT_TRUE(Dev.Started());
	ASSERT_TRUE(Dev.WaitForLog("login screen ready, offering sign-in")) << Dev.Log() << Dev.Output();
	// The realm list cannot be read from the build's own host here; once it has
	// failed, the footer has named the realm again.
	ASSERT_TRUE(Dev.WaitForLog("realms: the realm list could not be reached")) << Dev.Log();
	Dev.Signal(SIGTERM);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	const std::string Log = Dev.Log();

	EXPECT_EQ(CountOf(Log,
	                  "realm name refused: [/Script/VandrelUI.VandrelMainMenuWidget] RealmName names 'EU - "
	                  "Somewhere Else'; a released client names a realm only as its realm list or its build "
	                  "does, and shows 'EU - Reedhaven'."),
	          1u)
	    << Log;
	const std::string Zone =
	    "zone address refused: [/Script/VandrelUI.VandrelMainMenuWidget] ZoneAddress names "
	    "'127.0.0.1:7777'";
	EXPECT_EQ(CountOf(Log, Zone), 1u) << Log;
	const size_t Refused = Log.find(Zone);
	ASSERT_NE(Refused, std::string::npos);
	EXPECT_NE(Log.substr(Refused, 400).find("PLAY aims at services.vandrel.example:7777"), std::string::npos)
	    << Log.substr(Refused, 400);
	EXPECT_EQ(CountOf(Log, "service URL refused: [/Script/VandrelUI.VandrelMainMenuWidget] XUrl names host "
	                       "'x.example'"),
	          1u)
	    << Log;
	EXPECT_NE(Log.find(": 1 of 4 social account(s) configured"), std::string::npos) << "only Discord shows\n"
	                                                                                << Log;
	EXPECT_EQ(Log.find("EU - Somewhere Else' at"), std::string::npos);
}
