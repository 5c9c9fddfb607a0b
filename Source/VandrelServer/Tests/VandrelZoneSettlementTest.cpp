// The settlement queue in a dedicated zone of this process against a
// scripted economy-service on loopback: what each answer comes to, the same
// key on every re-send, the order of what stays, a zone without its token,
// and the zone's stop giving every unsettled claim its last send.

#include "Engine/EngineLoop.h"
#include "VandrelActsWorld.h"

#include <map>

namespace
{
// Hyphenated 8-4-4-4-12 hex form without braces. The tests use it with regex_match, so the whole
// Idempotency-Key header has to be the key and nothing else.
const std::regex GuidKey("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");

// Builds a settled answer in which only the mutation id varies. Reason, delta and balance are
// fixed, so a log line quoting "quest_reward 500 copper" for a vendor_buy queued at -30 shows that
// the zone reports the service's answer and not the amount it queued.
std::string Settled(int64 Claim)
{
	return R"({"entry_id":7,"character_id":"c-1","delta_copper":500,"balance_after":500,"reason":"quest_reward",)"
	       R"("reference":{"mutation_id":)" +
	       std::to_string(Claim) + "}}";
}

// The mutation id of a settlement body {"mutation_id":N}.
int64 ClaimOf(const FFakeRequest& Request)
{
	const std::string Mark = "\"mutation_id\":";
	const size_t At = Request.Body.find(Mark);
	// stoll stops at the first character that is no digit, so {"mutation_id":42} gives 42 with the
	// closing brace still in the substring. A body without the mark gives -1, an id no test
	// scripts.
	return At == std::string::npos ? -1 : std::stoll(Request.Body.substr(At + Mark.size()));
}
} // namespace

class VandrelZoneSettlement : public FVandrelActsWorldTest
{
protected:
	// Answers each claim's sends in order from its script; the last answer repeats.
	void ScriptEconomy(std::map<int64, std::vector<FFakeAnswer>> Scripts)
	{
		// Replaces the scripts but leaves SendsOf alone, so the send counts run on through the
		// whole test. The tests call this once, before the zone starts.
		Scripted = std::move(Scripts);
		Economy->On("POST", "/characters/{}/settlements")
		    .Handle(
		        [this](const FFakeRequest& Request)
		        {
			        // The two map accesses below can insert entries and the counter is read and
			        // raised in one step, so the lock is held for the whole answer.
			        std::lock_guard Lock(Mutex);
			        // operator[] makes an empty script for a claim nobody scripted, and such a
			        // claim is answered with a 500.
			        std::vector<FFakeAnswer>& Script = Scripted[ClaimOf(Request)];
			        // The old count is the index of this send. With two answers scripted, sends 0,
			        // 1 and 2 read answers 0, 1 and 1. The empty case is tested first because
			        // size() - 1 would wrap around on an empty script.
			        const size_t Send = SendsOf[ClaimOf(Request)]++;
			        return Script.empty() ? FFakeAnswer::Json(500, "{}")
			                              : Script[std::min(Send, Script.size() - 1)];
		        });
		// The zone reads the bag again after a claim settles with its player present; BagReads
		// counts these requests.
		Character->On("GET", "/characters/c-1/inventory")
		    .Answer(FFakeAnswer::Json(200, R"({"character_id":"c-1","slots":20,"stacks":[]})"));
	}
	// Reads what the fake has received, so a send counts here even while its answer is
	// outstanding. Claim 50 below, which is never answered, is found this way.
	std::vector<FFakeRequest> SendsOfClaim(int64 Claim) const
	{
		std::vector<FFakeRequest> Found;
		for (const FFakeRequest& Request : Received(*Economy, "POST", "/characters/c-1/settlements"))
		{
			if (ClaimOf(Request) == Claim)
			{
				Found.push_back(Request);
			}
		}
		return Found;
	}
	// None in flight means that the sends have come to a result, not that the queue is empty: a
	// claim answered with 503 is still queued at that point.
	bool UntilNoneInFlight()
	{
		return FramesUntil([&] { return GameMode->SettlementState.SettlementsInFlight() == 0; });
	}
	// The ids in queue order, so that a comparison checks the order as well as the content.
	std::vector<int64> Queued() const
	{
		std::vector<int64> Claims;
		for (const FVandrelPendingSettlement& Entry : GameMode->SettlementState.GetPendingSettlements())
		{
			Claims.push_back(Entry.MutationId);
		}
		return Claims;
	}
	size_t BagReads() const { return Received(*Character, "GET", "/characters/c-1/inventory").size(); }

	std::map<int64, std::vector<FFakeAnswer>> Scripted;
	std::map<int64, size_t> SendsOf;
};

