// Talk and quest acts in a dedicated zone of this process against loopback
// back-ends: what a person says to a character from a journal read made for
// that press, accepts and turn-ins recorded under their own keys, the talk
// step marked before its completion, a completion's copper queued for
// settlement, and the journal reads that follow, applied in the order they
// were sent.

#include "UObject/ClassBuilder.h"
#include "VandrelActsWorld.h"
#include "VandrelHarbourContent.h"
#include "VandrelJournalClient.h"
#include "VandrelTalkAnswer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>

// Keeps every talk answer a controller was sent.
class UVandrelServerTestQuestListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestQuestListener, UObject)

public:
	// Kept in the order of arrival. A reference to an element may dangle once the next answer is
	// added or the list is cleared, so tests finish with one before they go on.
	std::vector<FVandrelTalkAnswer> Answers;
	void HandleTalk(const FVandrelTalkAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestQuestListener, VandrelServerTests)
{
	// Hear binds this method with AddDynamic, and dynamic delegates call a function by its name,
	// so the name here has to match the method's.
	Class.Function(TEXT("HandleTalk"), &UVandrelServerTestQuestListener::HandleTalk);
}

namespace
{
// Eight, four, four, four and twelve upper-case hex digits with four hyphens, 36 characters in
// all; a lower-case key does not match.
const std::regex GuidKey("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

// A journal row of Quest in State whose first step (of 5 reeds) stands at Cut.
std::string JournalQuest(const std::string& Quest, const std::string& State, int32 Cut)
{
	// The second step stays open whatever Cut is. With Cut at 2 the gathering is unfinished; with
	// 5 it is satisfied and the delivery is what remains, which the talk cases below expect to be
	// offered as a turn-in.
	return R"({"quest_id": ")" + Quest + R"(", "character_quest_id": "42", "name": ")" + Quest +
	       R"(", "state": ")" + State +
	       R"(", "min_level": 1, "steps": [{"step_no": 1, "kind": "gather", "target_ref": "mat_reed_fibre",)"
	       R"( "required_count": 5, "current": )" +
	       std::to_string(Cut) + R"(, "satisfied": )" + (Cut >= 5 ? "true" : "false") +
	       R"(}, {"step_no": 2, "kind": "deliver", "target_ref": "npc_harbourmaster", "required_count": 1,)"
	       R"( "current": 0, "satisfied": false}]})";
}

std::string Journal(const std::vector<std::string>& Quests)
{
	std::string Text = R"({"id": "c-1", "quests": [)";
	for (size_t Index = 0; Index < Quests.size(); ++Index)
	{
		// The comma goes before each row but the first, so no quests gives an empty array, the
		// journal of a character who has accepted nothing.
		Text += (Index ? "," : "") + Quests[Index];
	}
	return Text + "]}";
}

// Mutation is spliced in as it comes, so it has to bring its own leading comma; an empty text
// gives a completion that has no mutation_id at all.
std::string Completed(int64 Copper, const std::string& Mutation)
{
	return R"({"quest_id": "q", "experience": 150, "level": 4, "levelled": true, "copper_owed": )" +
	       std::to_string(Copper) + Mutation + R"(, "produced": []})";
}
} // namespace

class VandrelZoneQuestActs : public FVandrelActsWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelActsWorldTest::SetUp();
		Character->On("GET", "/characters/c-1/quests")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        // The journal's body, status and hold flags are changed by the test while
			        // requests are being answered, so the handler reads them under the same lock.
			        std::unique_lock Lock(Mutex);
			        FFakeAnswer Answer = FFakeAnswer::Json(JournalStatus, JournalBody);
			        if (bHoldNextRead)
			        {
				        // The read keeps the journal it was asked for and answers only once
				        // the test lets it go, whatever the machine's speed.
				        bHoldNextRead = false;
				        // Waiting releases the lock, so the test can change the journal and later
				        // reads can be answered meanwhile. Answer was filled before the wait and
				        // keeps the older body. The 30 seconds keep a test that failed before
				        // letting go from blocking this handler for good.
				        HeldReadLetGo.wait_for(Lock, std::chrono::seconds(30),
				                               [this] { return bLetHeldReadGo; });
			        }
			        return Answer;
		        });
		Character->On("GET", "/characters/c-1/inventory")
		    .Answer(FFakeAnswer::Json(200, R"({"character_id":"c-1","slots":20,"stacks":[]})"));
		// The 40 copper and mutation 9001 match the completion that the turn-in test serves, so
		// the settlement answers the claim it was sent.
		Economy->On("POST", "/characters/{}/settlements")
		    .Answer(FFakeAnswer::Json(201, R"({"entry_id":7,"character_id":"c-1","delta_copper":40,)"
		                                   R"("balance_after":40,"reason":"quest_complete",)"
		                                   R"("reference":{"mutation_id":9001}})"));
	}
	// The content routes are set before the zone starts, and the wait for version 7 ends once the
	// bundle is in use, so a test may press at a person as soon as this returns.
	AVandrelGameMode* StartHarbour(EProcessFlavour Flavour = EProcessFlavour::DedicatedServer,
	                               ENetMode NetMode = NM_DedicatedServer)
	{
		Content->On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
		// A reach of 300 units is the 3.0 m that the out-of-reach sentence names.
		Content->On("GET", "/content/bundle")
		    .Answer(FFakeAnswer::Json(
		        200, VandrelHarbour::WithHarbour(BundleWith(7, {{"npc_talk_reach_uu", "300"}}))));
		AVandrelGameMode* Started = StartZone(SeatIni(ActsIni()), Flavour, NetMode, TEXT("People"));
		EXPECT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		return Started;
	}
	void ServeJournal(const std::string& Body, int32 Status = 200)
	{
		// Body and status change under one lock, so a read cannot get the new journal with the old
		// status. A call without a status puts it back to 200.
		std::lock_guard Lock(Mutex);
		JournalBody = Body;
		JournalStatus = Status;
	}
	// Answers sent before this call are not heard. Each call adds one more listener to the
	// controller and leaves the earlier ones bound.
	UVandrelServerTestQuestListener* Hear(APlayerController* Controller)
	{
		auto* Listener = NewObject<UVandrelServerTestQuestListener>();
		Cast<AVandrelPlayerController>(Controller)
		    ->OnTalkAnswered.AddDynamic(Listener, &UVandrelServerTestQuestListener::HandleTalk);
		return Listener;
	}
	// A player seated through the real login, its own journal read applied.
	FPlayer SeatNear(const FVector& Where)
	{
		// The login itself reads the journal. Waiting until that read is applied as version 1
		// keeps it out of the counts and versions a test takes afterwards.
		FPlayer Player = SeatAt("c-1", Where);
		EXPECT_TRUE(FramesUntil([&] { return StateOf(Player.Controller)->GetJournal().Version == 1; }));
		return Player;
	}
	// Counts the requests that reached the service, the login's own read included, so most tests
	// compare it with a count taken earlier.
	size_t JournalReads() const { return Received(*Character, "GET", "/characters/c-1/quests").size(); }
	std::vector<FFakeRequest> Posts(const std::string& Path) const
	{
		return Received(*Character, "POST", Path);
	}

	// This and the three values below are shared with the journal handler and are changed under
	// Mutex once requests can arrive.
	std::string JournalBody = Journal({});
	int32 JournalStatus = 200;
	bool bHoldNextRead = false;
	bool bLetHeldReadGo = false;
	// Used together with Mutex: bLetHeldReadGo is set under the lock before this is notified.
	std::condition_variable HeldReadLetGo;
	const FName Halla{TEXT("npc_harbourmaster")};
	const FName Vessa{TEXT("npc_tracker")};
	const FVector AtHalla{500.0, 300.0, 97.0}; // exactly the reach away
	const FVector AtVessa{0.0, 600.0, 97.0};
	const FVector AtOrm{-500.0, 100.0, 97.0};
};

