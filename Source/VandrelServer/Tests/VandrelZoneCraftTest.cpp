// Crafting and vendor trades in a dedicated zone of this process against
// loopback back-ends, on the test clock: a craft judged, timed at its station,
// watched, sent under its key when its time has run, answered, settled and
// followed by a bag read; purchases and sales at a counter kept by a standing
// person, with the busy rule that keeps one act of a character on the wire.

#include "Engine/DamageEvents.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActsWorld.h"
#include "VandrelCastRules.h"
#include "VandrelContentClient.h"
#include "VandrelCraftResult.h"
#include "VandrelCraftRules.h"
#include "VandrelMarshContent.h"
#include "VandrelVendorAnswer.h"

#include <map>
#include <set>
#include <thread>

// Keeps every craft start, craft answer and vendor answer a controller was sent.
class UVandrelServerTestCraftListener : public UObject
{
	// Bound by Hear to one controller's three delegates. It only stores what arrives and asserts
	// nothing, so a test can step frames first and look at the lists afterwards.
	DECLARE_VANDREL_CLASS(UVandrelServerTestCraftListener, UObject)

public:
	// Each list keeps arrival order, and the tests read by index. That order can differ from the
	// attempt numbers: a refusal of attempt 2 lands before the answer to attempt 1 when attempt 1
	// is still on the wire.
	std::vector<std::pair<FName, int32>> Started;
	std::vector<FVandrelCraftResult> Crafts;
	std::vector<FVandrelVendorAnswer> Vendors;
	void HandleStarted(FName RecipeId, int32 CraftTimeMs) { Started.emplace_back(RecipeId, CraftTimeMs); }
	void HandleCraft(const FVandrelCraftResult& Result) { Crafts.push_back(Result); }
	void HandleVendor(const FVandrelVendorAnswer& Answer) { Vendors.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestCraftListener, VandrelServerTests)
{
	// The same three handlers that Hear passes to AddDynamic; a new handler needs an entry in both
	// places.
	Class.Function(TEXT("HandleStarted"), &UVandrelServerTestCraftListener::HandleStarted);
	Class.Function(TEXT("HandleCraft"), &UVandrelServerTestCraftListener::HandleCraft);
	Class.Function(TEXT("HandleVendor"), &UVandrelServerTestCraftListener::HandleVendor);
}

namespace
{
const FName Bow(TEXT("rcp_wpn_reed_bow"));
const FName Jerkin(TEXT("rcp_arm_marsh_jerkin"));
const FName Cord(TEXT("rcp_quick_cord"));
const FName Harbour(TEXT("vend_dezazar_harbour"));
// The instance id of the one stack in the bag answer. It contains lower-case hex letters on
// purpose of the sale test, which sends it in upper case and expects this spelling in the request
// body.
const std::string Stack = "6b7c1f2e-1111-4a2b-8c3d-000000000001";

std::string Recipe(const std::string& Id, const std::string& Station, int32 Ms)
{
	// An empty Station becomes a JSON null, meaning the craft can start anywhere, while a given
	// one is quoted. The ingredients are the same for each recipe, four reed fibre, so tests
	// differ only by station and time.
	return R"({"id": ")" + Id + R"(", "name": ")" + Id +
	       R"(", "profession_id": "bowyer", "output_item_id": "wpn_cinder_blade", "output_quantity": 1, )"
	       R"("required_profession_level": 1, "station": )" +
	       (Station.empty() ? std::string("null") : "\"" + Station + "\"") + R"(, "craft_time_ms": )" +
	       std::to_string(Ms) +
	       R"(, "experience_award": 10, "taught_by_item_id": null, "ingredients": [{"item_id": )"
	       R"("mat_reed_fibre", "quantity": 4, "is_consumed": true}]})";
}

// The fixture bundle with this file's recipes, people and counters, and Rows.
std::string CraftBundle(int32 Version, const std::vector<std::pair<std::string, std::string>>& Rows,
                        bool bInterruptRow = true)
{
	// BundleWith supplies the balance rows; the arrays replaced below then overwrite the fixture's
	// recipes, people and counters whole, so nothing the fixture lists there is left for a test to
	// meet.
	std::string Bundle = BundleWith(Version, Rows);
	if (!bInterruptRow)
	{
		// Renaming the key hides the row from the zone while the JSON stays well formed. The text
		// must match the fixture to the space: if it is not found, find returns npos and replace
		// throws std::out_of_range, so the test fails loudly instead of running with the row still
		// there.
		const std::string Row = "\"key\": \"craft_interrupt_distance_uu\"";
		Bundle.replace(Bundle.find(Row), Row.size(), "\"key\": \"craft_interrupt_distance_gone\"");
	}
	// The bow needs a forge for 3 s, the jerkin a herb bench for 4 s, and the cord no station and
	// no time. Versions above 7 add a second bow whose station is spelled FORGE, to check that the
	// spelling does not make a new kind of station.
	VandrelMarsh::ReplaceArray(Bundle, "recipes",
	                           Recipe("rcp_wpn_reed_bow", "forge", 3000) + "," +
	                               Recipe("rcp_arm_marsh_jerkin", "herb_bench", 4000) + "," +
	                               Recipe("rcp_quick_cord", "", 0) +
	                               (Version > 7 ? "," + Recipe("rcp_second_bow", "FORGE", 2000) : ""));
	// Halla has an actor on the workshop map and Anna has none there, so a counter kept by Anna is
	// known to the content but cannot be traded at.
	VandrelMarsh::ReplaceArray(
	    Bundle, "npcs",
	    R"({"id": "npc_harbourmaster", "name": "Halla Tideward", "region_id": "dezazar", "people_id": )"
	    R"("reedfolk", "marker": "harbourmaster"},)"
	    R"({"id": "smith_anna", "name": "Anna the Smith", "region_id": "dezazar", "people_id": "reedfolk", )"
	    R"("marker": "smith_anna"})");
	// Three counters for three outcomes: one kept by a person who is present, one with a null
	// npc_id that nobody keeps, and one whose keeper has no actor in this zone. Bog iron is
	// stocked only at Anna's, which makes it the item the harbour does not shelve.
	VandrelMarsh::ReplaceArray(
	    Bundle, "vendors",
	    R"({"id": "vend_dezazar_harbour", "name": "Harbour stores", "region_id": "dezazar", "npc_id": )"
	    R"("npc_harbourmaster", "description": "Rope.", "stock": [{"item_id": "mat_reed_fibre", "sort_order": 1},)"
	    R"( {"item_id": "mat_marsh_hide", "sort_order": 2}]},)"
	    R"({"id": "vnd_landing_stall", "name": "Landing stall", "region_id": "dezazar", "npc_id": null, )"
	    R"("description": "Unattended.", "stock": [{"item_id": "mat_reed_fibre"}]},)"
	    R"({"id": "vnd_anna_forge", "name": "Anna's forge", "region_id": "dezazar", "npc_id": "smith_anna", )"
	    R"("description": "Metal.", "stock": [{"item_id": "mat_bog_iron"}]})");
	return Bundle;
}

// mutation_id 41 and attempt_cost_copper 26 come back in later checks: the claim is logged as 41
// with -26 copper, and the settlement body is just the mutation id.
const std::string Success =
    R"({"outcome":"success","roll":{"value":37,"threshold":10,"total":100},"ingredients":[{"item_id":)"
    R"("mat_reed_fibre","required":4,"is_consumed":true,"consumed":4,"refunded":0}],"produced":[{)"
    R"("instance_id":"i-9","item_id":"wpn_cinder_blade","quantity":1,"merged":false,"quality":2}],)"
    R"("profession":{"profession_id":"bowyer","level":2,"experience":40,"levelled":false},)"
    R"("times_crafted":3,"attempt_cost_copper":26,"mutation_id":41,"quality":{"rank":2}})";

