// The frame every service client of a zone shares: which programs make the
// clients, what a freshly made one holds, what each says when it starts, and
// the shape of every request with its single re-send, against a loopback fake.

#include "HttpManager.h"
#include "HttpModule.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "UObject/Class.h"
#include "UObject/Property.h"
#include "VandrelAdmissionClient.h"
#include "VandrelChoiceClient.h"
#include "VandrelCraftClient.h"
#include "VandrelEncounterClient.h"
#include "VandrelEquipClient.h"
#include "VandrelExperienceClient.h"
#include "VandrelGatherClient.h"
#include "VandrelJournalClient.h"
#include "VandrelLootClient.h"
#include "VandrelSettlementClient.h"
#include "VandrelSheetClient.h"
#include "VandrelSocialClient.h"
#include "VandrelTelemetryClient.h"
#include "VandrelZoneLookups.h"
#include "VandrelZoneRequest.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Every zone-side class, with the ini keys it reads.
struct FZoneClass
{
	UClass* Class;
	std::vector<std::string> Keys;
};

std::vector<FZoneClass> ZoneClasses()
{
	const std::vector<std::string> Timeout{"RequestTimeoutSeconds"};
	const std::vector<std::string> Owner{"BaseUrl", "ServiceTokenPath", "RequestTimeoutSeconds"};
	std::vector<std::string> Telemetry = Owner;
	Telemetry.insert(Telemetry.end(), {"MaxBatch", "MaxPending", "SessionHeartbeatSeconds"});
	return {
	    {UVandrelAdmissionClient::StaticClass(), {"BaseUrl", "RequestTimeoutSeconds"}},
	    {UVandrelSheetClient::StaticClass(), {"RequestTimeoutSeconds", "ServiceTokenPath"}},
	    {UVandrelChoiceClient::StaticClass(), Timeout},
	    {UVandrelCraftClient::StaticClass(), Timeout},
	    {UVandrelEquipClient::StaticClass(), {}},
	    {UVandrelExperienceClient::StaticClass(), Timeout},
	    {UVandrelGatherClient::StaticClass(), Timeout},
	    {UVandrelJournalClient::StaticClass(), Timeout},
	    {UVandrelLootClient::StaticClass(), Timeout},
	    {UVandrelSettlementClient::StaticClass(), Owner},
	    {UVandrelEncounterClient::StaticClass(), Owner},
	    {UVandrelSocialClient::StaticClass(), Owner},
	    {UVandrelTelemetryClient::StaticClass(), Telemetry},
	};
}

using VandrelZoneClients = FZoneClientTest;

TEST_F(VandrelZoneClients, OnlyADedicatedServerMakesThemAndElsewhereTheyLendNothing)
{
	const std::string Ini = ZoneSection("VandrelAdmissionClient", {{"BaseUrl", "http://127.0.0.1:9/"}});
	struct FCase
	{
		EProcessFlavour Flavour;
		bool bMade;
	};
	for (const FCase& Case :
	     {FCase{EProcessFlavour::DedicatedServer, true}, FCase{EProcessFlavour::Development, false},
	      FCase{EProcessFlavour::Client, false}})
	{
		SCOPED_TRACE(static_cast<int>(Case.Flavour));
		StartZone(Ini, Case.Flavour);
		for (const FZoneClass& Each : ZoneClasses())
		{
			const bool bFound = GameInstance->GetSubsystemArray<UGameInstanceSubsystem>().ContainsByPredicate(
			    [&Each](const UGameInstanceSubsystem* Subsystem)
			    { return Subsystem->GetClass() == Each.Class; });
			EXPECT_EQ(bFound, Case.bMade) << Each.Class->GetName().ToUtf8();
		}
		EXPECT_EQ(VandrelNet::GetCharacterServiceUrl(GameInstance),
		          Case.bMade ? FString(TEXT("http://127.0.0.1:9")) : FString());
		EXPECT_EQ(VandrelNet::FindSettlementClient(GameInstance), Client<UVandrelSettlementClient>());
		EXPECT_EQ(VandrelNet::FindSettlementClient(GameInstance) != nullptr, Case.bMade);
		if (Case.bMade)
		{
			// A client finds its lenders through its own game instance.
			EXPECT_EQ(VandrelNet::GetCharacterServiceUrl(Client<UVandrelSheetClient>()),
			          FString(TEXT("http://127.0.0.1:9")));
			EXPECT_EQ(VandrelNet::FindSettlementClient(Client<UVandrelLootClient>()),
			          Client<UVandrelSettlementClient>());
		}
	}
	EXPECT_TRUE(VandrelNet::GetCharacterServiceUrl(nullptr).IsEmpty());
	EXPECT_EQ(VandrelNet::FindSettlementClient(nullptr), nullptr);
	UObject* Loose = NewObject<UVandrelEquipClient>();
	EXPECT_TRUE(VandrelNet::GetCharacterServiceUrl(Loose).IsEmpty()) << "no game instance at all";
	Loose->ConditionalBeginDestroy();
}

