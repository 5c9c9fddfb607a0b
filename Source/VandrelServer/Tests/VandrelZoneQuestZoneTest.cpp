// The quest keeper of a dedicated zone of this process against loopback
// back-ends: the map's explore points, explore steps reported on arrival under
// their acceptance's key, kill credit taken off the books by the resolution's
// answer, and the bag moves that make a journal worth reading again.

#include "GameFramework/DamageType.h"
#include "Kismet/GameplayStatics.h"
#include "VandrelActsWorld.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelEncounterClient.h"
#include "VandrelHarbourContent.h"
#include "VandrelQuestZone.h"

#include <atomic>

namespace
{
// Both the fake route and the counting helpers use this exact path, so a report for another
// character or quest would not be counted by Marks().
const std::string MarksPath = "/characters/c-1/quests/q_dezazar_arrival/marks";
const std::string JournalPath = "/characters/c-1/quests";

// c-1's journal: one active quest (acceptance 42) whose step 1 is of Kind
// with Target, not yet satisfied.
std::string JournalWith(const std::string& Quest, const std::string& Kind, const std::string& Target)
{
	// The three arguments go into the JSON unescaped, so they must hold no quotes or backslashes.
	// Acceptance 42 and step 1 are fixed here and come back in the report key explore:42:1.
	return R"({"id": "c-1", "quests": [{"quest_id": ")" + Quest +
	       R"(", "character_quest_id": "42", "name": "Q", "state": "active", "min_level": 1,)"
	       R"( "steps": [{"step_no": 1, "kind": ")" +
	       Kind + R"(", "text": "Go.", "target_ref": ")" + Target +
	       R"(", "required_count": 1, "current": 0, "satisfied": false}]}], "choices": []})";
}

std::string BagOf(int32 Reeds, int32 Iron)
{
	// The instance ids and slots stay fixed, so two bags built here differ in quantities alone:
	// BagOf(4, 1) against BagOf(6, 1) is a move of reed fibre and nothing else.
	return R"({"character_id":"c-1","slots":20,"stacks":[)"
	       R"({"instance_id":"i-1","item_id":"mat_reed_fibre","quantity":)" +
	       std::to_string(Reeds) +
	       R"(,"slot_index":0,"location":"bag"},)"
	       R"({"instance_id":"i-2","item_id":"mat_bog_iron","quantity":)" +
	       std::to_string(Iron) + R"(,"slot_index":1,"location":"bag"}]})";
}
} // namespace