TEST_F(VandrelZoneQuestActs, APersonSaysWhatTheJournalReadForThePressMakesOfEachQuest)
{
	ASSERT_NE(StartHarbour(), nullptr);
	FPlayer Player = SeatNear(AtHalla);
	// Bound after the seating, so the first answer in it belongs to the first case.
	UVandrelServerTestQuestListener* Heard = Hear(Player.Controller);

	struct FRow
	{
		const TCHAR* QuestId;
		EVandrelTalkOffer Offer;
	};
	struct FCase
	{
		const char* Name;
		std::string Journal;
		FVector At;
		FName NpcId;
		const TCHAR* Head; // the quest the person leads with, empty for none
		EVandrelTalkOffer Offer;
		const TCHAR* Key;
		const TCHAR* Said;
		// The entries expected in the answer, in this order; their number is checked too, so an
		// empty list means that the person lists no quest.
		std::vector<FRow> Rows;
		const TCHAR* Vendor;
		const TCHAR* Farewell;
	};
	// One player goes through all cases, so each brings its own journal and place. A quest missing
	// from the journal is offered by its giver; Cut 2 is in progress, Cut 5 ready. Halla takes
	// q_errand and Vessa gives it, so Vessa has a line about it but no entry. With both quests
	// open, the journal names q_arrival first and the answer still leads with the turn-in.
	const FCase Cases[] = {
	    {"an offer at the giver",
	     Journal({}),
	     AtHalla,
	     Halla,
	     TEXT("q_arrival"),
	     EVandrelTalkOffer::Accept,
	     TEXT("offer:q_arrival"),
	     TEXT("Cut me five lengths of reed."),
	     {{TEXT("q_arrival"), EVandrelTalkOffer::Accept}},
	     TEXT("vend_dezazar_harbour"),
	     TEXT("Mind the north flats after dark.")},
	    {"in progress",
	     Journal({JournalQuest("q_arrival", "active", 2)}),
	     AtHalla,
	     Halla,
	     TEXT("q_arrival"),
	     EVandrelTalkOffer::None,
	     TEXT("progress:q_arrival"),
	     TEXT("Five. Not four."),
	     {{TEXT("q_arrival"), EVandrelTalkOffer::None}},
	     TEXT("vend_dezazar_harbour"),
	     TEXT("Mind the north flats after dark.")},
	    {"ready",
	     Journal({JournalQuest("q_arrival", "active", 5)}),
	     AtHalla,
	     Halla,
	     TEXT("q_arrival"),
	     EVandrelTalkOffer::TurnIn,
	     TEXT("complete:q_arrival"),
	     TEXT("Take it to the forge."),
	     {{TEXT("q_arrival"), EVandrelTalkOffer::TurnIn}},
	     TEXT("vend_dezazar_harbour"),
	     TEXT("Mind the north flats after dark.")},
	    {"a turn-in at its taker, who gives nothing open",
	     Journal({JournalQuest("q_arrival", "completed", 5), JournalQuest("q_errand", "active", 5)}),
	     AtHalla,
	     Halla,
	     TEXT("q_errand"),
	     EVandrelTalkOffer::TurnIn,
	     TEXT("complete:q_errand"),
	     TEXT("So Vessa sent you."),
	     {{TEXT("q_errand"), EVandrelTalkOffer::TurnIn}},
	     TEXT("vend_dezazar_harbour"),
	     TEXT("Mind the north flats after dark.")},
	    {"the same at its giver",
	     Journal({JournalQuest("q_errand", "active", 5)}),
	     AtVessa,
	     Vessa,
	     TEXT("q_errand"),
	     EVandrelTalkOffer::None,
	     TEXT("progress:q_errand"),
	     TEXT("The harbourmaster has it now, not me."),
	     {},
	     TEXT(""),
	     TEXT("")},
	    {"both quests: the turn-in first",
	     Journal({JournalQuest("q_arrival", "active", 2), JournalQuest("q_errand", "active", 5)}),
	     AtHalla,
	     Halla,
	     TEXT("q_errand"),
	     EVandrelTalkOffer::TurnIn,
	     TEXT("complete:q_errand"),
	     TEXT("So Vessa sent you."),
	     {{TEXT("q_errand"), EVandrelTalkOffer::TurnIn}, {TEXT("q_arrival"), EVandrelTalkOffer::None}},
	     TEXT("vend_dezazar_harbour"),
	     TEXT("Mind the north flats after dark.")},
	    {"the smith's greeting",
	     Journal({}),
	     AtOrm,
	     FName(TEXT("npc_smith")),
	     TEXT(""),
	     EVandrelTalkOffer::None,
	     TEXT("greeting"),
	     TEXT("A forge in a marsh."),
	     {},
	     TEXT("vendor_smith"),
	     TEXT("")},
	};
	// The presses of one player are numbered on from 1, so the seventh case expects attempt 7.
	int32 Attempt = 0;
	for (const FCase& Case : Cases)
	{
		// Served before the press, because the press makes the read from which its answer is
		// built.
		ServeJournal(Case.Journal);
		Player.Pawn->SetActorLocation(Case.At);
		const size_t ReadsBefore = JournalReads();
		const int32 VersionBefore = StateOf(Player.Controller)->GetJournal().Version;
		// Emptied so that the wait below ends on this case's answer and Answers[0] is that one.
		Heard->Answers.clear();
		Player.Controller->ServerRequestTalk(Case.NpcId);
		ASSERT_TRUE(FramesUntil([&] { return !Heard->Answers.empty(); })) << Case.Name;
		// The journal on the player's state still belongs to the case before, so an answer built
		// from it without a new read would be wrong.
		EXPECT_EQ(JournalReads(), ReadsBefore + 1) << Case.Name << ": one read of its own";
		// The read made for the press is also applied to the player's state, which raises the
		// version by one.
		EXPECT_EQ(StateOf(Player.Controller)->GetJournal().Version, VersionBefore + 1) << Case.Name;
		const FVandrelTalkAnswer& Answer = Heard->Answers[0];
		EXPECT_TRUE(Answer.Reason.IsNone()) << Case.Name << ": " << TCHAR_TO_UTF8(*Answer.Detail);
		EXPECT_EQ(Answer.Attempt, ++Attempt) << Case.Name;
		EXPECT_EQ(Answer.NpcId, Case.NpcId) << Case.Name;
		EXPECT_EQ(Answer.QuestId, FName(Case.Head)) << Case.Name;
		EXPECT_EQ(Answer.Offer, Case.Offer) << Case.Name;
		EXPECT_EQ(Answer.LineKey, FName(Case.Key)) << Case.Name;
		EXPECT_EQ(Answer.Line, Case.Said) << Case.Name;
		EXPECT_EQ(Answer.VendorId, FName(Case.Vendor)) << Case.Name;
		EXPECT_EQ(Answer.Farewell, Case.Farewell) << Case.Name;
		EXPECT_FALSE(Answer.bActed) << Case.Name;
		// Fatal, because the loop below indexes the entries by the expected count.
		ASSERT_EQ(Answer.Entries.Num(), static_cast<int32>(Case.Rows.size())) << Case.Name;
		for (size_t Index = 0; Index < Case.Rows.size(); ++Index)
		{
			EXPECT_EQ(Answer.Entries[Index].QuestId, FName(Case.Rows[Index].QuestId)) << Case.Name;
			EXPECT_EQ(Answer.Entries[Index].Offer, Case.Rows[Index].Offer) << Case.Name;
		}
	}
	const std::string Written = Page();
	// One for each of the seven cases.
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_talks_total{region=\"dezazar\",act=\"greet\"} 7")) << Written;
}

