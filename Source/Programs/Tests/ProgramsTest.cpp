// The executables as whole processes: each starts in a scratch project folder
// (the real configuration plus a fixture map, its Saved/ folder its own),
// writes its ready line, and stops cleanly on a signal, with the shut-down in
// order in its log file.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

class ProgramsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Project = MakeProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	}
	void TearDown() override
	{
		if (!HasFailure())
		{
			fs::remove_all(Project);
		}
	}

	// Positions of each line in the log, in order; npos for a missing one.
	static std::vector<size_t> Positions(const std::string& Log, const std::vector<std::string>& Lines)
	{
		std::vector<size_t> Found;
		for (const std::string& Line : Lines)
		{
			Found.push_back(Log.find(Line));
		}
		return Found;
	}

	fs::path Project;
};

TEST_F(ProgramsTest, TheZoneServerRunsItsMapAndStopsCleanlyOnSigterm)
{
	// Port 0: tests run side by side, so each host takes a free port.
	FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project,
	                {"Arena?zone=arena", "-unattended", "-Port=0"});
	ASSERT_TRUE(Server.Started());
	ASSERT_TRUE(
	    Server.WaitForLog("VandrelServer ready: map /Game/Maps/Arena, dedicated server, 30 frames a second, "
	                      "unreleased"))
	    << Server.Log() << Server.Output();
	Server.Signal(SIGTERM);
	ASSERT_EQ(Server.WaitForExit(), 0) << Server.Log();

	const std::string Log = Server.Log();
	const std::vector<size_t> Order =
	    Positions(Log, {"LogInit: Modules started: ", "LogInit: Game instance GameInstance started",
	                    "VandrelServer ready:", "LogExit: Shutting down: SIGTERM received",
	                    "LogExit: World Arena torn down", "LogExit: Game instance shut down",
	                    "LogExit: Modules shut down: ", "LogExit: Exiting."});
	for (size_t Index = 0; Index < Order.size(); ++Index)
	{
		ASSERT_NE(Order[Index], std::string::npos) << "line " << Index << " is missing:\n" << Log;
		if (Index > 0)
		{
			EXPECT_LT(Order[Index - 1], Order[Index]) << "line " << Index << " is out of order:\n" << Log;
		}
	}
	// Modules stop in the reverse of their start.
	const auto Listed = [&Log](const std::string& Prefix)
	{
		const size_t Start = Log.find(Prefix) + Prefix.size();
		return Log.substr(Start, Log.find('\n', Start) - Start);
	};
	const std::string Started = Listed("LogInit: Modules started: ");
	const std::string Stopped = Listed("LogExit: Modules shut down: ");
	EXPECT_NE(Started.find("VandrelNet"), std::string::npos) << Started;
	EXPECT_LT(Started.find("VandrelCore"), Started.find("VandrelNet")) << Started;
	EXPECT_LT(Stopped.find("VandrelNet"), Stopped.find("VandrelCore")) << Stopped;
	EXPECT_NE(Server.Output().find("VandrelServer ready:"), std::string::npos)
	    << "the log goes to the console too";
}

TEST_F(ProgramsTest, TheClientIsReleasedAndTheDevelopmentProgramOnlyWhenAsked)
{
	struct FCase
	{
		std::string Name;
		const char* Executable;
		std::vector<std::string> Arguments;
		std::string Ready;
	};
	const FCase Cases[] = {
	    {"Vandrel",
	     VANDREL_CLIENT_EXE,
	     {"Arena"},
	     "Vandrel ready: map /Game/Maps/Arena, standalone, 60 frames a second, released client"},
	    {"Vandrel",
	     VANDREL_CLIENT_EXE,
	     {"Arena?listen"},
	     "Vandrel ready: map /Game/Maps/Arena, standalone, 60 frames a second, released client"},
	    {"VandrelDev",
	     VANDREL_DEV_EXE,
	     {},
	     "VandrelDev ready: map /Game/Maps/Arena, standalone, 60 frames a second, unreleased"},
	    {"VandrelDev",
	     VANDREL_DEV_EXE,
	     {"Arena", "-VandrelAsReleased"},
	     "VandrelDev ready: map /Game/Maps/Arena, standalone, 60 frames a second, released client"},
	    {"VandrelDev",
	     VANDREL_DEV_EXE,
	     {"Arena", "-server", "-Port=0"},
	     "VandrelDev ready: map /Game/Maps/Arena, listen server, 60 frames a second, unreleased, listening "
	     "on UDP port "},
	};
	for (const FCase& Case : Cases)
	{
		FProgram Program(Case.Name, Case.Executable, Project, Case.Arguments);
		ASSERT_TRUE(Program.Started());
		EXPECT_TRUE(Program.WaitForLog(Case.Ready)) << Case.Ready << "\n" << Program.Log();
		Program.Signal(SIGINT);
		EXPECT_EQ(Program.WaitForExit(), 0) << Program.Log();
		EXPECT_NE(Program.Log().find("LogExit: Shutting down: SIGINT received"), std::string::npos);
	}
}

