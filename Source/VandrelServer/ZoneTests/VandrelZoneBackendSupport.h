#pragma once

// What the zone's whole-process tests against the local back-end share: the
// back-end program in a scratch folder of its own, the zone server program on
// the game's own map and content configured against it (as the main job
// configures it), and this process as a development client that signs a seeded
// account in, asks for an admission ticket and joins with it. Every wait is on
// a condition with a deadline.

#include "HttpManager.h"
#include "HttpModule.h"
#include "VandrelBackendRecords.h"
#include "VandrelZoneOwnClient.h"

#include <memory>
#include <string>
#include <utility>

namespace VandrelZoneTests
{
// The seeded characters (backend/seed/seed.json).
inline const std::string Ysolde = "c0ffee00-0000-4000-8000-000000000001";
inline const std::string Maren = "c0ffee00-0000-4000-8000-000000000002";

struct FBackendReply
{
	bool bAnswered = false;
	int32 Status = 0;
	std::string Body;
};

class FZoneBackendTest : public FZoneProgramTest
{
protected:
	// The zone first (so it can still record what it does on the way out),
	// then the back-end, then the scratch folders.
	void TearDown() override
	{
		Zone.reset();
		if (Backend != nullptr)
		{
			Backend->Signal(SIGTERM);
			Backend->WaitForExit();
			Backend.reset();
		}
		FZoneProgramTest::TearDown();
	}

	// Starts the local back-end in test mode on the project's seed with each
	// (before, after) edit of Edits applied to its text (where a character
	// stands, say), and waits for its ready line; false when it never said it.
	bool StartBackend(const std::vector<std::pair<std::string, std::string>>& Edits = {},
	                  const std::vector<std::string>& Extra = {})
	{
		BackendFolder = MakeScratch("backend");
		const fs::path Data = fs::path(VANDREL_PROJECT_DIR) / "backend";
		std::ofstream(BackendFolder / "seed.json")
		    << EditedSeed(ReadFile(Data / "seed" / "seed.json"), Edits);
		std::vector<std::string> Arguments = {"--db",
		                                      (BackendFolder / "local.db").string(),
		                                      "--port",
		                                      "0",
		                                      "--seed",
		                                      "1",
		                                      "--test-mode",
		                                      "--tokens",
		                                      (BackendFolder / "tokens").string(),
		                                      "--content",
		                                      (Data / "content").string(),
		                                      "--seed-file",
		                                      (BackendFolder / "seed.json").string()};
		Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
		Backend =
		    std::make_unique<FProgram>("VandrelLocalBackend", VANDREL_BACKEND_EXE, BackendFolder, Arguments);
		Address = Backend->Started() ? WaitForBackendAddress(*Backend) : std::string();
		return !Address.empty();
	}
	// A folder of the test's own, removed with the projects.
	fs::path MakeScratch(const std::string& Suffix)
	{
		const fs::path Folder = fs::temp_directory_path() /
		                        ("vandrel-zone-" + Name() + "-" + Suffix + "-" + std::to_string(::getpid()));
		fs::remove_all(Folder);
		fs::create_directories(Folder);
		Projects.push_back(Folder);
		return Folder;
	}
	std::string ServiceToken(const std::string& Service) const
	{
		return TokenText(ReadFile(BackendFolder / "tokens" / (Service + "-service.token")));
	}

