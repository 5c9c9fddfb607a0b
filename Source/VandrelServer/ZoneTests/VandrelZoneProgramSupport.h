#pragma once

// What the zone server's whole-process tests share: a scratch project with the
// real configuration and the zone test maps, a loopback character-service that
// answers each ticket as the test scripted it, and the zone and development
// clients as programs, waited on with deadlines.

#include "LoopbackServiceFake.h"
#include "ProgramTestSupport.h"
#include "VandrelBackendRecords.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VandrelZoneTests
{
using namespace VandrelProgramTests;

// A 200 that admits Character, with Extra members (",\"position\":{...}").
inline std::string Grant(const std::string& Character, const std::string& Extra = "")
{
	return R"({"account_id":"acct-1","character_id":")" + Character +
	       R"(","name":"Ysolde","calling_id":"weaver","people_id":"rotfolk","arrival_marker":"rot_landing",)"
	       R"("level":3,"stats_version":7,"appearance":{"base_body":"feminine","hair_colour":"ash"},)"
	       R"("appearance_revision":2)" +
	       Extra + "}";
}

inline std::string Position(const std::string& X, const std::string& Y, const std::string& Z,
                            const std::string& Region = "dezazar")
{
	return ",\"position\":{\"x\":" + X + ",\"y\":" + Y + ",\"z\":" + Z + ",\"region\":\"" + Region +
	       "\",\"recorded_at\":\"2026-09-04T11:02:17+00:00\"}";
}

// The content fixture's bundle (version 89) as version 7, the version the
// tests' content-services announce.
inline std::string FixtureBundleVersion7()
{
	std::string Text =
	    ReadFile(fs::path(VANDREL_PROJECT_DIR) / "Source/VandrelNet/Tests/Fixtures/content_bundle_v89.json");
	const std::string VersionMark = "\"version\": 89";
	Text.replace(Text.find(VersionMark), VersionMark.size(), "\"version\": 7");
	return Text;
}

// Rows put first in the bundle Text's array that opens with Array ("\"abilities\": [").
inline void PrependRows(std::string& Text, const std::string& Array, const std::string& Rows)
{
	Text.insert(Text.find(Array) + Array.size(), Rows);
}

// The rows of the bundle Text's array that opens with Array replaced by Rows.
inline void ReplaceRows(std::string& Text, const std::string& Array, const std::string& Rows)
{
	const size_t From = Text.find(Array) + Array.size();
	Text.replace(From, Text.find(']', From) - From, Rows);
}

// A loopback character-service (and, on its own listener, content-service):
// /health answers 200, and each redemption is answered by its ticket as
// scripted (404 for a ticket never scripted).
class FZoneServices
{
public:
	FZoneServices()
	{
		Character = &Fake.AddService("character");
		Content = &Fake.AddService("content");
		Character->On("GET", "/health").Answer(FFakeAnswer::Json(200, "{}"));
		Character->On("POST", "/zone/admissions")
		    .Handle(
		        [this](const FFakeRequest& Request)
		        {
			        std::lock_guard Lock(Mutex);
			        const auto Found = Answers.find(TicketOf(Request));
			        return Found != Answers.end() ? Found->second : FFakeAnswer::Json(404, "{}");
		        });
	}
	void Script(const std::string& Ticket, FFakeAnswer Answer)
	{
		std::lock_guard Lock(Mutex);
		Answers.insert_or_assign(Ticket, std::move(Answer));
	}
	// The redemptions of Ticket received so far (of every ticket when empty).
	size_t Redemptions(const std::string& Ticket = "") const
	{
		size_t Count = 0;
		for (const FFakeRequest& Request : Character->GetRequests())
		{
			Count +=
			    Request.Path == "/zone/admissions" && (Ticket.empty() || TicketOf(Request) == Ticket) ? 1 : 0;
		}
		return Count;
	}
	static std::string TicketOf(const FFakeRequest& Request) { return JsonString(Request.Body, "ticket"); }

	FLoopbackServiceFake Fake;
	FLoopbackService* Character = nullptr;
	FLoopbackService* Content = nullptr;

private:
	mutable std::mutex Mutex;
	std::map<std::string, FFakeAnswer> Answers;
};

class FZoneProgramTest : public ::testing::Test
{
protected:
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

