// Gathering in a dedicated zone of this process against loopback back-ends:
// a seated player's press recorded under the run's key, answered, the node
// spent on the world clock and the bag read again (the first bag after the
// join being no move); the judgement's words in their order; the connection
// dropped twice, a replayed grant and a word this build does not know; a
// listen host and a missing token, neither of which uses a key number.

#include "Engine/DamageEvents.h"
#include "VandrelActsWorld.h"
#include "VandrelGatherClient.h"
#include "VandrelGatherZone.h"
#include "VandrelQuestZone.h"

#include <atomic>
#include <thread>

namespace
{
// Presses gather nodes in a running zone and follows a press to the player's listener, the fake
// character-service, the node, the bag and the metrics page. The first test's grant handler raises
// a counter that the bag handler turns into a quantity, so a bag read shows whether the grant
// before it was recorded. Answer indices, attempt numbers and key numbers run on within a test, so
// its steps depend on their order. The last test leaves gathering aside and sets two bag reads
// against each other.
const std::string GatherPath = "/characters/c-1/gather";
// The trailing 1 makes a match mean that no earlier press of this run used a key number.
const std::regex FirstKey("gather-dezazar-[0-9a-f]{32}-1");
const std::string GrantBody =
    R"({"item_id":"mat_reed_fibre","quantity":2,"mutation_id":5,)"
    R"("produced":[{"instance_id":"i-9","item_id":"mat_reed_fibre","quantity":2,"merged":true}]})";

std::string Bag(int32 Reeds)
{
	return R"({"character_id":"c-1","slots":20,"stacks":[{"instance_id":"i-9","item_id":"mat_reed_fibre",)"
	       R"("quantity":)" +
	       std::to_string(Reeds) + R"(,"slot_index":0}]})";
}
} // namespace

class VandrelZoneGather : public FVandrelActsWorldTest
{
protected:
	void ServeBag()
	{
		Character->On("GET", "/characters/c-1/inventory")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        // The bag and grant handlers share the counter under this mutex. The bag holds
			        // 4 reeds before a grant and 4 + 2 * 1 = 6 after the first.
			        std::lock_guard Lock(Mutex);
			        return FFakeAnswer::Json(200, Bag(4 + 2 * Granted));
		        });
	}
	size_t Gathers() const { return Received(*Character, "POST", GatherPath).size(); }
	size_t BagReads() const { return Received(*Character, "GET", "/characters/c-1/inventory").size(); }
	bool UntilAnswers(const FPlayer& Player, size_t Count)
	{
		return FramesUntil([&] { return Player.Listener->Gathers.size() >= Count; });
	}
	void Press(const FPlayer& Player, AVandrelGatherNode* Node)
	{
		// The server call as the network layer delivers it: validated, then run here.
		Player.Controller->ServerRequestGather(Node);
	}
	// The quest-progress filter's decisions on bag moves so far.
	int64 BagDecisions() const
	{
		const FVandrelQuestZone* Keeper = GameMode->GetQuestZone();
		// Refreshed and skipped are added up because a move counts as judged whichever way the
		// filter went. The caller has to know that the quest zone exists before asking.
		return Keeper->GetRefreshCount(TEXT("bag:refreshed")) + Keeper->GetRefreshCount(TEXT("bag:skipped"));
	}
	// Raised under the mutex by the first test's POST handler; in a test without that handler the
	// served bag stays at 4 reeds.
	int32 Granted = 0;
};