TEST_F(VandrelZoneClients, AFreshClientHoldsItsConstructionDefaults)
{
	StartZone("", EProcessFlavour::Development);
	for (const FZoneClass& Each : ZoneClasses())
	{
		SCOPED_TRACE(Each.Class->GetName().ToUtf8());
		EXPECT_EQ(Each.Class->GetConfigSection(), TEXT("/Script/VandrelNet.") + Each.Class->GetName());
		std::vector<std::string> Keys;
		for (FProperty* Property : Each.Class->GetConfigProperties())
		{
			Keys.push_back(Property->GetName().ToUtf8());
		}
		std::sort(Keys.begin(), Keys.end());
		std::vector<std::string> Expected = Each.Keys;
		std::sort(Expected.begin(), Expected.end());
		EXPECT_EQ(Keys, Expected);
		EXPECT_FALSE(Each.Class->GetDefaultObject<UVandrelZoneClient>()->ShouldCreateSubsystem(GameInstance))
		    << "not in this process";
	}

	const auto Fresh = [this](auto* Made) { return Made; };
	UVandrelAdmissionClient* Admission = Fresh(NewObject<UVandrelAdmissionClient>(GameInstance));
	EXPECT_EQ(Admission->GetRequestTimeoutSeconds(), 3.0f);
	EXPECT_TRUE(Admission->GetBaseUrl().IsEmpty());
	for (UClass* Class : {UVandrelChoiceClient::StaticClass(), UVandrelCraftClient::StaticClass(),
	                      UVandrelEquipClient::StaticClass(), UVandrelExperienceClient::StaticClass(),
	                      UVandrelGatherClient::StaticClass(), UVandrelJournalClient::StaticClass(),
	                      UVandrelLootClient::StaticClass(), UVandrelSheetClient::StaticClass(),
	                      UVandrelSettlementClient::StaticClass(), UVandrelEncounterClient::StaticClass(),
	                      UVandrelSocialClient::StaticClass(), UVandrelTelemetryClient::StaticClass()})
	{
		EXPECT_EQ(NewObject<UVandrelZoneClient>(GameInstance, Class)->GetRequestTimeoutSeconds(), 5.0f)
		    << Class->GetName().ToUtf8();
	}

	struct FOwner
	{
		UVandrelServiceTokenOwner* Client;
		const TCHAR* TokenPath;
		const TCHAR* BaseUrl;
	};
	const FOwner Owners[] = {
	    {NewObject<UVandrelSheetClient>(GameInstance), TEXT("/etc/vandrel/character-service.token"), nullptr},
	    {NewObject<UVandrelSettlementClient>(GameInstance), TEXT("/etc/vandrel/economy-service.token"),
	     TEXT("http://127.0.0.1:8004")},
	    {NewObject<UVandrelEncounterClient>(GameInstance), TEXT("/etc/vandrel/ecosystem-service.token"),
	     TEXT("http://127.0.0.1:8006")},
	    {NewObject<UVandrelSocialClient>(GameInstance), TEXT("/etc/vandrel/social-service.token"),
	     TEXT("http://127.0.0.1:8003")},
	    {NewObject<UVandrelTelemetryClient>(GameInstance), TEXT("/etc/vandrel/telemetry-service.token"),
	     TEXT("http://127.0.0.1:8007")},
	};
	for (const FOwner& Owner : Owners)
	{
		EXPECT_EQ(Owner.Client->GetServiceTokenPath(), FString(Owner.TokenPath));
		EXPECT_TRUE(Owner.Client->GetServiceToken().IsEmpty()) << "empty until the token is read";
		EXPECT_EQ(Owner.Client->GetServiceTokenStamp(), FDateTime::MinValue());
		if (Owner.BaseUrl != nullptr)
		{
			EXPECT_EQ(static_cast<UVandrelServiceAddressOwner*>(Owner.Client)->GetBaseUrl(),
			          FString(Owner.BaseUrl));
		}
	}
	const UVandrelTelemetryClient* Telemetry = NewObject<UVandrelTelemetryClient>(GameInstance);
	EXPECT_EQ(Telemetry->GetMaxBatch(), 200);
	EXPECT_EQ(Telemetry->GetMaxPending(), 2000);
	EXPECT_EQ(Telemetry->GetSessionHeartbeatSeconds(), 300.0f);

	const UVandrelSheetClient* Sheet = NewObject<UVandrelSheetClient>(GameInstance);
	for (const int64 Counter :
	     {Sheet->DeparturesRecorded, Sheet->DeparturesRefused, Sheet->DeparturesUnanswered,
	      Sheet->PositionSavesRecorded, Sheet->PositionSavesRefused, Sheet->PositionSavesUnanswered,
	      Sheet->DeparturesInFlight, Sheet->PositionSavesInFlight})
	{
		EXPECT_EQ(Counter, 0);
	}
}