// Two hides at 15 copper each give settle_copper -30; a negative amount is copper the character
// pays. The same text answers each purchase by default, whatever quantity was asked for.
const std::string Purchase =
    R"({"id":"c1","vendor_id":"vend_dezazar_harbour","item_id":"mat_marsh_hide","quantity":2,)"
    R"("unit_price_seen":15,"settle_copper":-30,"content_version":7,"taken":[],"mutation_id":77,)"
    R"("produced":[{"instance_id":"i-7","item_id":"mat_marsh_hide","quantity":2,"merged":false}]})";

// One fibre at 3 copper gives settle_copper +3, the opposite sign to a purchase. Its mutation_id
// 17 differs from the craft's 41 and the purchase's 77, so a log line can be traced to its act.
const std::string Sale =
    R"({"id":"c2","vendor_id":"vend_dezazar_harbour","instance_id":"i","item_id":"mat_reed_fibre",)"
    R"("quantity":1,"unit_price_seen":3,"settle_copper":3,"content_version":7,"taken":[],"mutation_id":17})";
} // namespace

// The tests run against scripted routes. HoldPath keeps a route's answer back, so a test can look
// at the zone while a request is out; Script swaps the answer a route gives. The handlers run
// beside the test's own thread, so what they share with it sits behind Mutex or HoldMutex.
class VandrelZoneCraft : public FVandrelActsWorldTest
{
protected:
	// These paths all name character c-1, so a test whose requests must be answered has to join
	// its player as c-1.
	static constexpr const char* CraftPath = "/characters/c-1/craft";
	static constexpr const char* BuyPath = "/characters/c-1/vendor-purchases";
	static constexpr const char* SellPath = "/characters/c-1/vendor-sales";
	static constexpr const char* BagPath = "/characters/c-1/inventory";
	static constexpr const char* SettlePath = "/characters/c-1/settlements";

	// Sets up the whole happy path, so a test scripts only what it wants to go differently.
	void SetUp() override
	{
		FVandrelActsWorldTest::SetUp();
		for (const char* Path : {CraftPath, BuyPath, SellPath, SettlePath})
		{
			// Only settlements belong to the economy service; the craft, both trades and the bag
			// go to the character service.
			FLoopbackService* Service = std::string(Path) == SettlePath ? Economy : Character;
			// Path is a pointer to a string constant and is captured by value, so it stays good
			// after the loop ends. The handler waits before it takes Mutex: waiting with the lock
			// held would block Script and the other handlers. The answer is looked up after the
			// wait, so one scripted during a hold is the one sent.
			Service->On("POST", Path)
			    .Handle(
			        [this, Path](const FFakeRequest&)
			        {
				        // Held while the test keeps the act on the wire; a bounded wait.
				        for (int32 Waited = 0; Held(Path) && Waited < 4000; ++Waited)
				        {
					        // 4000 waits of 5 ms bound a hold to roughly 20 s of real time, after
					        // which the answer goes out even if the test has not released the
					        // path.
					        std::this_thread::sleep_for(std::chrono::milliseconds(5));
				        }
				        std::lock_guard Lock(Mutex);
				        return Answers[Path];
			        });
		}
		// Five fibre in a single stack. The count of one stack is what ReadBag waits for, so a
		// change here must be matched there.
		Character->On("GET", BagPath)
		    .Answer(FFakeAnswer::Json(
		        200, R"({"character_id":"c-1","slots":20,"stacks":[{"instance_id":")" + Stack +
		                 R"(","item_id":"mat_reed_fibre","quantity":5,"slot_index":0}]})"));
		Script(CraftPath, FFakeAnswer::Json(200, Success));
		Script(BuyPath, FFakeAnswer::Json(200, Purchase));
		Script(SellPath, FFakeAnswer::Json(200, Sale));
		// One fixed settlement answer serves every claim, including the vendor claims of -30 and
		// +3, so its delta of -26 says nothing about the claim that was posted.
		Script(SettlePath, FFakeAnswer::Json(201, R"({"entry_id":7,"character_id":"c-1","delta_copper":-26,)"
		                                          R"("balance_after":74,"reason":"craft"})"));
	}
	void TearDown() override
	{
		{
			// Releasing the holds comes first, so that handlers still waiting can finish;
			// otherwise the shutdown below could have to sit out the rest of their wait. The inner
			// scope gives the lock back at once, because those handlers need it to see that the
			// hold is gone.
			std::lock_guard Lock(HoldMutex);
			Hold.clear();
		}
		FVandrelActsWorldTest::TearDown();
		// The handlers read this fixture's members: no request may be served once they go.
		Fake.Stop();
	}
	void Script(const std::string& Path, FFakeAnswer Answer)
	{
		// A handler may be copying an answer from this map at the same moment.
		std::lock_guard Lock(Mutex);
		Answers.insert_or_assign(Path, std::move(Answer));
	}
	// Set a hold before the request that should meet it, since an answer already sent cannot be
	// called back. After a release, a waiting handler notices at its next 5 ms poll.
	void HoldPath(const std::string& Path, bool bHold)
	{
		std::lock_guard Lock(HoldMutex);
		if (bHold)
		{
			Hold.insert(Path);
		}
		else
		{
			Hold.erase(Path);
		}
	}
	bool Held(const std::string& Path)
	{
		// HoldMutex is let go before the handler takes Mutex, so the two locks are not nested and
		// cannot deadlock against each other.
		std::lock_guard Lock(HoldMutex);
		return Hold.count(Path) > 0;
	}

	// A dedicated zone on the workshop map serving Rows (the craft and counter
	// rows unless told otherwise; the fixture's craft_interrupt_distance_uu is
	// 100), with or without a settlement client's setup.
	AVandrelGameMode* StartWorkshop(std::vector<std::pair<std::string, std::string>> Rows = DefaultRows(),
	                                bool bSettlement = true, bool bInterruptRow = true)
	{
		{
			// Set before the zone starts, because the content route reads this text on each
			// request. The version is fixed at 7, so a test that needs a second version scripts
			// its own content routes.
			std::lock_guard Lock(Mutex);
			BundleText = CraftBundle(7, Rows, bInterruptRow);
		}
		if (!bContentServed)
		{
			// One route for the test's life: a second zone of one test is served its own bundle.
			bContentServed = true;
			Content->On("GET", "/content/version")
			    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
			Content->On("GET", "/content/bundle")
			    .Handle(
			        [this](const FFakeRequest&)
			        {
				        std::lock_guard Lock(Mutex);
				        return FFakeAnswer::Json(200, BundleText);
			        });
		}
		// Without settlement, the ini carries just a request timeout for the gather client in
		// place of the full ActsIni. Sales still leave the zone in that set-up.
		const std::string Ini = bSettlement ? ActsIni()
		                                    : IniSection("/Script/VandrelNet.VandrelGatherClient",
		                                                 {{"RequestTimeoutSeconds", "2"}});
		AVandrelGameMode* Started =
		    StartZone(SeatIni(Ini), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Workshop"));
		// Requests are judged against the bundle, so a test that went on before version 7 was in
		// force would meet refusals of another kind. This is an EXPECT because a fatal ASSERT
		// needs a function returning void.
		EXPECT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		return Started;
	}
	static std::vector<std::pair<std::string, std::string>> DefaultRows()
	{
		// A station reaches 400 units and a counter 800. The tests place players exactly on these
		// limits and just past them, so changing a number moves those positions too.
		return {{"crafting_station_reach_uu", "400"}, {"npc_talk_reach_uu", "800"}};
	}
	// Call this before the first request: several answers are given within the request call
	// itself, and one sent before the binding is lost to the listener.
	UVandrelServerTestCraftListener* Hear(const FPlayer& Player)
	{
		auto* Listener = NewObject<UVandrelServerTestCraftListener>();
		Player.Controller->OnCraftStarted.AddDynamic(Listener,
		                                             &UVandrelServerTestCraftListener::HandleStarted);
		Player.Controller->OnCraftAnswered.AddDynamic(Listener,
		                                              &UVandrelServerTestCraftListener::HandleCraft);
		Player.Controller->OnVendorAnswered.AddDynamic(Listener,
		                                               &UVandrelServerTestCraftListener::HandleVendor);
		return Listener;
	}
	size_t Count(const char* Method, const char* Path) const
	{
		// Counts on the character service only; settlements arrive at the economy service and have
		// to be read there with Received.
		return Received(*Character, Method, Path).size();
	}
	// The bag as character-service holds it, on the player's state.
	void ReadBag(const FPlayer& Player)
	{
		// Sales are judged against the bag as the zone last read it, so a test that sells calls
		// this first. The stack count alone could be satisfied by an earlier read, which is why
		// the second wait asks for one more GET than before the call. A failed ASSERT leaves only
		// this helper, and the calling test goes on.
		const size_t Before = Count("GET", BagPath);
		GameMode->RequestBag(Player.Controller);
		ASSERT_TRUE(FramesUntil([&] { return StateOf(Player.Controller)->GetBag().Stacks.Num() == 1; }));
		ASSERT_TRUE(FramesUntil([&] { return Count("GET", BagPath) > Before; }));
	}
	int64 CraftWord(const TCHAR* Word) const
	{
		// The total for the zone's life, over all its players; a test that runs after other
		// refusals compares it with an earlier reading.
		return VandrelZone::ReadCount(GameMode->CraftState.CraftRefusals, FName(Word));
	}

	// Guarded by Mutex, as is Answers; Hold has HoldMutex to itself.
	std::string BundleText;
	bool bContentServed = false;
	std::mutex HoldMutex;
	std::set<std::string> Hold;
	std::map<std::string, FFakeAnswer> Answers;
	// The forge the crafter stands at; Halla stands on the quay's floor.
	const FVector AtForge{300.0, 0.0, 100.0};
	// Tests add offsets to this point, so the offset's ground length is the distance to the
	// counter: 800 along Y is exactly at the reach and 801 along X is just outside.
	const FVector AtHalla{-2000.0, 0.0, 97.0};
};

