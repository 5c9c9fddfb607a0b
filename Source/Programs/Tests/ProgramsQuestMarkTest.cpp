// The development program alone on the zone map with the quest-mark capture
// switch, reading the local back-end's bundle: the harbourmaster and the
// tracker stand on their points, the pawn is stood 900 cm from the tracker on
// the harbourmaster's side, and three seconds later the world is paused and
// the tracker's mark is logged once.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace
{
using namespace VandrelProgramTests;

// The two people's points, added to the copy's zone map only.
void AddPeoplePoints(const fs::path& Game)
{
	const fs::path Map = Game / "Content" / "Maps" / "Dezazar.json";
	std::string Text = ReadFile(Map);
	const std::string Actors = "\"Actors\": [";
	const size_t At = Text.find(Actors);
	ASSERT_NE(At, std::string::npos) << Text;
	Text.insert(
	    At + Actors.size(),
	    "\n\t\t{\"Class\": \"/Script/Engine.TargetPoint\", \"Name\": \"Harbour\", \"Location\": [600, -800, "
	    "100], \"Tags\": [\"npc:dezazar_harbour\"]},"
	    "\n\t\t{\"Class\": \"/Script/Engine.TargetPoint\", \"Name\": \"North_Line\", \"Location\": [2400, "
	    "900, 100], \"Tags\": [\"npc:dezazar_north_line\"]},");
	std::ofstream(Map, std::ios::trunc) << Text;
}

// "X=1.000 Y=2.000 Z=3.000" at the start of Text.
bool ReadPoint(const std::string& Text, double& X, double& Y, double& Z)
{
	return std::sscanf(Text.c_str(), "X=%lf Y=%lf Z=%lf", &X, &Y, &Z) == 3;
}
} // namespace

TEST(ProgramsQuestMarkTest, TheDeerStageStandsThePawnBeforeTheTrackerAndSettlesPausedOnce)
{
	const fs::path Game = MakeGameProject(::testing::UnitTest::GetInstance()->current_test_info()->name());
	AddPeoplePoints(Game);
	FProgram Services("VandrelLocalBackend", VANDREL_BACKEND_EXE, Game, GameBackendArguments(Game));
	ASSERT_TRUE(Services.Started());
	const std::string Address = WaitForBackendAddress(Services);
	ASSERT_FALSE(Address.empty()) << Services.Output();
	UseContentAt(Game, Address);

	FProgram Dev("VandrelDev", VANDREL_DEV_EXE, Game,
	             {"/Game/Maps/Dezazar", "-VandrelQuestMarkPreview=deer"});
	ASSERT_TRUE(Dev.Started());
	const std::string Settled = "LogVandrelUI: quest mark preview settled -- stage=deer: ";
	ASSERT_TRUE(Dev.WaitForLog(Settled)) << Dev.Log() << Dev.Output();
	Dev.Signal(SIGINT);
	EXPECT_EQ(Dev.WaitForExit(), 0) << Dev.Log();
	Services.Signal(SIGTERM);
	EXPECT_EQ(Services.WaitForExit(), 0) << Services.Output();

	const std::string Log = Dev.Log();
	EXPECT_EQ(CountOf(Log,
	                  "LogVandrelUI: Warning: quest mark preview: -VandrelQuestMarkPreview=deer is a capture "
	                  "switch and not what a player would see; the journal and the level are stubbed on this "
	                  "standalone world's player state"),
	          1u)
	    << Log;
	EXPECT_EQ(CountOf(Log, Settled), 1u) << Log;

	// The staging line: level 8, the arrival quest completed, the pawn 900 cm
	// from the tracker, nearer the harbourmaster than the tracker is.
	const std::string Staged =
	    "LogVandrelUI: quest mark preview: stage=deer stubbed level 8 and 1 journal row(s); "
	    "the pawn stands at ";
	const size_t At = Log.find(Staged);
	ASSERT_NE(At, std::string::npos) << Log;
	EXPECT_EQ(CountOf(Log, Staged), 1u);
	const std::string Line = Log.substr(At + Staged.size(), Log.find('\n', At) - At - Staged.size());
	double X = 0, Y = 0, Z = 0;
	ASSERT_TRUE(ReadPoint(Line, X, Y, Z)) << Line;
	const size_t From = Line.find(", 900 cm from npc_tracker at ");
	ASSERT_NE(From, std::string::npos) << Line;
	double TX = 0, TY = 0, TZ = 0;
	ASSERT_TRUE(
	    ReadPoint(Line.substr(From + std::string(", 900 cm from npc_tracker at ").size()), TX, TY, TZ))
	    << Line;
	EXPECT_EQ(Line.find("a wall stands"), std::string::npos) << Line;
	EXPECT_NEAR(std::hypot(X - TX, Y - TY), 900.0, 0.5) << Line;
	const double HarbourX = 600.0;
	const double HarbourY = -800.0;
	EXPECT_LT(std::hypot(X - HarbourX, Y - HarbourY), std::hypot(TX - HarbourX, TY - HarbourY)) << Line;
	// On the ground: the capsule's half height and 2 cm over the floor at 0.
	EXPECT_GT(Z, 2.0) << Line;

	// Three seconds later, paused, with the tracker's offer.
	const size_t SettledAt = Log.find(Settled);
	const std::string Outcome = Log.substr(SettledAt, Log.find('\n', SettledAt) - SettledAt);
	EXPECT_NE(Outcome.find("npc_tracker wears available "), std::string::npos) << Outcome;
	EXPECT_NE(Outcome.find("(glyph '!'); the world is paused"), std::string::npos) << Outcome;
	EXPECT_GT(SettledAt, At);
	if (!::testing::Test::HasFailure())
	{
		fs::remove_all(Game);
	}
}