TEST_F(VandrelZoneSettlement, EachAnswerSettlesRetriesOrGivesUpAndWhatStaysKeepsItsKeyAndOrder)
{
	struct FCase
	{
		int64 Claim;
		const char* Operation;
		// The first answer is for the send made on queueing. A second one is for the re-send by
		// the pump and is given for the claims that stay.
		std::vector<FFakeAnswer> Answers;
		const char* Counted; // the result of the first answer
		bool bStays;         // after the first answer
	};
	// Each row pairs one kind of answer with its count and its fate. A 503 keeps the claim; the
	// 409s and the 422 drop it, though the 422 is counted as unanswered just like the 503. The
	// replay header turns a 200 into "replayed". Claim 49 settles normally, but its operation has
	// no counter, hence the null.
	const std::vector<FCase> Cases = {
	    {42, "quest_complete", {FFakeAnswer::Json(201, Settled(42))}, "recorded", false},
	    {43,
	     "vendor_sell",
	     {FFakeAnswer::Json(503, "{}"), FFakeAnswer::Json(201, Settled(43))},
	     "unanswered",
	     true},
	    {44,
	     "vendor_buy",
	     {FFakeAnswer::Json(409,
	                        R"({"detail":{"reason":"insufficient_funds","balance":26,"requested":30}})")},
	     "refused",
	     false},
	    {45, "craft", {FFakeAnswer::Json(422, R"({"detail":[]})")}, "unanswered", false},
	    {46,
	     "craft",
	     {FFakeAnswer::Json(
	         409, R"({"detail":{"reason":"mutation_already_settled","mutation_id":46,"stored":{}}})")},
	     "refused",
	     false},
	    {47,
	     "vendor_buy",
	     {FFakeAnswer::Json(200, Settled(47)).WithHeader("Idempotency-Replayed", "true")},
	     "replayed",
	     false},
	    {48,
	     "quest_complete",
	     {FFakeAnswer::Json(503, "{}"), FFakeAnswer::Json(201, Settled(48))},
	     "unanswered",
	     true},
	    {49, "loot_fee", {FFakeAnswer::Json(201, Settled(49))}, nullptr, false},
	};
	std::map<int64, std::vector<FFakeAnswer>> Scripts;
	for (const FCase& Case : Cases)
	{
		Scripts[Case.Claim] = Case.Answers;
	}
	// Scripted now but queued near the end of the test, where a send that never gets an answer
	// holds the claim in flight.
	Scripts[50] = {FFakeAnswer::Never()};
	ScriptEconomy(Scripts);
	ASSERT_NE(StartActsZone(), nullptr);
	FPlayer Player = Join(TEXT("c-1"), FVector::ZeroVector);
	for (const FCase& Case : Cases)
	{
		GameMode->QueueSettlement(Player.Controller, TEXT("c-1"), Utf(Case.Operation), Case.Claim,
		                          std::string(Case.Operation) == "vendor_buy" ? -30 : 500);
	}
	// No frame has been stepped since the queueing, so the eight sends in flight were started by
	// QueueSettlement itself and not by a later pass.
	EXPECT_EQ(GameMode->SettlementState.SettlementsInFlight(), static_cast<int64>(Cases.size()))
	    << "each is sent at once";
	ASSERT_TRUE(UntilNoneInFlight());

	std::vector<int64> Staying;
	std::map<std::string, int32> Expected;
	std::map<int64, std::string> Operations;
	// The page is taken before the pump runs, so its counters hold the results of the first
	// answers alone.
	const std::string Written = Page();
	for (const FCase& Case : Cases)
	{
		const std::vector<FFakeRequest> Sent = SendsOfClaim(Case.Claim);
		ASSERT_EQ(Sent.size(), 1u) << Case.Claim;
		EXPECT_EQ(Sent[0].Body, "{\"mutation_id\":" + std::to_string(Case.Claim) + "}");
		EXPECT_TRUE(std::regex_match(Header(Sent[0], "Idempotency-Key"), GuidKey)) << Case.Claim;
		EXPECT_EQ(Header(Sent[0], "Authorization"), "Bearer tok-economy");
		if (Case.Counted != nullptr)
		{
			// Counts by label pair, so two rows with the same operation and result would be
			// expected as one line with the value 2. In the present table the seven counted rows
			// have seven different pairs.
			++Expected[std::string("operation=\"") + Case.Operation + "\",result=\"" + Case.Counted + "\""];
		}
		if (Case.bStays)
		{
			Staying.push_back(Case.Claim);
		}
		Operations[Case.Claim] = Case.Operation;
	}
	for (const auto& [Labels, Count] : Expected)
	{
		EXPECT_TRUE(PageHas(Written, "vandrel_zone_settlements_total{region=\"dezazar\"," + Labels + "} " +
		                                 std::to_string(Count)))
		    << Labels << "\n"
		    << Written;
	}
	EXPECT_EQ(Queued(), Staying) << "what stays keeps its order";
	// The two given up are 44 (refused for funds) and 45 (the 422). Claim 46 is dropped as well
	// but does not count here, because the service says it is already settled.
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_settlements_given_up_total{region=\"dezazar\"} 2"));
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_settlements_pending{region=\"dezazar\"} 2"));
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_economy_token_held{region=\"dezazar\"} 1"));
	EXPECT_EQ(Written.find("loot_fee"), std::string::npos)
	    << "an operation of none of the four is counted nowhere";
	EXPECT_EQ(Log.CountContaining(
	              TEXT("claim 44 (vendor_buy, -30 copper) for c-1 is given up after economy-service "
	                   "answered HTTP 409 insufficient_funds -- the purse holds 26 copper and the "
	                   "settlement asks 30")),
	          1);
	EXPECT_EQ(Log.CountContaining(
	              TEXT("claim 46 (craft) for c-1 was already settled when this zone asked under key")),
	          1);
	EXPECT_EQ(Log.CountContaining(
	              TEXT("claim 47 (vendor_buy) for c-1 settled (a replay): quest_reward 500 copper")),
	          1);
	// The bag reads go out after the settlement answers, so frames have to run before they can be
	// counted. The refused 44 and 45 and the still queued 43 and 48 cause none.
	ASSERT_TRUE(FramesUntil([&] { return BagReads() == 4; }))
	    << "42, 46, 47 and 49 settled with the player here";

	// The pump sends what stays again, under its own key.
	ASSERT_TRUE(GameMode->PumpZone());
	ASSERT_TRUE(UntilNoneInFlight());
	// The first send is the reference for the second: an equal key and body let the service
	// recognise the re-send as the same settlement. The log line checks that the send count went
	// on from 1 to 2.
	for (const int64 Claim : Staying)
	{
		const std::vector<FFakeRequest> Sent = SendsOfClaim(Claim);
		ASSERT_EQ(Sent.size(), 2u) << Claim;
		EXPECT_EQ(Header(Sent[1], "Idempotency-Key"), Header(Sent[0], "Idempotency-Key"));
		EXPECT_EQ(Sent[1].Body, Sent[0].Body);
		EXPECT_EQ(Log.CountContaining(
		              Utf("claim " + std::to_string(Claim) + " (" + Operations[Claim] +
		                  ") for c-1 settled: quest_reward 500 copper, balance 500, after 2 send(s)")),
		          1);
	}
	EXPECT_TRUE(Queued().empty());
	EXPECT_TRUE(PageHas(Page(),
	                    "vandrel_zone_settlements_total{region=\"dezazar\",operation=\"vendor_sell\",result="
	                    "\"recorded\"} 1"));
	// The four earlier reads and one each for 43 and 48.
	ASSERT_TRUE(FramesUntil([&] { return BagReads() == 6; }));

	// A claim on the wire is never sent twice at once, whatever the pump does.
	GameMode->QueueSettlement(Player.Controller, TEXT("c-1"), TEXT("craft"), 50, -12);
	// Waits until the first send has reached the fake, so the pumps below meet a claim that is
	// certainly on the wire.
	ASSERT_TRUE(FramesUntil([&] { return SendsOfClaim(50).size() == 1; }));
	GameMode->PumpZone();
	GameMode->PumpZone();
	// Gives a second send time to arrive; without these frames the count below could still be 1
	// merely because it was read too early.
	Driver->StepFrames(5);
	EXPECT_EQ(SendsOfClaim(50).size(), 1u);
	EXPECT_EQ(GameMode->SettlementState.SettlementsInFlight(), 1);

	// An answer whose entry already left is counted nowhere.
	GameMode->HandleSettlementAnswered(TEXT("no-such-key"), FVandrelSettlementAnswer());
	// The default answer has no HTTP status, which the line shows as HTTP 0.
	EXPECT_EQ(
	    Log.CountContaining(TEXT("a settlement answered (HTTP 0) under key no-such-key that no pending entry "
	                             "holds; counted nowhere")),
	    1);
}