TEST_F(VandrelZoneGather, ASeatedPlayerInReachGathersTheReedsAndTheNodeGrowsBackOnTheWorldClock)
{
	ServeBag();
	Character->On("POST", GatherPath)
	    .Handle(
	        [this](const FFakeRequest&)
	        {
		        std::lock_guard Lock(Mutex);
		        // Counted before the answer goes out, so the bag read that the answer starts
		        // already finds the two units.
		        ++Granted;
		        return FFakeAnswer::Json(201, GrantBody);
	        });
	ASSERT_NE(StartActsZone(), nullptr);
	AVandrelGatherNode* Reeds = Node(TEXT("dezazar_reed_bed_1"), FVector(500.0, 500.0, 0.0));
	FPlayer Player = SeatAt("c-1", FVector(500.0 + Reach, 500.0, 90.0));
	ASSERT_NE(Player.Pawn, nullptr);
	ASSERT_TRUE(FramesUntil([&] { return StateOf(Player.Controller)->GetBag().Version == 1; }));
	ASSERT_NE(GameMode->GetQuestZone(), nullptr);
	EXPECT_EQ(BagDecisions(), 0) << "the first bag after the join is no move";

	Press(Player, Reeds);
	ASSERT_TRUE(UntilAnswers(Player, 1));
	const std::vector<FFakeRequest> Sent = Received(*Character, "POST", GatherPath);
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(Sent[0].Body, R"({"item_id":"mat_reed_fibre","node":"dezazar_reed_bed_1"})");
	const std::string Key = Header(Sent[0], "Idempotency-Key");
	EXPECT_TRUE(std::regex_match(Key, FirstKey)) << Key;
	EXPECT_EQ(Header(Sent[0], "Authorization"), "Bearer tok-character.token");
	const FVandrelGatherAnswer& Answer = Player.Listener->Gathers[0];
	EXPECT_EQ(Answer.Attempt, 1);
	EXPECT_EQ(Answer.NodeId, FName(TEXT("dezazar_reed_bed_1")));
	EXPECT_EQ(Answer.ItemId, FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(Answer.Quantity, 2);
	EXPECT_FALSE(Answer.bReplayed);
	EXPECT_TRUE(Answer.Reason.IsNone());
	EXPECT_TRUE(Reeds->IsSpent()) << "spent on every client through its replicated flag";

	ASSERT_TRUE(FramesUntil([&] { return StateOf(Player.Controller)->GetBag().Version == 2; }));
	EXPECT_EQ(BagReads(), 2u);
	EXPECT_EQ(StateOf(Player.Controller)->GetBag().Stacks[0].Quantity, 6);
	EXPECT_EQ(BagDecisions(), 1);

	// Spent until the respawn row's seconds of world time have passed.
	Press(Player, Reeds);
	ASSERT_EQ(Player.Listener->Gathers.size(), 2u);
	EXPECT_EQ(Player.Listener->Gathers[1].Reason, FName(TEXT("spent")));
	EXPECT_EQ(Player.Listener->Gathers[1].Detail, TEXT("The reeds here have already been cut."));
	EXPECT_EQ(Player.Listener->Gathers[1].Attempt, 2);
	const double GrowsBack = Reeds->GetReadyAt();
	// World time is stepped to half a second short of the respawn and then a second on, so both
	// sides of the moment are seen.
	Driver->StepUntil([&] { return World->GetTimeSeconds() >= GrowsBack - 0.5; }, 10000);
	EXPECT_FALSE(Reeds->IsReadyAt(World->GetTimeSeconds()));
	Driver->StepSeconds(1.0);
	EXPECT_TRUE(Reeds->IsReadyAt(World->GetTimeSeconds()));
	EXPECT_FALSE(Reeds->IsSpent());

	Press(Player, Reeds);
	ASSERT_TRUE(UntilAnswers(Player, 3));
	EXPECT_EQ(Gathers(), 2u);
	// The third press carries the second key: the one refused as spent was numbered as an attempt
	// but did not leave, so it used no key.
	EXPECT_EQ(Header(Received(*Character, "POST", GatherPath)[1], "Idempotency-Key"),
	          Key.substr(0, Key.size() - 1) + "2");
	const std::string Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_gathers_total{region=\"dezazar\",result=\"granted\"} 2"))
	    << Written;
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_gather_units_total{region=\"dezazar\"} 4"));
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_gather_refusals_total{region=\"dezazar\",reason=\"spent\"} 1"));
}

