// The zone's service clients in the programs as whole processes: the zone
// server makes them and each says at start what it sends with and where, from
// a scratch copy of the configuration; the development program, as a listen
// host and as a client that joins it, makes none of them.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

// The start-up line of each zone client begins with its area.
const std::vector<std::string> Areas = {
    "admissions:", "sheets:", "choices:",     "crafts:",     "equip:", "experience:", "gather:",
    "journal:",    "loot:",   "settlements:", "encounters:", "chat:",  "telemetry:"};

// Runs whole programs as child processes and judges them by their log text and exit status. SetUp
// gives the running test its own scratch project, the test may append configuration before it
// starts a program, and TearDown deletes the folders. Configuration has to be written first,
// because the expected lines are written at start-up.
class ProgramsZoneClientsTest : public ::testing::Test
{
protected:
	void SetUp() override { Project = MakeProject(Name()); }
	void TearDown() override
	{
		// HasFailure covers fatal and non-fatal failures alike, so a failed test leaves its
		// scratch folders on disk with the configuration it ran with.
		if (!HasFailure())
		{
			for (const fs::path& Each : Projects)
			{
				fs::remove_all(Each);
			}
			fs::remove_all(Project);
		}
	}
	// current_test_info() is null outside a running test, so this may be called from SetUp, a test
	// body or TearDown, but not from static initialisation.
	static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
	// Appends to the scratch project's game configuration.
	void Configure(const fs::path& Into, const std::string& Ini) const
	{
		// The leading newline puts a section header on its own line even when the file does not
		// end in one. The temporary stream closes at the end of this statement, so the text is
		// written out before a program is started.
		std::ofstream(Into / "Config" / "DefaultGame.ini", std::ios::app) << "\n" << Ini;
	}
	// The zone server on the scratch project until it is ready, then stopped as
	// a host stops it: its log.
	void RunZone(std::string& Log) const
	{
		// The log comes back through a parameter because gtest's ASSERT macros need a function
		// that returns void. Log is assigned last, so it stays as the caller left it when an
		// assertion here returns early.
		FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project,
		                {"Arena?zone=arena", "-unattended", "-Port=0"});
		ASSERT_TRUE(Server.Started());
		// Stopping before this line appears could end the process before its clients have
		// reported, and the log would lack lines for reasons unrelated to them.
		ASSERT_TRUE(Server.WaitForLog("VandrelServer ready: map /Game/Maps/Arena, dedicated server"))
		    << Server.Log() << Server.Output();
		Server.Signal(SIGTERM);
		ASSERT_EQ(Server.WaitForExit(), 0) << Server.Log();
		// Read after the exit, so the process can add nothing more to it.
		Log = Server.Log();
	}
	// The whole log line holding Text (from Text to the line's end), or empty.
	static std::string LineWith(const std::string& Log, const std::string& Text)
	{
		// Only the first occurrence is looked at. In "a: b\nc" the text "b" is found at 3 and the
		// newline at 4, so one character is returned. On a last line without a newline, find gives
		// npos, the count becomes huge and substr cuts it to what is left.
		const size_t At = Log.find(Text);
		return At == std::string::npos ? std::string() : Log.substr(At, Log.find('\n', At) - At);
	}

	fs::path Project;
	// Further scratch projects a test makes beside Project. TearDown removes only those listed
	// here.
	std::vector<fs::path> Projects{};
};

