// The zone server stopped as a service manager stops it, with three admitted
// players: their departures reach character-service, their sessions end with
// "shutdown" at telemetry-service, the verdict line says what came of the
// positions at its level, the page is written once more, and the process
// exits 0 either way. Its standard output, a file here as under a supervisor,
// carries each line as it is logged.

#include "VandrelZoneProgramSupport.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace
{
using namespace VandrelZoneTests;

// The test runs a zone twice from start to signal, each time with new services, a new project
// directory and three seated players. It then compares separate records of the same stop: the
// verdict line in the zone's log, the requests the fakes received, and the metrics page on disk.
// The two runs differ in the signal and in how departures are answered, and both must end with
// exit code 0.
class VandrelZoneShutdown : public FZoneProgramTest
{
};

TEST_F(VandrelZoneShutdown, ASignalledZoneDepartsItsPlayersEndsTheirSessionsAndSaysHowItWent)
{
	// Level is put between the log category and the message, so it fixes the severity of the
	// verdict line. Carries must stand in that line, and also names the case when a check fails.
	struct FCase
	{
		int Signal;
		int DepartureStatus;
		const char* Level; // "" for Log
		const char* Carries;
	};
	const FCase Cases[] = {
	    {SIGTERM, 200, "", "recorded 3"},
	    {SIGINT, 503, "Warning: ", "a longer wait would not have helped"},
	};
	int Index = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Carries);
		FZoneServices Services;
		FLoopbackService& Telemetry = Services.Fake.AddService("telemetry");
		Telemetry.On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
		Services.Character->On("POST", "/characters/{}/departure")
		    .Answer(FFakeAnswer::Json(Case.DepartureStatus, "{}"));
		const std::vector<std::string> Characters = {"6b7c1f2e-1111-4a2b-8c3d-000000000001",
		                                             "6b7c1f2e-1111-4a2b-8c3d-000000000002",
		                                             "6b7c1f2e-1111-4a2b-8c3d-000000000003"};
		for (size_t Each = 0; Each < Characters.size(); ++Each)
		{
			Services.Script("tk-" + std::to_string(Each), FFakeAnswer::Json(200, Grant(Characters[Each])));
		}
		// The runs get zone0 and zone1, so the second cannot pass on a page or log left by the
		// first.
		const fs::path Project = MakeZoneProject("zone" + std::to_string(Index++));
		fs::create_directories(Project / "textfile");
		std::ofstream(Project / "telemetry.token") << "tok-telemetry\n";
		// ZoneIni's text has to end with a line break, since the next section header is written
		// straight after it. The file is closed at the end of this statement, before the zone
		// starts.
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
		    << ZoneIni(Services, Project) << "[/Script/VandrelNet.VandrelTelemetryClient]\nBaseUrl=\""
		    << Telemetry.GetBaseUrl() << "\"\nServiceTokenPath=\"" << (Project / "telemetry.token").string()
		    << "\"\n[/Script/VandrelServer.VandrelGameMode]\nMetricsDirectory=\""
		    << (Project / "textfile").string() << "\"\n";
		int Port = 0;
		std::unique_ptr<FProgram> Zone = StartZone(Project, "Landing", {}, Port);
		ASSERT_GT(Port, 0) << Zone->Log() << Zone->Output();

		// The ready line is on standard output while the process runs.
		const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		// The loop ends on the text or after 20 seconds, and the assertion after it tells which.
		// Since the process is still running here, output held back in a buffer until exit would
		// fail the test.
		while (Zone->Output().find("VandrelServer ready: ") == std::string::npos &&
		       std::chrono::steady_clock::now() < End)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		ASSERT_NE(Zone->Output().find("VandrelServer ready: "), std::string::npos) << Zone->Output();

		std::vector<std::unique_ptr<FProgram>> Clients;
		for (size_t Each = 0; Each < Characters.size(); ++Each)
		{
			Clients.push_back(
			    Join(Port, "?ZoneTicket=tk-" + std::to_string(Each), "c" + std::to_string(Each)));
			ASSERT_EQ(JoinOutcome(*Clients.back(), Port), "") << Clients.back()->Log();
			// All three characters must be playing before the signal is sent; otherwise the counts
			// of 3 in the verdict, the departures and the events would depend on timing.
			ASSERT_TRUE(Zone->WaitForLog(" is playing Ysolde (character " + Characters[Each] + ")"))
			    << Zone->Log();
		}

		Zone->Signal(Case.Signal);
		EXPECT_EQ(Zone->WaitForExit(), 0) << Zone->Log();
		const std::string Log = Zone->Log();
		const std::string Verdict =
		    std::string("LogVandrelServer: ") + Case.Level + "zone dezazar: stopping. ";
		const size_t At = Log.find(Verdict);
		ASSERT_NE(At, std::string::npos) << Log;
		const std::string Line = Log.substr(At, Log.find('\n', At) - At);
		EXPECT_NE(
		    Line.find(
		        "3 player controller(s) walked, 3 of them admitted; 3 departure(s) sent and 0 not sent"),
		    std::string::npos)
		    << Line;
		EXPECT_NE(Line.find(Case.Carries), std::string::npos) << Line;
		// The level is left out of this search, so a second verdict logged at another severity
		// would be counted too.
		EXPECT_EQ(CountOf(Log, "zone dezazar: stopping. "), 1u);
		const size_t Drain = Line.find("after ");
		ASSERT_NE(Drain, std::string::npos);
		// The 6 skips "after " and atof reads up to the first character that is not part of a
		// number: "after 0.42 s" gives 0.42.
		EXPECT_LE(std::atof(Line.c_str() + Drain + 6), 10.01) << "the drain is bounded";

		size_t Departures = 0;
		for (const FFakeRequest& Request : Services.Character->GetRequests())
		{
			Departures += Request.Path.find("/departure") != std::string::npos ? 1 : 0;
		}
		// The count is 3 in the 503 run as well, so each departure was sent once and a failed
		// answer did not lead to another request.
		EXPECT_EQ(Departures, 3u);
		std::string Events;
		for (const FFakeRequest& Request : Telemetry.GetRequests())
		{
			// The bodies are joined so that the checks hold however the zone spreads its events
			// over requests.
			Events += Request.Body;
		}
		for (const std::string& Character : Characters)
		{
			EXPECT_NE(Events.find(Character), std::string::npos) << Events;
		}
		EXPECT_EQ(CountOf(Events, "\"shutdown\""), 3u) << Events;

		const std::string Page = ReadFile(Project / "textfile" / "vandrel-zone-dezazar.prom");
		// Departures answered with 200 are counted as "recorded", those answered with 503 as
		// "unanswered". The line break after the 3 keeps a value such as 30 from matching.
		EXPECT_NE(Page.find("vandrel_zone_departures_total{region=\"dezazar\",result=\"" +
		                    std::string(Case.DepartureStatus == 200 ? "recorded" : "unanswered") + "\"} 3\n"),
		          std::string::npos)
		    << Page;
		EXPECT_NE(Zone->Output().find("zone dezazar: stopping. "), std::string::npos);
		for (auto& Client : Clients)
		{
			Client->Signal(SIGTERM);
			Client->WaitForExit();
		}
	}
}
} // namespace
