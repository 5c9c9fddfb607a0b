// The whole road as a player takes it, every program a process of its own: the
// local back-end on its seed, the zone server against it, and the development
// client in a window under a virtual display, signed in on the card by typed
// keys and sent in by a click on PLAY; the zone redeems the ticket once and
// seats the character on the content version the back-end serves.

#include "ProgramRoad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
using namespace VandrelProgramTests;
using VandrelProgramDesktop::FCardDriver;
using VandrelProgramDesktop::FFillBox;
using VandrelProgramDesktop::FWindowPicture;

std::string TestName()
{
	return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The back-end's request lines for one route ("... -> 200 (character.redeem_ticket)").
size_t RouteCount(const std::string& Output, const std::string& Route, int Status)
{
	return CountOf(Output, "-> " + std::to_string(Status) + " (" + Route);
}
} // namespace

TEST(ProgramsRoadTest, SignedInOnTheCardThePlayersCharacterIsAdmittedByItsTicketAndSeated)
{
	FRoad Road(TestName());
	ASSERT_TRUE(Road.StartBackend()) << Road.Why();
	ASSERT_TRUE(Road.StartZone()) << Road.Why();
	ASSERT_TRUE(Road.StartClient()) << Road.Why();
	ASSERT_TRUE(Road.SignIn()) << Road.Why();

	// The roster read, and named through the catalogue the back-end serves: one
	// character, a Warden, bound for the zone.
	EXPECT_TRUE(
	    Road.Client().WaitForLog("LogVandrelUI: Verbose: play screen: 'Ysolde' (Warden, level 3) to " +
	                             Road.ZoneAddress() + ", change-character offered\n"))
	    << Road.Client().Log();
	ASSERT_TRUE(Road.PressPlay()) << Road.Why();
	EXPECT_TRUE(Road.Client().WaitForLog("LogVandrelUI: main menu: travelling to zone " + Road.ZoneAddress()))
	    << Road.Client().Log();

	// The zone redeems the ticket and seats the character it names.
	const std::string Playing =
	    " is playing Ysolde (character " + std::string(FRoad::SeededCharacterId) + ")";
	ASSERT_TRUE(Road.Zone().WaitForLog(Playing)) << Road.Zone().Log() << Road.Client().Log();
	const std::string ZoneLog = Road.Zone().Log();
	EXPECT_EQ(CountOf(ZoneLog, "zone dezazar: admitting "), 1u) << ZoneLog;
	EXPECT_NE(ZoneLog.find("(character " + std::string(FRoad::SeededCharacterId) + ", level 3)"),
	          std::string::npos)
	    << ZoneLog;
	EXPECT_EQ(ZoneLog.find("NO TICKET"), std::string::npos) << ZoneLog;
	// On the content version the back-end serves.
	const std::string Served = "content version ";
	const std::string Ready = Road.Backend().Output();
	const size_t At = Ready.find(Served);
	ASSERT_NE(At, std::string::npos) << Ready;
	const int Version = std::atoi(Ready.c_str() + At + Served.size());
	EXPECT_GT(Version, 0) << Ready;
	EXPECT_NE(ZoneLog.find("zone dezazar reloaded to content version " + std::to_string(Version) + "\n"),
	          std::string::npos)
	    << ZoneLog;
	EXPECT_TRUE(Road.Client().WaitForLog("LogNet: net: joined " + Road.ZoneAddress())) << Road.Client().Log();
	// The display opened in the zone reads Dezazar's map facts for its minimap.
	EXPECT_TRUE(
	    Road.Client().WaitForLog(": minimap facts -- north_yaw 0, extent 24000 uu centred on (0, 0), map "
	                             "/Game/UI/Art/Maps/T_Map_Dezazar.T_Map_Dezazar; 12 uu a disc unit\n"))
	    << Road.Client().Log();
	EXPECT_EQ(Road.Client().Log().find("zone facts: "), std::string::npos) << Road.Client().Log();

	// One ask, one ticket, redeemed once.
	const std::string Requests = Road.Backend().Output();
	EXPECT_EQ(RouteCount(Requests, "character.admission_ticket", 201), 1u) << Requests;
	EXPECT_EQ(CountOf(Requests, "POST /api/character/player/characters/" +
	                                std::string(FRoad::SeededCharacterId) + "/admission -> 201"),
	          1u)
	    << Requests;
	EXPECT_EQ(RouteCount(Requests, "character.redeem_ticket", 200), 1u) << Requests;
	EXPECT_EQ(CountOf(Requests, "(character.redeem_ticket"), 1u) << Requests;
	EXPECT_EQ(CountOf(Requests, "POST /api/auth/"), 1u) << "one sign-in\n" << Requests;

	// Both programs have the engine's content beside their own: the people's
	// stand-in body and the creatures' material load.
	for (FProgram* Program : {&Road.Zone(), &Road.Client()})
	{
		const std::string Log = Program->Log();
		EXPECT_EQ(Log.find(" did not load"), std::string::npos) << Log;
		EXPECT_EQ(Log.find("Failed to load object '/Engine/"), std::string::npos) << Log;
	}

	// The zone goes away under a player who was in it: her client is back on
	// its menu, which says the connection was lost and PLAY takes her back,
	// not that she could not enter.
	Road.Zone().Signal(SIGTERM);
	EXPECT_EQ(Road.Zone().WaitForExit(), 0) << Road.Zone().Log();
	EXPECT_TRUE(Road.Client().WaitForLog(
	    "LogVandrelUI: Warning: main menu: The connection to the zone was lost. Press PLAY to go back in.\n"))
	    << Road.Client().Log();
	EXPECT_EQ(Road.Client().Log().find("Could not enter"), std::string::npos) << Road.Client().Log();
}

// QUIT in the menu's footer, clicked in the window, ends the client as a whole
// process with exit code 0.
TEST(ProgramsRoadTest, QuitInTheFooterEndsTheClientWithExitCodeZero)
{
	FRoad Road(TestName());
	ASSERT_TRUE(Road.StartBackend()) << Road.Why();
	ASSERT_TRUE(Road.StartClient()) << Road.Why();
	ASSERT_TRUE(Road.Card().WaitForLine(": login screen ready, offering sign-in")) << Road.Card().Why();
	// The footer's buttons share one face: the last is MINIMISE ("_", narrow), QUIT the one before it.
	const uint32_t Face = FCardDriver::Tint(0.12, 0.11, 0.1);
	const auto Quit = [Face](const FWindowPicture& Shown) -> std::optional<FFillBox>
	{
		const std::vector<FFillBox> Buttons =
		    VandrelProgramDesktop::FillColumns(Shown, Face, 3, Shown.Height - 30, Shown.Height - 1);
		if (Buttons.size() < 3 || Buttons.back().Right - Buttons.back().Left >=
		                              Buttons[Buttons.size() - 2].Right - Buttons[Buttons.size() - 2].Left)
		{
			return std::nullopt;
		}
		return Buttons[Buttons.size() - 2];
	};
	ASSERT_TRUE(Road.Card().ClickWhere(Quit, "QUIT")) << Road.Card().Why();
	EXPECT_EQ(Road.Client().WaitForExit(), 0) << Road.Client().Log();
	const std::string Log = Road.Client().Log();
	EXPECT_EQ(CountOf(Log, "LogVandrelUI: main menu: quitting (was not connected to a zone)"), 1u) << Log;
}