TEST_F(VandrelZoneQuestActs, AnAcceptAtTheGiverIsRecordedUnderItsOwnKeyAndTheJournalIsReadAgain)
{
	ASSERT_NE(StartHarbour(), nullptr);
	// The journal stays empty throughout this test, so the quest remains on offer and the
	// acceptance rests on this answer alone.
	Character->On("POST", "/characters/c-1/quests")
	    .Answer(FFakeAnswer::Json(200, R"({"quest_id":"q_dezazar_arrival","character_quest_id":"42",)"
	                                   R"("state":"active","mutation_id":5})"));
	FPlayer Player = SeatNear(AtHalla);
	UVandrelServerTestQuestListener* Heard = Hear(Player.Controller);
	// A press first, so that the act below is the second attempt and shows whether both use one
	// counter.
	Player.Controller->ServerRequestTalk(Halla);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Answers.size() == 1; }));
	// Taken after the press has been answered, so its own read is already in the count and the
	// next one belongs to the acceptance.
	const size_t ReadsBefore = JournalReads();

	// The client's spelling of the quest finds the row; the row's id is what is sent.
	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("Q_Dezazar_Arrival")), EVandrelTalkAct::Accept);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Answers.size() == 2; }));
	const std::vector<FFakeRequest> Sent = Posts("/characters/c-1/quests");
	ASSERT_EQ(Sent.size(), 1u);
	// Plain strings compare with case, so this shows that the lower-case id of the row was sent;
	// FName ignores case and could not show it.
	EXPECT_EQ(Sent[0].Body, R"({"quest_id":"q_dezazar_arrival","npc_id":"npc_harbourmaster"})");
	const std::string Key = Sent[0].Header("Idempotency-Key");
	EXPECT_EQ(Key.size(), 36u);
	EXPECT_TRUE(std::regex_match(Key, GuidKey)) << Key;
	const FVandrelTalkAnswer& Answer = Heard->Answers[1];
	EXPECT_EQ(Answer.Attempt, 2) << "a press and an act count on one counter";
	EXPECT_TRUE(Answer.bActed);
	EXPECT_TRUE(Answer.Reason.IsNone()) << TCHAR_TO_UTF8(*Answer.Detail);
	EXPECT_EQ(Answer.QuestId, FName(TEXT("q_dezazar_arrival")));
	EXPECT_EQ(Answer.QuestId.ToString(), TEXT("q_dezazar_arrival"));
	EXPECT_EQ(Answer.QuestName, TEXT("Arrival at Dezazar"));
	EXPECT_EQ(Answer.LineKey, FName(TEXT("progress:q_dezazar_arrival")));
	EXPECT_EQ(Answer.Line, TEXT("Then off you go."));
	EXPECT_EQ(Answer.Name, TEXT("Halla Tideward"));
	EXPECT_EQ(Answer.Farewell, TEXT("Mind the north flats after dark."));
	EXPECT_EQ(Answer.Offer, EVandrelTalkOffer::None);
	// The answer to an act has neither the quest list nor the vendor that a press gets.
	EXPECT_TRUE(Answer.Entries.IsEmpty() && Answer.VendorId.IsNone());
	// The read that follows an act may still be on its way when the answer is heard, so it is
	// waited for.
	EXPECT_TRUE(FramesUntil([&] { return JournalReads() == ReadsBefore + 1; }))
	    << "the journal is read again";
	// The log names the key that was sent, which ties this line to one request at the service.
	EXPECT_EQ(Log.CountContaining(Utf("zone dezazar: character c-1 accepted q_dezazar_arrival from "
	                                  "npc_harbourmaster (attempt 2, key " +
	                                  Key + ")")),
	          1);
	const std::string Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_talks_total{region=\"dezazar\",act=\"accept\"} 1")) << Written;
}

