// The zone-side service clients under chaos: a dedicated zone of this
// process, on the test driver's clocks, plays a script of acts (gathers,
// purchases and sales with their settlements, talks and a choice, the
// telemetry of the session, the zone's chat channel, a departure) against the
// local back-end while its test mode drops, holds, cuts and fails requests at
// random from a fixed seed. Then the faults stop, the zone's pump runs until
// nothing is owed, and what the back-end holds is checked against what the
// zone counted: no act applied twice, and every act that must happen
// eventually recorded once. VANDREL_CHAOS_SEED replaces the seed (the test
// prints the one it ran with, so a failure can be replayed).

#include "UObject/ClassBuilder.h"
#include "VandrelActsWorld.h"
#include "VandrelSettlementClient.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTelemetryClient.h"
#include "VandrelVendorAnswer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

extern char** environ;

// Keeps the answers of the acts the script makes.
class UVandrelServerTestChaosListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestChaosListener, UObject)

public:
	int32 Talks = 0;
	int32 Trades = 0;
	void HandleTalk(const FVandrelTalkAnswer&) { ++Talks; }
	void HandleVendor(const FVandrelVendorAnswer&) { ++Trades; }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestChaosListener, VandrelServerTests)
{
	Class.Function(TEXT("HandleTalk"), &UVandrelServerTestChaosListener::HandleTalk);
	Class.Function(TEXT("HandleVendor"), &UVandrelServerTestChaosListener::HandleVendor);
}

namespace
{
const std::string Ysolde = "c0ffee00-0000-4000-8000-000000000001";
const FName Harbourmaster(TEXT("npc_harbourmaster"));
const FName Counter(TEXT("vend_dezazar_harbour"));
const FName Reed(TEXT("mat_reed_fibre"));

uint64_t ChaosSeed()
{
	const char* Given = std::getenv("VANDREL_CHAOS_SEED");
	return Given != nullptr && *Given != '\0' ? std::strtoull(Given, nullptr, 10) : 20261228ULL;
}

struct FReply
{
	bool bAnswered = false;
	int32 Status = 0;
	std::string Body;
};
} // namespace