// Checks the plain functions without a zone, so an error in a rule shows here before it shows as a
// timing failure in the tests below.
TEST(VandrelZoneCraftRules, TheInterruptionRuleTheJudgementOrderAndTheTimerFloor)
{
	struct FCase
	{
		bool bHasPawn;
		bool bDead;
		double Moved;
		double Limit;
		bool bInterrupted;
	};
	// The limit itself is still allowed: 100.0 goes on and 100.5 stops. A limit of zero or less
	// turns off the movement rule alone, so 100000 units pass under it, while a dead character or
	// a missing pawn still interrupts with a limit of 0.
	const FCase Cases[] = {
	    {true, false, 0.0, 100.0, false},    {true, false, 99.0, 100.0, false},
	    {true, false, 100.0, 100.0, false},  {true, false, 100.5, 100.0, true},
	    {true, true, 0.0, 100.0, true},      {true, true, 0.0, 0.0, true},
	    {false, false, 0.0, 100.0, true},    {false, false, 0.0, 0.0, true},
	    {true, false, 100000.0, 0.0, false}, {true, false, 100000.0, -1.0, false},
	};
	for (const FCase& Case : Cases)
	{
		// A null pointer means the craft goes on. Each cause gives the same word, and the sentence
		// a player reads tells them apart.
		const TCHAR* Word =
		    VandrelZone::CraftInterruptWord(Case.bHasPawn, Case.bDead, Case.Moved, Case.Limit);
		EXPECT_EQ(Word != nullptr, Case.bInterrupted) << Case.bHasPawn << Case.bDead << " " << Case.Moved;
		if (Word != nullptr)
		{
			EXPECT_STREQ(TCHAR_TO_UTF8(Word), "interrupted");
		}
	}
	// Not admitted first, whatever else holds; then a running craft; then the bundle.
	struct FJudged
	{
		bool bAdmitted, bCrafting, bInBundle;
		const TCHAR* Word;
	};
	// The rows overlap on purpose. For example {true, true, false} breaks two rules at once, and
	// only already_crafting may come out, which fixes the order and not just the words.
	const FJudged Judged[] = {
	    {false, true, false, TEXT("not_admitted")},    {false, false, true, TEXT("not_admitted")},
	    {true, true, false, TEXT("already_crafting")}, {true, true, true, TEXT("already_crafting")},
	    {true, false, false, TEXT("unknown_recipe")},  {true, false, true, TEXT("")},
	};
	for (const FJudged& Case : Judged)
	{
		// An empty Word stands for NAME_None, which is how the judgement says the craft may start.
		EXPECT_EQ(AVandrelGameMode::CraftRefusalWord(Case.bAdmitted, Case.bCrafting, Case.bInBundle),
		          FString(Case.Word).IsEmpty() ? NAME_None : FName(Case.Word));
	}
	// One floor for casts and crafts: never zero, well under a frame.
	EXPECT_NEAR(VandrelCombat::CastTimerSeconds(3000), 3.0f, 0.0001f);
	EXPECT_NEAR(VandrelCombat::CastTimerSeconds(12000), 12.0f, 0.0001f);
	// Recipes may have a craft time of 0, like the cord, and a negative number must not get
	// through either. In Unreal a timer set with a rate of zero or less does not fire, so without
	// the floor such a craft would never be sent.
	for (const int32 Ms : {0, -500})
	{
		EXPECT_GT(VandrelCombat::CastTimerSeconds(Ms), 0.f);
		EXPECT_LT(VandrelCombat::CastTimerSeconds(Ms), 0.02f);
	}
}