TEST_F(VandrelZoneQuestActs, ATurnInClosingWithATalkStepMarksItCompletesAndSettlesUnderThreeKeys)
{
	ASSERT_NE(StartHarbour(), nullptr);
	// The quest's last step is a talk with the person who takes it, so the zone has to mark step 2
	// before the quest can be completed.
	Character->On("POST", "/characters/c-1/quests/q_reed_tally/marks")
	    .Answer(FFakeAnswer::Json(200, R"({"advanced":true,"step_no":2,"current":1,"satisfied":true})"));
	Character->On("POST", "/characters/c-1/quests/q_reed_tally/complete")
	    .Answer(FFakeAnswer::Json(200, Completed(40, R"(, "mutation_id": 9001)")));
	FPlayer Player = SeatNear(AtHalla);
	// The login reads the bag as well. Once that request has arrived, a second one can be put down
	// to the completion.
	ASSERT_TRUE(UntilReceived(*Character, "GET", "/characters/c-1/inventory", 1));
	const size_t SheetsBefore = Received(*Character, "GET", "/characters/c-1").size();
	const size_t ReadsBefore = JournalReads();
	UVandrelServerTestQuestListener* Heard = Hear(Player.Controller);

	// One act from the player leads to both requests; the lower-case paths below show that the id
	// of the content row is used, not the client's spelling.
	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("Q_REED_TALLY")), EVandrelTalkAct::TurnIn);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Answers.size() == 1; }));
	const std::vector<FFakeRequest> Marks = Posts("/characters/c-1/quests/q_reed_tally/marks");
	const std::vector<FFakeRequest> Completions = Posts("/characters/c-1/quests/q_reed_tally/complete");
	ASSERT_EQ(Marks.size(), 1u);
	ASSERT_EQ(Completions.size(), 1u);
	EXPECT_EQ(Marks[0].Body, R"({"step_no":2,"npc_id":"npc_harbourmaster"})");
	EXPECT_EQ(Completions[0].Body, R"({"npc_id":"npc_harbourmaster"})");
	const std::string MarkKey = Marks[0].Header("Idempotency-Key");
	const std::string CompleteKey = Completions[0].Header("Idempotency-Key");
	EXPECT_TRUE(std::regex_match(MarkKey, GuidKey)) << MarkKey;
	EXPECT_TRUE(std::regex_match(CompleteKey, GuidKey)) << CompleteKey;
	// Mark and completion are separate writes. Under one shared key, a service that recognises
	// repeats could take the second for the first.
	EXPECT_NE(MarkKey, CompleteKey);

	const FVandrelTalkAnswer& Answer = Heard->Answers[0];
	EXPECT_EQ(Answer.Attempt, 1);
	EXPECT_TRUE(Answer.bActed);
	EXPECT_EQ(Answer.LineKey, FName(TEXT("complete:q_reed_tally")));
	EXPECT_EQ(Answer.Line, TEXT("That squares the tally."));
	// Experience and copper come from the service's answer to the completion and are passed on to
	// the player.
	EXPECT_EQ(Answer.Experience, 150);
	EXPECT_EQ(Answer.CopperOwed, 40);

	// The settlement goes to another service and may come after the player's answer, so it is
	// waited for.
	ASSERT_TRUE(UntilReceived(*Economy, "POST", "/characters/c-1/settlements", 1));
	const FFakeRequest Settlement = Received(*Economy, "POST", "/characters/c-1/settlements")[0];
	// The claim names the mutation and carries no amount, so the zone does not tell
	// economy-service how much to pay.
	EXPECT_EQ(Settlement.Body, R"({"mutation_id":9001})");
	const std::string SettleKey = Settlement.Header("Idempotency-Key");
	EXPECT_TRUE(std::regex_match(SettleKey, GuidKey)) << SettleKey;
	EXPECT_NE(SettleKey, MarkKey);
	EXPECT_NE(SettleKey, CompleteKey);
	// Journal and sheet must each have been read once more than before the act. The bag needs two
	// reads in all, the login's and this one.
	EXPECT_TRUE(FramesUntil(
	    [&]
	    {
		    return JournalReads() == ReadsBefore + 1 &&
		           Received(*Character, "GET", "/characters/c-1").size() == SheetsBefore + 1 &&
		           Received(*Character, "GET", "/characters/c-1/inventory").size() >= 2;
	    }))
	    << "journal, sheet and bag are read again";
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: character c-1 marked step 2 of q_reed_tally at "
	                                   "npc_harbourmaster (attempt 1, key ")),
	          1);
	EXPECT_EQ(
	    Log.CountContaining(Utf("zone dezazar: character c-1 completed q_reed_tally at npc_harbourmaster "
	                            "(attempt 1, key " +
	                            CompleteKey +
	                            "): experience 150, level 4 (levelled), copper owed 40 under mutation "
	                            "9001 -- settled with economy-service")),
	    1);
	const std::string Written = Page();
	// One act by the player counts as a mark and as a completion, and the copper counter rises by
	// the 40 owed.
	for (const char* Sample : {"vandrel_zone_talks_total{region=\"dezazar\",act=\"mark\"} 1",
	                           "vandrel_zone_talks_total{region=\"dezazar\",act=\"complete\"} 1",
	                           "vandrel_zone_quest_copper_owed_total{region=\"dezazar\"} 40"})
	{
		EXPECT_TRUE(PageHas(Written, Sample)) << Sample << "\n" << Written;
	}
}