// Fixture with an ecosystem service beside the base's back-ends. The handlers look up their
// answers at the time of the request, so a test can change what a service says in mid-run.
// JournalBody, BagBody, MarkAnswer and ResolutionAnswer are shared with those handlers and, once
// the zone runs, are touched under Mutex.
class VandrelZoneQuestZone : public FVandrelActsWorldTest
{
protected:
	void SetUp() override
	{
		// Has to come first: Fake and Character, used right below, belong to the base.
		FVandrelActsWorldTest::SetUp();
		Ecosystem = &Fake.AddService("ecosystem");
		// The temporary stream closes at the end of this statement, so the token is on disk before
		// StartQuestZone names the file in the zone's settings.
		std::ofstream(FolderPath("ecosystem.token")) << "tok-eco\n";
		// A handler rather than a fixed answer, so that a journal swapped by Serve() shows in the
		// next read without registering the route again.
		Character->On("GET", JournalPath)
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        std::lock_guard Lock(Mutex);
			        return FFakeAnswer::Json(200, JournalBody);
		        });
		Character->On("POST", MarksPath)
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        std::lock_guard Lock(Mutex);
			        return MarkAnswer;
		        });
		Character->On("GET", "/characters/c-1/inventory")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        std::lock_guard Lock(Mutex);
			        return FFakeAnswer::Json(200, BagBody);
		        });
		// Opening an encounter succeeds in every test that reaches it; what varies is the answer
		// to the resolution below.
		Ecosystem->On("POST", "/ecosystem/encounters").Answer(FFakeAnswer::Json(201, "{}"));
		Ecosystem->On("POST", "/ecosystem/encounters/{}/resolution")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        std::lock_guard Lock(Mutex);
			        return ResolutionAnswer;
		        });
	}
	// Starts the zone on the Explore map and runs frames until content version 7 is in. SetUp must
	// have run, since the settings take the ecosystem's address. The content routes are registered
	// before StartZone because the zone asks for them as it comes up.
	AVandrelGameMode* StartQuestZone(EProcessFlavour Flavour = EProcessFlavour::DedicatedServer,
	                                 ENetMode NetMode = NM_DedicatedServer)
	{
		// The version here, the one given to BundleWith and the one waited for below must agree,
		// or the wait runs out.
		Content->On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
		Content->On("GET", "/content/bundle")
		    .Answer(FFakeAnswer::Json(200, VandrelHarbour::WithHarbour(
		                                       BundleWith(7, {{"combat_kill_experience_base", "45"},
		                                                      {"combat_kill_experience_per_level", "5"}}))));
		// The 600 s request timeout outlasts the roughly 121 s a silent resolution is left hanging
		// in the kill test. With a shorter one the client would give up first, and the test would
		// no longer show the keeper dropping the kill by itself.
		const std::string Extra = ActsIni() + IniSection("/Script/VandrelNet.VandrelEncounterClient",
		                                                 {{"BaseUrl", Ecosystem->GetBaseUrl()},
		                                                  {"ServiceTokenPath", FolderPath("ecosystem.token")},
		                                                  {"RequestTimeoutSeconds", "600"}});
		AVandrelGameMode* Started = StartZone(SeatIni(Extra), Flavour, NetMode, TEXT("Explore"));
		// EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
		// returns a value. Callers check the returned game mode themselves.
		EXPECT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		return Started;
	}
	// Body must be JournalBody or BagBody, the texts the handlers read under the same lock. The
	// zone sees the new text at its next read, not before.
	void Serve(std::string* Body, const std::string& Text)
	{
		std::lock_guard Lock(Mutex);
		*Body = Text;
	}
	// Applies to reports that arrive from now on; an answer already handed out is not changed.
	void AnswerMarks(FFakeAnswer Answer)
	{
		std::lock_guard Lock(Mutex);
		MarkAnswer = std::move(Answer);
	}
	// Counts reports as they arrive, answered or not, so repeats under one key add up here.
	size_t Marks() const { return Received(*Character, "POST", MarksPath).size(); }
	size_t JournalReads() const { return Received(*Character, "GET", JournalPath).size(); }
	// Dereferences without a check, so call it after StartQuestZone has succeeded.
	const FVandrelQuestZone& Keeper() const { return *GameMode->GetQuestZone(); }
	// Frames of the zone's clocks until Condition holds, barely waiting on the
	// transport between them, so seconds of back-off pass quickly; false when
	// a generous real deadline passed.
	bool ClocksUntil(const std::function<bool()>& Condition)
	{
		// The deadline is in real time while the frames advance the zone's clock, so a condition
		// that can't come true ends the test instead of hanging it. A condition that already holds
		// runs no frame.
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (!Condition())
		{
			if (std::chrono::steady_clock::now() >= Deadline)
			{
				return false;
			}
			Driver->StepFrames(1);
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.001);
		}
		return true;
	}
	// Frames for Seconds of the zone's clocks (explore passes every 0.5 s).
	void Pass(double Seconds)
	{
		// Measured on the driver's clock, so Pass(120.0) does not take two real minutes. It stops
		// on the first frame at or past the mark.
		const double Until = Driver->GetSecondsRun() + Seconds;
		while (Driver->GetSecondsRun() < Until)
		{
			Driver->StepFrames(1);
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.001);
		}
	}

	// A creature of Id with 14 health, standing still where the players can hit
	// it; stood up as the zone's spawner stands one (with its level band) when
	// bStood.
	AVandrelCreature* Spawn(const char* Id, bool bStood = false)
	{
		// With 14 health, a hit of 0.2 leaves 13.8 and a following hit of 20 kills. The kill tests
		// count on both.
		FVandrelCreatureDefinition Row;
		Row.Id = FName(Id);
		Row.DisplayName = FText::FromString(Utf(Id));
		Row.Stats.Add(FName(TEXT("health")), 14.f);
		Row.Stats.Add(FName(TEXT("leash_uu")), 1000.f);
		const FVector Where(0.0, -3500.0, 100.0);
		auto* Creature =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		// Exactly one of the two initialisers runs. The game mode's path is what the listen host
		// test needs for its experience message; the plain path is enough for kill credit.
		EXPECT_TRUE(bStood ? GameMode->InitialiseStoodCreature(Creature, Row, 4)
		                   : Creature->InitialiseFromDefinition(Row, 4));
		// Without gravity and a movement mode the creature neither falls nor walks off during the
		// frames that follow.
		Creature->GetCharacterMovement()->GravityScale = 0.f;
		Creature->GetCharacterMovement()->MovementMode = MOVE_None;
		return Creature;
	}

	// Set in SetUp and owned by Fake, so it is not deleted here.
	FLoopbackService* Ecosystem = nullptr;
	// The defaults fit together: the quest is the one in MarksPath and the target is the point the
	// map places.
	std::string JournalBody = JournalWith("q_dezazar_arrival", "explore", "dezazar_north_line");
	// The baseline of the bag test, whose first case serves the same quantities again to show that
	// nothing moved.
	std::string BagBody = BagOf(4, 1);
	FFakeAnswer MarkAnswer = FFakeAnswer::Json(200, R"({"advanced":true})");
	FFakeAnswer ResolutionAnswer = FFakeAnswer::Json(200, "{}");
	// About 1263 uu and 141 uu from the north line's point (6700, 4800), reach 600.
	const FVector Afar{6253.5, 3619.0, 455.0};
	// Both places share the point's height of 455, so the distances are the same with or without
	// the vertical.
	const FVector Near{6800.0, 4900.0, 455.0};
};

