#pragma once

// A dedicated zone of the test's own process, on the test driver's clocks,
// against the local back-end (backend/, a program of its own in the test's
// scratch folder, in its test mode on the checkout's content and seed): every
// zone-side client configured against it with the token files it wrote, and
// the seeded characters signed in, given a ticket and seated through the real
// pre-login and login, as a player's client would bring them.

#include "ProgramText.h"
#include "VandrelActsWorld.h"
#include "VandrelBackendRecords.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <thread>

extern char** environ;

class FVandrelBackendWorldTest : public FVandrelActsWorldTest
{
protected:
	// The seeded accounts (backend/seed/seed.json) and their characters.
	static inline const std::string Ysolde = "c0ffee00-0000-4000-8000-000000000001";
	static inline const std::string Maren = "c0ffee00-0000-4000-8000-000000000002";

	struct FReply
	{
		bool bAnswered = false;
		int32 Status = 0;
		std::string Body;
	};

	// The zone stops first, then the back-end, and only then the scratch
	// folder (its database among them) goes. The back-end is killed outright:
	// this process's HTTP keeps its connections open for the process's life,
	// and a stop would wait out each of them idling.
	void TearDown() override
	{
		StopZone();
		if (BackendPid > 0)
		{
			kill(BackendPid, SIGKILL);
			int Status = 0;
			waitpid(BackendPid, &Status, 0);
		}
		FVandrelActsWorldTest::TearDown();
	}
	// Starts the local back-end in test mode in the scratch folder on the
	// checkout's seed with each (before, after) edit of Edits made to its text;
	// false unless it said it listens within the deadline.
	bool StartBackend(const std::vector<std::pair<std::string, std::string>>& Edits = {})
	{
		const std::string Exe = VANDREL_BACKEND_EXE;
		const std::string Data = VANDREL_BACKEND_DIR;
		std::ofstream(FolderPath("seed.json")) << EditedSeed(ReadText(Data + "/seed/seed.json"), Edits);
		std::vector<std::string> Args = {Exe,
		                                 "--db",
		                                 FolderPath("local.db"),
		                                 "--port",
		                                 "0",
		                                 "--test-mode",
		                                 "--tokens",
		                                 FolderPath("tokens"),
		                                 "--content",
		                                 Data + "/content",
		                                 "--seed-file",
		                                 FolderPath("seed.json")};
		std::vector<char*> Argv;
		for (std::string& Each : Args)
		{
			Argv.push_back(Each.data());
		}
		Argv.push_back(nullptr);
		const std::string Out = FolderPath("backend.out");
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_addopen(&Actions, 1, Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&Actions, 1, 2);
		const int Spawned = posix_spawn(&BackendPid, Exe.c_str(), &Actions, nullptr, Argv.data(), environ);
		posix_spawn_file_actions_destroy(&Actions);
		if (Spawned != 0)
		{
			BackendPid = -1;
			return false;
		}
		for (const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		     std::chrono::steady_clock::now() < Until;)
		{
			Address = VandrelProgramTests::BackendReadyAddress(ReadText(Out));
			if (!Address.empty())
			{
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		return false;
	}
	// What the back-end printed so far (a line per request: method, path,
	// status and route, never a body).
	std::string BackendOutput() const { return ReadText(FolderPath("backend.out")); }
	size_t BackendLines(const std::string& Text) const
	{
		return VandrelProgramTests::CountOf(BackendOutput(), Text);
	}
	std::string Token(const std::string& Service) const
	{
		return TokenText(ReadText(FolderPath("tokens/" + Service + "-service.token")));
	}
	// One request to the back-end through the engine's HTTP module, the zone's
	// frames running meanwhile (with no zone, the transport alone).
	FReply Call(const std::string& Method, const std::string& Path, const std::string& Body = std::string(),
	            const std::string& Bearer = std::string(),
	            const std::vector<std::pair<std::string, std::string>>& Headers = {})
	{
		auto Reply = std::make_shared<FReply>();
		auto bDone = std::make_shared<bool>(false);
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetVerb(Utf(Method));
		Request->SetURL(Utf(Address + Path));
		Request->SetTimeout(20.0f);
		if (!Body.empty())
		{
			Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
			Request->SetContentAsString(Utf(Body));
		}
		if (!Bearer.empty())
		{
			Request->SetHeader(TEXT("Authorization"), Utf("Bearer " + Bearer));
		}
		for (const auto& [Name, Value] : Headers)
		{
			Request->SetHeader(Utf(Name), Utf(Value));
		}
		Request->OnProcessRequestComplete().BindLambda(
		    [Reply, bDone](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
		    {
			    *bDone = true;
			    Reply->bAnswered = bConnected && Response.IsValid();
			    if (Reply->bAnswered)
			    {
				    Reply->Status = Response->GetResponseCode();
				    Reply->Body = TCHAR_TO_UTF8(*Response->GetContentAsString());
			    }
		    });
		if (!Request->ProcessRequest())
		{
			return FReply();
		}
		if (Driver)
		{
			EXPECT_TRUE(FramesUntil([&] { return *bDone; })) << Method << " " << Path;
		}
		else
		{
			const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
			while (!*bDone && std::chrono::steady_clock::now() < Until)
			{
				FHttpModule::Get().GetHttpManager().Tick(0.0f);
				FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.05);
			}
			EXPECT_TRUE(*bDone) << Method << " " << Path;
		}
		return *Reply;
	}
	// The back-end's kept rows of Kind ("ledger", "encounters", ...).
	std::string Records(const std::string& Kind)
	{
		const FReply Reply = Call("GET", "/test/records/" + Kind);
		EXPECT_EQ(Reply.Status, 200) << Reply.Body;
		return Reply.Body;
	}
	// Every zone-side client against the back-end, answers given up after 2 s.
	std::string BackendIni() const
	{
		const auto Api = [&](const char* Service) { return Address + "/api/" + Service; };
		const auto TokenFile = [&](const char* Service)
		{ return FolderPath(std::string("tokens/") + Service + "-service.token"); };
		std::string Ini =
		    IniSection("/Script/VandrelNet.VandrelAdmissionClient",
		               {{"BaseUrl", Api("character")}, {"RequestTimeoutSeconds", "2"}}) +
		    IniSection("/Script/VandrelNet.VandrelSheetClient",
		               {{"ServiceTokenPath", TokenFile("character")}, {"RequestTimeoutSeconds", "2"}}) +
		    IniSection("/Script/VandrelNet.VandrelContentClient",
		               {{"BaseUrl", Api("content")}, {"RefreshSeconds", "0"}});
		for (const char* Service : {"economy", "ecosystem", "social", "telemetry"})
		{
			static const std::map<std::string, std::string> Sections = {
			    {"economy", "VandrelSettlementClient"},
			    {"ecosystem", "VandrelEncounterClient"},
			    {"social", "VandrelSocialClient"},
			    {"telemetry", "VandrelTelemetryClient"}};
			Ini += IniSection("/Script/VandrelNet." + Sections.at(Service),
			                  {{"BaseUrl", Api(Service)},
			                   {"ServiceTokenPath", TokenFile(Service)},
			                   {"RequestTimeoutSeconds", "2"}});
		}
		for (const char* Each : {"Gather", "Journal", "Choice", "Craft", "Equip", "Experience", "Loot"})
		{
			Ini += IniSection(std::string("/Script/VandrelNet.Vandrel") + Each + "Client",
			                  {{"RequestTimeoutSeconds", "2"}});
		}
		return Ini;
	}
	// Signs Email in, asks for Character's admission ticket, and seats her
	// through the real pre-login and login; null when a step did not go
	// through (under chaos the caller asks again, as a player would).
	AVandrelPlayerController* TrySeat(const std::string& Email, const std::string& Password,
	                                  const std::string& Character, const std::string& Name)
	{
		const FReply Signed = Call("POST", "/api/auth/player/login",
		                           "{\"email\":\"" + Email + "\",\"password\":\"" + Password + "\"}");
		const std::string Access = JsonString(Signed.Body, "access_token");
		if (Signed.Status != 200 || Access.empty())
		{
			return nullptr;
		}
		const FReply Issued =
		    Call("POST", "/api/character/player/characters/" + Character + "/admission", "{}", Access);
		const std::string Ticket = JsonString(Issued.Body, "ticket");
		if (Issued.Status != 201 || Ticket.empty())
		{
			return nullptr;
		}
		FPreLogin PreLogin;
		GameMode->PreLoginAsync(Utf("?Name=" + Name + "?ZoneTicket=" + Ticket), TEXT("127.0.0.1:5000"),
		                        FUniqueNetIdRepl(), PreLogin.Delegate());
		EXPECT_TRUE(FramesUntil([&] { return !PreLogin.Answers.empty(); }));
		if (PreLogin.Answers.empty() || !PreLogin.Answers[0].IsEmpty())
		{
			return nullptr;
		}
		return Login(Utf("?Name=" + Name + "?ZoneTicket=" + Ticket));
	}
	AVandrelPlayerController* TrySeatYsolde()
	{
		return TrySeat("reedsinger@vandrel.test", "local-dev-password", Ysolde, "Ysolde");
	}
	AVandrelPlayerController* TrySeatMaren()
	{
		return TrySeat("tracker@vandrel.test", "local-dev-password-2", Maren, "Maren");
	}
	// Frames of the zone's clocks, barely waiting on the transport, until
	// Condition holds; false after a generous real deadline.
	bool ClocksUntil(const std::function<bool()>& Condition, int32 Seconds = 60)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
		while (!Condition())
		{
			if (std::chrono::steady_clock::now() >= Deadline)
			{
				return false;
			}
			Driver->StepFrames(1);
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.002);
		}
		return true;
	}

	pid_t BackendPid = -1;
	std::string Address;
};