// Gives the clients a mix of good, blank, absent and default settings in one run, then compares
// the start-up lines word for word. A changed message in a client has to be changed here too.
TEST_F(ProgramsZoneClientsTest, TheZoneServerMakesTheClientsAndEachSaysWhatItUses)
{
	// Inside the scratch project, so TearDown removes the tokens along with it.
	const fs::path Tokens = Project / "tokens";
	fs::create_directories(Tokens);
	// The newline and blanks after the token must not stop the sheet client from reporting that it
	// read one.
	std::ofstream(Tokens / "character.token") << "tok-zone\n   ";
	// This file exists but holds only white space, which has to give the "EXISTS and this process
	// read nothing from it" message. ecosystem.token is deliberately not created, giving "does not
	// exist", and the empty path of the social client gives "no token path is configured at all".
	std::ofstream(Tokens / "economy.token") << " \n";
	Configure(Project, "[/Script/VandrelNet.VandrelAdmissionClient]\n"
	                   "BaseUrl=\"http://127.0.0.1:9///\"\n"
	                   "[/Script/VandrelNet.VandrelSheetClient]\n"
	                   "ServiceTokenPath=\"" +
	                       (Tokens / "character.token").string() +
	                       "\"\n"
	                       "[/Script/VandrelNet.VandrelChoiceClient]\n"
	                       "RequestTimeoutSeconds=2.5\n"
	                       "[/Script/VandrelNet.VandrelSettlementClient]\n"
	                       "BaseUrl=\"/\"\n"
	                       "ServiceTokenPath=\"" +
	                       (Tokens / "economy.token").string() +
	                       "\"\n"
	                       "[/Script/VandrelNet.VandrelEncounterClient]\n"
	                       "BaseUrl=\"http://127.0.0.1:9//\"\n"
	                       "ServiceTokenPath=\"" +
	                       (Tokens / "ecosystem.token").string() +
	                       "\"\n"
	                       "[/Script/VandrelNet.VandrelSocialClient]\n"
	                       "ServiceTokenPath=\"\"\n"
	                       "[/Script/VandrelNet.VandrelTelemetryClient]\n"
	                       "MaxBatch=25\n");
	std::string Log;
	// A fatal assertion inside RunZone leaves only RunZone. This wrapper stops the test as well,
	// which would otherwise go on to search an empty log.
	ASSERT_NO_FATAL_FAILURE(RunZone(Log));
	const std::string Net = "LogVandrelNet: ";
	const std::string NoToken = "Nothing is being sent -- this is NOT a service outage.";
	// The compiler joins neighbouring literals, so where a string is split has no effect on the
	// text. Keep admissions first and sheets second, since the order checks below use Lines[0] and
	// Lines[1].
	const std::vector<std::string> Lines = {
	    Net + "admissions: character-service at http://127.0.0.1:9",
	    Net + "sheets: a service token was read from " + (Tokens / "character.token").string() +
	        "; character-service at http://127.0.0.1:9",
	    Net + "choices: the choice client is up; it posts with the sheet client's bearer to the admission "
	          "client's "
	          "address, timeout 2.5 s",
	    Net + "crafts: the craft client is up; it sends with the sheet client's bearer to the admission "
	          "client's "
	          "address, timeout 5.0 s",
	    Net + "equip: the equip client is up; it wears and reads with the sheet client's character token, "
	          "timeout "
	          "5.0 s",
	    Net + "experience: the experience client is up; it awards with the sheet client's character token, "
	          "timeout "
	          "5.0 s",
	    Net + "gather: the gather client is up; it gathers with the sheet client's character token, timeout "
	          "5.0 s",
	    Net + "journal: the journal client is up; it reads and writes with the sheet client's bearer to the "
	          "admission client's address, timeout 5.0 s",
	    Net + "loot: the loot client is up; it draws, links and forfeits with the settlement client's "
	          "economy token "
	          "and takes with the sheet client's, timeout 5.0 s",
	    Net + "Error: settlements: no BaseUrl is configured -- set BaseUrl of "
	          "[/Script/VandrelNet.VandrelSettlementClient] in the zone's Game.ini to economy-service's "
	          "address, QUOTED, because an unquoted // is a comment (see \"A zone's services\" in "
	          "Source/VandrelNet/VandrelNet.md). No act this zone answers will be settled with "
	          "economy-service.",
	    Net + "Error: settlements: no economy token (" + (Tokens / "economy.token").string() +
	        ": that file EXISTS and this process read nothing from it -- check that the zone's user may read "
	        "it "
	        "and that it is not empty), so no act this zone answers is settled with "
	        "economy-service: a "
	        "sale is paid late, a purchase is refused not_settleable, a craft's cost and a quest's reward "
	        "wait for the "
	        "sweep. " +
	        NoToken,
	    Net + "encounters: ecosystem-service at http://127.0.0.1:9",
	    Net + "Error: encounters: no service token (" + (Tokens / "ecosystem.token").string() +
	        ": that file does not exist; set ServiceTokenPath of [/Script/VandrelNet.VandrelEncounterClient] "
	        "to a token file for ecosystem-service, one that grants ecosystem:encounter (the local back-end "
	        "writes ecosystem-service.token into its --tokens folder; see \"A zone's services\" in "
	        "Source/VandrelNet/VandrelNet.md)), so no "
	        "fight this zone resolves reaches ecosystem-service and no world first can be written. " +
	        NoToken,
	    Net + "chat: social-service at http://127.0.0.1:8003",
	    Net +
	        "Error: chat: no service token ((no path configured): no token path is configured at all), so no "
	        "line "
	        "this zone accepts reaches social-service and no player hears another. " +
	        NoToken,
	    Net + "telemetry: telemetry-service at http://127.0.0.1:8007, timeout 5.0 s, batches of up to 25, "
	          "queue bound "
	          "2000, session heartbeat every 300 s",
	};
	for (const std::string& Line : Lines)
	{
		EXPECT_EQ(LineWith(Log, Line), Line) << Log;
		// A client made twice would repeat its line, which the check above cannot notice because
		// it stops at the first match.
		EXPECT_EQ(CountOf(Log, Line), 1u) << Line;
	}
	// All of them start with the game instance, before the map opens.
	EXPECT_LT(Log.find(Lines[0]), Log.find("LogInit: Game instance GameInstance started")) << Log;
	// An absent sheets line would give npos, the largest value, and satisfy this comparison, but
	// the loop above has reported it by then.
	EXPECT_LT(Log.find(Lines[0]), Log.find(Lines[1]))
	    << "the sheet client reads its address from the admission client";
	// "tok-zone" is what character.token holds, and the sheets line shows that file was read, so
	// the value was in the process and could have been logged.
	EXPECT_EQ(Log.find("tok-zone"), std::string::npos) << "a token is never logged";
}