// Three actors are tagged on the map. One is read; a repeated slug and a missing reach both count
// as unreadable, which gives 1 and 2.
TEST_F(VandrelZoneQuestZone, TheMapsExplorePointsReadAsOnePointAndTwoUnreadableOnAFreshPage)
{
	ASSERT_NE(StartQuestZone(), nullptr);
	// Checked before the first use of Keeper(), which would otherwise dereference null.
	ASSERT_NE(GameMode->GetQuestZone(), nullptr) << "made at the start of play";
	EXPECT_EQ(Keeper().GetPointsRead(), 1);
	EXPECT_EQ(Keeper().GetPointsUnreadable(), 2) << "the second north line and the ferry without a reach";
	const FVandrelExplorePoint* Point = Keeper().FindExplorePoint(FName(TEXT("dezazar_north_line")));
	ASSERT_NE(Point, nullptr);
	EXPECT_EQ(Point->Location.X, 6700.0) << "the first point of a slug stands";
	EXPECT_EQ(Point->Reach, 600.0);
	// A point that could not be read is absent from the lookup, so a step that targets it finds
	// nothing to arrive at.
	EXPECT_EQ(Keeper().FindExplorePoint(FName(TEXT("dezazar_ferry"))), nullptr);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: a second explore point dezazar_north_line (NorthLineAgain) "
	                             "is ignored; the first stands at X=6700.000 Y=4800.000 Z=455.000")),
	    1);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: Ferry is tagged as an explore point and is never reported "
	                             "from: it carries no explore_reach_uu: tag")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: 1 explore point(s) read, 2 unreadable")), 1);

	const std::string Written = Page();
	// The counters are on the page at 0 before anything has happened, under each of the label
	// pairs listed, so a reader can tell "none yet" from "not measured".
	for (const char* Line : {
	         "vandrel_zone_explore_points{region=\"dezazar\"} 1",
	         "vandrel_zone_explore_points_unreadable{region=\"dezazar\"} 2",
	         "vandrel_zone_explore_steps_without_point{region=\"dezazar\"} 0",
	         "vandrel_zone_explore_reports_total{region=\"dezazar\",result=\"advanced\"} 0",
	         "vandrel_zone_explore_reports_total{region=\"dezazar\",result=\"not_sent\"} 0",
	         "vandrel_zone_journal_refreshes_total{region=\"dezazar\",cause=\"bag\",decision=\"refreshed\"} "
	         "0",
	         "vandrel_zone_journal_refreshes_total{region=\"dezazar\",cause=\"kill\",decision=\"skipped\"} 0",
	     })
	{
		EXPECT_TRUE(PageHas(Written, Line)) << Line << "\n" << Written;
	}
}