TEST_F(VandrelZoneQuestActs, AnActTheZoneCanJudgeIsRefusedBeforeAnythingIsSent)
{
	ASSERT_NE(StartHarbour(), nullptr);
	FPlayer Player = SeatNear(AtHalla);
	// A second controller for the same character, placed beside the tracker, so one test has
	// someone out of Halla's reach and someone who can press at Vessa.
	FPlayer AtTracker = Join(TEXT("c-1"), AtVessa);
	struct FCase
	{
		const char* Name;
		FPlayer* Who;
		FName NpcId;
		const TCHAR* QuestId;
		EVandrelTalkAct Act;
		const TCHAR* Word;
		const TCHAR* Sentence;
	};
	// Each row breaks one rule and keeps the others. The distance follows from the two places:
	// Halla stands at (500, 0) and the player at (0, 600), so the root of 500 squared plus 600
	// squared is about 781 units, given as 7.8 m.
	const FCase Cases[] = {
	    {"an act byte that is neither accept nor turn-in", &Player, Halla, TEXT("q_arrival"),
	     static_cast<EVandrelTalkAct>(7), TEXT("no_quest"), TEXT("this zone knows no quest act 7")},
	    {"out of reach", &AtTracker, Halla, TEXT("q_arrival"), EVandrelTalkAct::Accept, TEXT("out_of_reach"),
	     TEXT("Halla Tideward is 7.8 m away and a conversation reaches 3.0 m")},
	    {"a quest this content lacks", &Player, Halla, TEXT("q_nowhere"), EVandrelTalkAct::Accept,
	     TEXT("no_quest"), TEXT("this zone's content has no quest q_nowhere")},
	    {"an accept away from the giver", &Player, Halla, TEXT("q_errand"), EVandrelTalkAct::Accept,
	     TEXT("no_quest"), TEXT("Halla Tideward does not give An Errand")},
	    {"a turn-in away from the taker", &AtTracker, Vessa, TEXT("q_errand"), EVandrelTalkAct::TurnIn,
	     TEXT("no_quest"), TEXT("Vessa does not take An Errand")},
	};
	for (const FCase& Case : Cases)
	{
		UVandrelServerTestQuestListener* Heard = Hear(Case.Who->Controller);
		if (Case.Act == EVandrelTalkAct::Accept || Case.Act == EVandrelTalkAct::TurnIn)
		{
			Case.Who->Controller->ServerRequestTalkAct(Case.NpcId, FName(Case.QuestId), Case.Act);
		}
		else
		{
			// The wire does not carry such a byte here; the host is asked directly.
			GameMode->RequestTalkAct(Case.Who->Controller, Case.NpcId, FName(Case.QuestId), Case.Act);
		}
		// No frames are run between the act and this check, so the refusal has to be given within
		// the call itself.
		ASSERT_EQ(Heard->Answers.size(), 1u) << Case.Name << ": refused at once";
		EXPECT_EQ(Heard->Answers[0].Reason, FName(Case.Word)) << Case.Name;
		EXPECT_EQ(Heard->Answers[0].Detail, Case.Sentence) << Case.Name;
		EXPECT_FALSE(Heard->Answers[0].bActed) << Case.Name;
		// Drops this case's listener, so the next case on the same controller is heard by its own
		// alone.
		Case.Who->Controller->OnTalkAnswered.Clear();
	}
	// The admissions come from seating the players; any other POST would mean that a refused act
	// had reached character-service.
	for (const FFakeRequest& Request : Character->GetRequests())
	{
		EXPECT_TRUE(Request.Method != "POST" || Request.Path == "/zone/admissions") << Request.Path;
	}
	const std::string Written = Page();
	// Four of the five cases are refused as no_quest; the remaining one is out_of_reach.
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"no_quest\"} 4"))
	    << Written;
}