// A zone started with nothing configured, as the checkout ships it: every
// Error and Warning its service clients write points at something this
// project holds (a setting named in a section of a guide that exists), never
// at a host's provisioning this project does not have.
TEST_F(ProgramsZoneClientsTest, WithNothingConfiguredEachOperatorLineNamesWhatTheProjectHolds)
{
	std::string Log;
	ASSERT_NO_FATAL_FAILURE(RunZone(Log));
	// Group 1 is the section title and group 2 the guide's path. From 'see "A zone's services" in
	// Source/VandrelNet/VandrelNet.md)' the path ends at ".md", without the bracket.
	const std::regex Pointer("see \"([^\"]+)\" in ([A-Za-z0-9_./-]+\\.md)");
	const std::regex Section("\\[(/Script/[A-Za-z0-9_.]+)\\]");
	size_t Pointed = 0;
	std::istringstream Lines(Log);
	for (std::string Line; std::getline(Lines, Line);)
	{
		// rfind with position 0 can match only at the start of the line, so this is a prefix test
		// that does not scan the rest.
		if (Line.rfind("LogVandrelNet: Error: ", 0) != 0 && Line.rfind("LogVandrelNet: Warning: ", 0) != 0)
		{
			continue;
		}
		// Placed before the pointer search so that lines without a pointer are checked as well.
		for (const char* Nowhere :
		     {"infra/", ".timer", "VDL-", "vandrel-zone@", "chat.md", "DefaultGame.ini"})
		{
			EXPECT_EQ(Line.find(Nowhere), std::string::npos) << Nowhere << " in\n" << Line;
		}
		std::smatch Match;
		// A line without a pointer is passed over here, not failed; the count at the end notices
		// when one has gone. Match refers into Line, so Line must stay unchanged while Match is in
		// use.
		if (!std::regex_search(Line, Match, Pointer))
		{
			continue;
		}
		++Pointed;
		// The guide is read from the checkout, not from the scratch project.
		const std::string Guide = ReadFile(fs::path(VANDREL_PROJECT_DIR) / Match[2].str());
		// The newlines on both sides demand a whole second-level heading, so a longer title or a
		// "###" heading does not count.
		EXPECT_NE(Guide.find("\n## " + Match[1].str() + "\n"), std::string::npos)
		    << Match[2] << " has no section \"" << Match[1] << "\", which this line names:\n"
		    << Line;
		// A line may name several sections, and the guide has to list them all in backticks. A
		// default-constructed iterator marks the end.
		for (auto Each = std::sregex_iterator(Line.begin(), Line.end(), Section);
		     Each != std::sregex_iterator(); ++Each)
		{
			EXPECT_NE(Guide.find("`[" + (*Each)[1].str() + "]`"), std::string::npos)
			    << Match[2] << " does not list [" << (*Each)[1] << "], which this line names:\n"
			    << Line;
		}
	}
	// The admission client's address and the five token files.
	EXPECT_EQ(Pointed, 6u) << Log;
}

