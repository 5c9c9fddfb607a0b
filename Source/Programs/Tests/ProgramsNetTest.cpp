// The programs over the network, as whole processes on loopback: the zone
// server takes a development client's join (a controller of its own, a pawn
// handed over by possession, the game state and the map's replicated actors),
// and logs its login and its leaving; a development program hosts with
// -server and takes a second one. Every host listens on a free port
// (-Port=0) and the tests read the one taken from its ready line.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

class ProgramsNetTest : public ::testing::Test
{
protected:
	void SetUp() override { Project = MakeProject(Name()); }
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

	static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

	// A second project folder, for a second instance of the same program (each
	// program writes Saved/Logs/<Program>.log of its own folder).
	fs::path AnotherProject(const std::string& Suffix)
	{
		Projects.push_back(MakeProject(Name() + "-" + Suffix));
		return Projects.back();
	}

	// Waits for the host's ready line and answers the port it took (0 on failure).
	static int WaitForHost(FProgram& Host, const std::string& Ready)
	{
		if (!Host.WaitForLog(Ready) || !Host.WaitForLog(", listening on UDP port "))
		{
			return 0;
		}
		return ReadyPort(Host.Log());
	}

	// What a joined client shows in its log: its own controller, the possession
	// its zone's client call handed over, and the zone's actors (Pawns of them pawns).
	static void ExpectJoined(FProgram& Client, int Port, size_t Pawns)
	{
		const std::string Joined = "LogNet: net: joined 127.0.0.1:" + std::to_string(Port) +
		                           "; this player's controller is PlayerController_";
		ASSERT_TRUE(Client.WaitForLog(Joined)) << Client.Log();
		EXPECT_TRUE(Client.WaitForLog("(autonomous proxy)")) << Client.Log();
		EXPECT_TRUE(Client.WaitForLog("LogPlayerController: PlayerController_")) << Client.Log();
		EXPECT_TRUE(Client.WaitForLog("acknowledged (autonomous proxy)")) << Client.Log();
		EXPECT_TRUE(Client.WaitForLog("net: the zone's GameStateBase arrived as ")) << Client.Log();
		EXPECT_TRUE(Client.WaitForLog("net: the zone's PlayerState arrived as ")) << Client.Log();
		// Its own pawn and the map's replicating statue (which the zone sends in
		// place of the client's own copy from the map file), and a host's pawn.
		EXPECT_TRUE(Client.WaitForLog("net: the zone's Pawn arrived as ", Pawns)) << Client.Log();
		const std::string Log = Client.Log();
		EXPECT_EQ(CountOf(Log, "net: the zone's Pawn arrived as "), Pawns) << Log;
		EXPECT_EQ(CountOf(Log, "net: the zone's PlayerController arrived as "), 1u) << "its own only\n"
		                                                                            << Log;
		EXPECT_EQ(Log.find("possession of  acknowledged"), std::string::npos) << Log;
	}

	fs::path Project;
	std::vector<fs::path> Projects{};
};

TEST_F(ProgramsNetTest, TheZoneServerTakesAClientThatJoinsOnLoopbackAndLogsItsLeaving)
{
	Projects.push_back(Project);
	FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project,
	                {"Zone?zone=arena", "-unattended", "-Port=0", "-LogCmds=LogGameMode Verbose"});
	ASSERT_TRUE(Server.Started());
	const int Port = WaitForHost(Server, "VandrelServer ready: map /Game/Maps/Zone, dedicated server");
	ASSERT_GT(Port, 0) << Server.Log() << Server.Output();
	EXPECT_NE(Server.Log().find("LogNet: net: listening on UDP port " + std::to_string(Port)),
	          std::string::npos);

	FProgram Client("VandrelDev", VANDREL_DEV_EXE, Project,
	                {"127.0.0.1:" + std::to_string(Port) + "?Name=Aria", "-LogCmds=LogNet Verbose"});
	ASSERT_TRUE(Client.Started());
	EXPECT_TRUE(Client.WaitForLog("VandrelDev ready: joining 127.0.0.1:" + std::to_string(Port)))
	    << Client.Log();
	ExpectJoined(Client, Port, 2);
	ASSERT_TRUE(Server.WaitForLog(" joined as PlayerController_")) << Server.Log();

	// The client leaves by being stopped: its driver says goodbye, the zone
	// cleans the player up, and both ends stop cleanly.
	Client.Signal(SIGTERM);
	EXPECT_EQ(Client.WaitForExit(), 0) << Client.Log();
	EXPECT_TRUE(Server.WaitForLog(" left\n")) << Server.Log();
	EXPECT_TRUE(Server.WaitForLog(" logged out")) << Server.Log();
	EXPECT_EQ(Client.Log().find("LogNet: Warning"), std::string::npos) << Client.Log();
	Server.Signal(SIGTERM);
	EXPECT_EQ(Server.WaitForExit(), 0) << Server.Log();
	const std::string ServerLog = Server.Log();
	EXPECT_LT(ServerLog.find(" joined as PlayerController_"), ServerLog.find(" left\n")) << ServerLog;
	EXPECT_EQ(ServerLog.find("LogNet: Warning"), std::string::npos) << ServerLog;
}

