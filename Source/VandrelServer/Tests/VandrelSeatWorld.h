#pragma once

// A dedicated zone of the test's own process whose every back-end is a
// loopback fake: character-service (admissions and the seat's reads),
// content-service (a bundle with the test's balance rows), telemetry-service
// and social-service, each with its token file; and players seated through
// the real pre-login and login with tickets the fake grants.

#include "HttpManager.h"
#include "HttpModule.h"
#include "LoopbackServiceFake.h"
#include "VandrelBackendRecords.h"
#include "VandrelPlayerState.h"
#include "VandrelZoneWorld.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

class FVandrelSeatWorldTest : public FVandrelZoneWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		Character = &Fake.AddService("character");
		Content = &Fake.AddService("content");
		Telemetry = &Fake.AddService("telemetry");
		Social = &Fake.AddService("social");
		ASSERT_GT(Social->GetPort(), 0) << Fake.GetError();
		Character->On("GET", "/health").Answer(FFakeAnswer::Json(200, "{}"));
		Character->On("POST", "/zone/admissions")
		    .Handle(
		        [this](const FFakeRequest& Request)
		        {
			        std::lock_guard Lock(Mutex);
			        const auto Found = Grants.find(JsonString(Request.Body, "ticket"));
			        return Found != Grants.end() ? Found->second : FFakeAnswer::Json(404, "{}");
		        });
		Telemetry->On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
		for (const char* Name : {"character.token", "telemetry.token", "social.token"})
		{
			std::ofstream(FolderPath(Name)) << "tok-" << Name << "\n";
		}
	}
	std::string SeatIni(const std::string& Extra = "") const
	{
		return IniSection("/Script/VandrelNet.VandrelAdmissionClient",
		                  {{"BaseUrl", Character->GetBaseUrl()}, {"RequestTimeoutSeconds", "2"}}) +
		       IniSection(
		           "/Script/VandrelNet.VandrelSheetClient",
		           {{"ServiceTokenPath", FolderPath("character.token")}, {"RequestTimeoutSeconds", "2"}}) +
		       IniSection("/Script/VandrelNet.VandrelContentClient",
		                  {{"BaseUrl", Content->GetBaseUrl()}, {"RefreshSeconds", "0"}}) +
		       IniSection("/Script/VandrelNet.VandrelTelemetryClient",
		                  {{"BaseUrl", Telemetry->GetBaseUrl()},
		                   {"ServiceTokenPath", FolderPath("telemetry.token")},
		                   {"RequestTimeoutSeconds", "2"}}) +
		       IniSection("/Script/VandrelNet.VandrelSocialClient",
		                  {{"BaseUrl", Social->GetBaseUrl()},
		                   {"ServiceTokenPath", FolderPath("social.token")},
		                   {"RequestTimeoutSeconds", "2"}}) +
		       Extra;
	}
	// Serves the fixture bundle with Rows as version 7, and waits for the zone to hold it.
	void ServeContent(const std::vector<std::pair<std::string, std::string>>& Rows)
	{
		Content->On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
		Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, BundleWith(7, Rows)));
	}
	AVandrelGameMode* StartSeatZone(const std::string& Extra = "", bool bWaitForContent = true)
	{
		AVandrelGameMode* Started = StartZone(SeatIni(Extra));
		if (Started != nullptr && bWaitForContent)
		{
			EXPECT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		}
		return Started;
	}

	// A grant of Character named Name whose ticket names stats version StatsVersion.
	static std::string Grant(const std::string& Character, const std::string& Name, int32 StatsVersion = 7)
	{
		return R"({"account_id":"acct-1","character_id":")" + Character + R"(","name":")" + Name +
		       R"(","calling_id":"weaver","people_id":"rotfolk","arrival_marker":"rot_landing",)"
		       R"("level":3,"stats_version":)" +
		       std::to_string(StatsVersion) +
		       R"(,"appearance":{"base_body":"feminine"},"appearance_revision":2})";
	}
	// Pre-logs a ticket for Character in, logs it in and answers its controller.
	AVandrelPlayerController* Seat(const std::string& Character, const std::string& Name,
	                               int32 StatsVersion = 7)
	{
		const std::string Ticket = "tk-" + std::to_string(++Tickets);
		{
			std::lock_guard Lock(Mutex);
			Grants.insert_or_assign(Ticket, FFakeAnswer::Json(200, Grant(Character, Name, StatsVersion)));
		}
		FPreLogin PreLogin;
		GameMode->PreLoginAsync(Utf("?Name=" + Name + "?ZoneTicket=" + Ticket), TEXT("127.0.0.1:5000"),
		                        FUniqueNetIdRepl(), PreLogin.Delegate());
		EXPECT_TRUE(FramesUntil([&] { return !PreLogin.Answers.empty(); })) << Ticket;
		if (PreLogin.Answers.empty() || !PreLogin.Answers[0].IsEmpty())
		{
			return nullptr;
		}
		return Login(Utf("?Name=" + Name + "?ZoneTicket=" + Ticket));
	}
	// What the engine does when a player's connection goes away: the
	// controller goes, and its end is the game mode's logout.
	static void Leave(AVandrelPlayerController* Controller) { Controller->Destroy(); }
	static AVandrelPlayerState* StateOf(APlayerController* Controller)
	{
		return Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	}

	// Runs frames of the zone until Condition holds, waiting on the HTTP
	// transport between them; false when a generous real deadline passed.
	bool FramesUntil(const std::function<bool()>& Condition)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (std::chrono::steady_clock::now() < Deadline)
		{
			if (Condition())
			{
				return true;
			}
			Driver->StepFrames(1);
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.05);
		}
		return Condition();
	}
	// The requests Service received on Method and Path so far.
	static std::vector<FFakeRequest> Received(const FLoopbackService& Service, const std::string& Method,
	                                          const std::string& Path)
	{
		std::vector<FFakeRequest> Found;
		for (const FFakeRequest& Request : Service.GetRequests())
		{
			if (Request.Method == Method && Request.Path == Path)
			{
				Found.push_back(Request);
			}
		}
		return Found;
	}
	// Frames until Service has received Count requests on Method and Path.
	bool UntilReceived(const FLoopbackService& Service, const std::string& Method, const std::string& Path,
	                   size_t Count)
	{
		return FramesUntil([&] { return Received(Service, Method, Path).size() >= Count; });
	}

	FLoopbackServiceFake Fake;
	FLoopbackService* Character = nullptr;
	FLoopbackService* Content = nullptr;
	FLoopbackService* Telemetry = nullptr;
	FLoopbackService* Social = nullptr;
	std::mutex Mutex;
	std::map<std::string, FFakeAnswer> Grants;
	int32 Tickets = 0;
};