class VandrelZoneChaos : public FVandrelActsWorldTest
{
protected:
	// The zone stops first, then the back-end, and only then the scratch
	// folder (its database among them) goes.
	void TearDown() override
	{
		StopZone();
		if (BackendPid > 0)
		{
			kill(BackendPid, SIGTERM);
			int Status = 0;
			waitpid(BackendPid, &Status, 0);
		}
		FVandrelActsWorldTest::TearDown();
	}
	// Starts the local back-end in test mode in the scratch folder; false
	// unless it said it listens within the deadline.
	bool StartBackend()
	{
		const std::string Exe = VANDREL_BACKEND_EXE;
		const std::string Data = VANDREL_BACKEND_DIR;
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
		                                 Data + "/seed/seed.json"};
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
		const std::string Mark = "VandrelLocalBackend ready: ";
		for (const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		     std::chrono::steady_clock::now() < Until;)
		{
			const std::string Text = ReadText(Out);
			const size_t At = Text.find(Mark);
			if (At != std::string::npos && Text.find(' ', At + Mark.size()) != std::string::npos)
			{
				const size_t Start = At + Mark.size();
				Address = Text.substr(Start, Text.find(' ', Start) - Start);
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		return false;
	}
	std::string Token(const std::string& Service) const
	{
		std::string Text = ReadText(FolderPath("tokens/" + Service + "-service.token"));
		while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
		{
			Text.pop_back();
		}
		return Text;
	}
	// One request to the back-end through the engine's HTTP module, the zone's frames running meanwhile.
	FReply Call(const std::string& Method, const std::string& Path, const std::string& Body = std::string(),
	            const std::string& Bearer = std::string())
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
		EXPECT_TRUE(FramesUntil([&] { return *bDone; })) << Method << " " << Path;
		return *Reply;
	}
	// The text after "Name":" in Body, up to the next quote.
	static std::string Field(const std::string& Body, const std::string& Name)
	{
		const std::string Mark = "\"" + Name + "\":\"";
		const size_t At = Body.find(Mark);
		if (At == std::string::npos)
		{
			return std::string();
		}
		const size_t Start = At + Mark.size();
		return Body.substr(Start, Body.find('"', Start) - Start);
	}
	static size_t Occurrences(const std::string& Text, const std::string& Part)
	{
		size_t Count = 0;
		for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size()))
		{
			++Count;
		}
		return Count;
	}
	std::string ZoneIni() const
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
		               {{"BaseUrl", Api("content")}, {"RefreshSeconds", "0"}}) +
		    IniSection("/Script/VandrelNet.VandrelSettlementClient",
		               {{"BaseUrl", Api("economy")},
		                {"ServiceTokenPath", TokenFile("economy")},
		                {"RequestTimeoutSeconds", "2"}}) +
		    IniSection("/Script/VandrelNet.VandrelEncounterClient",
		               {{"BaseUrl", Api("ecosystem")},
		                {"ServiceTokenPath", TokenFile("ecosystem")},
		                {"RequestTimeoutSeconds", "2"}}) +
		    IniSection("/Script/VandrelNet.VandrelSocialClient", {{"BaseUrl", Api("social")},
		                                                          {"ServiceTokenPath", TokenFile("social")},
		                                                          {"RequestTimeoutSeconds", "2"}}) +
		    IniSection("/Script/VandrelNet.VandrelTelemetryClient",
		               {{"BaseUrl", Api("telemetry")},
		                {"ServiceTokenPath", TokenFile("telemetry")},
		                {"RequestTimeoutSeconds", "2"}});
		for (const char* Each : {"Gather", "Journal", "Choice", "Craft", "Equip", "Experience", "Loot"})
		{
			Ini += IniSection(std::string("/Script/VandrelNet.Vandrel") + Each + "Client",
			                  {{"RequestTimeoutSeconds", "2"}});
		}
		return Ini;
	}
	// Signs Ysolde's account in, asks for her admission ticket, and seats her
	// through the real pre-login; under chaos each step is asked again until
	// it goes through (a refused join as a player would, with a new ticket).
	AVandrelPlayerController* SeatYsolde()
	{
		for (int32 Try = 0; Try < 20; ++Try)
		{
			if (AVandrelPlayerController* Seated = TrySeatYsolde())
			{
				return Seated;
			}
		}
		return nullptr;
	}
	AVandrelPlayerController* TrySeatYsolde()
	{
		const FReply Signed = Call("POST", "/api/auth/player/login",
		                           R"({"email":"reedsinger@vandrel.test","password":"local-dev-password"})");
		const std::string Access = Field(Signed.Body, "access_token");
		if (Signed.Status != 200 || Access.empty())
		{
			return nullptr;
		}
		const FReply Issued =
		    Call("POST", "/api/character/player/characters/" + Ysolde + "/admission", "{}", Access);
		const std::string Ticket = Field(Issued.Body, "ticket");
		if (Issued.Status != 201 || Ticket.empty())
		{
			return nullptr;
		}
		FPreLogin PreLogin;
		GameMode->PreLoginAsync(Utf("?Name=Ysolde?ZoneTicket=" + Ticket), TEXT("127.0.0.1:5000"),
		                        FUniqueNetIdRepl(), PreLogin.Delegate());
		EXPECT_TRUE(FramesUntil([&] { return !PreLogin.Answers.empty(); }));
		if (PreLogin.Answers.empty() || !PreLogin.Answers[0].IsEmpty())
		{
			return nullptr;
		}
		return Login(Utf("?Name=Ysolde?ZoneTicket=" + Ticket));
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
	int64 Traded() const { return GameMode->VendorRequests[0][0] + GameMode->VendorRequests[1][0]; }

	pid_t BackendPid = -1;
	std::string Address;
};