TEST_F(VandrelZoneQuestZone, AnExploreStepIsReportedOncePerArrivalUnderItsAcceptancesKey)
{
	ASSERT_NE(StartQuestZone(), nullptr);
	FPlayer Player = SeatAt("c-1", Afar);
	ASSERT_NE(Player.Pawn, nullptr);
	// Without the journal there would be no step to report, and the silence checked next would
	// prove nothing about distance.
	ASSERT_TRUE(FramesUntil([&] { return StateOf(Player.Controller)->GetJournal().Version >= 1; }));
	// Two seconds cover about four explore passes, enough for a wrong report to show.
	Pass(2.0);
	EXPECT_EQ(Marks(), 0u) << "1263 uu away is beyond the reach";

	Player.Pawn->SetActorLocation(Near);
	ASSERT_TRUE(UntilReceived(*Character, "POST", MarksPath, 1));
	const FFakeRequest Sent = Received(*Character, "POST", MarksPath)[0];
	EXPECT_EQ(Sent.Body, R"({"step_no":1,"marker":"dezazar_north_line"})");
	// The key is made of the acceptance and the step: acceptance 42, step 1. A repeat of the same
	// report therefore carries the same key.
	EXPECT_EQ(Header(Sent, "Idempotency-Key"), "explore:42:1");
	ASSERT_TRUE(FramesUntil([&] { return Keeper().GetReportCount(FName(TEXT("advanced"))) == 1; }));
	EXPECT_TRUE(FramesUntil([&] { return JournalReads() == 2; })) << "the seat's read, then the answer's";
	// The fake journal still shows the step as unsatisfied after the second read. What holds back
	// another report is that the player has not left, not that the step looks done.
	Pass(2.0);
	EXPECT_EQ(Marks(), 1u) << "standing there sends nothing more";
	EXPECT_TRUE(
	    PageHas(Page(), "vandrel_zone_explore_reports_total{region=\"dezazar\",result=\"advanced\"} 1"));

	// Away and back: the step is still due, so it is reported again.
	AnswerMarks(FFakeAnswer::Json(200, R"({"advanced":false})"));
	Player.Pawn->SetActorLocation(Afar);
	// The departure has to be seen by an explore pass before it counts. Going back at once could
	// fall between two passes and look like standing still.
	Pass(1.0);
	EXPECT_EQ(Marks(), 1u);
	Player.Pawn->SetActorLocation(Near);
	ASSERT_TRUE(UntilReceived(*Character, "POST", MarksPath, 2));
	// Neither an advance nor a departure changes the key; only the refusal further down does.
	EXPECT_EQ(Header(Received(*Character, "POST", MarksPath)[1], "Idempotency-Key"), "explore:42:1");
	// A 200 with advanced false is counted as "already", apart from both "advanced" and "refused".
	ASSERT_TRUE(FramesUntil([&] { return Keeper().GetReportCount(FName(TEXT("already"))) == 1; }));

	// A refusal is not sent again while the player stays; the next arrival
	// asks afresh under a key of its own.
	AnswerMarks(FFakeAnswer::Json(409, R"({"detail":{"reason":"out_of_order"}})"));
	Player.Pawn->SetActorLocation(Afar);
	Pass(1.0);
	Player.Pawn->SetActorLocation(Near);
	ASSERT_TRUE(UntilReceived(*Character, "POST", MarksPath, 3));
	ASSERT_TRUE(FramesUntil([&] { return Keeper().GetReportCount(FName(TEXT("refused"))) == 1; }));
	Pass(2.0);
	EXPECT_EQ(Marks(), 3u);
	AnswerMarks(FFakeAnswer::Json(200, R"({"advanced":true})"));
	Player.Pawn->SetActorLocation(Afar);
	Pass(1.0);
	Player.Pawn->SetActorLocation(Near);
	ASSERT_TRUE(UntilReceived(*Character, "POST", MarksPath, 4));
	// One refusal has been received, so the suffix is r1. Under the old key the service could
	// match the request to the one it refused.
	EXPECT_EQ(Header(Received(*Character, "POST", MarksPath)[3], "Idempotency-Key"), "explore:42:1:r1");
	ASSERT_TRUE(FramesUntil([&] { return Keeper().GetReportCount(FName(TEXT("advanced"))) == 2; }));
	// Four reports went out and four answers came back (advanced, already, refused, advanced), so
	// none may remain open.
	EXPECT_EQ(Keeper().CountInFlight(), 0);
}