TEST_F(VandrelZoneQuestActs, TheServiceDecidesWhatTheZoneCannotAndEveryRefusalReadsTheJournalAgain)
{
	ASSERT_NE(StartHarbour(), nullptr);
	// Shared between the test and the handler, which may answer two requests at about the same
	// time; atomic, so each request gets a number of its own.
	std::atomic<int32> Completions = 0;
	// The first completion lands; character-service refuses the second, as the
	// quest is no longer active; the third comes with a word this build lacks.
	Character->On("POST", "/characters/c-1/quests/q_arrival/complete")
	    .Handle(
	        [&](const FFakeRequest&)
	        {
		        // The old value picks the answer, so the requests see 0, 1 and 2 in the order the
		        // service handles them.
		        switch (Completions++)
		        {
		        case 0:
			        return FFakeAnswer::Json(200, Completed(0, R"(, "mutation_id": 17)"));
		        case 1:
			        return FFakeAnswer::Json(409, R"({"detail":{"reason":"not_active"}})");
		        default:
			        return FFakeAnswer::Json(409, R"({"detail":{"reason":"tide_too_high"}})");
		        }
	        });
	FPlayer Player = SeatNear(AtHalla);
	UVandrelServerTestQuestListener* Heard = Hear(Player.Controller);
	const size_t ReadsBefore = JournalReads();

	// Pressed twice before either answer: two sends, two keys, one success.
	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_arrival")), EVandrelTalkAct::TurnIn);
	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_arrival")), EVandrelTalkAct::TurnIn);
	// No frame runs between the two presses, so the second is sent while the first is still
	// unanswered; the zone does not hold it back.
	ASSERT_TRUE(FramesUntil([&] { return Heard->Answers.size() == 2; }));
	const std::vector<FFakeRequest> Sent = Posts("/characters/c-1/quests/q_arrival/complete");
	ASSERT_EQ(Sent.size(), 2u);
	// Each press is an act of its own. With one key for both, the service could answer the second
	// as a repeat of the first.
	EXPECT_NE(Sent[0].Header("Idempotency-Key"), Sent[1].Header("Idempotency-Key"));
	int32 Landed = 0;
	int32 Refused = 0;
	// The two answers may come in either order, so they are counted by kind and not looked up by
	// position.
	for (const FVandrelTalkAnswer& Answer : Heard->Answers)
	{
		Landed += Answer.bActed ? 1 : 0;
		if (Answer.Reason == FName(TEXT("not_active")))
		{
			++Refused;
			// For a word it knows, the zone gives the player a sentence of its own.
			EXPECT_EQ(Answer.Detail, TEXT("you are not on this quest"));
		}
	}
	EXPECT_EQ(Landed, 1);
	EXPECT_EQ(Refused, 1);
	// The completion does have a claim, mutation 17, but with 0 copper there is nothing to queue.
	EXPECT_EQ(Log.CountContaining(TEXT("copper owed 0 under mutation 17 -- nothing to settle")), 1);
	EXPECT_TRUE(GameMode->SettlementState.GetPendingSettlements().IsEmpty()) << "no copper, nothing queued";

	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_arrival")), EVandrelTalkAct::TurnIn);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Answers.size() == 3; }));
	// The player gets the unknown word unchanged, while the metrics page below counts it under one
	// fixed label, so a new word from the service does not add a new series.
	EXPECT_EQ(Heard->Answers[2].Reason, FName(TEXT("tide_too_high"))) << "shown as it came";
	// No press at a person was made here, so the three further reads belong to the three turn-ins,
	// whether they landed or were refused.
	EXPECT_TRUE(FramesUntil([&] { return JournalReads() == ReadsBefore + 3; }))
	    << "the completion and both refusals each read the journal";
	EXPECT_EQ(Log.CountContaining(TEXT("a talk was refused with 'tide_too_high', a word this build does not "
	                                   "know")),
	          1);
	const std::string Written = Page();
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"not_active\"} 1"));
	EXPECT_TRUE(PageHas(
	    Written, "vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"unknown_to_this_build\"} 1"))
	    << Written;
}