TEST_F(VandrelZoneSettlement, WithoutAnEconomyTokenEveryPassSaysSoAndNothingIsDropped)
{
	// The token file has to go before the zone starts, so that the zone never sees one.
	std::filesystem::remove(FolderPath("economy.token"));
	ScriptEconomy({{42, {FFakeAnswer::Json(201, Settled(42))}}});
	ASSERT_NE(StartActsZone(), nullptr);
	FPlayer Player = Join(TEXT("c-1"), FVector::ZeroVector);
	GameMode->QueueSettlement(Player.Controller, TEXT("c-1"), TEXT("vendor_sell"), 42, 3);
	// A claim can be queued without a controller; it goes through the same passes as the other
	// one.
	GameMode->QueueSettlement(nullptr, TEXT("c-1"), TEXT("vendor_buy"), 43, -30);
	const FString NotSent(
	    TEXT("zone dezazar: the settlement of claim 42 (vendor_sell) for c-1 was not sent (send 1)"));
	// Queueing already tries a send, so the first line is there before any pump.
	EXPECT_EQ(Log.CountContaining(NotSent), 1);
	for (int32 Pass = 0; Pass < 2; ++Pass)
	{
		ASSERT_TRUE(GameMode->PumpZone());
	}
	// One attempt on queueing and two passes make three. Each says "send 1" because an attempt
	// that never left is not counted in Sends.
	EXPECT_EQ(Log.CountContaining(NotSent), 3) << "every pass, with the send it would have been";
	EXPECT_EQ(Log.CountContaining(TEXT("claim 43 (vendor_buy) for c-1 was not sent (send 1)")), 3);
	EXPECT_EQ(Queued(), (std::vector<int64>{42, 43}));
	EXPECT_EQ(GameMode->SettlementState.GetPendingSettlements()[0].Sends, 0);
	const std::string Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_settlements_pending{region=\"dezazar\"} 2"));
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_economy_token_held{region=\"dezazar\"} 0"));
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_settlements_total{region=\"dezazar\",operation=\"vendor_"
	                             "sell\",result=\"not_sent\"} 3"));
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_settlements_given_up_total{region=\"dezazar\"} 0"));
	EXPECT_TRUE(Economy->GetRequests().empty());

	// The zone's stop: a last pass, then each claim still queued is named.
	RequestEngineExit(TEXT("test"));
	// The exit has to be requested before the world goes, as that tells the process's stop from an
	// ordinary tear-down. The request is cleared afterwards so that it does not reach later tests,
	// and the pointers are set to null so that the fixture's StopZone does not destroy the world a
	// second time.
	Driver->DestroyWorld(World);
	ClearEngineExitRequest();
	World = nullptr;
	GameMode = nullptr;
	// The fourth line comes from the last pass during the stop, after the three counted above.
	EXPECT_EQ(Log.CountContaining(NotSent), 4);
	EXPECT_EQ(Log.CountContaining(
	              TEXT("zone dezazar: claim 42 (vendor_sell, 3 copper) for c-1 is still unsettled as "
	                   "the zone stops, after 0 send(s) under key ")),
	          1);
	EXPECT_EQ(Log.CountContaining(TEXT("is still unsettled as the zone stops")), 2);
}