TEST_F(VandrelZoneGather, EachPressIsJudgedByTheFirstFailingFactAndOnlyAPassingOneLeaves)
{
	// The service never answers, so a press that leaves keeps its node held for the rest of the
	// test.
	Character->On("POST", GatherPath).Answer(FFakeAnswer::Never());
	ASSERT_NE(StartActsZone(), nullptr);
	const FVector At(0.0, 1500.0, 0.0);
	AVandrelGatherNode* Reeds = Node(TEXT("dezazar_reed_bed_1"), At);
	AVandrelGatherNode* Bare = Node(TEXT("dezazar_reed_bed_9"), At + FVector(0.0, 100.0, 0.0), TEXT(""));
	// Other lies Reach + 50 from Reeds, but just 50 from the sender, who stands at Reach on the
	// same axis; that lets one player have two gathers out.
	AVandrelGatherNode* Other = Node(TEXT("dezazar_reed_bed_2"), At + FVector(0.0, Reach + 50.0, 0.0));
	AVandrelGatherNode* Cut = Node(TEXT("dezazar_reed_bed_3"), At + FVector(0.0, 200.0, 0.0));
	// Spent by hand, as the silent service cannot grant it. The player of its row stands right on
	// it, so distance cannot be the reason for the refusal.
	Cut->Spend(World->GetTimeSeconds(), Respawn);
	FPlayer Down = Join(TEXT("c-4"), At);
	Down.Pawn->SetStats({{FName(TEXT("health")), 100.f}});
	Down.Pawn->TakeDamage(500.f, FDamageEvent(), nullptr, nullptr);
	ASSERT_LE(Down.Pawn->GetHealth(), 0.f);

	struct FCase
	{
		const char* What;
		FPlayer Player;
		AVandrelGatherNode* Pressed;
		const TCHAR* Word; // null: sent
		const TCHAR* Sentence;
	};
	// The first row breaks two facts at once to show the order: it has neither an admitted
	// character nor a node, and not_admitted wins. The reach is measured flat and includes its
	// limit: Reach + 1 away and 400 below is refused, exactly Reach away and 700 above is sent.
	const FCase Cases[] = {
	    {"not admitted comes before the node", Join(TEXT(""), At), nullptr, TEXT("not_admitted"),
	     TEXT("You are not in the world yet.")},
	    {"no pawn", Join(TEXT("c-2"), At, false), Reeds, TEXT("no_pawn"),
	     TEXT("You have no body in the world to gather with.")},
	    {"down", Down, Reeds, TEXT("dead"), TEXT("You cannot gather while you are down.")},
	    {"no node", Join(TEXT("c-3"), At), nullptr, TEXT("no_such_node"),
	     TEXT("There is nothing here to gather.")},
	    {"a node without a gather tag", Join(TEXT("c-3"), At), Bare, TEXT("no_such_node"),
	     TEXT("There is nothing here to gather.")},
	    {"one unit beyond the reach, height aside", Join(TEXT("c-5"), At + FVector(Reach + 1.0, 0.0, -400.0)),
	     Reeds, TEXT("out_of_reach"), TEXT("You are too far away!")},
	    {"a spent node", Join(TEXT("c-6"), At + FVector(0.0, 200.0, 0.0)), Cut, TEXT("spent"),
	     TEXT("The reeds here have already been cut.")},
	    {"exactly at the reach, height aside", Join(TEXT("c-1"), At + FVector(0.0, Reach, 700.0)), Reeds,
	     nullptr, nullptr},
	};
	size_t Left = 0;
	for (const FCase& Case : Cases)
	{
		Press(Case.Player, Case.Pressed);
		ASSERT_EQ(Case.Player.Listener->Gathers.size(), Case.Word != nullptr ? 1u : 0u) << Case.What;
		if (Case.Word != nullptr)
		{
			EXPECT_EQ(Case.Player.Listener->Gathers[0].Reason, FName(Case.Word)) << Case.What;
			EXPECT_EQ(Case.Player.Listener->Gathers[0].Detail, Case.Sentence) << Case.What;
			EXPECT_EQ(Case.Player.Listener->Gathers[0].Quantity, 0) << Case.What;
		}
		else
		{
			++Left;
		}
		ASSERT_TRUE(FramesUntil([&] { return Gathers() == Left; })) << Case.What;
	}

	// The gather on the wire holds the node against everybody, the presser
	// included; the same player may press another node meanwhile.
	const FPlayer& Sender = Cases[std::size(Cases) - 1].Player;
	// c-7 stands on the node, so the hold is the one thing left to refuse it.
	FPlayer Second = Join(TEXT("c-7"), At);
	Press(Second, Reeds);
	Press(Sender, Reeds);
	for (const FPlayer* Refused : {static_cast<const FPlayer*>(&Second), &Sender})
	{
		ASSERT_EQ(Refused->Listener->Gathers.size(), 1u);
		EXPECT_EQ(Refused->Listener->Gathers[0].Reason, FName(TEXT("gathering")));
		EXPECT_EQ(Refused->Listener->Gathers[0].Detail, TEXT("That is already being gathered."));
	}
	EXPECT_EQ(Sender.Listener->Gathers[0].Attempt, 2) << "every press takes a number, refused or not";
	Press(Sender, Other);
	ASSERT_TRUE(FramesUntil([&] { return Gathers() == 2; }));
	EXPECT_EQ(Sender.Listener->Gathers.size(), 1u) << "sent, not answered yet";
	// Two gathers left, one for Reeds and one for Other; the two presses refused as gathering used
	// no key.
	EXPECT_EQ(GameMode->GetGatherZone()->GetKeysSent(), 2);

	// Two presses without an admitted character; no_gather_host is not a word of the zone's.
	const FPlayer& Outsider = Cases[0].Player;
	Press(Outsider, Reeds);
	const std::string Written = Page();
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_gather_refusals_total{region=\"dezazar\",reason=\"not_admitted\"} 2"));
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_gather_refusals_total{region=\"dezazar\",reason=\"gathering\"} 2"));
	EXPECT_EQ(Written.find("no_gather_host"), std::string::npos);
}