TEST_F(VandrelZoneClients, EachSaysAtStartWhatItSendsWithAndWhereTrailingSlashesAreDropped)
{
	WriteFile("character.token", "tok-character\n", Stamp(1));
	WriteFile("social.token", "tok-social", Stamp(1));
	StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", "http://127.0.0.1:1///"}}) +
	          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}) +
	          ZoneSection("VandrelChoiceClient", {{"RequestTimeoutSeconds", "2.5"}}) +
	          ZoneSection("VandrelEquipClient", {{"RequestTimeoutSeconds", "9"}}) +
	          ZoneSection("VandrelSettlementClient", {{"BaseUrl", "/"}, {"RequestTimeoutSeconds", "4"}}) +
	          ZoneSection("VandrelEncounterClient", {{"BaseUrl", "http://127.0.0.1:2//"}}) +
	          ZoneSection("VandrelSocialClient", {{"BaseUrl", "http://127.0.0.1:3"},
	                                              {"ServiceTokenPath", FilePath("social.token")}}) +
	          ZoneSection("VandrelTelemetryClient", {{"BaseUrl", "http://127.0.0.1:4/"},
	                                                 {"RequestTimeoutSeconds", "1.5"},
	                                                 {"MaxBatch", "50"},
	                                                 {"MaxPending", "500"},
	                                                 {"SessionHeartbeatSeconds", "120"}}));

	const FString Lines[] = {
	    NetLine("", TEXT("admissions: character-service at http://127.0.0.1:1")),
	    NetLine("", TEXT("sheets: a service token was read from ") + File("character.token") +
	                    TEXT("; character-service at http://127.0.0.1:1")),
	    NetLine("", TEXT("choices: the choice client is up; it posts with the sheet client's bearer to the "
	                     "admission client's address, timeout 2.5 s")),
	    NetLine(
	        "",
	        TEXT("crafts: the craft client is up; it sends with the sheet client's bearer to the admission "
	             "client's address, timeout 5.0 s")),
	    NetLine("",
	            TEXT("equip: the equip client is up; it wears and reads with the sheet client's character "
	                 "token, timeout 5.0 s")),
	    NetLine("",
	            TEXT("experience: the experience client is up; it awards with the sheet client's character "
	                 "token, timeout 5.0 s")),
	    NetLine("",
	            TEXT("gather: the gather client is up; it gathers with the sheet client's character token, "
	                 "timeout 5.0 s")),
	    NetLine(
	        "",
	        TEXT("journal: the journal client is up; it reads and writes with the sheet client's bearer to "
	             "the admission client's address, timeout 5.0 s")),
	    NetLine("",
	            TEXT("loot: the loot client is up; it draws, links and forfeits with the settlement client's "
	                 "economy token and takes with the sheet client's, timeout 5.0 s")),
	    NetLine(
	        "Error",
	        TEXT("settlements: no BaseUrl is configured -- set BaseUrl of "
	             "[/Script/VandrelNet.VandrelSettlementClient] in the zone's Game.ini to economy-service's "
	             "address, QUOTED, because an unquoted // is a comment (see \"A zone's services\" in "
	             "Source/VandrelNet/VandrelNet.md). No act this zone answers will be settled with "
	             "economy-service.")),
	    NetLine("", TEXT("encounters: ecosystem-service at http://127.0.0.1:2")),
	    NetLine("", TEXT("chat: social-service at http://127.0.0.1:3")),
	    NetLine("", TEXT("chat: a service token was read from ") + File("social.token")),
	    NetLine(
	        "",
	        TEXT("telemetry: telemetry-service at http://127.0.0.1:4, timeout 1.5 s, batches of up to 50, "
	             "queue bound 500, session heartbeat every 120 s")),
	};
	for (const FString& Line : Lines)
	{
		EXPECT_EQ(Log.CountLine(Line), 1) << Line.ToUtf8();
	}
	const TArray<FString> All = Log.GetLines();
	EXPECT_LT(All.IndexOfByKey(Lines[0]), All.IndexOfByKey(Lines[1]))
	    << "the sheet client starts after the admission client it reads its address from";
	EXPECT_EQ(Client<UVandrelAdmissionClient>()->GetBaseUrl(), FString(TEXT("http://127.0.0.1:1")));
	EXPECT_TRUE(Client<UVandrelSettlementClient>()->GetBaseUrl().IsEmpty());
	EXPECT_EQ(Client<UVandrelTelemetryClient>()->GetBaseUrl(), FString(TEXT("http://127.0.0.1:4")));
	EXPECT_EQ(Client<UVandrelEquipClient>()->GetRequestTimeoutSeconds(), 5.0f)
	    << "the equip client reads no configuration";
	EXPECT_EQ(Client<UVandrelSettlementClient>()->GetRequestTimeoutSeconds(), 4.0f);
	EXPECT_EQ(Client<UVandrelSheetClient>()->GetServiceToken(), FString(TEXT("Bearer tok-character")));

	// The social client can be pointed elsewhere later, and is at once.
	Log.Clear();
	Client<UVandrelSocialClient>()->Configure(TEXT("http://127.0.0.1:5//"), FString(), 0.5f);
	EXPECT_EQ(Client<UVandrelSocialClient>()->GetBaseUrl(), FString(TEXT("http://127.0.0.1:5")));
	EXPECT_EQ(Client<UVandrelSocialClient>()->GetRequestTimeoutSeconds(), 0.5f);
	EXPECT_TRUE(Client<UVandrelSocialClient>()->GetServiceToken().IsEmpty());
	EXPECT_TRUE(Log.HasLine(NetLine("", TEXT("chat: social-service at http://127.0.0.1:5"))));
	EXPECT_EQ(Log.CountContaining(TEXT("chat: no service token ((no path configured): no token path is "
	                                   "configured at all)")),
	          1);
}

