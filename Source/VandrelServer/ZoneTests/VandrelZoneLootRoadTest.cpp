// Loot on the whole road: the zone server program on the fen test map stands
// a marsh deer up at its wallow; this process, as the development client,
// resumes beside it and kills it with one swing. The corpse's rows are drawn
// at a loopback economy-service, the client opens the body, takes one roll
// through character-service, hears the grant, and sees its bag read again
// after the link. Then the zone is stopped by a signal while the body still
// holds two untaken rows: both forfeits go out at once, and the process does
// not end before their answers came.

#include "UObject/ClassBuilder.h"
#include "VandrelCreature.h"
#include "VandrelLootAnswer.h"
#include "VandrelMarshContent.h"
#include "VandrelZoneOwnClient.h"

#include <condition_variable>
#include <csignal>
#include <set>

// Keeps every loot answer the owning client heard.
class UVandrelZoneTestLootListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelZoneTestLootListener, UObject)

public:
	std::vector<FVandrelLootAnswer> Answers;
	void HandleLoot(const FVandrelLootAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelZoneTestLootListener, VandrelServerZoneTests)
{
	Class.Function(TEXT("HandleLoot"), &UVandrelZoneTestLootListener::HandleLoot);
}

namespace
{
using namespace VandrelZoneTests;

// Holds the answers of a route until the test opens it (or a long bound passes).
class FGate
{
public:
	void Open()
	{
		std::lock_guard Lock(Mutex);
		bOpen = true;
		Opened.notify_all();
	}
	void Wait()
	{
		std::unique_lock Lock(Mutex);
		Opened.wait_for(Lock, std::chrono::seconds(30), [this] { return bOpen; });
	}

private:
	std::mutex Mutex;
	std::condition_variable Opened;
	bool bOpen = false;
};

// Opens the gate when the test leaves, before the fakes that wait on it stop.
struct FOpenOnLeave
{
	FGate& Gate;
	~FOpenOnLeave() { Gate.Open(); }
};

// The fixture bundle with a five-health marsh deer that drops from the marsh
// table, drawn three times, at the wallow; the swing's and the corpse's rows.
std::string FenBundle()
{
	std::string Deer = VandrelMarsh::CreatureRow("marsh_deer", R"({"health": 5, "speed": 300})");
	const std::string NoTable = R"("loot_table_ids": [])";
	Deer.replace(Deer.find(NoTable), NoTable.size(), R"("loot_table_ids": ["loot_marsh_common"])");
	std::string Bundle = VandrelMarsh::MarshBundle(7, "1", {{"marsh_deer", "5.0"}}, {Deer}, 1204,
	                                               {{"combat_basic_attack_reach_m", "10"},
	                                                {"combat_basic_attack_arc_degrees", "360"},
	                                                {"combat_basic_attack_interval_ms", "1000"},
	                                                {"loot_corpse_lifetime_seconds", "120"},
	                                                {"loot_corpse_reach_uu", "1000"},
	                                                {"loot_corpse_emptied_seconds", "10"}});
	const std::string Table = R"("id": "loot_marsh_common", "name": "Marsh common", "rolls": 1,)";
	Bundle.replace(Bundle.find(Table), Table.size(),
	               R"("id": "loot_marsh_common", "name": "Marsh common", "rolls": 3,)");
	return Bundle;
}

std::string Key(const FFakeRequest& Request)
{
	for (const auto& [Name, Value] : Request.Headers)
	{
		if (Name == "Idempotency-Key" || Name == "idempotency-key")
		{
			return Value;
		}
	}
	return std::string();
}

// The POSTs Service received whose path ends with Tail.
std::vector<FFakeRequest> PostsEndingWith(const FLoopbackService& Service, const std::string& Tail)
{
	std::vector<FFakeRequest> Found;
	for (const FFakeRequest& Request : Service.GetRequests())
	{
		if (Request.Method == "POST" && Request.Path.size() >= Tail.size() &&
		    Request.Path.compare(Request.Path.size() - Tail.size(), Tail.size(), Tail) == 0)
		{
			Found.push_back(Request);
		}
	}
	return Found;
}

bool WaitForPosts(const FLoopbackService& Service, const std::string& Tail, size_t Count)
{
	const auto End = std::chrono::steady_clock::now() + Deadline;
	while (PostsEndingWith(Service, Tail).size() < Count && std::chrono::steady_clock::now() < End)
	{
		std::this_thread::sleep_for(20ms);
	}
	return PostsEndingWith(Service, Tail).size() >= Count;
}

class VandrelZoneLootRoad : public FZoneProgramTest
{
};

TEST_F(VandrelZoneLootRoad, AKillsRowsAreDrawnTakenAndLinkedAndTheStopWaitsForTheForfeitsOfTheRest)
{
	FGate Forfeits;
	FZoneServices Services;
	const FOpenOnLeave OpenForfeits{Forfeits};
	FLoopbackService& Economy = Services.Fake.AddService("economy");
	FLoopbackService& Ecosystem = Services.Fake.AddService("ecosystem");
	ASSERT_GT(Ecosystem.GetPort(), 0) << Services.Fake.GetError();
	Ecosystem.On("POST", "/ecosystem/encounters").Answer(FFakeAnswer::Json(201, "{}"));
	Ecosystem.On("POST", "/ecosystem/encounters/{}/resolution").Answer(FFakeAnswer::Json(200, "{}"));
	// Each roll of the corpse draws 2 reed fibre, as roll 500 + its number.
	Economy.On("POST", "/encounters/{}/loot-rolls")
	    .Handle(
	        [](const FFakeRequest& Request)
	        {
		        const std::string Mark = "\"roll_no\":";
		        const size_t At = Request.Body.find(Mark);
		        const int RollNo =
		            At != std::string::npos ? std::atoi(Request.Body.c_str() + At + Mark.size()) : 0;
		        return FFakeAnswer::Json(201,
		                                 R"({"roll_id":)" + std::to_string(500 + RollNo) +
		                                     R"(,"encounter_id":"e","item_id":"mat_reed_fibre","quantity":2,)"
		                                     R"("granted_at":null,"granted_mutation_id":null,)"
		                                     R"("forfeited_at":null})");
	        });
	Economy.On("POST", "/loot-rolls/{}/grant")
	    .Answer(FFakeAnswer::Json(200, R"({"roll_id":501,"granted_mutation_id":9001})"));
	Economy.On("POST", "/loot-rolls/{}/forfeit")
	    .Handle(
	        [&Forfeits](const FFakeRequest& Request)
	        {
		        Forfeits.Wait();
		        const std::string Roll = Request.Path.substr(std::string("/loot-rolls/").size(), 3);
		        return FFakeAnswer::Json(200, R"({"roll_id":)" + Roll +
		                                          R"(,"forfeited_at":"2026-01-01T12:00:09Z"})");
	        });
	Services.Script("tk-loot", FFakeAnswer::Json(200, Grant("c-1", Position("-2000.0", "300.0", "100.0"))));
	Services.Character->On("GET", "/characters/{}")
	    .Answer(FFakeAnswer::Json(200,
	                              R"({"id":"c-1","stats":{"health":120,"stamina":150,"damage":8.5},)"
	                              R"("stats_version":7,"stats_model":3,"level":3,"calling_id":"weaver"})"));
	Services.Character->On("POST", "/characters/{}/departure").Answer(FFakeAnswer::Json(200, "{}"));
	Services.Character->On("POST", "/characters/c-1/loot")
	    .Answer(FFakeAnswer::Json(
	        200,
	        R"({"loot_roll_id":501,"item_id":"mat_reed_fibre","quantity":2,"mutation_id":9001,)"
	        R"("produced":[{"instance_id":"i-1","item_id":"mat_reed_fibre","quantity":2,"merged":false}]})"));
	std::atomic<int> BagReads = 0;
	Services.Character->On("GET", "/characters/c-1/inventory")
	    .Handle(
	        [&BagReads](const FFakeRequest&)
	        {
		        const int Read = ++BagReads;
		        const std::string Stacks = Read == 1 ? ""
		                                             : R"({"instance_id":"i-1","item_id":"mat_reed_fibre",)"
		                                               R"("quantity":2,"slot_index":0})";
		        return FFakeAnswer::Json(200,
		                                 R"({"character_id":"c-1","slots":20,"stacks":[)" + Stacks + "]}");
	        });
	Services.Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"));
	Services.Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, FenBundle()));

	const fs::path Project = MakeZoneProject("zone");
	fs::create_directories(Project / "textfile");
	std::ofstream(Project / "economy.token") << "tok-economy\n";
	std::ofstream(Project / "ecosystem.token") << "tok-ecosystem\n";
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
	    << ZoneIni(Services, Project) << "[/Script/VandrelNet.VandrelSettlementClient]\nBaseUrl=\""
	    << Economy.GetBaseUrl() << "\"\nServiceTokenPath=\"" << (Project / "economy.token").string()
	    << "\"\n[/Script/VandrelNet.VandrelEncounterClient]\nBaseUrl=\"" << Ecosystem.GetBaseUrl()
	    << "\"\nServiceTokenPath=\"" << (Project / "ecosystem.token").string()
	    << "\"\n[/Script/VandrelServer.VandrelGameMode]\nMetricsDirectory=\""
	    << (Project / "textfile").string() << "\"\n";
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Fen", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: stood up marsh_deer (level ")) << Zone->Log();

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-loot"), Port));
	AVandrelPlayerController* Controller = nullptr;
	AVandrelPlayerState* State = nullptr;
	AVandrelCreature* Deer = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    Controller = Client.FindController();
		    State = Client.FindState(TEXT("c-1"));
		    for (TActorIterator<AVandrelCreature> It(Client.Context->World()); It; ++It)
		    {
			    Deer = *It;
		    }
		    return Controller != nullptr && Controller->GetPawn() != nullptr && State != nullptr &&
		           State->GetBag().Version == 1 && Deer != nullptr;
	    }))
	    << Zone->Log();
	UVandrelZoneTestLootListener* Listener = NewObject<UVandrelZoneTestLootListener>();
	Controller->OnLootAnswered.AddDynamic(Listener, &UVandrelZoneTestLootListener::HandleLoot);

	// One swing kills it; its corpse's three rows are drawn under three keys.
	FVandrelTargetChoice Target;
	Target.Pawn = Deer;
	Target.bChosen = true;
	Controller->ServerRequestAttack(Target);
	// The call leaves with the client's next frames.
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    { return CountOf(Zone->Log(), "zone dezazar: creature marsh_deer left a corpse (encounter ") > 0; }))
	    << Zone->Log();
	ASSERT_TRUE(WaitForPosts(Economy, "/loot-rolls", 3)) << Zone->Log();
	const std::vector<FFakeRequest> Draws = PostsEndingWith(Economy, "/loot-rolls");
	std::set<std::string> Bodies;
	std::set<std::string> DrawKeys;
	for (const FFakeRequest& Draw : Draws)
	{
		Bodies.insert(Draw.Body);
		DrawKeys.insert(Key(Draw));
	}
	EXPECT_EQ(Draws.size(), 3u);
	EXPECT_EQ(Bodies, (std::set<std::string>{
	                      R"({"character_id":"c-1","loot_table_id":"loot_marsh_common","roll_no":1})",
	                      R"({"character_id":"c-1","loot_table_id":"loot_marsh_common","roll_no":2})",
	                      R"({"character_id":"c-1","loot_table_id":"loot_marsh_common","roll_no":3})"}));
	EXPECT_EQ(DrawKeys.size(), 3u);
	EXPECT_EQ(DrawKeys.count(""), 0u);

	// The owner opens the body until every row is ready with its roll.
	const auto Ready = [&]
	{
		if (Listener->Answers.empty() || Listener->Answers.back().Rows.Num() != 3)
		{
			return false;
		}
		for (const FVandrelLootRow& Row : Listener->Answers.back().Rows)
		{
			if (Row.State != EVandrelLootRowState::Ready || Row.RollId < 501 || Row.RollId > 503)
			{
				return false;
			}
		}
		return true;
	};
	size_t Heard = 0;
	Controller->ServerRequestLoot(Deer);
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    if (Listener->Answers.size() > Heard && !Ready())
		    {
			    Heard = Listener->Answers.size();
			    Controller->ServerRequestLoot(Deer);
		    }
		    return Ready();
	    }))
	    << Zone->Log();

	// The take goes to character-service under a key of its own; the grant
	// answers the owner with the item and the row taken.
	Heard = Listener->Answers.size();
	Controller->ServerRequestLootTake(Deer, 501);
	ASSERT_TRUE(Client.FramesUntil([&] { return Listener->Answers.size() > Heard; })) << Zone->Log();
	const FVandrelLootAnswer Granted = Listener->Answers.back();
	EXPECT_TRUE(Granted.Reason.IsNone()) << TCHAR_TO_UTF8(*Granted.Detail);
	EXPECT_EQ(Granted.Act, EVandrelLootAct::Take);
	EXPECT_EQ(Granted.Corpse, Deer);
	EXPECT_EQ(Granted.RollId, 501);
	EXPECT_EQ(Granted.ItemId, FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(Granted.Quantity, 2);
	EXPECT_EQ(Granted.MutationId, 9001);
	ASSERT_EQ(Granted.Rows.Num(), 3);
	for (const FVandrelLootRow& Row : Granted.Rows)
	{
		EXPECT_EQ(Row.State, Row.RollId == 501 ? EVandrelLootRowState::Taken : EVandrelLootRowState::Ready)
		    << Row.RollId;
	}
	const std::vector<FFakeRequest> Takes = PostsEndingWith(*Services.Character, "/characters/c-1/loot");
	ASSERT_EQ(Takes.size(), 1u);
	EXPECT_EQ(Takes[0].Body, R"({"loot_roll_id":501})");
	EXPECT_EQ(Key(Takes[0]).size(), 36u);
	EXPECT_EQ(DrawKeys.count(Key(Takes[0])), 0u) << "a take has a key of its own";

	// The link follows, and the owner's bag is read again.
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: roll 501 is linked to claim 9001")) << Zone->Log();
	const std::vector<FFakeRequest> Links = PostsEndingWith(Economy, "/loot-rolls/501/grant");
	ASSERT_EQ(Links.size(), 1u);
	EXPECT_EQ(Links[0].Body, R"({"mutation_id":9001})");
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetBag().Version == 2; })) << Zone->Log();
	ASSERT_EQ(State->GetBag().Stacks.Num(), 1);
	EXPECT_EQ(State->GetBag().Stacks[0].Quantity, 2);

	// Stopped with two untaken rows on the body: both forfeits go out at
	// once, and while their answers are held the zone has not finished.
	Zone->Signal(SIGTERM);
	ASSERT_TRUE(WaitForPosts(Economy, "/forfeit", 2)) << Zone->Log();
	EXPECT_EQ(PostsEndingWith(Economy, "/loot-rolls/502/forfeit").size(), 1u);
	EXPECT_EQ(PostsEndingWith(Economy, "/loot-rolls/503/forfeit").size(), 1u);
	EXPECT_TRUE(Zone->WaitForLog(
	    "zone dezazar: 1 corpse(s) closed at shutdown: 2 forfeit(s), re-take(s) and link(s) owed, 2 sent"))
	    << Zone->Log();
	EXPECT_EQ(Zone->Log().find("zone dezazar: stopping. "), std::string::npos)
	    << "the drain waits for the forfeits' answers\n"
	    << Zone->Log();
	Forfeits.Open();
	EXPECT_EQ(Zone->WaitForExit(), 0) << Zone->Log();

	const std::string Log = Zone->Log();
	const size_t Stopping = Log.find("zone dezazar: stopping. ");
	ASSERT_NE(Stopping, std::string::npos) << Log;
	for (const char* Forfeited :
	     {"zone dezazar: roll 502 (2 x mat_reed_fibre for c-1) is forfeited with its corpse",
	      "zone dezazar: roll 503 (2 x mat_reed_fibre for c-1) is forfeited with its corpse"})
	{
		const size_t At = Log.find(Forfeited);
		ASSERT_NE(At, std::string::npos) << Forfeited << "\n" << Log;
		EXPECT_LT(At, Stopping) << "answered inside the drain";
	}
	EXPECT_EQ(PostsEndingWith(Economy, "/forfeit").size(), 2u) << "the taken row is not forfeited";
	const std::string Page = ReadFile(Project / "textfile" / "vandrel-zone-dezazar.prom");
	for (const char* Line : {"vandrel_zone_loot_forfeits_total{region=\"dezazar\",result=\"recorded\"} 2\n",
	                         "vandrel_zone_loot_links_total{region=\"dezazar\",result=\"recorded\"} 1\n",
	                         "vandrel_zone_corpse_ends_total{region=\"dezazar\",end=\"shutdown\"} 1\n",
	                         "vandrel_zone_loot_rolls_total{region=\"dezazar\",result=\"item\"} 3\n"})
	{
		EXPECT_NE(Page.find(Line), std::string::npos) << Line << Page;
	}
}
} // namespace