TEST_F(VandrelZoneCraft, AStationCraftIsTimedSentUnderItsKeyAnsweredSettledAndReadAgain)
{
	ASSERT_NE(StartWorkshop(), nullptr);
	FPlayer Player = Join(TEXT("c-1"), AtForge);
	UVandrelServerTestCraftListener* Heard = Hear(Player);
	// Held before the request is made, so the answer cannot overtake the checks of the state on
	// the wire.
	HoldPath(CraftPath, true);

	const double RequestedAt = Driver->GetSecondsRun();
	Player.Controller->ServerRequestCraft(Bow);
	// No frame has been stepped since the request, so this also proves that the start is reported
	// within the call.
	ASSERT_EQ(Heard->Started.size(), 1u) << "the start is told at once";
	EXPECT_EQ(Heard->Started[0], std::make_pair(Bow, 3000));
	EXPECT_TRUE(PageHas(Page(), "vandrel_zone_crafts_in_progress{region=\"dezazar\"} 1"));
	// 2.9 s of a 3 s craft: close enough to the end to catch a timer that runs short, with the
	// remaining time covered by the wait below.
	Driver->StepSeconds(2.9);
	EXPECT_EQ(Count("POST", CraftPath), 0u) << "nothing leaves before the time has run";
	ASSERT_TRUE(UntilReceived(*Character, "POST", CraftPath, 1));
	const FFakeRequest Sent = Received(*Character, "POST", CraftPath)[0];
	// The body names only the recipe. The character is in the path and the key in a header.
	EXPECT_EQ(Sent.Body, R"({"recipe_id":"rcp_wpn_reed_bow"})");
	// Kept for the log checks further down, which tie the refused cancel and the answer to this
	// one attempt.
	const std::string Key = Header(Sent, "Idempotency-Key");
	EXPECT_TRUE(
	    std::regex_match(Key, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
	    << Key;
	// The lower bound on the timer, with a small allowance for rounding in the summed frame times.
	EXPECT_GE(Driver->GetSecondsRun() - RequestedAt, 3.0 - 1e-4);
	// On the wire: still in progress, a second request is refused, a cancel only logs.
	EXPECT_TRUE(PageHas(Page(), "vandrel_zone_crafts_in_progress{region=\"dezazar\"} 1"));
	// The cord needs no station, so the running bow is the only thing that can refuse it. The
	// refusal still uses up attempt number 2, and its sentence names the craft that is running,
	// not the one asked for.
	Player.Controller->ServerRequestCraft(Cord);
	Player.Controller->ServerCancelCraft();
	// One result, not two: the cancel after the send gives the player nothing, because the real
	// answer is still to come.
	ASSERT_EQ(Heard->Crafts.size(), 1u);
	EXPECT_EQ(Heard->Crafts[0].Reason, FName(TEXT("already_crafting")));
	EXPECT_EQ(Heard->Crafts[0].Attempt, 2);
	EXPECT_EQ(Heard->Crafts[0].Detail, TEXT("a craft of rcp_wpn_reed_bow is already running; one at a time"));
	EXPECT_EQ(Log.CountContaining(Utf("cancel craft of rcp_wpn_reed_bow for " +
	                                  std::string(TCHAR_TO_UTF8(*Player.Controller->GetName())) +
	                                  " (cancelled) refused: the POST has left under key " + Key +
	                                  " and its answer will arrive")),
	          1);

	// Read before the release; taken later, the count could already include the read that the
	// answer sets off.
	const size_t BagsBefore = Count("GET", BagPath);
	HoldPath(CraftPath, false);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Crafts.size() == 2; }));
	// Index 1 holds attempt 1, since the refusal of attempt 2 arrived first. A client has to match
	// results by attempt and not by order.
	const FVandrelCraftResult& Result = Heard->Crafts[1];
	EXPECT_EQ(Result.Verdict, EVandrelCraftVerdict::Success);
	EXPECT_EQ(Result.RecipeId, Bow);
	EXPECT_EQ(Result.Attempt, 1);
	EXPECT_EQ(Result.Roll.Value, 37);
	EXPECT_EQ(Result.Roll.Threshold, 10);
	ASSERT_EQ(Result.Ingredients.Num(), 1);
	EXPECT_EQ(Result.Ingredients[0].Consumed, 4);
	EXPECT_EQ(Result.AttemptCostCopper, 26);
	ASSERT_TRUE(FramesUntil([&] { return Count("GET", BagPath) > BagsBefore; })) << "the bag is read again";
	ASSERT_TRUE(UntilReceived(*Economy, "POST", SettlePath, 1));
	// The claim is settled by its mutation id alone, 41 from the craft's answer; the zone sends no
	// amount.
	EXPECT_EQ(Received(*Economy, "POST", SettlePath)[0].Body, R"({"mutation_id":41})");
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: claim 41 (craft, -26 copper) for c-1 is queued")), 1);
	EXPECT_EQ(Log.CountContaining(Utf("zone dezazar: the craft of rcp_wpn_reed_bow (attempt 1, key " + Key +
	                                  ") is answered: success")),
	          1);
	EXPECT_EQ(GameMode->CraftState.CraftSuccesses, 1);
	const std::string Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_crafts_in_progress{region=\"dezazar\"} 0")) << Written;
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_crafts_total{region=\"dezazar\",result=\"recorded\"} 1"));
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_craft_outcomes_total{region=\"dezazar\",outcome=\"success\"} 1"));
	EXPECT_TRUE(PageHas(
	    Written, "vandrel_zone_craft_refusals_total{region=\"dezazar\",reason=\"already_crafting\"} 1"));
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_craft_interrupt_distance_uu{region=\"dezazar\"} 100"));
	// The warning belongs to zones without the row. This bundle has it at 100, as the gauge above
	// shows.
	EXPECT_EQ(Log.CountContaining(TEXT("carries no positive balance_config row craft_interrupt_distance_uu")),
	          0);
}

// Each case gives a fresh player one cancelled craft and one bow craft, so the totals at the end
// follow from the table: five cancels and, with four of the five cases stopped, four
// interruptions.
TEST_F(VandrelZoneCraft, MovementInThreeDimensionsDeathALostBodyAndACancelStopARunningCraft)
{
	ASSERT_NE(StartWorkshop(), nullptr);
	struct FCase
	{
		const char* Name;
		FVector Move;
		int32 Stop; // 0 move only, 1 die, 2 lose the body, 3 cancel
		const char* Sentence;
	};
	// The step {60, 80, 1} separates the two ways of measuring. On the ground it is sqrt(3600 +
	// 6400) = 100, which is allowed; with the height it is sqrt(10001), about 100.005, which is
	// over the limit. The null sentence marks the case that must run to success.
	const FCase Cases[] = {
	    {"a jump of exactly the limit", {0.0, 0.0, 100.0}, 0, nullptr},
	    {"a jump just beyond",
	     {0.0, 0.0, 100.5},
	     0,
	     "you moved %s units from where you began, and 100 is the limit"},
	    {"a step beyond",
	     {60.0, 80.0, 1.0},
	     0,
	     "you moved %s units from where you began, and 100 is the limit"},
	    {"death", {0.0, 0.0, 0.0}, 1, "you died"},
	    {"a lost body", {0.0, 0.0, 0.0}, 2, "you have no body in the world"},
	};
	int32 Sends = 0;
	for (const FCase& Case : Cases)
	{
		FPlayer Player = Join(TEXT("c-1"), FVector(0.0, 100.0, 100.0));
		UVandrelServerTestCraftListener* Heard = Hear(Player);
		// Even a craft of 0 ms waits for its timer, so a cancel in the same frame still stops it
		// before anything is sent. It also takes attempt 1, which makes the bow below attempt 2.
		Player.Controller->ServerRequestCraft(Cord);
		Player.Controller->ServerCancelCraft();
		ASSERT_EQ(Heard->Crafts.size(), 1u) << Case.Name;
		EXPECT_EQ(Heard->Crafts[0].Reason, FName(TEXT("cancelled")));
		EXPECT_EQ(Heard->Crafts[0].Detail,
		          TEXT("the craft of rcp_quick_cord was stopped (cancelled) before anything was made"));

		Player.Controller->ServerRequestCraft(Bow);
		ASSERT_EQ(Heard->Started.size(), 2u) << Case.Name;
		// The bow was requested from the present location, so Case.Move is exactly the distance
		// the zone measures.
		const FVector Moved = Player.Pawn->GetActorLocation() + Case.Move;
		Player.Pawn->SetActorLocation(Moved);
		if (Case.Stop == 1)
		{
			// Health is set to 100 first so that 500 damage is sure to kill.
			Player.Pawn->SetStats({{FName(TEXT("health")), 100.f}});
			Player.Pawn->TakeDamage(500.f, FDamageEvent(), nullptr, nullptr);
		}
		else if (Case.Stop == 2)
		{
			Player.Controller->UnPossess();
		}
		// 0.3 s is far short of the bow's 3 s, so a stop seen here comes from the check made while
		// the craft runs and not from the one made at the send.
		Driver->StepSeconds(0.3);
		if (Case.Sentence == nullptr)
		{
			EXPECT_EQ(Heard->Crafts.size(), 1u) << Case.Name << ": goes on";
			ASSERT_TRUE(FramesUntil([&] { return Heard->Crafts.size() == 2; })) << Case.Name;
			EXPECT_EQ(Heard->Crafts[1].Verdict, EVandrelCraftVerdict::Success) << Case.Name;
			++Sends;
		}
		else
		{
			ASSERT_EQ(Heard->Crafts.size(), 2u) << Case.Name << ": at the next check";
			EXPECT_EQ(Heard->Crafts[1].Reason, FName(TEXT("interrupted"))) << Case.Name;
			EXPECT_EQ(Heard->Crafts[1].Attempt, 2) << Case.Name;
			// Rounded to whole units, so a distance just over the limit can read the same as the
			// limit in the sentence. The sentences for death and a lost body have no %s and pass
			// through Replace unchanged.
			const FString Distance = FString::Printf(TEXT("%.0f"), Case.Move.Size());
			EXPECT_EQ(Heard->Crafts[1].Detail, TEXT("the craft of rcp_wpn_reed_bow was interrupted: ") +
			                                       Utf(Case.Sentence).Replace(TEXT("%s"), *Distance))
			    << Case.Name;
		}
		// Sends has grown only for the craft that finished, so an interrupted or cancelled craft
		// that still posted would show here.
		EXPECT_EQ(Count("POST", CraftPath), static_cast<size_t>(Sends)) << Case.Name << ": nothing more sent";
		// The next case joins as the same character. Its attempts count from 1 again, which holds
		// only if this departure has cleared the old records.
		Leave(Player.Controller);
		Driver->StepFrames(1);
	}
	EXPECT_EQ(CraftWord(TEXT("interrupted")), 4);
	EXPECT_EQ(CraftWord(TEXT("cancelled")), 5);
	EXPECT_EQ(GameMode->NumPlayerRecords(), 0) << "each departure took its records";
}