TEST_F(VandrelZoneGather, WithoutTheBalanceRowsGatheringIsNotOpen)
{
	// Started with false, the zone has no reach row. The player stands right on the node, so it is
	// the missing limit and not the distance that refuses the press.
	ASSERT_NE(StartActsZone(false), nullptr);
	AVandrelGatherNode* Reeds = Node(TEXT("dezazar_reed_bed_1"), FVector::ZeroVector);
	FPlayer Player = Join(TEXT("c-1"), FVector::ZeroVector);
	Press(Player, Reeds);
	ASSERT_EQ(Player.Listener->Gathers.size(), 1u);
	EXPECT_EQ(Player.Listener->Gathers[0].Reason, FName(TEXT("no_reach_row")));
	EXPECT_EQ(Player.Listener->Gathers[0].Detail, TEXT("Gathering is not open in this world yet."));
	EXPECT_EQ(Gathers(), 0u);
}

TEST_F(VandrelZoneGather, AGatherNobodyAnsweredLeavesTheNodeStandingAndReadsTheBagAgain)
{
	ServeBag();
	// The answers are used up in order: the two drops go to the first press and its re-send, the
	// replay to the second press and the 409 to the third. An extra request in between would shift
	// the rest.
	Character->On("POST", GatherPath)
	    .Answer(FFakeAnswer::Drop())
	    .Answer(FFakeAnswer::Drop())
	    .Answer(FFakeAnswer::Json(200, GrantBody).WithHeader("Idempotency-Replayed", "true"))
	    .Answer(FFakeAnswer::Json(409, R"({"detail":{"reason":"not_gatherable_here"}})"));
	ASSERT_NE(StartActsZone(), nullptr);
	AVandrelGatherNode* Reeds = Node(TEXT("dezazar_reed_bed_1"), FVector::ZeroVector);
	AVandrelGatherNode* Second = Node(TEXT("dezazar_reed_bed_2"), FVector(100.0, 0.0, 0.0));
	FPlayer Player = Join(TEXT("c-1"), FVector::ZeroVector);

	Press(Player, Reeds);
	ASSERT_TRUE(UntilAnswers(Player, 1));
	const std::vector<FFakeRequest> Sent = Received(*Character, "POST", GatherPath);
	ASSERT_EQ(Sent.size(), 2u) << "the client's one re-send";
	// Key and body are the same on both, so the service can recognise the second request as the
	// first one and not grant twice.
	EXPECT_EQ(Header(Sent[0], "Idempotency-Key"), Header(Sent[1], "Idempotency-Key"));
	EXPECT_EQ(Sent[0].Body, Sent[1].Body);
	EXPECT_EQ(Player.Listener->Gathers[0].Reason, FName(TEXT("unanswered")));
	EXPECT_EQ(Player.Listener->Gathers[0].Detail,
	          TEXT("The gather could not be recorded. Try again in a moment."));
	EXPECT_FALSE(Reeds->IsSpent());
	// An unanswered gather ends the hold without spending the node; a node left held would refuse
	// the next press as gathering.
	EXPECT_TRUE(Reeds->IsReadyAt(World->GetTimeSeconds()));
	ASSERT_TRUE(FramesUntil([&] { return BagReads() == 1; })) << "the gather may have landed";

	// A replay is granted to the player but adds no units.
	Press(Player, Reeds);
	ASSERT_TRUE(UntilAnswers(Player, 2));
	EXPECT_TRUE(Player.Listener->Gathers[1].bReplayed);
	EXPECT_EQ(Player.Listener->Gathers[1].Quantity, 2);
	// For the node and the bag a replay works like a fresh grant: the node is spent and a second
	// bag read goes out.
	EXPECT_TRUE(Reeds->IsSpent());
	ASSERT_TRUE(FramesUntil([&] { return BagReads() == 2; }));

	// A word this build does not know is shown as words and counted apart.
	Press(Player, Second);
	ASSERT_TRUE(UntilAnswers(Player, 3));
	EXPECT_EQ(Player.Listener->Gathers[2].Reason, FName(TEXT("not_gatherable_here")));
	// With no sentence of its own for this word, the zone shows the word itself with its
	// underscores turned to spaces.
	EXPECT_EQ(Player.Listener->Gathers[2].Detail, TEXT("not gatherable here"));
	EXPECT_FALSE(Second->IsSpent());
	Driver->StepFrames(5);
	EXPECT_EQ(BagReads(), 2u) << "a ruling reads nothing again";

	const std::string Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_gathers_total{region=\"dezazar\",result=\"granted\"} 0"))
	    << Written;
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_gathers_total{region=\"dezazar\",result=\"replayed\"} 1"));
	// The player was told 2, but a replay repeats a grant that was recorded before, so adding it
	// could count the same units twice.
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_gather_units_total{region=\"dezazar\"} 0"));
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_gather_refusals_total{region=\"dezazar\",reason=\"unanswered\"} 1"));
	EXPECT_TRUE(
	    PageHas(Written,
	            "vandrel_zone_gather_refusals_total{region=\"dezazar\",reason=\"unknown_to_this_build\"} 1"));
	// The service's word must not turn up as a label: with one shared reason for unknown words, a
	// new word adds no new series to the page.
	EXPECT_EQ(Written.find("not_gatherable_here"), std::string::npos);
}

