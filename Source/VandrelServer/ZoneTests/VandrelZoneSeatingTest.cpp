// Seating on the zone server as whole processes: the owning client sees the
// admitted character on its player state; arrivals are placed at the starts
// their marker names, away from the other players; a saved position resumes
// on a floor and nowhere else; one ticket seats one client; and one character
// is played on one connection.

#include "VandrelZoneProgramSupport.h"

#include <algorithm>

namespace
{
using namespace VandrelZoneTests;

// Each test scripts ticket answers on loopback services, starts a zone process against them, joins
// client processes one ticket at a time or together, and then judges the run by what the processes
// logged. While the processes run, waits on log lines fix the order of arrivals and departures.
// After the server is stopped its log is copied once, and the exact and counted checks are made on
// that copy. Expected lines are often checked in pieces, because names and numbers that vary from
// run to run stand between the fixed parts.
class VandrelZoneSeating : public FZoneProgramTest
{
protected:
	// Services is declared before the returned program in each test, so it is destroyed after it
	// and the zone never outlives the addresses written into its settings. Callers start the port
	// at 0 and go on only when it has become positive.
	std::unique_ptr<FProgram> Zone(FZoneServices& Services, int& OutPort)
	{
		const fs::path Project = MakeZoneProject("zone");
		// The stream is a temporary, so the file is flushed and closed at the end of this
		// statement, before the zone is started and reads it. Append mode keeps what the file
		// already holds.
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
		return StartZone(Project, "Landing", {}, OutPort);
	}
	// The n-th line (from 0) of Log holding Text, whole; empty when there are fewer.
	static std::string LineWith(const std::string& Log, const std::string& Text, size_t Nth = 0)
	{
		size_t At = Log.find(Text);
		// Nth counts matches, not lines: each step searches on from the end of the previous match,
		// so a Text standing twice on one line takes two steps. The loop stops early once nothing
		// more is found.
		for (size_t Index = 0; Index < Nth && At != std::string::npos; ++Index)
		{
			At = Log.find(Text, At + Text.size());
		}
		if (At == std::string::npos)
		{
			return std::string();
		}
		// On the first line of the log rfind finds no line break and returns npos, and npos + 1
		// wraps to 0, the right start. In "ab\ncd\n" a match at 4 has its line break at 2, so
		// Start is 3.
		const size_t Start = Log.rfind('\n', At) + 1;
		// In the same example the next line break is at 5, giving 5 - 3 = 2 characters, "cd". A
		// last line without a line break makes the length huge, and substr cuts it to the rest of
		// the log.
		return Log.substr(Start, Log.find('\n', At) - Start);
	}
};

TEST_F(VandrelZoneSeating, AGrantedCharacterIsSeatedAtItsMarkedStartAwayFromTheOtherPlayers)
{
	FZoneServices Services;
	for (const std::string Name : {"a", "b", "c"})
	{
		// Ticket tk-a yields character c-a and so on, which lets the later checks tell the three
		// seats apart although all are named Ysolde.
		Services.Script("tk-" + Name, FFakeAnswer::Json(200, Grant("c-" + Name)));
	}
	int Port = 0;
	std::unique_ptr<FProgram> Server = Zone(Services, Port);
	ASSERT_GT(Port, 0) << Server->Log();

	// Only this client logs verbosely, because only its log is read for the state lines below.
	std::unique_ptr<FProgram> First = Join(Port, "?ZoneTicket=tk-a", "a", {"-LogCmds=LogVandrel Verbose"});
	ASSERT_EQ(JoinOutcome(*First, Port), "") << First->Log();
	// The owning client hears the calling, people and look the zone seated
	// (VandrelZoneOwnClientTest.cpp reads the whole player state).
	for (const std::string& Line : {std::string("LogVandrel: Verbose: calling is now weaver"),
	                                std::string("LogVandrel: Verbose: people is now rotfolk"),
	                                std::string("LogVandrel: Verbose: look is now revision 2 with 2 key(s)")})
	{
		EXPECT_TRUE(First->WaitForLog(Line)) << Line << "\n" << First->Log();
	}
	// The next client joins only once this pawn is there. That fixes the order of arrival, on
	// which the checks by Nth below depend: match 0 is the first client and match 1 the second.
	ASSERT_TRUE(Server->WaitForLog("zone dezazar: pawn ")) << Server->Log();

	std::unique_ptr<FProgram> Second = Join(Port, "?ZoneTicket=tk-b", "b");
	ASSERT_EQ(JoinOutcome(*Second, Port), "") << Second->Log();
	// Two lines are asked for because the first client's line is already in the log and would
	// satisfy a wait for one at once.
	ASSERT_TRUE(Server->WaitForLog("zone dezazar: pawn ", 2)) << Server->Log();
	std::unique_ptr<FProgram> Third = Join(Port, "?ZoneTicket=tk-c", "c");
	ASSERT_EQ(JoinOutcome(*Third, Port), "") << Third->Log();
	ASSERT_TRUE(Server->WaitForLog(" is playing Ysolde (character c-c)")) << Server->Log();
	for (FProgram* Client : {Third.get(), Second.get(), First.get()})
	{
		Stop(*Client);
	}
	Stop(*Server);

	const std::string Log = Server->Log();
	const std::string Chosen = "LogVandrelServer: zone dezazar: start ";
	EXPECT_NE(LineWith(Log, Chosen, 0).find("start Rot_A chosen for VandrelPlayerController_"),
	          std::string::npos)
	    << Log;
	// The controller's number is not fixed, so the line is checked in two parts, before and after
	// it. Both look at the same line, which a search of the whole log would not ensure.
	EXPECT_NE(LineWith(Log, Chosen, 0)
	              .find(" at X=1000.000 Y=0.000 Z=100.000, nobody else is here, arriving as "
	                    "rot_landing"),
	          std::string::npos)
	    << LineWith(Log, Chosen, 0);
	EXPECT_NE(LineWith(Log, Chosen, 1).find("start Rot_B chosen for "), std::string::npos) << Log;
	// The two starts lie 2000 uu apart on X. The distance the zone measured is left open; only the
	// text on both sides of it is checked.
	EXPECT_NE(LineWith(Log, Chosen, 1).find(" at X=-1000.000 Y=0.000 Z=100.000, nearest other player "),
	          std::string::npos)
	    << LineWith(Log, Chosen, 1);
	EXPECT_NE(LineWith(Log, Chosen, 1).find(" uu away, arriving as rot_landing"), std::string::npos);
	// With Rot_A and Rot_B held by the first two players, the third arrival is still seated, as
	// its empty join outcome showed, but the zone warns that it stands too close to another
	// player.
	const std::string Crowded = LineWith(Log, " is being spawned ");
	EXPECT_NE(Crowded.find("LogVandrelServer: Warning: zone dezazar: VandrelPlayerController_"),
	          std::string::npos)
	    << Log;
	EXPECT_NE(
	    Crowded.find(" uu from another player, closer than the 84 uu two capsules occupy -- this map has 3 "
	                 "start(s) and the 2 this player could use are all taken, so the two will shove each "
	                 "other apart on arrival"),
	    std::string::npos)
	    << Crowded;
	EXPECT_EQ(CountOf(Log, " is being spawned "), 1u) << "only the third arrival has nowhere free";
	EXPECT_NE(Log.find("LogVandrelServer: zone dezazar: admitting Ysolde (character c-a, level 3)"),
	          std::string::npos);
	// The prefix covers all three tickets in one search, so no other text in the server's log may
	// contain "tk-".
	EXPECT_EQ(Log.find("tk-"), std::string::npos) << "no ticket is ever logged";
}

TEST_F(VandrelZoneSeating, ASavedPositionResumesOnAFloorAndAnywhereElseTheArrivalStays)
{
	FZoneServices Services;
	// Ticket also names the client and, behind "c-", the character. Said is the fragment of the
	// server's log that shows how the saved position was judged.
	struct FCase
	{
		std::string Ticket;
		std::string Position;
		std::string Said;
	};
	// The second case repeats the first one's coordinates under another region, so the region
	// alone turns it down. In the first, the pawn resumes at Z=98 for a saved Z=100, hence the 2.0
	// uu. The last three are saved in the right region but fail on what the map holds there.
	// Fragments ending in "for " stop where a controller name of no fixed number follows.
	const FCase Cases[] = {
	    {"tk-floor", Position("500.0", "500.0", "100.0"),
	     "resumed at X=500.000 Y=500.000 Z=98.000, 2.0 uu from where character c-tk-floor left (saved in "
	     "dezazar at "
	     "2026-09-04T11:02:17+00:00)"},
	    {"tk-region", Position("500.0", "500.0", "100.0", "arena"),
	     "'s saved position is in arena, not dezazar; seated at its arrival start"},
	    {"tk-deep", Position("500.0", "-500.0", "600.0"),
	     "zone dezazar: no floor within 500 uu under the saved position X=500.000 Y=-500.000 Z=600.000 for "},
	    {"tk-mist", Position("3000.0", "3000.0", "1000.0"),
	     "zone dezazar: no floor within 500 uu under the saved position X=3000.000 Y=3000.000 Z=1000.000 "
	     "for "},
	    {"tk-wall", Position("-2000.0", "-2000.0", "300.0"),
	     "zone dezazar: the saved position X=-2000.000 Y=-2000.000 Z=300.000 for "},
	};
	for (const FCase& Case : Cases)
	{
		Services.Script(Case.Ticket, FFakeAnswer::Json(200, Grant("c-" + Case.Ticket, Case.Position)));
	}
	int Port = 0;
	std::unique_ptr<FProgram> Server = Zone(Services, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	size_t Seated = 0;
	for (const FCase& Case : Cases)
	{
		std::unique_ptr<FProgram> Client = Join(Port, "?ZoneTicket=" + Case.Ticket, Case.Ticket);
		ASSERT_EQ(JoinOutcome(*Client, Port), "") << Client->Log();
		// The log grows over all cases, so the n-th case has to wait for the n-th pawn line; for
		// tk-deep, the third, Seated is 3. A wait for one line would be met by an earlier case.
		ASSERT_TRUE(Server->WaitForLog("zone dezazar: pawn ", ++Seated)) << Server->Log();
		EXPECT_TRUE(Server->WaitForLog(Case.Said)) << Case.Ticket << "\n" << Server->Log();
		Stop(*Client);
		// The next client must not join before this one is gone, or it would find the arrival
		// start taken and be placed elsewhere. The line break in the text matters: the resume line
		// also holds " left", followed by " (saved in", and must not be counted.
		ASSERT_TRUE(Server->WaitForLog(" left\n", Seated)) << Server->Log();
	}
	Stop(*Server);
	const std::string Log = Server->Log();
	// Where nothing resumed, the pawn spawned at its start and stayed there.
	EXPECT_EQ(CountOf(Log, " spawned for VandrelPlayerController_"), std::size(Cases)) << Log;
	// Five cases and one resume leave four pawns at the start. The closing line break restricts
	// the count to lines that end with this position, so the start lines, which go on after a
	// comma, are not counted.
	EXPECT_EQ(CountOf(Log, " at X=1000.000 Y=0.000 Z=100.000\n"), std::size(Cases) - 1) << Log;
	EXPECT_NE(Log.find(" is CollisionShape, which does not block pawns, so it is not a floor"),
	          std::string::npos)
	    << "the mist is a trigger, not a floor\n"
	    << Log;
	EXPECT_NE(LineWith(Log, "zone dezazar: the saved position X=-2000.000")
	              .find(" is inside geometry; seated at its arrival start"),
	          std::string::npos)
	    << Log;
}

TEST_F(VandrelZoneSeating, TwoClientsWithOneTicketShareOneRedemptionAndOnlyOneIsSeated)
{
	FZoneServices Services;
	// Slow enough that both logins wait on the same redemption.
	Services.Script("tk-shared", FFakeAnswer::Json(200, Grant("c-shared")).WithDelay(1.5));
	int Port = 0;
	std::unique_ptr<FProgram> Server = Zone(Services, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	// Both clients are started before either outcome is read. JoinOutcome waits, so reading the
	// first outcome earlier would let the delayed redemption finish before the second login came.
	std::unique_ptr<FProgram> One = Join(Port, "?ZoneTicket=tk-shared", "one");
	std::unique_ptr<FProgram> Two = Join(Port, "?ZoneTicket=tk-shared", "two");
	const std::string OneOutcome = JoinOutcome(*One, Port);
	const std::string TwoOutcome = JoinOutcome(*Two, Port);
	EXPECT_EQ(Services.Redemptions("tk-shared"), 1u);
	std::vector<std::string> Outcomes = {OneOutcome, TwoOutcome};
	// Either client may win the seat. Sorting puts the empty string of the seated one first, so
	// one expected list fits both results.
	std::sort(Outcomes.begin(), Outcomes.end());
	EXPECT_EQ(Outcomes, (std::vector<std::string>{"", "FailureReceived: zone_admission_lost"}))
	    << One->Log() << Two->Log();
	Stop(*One);
	Stop(*Two);
	Stop(*Server);
	const std::string Log = Server->Log();
	EXPECT_EQ(CountOf(Log, "is playing Ysolde (character c-shared)"), 1u) << Log;
	// The single redemption approves both pre-logins, but the admission it yields is used up by
	// the first login. The second then finds none held, which is the error line checked next.
	EXPECT_EQ(CountOf(Log, "admitting Ysolde (character c-shared, level 3)"), 2u)
	    << "both pre-logins were approved";
	EXPECT_NE(
	    Log.find("LogVandrelServer: Error: zone dezazar: a login arrived that PreLogin had approved and no "
	             "admission was held for it. Refusing rather than seating an anonymous pawn."),
	    std::string::npos)
	    << Log;
}

TEST_F(VandrelZoneSeating, ACharacterSeatedAgainWhileItsOldConnectionLivesTakesThePlaceOfTheOldSeat)
{
	FZoneServices Services;
	// Two different tickets lead to the same character, so both redemptions succeed and the
	// conflict arises only at seating.
	Services.Script("tk-first", FFakeAnswer::Json(200, Grant("c-twin")));
	Services.Script("tk-second", FFakeAnswer::Json(200, Grant("c-twin")));
	int Port = 0;
	std::unique_ptr<FProgram> Server = Zone(Services, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	std::unique_ptr<FProgram> Old = Join(Port, "?ZoneTicket=tk-first", "old");
	ASSERT_EQ(JoinOutcome(*Old, Port), "") << Old->Log();
	ASSERT_TRUE(Server->WaitForLog("zone dezazar: pawn ")) << Server->Log();

	std::unique_ptr<FProgram> New = Join(Port, "?ZoneTicket=tk-second", "new");
	ASSERT_EQ(JoinOutcome(*New, Port), "") << New->Log();
	// The test has not stopped the old client yet, so a lost connection here comes from the zone
	// closing it.
	EXPECT_TRUE(Old->WaitForLog("Network failure: ConnectionLost")) << Old->Log();
	ASSERT_TRUE(Server->WaitForLog("zone dezazar: pawn ", 2)) << Server->Log();
	Stop(*New);
	Stop(*Old);
	Stop(*Server);
	const std::string Log = Server->Log();
	EXPECT_NE(
	    LineWith(Log, "zone dezazar: character c-twin is being seated while ")
	        .find(" still plays it; the older connection is closed so that the character is played once"),
	    std::string::npos)
	    << Log;
	EXPECT_NE(
	    Log.find("zone dezazar: character c-twin joined again while its pawn stood at X=1000.000 Y=0.000 Z="),
	    std::string::npos)
	    << Log;
	EXPECT_EQ(CountOf(Log, "is playing Ysolde (character c-twin)"), 2u);
	// The new seat resumes where the old pawn stood, not at another start.
	EXPECT_NE(LineWith(Log, " resumed at X=1000.000 Y=0.000 Z="), "") << Log;
}
} // namespace