TEST_F(VandrelZoneCraft, WithoutTheMovementRowOnlyDeathInterruptsAndDepartureCountsOrSettlesQuietly)
{
	// The last argument removes the interrupt row, so the zone has no movement limit to judge by.
	ASSERT_NE(StartWorkshop(DefaultRows(), true, false), nullptr);
	FPlayer Walker = Join(TEXT("c-1"), AtForge);
	UVandrelServerTestCraftListener* Heard = Hear(Walker);
	Walker.Controller->ServerRequestCraft(Cord);
	// The move comes after the request and before the timer fires, so the craft begins at the
	// forge and is judged 100000 units away.
	Walker.Pawn->SetActorLocation(AtForge + FVector(100000.0, 0.0, 0.0));
	ASSERT_TRUE(FramesUntil([&] { return Heard->Crafts.size() == 1; }));
	EXPECT_EQ(Heard->Crafts[0].Verdict, EVandrelCraftVerdict::Success) << "a kilometre is not judged";
	EXPECT_EQ(
	    Log.CountContaining(TEXT("carries no positive balance_config row craft_interrupt_distance_uu, so a "
	                             "craft is interrupted by death and by a lost pawn but NOT by movement")),
	    1);
	// The same recipe again, now with a death between the request and the send. The craft time is
	// too short for a check on the way, so the check at the send has to catch it.
	Walker.Controller->ServerRequestCraft(Cord);
	Walker.Pawn->SetStats({{FName(TEXT("health")), 100.f}});
	Walker.Pawn->TakeDamage(500.f, FDamageEvent(), nullptr, nullptr);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Crafts.size() == 2; }));
	EXPECT_EQ(Heard->Crafts[1].Reason, FName(TEXT("interrupted")));
	EXPECT_EQ(Heard->Crafts[1].Detail, TEXT("the craft of rcp_quick_cord was interrupted: you died"))
	    << "judged at the send, one millisecond on";
	Leave(Walker.Controller);
	Driver->StepFrames(1);

	// A departure during the timer counts interrupted, tells nobody and sends nothing.
	FPlayer Leaver = Join(TEXT("c-1"), AtForge);
	Leaver.Controller->ServerRequestCraft(Bow);
	// The death above has already been counted, so the departure is measured as a difference of
	// one.
	const int64 Interrupted = CraftWord(TEXT("interrupted"));
	Leave(Leaver.Controller);
	Driver->StepSeconds(3.5);
	EXPECT_EQ(CraftWord(TEXT("interrupted")), Interrupted + 1);
	// The one POST is the walker's first cord; the dead walker's craft and the leaver's bow sent
	// nothing, although 3.5 s is longer than the bow's 3 s.
	EXPECT_EQ(Count("POST", CraftPath), 1u);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: the craft of rcp_wpn_reed_bow (attempt 1) was interrupted "
	                             "by its player leaving ")),
	    1);

	// A departure after the send: the answer is counted and its copper queued, nobody told.
	FPlayer Gone = Join(TEXT("c-1"), AtForge);
	HoldPath(CraftPath, true);
	Gone.Controller->ServerRequestCraft(Bow);
	// The second POST shows that this craft is out before the player leaves, which is what
	// separates this case from the departure during the timer.
	ASSERT_TRUE(UntilReceived(*Character, "POST", CraftPath, 2));
	Leave(Gone.Controller);
	Driver->StepFrames(1);
	// The gauge drops when the player leaves, although the request is still waiting for its
	// answer.
	EXPECT_TRUE(PageHas(Page(), "vandrel_zone_crafts_in_progress{region=\"dezazar\"} 0"));
	HoldPath(CraftPath, false);
	// Two successes: the walker's first cord and this bow, counted with no player left to tell.
	ASSERT_TRUE(FramesUntil([&] { return GameMode->CraftState.CraftSuccesses == 2; }));
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: a craft of rcp_wpn_reed_bow was answered (HTTP 200) after "
	                             "its player had left; counted, nobody to tell")),
	    1);
	// Both answers are the same scripted text, so the same claim line is logged once for each.
	EXPECT_EQ(Log.CountContaining(TEXT("claim 41 (craft, -26 copper) for c-1 is queued")), 2);
	// The in-flight mark goes by character and outlives the player. If it stayed after the answer,
	// the busy rule would refuse trades to c-1 on coming back.
	EXPECT_TRUE(GameMode->CraftState.InFlightCharacters.IsEmpty());
	const std::vector<FFakeRequest> Posts = Received(*Character, "POST", CraftPath);
	ASSERT_EQ(Posts.size(), 2u);
	EXPECT_NE(Header(Posts[0], "Idempotency-Key"), Header(Posts[1], "Idempotency-Key"))
	    << "a key per attempt";
}

// Runs two zones in one test, one with the reach row and one without, while the log keeps growing
// across both. The counts at the end are therefore totals over the two.
TEST_F(VandrelZoneCraft, StationsAreJudgedByTheNearestOfTheirKindOnTheGroundPlane)
{
	struct FCase
	{
		const char* Name;
		bool bReachRow;
		FName Recipe;
		FVector Where;
		const TCHAR* Word; // empty: the craft starts
		const TCHAR* Detail;
	};
	// Distance is taken on the ground: at {0, 400, 5000} the forge at the origin is 400 away and
	// the craft starts, while 400.01 is refused. {2700, 0} is far beyond 400 from the origin, so
	// it starts only because the second forge is the nearest. With no row the distance is not
	// judged, but a kind of station the map lacks is still refused.
	const FCase Cases[] = {
	    {"a kind the map lacks", true, Jerkin, AtForge, TEXT("no_station"), TEXT("Requires Herb Bench")},
	    {"exactly at the reach, high above", true, Bow, {0.0, 400.0, 5000.0}, TEXT(""), TEXT("")},
	    {"just beyond it", true, Bow, {0.0, 400.01, 100.0}, TEXT("not_at_station"), TEXT("Requires Forge")},
	    {"on the firepit", true, Bow, {0.0, -1000.0, 100.0}, TEXT("not_at_station"), TEXT("Requires Forge")},
	    {"near the far forge", true, Bow, {2700.0, 0.0, 100.0}, TEXT(""), TEXT("")},
	    {"no row, a kind the map lacks", false, Jerkin, AtForge, TEXT("no_station"),
	     TEXT("Requires Herb Bench")},
	    {"no row, far from any forge", false, Bow, {0.0, 2000.0, 100.0}, TEXT(""), TEXT("")},
	    {"no row, again", false, Bow, {0.0, 2000.0, 100.0}, TEXT(""), TEXT("")},
	};
	for (const bool bReachRow : {true, false})
	{
		ASSERT_NE(
		    StartWorkshop(bReachRow ? DefaultRows() : std::vector<std::pair<std::string, std::string>>{}),
		    nullptr);
		// One line for each zone started so far, so the second pass expects 2.
		EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: station 'forge' stands at 2 point(s) tagged "
		                                   "'station:forge', the first at X=0.000 Y=0.000 Z=0.000")),
		          bReachRow ? 1 : 2);
		for (const FCase& Case : Cases)
		{
			if (Case.bReachRow != bReachRow)
			{
				continue;
			}
			FPlayer Player = Join(TEXT("c-1"), Case.Where);
			UVandrelServerTestCraftListener* Heard = Hear(Player);
			Player.Controller->ServerRequestCraft(Case.Recipe);
			if (FString(Case.Word).IsEmpty())
			{
				EXPECT_EQ(Heard->Started.size(), 1u) << Case.Name;
				EXPECT_TRUE(Heard->Crafts.empty())
				    << Case.Name << ": "
				    << (Heard->Crafts.empty() ? "" : TCHAR_TO_UTF8(*Heard->Crafts[0].Detail));
			}
			else
			{
				ASSERT_EQ(Heard->Crafts.size(), 1u) << Case.Name;
				EXPECT_EQ(Heard->Crafts[0].Reason, FName(Case.Word)) << Case.Name;
				EXPECT_EQ(Heard->Crafts[0].Detail, Case.Detail) << Case.Name;
				EXPECT_EQ(Heard->Crafts[0].Attempt, 1) << Case.Name;
			}
			// Ends a started craft before the departure, so that nothing runs on into the next
			// case. It is also called after the refused cases, where no craft is running.
			GameMode->CancelCraft(Player.Controller, FName(TEXT("cancelled")));
			Leave(Player.Controller);
			Driver->StepFrames(1);
		}
	}
	// Only the case standing exactly at the reach writes this distance.
	EXPECT_EQ(Log.CountContaining(TEXT("is at a forge, 400 of 400 uu")), 1);
	// One jerkin request in each zone: a missing station is refused the same way with and without
	// the reach row.
	EXPECT_EQ(
	    Log.CountContaining(TEXT("Not at a herb bench: this recipe is made at a herb bench, and there is no "
	                             "herb bench in this region.")),
	    2);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("Not at a forge: the nearest forge is 1000 units away, and you must stand "
	                             "within 400 of it.")),
	    1);
	// Two bow crafts start without the row, yet the zone says this a single time.
	EXPECT_EQ(
	    Log.CountContaining(TEXT("carries no positive balance_config row crafting_station_reach_uu, so a "
	                             "craft at a station that stands in this world is NOT judged")),
	    1)
	    << "said once";
	EXPECT_EQ(Log.CountContaining(TEXT("name station 'herb_bench' and no actor in this world carries the tag "
	                                   "'station:herb_bench'")),
	          2)
	    << "once in each zone's life";
}