TEST_F(VandrelZoneGather, APressThatCannotLeaveIsNotSentAndUsesNoKeyNumber)
{
	// A dedicated zone without its token: the client's own reason.
	std::filesystem::remove(FolderPath("character.token"));
	// The service would grant, so a press that slipped out would show up as a grant and not as
	// not_sent.
	Character->On("POST", GatherPath).Answer(FFakeAnswer::Json(201, GrantBody));
	ASSERT_NE(StartActsZone(), nullptr);
	AVandrelGatherNode* Reeds = Node(TEXT("dezazar_reed_bed_1"), FVector::ZeroVector);
	FPlayer Player = Join(TEXT("c-1"), FVector::ZeroVector);
	Press(Player, Reeds);
	ASSERT_EQ(Player.Listener->Gathers.size(), 1u);
	EXPECT_EQ(Player.Listener->Gathers[0].Reason, FName(TEXT("not_sent")));
	EXPECT_EQ(Player.Listener->Gathers[0].Detail,
	          TEXT("The gather could not be recorded. Try again in a moment."));
	EXPECT_EQ(Log.CountContaining(
	              FString(TEXT("zone dezazar: the gather of mat_reed_fibre at dezazar_reed_bed_1 for c-1 "
	                           "was not sent -- ")) +
	              Client<UVandrelGatherClient>()->DescribeWhyNotSent()),
	          1);
	EXPECT_EQ(GameMode->GetGatherZone()->GetKeysSent(), 0);

	// The token comes back while the zone is running, and the next press picks it up without a
	// restart.
	std::ofstream(FolderPath("character.token")) << "tok-character.token\n";
	Press(Player, Reeds);
	ASSERT_TRUE(UntilAnswers(Player, 2));
	ASSERT_EQ(Gathers(), 1u);
	// Still number 1, because the press that could not leave took none.
	EXPECT_TRUE(
	    std::regex_match(Header(Received(*Character, "POST", GatherPath)[0], "Idempotency-Key"), FirstKey));

	// A listen host has no gather client at all.
	ASSERT_NE(StartZone(SeatIni(ActsIni()), EProcessFlavour::Development, NM_ListenServer), nullptr);
	ASSERT_EQ(Client<UVandrelGatherClient>(), nullptr);
	AVandrelGatherNode* HostReeds = Node(TEXT("dezazar_reed_bed_1"), FVector::ZeroVector);
	// The content has to arrive first, or the press could be refused for the missing reach row
	// before the question of sending comes up.
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
	FPlayer Host = Join(TEXT("c-1"), FVector::ZeroVector);
	Press(Host, HostReeds);
	ASSERT_EQ(Host.Listener->Gathers.size(), 1u);
	EXPECT_EQ(Host.Listener->Gathers[0].Reason, FName(TEXT("not_sent")));
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("Warning", TEXT("zone dezazar: the gather of mat_reed_fibre at dezazar_reed_bed_1 "
	                               "for c-1 was not sent -- this process has no gather client "
	                               "(every process but a dedicated server)"))));
	EXPECT_EQ(GameMode->GetGatherZone()->GetKeysSent(), 0);
}