// A program hears SIGINT and SIGTERM on one thread that waits for them
// ("ExitSignals"): every other thread it runs blocks both, so that none can
// take the signal without passing it on, and the signal sent ends the program
// cleanly.
TEST_F(ProgramsTest, EveryThreadLeavesTheExitSignalsToTheOneThatHearsThem)
{
	struct FCase
	{
		std::string Name;
		const char* Executable;
		std::vector<std::string> Arguments;
		int Signal;
		std::string Heard;
	};
	const FCase Cases[] = {
	    {"VandrelServer",
	     VANDREL_SERVER_EXE,
	     {"Arena?zone=arena", "-unattended", "-Port=0"},
	     SIGTERM,
	     "LogExit: Shutting down: SIGTERM received"},
	    {"Vandrel", VANDREL_CLIENT_EXE, {"Arena"}, SIGINT, "LogExit: Shutting down: SIGINT received"},
	    {"VandrelDev",
	     VANDREL_DEV_EXE,
	     {"Arena", "-server", "-Port=0"},
	     SIGTERM,
	     "LogExit: Shutting down: SIGTERM received"},
	};
	for (const FCase& Case : Cases)
	{
		FProgram Program(Case.Name, Case.Executable, Project, Case.Arguments);
		ASSERT_TRUE(Program.Started());
		ASSERT_TRUE(Program.WaitForLog(Case.Name + " ready: ")) << Program.Log();
		for (const int Signal : {SIGINT, SIGTERM})
		{
			// Only the listener may take them: it alone unblocks them, while it waits.
			const std::vector<std::string> Open = ThreadsNotBlocking(Program.GetPid(), Signal);
			EXPECT_TRUE(Open.empty() || Open == std::vector<std::string>{"ExitSignals"})
			    << Case.Name << ": threads that do not block signal " << Signal << ": "
			    << ::testing::PrintToString(Open);
		}
		Program.Signal(Case.Signal);
		EXPECT_EQ(Program.WaitForExit(), 0) << Program.Log();
		EXPECT_NE(Program.Log().find(Case.Heard), std::string::npos) << Program.Log();
	}
}

TEST_F(ProgramsTest, TheDevelopmentProgramStartsOnTheMenuWithTheGamesControllerAndNoPawnOrHud)
{
	// The game's own configuration and content: with no map named, the default
	// map is the front-end map, and its game mode is the menu's.
	const fs::path Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game, {"-LogCmds=LogVandrel Verbose"});
	ASSERT_TRUE(Dev.Started());
	ASSERT_TRUE(Dev.WaitForLog(
	    "VandrelDev ready: map /Game/Maps/MainMenu, standalone, 60 frames a second, unreleased"))
	    << Dev.Log() << Dev.Output();
	const std::string Hud = "LogVandrel: Verbose: menu: no HUD for VandrelPlayerController_";
	ASSERT_TRUE(Dev.WaitForLog(Hud)) << Dev.Log();
	Dev.Signal(SIGINT);
	ASSERT_EQ(Dev.WaitForExit(), 0) << Dev.Log();

	const std::string Log = Dev.Log();
	const size_t LineStart = Log.find(Hud);
	const std::string Line = Log.substr(LineStart, Log.find('\n', LineStart) - LineStart);
	const size_t NameStart = Line.find("VandrelPlayerController_");
	const std::string Controller = Line.substr(NameStart, Line.find(',', NameStart) - NameStart);
	EXPECT_EQ(Line,
	          "LogVandrel: Verbose: menu: no HUD for " + Controller + ", because the shell is a widget");
	// The game's controller began play as this machine's player's.
	EXPECT_NE(Log.find("LogVandrel: " + Controller + ": look pitch sign "), std::string::npos) << Log;
	EXPECT_EQ(CountOf(Log, "menu: no HUD for "), 1u) << Log;
	// No pawn: nothing was possessed, and the mode was not even asked for one.
	EXPECT_EQ(Log.find("possession of"), std::string::npos) << Log;
	EXPECT_EQ(Log.find("menu: no pawn for"), std::string::npos) << Log;
	if (!HasFailure())
	{
		fs::remove_all(Game);
	}
}

TEST_F(ProgramsTest, TheDevelopmentProgramShowsTheMenuShellOverTheMenuMapUnlessUnattended)
{
	const fs::path Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	struct FCase
	{
		std::vector<std::string> Arguments;
		std::string Line;
	};
	const FCase Cases[] = {
	    {{}, "LogVandrelUI: menu shell: showing, because nothing on the command line named a zone"},
	    {{"-unattended"},
	     "LogVandrelUI: menu shell: not shown, because this process was started with -unattended"},
	};
	for (const FCase& Case : Cases)
	{
		FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game, Case.Arguments);
		ASSERT_TRUE(Dev.Started());
		EXPECT_TRUE(Dev.WaitForLog(Case.Line)) << Case.Line << "\n" << Dev.Log();
		EXPECT_NE(Dev.Log().find("LogVandrelUI: menu shell: ready, will show "
		                         "/Game/UI/WBP_VandrelMainMenu.WBP_VandrelMainMenu_C"),
		          std::string::npos)
		    << Dev.Log();
		Dev.Signal(SIGINT);
		EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	}
	if (!HasFailure())
	{
		fs::remove_all(Game);
	}
}