TEST_F(VandrelZoneClients, ATokenFileIsUsedOnlyWhenItHoldsOneToken)
{
	struct FCase
	{
		const char* Content;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
	    {"tok\n  ", TEXT("Bearer tok")},
	    {"  \t eyJhbGciOi.J9-_~+/=  \r\n", TEXT("Bearer eyJhbGciOi.J9-_~+/=")},
	    {"", TEXT("")},
	    {" \n\t ", TEXT("")},
	    {"two words", TEXT("")},
	    {"tok\r\nX-Injected: yes", TEXT("")},
	    {"-----BEGIN PRIVATE KEY-----\nMIIE\n-----END PRIVATE KEY-----\n", TEXT("")},
	    {"tok\x01", TEXT("")},
	    {"t\xC3\xB6k", TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelZoneRequest::MakeBearer(Utf(Case.Content)), FString(Case.Expected)) << Case.Content;
	}
}

TEST_F(VandrelZoneClients, RequestsHaveOneShapeWithIdentifiersEscaped)
{
	FLoopbackServiceFake Fake;
	FLoopbackService& Service = Fake.AddService("character");
	Service.On("GET", "/characters/{}")
	    .Answer(FFakeAnswer::Json(200, "{}").WithHeader("Idempotency-Replayed", "TRUE"));
	Service.On("POST", "/characters/{}/departure")
	    .Answer(FFakeAnswer::Json(204, "").WithHeader("Idempotency-Replayed", "yes"))
	    .Answer(FFakeAnswer::Json(409, "{}"));
	const FString Address = VandrelZoneRequest::NormaliseAddress(Utf(Service.GetBaseUrl()) + TEXT("/"));

	TArray<FVandrelZoneAnswer> Answers;
	const auto Keep = [&Answers](const FVandrelZoneAnswer& Answer) { Answers.Add(Answer); };
	const FString Odd = Utf("a/b?c#d..%2F \xC3\xA9");
	ASSERT_TRUE(VandrelZoneRequest::Start(
	    FVandrelZoneRequest::Get(Address, FVandrelRoute(TEXT("/characters/")).Id(Odd), TEXT("Bearer tok"),
	                             5.0f),
	    Keep));
	FVandrelZoneRequest Write = FVandrelZoneRequest::Post(
	    Address, FVandrelRoute(TEXT("/characters/")).Id(TEXT("c-1")).Then(TEXT("/departure")),
	    TEXT("{\"a\":1}"), TEXT("Bearer tok"), 5.0f);
	Write.IdempotencyKey = TEXT("key-1");
	ASSERT_TRUE(VandrelZoneRequest::Start(Write, Keep));
	FVandrelZoneRequest Keyless = Write;
	Keyless.IdempotencyKey.Empty();
	Keyless.Authorization.Empty();
	ASSERT_TRUE(VandrelZoneRequest::Start(Keyless, Keep));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Answers] { return Answers.Num() == 3; }));

	std::vector<FFakeRequest> Requests = Service.GetRequests();
	ASSERT_EQ(Requests.size(), 3u);
	std::sort(Requests.begin(), Requests.end(),
	          [](const FFakeRequest& A, const FFakeRequest& B)
	          {
		          return std::make_pair(A.Method, A.Header("Idempotency-Key")) >
		                 std::make_pair(B.Method, B.Header("Idempotency-Key"));
	          });
	const auto Names = [](const FFakeRequest& Request)
	{
		std::vector<std::string> Found;
		for (const auto& Header : Request.Headers)
		{
			if (Header.first != "Host" && Header.first != "Content-Length")
			{
				Found.push_back(Header.first);
			}
		}
		return Found;
	};
	const FFakeRequest& Get = Requests[2];
	EXPECT_EQ(Get.Method, "GET");
	EXPECT_EQ(Get.Path, "/characters/a%2Fb%3Fc%23d%2E%2E%252F%20%C3%A9") << "one segment, whatever it holds";
	EXPECT_EQ(Names(Get), (std::vector<std::string>{"Accept", "Authorization"}));
	EXPECT_EQ(Get.Header("Accept"), "application/json");
	EXPECT_EQ(Get.Header("Authorization"), "Bearer tok");
	EXPECT_TRUE(Get.Body.empty());
	const FFakeRequest& Keyed = Requests[0];
	EXPECT_EQ(Keyed.Path, "/characters/c-1/departure");
	EXPECT_EQ(Names(Keyed),
	          (std::vector<std::string>{"Accept", "Authorization", "Content-Type", "Idempotency-Key"}));
	EXPECT_EQ(Keyed.Header("Content-Type"), "application/json");
	EXPECT_EQ(Keyed.Header("Idempotency-Key"), "key-1");
	EXPECT_EQ(Keyed.Body, "{\"a\":1}");
	EXPECT_EQ(Names(Requests[1]), (std::vector<std::string>{"Accept", "Content-Type"}));

	int32 Replayed = 0;
	for (const FVandrelZoneAnswer& Answer : Answers)
	{
		EXPECT_TRUE(Answer.bAnswered);
		EXPECT_FALSE(Answer.bRetried);
		Replayed += Answer.bReplayed ? 1 : 0;
		if (Answer.HttpStatus == 200)
		{
			EXPECT_TRUE(Answer.bReplayed) << "\"TRUE\" is a replay";
		}
	}
	EXPECT_EQ(Replayed, 1) << "\"yes\" and no header are not";
}