TEST_F(VandrelZoneQuestActs, ACompletionWithoutAClaimIsCountedSaidOnceAndSettlesNothing)
{
	ASSERT_NE(StartHarbour(), nullptr);
	// Copper is owed, but without a mutation_id there is nothing a settlement could name.
	Character->On("POST", "/characters/c-1/quests/q_arrival/complete")
	    .Answer(FFakeAnswer::Json(200, Completed(40, "")));
	FPlayer Player = SeatNear(AtHalla);
	UVandrelServerTestQuestListener* Heard = Hear(Player.Controller);
	// Twice, so that a notice given on each completion would be told apart from one that is said
	// once.
	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_arrival")), EVandrelTalkAct::TurnIn);
	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_arrival")), EVandrelTalkAct::TurnIn);
	ASSERT_TRUE(FramesUntil([&] { return Heard->Answers.size() == 2; }));

	// A player who leaves before the answer is told nothing; the count still rises.
	FPlayer Leaving = Join(TEXT("c-1"), AtHalla);
	UVandrelServerTestQuestListener* Gone = Hear(Leaving.Controller);
	Leaving.Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_arrival")), EVandrelTalkAct::TurnIn);
	// Leaves before a frame has run, so the completion is on its way and its answer finds the
	// player gone.
	Leave(Leaving.Controller);
	// The leaving player hears nothing that could be waited for, so the test waits on the game
	// mode's own count of completions: two from Player and one from Leaving.
	ASSERT_TRUE(FramesUntil([&] { return GameMode->TalkState.TalkActs[3] == 3; }));
	EXPECT_TRUE(Gone->Answers.empty());

	EXPECT_EQ(Heard->Answers[0].CopperOwed, 40);
	// This line is logged for each of the three completions, the one whose player had left
	// included; the notice about the service below comes once.
	EXPECT_EQ(Log.CountContaining(TEXT("copper owed 40 under mutation 0 (none answered) -- nothing can be "
	                                   "settled")),
	          3);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("character-service answered a completion with no mutation_id, so it is "
	                             "an image from before copper's arcs A and B; the reward is counted "
	                             "and not settled until it is redeployed. Said once.")),
	    1);
	// A settlement queued without a claim would show in this list even if it had not been sent
	// yet.
	EXPECT_TRUE(GameMode->SettlementState.GetPendingSettlements().IsEmpty());
	EXPECT_TRUE(Received(*Economy, "POST", "/characters/c-1/settlements").empty());
	const std::string Written = Page();
	// Three completions of 40 copper give 120: the counter holds what is owed, whether or not it
	// can be settled.
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_quest_copper_owed_total{region=\"dezazar\"} 120")) << Written;
}