	// The zone's project: the game's configuration and content (Dezazar with
	// its points), every zone-side client pointed at the back-end, answers
	// bounded by TimeoutSeconds so a lost one is given up within a test's span.
	fs::path MakeBackendZoneProject(const std::string& TimeoutSeconds = "5")
	{
		const fs::path Project = MakeScratch("zone");
		fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Config", Project / "Config", fs::copy_options::recursive);
		fs::create_directory_symlink(fs::path(VANDREL_PROJECT_DIR) / "Content", Project / "Content");
		const std::string Api = Address + "/api/";
		const auto Token = [&](const std::string& Service)
		{ return (BackendFolder / "tokens" / (Service + "-service.token")).string(); };
		std::ofstream Ini(Project / "Config" / "DefaultGame.ini", std::ios::app);
		MetricsFolder = MakeScratch("metrics");
		Ini << "\n[/Script/VandrelServer.VandrelGameMode]\nBeaconPort=0\nMetricsDirectory=\""
		    << MetricsFolder.string() << "\"\n"
		    << "[/Script/VandrelNet.VandrelAdmissionClient]\nBaseUrl=\"" << Api << "character\"\n"
		    << "RequestTimeoutSeconds=" << TimeoutSeconds << "\n"
		    << "[/Script/VandrelNet.VandrelSheetClient]\nServiceTokenPath=\"" << Token("character") << "\"\n"
		    << "RequestTimeoutSeconds=" << TimeoutSeconds << "\n"
		    << "[/Script/VandrelNet.VandrelContentClient]\nBaseUrl=\"" << Api
		    << "content\"\nRefreshSeconds=0\n";
		for (const auto& [Section, Service] :
		     std::vector<std::pair<std::string, std::string>>{{"VandrelSettlementClient", "economy"},
		                                                      {"VandrelEncounterClient", "ecosystem"},
		                                                      {"VandrelSocialClient", "social"},
		                                                      {"VandrelTelemetryClient", "telemetry"}})
		{
			Ini << "[/Script/VandrelNet." << Section << "]\nBaseUrl=\"" << Api << Service
			    << "\"\nServiceTokenPath=\"" << Token(Service)
			    << "\"\nRequestTimeoutSeconds=" << TimeoutSeconds << "\n";
		}
		for (const char* Each : {"Gather", "Journal", "Choice", "Craft", "Equip", "Experience", "Loot"})
		{
			Ini << "[/Script/VandrelNet.Vandrel" << Each
			    << "Client]\nRequestTimeoutSeconds=" << TimeoutSeconds << "\n";
		}
		return Project;
	}
	// The zone server on Dezazar against the back-end; false unless it listens
	// and holds the back-end's content.
	bool StartBackendZone(const std::string& TimeoutSeconds = "5")
	{
		const fs::path Project = MakeBackendZoneProject(TimeoutSeconds);
		Zone = StartZone(Project, "Dezazar?zone=dezazar", {}, ZonePort);
		return ZonePort > 0 && Zone->WaitForLog("zone dezazar reloaded to content version 7");
	}