	// A scratch project: the real configuration, the zone test maps, the
	// engine's content, its own Saved/, a character-service token, and GameIni appended to the game's
	// configuration. Each program of a test gets one of its own.
	fs::path MakeZoneProject(const std::string& Suffix, const std::string& GameIni = "")
	{
		const fs::path Project = fs::temp_directory_path() /
		                         ("vandrel-zone-" + Name() + "-" + Suffix + "-" + std::to_string(::getpid()));
		fs::remove_all(Project);
		fs::create_directories(Project);
		fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Config", Project / "Config", fs::copy_options::recursive);
		fs::copy(fs::path(VANDREL_FIXTURE_DIR) / "Content", Project / "Content", fs::copy_options::recursive);
		CopyEngineContent(Project);
		std::ofstream(Project / "character.token") << "tok-zone\n";
		// Many zones of tests run at once: none listens for the prober unless its test asks.
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
		    << "\n[/Script/VandrelServer.VandrelGameMode]\nBeaconPort=0\n\n"
		    << GameIni;
		Projects.push_back(Project);
		return Project;
	}
	// The game configuration of a zone that redeems with Services.
	static std::string ZoneIni(const FZoneServices& Services, const fs::path& Project,
	                           const std::string& RefreshSeconds = "0")
	{
		return "[/Script/VandrelNet.VandrelAdmissionClient]\nBaseUrl=\"" + Services.Character->GetBaseUrl() +
		       "\"\n[/Script/VandrelNet.VandrelSheetClient]\nServiceTokenPath=\"" +
		       (Project / "character.token").string() +
		       "\"\n[/Script/VandrelNet.VandrelContentClient]\nBaseUrl=\"" + Services.Content->GetBaseUrl() +
		       "\"\nRefreshSeconds=" + RefreshSeconds + "\n";
	}

	// Starts the zone server on Map with Arguments and waits for its port (0 when it never listened).
	std::unique_ptr<FProgram> StartZone(const fs::path& Project, const std::string& Map,
	                                    const std::vector<std::string>& Arguments, int& OutPort)
	{
		std::vector<std::string> All = {Map, "-unattended", "-Port=0"};
		All.insert(All.end(), Arguments.begin(), Arguments.end());
		auto Zone = std::make_unique<FProgram>("VandrelServer", VANDREL_SERVER_EXE, Project, All);
		OutPort = 0;
		if (Zone->Started() && Zone->WaitForLog("VandrelServer ready: ") &&
		    Zone->WaitForLog(", listening on UDP port "))
		{
			OutPort = ReadyPort(Zone->Log());
		}
		return Zone;
	}
	// A development client joining the zone at Port with Options ("?ZoneTicket=..."),
	// from the loopback address From when given (as from a machine of its own).
	std::unique_ptr<FProgram> Join(int Port, const std::string& Options, const std::string& Suffix,
	                               const std::vector<std::string>& Arguments = {},
	                               const std::string& From = "")
	{
		std::vector<std::string> All = {"127.0.0.1:" + std::to_string(Port) + "?Name=Aria" + Options,
		                                "-unattended"};
		All.insert(All.end(), Arguments.begin(), Arguments.end());
		const fs::path Project = MakeZoneProject(Suffix);
		if (!From.empty())
		{
			std::ofstream(Project / "Config" / "DefaultEngine.ini", std::ios::app)
			    << "\n[/Script/OnlineSubsystemUtils.IpNetDriver]\nLocalAddress=" << From << "\n";
		}
		return std::make_unique<FProgram>("VandrelDev", VANDREL_DEV_EXE, Project, All);
	}
	// Waits for the client to join or fail; "" when it joined, else the text
	// of its network failure (or "(neither)" when nothing came).
	static std::string JoinOutcome(FProgram& Client, int Port)
	{
		const std::string Joined = "LogNet: net: joined 127.0.0.1:" + std::to_string(Port);
		const std::string Failed = "Network failure: ";
		const auto End = std::chrono::steady_clock::now() + Deadline;
		while (std::chrono::steady_clock::now() < End)
		{
			const std::string Log = Client.Log();
			if (Log.find(Joined) != std::string::npos)
			{
				return std::string();
			}
			const size_t At = Log.find(Failed);
			if (At != std::string::npos)
			{
				return Log.substr(At + Failed.size(), Log.find('\n', At) - At - Failed.size());
			}
			std::this_thread::sleep_for(20ms);
		}
		return "(neither)";
	}
	static void Stop(FProgram& Program)
	{
		Program.Signal(SIGTERM);
		EXPECT_EQ(Program.WaitForExit(), 0) << Program.Log();
	}

	std::vector<fs::path> Projects;
};
} // namespace VandrelZoneTests
