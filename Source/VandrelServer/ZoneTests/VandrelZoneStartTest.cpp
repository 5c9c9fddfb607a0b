// The zone server as a whole process: it reads its region and player ceiling
// from its options and says what its content was cooked from; every content
// version it is served stands its world up again in order and reaches a
// client that joins it; a development program hosting the zone publishes
// nothing.

#include "VandrelZoneProgramSupport.h"

namespace
{
using namespace VandrelZoneTests;

// Each test brings up a zone host as a process of its own, waits for log lines that mark how far
// it has come, stops it and then checks the whole log for content, counts and order. The first two
// run the server program against loopback services. The last runs the development program with
// none configured, to show what such a host leaves out and whom it turns away.
class VandrelZoneStart : public FZoneProgramTest
{
};

TEST_F(VandrelZoneStart, TheRegionAndCeilingComeFromTheOptionsAndTheBuildsProvenanceIsSaidOnce)
{
	// The first of Arguments is the map with its options and must be present; the others go on the
	// command line. Start is the line that names region and ceiling, Said the one about
	// provenance.
	struct FCase
	{
		std::vector<std::string> Arguments;
		const char* Provenance; // null: no file
		std::string Start;
		std::string Said;
	};
	// In the first case the map option beats zone=dezazar on the command line, 9999 players are
	// cut to 500, and commit and tree digest are shortened to 12 and 16 characters. Without
	// options the ceiling is 150. The text "abc" is no number and ends up as the minimum of 1. The
	// broken file there is 14 bytes: a brace, the 12 characters of the quoted key and a colon.
	const FCase Cases[] = {
	    {{"Landing?zone=Bindarens_djup?maxplayers=9999", "zone=dezazar"},
	     R"({"git_commit":"0123456789abcdef0123456789abcdef01234567","git_dirty":true,)"
	     R"("tree_digest":"fedcba9876543210fedcba9876543210","synced_at_utc":"2026-09-04T11:02:17Z"})",
	     "zone Bindarens_djup starting on map Landing, max 500 players (session 500)",
	     "LogVandrelServer: zone Bindarens_djup cooked from commit 0123456789ab with uncommitted changes, "
	     "tree "
	     "fedcba9876543210, synced 2026-09-04T11:02:17Z"},
	    {{"Landing"},
	     nullptr,
	     "zone dezazar starting on map Landing, max 150 players (session 150)",
	     "LogVandrelServer: zone dezazar carries no SYNCED-FROM-CHECKOUT.json beside its project ("},
	    {{"Landing?maxplayers=abc"},
	     "{\"git_commit\":",
	     "zone dezazar starting on map Landing, max 1 players (session 1)",
	     "LogVandrelServer: Warning: zone dezazar: SYNCED-FROM-CHECKOUT.json exists but does not parse (14 "
	     "bytes) -- "
	     "its commit is unknown"},
	};
	int Index = 0;
	for (const FCase& Case : Cases)
	{
		FZoneServices Services;
		const fs::path Project = MakeZoneProject("zone" + std::to_string(Index++));
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
		if (Case.Provenance != nullptr)
		{
			std::ofstream(Project / "SYNCED-FROM-CHECKOUT.json") << Case.Provenance;
		}
		int Port = 0;
		// Splitting off the first argument leaves an empty list when there is only one.
		std::unique_ptr<FProgram> Zone =
		    StartZone(Project, Case.Arguments[0],
		              std::vector<std::string>(Case.Arguments.begin() + 1, Case.Arguments.end()), Port);
		ASSERT_GT(Port, 0) << Zone->Log() << Zone->Output();
		ASSERT_TRUE(Zone->WaitForLog(Case.Said)) << Zone->Log();
		// The zone is stopped only after its health check was answered, so the log read below
		// covers the start up to that point.
		ASSERT_TRUE(Zone->WaitForLog(" answered a health check with HTTP 200")) << Zone->Log();
		Stop(*Zone);
		const std::string Log = Zone->Log();
		EXPECT_EQ(CountOf(Log, "LogVandrelServer: " + Case.Start), 1u) << Log;
		// The three texts belong to the three possible provenance messages. A sum of 1 means that
		// one of them was logged, once, and neither of the others.
		EXPECT_EQ(CountOf(Log, "SYNCED-FROM-CHECKOUT.json beside its project") +
		              CountOf(Log, "SYNCED-FROM-CHECKOUT.json exists") + CountOf(Log, " cooked from commit "),
		          1u)
		    << Log;
		if (Case.Provenance == nullptr)
		{
			// Said ended at the open bracket because the path differs from run to run; this checks
			// the path and the rest of the message.
			EXPECT_NE(Log.find((Project / "SYNCED-FROM-CHECKOUT.json").string() +
			                   "): cooked before 2026-09-03, or shipped without it -- its commit is unknown"),
			          std::string::npos)
			    << Log;
		}
		// A missing admissions line fails here too, since find then returns npos, which is never
		// less than a position.
		EXPECT_LT(Log.find("admissions: character-service at"), Log.find(Case.Start)) << Log;
	}
}

TEST_F(VandrelZoneStart, EveryContentVersionStandsTheZoneUpInOrderAndReachesAClientThatJoins)
{
	FZoneServices Services;
	const std::string Bundle =
	    ReadFile(fs::path(VANDREL_PROJECT_DIR) / "Source/VandrelNet/Tests/Fixtures/content_bundle_v89.json");
	// An empty bundle would make the replacement below throw instead of failing with a clear
	// message.
	ASSERT_FALSE(Bundle.empty());
	// Works on a copy, so Bundle stays at 89 for the next call. The mark must stand in the fixture
	// exactly so, space included: if find returned npos, replace would throw. Only the first match
	// is changed.
	const auto AsVersion = [&Bundle](int Version)
	{
		std::string Text = Bundle;
		const std::string Mark = "\"version\": 89";
		return Text.replace(Text.find(Mark), Mark.size(), "\"version\": " + std::to_string(Version));
	};
	// Version 7, then 8, then no usable answer for as long as the zone asks.
	Services.Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"))
	    .Answer(FFakeAnswer::Json(200, R"({"version":8,"ecosystem_tick":0})"))
	    .Answer(FFakeAnswer::Json(503, "{}"));
	// These answers have to keep step with the version answers above, so that the bundle fetched
	// after version 7 is 7 and the one after 8 is 8.
	Services.Content->On("GET", "/content/bundle")
	    .Answer(FFakeAnswer::Json(200, AsVersion(7)))
	    .Answer(FFakeAnswer::Json(200, AsVersion(8)));
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project, "0.3");
	int Port = 0;
	// No ticket is scripted in this test; -allowunticketed is what lets the client join with empty
	// options.
	std::unique_ptr<FProgram> Zone =
	    StartZone(Project, "Landing", {"-allowunticketed", "-LogCmds=LogVandrelServer Verbose"}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	// The client joins only after version 8 is up. Joining earlier, it could hear 7 and then 8,
	// and the count of one in its log at the end would not hold.
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar reloaded to content version 8")) << Zone->Log();

	std::unique_ptr<FProgram> Client = Join(Port, "", "client");
	ASSERT_EQ(JoinOutcome(*Client, Port), "") << Client->Log();
	EXPECT_TRUE(Client->WaitForLog("LogVandrel: zone dezazar now serving content version 8"))
	    << Client->Log();
	// The failed checks after it change nothing.
	ASSERT_TRUE(Zone->WaitForLog("content version request failed", 2)) << Zone->Log();
	Stop(*Client);
	Stop(*Zone);

	const std::string Log = Zone->Log();
	EXPECT_EQ(CountOf(Log, "LogVandrelServer: zone dezazar reloaded to content version "), 2u) << Log;
	size_t From = 0;
	for (const std::string Version : {"7", "8"})
	{
		const std::vector<std::string> InOrder = {
		    "LogVandrel: zone dezazar now serving content version " + Version,
		    "LogVandrelServer: zone dezazar reloaded to content version " + Version,
		    "LogVandrelServer: zone dezazar: 3 spawn entries, 1.91 creatures/ha total, tick 1204",
		    "LogVandrelServer: zone dezazar: creatures reconciled against content version " + Version + ": ",
		    "LogVandrelServer: zone dezazar: people reconciled against content version " + Version +
		        ": 0 standing"};
		for (const std::string& Line : InOrder)
		{
			const size_t At = Log.find(Line, From);
			ASSERT_NE(At, std::string::npos) << Line << "\n" << Log;
			// Each search starts behind the previous match, so a line found out of order fails.
			// From is not reset between versions, so everything for 8 must follow everything for
			// 7. The spawn entries line names no version and is tied to one only by this order.
			From = At + Line.size();
		}
	}
	EXPECT_EQ(CountOf(Log,
	                  "LogVandrelServer: Warning: zone dezazar: recipes in content version 7 name station "
	                  "'forge' and no actor in this world carries the tag 'station:forge'"),
	          1u)
	    << "a station kind is reported once in the zone's life";
	EXPECT_EQ(CountOf(Client->Log(), "now serving content version"), 1u)
	    << "the client hears the version it joined at";
}

TEST_F(VandrelZoneStart, AZoneHostedByTheDevelopmentProgramPublishesNothingAndLetsNoTicketIn)
{
	const fs::path Project = MakeZoneProject("host");
	int Port = 0;
	// The project gets no service settings, unlike in the other tests. Port 0 lets the system
	// choose a free port, which is why it has to be read from the log below.
	auto Host = std::make_unique<FProgram>("VandrelDev", VANDREL_DEV_EXE, Project,
	                                       std::vector<std::string>{"Landing", "-server", "-Port=0",
	                                                                "-unattended", "-allowunticketed",
	                                                                "-LogCmds=LogVandrelServer Verbose"});
	ASSERT_TRUE(Host->WaitForLog("VandrelDev ready: map /Game/Maps/Landing, listen server")) << Host->Log();
	// ReadyPort reads the log as it stands, so the line with the port must have been written
	// first.
	ASSERT_TRUE(Host->WaitForLog(", listening on UDP port ")) << Host->Log();
	Port = ReadyPort(Host->Log());
	ASSERT_GT(Port, 0);
	// Its own player is local to it and plays with no character.
	EXPECT_TRUE(
	    Host->WaitForLog("zone dezazar: this controller is local to the process running the zone, so it did "
	                     "not arrive over the network and no ticket is required"))
	    << Host->Log();

	// A ticket is never let in unredeemed, and this process has nothing to redeem it with.
	std::unique_ptr<FProgram> Ticketed = Join(Port, "?ZoneTicket=tk-host", "ticketed");
	// The host runs with -allowunticketed, yet this client is refused: the flag covers players who
	// bring no ticket, not a ticket that cannot be redeemed.
	EXPECT_EQ(JoinOutcome(*Ticketed, Port), "FailureReceived: zone_admission_unavailable") << Ticketed->Log();
	Stop(*Ticketed);
	Stop(*Host);
	const std::string Log = Host->Log();
	EXPECT_NE(
	    Log.find(
	        "LogVandrelServer: Verbose: zone dezazar: not a dedicated server, so no metrics are published"),
	    std::string::npos)
	    << Log;
	EXPECT_NE(
	    Log.find("LogVandrelServer: Error: zone dezazar: no admission client on the game instance, so nobody "
	             "can join. This is a build or configuration fault, NOT a bad ticket."),
	    std::string::npos)
	    << Log;
	// The project holds no provenance file, and the message a dedicated zone logs in that case
	// contains "cooked before", so this one word would catch it.
	EXPECT_EQ(Log.find("cooked"), std::string::npos) << "only a dedicated zone says what it was cooked from";
	EXPECT_EQ(Log.find("tk-host"), std::string::npos) << "a ticket is never logged";
}
} // namespace
