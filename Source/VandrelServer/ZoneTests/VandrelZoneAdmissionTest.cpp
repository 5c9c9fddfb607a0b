// Joins to the zone server as whole processes: development clients joining
// with and without a ticket, against a loopback character-service whose
// redemption answers are scripted per ticket. Each refusal's word reaches the
// client as its network failure.

#include "VandrelZoneProgramSupport.h"

namespace
{
using namespace VandrelZoneTests;

// Each test starts a zone process through Zone, joins it with client processes on the port that
// comes back, and reads the result from three sides: the client's outcome, the zone's log and the
// requests the scripted service recorded. Answers are scripted before the client that needs them
// joins. Checks that count log lines, or that require one to be absent, run on a log taken after
// Stop, so they cover the whole run.
class VandrelZoneAdmission : public FZoneProgramTest
{
protected:
	// A zone that redeems with Services, started with Arguments.
	std::unique_ptr<FProgram> Zone(FZoneServices& Services, const std::vector<std::string>& Arguments,
	                               int& OutPort)
	{
		const fs::path Project = MakeZoneProject("zone");
		// Append mode keeps the settings already in the project's ini. The stream is a temporary,
		// so the file is flushed and closed at the end of this statement, before StartZone
		// launches the process that reads it.
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
		return StartZone(Project, "Landing", Arguments, OutPort);
	}
};

TEST_F(VandrelZoneAdmission, AJoinWithoutATicketIsRefusedAndCharacterServiceHearsNothing)
{
	// Declared before the programs, so it is destroyed after them.
	FZoneServices Services;
	int Port = 0;
	std::unique_ptr<FProgram> Server = Zone(Services, {}, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	std::unique_ptr<FProgram> Client = Join(Port, "", "client");
	EXPECT_EQ(JoinOutcome(*Client, Port), "FailureReceived: zone_requires_ticket") << Client->Log();
	EXPECT_TRUE(
	    Client->WaitForLog("LogVandrelNet: Warning: join failed (FailureReceived): zone_requires_ticket"));
	// The zone and the client are separate processes with no order between their log writes, so
	// this line is waited for even though the client already has its refusal.
	EXPECT_TRUE(
	    Server->WaitForLog("LogVandrelServer: zone dezazar: refusing a join from 127.0.0.1 that presented no "
	                       "ticket"))
	    << Server->Log();
	// Zero redemptions shows that the zone decided the refusal by itself.
	EXPECT_EQ(Services.Redemptions(), 0u);
	Stop(*Client);
	Stop(*Server);
}

TEST_F(VandrelZoneAdmission, TheSwitchSeatsAnAnonymousPawnOnlyInAZoneThatHonoursIt)
{
	FZoneServices Services;
	int Port = 0;
	std::unique_ptr<FProgram> Server = Zone(Services, {"-allowunticketed"}, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	std::unique_ptr<FProgram> Client = Join(Port, "", "client");
	// An empty outcome means the join went through without a network failure.
	EXPECT_EQ(JoinOutcome(*Client, Port), "") << Client->Log();
	ASSERT_TRUE(Server->WaitForLog(" joined as VandrelPlayerController_")) << Server->Log();
	Stop(*Client);
	Stop(*Server);
	const std::string Log = Server->Log();
	for (const std::string& Warning :
	     {std::string(
	          "zone dezazar: -allowunticketed IS SET. This zone admits clients that present no admission "
	          "ticket, and does not know which character anybody is playing."),
	      std::string(
	          "zone dezazar: admitting a client that presented NO TICKET, because -allowunticketed is set. "
	          "This zone is not authenticating anybody."),
	      std::string(
	          "zone dezazar: seating an ANONYMOUS pawn, because -allowunticketed is set. Nothing knows which "
	          "character this is.")})
	{
		// Exactly one of each, for one zone start and one ticketless join; waiting for the line
		// would only prove at least one.
		EXPECT_EQ(CountOf(Log, "LogVandrelServer: Warning: " + Warning), 1u) << Warning << "\n" << Log;
	}
	EXPECT_EQ(CountOf(Log, "there is no admission client"), 0u);

	// The same switch on a zone run as released is not honoured.
	std::unique_ptr<FProgram> Released = Zone(Services, {"-allowunticketed", "-VandrelAsReleased"}, Port);
	ASSERT_GT(Port, 0) << Released->Log();
	std::unique_ptr<FProgram> Refused = Join(Port, "", "refused");
	EXPECT_EQ(JoinOutcome(*Refused, Port), "FailureReceived: zone_requires_ticket") << Refused->Log();
	Stop(*Refused);
	Stop(*Released);
	const std::string ReleasedLog = Released->Log();
	EXPECT_NE(ReleasedLog.find(
	              "LogVandrelServer: Error: zone dezazar: -allowunticketed is on the command line, and "
	              "this build does not honour it (it is a release build, or runs as released): every "
	              "join needs its ticket."),
	          std::string::npos)
	    << ReleasedLog;
	// The search is case-sensitive: the capitals occur in the open zone's start warning and not in
	// the error expected above.
	EXPECT_EQ(ReleasedLog.find("IS SET"), std::string::npos) << ReleasedLog;
}

TEST_F(VandrelZoneAdmission, EveryAnswerOfCharacterServiceReachesTheJoiningClientAsItsWord)
{
	FZoneServices Services;
	Services.Script("tk-404", FFakeAnswer::Json(404, "{}"));
	Services.Script("tk-401", FFakeAnswer::Json(401, "{}"));
	// Both 422 answers carry the same status and differ only in the field that loc names. A fault
	// in the ticket is the client's, so the join is refused; a fault in region_id, which the zone
	// fills in, makes admission unavailable.
	Services.Script("tk-422-ticket",
	                FFakeAnswer::Json(422, R"({"detail":[{"loc":["body","ticket"],"msg":"x"}]})"));
	Services.Script("tk-422-region",
	                FFakeAnswer::Json(422, R"({"detail":[{"loc":["body","region_id"],"msg":"x"}]})"));
	int Port = 0;
	std::unique_ptr<FProgram> Server = Zone(Services, {}, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	struct FCase
	{
		std::string Ticket;
		std::string Word;
	};
	const FCase Cases[] = {{"tk-404", "zone_admission_refused"},
	                       {"tk-401", "zone_admission_unavailable"},
	                       {"tk-422-ticket", "zone_admission_refused"},
	                       {"tk-422-region", "zone_admission_unavailable"}};
	// The cases share one zone and run in order, so a lasting effect of the 401 would show in the
	// two 422 cases after it.
	for (const FCase& Case : Cases)
	{
		std::unique_ptr<FProgram> Client = Join(Port, "?ZoneTicket=" + Case.Ticket, Case.Ticket);
		EXPECT_EQ(JoinOutcome(*Client, Port), "FailureReceived: " + Case.Word) << Case.Ticket << "\n"
		                                                                       << Client->Log();
		Stop(*Client);
		// An answer, even an error, is final: the ticket is redeemed once, unlike the silence in
		// the last test, which is retried.
		EXPECT_EQ(Services.Redemptions(Case.Ticket), 1u) << Case.Ticket;
	}
	Stop(*Server);
	const std::string Log = Server->Log();
	// The zone's project is made before any client joins, so this relies on it being the first
	// entry.
	const fs::path Token = Projects.front() / "character.token";
	EXPECT_NE(
	    Log.find(
	        "LogVandrelNet: Error: admissions: character-service refused this ZONE's credential (HTTP "
	        "401). Every join is being refused while this lasts, and none of them is a bad ticket. Check "
	        "the token at " +
	        Token.string() + " and the principal's scopes."),
	    std::string::npos)
	    << Log;
	// Two of the four cases land here, tk-404 and tk-422-ticket; the other two, tk-401 and
	// tk-422-region, make up the count of the next check.
	EXPECT_EQ(CountOf(Log, "LogVandrelServer: zone dezazar: character-service refused a ticket"), 2u) << Log;
	EXPECT_EQ(
	    CountOf(Log,
	            "LogVandrelServer: Error: zone dezazar: character-service could not answer, so this join "
	            "is refused."),
	    2u)
	    << Log;
	// Every ticket scripted in this test starts with this prefix, so one search covers all four.
	EXPECT_EQ(Log.find("tk-"), std::string::npos) << "no ticket is ever logged";
	for (const FFakeRequest& Request : Services.Character->GetRequests())
	{
		// Requests to other paths are passed over; the redemption counts checked in the loop above
		// show that there are admissions to inspect.
		if (Request.Path == "/zone/admissions")
		{
			EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-zone");
			EXPECT_NE(Request.Body.find("\"region_id\":\"dezazar\""), std::string::npos) << Request.Body;
		}
	}
}

TEST_F(VandrelZoneAdmission, ACharacterServiceSilentPastItsTimeoutTwiceIsAskedTwiceAndTheJoinIsUnavailable)
{
	FZoneServices Services;
	// No answer ever comes, so the join can only end through the zone's own timeout.
	Services.Script("tk-silent", FFakeAnswer::Never());
	int Port = 0;
	std::unique_ptr<FProgram> Server = Zone(Services, {}, Port);
	ASSERT_GT(Port, 0) << Server->Log();
	std::unique_ptr<FProgram> Client = Join(Port, "?ZoneTicket=tk-silent", "client");
	// The refusal arrives only after both attempts have timed out, so the wait in JoinOutcome has
	// to outlast two timeouts.
	EXPECT_EQ(JoinOutcome(*Client, Port), "FailureReceived: zone_admission_unavailable") << Client->Log();
	// The first request plus a single retry, matching the one retry warning and the final error
	// that says twice.
	EXPECT_EQ(Services.Redemptions("tk-silent"), 2u);
	Stop(*Client);
	Stop(*Server);
	const std::string Log = Server->Log();
	EXPECT_EQ(
	    CountOf(Log, "LogVandrelNet: Warning: admissions: character-service did not answer; retrying once"),
	    1u)
	    << Log;
	EXPECT_NE(Log.find("LogVandrelNet: Error: admissions: character-service at " +
	                   Services.Character->GetBaseUrl() + " could not be reached, twice."),
	          std::string::npos)
	    << Log;
}
} // namespace