TEST_F(VandrelZoneChaos, UnderRandomFaultsNoActLandsTwiceAndWhatIsOwedIsRecordedOnceTheyStop)
{
	const uint64_t Seed = ChaosSeed();
	std::printf("chaos seed %llu (set VANDREL_CHAOS_SEED to replay another)\n",
	            static_cast<unsigned long long>(Seed));
	ASSERT_TRUE(StartBackend()) << ReadText(FolderPath("backend.out"));
	ASSERT_NE(StartZone(ZoneIni(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Harbour")),
	          nullptr);
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
	ASSERT_EQ(GameMode->PeopleStanding, 1);
	std::vector<AVandrelGatherNode*> Beds;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Beds.push_back(Node(*FString::Printf(TEXT("dezazar_reed_bed_%d"), Index + 1),
		                    FVector(600.0 + 20.0 * Index, 100.0, 0.0)));
	}
	AVandrelPlayerController* Controller = SeatYsolde();
	ASSERT_NE(Controller, nullptr) << ReadText(FolderPath("backend.out"));
	AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	HoldStill(Pawn);
	Pawn->SetActorLocation(FVector(550.0, 50.0, 97.0));
	ASSERT_TRUE(FramesUntil([&] { return StateOf(Controller)->GetBag().Version >= 1; }));
	auto* Heard = NewObject<UVandrelServerTestChaosListener>();
	Controller->OnTalkAnswered.AddDynamic(Heard, &UVandrelServerTestChaosListener::HandleTalk);
	Controller->OnVendorAnswered.AddDynamic(Heard, &UVandrelServerTestChaosListener::HandleVendor);
	FPlayer Player;
	Player.Controller = Controller;
	Player.Pawn = Pawn;
	Listen(Player);

	const FReply On = Call("POST", "/test/chaos",
	                       "{\"seed\":" + std::to_string(Seed) + ",\"rate\":0.3,\"hang_seconds\":2.5}");
	ASSERT_EQ(On.Status, 200) << On.Body;

	int32 Granted = 0;
	// The script: each act waits for its answer (the zone answers every act
	// once, whatever the service did), then the next.
	for (int32 Round = 0; Round < 4; ++Round)
	{
		const size_t Gathers = Player.Listener->Gathers.size();
		Controller->ServerRequestGather(Beds[Round]);
		ASSERT_TRUE(ClocksUntil([&] { return Player.Listener->Gathers.size() > Gathers; })) << Round;
		Granted += Player.Listener->Gathers.back().Reason.IsNone() ? 1 : 0;

		const int32 Trades = Heard->Trades;
		Controller->ServerRequestVendorPurchase(Counter, Reed, 1);
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Trades > Trades; })) << Round;
		Controller->ServerRequestVendorSale(Counter, TEXT("00000000-0000-4000-8000-000000000101"), 1);
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Trades > Trades + 1; })) << Round;

		const int32 Talks = Heard->Talks;
		Controller->ServerRequestTalk(Harbourmaster);
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Talks > Talks; })) << Round;
		Controller->ServerRequestTalkChoice(Harbourmaster, FName(TEXT("choice_fixture")),
		                                    FName(TEXT("opt_first")));
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Talks > Talks + 1; })) << Round;
		GameMode->PumpZone();
	}

	// A logout and a join again, still under chaos: the departure is sent
	// once and never again, and the new seat reads what it needs afresh.
	const int64 Departures =
	    GameMode->DeparturesWithPosition + GameMode->DeparturesWithoutPosition + GameMode->DeparturesNotSent;
	Leave(Controller);
	ASSERT_TRUE(ClocksUntil(
	    [&]
	    {
		    return GameMode->DeparturesWithPosition + GameMode->DeparturesWithoutPosition +
		               GameMode->DeparturesNotSent >
		           Departures;
	    }));
	Controller = SeatYsolde();
	ASSERT_NE(Controller, nullptr) << "seated again under chaos within twenty tries";
	Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	HoldStill(Pawn);
	Pawn->SetActorLocation(FVector(550.0, 50.0, 97.0));
	Controller->OnTalkAnswered.AddDynamic(Heard, &UVandrelServerTestChaosListener::HandleTalk);
	Controller->OnVendorAnswered.AddDynamic(Heard, &UVandrelServerTestChaosListener::HandleVendor);
	Player.Controller = Controller;
	Player.Pawn = Pawn;
	Listen(Player);

	// The faults stop; the choice is pressed once more (a replay when an
	// earlier press landed unheard), and the pump runs until nothing is owed.
	const FReply Served = Call("GET", "/test/chaos");
	const size_t ServedAt = Served.Body.find("\"served\":");
	const long long Faults =
	    ServedAt == std::string::npos ? 0 : std::atoll(Served.Body.c_str() + ServedAt + 9);
	EXPECT_GT(Faults, 0) << Served.Body;
	ASSERT_EQ(Call("DELETE", "/test/chaos").Status, 200);
	const int32 Talks = Heard->Talks;
	Controller->ServerRequestTalk(Harbourmaster);
	ASSERT_TRUE(ClocksUntil([&] { return Heard->Talks > Talks; }));
	Controller->ServerRequestTalkChoice(Harbourmaster, FName(TEXT("choice_fixture")),
	                                    FName(TEXT("opt_first")));
	ASSERT_TRUE(ClocksUntil([&] { return Heard->Talks > Talks + 1; }));
	EXPECT_GE(GameMode->Choices[1] + GameMode->Choices[2], 1) << "recorded or replayed once the faults stop";
	UVandrelTelemetryClient* Telemetry = Client<UVandrelTelemetryClient>();
	ASSERT_NE(Telemetry, nullptr);
	ASSERT_TRUE(ClocksUntil(
	    [&]
	    {
		    GameMode->PumpZone();
		    return GameMode->GetPendingSettlements().IsEmpty() && !GameMode->GetZoneChannelId().IsEmpty() &&
		           Telemetry->GetPending().IsEmpty() && GameMode->TelemetryBatchesInFlight() == 0;
	    }))
	    << "settlements " << GameMode->GetPendingSettlements().Num() << ", telemetry "
	    << Telemetry->GetPending().Num();
	// The zone reads the bag once more, with nothing failing, and shows what the back-end holds.
	GameMode->RequestBag(Controller);
	const int32 BagVersion = StateOf(Controller)->GetBag().Version;
	ASSERT_TRUE(ClocksUntil([&] { return StateOf(Controller)->GetBag().Version > BagVersion; }));

	const std::string Character = Token("character");
	const FReply Inventory = Call("GET", "/api/character/characters/" + Ysolde + "/inventory", "", Character);
	ASSERT_EQ(Inventory.Status, 200) << Inventory.Body;
	int32 ZoneReeds = 0;
	for (const FVandrelBagStack& Stack : StateOf(Controller)->GetBag().Stacks)
	{
		ZoneReeds += Stack.ItemId == Reed ? Stack.Quantity : 0;
	}
	const FReply Ledger = Call("GET", "/test/records/ledger");
	ASSERT_EQ(Ledger.Status, 200);
	const FReply Mutations = Call("GET", "/test/records/mutations");
	ASSERT_EQ(Mutations.Status, 200);
	const FReply Events = Call("GET", "/test/records/telemetry_events");
	ASSERT_EQ(Events.Status, 200);
	const FReply Counts = Call("GET", "/test/records");
	ASSERT_EQ(Counts.Status, 200);

	// Each traded act's claim settled exactly once: one ledger entry per
	// trade the zone counted traded, none for one that was not.
	EXPECT_EQ(static_cast<int64>(Occurrences(Ledger.Body, "\"entry_id\"")), Traded()) << Ledger.Body;
	// Every trade the zone counted traded was recorded once; one answered
	// unanswered may have landed, and nothing landed beyond those.
	EXPECT_GE(static_cast<int64>(Occurrences(Mutations.Body, "\"operation\":\"vendor_")), Traded())
	    << Mutations.Body;
	EXPECT_LE(static_cast<int64>(Occurrences(Mutations.Body, "\"operation\":\"vendor_")),
	          Traded() + GameMode->VendorRequests[0][2] + GameMode->VendorRequests[1][2]);
	// The bag the zone shows is the back-end's, so no act shows twice in it.
	int64 BackendReeds = 0;
	for (size_t At = Inventory.Body.find("\"item_id\":\"mat_reed_fibre\""); At != std::string::npos;
	     At = Inventory.Body.find("\"item_id\":\"mat_reed_fibre\"", At + 1))
	{
		const size_t Quantity = Inventory.Body.find("\"quantity\":", At);
		BackendReeds += std::atoll(Inventory.Body.c_str() + Quantity + 11);
	}
	EXPECT_EQ(ZoneReeds, BackendReeds) << Inventory.Body;
	// The purse likewise, and it is the seed's 250 moved by the ledger alone.
	const size_t CopperAt = Inventory.Body.find("\"copper\":");
	ASSERT_NE(CopperAt, std::string::npos) << Inventory.Body;
	const int64 BackendCopper = std::atoll(Inventory.Body.c_str() + CopperAt + 9);
	EXPECT_TRUE(StateOf(Controller)->GetBag().bCopperKnown);
	EXPECT_EQ(StateOf(Controller)->GetBag().Copper, BackendCopper);
	int64 Moved = 0;
	for (size_t At = Ledger.Body.find("\"delta_copper\":"); At != std::string::npos;
	     At = Ledger.Body.find("\"delta_copper\":", At + 1))
	{
		Moved += std::atoll(Ledger.Body.c_str() + At + 15);
	}
	EXPECT_EQ(BackendCopper, 250 + Moved) << Ledger.Body;
	// The choice is recorded once however often it was pressed.
	EXPECT_NE(Counts.Body.find("\"choices\":1"), std::string::npos) << Counts.Body;
	// The zone's channel exists once; every event the zone made was recorded.
	EXPECT_NE(Counts.Body.find("\"chat_channels\":1"), std::string::npos) << Counts.Body;
	EXPECT_EQ(Telemetry->DroppedTotal, 0);
	EXPECT_GE(static_cast<int64>(Occurrences(Events.Body, "session_start")), 2)
	    << "one per seat" << Events.Body;
	EXPECT_GE(static_cast<int64>(Occurrences(Events.Body, "session_end")), 1) << Events.Body;

	std::printf(
	    "chaos seed %llu: %lld fault(s) served; %lld trade(s) traded, %lld unanswered; %lld gather(s) "
	    "granted; %lld choice write(s) recorded, %lld replayed\n",
	    static_cast<unsigned long long>(Seed), Faults, static_cast<long long>(Traded()),
	    static_cast<long long>(GameMode->VendorRequests[0][2] + GameMode->VendorRequests[1][2]),
	    static_cast<long long>(Granted), static_cast<long long>(GameMode->Choices[1]),
	    static_cast<long long>(GameMode->Choices[2]));

	// The player leaves (a keyless departure, applied at most once).
	Leave(Controller);
	ASSERT_TRUE(
	    ClocksUntil([&] { return GameMode->DeparturesWithPosition + GameMode->DeparturesNotSent >= 1; }));
}