TEST(VandrelRoute, QueryValuesAreEscapedAsIdentifiersAreAndJoinedInOrder)
{
	struct FCase
	{
		const char* Reader;
		const char* Expected;
	};
	const FCase Cases[] = {
	    {"61e5deac-2f4a-4b8c-9d1e-000000000002",
	     "/chat/channels/c%2F1/messages?reader_id=61e5deac-2f4a-4b8c-9d1e-000000000002&limit=200"},
	    {"r&limit=1", "/chat/channels/c%2F1/messages?reader_id=r%26limit%3D1&limit=200"},
	    {"a+b c#d?e", "/chat/channels/c%2F1/messages?reader_id=a%2Bb%20c%23d%3Fe&limit=200"},
	    {"", "/chat/channels/c%2F1/messages?reader_id=&limit=200"},
	    {"\xC3\xA9..", "/chat/channels/c%2F1/messages?reader_id=%C3%A9%2E%2E&limit=200"},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelRoute Route = FVandrelRoute(TEXT("/chat/channels/"))
		                                .Id(TEXT("c/1"))
		                                .Then(TEXT("/messages"))
		                                .Query(TEXT("reader_id"), Utf(Case.Reader))
		                                .Query(TEXT("limit"), TEXT("200"));
		EXPECT_EQ(Route.ToString(), Utf(Case.Expected)) << Case.Reader;
	}
	EXPECT_EQ(FVandrelRoute(TEXT("/a")).Query(TEXT("q"), TEXT("1")).ToString(), FString(TEXT("/a?q=1")));
}