TEST_F(VandrelZoneQuestZone, AnUnansweredReportIsSentAgainLaterUnderTheSameKeyAndSaidOnce)
{
	// Set before the zone starts, because the player is seated within reach and the very first
	// report must meet the 503.
	AnswerMarks(FFakeAnswer::Json(503, "{}"));
	ASSERT_NE(StartQuestZone(), nullptr);
	FPlayer Player = SeatAt("c-1", Near);
	ASSERT_NE(Player.Pawn, nullptr);
	ASSERT_TRUE(UntilReceived(*Character, "POST", MarksPath, 1));
	ASSERT_TRUE(FramesUntil([&] { return Keeper().GetReportCount(FName(TEXT("unanswered"))) == 1; }));
	// Sent again while the player stands there, after a back-off, never twice a pass.
	ASSERT_TRUE(ClocksUntil([&] { return Marks() >= 3; }));
	// The same key on each attempt matters because an unanswered report may have been written; a
	// new key would turn the retry into a second request.
	for (const FFakeRequest& Each : Received(*Character, "POST", MarksPath))
	{
		EXPECT_EQ(Header(Each, "Idempotency-Key"), "explore:42:1");
	}
	ASSERT_TRUE(FramesUntil([&] { return Keeper().GetReportCount(FName(TEXT("unanswered"))) >= 2; }));
	// The start of the message, without its ending, so the match below is by prefix.
	const FString Unanswered =
	    TEXT("zone dezazar: the report that character c-1 reached dezazar_north_line (step "
	         "1 of q_dezazar_arrival, key explore:42:1) was unanswered");
	// Counts warnings alone, while the later check counts the text at any severity. One warning
	// with two or more lines in total means the repeats were logged at another level.
	int32 Warned = 0;
	for (const FString& Line : Log.GetLines())
	{
		Warned += Line.StartsWith(ServerLine("Warning", Unanswered)) ? 1 : 0;
	}
	EXPECT_EQ(Warned, 1) << "a failing service is warned about once per key";
	EXPECT_GE(Log.CountContaining(Unanswered), 2);

	AnswerMarks(FFakeAnswer::Json(200, R"({"advanced":true})"));
	ASSERT_TRUE(ClocksUntil([&] { return Keeper().GetReportCount(FName(TEXT("advanced"))) == 1; }));
	// How many attempts were made depends on the back-off, so the count is taken here instead of
	// being assumed.
	const size_t Sent = Marks();
	Pass(20.0);
	EXPECT_EQ(Marks(), Sent) << "once written, standing there sends nothing";

	// A player no longer seen leaves no report on the books.
	AnswerMarks(FFakeAnswer::Never());
	// She must go away and come back, since the arrival just written would hold back a new report.
	Player.Pawn->SetActorLocation(Afar);
	Pass(1.0);
	Player.Pawn->SetActorLocation(Near);
	ASSERT_TRUE(UntilReceived(*Character, "POST", MarksPath, Sent + 1));
	ASSERT_TRUE(FramesUntil([&] { return Keeper().CountInFlight() == 1; }));
	// The request gets no answer, so it is her leaving that brings the count of open reports back
	// to 0.
	Leave(Player.Controller);
	ASSERT_TRUE(FramesUntil([&] { return Keeper().CountInFlight() == 0; }));
}