TEST_F(ProgramsZoneClientsTest, TheDevelopmentProgramAsAListenHostOrAClientMakesNone)
{
	// The zone server answers this kind of setting with an admissions line, so silence here cannot
	// be put down to a missing address.
	const std::string Ini = "[/Script/VandrelNet.VandrelAdmissionClient]\nBaseUrl=\"http://127.0.0.1:9\"\n";
	Configure(Project, Ini);
	FProgram Host("VandrelDev", VANDREL_DEV_EXE, Project, {"Zone", "-server", "-Port=0"});
	ASSERT_TRUE(Host.Started());
	ASSERT_TRUE(Host.WaitForLog("VandrelDev ready: map /Game/Maps/Zone, listen server")) << Host.Log();
	// The port is read from the log, so the line that carries it must be there before ReadyPort
	// looks.
	ASSERT_TRUE(Host.WaitForLog(", listening on UDP port ")) << Host.Log();
	const int Port = ReadyPort(Host.Log());
	ASSERT_GT(Port, 0) << Host.Log();

	// Name() is the same for both programs, and the suffix keeps the guest's folder apart from the
	// host's.
	Projects.push_back(MakeProject(Name() + "-guest"));
	Configure(Projects.back(), Ini);
	FProgram Guest("VandrelDev", VANDREL_DEV_EXE, Projects.back(), {"127.0.0.1:" + std::to_string(Port)});
	ASSERT_TRUE(Guest.Started());
	ASSERT_TRUE(Guest.WaitForLog("VandrelDev ready: joining 127.0.0.1:" + std::to_string(Port)))
	    << Guest.Log();
	// "joining" says only that the attempt has begun. Waiting for this line makes the guest's log
	// cover a client that really got in.
	ASSERT_TRUE(Guest.WaitForLog("acknowledged (autonomous proxy)")) << Guest.Log();

	// The guest goes first, while its host is still up, so its exit status is not mixed with the
	// loss of a connection.
	Guest.Signal(SIGINT);
	EXPECT_EQ(Guest.WaitForExit(), 0) << Guest.Log();
	Host.Signal(SIGINT);
	EXPECT_EQ(Host.WaitForExit(), 0) << Host.Log();
	for (FProgram* Program : {&Host, &Guest})
	{
		const std::string Log = Program->Log();
		// An empty log would pass all the absence checks below, so first prove that the program
		// got as far as its game instance.
		ASSERT_NE(Log.find("LogInit: Game instance GameInstance started"), std::string::npos) << Log;
		for (const std::string& Area : Areas)
		{
			// The plain and the Error form need separate searches, because "Error: " stands
			// between the category and the area.
			EXPECT_EQ(Log.find("LogVandrelNet: " + Area), std::string::npos) << Area << "\n" << Log;
			EXPECT_EQ(Log.find("LogVandrelNet: Error: " + Area), std::string::npos) << Area << "\n" << Log;
		}
	}
}
} // namespace