	// One request to the back-end through the engine's HTTP module, the client's
	// frames running meanwhile.
	FBackendReply Call(FOwnClient& Client, const std::string& Method, const std::string& Path,
	                   const std::string& Body = std::string(), const std::string& Bearer = std::string())
	{
		auto Reply = std::make_shared<FBackendReply>();
		auto bDone = std::make_shared<bool>(false);
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetVerb(FString(std::string_view(Method)));
		Request->SetURL(FString(std::string_view(Address + Path)));
		Request->SetTimeout(20.0f);
		// No connection of the test's is left open for the back-end's stop to wait out.
		Request->SetHeader(TEXT("Connection"), TEXT("close"));
		if (!Body.empty())
		{
			Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
			Request->SetContentAsString(FString(std::string_view(Body)));
		}
		if (!Bearer.empty())
		{
			Request->SetHeader(TEXT("Authorization"), FString(std::string_view("Bearer " + Bearer)));
		}
		Request->OnProcessRequestComplete().BindLambda(
		    [Reply, bDone](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
		    {
			    *bDone = true;
			    Reply->bAnswered = bConnected && Response.IsValid();
			    if (Reply->bAnswered)
			    {
				    Reply->Status = Response->GetResponseCode();
				    Reply->Body = Response->GetContentAsString().ToUtf8();
			    }
		    });
		if (!Request->ProcessRequest())
		{
			return FBackendReply();
		}
		EXPECT_TRUE(Client.FramesUntil([&] { return *bDone; })) << Method << " " << Path;
		return *Reply;
	}
	// A zone-side read with the service's own token.
	FBackendReply ZoneRead(FOwnClient& Client, const std::string& Service, const std::string& Path)
	{
		return Call(Client, "GET", "/api/" + Service + Path, "", ServiceToken(Service));
	}
	// Signs Email in and asks for Character's admission ticket; empty when either failed.
	std::string Ticket(FOwnClient& Client, const std::string& Email, const std::string& Password,
	                   const std::string& Character)
	{
		const FBackendReply Signed = Call(Client, "POST", "/api/auth/player/login",
		                                  "{\"email\":\"" + Email + "\",\"password\":\"" + Password + "\"}");
		const std::string Access = JsonString(Signed.Body, "access_token");
		EXPECT_EQ(Signed.Status, 200) << Signed.Body;
		if (Access.empty())
		{
			return std::string();
		}
		const FBackendReply Issued = Call(
		    Client, "POST", "/api/character/player/characters/" + Character + "/admission", "{}", Access);
		EXPECT_EQ(Issued.Status, 201) << Issued.Body;
		return JsonString(Issued.Body, "ticket");
	}
	// Joins Client to the zone as Character with a fresh ticket; its controller
	// once the pawn stands and the first bag is on the player state, else null.
	AVandrelPlayerController* JoinAs(FOwnClient& Client, const std::string& Email,
	                                 const std::string& Password, const std::string& Character)
	{
		const std::string Issued = Ticket(Client, Email, Password, Character);
		if (Issued.empty())
		{
			return nullptr;
		}
		Client.Open(FString(std::string_view("127.0.0.1:" + std::to_string(ZonePort) + "?Name=" + Character +
		                                     "?ZoneTicket=" + Issued)));
		AVandrelPlayerController* Controller = nullptr;
		const FString Id(std::string_view{Character});
		const bool bSeated = Client.FramesUntil(
		    [&]
		    {
			    const AVandrelPlayerState* State = Client.FindState(Id);
			    Controller = Client.FindController();
			    return State != nullptr && Controller != nullptr && Controller->GetPawn() != nullptr &&
			           State->GetBag().Version >= 1 && State->GetJournal().Version >= 1;
		    });
		return bSeated ? Controller : nullptr;
	}

	// The back-end's kept rows of Kind ("ledger", "mutations", ...).
	std::string Records(FOwnClient& Client, const std::string& Kind)
	{
		const FBackendReply Reply = Call(Client, "GET", "/test/records/" + Kind);
		EXPECT_EQ(Reply.Status, 200) << Reply.Body;
		return Reply.Body;
	}
	// The back-end's request lines holding Text (its log names method, path,
	// status and route of each request, never a body).
	size_t BackendLines(const std::string& Text) const { return CountOf(Backend->Output(), Text); }

	// The sample of Series ("vandrel_zone_settlements_pending{region=\"dezazar\"}") on
	// the zone's last metrics page; -1 before a page holds it.
	long long Metric(const std::string& Series) const
	{
		const std::string Page = ReadFile(MetricsFolder / "vandrel-zone-dezazar.prom");
		const size_t At = Page.find("\n" + Series + " ");
		return At == std::string::npos ? -1 : std::atoll(Page.c_str() + At + Series.size() + 2);
	}

	// The sum of every sample of Family on the zone's last metrics page.
	long long MetricSum(const std::string& Family) const
	{
		const std::string Page = ReadFile(MetricsFolder / "vandrel-zone-dezazar.prom");
		long long Sum = 0;
		const std::string Mark = "\n" + Family + "{";
		for (size_t At = Page.find(Mark); At != std::string::npos; At = Page.find(Mark, At + 1))
		{
			const size_t Value = Page.find("} ", At);
			Sum += Value == std::string::npos ? 0 : std::atoll(Page.c_str() + Value + 2);
		}
		return Sum;
	}

	std::unique_ptr<FProgram> Backend;
	std::unique_ptr<FProgram> Zone;
	fs::path BackendFolder;
	fs::path MetricsFolder;
	std::string Address;
	int ZonePort = 0;
};
} // namespace VandrelZoneTests
