// What the game binds to a join, through the real programs on loopback: a zone
// and a client meet only when their engine configurations name the same
// release, and a development program started as a released client joins only
// the realms it trusts, sending nothing at all to any other address, and
// ignores a default join host in its engine configuration.

#include "DatagramCounter.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

class ProgramsJoinRulesTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		if (!HasFailure())
		{
			for (const fs::path& Each : Projects)
			{
				fs::remove_all(Each);
			}
		}
	}

	// A project folder whose engine configuration adds Ini (sections and keys
	// given later override the shipped ones).
	fs::path Project(const std::string& Suffix, const std::string& Ini)
	{
		const std::string Name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
		Projects.push_back(MakeProject(Name + "-" + Suffix));
		std::ofstream(Projects.back() / "Config" / "DefaultEngine.ini", std::ios::app) << "\n" << Ini;
		return Projects.back();
	}
	static std::string Release(const std::string& Version)
	{
		return "[/Script/EngineSettings.GeneralProjectSettings]\nProjectVersion=" + Version + "\n";
	}
	// A zone of that release on a free port; 0 when it did not come up.
	static int StartZone(FProgram& Zone)
	{
		if (!Zone.Started() ||
		    !Zone.WaitForLog("VandrelServer ready: map /Game/Maps/Zone, dedicated server") ||
		    !Zone.WaitForLog(", listening on UDP port "))
		{
			return 0;
		}
		return ReadyPort(Zone.Log());
	}

	std::vector<fs::path> Projects;
};

TEST_F(ProgramsJoinRulesTest, AClientAndAZoneOfDifferentReleasesDoNotMeet)
{
	FProgram Zone("VandrelServer", VANDREL_SERVER_EXE, Project("zone", Release("0.1.11")),
	              {"Zone?zone=arena", "-unattended", "-Port=0"});
	const int Port = StartZone(Zone);
	ASSERT_GT(Port, 0) << Zone.Log() << Zone.Output();
	const std::string Address = "127.0.0.1:" + std::to_string(Port);

	FProgram Newer("VandrelDev", VANDREL_DEV_EXE, Project("newer", Release("0.1.12")),
	               {Address + "?Name=Aria"});
	ASSERT_TRUE(Newer.Started());
	// The zone asks first, when the client says hello, and refuses it.
	EXPECT_TRUE(Zone.WaitForLog(
	    "LogVandrel: Error: refusing a connection: this build is release 0.1.11 and the other end is release "
	    "0.1.12 -- a client and a zone have to be the same release, so let the launcher finish updating "
	    "before joining"))
	    << Zone.Log();
	EXPECT_TRUE(Newer.WaitForLog("LogVandrelNet: Warning: join failed (OutdatedClient)")) << Newer.Log();
	// Each end named its own release, once, when the version was first asked for.
	EXPECT_EQ(CountOf(Zone.Log(), "LogVandrel: network build identity: release 0.1.11, version 0x5600010B"),
	          1u)
	    << Zone.Log();
	EXPECT_EQ(CountOf(Newer.Log(), "LogVandrel: network build identity: release 0.1.12, version 0x5600010C"),
	          1u)
	    << Newer.Log();
	Newer.Signal(SIGTERM);
	EXPECT_EQ(Newer.WaitForExit(), 0) << Newer.Log();
	EXPECT_EQ(Newer.Log().find("net: joined"), std::string::npos) << Newer.Log();
	EXPECT_EQ(Zone.Log().find(" joined as PlayerController_"), std::string::npos) << Zone.Log();

	// The same release meets.
	FProgram Same("VandrelDev", VANDREL_DEV_EXE, Project("same", Release("0.1.11")),
	              {Address + "?Name=Aria"});
	ASSERT_TRUE(Same.Started());
	EXPECT_TRUE(Same.WaitForLog("LogNet: net: joined " + Address + "; this player's controller is "))
	    << Same.Log();
	EXPECT_TRUE(Zone.WaitForLog(" joined as PlayerController_")) << Zone.Log();
	EXPECT_EQ(CountOf(Zone.Log(), "refusing a connection"), 1u) << Zone.Log();
	Same.Signal(SIGTERM);
	EXPECT_EQ(Same.WaitForExit(), 0) << Same.Log();
	Zone.Signal(SIGTERM);
	EXPECT_EQ(Zone.WaitForExit(), 0) << Zone.Log();
}