TEST_F(VandrelZoneQuestZone, AKillIsCreditedWhenItsResolutionIsAnsweredAndDroppedWhenNoAnswerComes)
{
	// The kill step names sumphjort, so a deer's death concerns this journal and a hare's does
	// not.
	Serve(&JournalBody, JournalWith("q_deer", "kill", "sumphjort"));
	ASSERT_NE(StartQuestZone(), nullptr);
	FPlayer Credited = Join(TEXT("c-1"), FVector(0.0, -3400.0, 100.0));
	FPlayer Grazer = Join(TEXT("c-2"), FVector(0.0, -3300.0, 100.0));
	// Asked for by hand for c-1 alone; the last part of the test relies on nobody having read
	// c-2's journal.
	GameMode->RequestJournal(Credited.Controller);
	ASSERT_TRUE(FramesUntil([&] { return StateOf(Credited.Controller)->GetJournal().Quests.Num() == 1; }));
	UVandrelEncounterClient* Encounters = Client<UVandrelEncounterClient>();
	ASSERT_NE(Encounters, nullptr);
	// Two hits from two players: 0.2 from c-2 opens the fight, then 20 from c-1 kills. Returns the
	// encounter's id, under which the kill is booked.
	const auto Kill = [&](const char* Creature)
	{
		AVandrelCreature* Body = Spawn(Creature);
		UGameplayStatics::ApplyDamage(Body, 0.2f, Grazer.Controller, Grazer.Pawn, UDamageType::StaticClass());
		// The fight's id stands from its first hit.
		const FString Id = AVandrelGameMode::EncounterText(Body->EncounterId);
		UGameplayStatics::ApplyDamage(Body, 20.f, Credited.Controller, Credited.Pawn,
		                              UDamageType::StaticClass());
		return Id;
	};

	// No answer ever comes: the kill stays booked, for c-1 alone, until the
	// pass after 120 s.
	{
		// The inner block releases the lock before any frames run. The resolution handler takes
		// the same mutex and would be stuck if it were still held.
		std::lock_guard Lock(Mutex);
		ResolutionAnswer = FFakeAnswer::Never();
	}
	const FString Silent = Kill("sumphjort");
	ASSERT_TRUE(FramesUntil([&] { return Keeper().NumBookedKills() == 1; }));
	// Upper case on purpose, to show that the lookup ignores case. The pointer leads into the
	// keeper's books, so it is read before Pass() can drop the entry.
	const FVandrelQuestZone::FVandrelBookedKill* Booked = Keeper().FindBookedKill(Silent.ToUpper());
	ASSERT_NE(Booked, nullptr) << "booked under its encounter, case aside";
	EXPECT_EQ(Booked->CreatureId, FName(TEXT("sumphjort")));
	EXPECT_EQ(Booked->CharacterIds, TArray<FString>{TEXT("c-1")}) << "0.2 rounds to nothing";
	// 118 s and then 3 s more bracket the 120 s limit: still booked before it, gone after it.
	Pass(118.0);
	EXPECT_EQ(Keeper().NumBookedKills(), 1);
	Pass(3.0);
	EXPECT_EQ(Keeper().NumBookedKills(), 0) << "dropped by the pass after 120 s";

	struct FCase
	{
		const char* Name;
		int Status;
		const char* Creature;
		// Running totals, not differences, so the order of the cases matters.
		int64 Refreshed; // the counts after the case
		int64 Skipped;
		bool bReads;
	};
	// Traced through: the recorded deer makes refreshed 1, and the 503 makes it 2 because the kill
	// may have counted. The 409 moves neither counter, as there is no credit to look for. The hare
	// is recorded but unnamed, so skipped becomes 1. The silent kill above added nothing.
	const FCase Cases[] = {
	    {"recorded, and an active quest names the deer", 200, "sumphjort", 1, 0, true},
	    {"unanswered, which may have landed", 503, "sumphjort", 2, 0, true},
	    {"refused", 409, "sumphjort", 2, 0, false},
	    {"recorded, and no quest names the hare", 200, "karrhare", 2, 1, false},
	};
	for (const FCase& Case : Cases)
	{
		{
			std::lock_guard Lock(Mutex);
			ResolutionAnswer = FFakeAnswer::Json(Case.Status, "{}");
		}
		const size_t ReadsBefore = JournalReads();
		// An answer lands in one of these three counters depending on its status, so waiting for
		// the sum to grow works for each case alike.
		const int64 AnswersBefore = Encounters->ResolutionsRecorded + Encounters->ResolutionsRefused +
		                            Encounters->ResolutionsUnanswered;
		Kill(Case.Creature);
		ASSERT_TRUE(FramesUntil(
		    [&]
		    {
			    return Encounters->ResolutionsRecorded + Encounters->ResolutionsRefused +
			               Encounters->ResolutionsUnanswered >
			           AnswersBefore;
		    }))
		    << Case.Name;
		// Whatever the answer was, it takes the kill off the books; only the decision about the
		// journal differs.
		EXPECT_EQ(Keeper().NumBookedKills(), 0) << Case.Name;
		EXPECT_EQ(Keeper().GetRefreshCount(TEXT("kill:refreshed")), Case.Refreshed) << Case.Name;
		EXPECT_EQ(Keeper().GetRefreshCount(TEXT("kill:skipped")), Case.Skipped) << Case.Name;
		if (Case.bReads)
		{
			EXPECT_TRUE(FramesUntil([&] { return JournalReads() == ReadsBefore + 1; })) << Case.Name;
		}
		else
		{
			// A second of frames gives an unwanted read time to arrive before its absence is
			// checked.
			Pass(1.0);
			EXPECT_EQ(JournalReads(), ReadsBefore) << Case.Name;
		}
	}
	EXPECT_EQ(Received(*Character, "GET", "/characters/c-2/quests").size(), 0u) << "c-2 earned no credit";
	EXPECT_TRUE(PageHas(
	    Page(),
	    "vandrel_zone_journal_refreshes_total{region=\"dezazar\",cause=\"kill\",decision=\"refreshed\"} 2"));
}

