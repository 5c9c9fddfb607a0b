// The whole road as a player takes it, every program a process of its own: the
// local back-end on its seed, the zone server against it, and the development
// client in a window under a virtual display, signed in on the card by typed
// keys and sent in by a click on PLAY; the zone redeems the ticket once and
// seats the character on the content version the back-end serves.

#include "ProgramRoad.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace VandrelProgramTests;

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

	// The roster read through the catalogue the back-end serves: one character, a Warden.
	EXPECT_TRUE(
	    Road.Client().WaitForLog("LogVandrelUI: Verbose: play screen: 'Ysolde' (Warden, level 3) to "))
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
	EXPECT_TRUE(Road.Client().WaitForLog("LogNet: net: joined " + Road.ZoneAddress())) << Road.Client().Log();

	// One ask, one ticket, redeemed once.
	const std::string Requests = Road.Backend().Output();
	EXPECT_EQ(RouteCount(Requests, "character.admission_ticket", 201), 1u) << Requests;
	EXPECT_EQ(RouteCount(Requests, "character.redeem_ticket", 200), 1u) << Requests;
	EXPECT_EQ(CountOf(Requests, "(character.redeem_ticket"), 1u) << Requests;
	EXPECT_EQ(CountOf(Requests, "POST /api/auth/"), 1u) << "one sign-in\n" << Requests;
}