TEST_F(ProgramsTest, TheDevelopmentProgramBuildsTheSettingsScreenTheCaptureSwitchPutsInTheMenu)
{
	const fs::path Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game, {"-VandrelScreen=Settings"});
	ASSERT_TRUE(Dev.Started());
	// The screen inside the menu ran its construction: its pages and controls are bound.
	ASSERT_TRUE(Dev.WaitForLog(": settings screen ready, 5 category page(s), ")) << Dev.Log();
	Dev.Signal(SIGINT);
	ASSERT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	const std::string Log = Dev.Log();
	EXPECT_NE(
	    Log.find("LogVandrelUI: Warning: main menu: -VandrelScreen=Settings is forcing a screen; this is "
	             "a capture switch and not what a player would see"),
	    std::string::npos)
	    << Log;
	EXPECT_EQ(CountOf(Log, ": settings screen ready, "), 1u) << Log;
	if (!HasFailure())
	{
		fs::remove_all(Game);
	}
}

TEST_F(ProgramsTest, AMapThatDoesNotLoadEndsTheProgramWithAnError)
{
	FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project, {"Broken"});
	ASSERT_TRUE(Server.Started());
	EXPECT_EQ(Server.WaitForExit(), 1) << Server.Log();
	const std::string Log = Server.Log();
	EXPECT_NE(
	    Log.find(
	        "LogInit: Error: VandrelServer could not open Broken: map /Game/Maps/Broken, Actors[0] (Ghost)"),
	    std::string::npos)
	    << Log;
	EXPECT_EQ(Log.find("ready:"), std::string::npos);
	EXPECT_NE(Log.find("LogExit: Exiting."), std::string::npos)
	    << "start-up failures still shut down in order";
}
} // namespace

TEST_F(ProgramsTest, TheCombatPreviewStandsAWolfOnTheZoneMapAndSettlesPausedAfterItsThreeBlows)
{
	// The game's configuration and content on its zone map, standalone; the
	// engine's basic shapes (the flash material) beside them as in the tree.
	const fs::path Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game, {"/Game/Maps/Dezazar", "-VandrelCombatPreview=Death"});
	ASSERT_TRUE(Dev.Started());
	const std::string Settled =
	    "LogVandrelUI: combat feedback: combat preview settled -- stage=Death at 2.05 s, ";
	ASSERT_TRUE(Dev.WaitForLog(Settled)) << Dev.Log() << Dev.Output();
	Dev.Signal(SIGINT);
	ASSERT_EQ(Dev.WaitForExit(), 0) << Dev.Log();

	const std::string Log = Dev.Log();
	EXPECT_EQ(
	    CountOf(Log,
	            "LogVandrelUI: Warning: combat feedback: -VandrelCombatPreview=Death is a capture switch "
	            "and not what a player would see"),
	    1u)
	    << Log;
	EXPECT_EQ(CountOf(Log,
	                  "combat feedback: armed on this client -- flash 0.12 s, stagger 12 cm over 0.25 s, "
	                  "fall 0.60 s, numbers 1.20 s rising 60 units at size 22, 4 of 4 impact sounds, falloff "
	                  "2400 cm, 6 voices"),
	          1u)
	    << Log;
	EXPECT_EQ(Log.find("LogVandrelUI: Error: combat feedback"), std::string::npos) << Log;
	EXPECT_EQ(Log.find("LogVandrelUI: Warning: combat feedback: FlashSeconds"), std::string::npos) << Log;
	for (const char* Blow :
	     {" 'Mire Wolf' other=VandrelCharacter_0 amount=8.0 -> flash, stagger, number 8 (dealt), "
	      "sound weapon",
	      " 'Mire Wolf' other=VandrelCharacter_0 amount=12.0 -> flash, stagger, number 12 (dealt), "
	      "sound weapon",
	      " 'Mire Wolf' other=VandrelCharacter_0 amount=100.0 -> flash, number 100 (dealt), "
	      "sound kill"})
	{
		EXPECT_EQ(CountOf(Log, Blow), 1u) << Blow << "\n" << Log;
	}
	// The wolf's rigged body has fallen all the way over by the settle.
	const size_t At = Log.find(Settled);
	const std::string Line = Log.substr(At, Log.find('\n', At) - At);
	EXPECT_EQ(
	    Line,
	    Settled +
	        "2 number(s) up, flashing=no, down=yes (1.00 of the way over); the clock is frozen here for "
	        "the photograph, and the world is paused, so no timer takes the body");
	if (!HasFailure())
	{
		fs::remove_all(Game);
	}
}