// StartWorkshop always serves version 7, so this test scripts both content routes itself and
// starts the zone directly.
TEST_F(VandrelZoneCraft, AKindIsReportedOnceInTheZonesLifeWhateverTheVersionsSay)
{
	// The answers are listed in the order they are to be served: version 7 at the start, version 8
	// for the refresh below.
	Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"))
	    .Answer(FFakeAnswer::Json(200, "{\"version\":8,\"ecosystem_tick\":0}"));
	Content->On("GET", "/content/bundle")
	    .Answer(FFakeAnswer::Json(200, CraftBundle(7, DefaultRows())))
	    .Answer(FFakeAnswer::Json(200, CraftBundle(8, DefaultRows())));
	ASSERT_NE(
	    StartZone(SeatIni(ActsIni()), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Workshop")),
	    nullptr);
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
	// Asks for the content again at once, so the test need not wait for the client's own next
	// look.
	Client<UVandrelContentClient>()->Refresh();
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 8; }));
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: station 'forge' stands at 2 point(s)")), 1)
	    << "version 8's FORGE is the same kind";
	EXPECT_EQ(Log.CountContaining(TEXT("name station 'herb_bench'")), 1);
	// Forge and herb_bench. A third entry would mean that FORGE had been taken for a kind of its
	// own.
	EXPECT_EQ(GameMode->CraftState.ReportedStations.Num(), 2);
}

// The first part is refused by the zone without a request, the second by what the service answers.
// Attempt numbers run on through both, since refusals use them up too.
TEST_F(VandrelZoneCraft, TheJudgementRefusesInItsOrderAndTheServicesAnswersReachThePlayer)
{
	ASSERT_NE(StartWorkshop(), nullptr);
	// An empty character id joins without an admitted character. It stands at the forge and asks
	// for a known recipe, so admission is the only thing that can fail.
	FPlayer Stranger = Join(TEXT(""), AtForge);
	UVandrelServerTestCraftListener* StrangerHeard = Hear(Stranger);
	Stranger.Controller->ServerRequestCraft(Bow);
	ASSERT_EQ(StrangerHeard->Crafts.size(), 1u);
	EXPECT_EQ(StrangerHeard->Crafts[0].Reason, FName(TEXT("not_admitted")));
	EXPECT_EQ(StrangerHeard->Crafts[0].Detail, TEXT("no admitted character is behind this connection"));

	FPlayer Player = Join(TEXT("c-1"), AtForge);
	UVandrelServerTestCraftListener* Heard = Hear(Player);
	GameMode->RequestCraft(Player.Controller, FName(TEXT("rcp_nothing")));
	ASSERT_EQ(Heard->Crafts.size(), 1u);
	EXPECT_EQ(Heard->Crafts[0].Reason, FName(TEXT("unknown_recipe")));
	EXPECT_EQ(Heard->Crafts[0].Detail, TEXT("this zone's content (version 7) has no recipe rcp_nothing"));
	EXPECT_EQ(Heard->Crafts[0].Attempt, 1);
	// An empty name is treated like any other recipe the bundle lacks, and is printed as None.
	GameMode->RequestCraft(Player.Controller, NAME_None);
	EXPECT_EQ(Heard->Crafts[1].Detail, TEXT("this zone's content (version 7) has no recipe None"));

	struct FCase
	{
		const char* Name;
		FFakeAnswer Answer;
		const TCHAR* Word;
		const TCHAR* Detail; // null: not compared
	};
	FFakeAnswer Dropped;
	Dropped.Kind = FFakeAnswer::EKind::DropConnection;
	Dropped.Status = 200;
	Dropped.Body = "{}";
	// A reason word in a 409 reaches the player as it came, even one the zone does not know. An
	// answer without a reason word, whatever its status, and a dropped connection both become
	// unanswered. The first case works out its sentence: 4 required less 1 held is 3 short.
	const FCase Cases[] = {
	    {"missing ingredients",
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"missing_ingredients","missing":[{"item_id":)"
	                            R"("mat_reed_fibre","required":4,"held":1}]}})"),
	     TEXT("missing_ingredients"), TEXT("you are short 3 mat_reed_fibre (1 of 4 in the bag)")},
	    {"a word of no list", FFakeAnswer::Json(409, R"({"detail":{"reason":"recipe_cursed"}})"),
	     TEXT("recipe_cursed"), nullptr},
	    {"a 503 without a word", FFakeAnswer::Json(503, R"({"detail":"busy"})"), TEXT("unanswered"), nullptr},
	    {"a route missing", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), TEXT("unanswered"), nullptr},
	    {"no answer at all", Dropped, TEXT("unanswered"), nullptr},
	};
	// The two unknown recipes took attempts 1 and 2, so the first case below is attempt 3.
	int32 Attempt = 2;
	for (const FCase& Case : Cases)
	{
		Script(CraftPath, Case.Answer);
		const size_t Bags = Count("GET", BagPath);
		const size_t Before = Heard->Crafts.size();
		Player.Controller->ServerRequestCraft(Cord);
		++Attempt;
		ASSERT_TRUE(FramesUntil([&] { return Heard->Crafts.size() == Before + 1; })) << Case.Name;
		const FVandrelCraftResult& Result = Heard->Crafts.back();
		EXPECT_EQ(Result.Reason, FName(Case.Word)) << Case.Name;
		EXPECT_EQ(Result.Attempt, Attempt) << Case.Name;
		if (Case.Detail != nullptr)
		{
			EXPECT_EQ(Result.Detail, Case.Detail) << Case.Name;
		}
		// The bag is read again after refusals and unanswered crafts too, not only after a
		// success. Waiting for it here also keeps a late read from being counted for the next
		// case.
		ASSERT_TRUE(FramesUntil([&] { return Count("GET", BagPath) > Bags; })) << Case.Name << ": read again";
	}
	EXPECT_EQ(Log.CountContaining(TEXT("character-service refused a craft with 'recipe_cursed', a word this "
	                                   "build does not know")),
	          1);
	const std::string Written = Page();
	// The three unanswered are the 503, the 404 and the dropped connection. The unknown word is
	// counted under one shared label, although the player was shown the word itself. no_station
	// appears with 0, so a reason has its line before it has happened.
	for (const char* Line : {"reason=\"missing_ingredients\"} 1", "reason=\"unknown_to_this_build\"} 1",
	                         "reason=\"unanswered\"} 3", "reason=\"not_admitted\"} 1",
	                         "reason=\"unknown_recipe\"} 2", "reason=\"no_station\"} 0"})
	{
		EXPECT_TRUE(
		    PageHas(Written, std::string("vandrel_zone_craft_refusals_total{region=\"dezazar\",") + Line))
		    << Line << "\n"
		    << Written;
	}
	EXPECT_TRUE(GameMode->CraftState.InFlightCharacters.IsEmpty());
}