// A listen host has no journal, encounter or experience client: a character
// seated by hand (no real one is, there) whose journal holds the explore step
// arrives at the north line and the report is not sent, said once and tried
// again after its back-off; her kill is neither opened, resolved nor paid, and
// nothing is booked for credit. Nothing reaches a service.
TEST_F(VandrelZoneQuestZone, OnAListenHostNoReportOrKillLeavesTheProcessAndEachSaysWhy)
{
	ASSERT_NE(StartQuestZone(EProcessFlavour::Development, NM_ListenServer), nullptr);
	// Confirms the premise: without this client the messages below have their stated cause.
	ASSERT_EQ(Client<UVandrelEncounterClient>(), nullptr);
	FPlayer Player = Join(TEXT("c-1"), Near);
	FVandrelJournalSnapshot Journal;
	// A reference into the array, as is Step below; adding another quest or step could move the
	// storage and leave it dangling.
	FVandrelJournalQuest& Quest = Journal.Quests.AddDefaulted_GetRef();
	Quest.CharacterQuestId = TEXT("42");
	Quest.QuestId = FName(TEXT("q_dezazar_arrival"));
	Quest.State = FName(TEXT("active"));
	FVandrelJournalStep& Step = Quest.Steps.AddDefaulted_GetRef();
	Step.StepNo = 1;
	Step.Kind = FName(TEXT("explore"));
	Step.TargetRef = FName(TEXT("dezazar_north_line"));
	StateOf(Player.Controller)->SetJournal(Journal);

	const FName NotSent(TEXT("not_sent"));
	// Three attempts are the fewest that give one warning and two quieter repeats, as checked
	// next.
	ASSERT_TRUE(ClocksUntil([&] { return Keeper().GetReportCount(NotSent) >= 3; }));
	const FString Why = TEXT("zone dezazar: the report that character c-1 reached dezazar_north_line was not "
	                         "sent -- this process has no journal client (a build or configuration fault)");
	EXPECT_EQ(Log.CountLine(ServerLine("Warning", Why)), 1) << "said once for its key";
	EXPECT_GE(Log.CountLine(ServerLine("Verbose", Why)), 2);
	EXPECT_EQ(Keeper().CountInFlight(), 0);
	// Further attempts may have been made since the wait, so the expected line is built from the
	// current count and not from 3.
	EXPECT_TRUE(
	    PageHas(Page(), "vandrel_zone_explore_reports_total{region=\"dezazar\",result=\"not_sent\"} " +
	                        std::to_string(Keeper().GetReportCount(NotSent))));

	// Stood up through the game mode, unlike in the kill test, and killed by one hit of 20 against
	// 14 health.
	AVandrelCreature* Deer = Spawn("sumphjort", true);
	UGameplayStatics::ApplyDamage(Deer, 20.f, Player.Controller, Player.Pawn, UDamageType::StaticClass());
	ASSERT_TRUE(Deer->IsDead());
	Pass(1.0);
	for (const TCHAR* Said : {TEXT("but the open was not sent -- this process has no encounter client"),
	                          TEXT("but the resolution was not sent -- this process has no encounter client"),
	                          TEXT("for character c-1 on encounter ")})
	{
		EXPECT_EQ(Log.CountContaining(Said), 1) << TCHAR_TO_UTF8(Said);
	}
	EXPECT_EQ(Log.CountContaining(TEXT(" was not sent -- this process has no experience client")), 1);
	EXPECT_EQ(Keeper().NumBookedKills(), 0) << "a kill whose resolution never left is credited to nobody";
	// The content service is left out of this check, since the zone did fetch its bundle from
	// there.
	EXPECT_TRUE(Ecosystem->GetRequests().empty());
	EXPECT_TRUE(Character->GetRequests().empty());
}