TEST_F(VandrelZoneGather, AnOlderBagReadAnsweringLastDoesNotOverwriteTheNewerBag)
{
	// The first read is held until the second has been answered.
	std::atomic<int32> Reads = 0;
	// Raised by the test once the newer bag has been checked, which lets the first read's answer
	// go.
	std::atomic<bool> SecondAnswered = false;
	Character->On("GET", "/characters/c-1/inventory")
	    .Handle(
	        [&](const FFakeRequest&)
	        {
		        // The atomic increment picks out the first read alone, so the second can be
		        // answered while the first waits.
		        if (++Reads == 1)
		        {
			        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
			        while (!SecondAnswered && std::chrono::steady_clock::now() < Deadline)
			        {
				        std::this_thread::sleep_for(std::chrono::milliseconds(2));
			        }
			        return FFakeAnswer::Json(200, Bag(5));
		        }
		        return FFakeAnswer::Json(200, Bag(7));
	        });
	ASSERT_NE(StartActsZone(), nullptr);
	FPlayer Player = Join(TEXT("c-1"), FVector::ZeroVector);
	AVandrelPlayerState* State = StateOf(Player.Controller);
	GameMode->RequestBag(Player.Controller);
	// The first read has to have arrived before the second is asked for, or the second could be
	// the one counted as first and held back.
	ASSERT_TRUE(FramesUntil([&] { return Reads == 1; }));
	GameMode->RequestBag(Player.Controller);
	ASSERT_TRUE(FramesUntil([&] { return State->GetBag().Version == 1; }));
	// Version 1 with 7 reeds: the newer read was applied first, and the version counts bags
	// applied, not reads sent.
	EXPECT_EQ(State->GetBag().Stacks[0].Quantity, 7);
	SecondAnswered = true;
	// Waiting for the log line matters: without it the checks below could pass just because the
	// older answer had not arrived yet.
	ASSERT_TRUE(FramesUntil([&] { return Log.CountContaining(TEXT("the older answer is dropped")) == 1; }));
	EXPECT_EQ(State->GetBag().Version, 1);
	EXPECT_EQ(State->GetBag().Stacks[0].Quantity, 7);
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("", TEXT("zone dezazar: the bag of c-1 read 1 answered after read 2 was applied; "
	                        "the older answer is dropped"))));
}