TEST_F(VandrelZoneSettlement, TheZonesStopSendsAnUnsettledClaimOnceMoreUnderItsKey)
{
	// The 503 leaves the claim queued for the stop; the 201 is there for the send the stop makes.
	ScriptEconomy({{42, {FFakeAnswer::Json(503, "{}"), FFakeAnswer::Json(201, Settled(42))}}});
	ASSERT_NE(StartActsZone(), nullptr);
	FPlayer Player = Join(TEXT("c-1"), FVector::ZeroVector);
	GameMode->QueueSettlement(Player.Controller, TEXT("c-1"), TEXT("quest_complete"), 42, 500);
	ASSERT_TRUE(UntilNoneInFlight());
	ASSERT_EQ(Queued(), (std::vector<int64>{42}));

	RequestEngineExit(TEXT("test"));
	Driver->DestroyWorld(World);
	ClearEngineExitRequest();
	World = nullptr;
	GameMode = nullptr;
	// The last pass left before the drain; whether its answer beat the
	// drain's bound is the transport's affair, but the claim is accounted for.
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	// The world is gone and no frames can be stepped, so this waits on the wall clock, up to 30
	// seconds. Each wait ends with a further request or after 50 ms, and the loop then checks
	// whether it was a send of claim 42.
	while (SendsOfClaim(42).size() < 2 && std::chrono::steady_clock::now() < Deadline)
	{
		Fake.WaitForRequests(Fake.NumRequests() + 1, std::chrono::milliseconds(50));
	}
	ASSERT_EQ(SendsOfClaim(42).size(), 2u);
	EXPECT_EQ(Header(SendsOfClaim(42)[1], "Idempotency-Key"), Header(SendsOfClaim(42)[0], "Idempotency-Key"));
	// The sum has to be exactly 1: either the answer came in time and the claim settled, or it is
	// named as unsettled. A 0 would mean a claim lost without a word, a 2 one reported both ways.
	EXPECT_EQ(
	    Log.CountContaining(TEXT("claim 42 (quest_complete) for c-1 settled: quest_reward 500 copper")) +
	        Log.CountContaining(
	            TEXT("claim 42 (quest_complete, 500 copper) for c-1 is still unsettled as the "
	                 "zone stops, after 2 send(s)")),
	    1);
}