TEST_F(ProgramsNetTest, TheDevelopmentProgramHostsWithServerAndTakesASecondOne)
{
	Projects.push_back(Project);
	FProgram Host("VandrelDev", VANDREL_DEV_EXE, Project, {"Zone", "-server", "-Port=0"});
	ASSERT_TRUE(Host.Started());
	const int Port = WaitForHost(Host, "VandrelDev ready: map /Game/Maps/Zone, listen server");
	ASSERT_GT(Port, 0) << Host.Log() << Host.Output();
	// The host plays too: its own player possesses a pawn there and then.
	EXPECT_TRUE(Host.WaitForLog("acknowledged (authority)")) << Host.Log();

	FProgram Guest("VandrelDev", VANDREL_DEV_EXE, AnotherProject("guest"),
	               {"127.0.0.1:" + std::to_string(Port) + "?Name=Bran", "-LogCmds=LogNet Verbose"});
	ASSERT_TRUE(Guest.Started());
	ExpectJoined(Guest, Port, 3);
	EXPECT_TRUE(Host.WaitForLog(" joined as PlayerController_")) << Host.Log();

	Guest.Signal(SIGINT);
	EXPECT_EQ(Guest.WaitForExit(), 0) << Guest.Log();
	EXPECT_TRUE(Host.WaitForLog(" left\n")) << Host.Log();
	Host.Signal(SIGINT);
	EXPECT_EQ(Host.WaitForExit(), 0) << Host.Log();
}

TEST_F(ProgramsNetTest, AClientWhoseZoneGoesAwayHearsTheConnectionWasLost)
{
	Projects.push_back(Project);
	FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project, {"Zone?zone=arena", "-Port=0"});
	ASSERT_TRUE(Server.Started());
	const int Port = WaitForHost(Server, "VandrelServer ready:");
	ASSERT_GT(Port, 0) << Server.Log();
	FProgram Client("VandrelDev", VANDREL_DEV_EXE, Project, {"127.0.0.1:" + std::to_string(Port)});
	ASSERT_TRUE(Client.Started());
	ASSERT_TRUE(Client.WaitForLog("acknowledged (autonomous proxy)")) << Client.Log();

	// The zone stops; it tells its clients goodbye on the way out.
	Server.Signal(SIGTERM);
	EXPECT_EQ(Server.WaitForExit(), 0) << Server.Log();
	EXPECT_TRUE(Client.WaitForLog("ConnectionLost")) << Client.Log();
	Client.Signal(SIGTERM);
	EXPECT_EQ(Client.WaitForExit(), 0) << Client.Log();
}

TEST_F(ProgramsNetTest, APortSwitchThatNamesNoPortEndsTheProgramWithAnError)
{
	Projects.push_back(Project);
	for (const std::string Value : {"70000", "77x7", "-1", ""})
	{
		SCOPED_TRACE(Value);
		FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project, {"Zone", "-Port=" + Value});
		ASSERT_TRUE(Server.Started());
		EXPECT_EQ(Server.WaitForExit(), 1) << Server.Log();
		const std::string Log = Server.Log();
		EXPECT_NE(Log.find("LogInit: Error: VandrelServer cannot start: -Port=" + Value +
		                   " is not a port from 0 to 65535 (0 takes any free port)"),
		          std::string::npos)
		    << Log;
		EXPECT_EQ(Log.find("ready:"), std::string::npos) << Log;
	}
}
} // namespace