TEST_F(ProgramsJoinRulesTest, AReleasedClientSendsNothingToAnAddressThatIsNoRealm)
{
	// The configured default map is a join to an address no realm list, build
	// or command line names: the program opens it at start-up.
	FDatagramCounter Counter;
	const std::string Address = "127.0.0.1:" + std::to_string(Counter.GetPort());
	const std::string Ini = "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=" + Address + "\n";
	FProgram Client("VandrelDev", VANDREL_DEV_EXE, Project("released", Ini), {"-VandrelAsReleased"});
	ASSERT_TRUE(Client.Started());
	EXPECT_TRUE(
	    Client.WaitForLog("LogVandrelNet: Error: zone connection refused: " + Address +
	                      " is not a realm this client was told about by the realm list, its build or its "
	                      "command line, so this client sends it nothing -- no handshake and no admission "
	                      "ticket (VDL-0229)"))
	    << Client.Log();
	EXPECT_TRUE(
	    Client.WaitForLog("LogVandrelNet: Warning: join failed (PendingConnectionFailure): This client "
	                      "joins only Vandrel's own realms, and " +
	                      Address + " is not one of them."))
	    << Client.Log();
	EXPECT_TRUE(Client.WaitForLog("VandrelDev ready: joining " + Address)) << Client.Log();
	Client.Signal(SIGTERM);
	EXPECT_EQ(Client.WaitForExit(), 0) << Client.Log();
	EXPECT_EQ(Counter.Count(), 0);
	EXPECT_EQ(CountOf(Client.Log(), "zone connection refused"), 1u) << Client.Log();

	// The same program unreleased does send there: the counter counts.
	FProgram Unreleased("VandrelDev", VANDREL_DEV_EXE, Project("unreleased", Ini), {});
	ASSERT_TRUE(Unreleased.Started());
	EXPECT_TRUE(Counter.WaitForAny(Deadline)) << Unreleased.Log();
	Unreleased.Signal(SIGTERM);
	EXPECT_EQ(Unreleased.WaitForExit(), 0) << Unreleased.Log();
}

TEST_F(ProgramsJoinRulesTest, AReleasedClientJoinsTheRealmItsCommandLineNames)
{
	FProgram Zone("VandrelServer", VANDREL_SERVER_EXE, Project("zone", ""),
	              {"Zone?zone=arena", "-unattended", "-Port=0"});
	const int Port = StartZone(Zone);
	ASSERT_GT(Port, 0) << Zone.Log() << Zone.Output();
	const std::string Address = "127.0.0.1:" + std::to_string(Port);

	FProgram Client("VandrelDev", VANDREL_DEV_EXE, Project("client", ""),
	                {Address + "?Name=Aria", "-VandrelAsReleased"});
	ASSERT_TRUE(Client.Started());
	EXPECT_TRUE(Client.WaitForLog("LogNet: net: joined " + Address + "; this player's controller is "))
	    << Client.Log();
	EXPECT_TRUE(Zone.WaitForLog(" joined as PlayerController_")) << Zone.Log();
	const std::string Log = Client.Log();
	EXPECT_NE(Log.find("released client"), std::string::npos) << Log;
	EXPECT_NE(Log.find("local player: UVandrelLocalPlayer is in use, so a join can carry a ticket"),
	          std::string::npos)
	    << Log;
	EXPECT_EQ(Log.find("zone connection refused"), std::string::npos) << Log;
	Client.Signal(SIGTERM);
	EXPECT_EQ(Client.WaitForExit(), 0) << Client.Log();
	Zone.Signal(SIGTERM);
	EXPECT_EQ(Zone.WaitForExit(), 0) << Zone.Log();
}
} // namespace

namespace
{
TEST_F(ProgramsJoinRulesTest, AReleasedClientIgnoresTheEngineConfigurationsDefaultHost)
{
	// [URL] Host would make every map the program opens a join to that host.
	FProgram Client("VandrelDev", VANDREL_DEV_EXE, Project("released", "[URL]\nHost=127.0.0.1\n"),
	                {"-VandrelAsReleased"});
	ASSERT_TRUE(Client.Started());
	EXPECT_TRUE(Client.WaitForLog("VandrelDev ready: map /Game/Maps/Arena, standalone")) << Client.Log();
	Client.Signal(SIGTERM);
	EXPECT_EQ(Client.WaitForExit(), 0) << Client.Log();
	const std::string Log = Client.Log();
	EXPECT_EQ(CountOf(Log,
	                  "LogVandrelNet: Error: zone address refused: [URL] Host in Engine.ini names "
	                  "'127.0.0.1', which would make every map this client opens a join to that host; a "
	                  "released client starts on its own maps and ignores it. Remove it from the Engine.ini "
	                  "that sets it (usually Saved/Config/Windows)."),
	          1u)
	    << Log;
	EXPECT_EQ(Log.find("joining"), std::string::npos) << Log;
}
} // namespace