TEST_F(VandrelZoneQuestActs, OnAListenHostNothingCanBeSentAndEachIsABuildFault)
{
	// A listen host has no journal client, so what needs character-service stops inside the zone.
	ASSERT_NE(StartHarbour(EProcessFlavour::Development, NM_ListenServer), nullptr);
	FPlayer Player = Join(TEXT("c-7"), AtHalla);
	UVandrelServerTestQuestListener* Heard = Hear(Player.Controller);
	// The four calls are followed by no frames: with nothing to wait for, the three talk answers
	// arrive within the calls.
	Player.Controller->ServerRequestTalk(Halla);
	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_dezazar_arrival")), EVandrelTalkAct::Accept);
	Player.Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_arrival")), EVandrelTalkAct::TurnIn);
	// A plain journal request has no talk answer, which is why three answers are expected from
	// four calls.
	GameMode->RequestJournal(Player.Controller);
	ASSERT_EQ(Heard->Answers.size(), 3u);
	EXPECT_EQ(Heard->Answers[0].Reason, FName(TEXT("not_sent")));
	EXPECT_EQ(Heard->Answers[0].Detail, TEXT("your journal could not be read from character-service; nothing "
	                                         "was said"));
	// Accept and turn-in each have their own sentence, and both tell the player that nothing was
	// written.
	EXPECT_EQ(Heard->Answers[1].Detail,
	          TEXT("the acceptance could not be sent to character-service; nothing was written"));
	EXPECT_EQ(Heard->Answers[2].Detail,
	          TEXT("the turn-in could not be sent to character-service; nothing was written"));
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: the journal of c-7 was not requested for a talk -- this "
	                             "process has no journal client (a build or configuration fault; a "
	                             "listen host takes this branch too)")),
	    1);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: the accept of q_dezazar_arrival for c-7 was not sent -- "
	                             "no journal client")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: the journal of c-7 was not requested -- this process "
	                                   "has no journal client (a build or configuration fault)")),
	          1);
	const std::string Written = Page();
	// The press, the acceptance and the turn-in count here; the plain journal request does not.
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_talks_total{region=\"dezazar\",act=\"not_sent\"} 3"))
	    << Written;
	// Stays at 1 although two reads could not be made: the one wanted for the press is counted
	// with the talks.
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_journal_reads_total{region=\"dezazar\",result=\"not_sent\"} 1"))
	    << Written;
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"not_sent\"} 3"));
}

TEST_F(VandrelZoneQuestActs, JournalReadsAreAppliedInTheOrderTheyWereSent)
{
	ASSERT_NE(StartHarbour(), nullptr);
	FPlayer Player = SeatNear(AtHalla);
	// SeatNear has already waited for version 1, so the two reads below lead to versions 2 and 3.
	AVandrelPlayerState* State = StateOf(Player.Controller);

	// Two reads of an unchanged journal raise the version by two. The second is
	// asked once the first is applied: two reads in flight may be answered in
	// either order, and an older answer after a newer one is dropped (below).
	GameMode->RequestJournal(Player.Controller);
	ASSERT_TRUE(FramesUntil([&] { return State->GetJournal().Version == 2; }));
	GameMode->RequestJournal(Player.Controller);
	// Waits on the log line and not on the version, so the count of that line below cannot run
	// ahead of it.
	ASSERT_TRUE(FramesUntil(
	    [&]
	    { return Log.CountContaining(TEXT("zone dezazar: character c-1's journal is now version 3")) == 1; }))
	    << State->GetJournal().Version;
	EXPECT_EQ(State->GetJournal().Version, 3);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: character c-1's journal is now version 3: 0 quest(s)")),
	          1);

	// The first of two reads answers last: its older journal is dropped.
	{
		// Flag and body are set under one lock, so the read that is held back is sure to carry the
		// journal with 1 reed.
		std::lock_guard Lock(Mutex);
		bHoldNextRead = true;
		JournalBody = Journal({JournalQuest("q_arrival", "active", 1)});
	}
	GameMode->RequestJournal(Player.Controller);
	// The fourth read is the held one, after the login's and the two above. The newer journal may
	// be served once it has arrived, not before.
	ASSERT_TRUE(FramesUntil([&] { return JournalReads() == 4; }));
	ServeJournal(Journal({JournalQuest("q_arrival", "active", 4)}));
	GameMode->RequestJournal(Player.Controller);
	// The fifth read is answered while the fourth is still held, so its journal with 4 reeds
	// becomes version 4.
	ASSERT_TRUE(FramesUntil(
	    [&] {
		    return Log.CountContaining(TEXT("zone dezazar: character c-1's journal is now version 4")) == 1;
	    }));
	{
		// Set under the lock, so the waiting handler cannot check the flag, miss the change and
		// then sleep through the notification.
		std::lock_guard Lock(Mutex);
		bLetHeldReadGo = true;
	}
	HeldReadLetGo.notify_all();
	// Read 4 answers now, after read 5. The zone tells them apart by the order in which they were
	// sent, not by the time of the answer.
	ASSERT_TRUE(FramesUntil(
	    [&]
	    { return Log.CountContaining(TEXT("answered after read 5 was applied; the older answer")) == 1; }));
	// Five reads and version 4: a dropped answer does not raise the version.
	EXPECT_EQ(State->GetJournal().Version, 4);
	ASSERT_EQ(State->GetJournal().Quests.Num(), 1);
	EXPECT_EQ(State->GetJournal().Quests[0].Steps[0].Current, 4) << "the newer read stands";

	// A refused read leaves quests and version as they were.
	ServeJournal(Journal({}), 503);
	// The refused answer has an empty journal as its body, so a zone that overlooked the 503 would
	// lose the quest and fail the count below.
	GameMode->RequestJournal(Player.Controller);
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    return Log.CountContaining(
		               TEXT("zone dezazar: the journal of c-1 was not read (character-service "
		                    "answered HTTP 503); its owner sees the journal as it was")) == 1;
	    }));
	EXPECT_EQ(State->GetJournal().Version, 4);
	EXPECT_EQ(State->GetJournal().Quests.Num(), 1);
}