TEST_F(VandrelZoneCraft, APurchaseIsSentSettledAndReadAgainAndTheNextPressWaitsForIt)
{
	ASSERT_NE(StartWorkshop(), nullptr);
	// Exactly 800 units from Halla: the limit itself is within reach.
	FPlayer Player = Join(TEXT("c-1"), AtHalla + FVector(0.0, 800.0, 0.0));
	UVandrelServerTestCraftListener* Heard = Hear(Player);
	ReadBag(Player);
	// Both routes are held because a trade is busy in two stages, first while its request is out
	// and then while its claim is unsettled. The test releases them one at a time.
	HoldPath(BuyPath, true);
	HoldPath(SettlePath, true);

	Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_marsh_hide")), 2);
	ASSERT_TRUE(UntilReceived(*Character, "POST", BuyPath, 1));
	const FFakeRequest Bought = Received(*Character, "POST", BuyPath)[0];
	EXPECT_EQ(Bought.Body, R"({"vendor_id":"vend_dezazar_harbour","item_id":"mat_marsh_hide","quantity":2})");
	EXPECT_EQ(Header(Bought, "Idempotency-Key").size(), 36u);
	// On the wire: the next press is settling; a press for what the shelf lacks is not_in_stock first.
	Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_marsh_hide")), 1);
	// Shelf checks come before the busy rule, so a press for something the counter lacks gets its
	// true reason even during a trade. Both refusals arrive without a frame being stepped.
	Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_bog_iron")), 1);
	ASSERT_EQ(Heard->Vendors.size(), 2u);
	EXPECT_EQ(Heard->Vendors[0].Reason, FName(TEXT("settling")));
	EXPECT_EQ(Heard->Vendors[0].Attempt, 2);
	EXPECT_EQ(Heard->Vendors[0].Detail,
	          TEXT("your last trade or craft is still being answered or settled; a moment"));
	EXPECT_EQ(Heard->Vendors[1].Reason, FName(TEXT("not_in_stock")));
	EXPECT_EQ(Heard->Vendors[1].Detail, TEXT("Harbour stores does not shelve mat_bog_iron"));

	const size_t Bags = Count("GET", BagPath);
	HoldPath(BuyPath, false);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Vendors.size() == 3; }));
	// The third to arrive but attempt 1, since the two later presses were refused while it was
	// out.
	const FVandrelVendorAnswer& Traded = Heard->Vendors[2];
	// An empty Reason is what marks a trade that went through.
	EXPECT_TRUE(Traded.Reason.IsNone()) << TCHAR_TO_UTF8(*Traded.Detail);
	EXPECT_EQ(Traded.Attempt, 1);
	EXPECT_EQ(Traded.Operation, EVandrelVendorOperation::Buy);
	EXPECT_EQ(Traded.SettleCopper, -30);
	EXPECT_EQ(Traded.Produced.Num(), 1);
	ASSERT_TRUE(FramesUntil([&] { return Count("GET", BagPath) > Bags; }));
	// The claim has reached the economy service but its answer is held, so the trade is answered
	// and still not settled.
	ASSERT_TRUE(UntilReceived(*Economy, "POST", SettlePath, 1));
	EXPECT_EQ(Log.CountContaining(TEXT("claim 77 (vendor_buy, -30 copper) for c-1 is queued")), 1);
	// The claim waits: a sale is settling too, with the next attempt.
	Player.Controller->ServerRequestVendorSale(Harbour, Utf(Stack), 1);
	ASSERT_EQ(Heard->Vendors.size(), 4u);
	EXPECT_EQ(Heard->Vendors[3].Reason, FName(TEXT("settling")));
	EXPECT_EQ(Heard->Vendors[3].Attempt, 4);
	HoldPath(SettlePath, false);
	// An empty queue ends the busy time; a sale sent earlier would be refused as settling, like
	// the one above.
	ASSERT_TRUE(FramesUntil([&] { return GameMode->SettlementState.GetPendingSettlements().IsEmpty(); }));

	// Settled: a sale of the stack spelled in upper case finds it and names it as the bag stores it.
	Player.Controller->ServerRequestVendorSale(Harbour, Utf(Stack).ToUpper(), 1);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Vendors.size() == 5; }));
	EXPECT_TRUE(Heard->Vendors[4].Reason.IsNone()) << TCHAR_TO_UTF8(*Heard->Vendors[4].Detail);
	EXPECT_EQ(Heard->Vendors[4].ItemId, FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(Heard->Vendors[4].SettleCopper, 3);
	EXPECT_EQ(Heard->Vendors[4].Attempt, 5);
	EXPECT_EQ(Heard->Vendors[4].Operation, EVandrelVendorOperation::Sell);
	ASSERT_EQ(Received(*Character, "POST", SellPath).size(), 1u);
	EXPECT_EQ(Received(*Character, "POST", SellPath)[0].Body,
	          R"({"vendor_id":"vend_dezazar_harbour","instance_id":")" + Stack + R"(","quantity":1})");
	EXPECT_EQ(Log.CountContaining(TEXT("claim 17 (vendor_sell, 3 copper) for c-1 is queued")), 1);
}

// The character is busy with two requests at once, and the end of one must not clear the mark that
// the other still needs.
TEST_F(VandrelZoneCraft, ACraftsAnswerDoesNotFreeACharacterWhoseTradeIsStillOnTheWire)
{
	ASSERT_NE(StartWorkshop(), nullptr);
	FPlayer Player = Join(TEXT("c-1"), AtHalla + FVector(0.0, 100.0, 0.0));
	UVandrelServerTestCraftListener* Heard = Hear(Player);
	HoldPath(CraftPath, true);
	HoldPath(BuyPath, true);
	// A refusal is scripted on purpose. A success would queue a claim, and that claim alone would
	// make the next press settling, so the test could not tell whether the trade's mark had
	// survived.
	Script(CraftPath, FFakeAnswer::Json(409, R"({"detail":{"reason":"bag_full"}})"));
	Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_reed_fibre")), 1);
	ASSERT_TRUE(UntilReceived(*Character, "POST", BuyPath, 1));
	// A craft is not judged by the busy rule: it goes out beside the trade.
	Player.Controller->ServerRequestCraft(Cord);
	ASSERT_TRUE(UntilReceived(*Character, "POST", CraftPath, 1));
	HoldPath(CraftPath, false);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Crafts.size() == 1; }));
	EXPECT_EQ(Heard->Crafts[0].Reason, FName(TEXT("bag_full")));
	// Pressed after the craft is answered and before the purchase is: the only moment at which a
	// mark cleared too early would let a second purchase out.
	Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_reed_fibre")), 1);
	ASSERT_EQ(Heard->Vendors.size(), 1u);
	EXPECT_EQ(Heard->Vendors[0].Reason, FName(TEXT("settling"))) << "the first trade is still out";
	EXPECT_EQ(Heard->Vendors[0].Attempt, 2);
	HoldPath(BuyPath, false);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Vendors.size() == 2; }));
	EXPECT_TRUE(Heard->Vendors[1].Reason.IsNone());
	// Still one POST, so the refused press was dropped and not kept for later.
	EXPECT_EQ(Received(*Character, "POST", BuyPath).size(), 1u);
}