TEST_F(VandrelZoneClients, OnlySilenceIsSentOnceMoreAndAGoneOwnerEndsIt)
{
	StartZone("");
	UObject* Owner = Client<UVandrelChoiceClient>();
	ASSERT_NE(Owner, nullptr);
	FLoopbackServiceFake Fake;
	FLoopbackService& Service = Fake.AddService("character");
	Service.On("POST", "/silent").Answer(FFakeAnswer::Never());
	Service.On("POST", "/once").Answer(FFakeAnswer::Never()).Answer(FFakeAnswer::Json(201, "{}"));
	Service.On("POST", "/busy").Answer(FFakeAnswer::Json(503, "{}"));
	const FString Address = Utf(Service.GetBaseUrl());

	struct FCase
	{
		const TCHAR* Route;
		size_t Sends;
		bool bAnswered;
		int32 Status;
		bool bRetried;
	};
	const FCase Cases[] = {
	    {TEXT("/silent"), 2, false, 0, true},
	    {TEXT("/once"), 2, true, 201, true},
	    {TEXT("/busy"), 1, true, 503, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Route).ToUtf8());
		Fake.ClearRequests();
		Log.Clear();
		FVandrelZoneRequest Request = FVandrelZoneRequest::Post(Address, FVandrelRoute(Case.Route),
		                                                        TEXT("{\"n\":2}"), TEXT("Bearer one"), 1.0f);
		Request.IdempotencyKey = TEXT("k-7");
		int32 Finals = 0;
		FVandrelZoneAnswer Final;
		ASSERT_TRUE(VandrelZoneRequest::StartWithOneResend(
		    Owner, Request, TEXT("test: nothing answered; retrying once under the same key"),
		    [&](const FVandrelZoneAnswer& Answer)
		    {
			    ++Finals;
			    Final = Answer;
		    },
		    [](FVandrelZoneRequest& Again) { Again.Authorization = TEXT("Bearer two"); }));
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Finals] { return Finals > 0; }));
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Finals, 1);
		EXPECT_EQ(Final.bAnswered, Case.bAnswered);
		EXPECT_EQ(Final.HttpStatus, Case.Status);
		EXPECT_EQ(Final.bRetried, Case.bRetried);
		const std::vector<FFakeRequest> Sent = Service.GetRequests();
		ASSERT_EQ(Sent.size(), Case.Sends);
		EXPECT_EQ(Log.CountLine(
		              NetLine("Warning", TEXT("test: nothing answered; retrying once under the same key"))),
		          Case.Sends == 2 ? 1 : 0);
		for (const FFakeRequest& Each : Sent)
		{
			EXPECT_EQ(Each.Body, "{\"n\":2}");
			EXPECT_EQ(Each.Header("Idempotency-Key"), "k-7");
		}
		EXPECT_EQ(Sent.back().Header("Authorization"), Case.Sends == 2 ? "Bearer two" : "Bearer one")
		    << "a borrower takes its bearer afresh for the re-send";
	}

	// The owner goes while the first send waits: nothing is sent again and
	// nobody hears of it.
	Fake.ClearRequests();
	int32 Finals = 0;
	ASSERT_TRUE(VandrelZoneRequest::StartWithOneResend(
	    Owner,
	    FVandrelZoneRequest::Post(Address, FVandrelRoute(TEXT("/silent")), TEXT("{}"), FString(), 0.25f),
	    TEXT("test: retrying"), [&Finals](const FVandrelZoneAnswer&) { ++Finals; }));
	ASSERT_TRUE(Fake.WaitForRequests(1, std::chrono::seconds(10)));
	StopZone();
	// The first send times out and completes into an owner that is gone.
	FHttpManager& Http = FHttpModule::Get().GetHttpManager();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Http] { return Http.GetNumRequestsOnTheWire() == 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Http.GetNumRequestsOnTheWire(), 0);
	EXPECT_EQ(Finals, 0);
	EXPECT_EQ(Service.GetRequests().size(), 1u);
	EXPECT_EQ(Log.CountLine(NetLine("Warning", TEXT("test: retrying"))), 0);
}
} // namespace