TEST_F(VandrelZoneQuestZone, ABagMoveReadsTheJournalOnlyWhenAnActiveQuestNamesAnItemThatMoved)
{
	Serve(&JournalBody, JournalWith("q_reed_armour", "gather", "mat_reed_fibre"));
	ASSERT_NE(StartQuestZone(), nullptr);
	FPlayer Player = SeatAt("c-1", Afar);
	ASSERT_NE(Player.Pawn, nullptr);
	// The first bag has to be in before the cases start, as it is what later bags are compared
	// with.
	ASSERT_TRUE(FramesUntil([&] { return StateOf(Player.Controller)->GetBag().Version == 1; }));
	ASSERT_TRUE(FramesUntil([&] { return StateOf(Player.Controller)->GetJournal().Quests.Num() == 1; }));
	Pass(1.0);
	const auto Decisions = [&] {
		return Keeper().GetRefreshCount(TEXT("bag:refreshed")) +
		       Keeper().GetRefreshCount(TEXT("bag:skipped"));
	};
	EXPECT_EQ(Decisions(), 0) << "the first bag after the join decides nothing";

	struct FCase
	{
		const char* Name;
		int32 Reeds;
		int32 Iron;
		int64 Refreshed;
		int64 Skipped;
		bool bReads;
	};
	// Each bag is compared with the one before it. From 4 and 1, the first case changes nothing
	// and makes no decision at all. Reeds going from 4 to 6 match the gather step and refresh.
	// Iron going from 1 to 3 matches no quest and is skipped.
	const FCase Cases[] = {
	    {"nothing moved", 4, 1, 0, 0, false},
	    {"reed fibre, which the gather step names", 6, 1, 1, 0, true},
	    {"bog iron, which no quest names", 6, 3, 1, 1, false},
	};
	// Follows the bag's version, which goes up by one per read even when the contents are the
	// same. That is how the first case knows its bag has arrived.
	int32 Version = 1;
	for (const FCase& Case : Cases)
	{
		Serve(&BagBody, BagOf(Case.Reeds, Case.Iron));
		const size_t ReadsBefore = JournalReads();
		GameMode->RequestBag(Player.Controller);
		++Version;
		ASSERT_TRUE(FramesUntil([&] { return StateOf(Player.Controller)->GetBag().Version == Version; }))
		    << Case.Name;
		// Checked without further frames: by the time the new version is visible, the decision has
		// been made.
		EXPECT_EQ(Keeper().GetRefreshCount(TEXT("bag:refreshed")), Case.Refreshed) << Case.Name;
		EXPECT_EQ(Keeper().GetRefreshCount(TEXT("bag:skipped")), Case.Skipped) << Case.Name;
		if (Case.bReads)
		{
			EXPECT_TRUE(FramesUntil([&] { return JournalReads() == ReadsBefore + 1; })) << Case.Name;
		}
		else
		{
			Pass(0.5);
			EXPECT_EQ(JournalReads(), ReadsBefore) << Case.Name;
		}
	}
}