TEST_F(VandrelZoneCraft, EveryVendorWordHasItsSentenceAndTheFamiliesCountThem)
{
	ASSERT_NE(StartWorkshop(), nullptr);
	// One unit past the reach of 800. The sentence shows metres to one decimal, so 801 and 800
	// both read 8.0 m.
	FPlayer Player = Join(TEXT("c-1"), AtHalla + FVector(801.0, 0.0, 0.0));
	UVandrelServerTestCraftListener* Heard = Hear(Player);
	ReadBag(Player);
	// Returns a copy of the latest answer, and needs at least one to have arrived.
	const auto Last = [&] { return Heard->Vendors.back(); };

	Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_marsh_hide")), 1);
	EXPECT_EQ(Last().Reason, FName(TEXT("out_of_reach")));
	EXPECT_EQ(Last().Detail, TEXT("Halla Tideward is 8.0 m away and a counter reaches 8.0 m"));
	// Straight above Halla the height difference is 900, more than the reach, yet the purchases
	// further down go out: counters, like stations, are judged on the ground.
	Player.Pawn->SetActorLocation(AtHalla + FVector(0.0, 0.0, 900.0));
	Player.Controller->ServerRequestVendorPurchase(FName(TEXT("vnd_landing_stall")),
	                                               FName(TEXT("mat_reed_fibre")), 1);
	EXPECT_EQ(Last().Reason, FName(TEXT("no_person_actor")));
	EXPECT_EQ(Last().Detail, TEXT("nobody keeps the counter Landing stall"));
	Player.Controller->ServerRequestVendorSale(FName(TEXT("vnd_anna_forge")), Utf(Stack), 1);
	EXPECT_EQ(Last().Detail, TEXT("Anna the Smith is not in this zone"));
	Player.Controller->ServerRequestVendorSale(FName(TEXT("vend_nowhere")), Utf(Stack), 1);
	EXPECT_EQ(Last().Reason, FName(TEXT("no_such_vendor")));
	EXPECT_EQ(Last().Detail, TEXT("this zone's content (version 7) has no counter vend_nowhere"));
	// The counter passes here, so the bag is what refuses: the id is looked up in the stacks that
	// ReadBag put on the player's state.
	Player.Controller->ServerRequestVendorSale(Harbour, TEXT("i-elsewhere"), 1);
	EXPECT_EQ(Last().Reason, FName(TEXT("not_in_bag")));
	EXPECT_EQ(Last().Detail, TEXT("your bag holds no stack i-elsewhere, as this zone last read it"));

	struct FCase
	{
		const char* Name;
		FFakeAnswer Answer;
		const TCHAR* Word;
		const TCHAR* Detail;
	};
	// A 200 alone does not make a trade: the last answer has no mutation_id, so there is no claim
	// to settle and it is reported as unanswered. None of these outcomes leaves the character
	// busy, or the following press would be refused as settling.
	const FCase Cases[] = {
	    {"short of copper",
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"insufficient_funds","balance":26,"price":30}})"),
	     TEXT("insufficient_funds"), TEXT("you have 26 copper and this costs 30")},
	    {"a route missing", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), TEXT("unanswered"),
	     TEXT("character-service answered HTTP 404 without a reason: the vendor route is not in the deployed "
	          "image "
	          "(copper's arcs A and B), so nothing was traded")},
	    {"no claim named",
	     FFakeAnswer::Json(200,
	                       R"({"id":"c3","item_id":"x","quantity":1,"unit_price_seen":3,"settle_copper":3})"),
	     TEXT("unanswered"), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		Script(BuyPath, Case.Answer);
		const size_t Before = Heard->Vendors.size();
		const size_t Bags = Count("GET", BagPath);
		Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_marsh_hide")), 1);
		ASSERT_TRUE(FramesUntil([&] { return Heard->Vendors.size() == Before + 1; })) << Case.Name;
		EXPECT_EQ(Last().Reason, FName(Case.Word)) << Case.Name;
		if (Case.Detail != nullptr)
		{
			EXPECT_EQ(Last().Detail, Case.Detail) << Case.Name;
		}
		ASSERT_TRUE(FramesUntil([&] { return Count("GET", BagPath) > Bags; })) << Case.Name;
	}
	// Five presses refused by the zone and three sent to the service make eight.
	EXPECT_EQ(Last().Attempt, 8);
	const std::string Written = Page();
	// Refused purchases are out_of_reach, no_person_actor and insufficient_funds; refused sales
	// are Anna's counter, the unknown counter and the unknown stack. The two unanswered purchases
	// have their own result, yet also appear among the refusal reasons.
	for (const char* Line :
	     {"vandrel_zone_vendor_requests_total{region=\"dezazar\",operation=\"sell\",result=\"refused\"} 3",
	      "vandrel_zone_vendor_requests_total{region=\"dezazar\",operation=\"buy\",result=\"refused\"} 3",
	      "vandrel_zone_vendor_requests_total{region=\"dezazar\",operation=\"buy\",result=\"unanswered\"} 2",
	      "vandrel_zone_vendor_requests_total{region=\"dezazar\",operation=\"buy\",result=\"traded\"} 0",
	      "vandrel_zone_vendor_refusals_total{region=\"dezazar\",reason=\"no_person_actor\"} 2",
	      "vandrel_zone_vendor_refusals_total{region=\"dezazar\",reason=\"insufficient_funds\"} 1",
	      "vandrel_zone_vendor_refusals_total{region=\"dezazar\",reason=\"unanswered\"} 2",
	      "vandrel_zone_vendor_refusals_total{region=\"dezazar\",reason=\"settling\"} 0"})
	{
		EXPECT_TRUE(PageHas(Written, Line)) << Line << "\n" << Written;
	}
}

TEST_F(VandrelZoneCraft, WithoutASettlementClientAPurchaseIsRefusedAndASaleStillGoesOut)
{
	// The second argument leaves out the settlement client's set-up.
	ASSERT_NE(StartWorkshop(DefaultRows(), false), nullptr);
	FPlayer Player = Join(TEXT("c-1"), AtHalla);
	UVandrelServerTestCraftListener* Heard = Hear(Player);
	ReadBag(Player);
	Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_marsh_hide")), 1);
	// The refusal is there without a frame being stepped, so the purchase was turned down in the
	// zone and not by the service.
	ASSERT_EQ(Heard->Vendors.size(), 1u);
	EXPECT_EQ(Heard->Vendors[0].Reason, FName(TEXT("not_settleable")));
	Player.Controller->ServerRequestVendorSale(Harbour, Utf(Stack), 1);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Vendors.size() == 2; }));
	EXPECT_TRUE(Heard->Vendors[1].Reason.IsNone()) << TCHAR_TO_UTF8(*Heard->Vendors[1].Detail);
	EXPECT_EQ(Received(*Character, "POST", SellPath).size(), 1u);
	// Its claim waits in the queue, unsent, and holds the next trade back.
	EXPECT_EQ(GameMode->SettlementState.GetPendingSettlements().Num(), 1);
	Player.Controller->ServerRequestVendorSale(Harbour, Utf(Stack), 1);
	EXPECT_EQ(Heard->Vendors.back().Reason, FName(TEXT("settling")));
}

// A missing row works the opposite way for counters and stations: a craft goes ahead unjudged by
// distance, while a trade is refused even when standing on Halla's own spot.
TEST_F(VandrelZoneCraft, WithoutAReachRowEveryPressIsRefusedAndThatIsSaidOnce)
{
	ASSERT_NE(StartWorkshop({{"crafting_station_reach_uu", "400"}}), nullptr);
	FPlayer Player = Join(TEXT("c-1"), AtHalla);
	UVandrelServerTestCraftListener* Heard = Hear(Player);
	// Two presses, so that a warning written on each would be counted twice below.
	for (int32 Press = 0; Press < 2; ++Press)
	{
		Player.Controller->ServerRequestVendorPurchase(Harbour, FName(TEXT("mat_marsh_hide")), 1);
	}
	ASSERT_EQ(Heard->Vendors.size(), 2u);
	EXPECT_EQ(Heard->Vendors[1].Reason, FName(TEXT("no_reach_row")));
	EXPECT_EQ(Heard->Vendors[1].Detail,
	          TEXT("this zone's content (version 7) carries no reach for a counter"));
	// The player is told each time, the log only once.
	EXPECT_EQ(Log.CountContaining(TEXT("so this zone judges NO press at a person or a counter")), 1);
}
