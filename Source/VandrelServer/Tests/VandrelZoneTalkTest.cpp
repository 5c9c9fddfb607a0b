// Talk in a dedicated zone of this process against loopback back-ends: the
// people stood on the map's points, a press judged on the zone in its order
// and, when it passes, answered from a journal read made for that press.

#include "Engine/DamageEvents.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActsWorld.h"
#include "VandrelNpc.h"
#include "VandrelTalkAnswer.h"

#include <atomic>

// Keeps every talk answer a controller was sent.
class UVandrelServerTestTalkListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestTalkListener, UObject)

public:
	// In order of arrival, so index 0 is the first answer since the listener was bound.
	std::vector<FVandrelTalkAnswer> Answers;
	void HandleTalk(const FVandrelTalkAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestTalkListener, VandrelServerTests)
{
	// Registers the handler under its name, so that Hear can bind it to the controller's dynamic
	// delegate.
	Class.Function(TEXT("HandleTalk"), &UVandrelServerTestTalkListener::HandleTalk);
}

namespace
{
// Her region is the zone the tests start, so she is stood in it. The greeting line is what a press
// is answered with, and the farewell travels in the same answer.
const std::string HallaRow =
    R"({"id": "npc_harbourmaster", "name": "Halla Tideward", "region_id": "dezazar", "people_id": "reedfolk",)"
    R"( "marker": "harbourmaster", "lines": [{"key": "greeting", "text": "The tide brings us what it likes."},)"
    R"( {"key": "farewell", "text": "Mind the north flats after dark."}]})";
// Known to the content but of another region, so looking her up succeeds while no actor of hers
// stands in this zone. That separates no_person_actor from no_such_person.
const std::string FarRow =
    R"({"id": "npc_far", "name": "Oda", "region_id": "ashfall", "people_id": "reedfolk", "marker": "far"})";

// The fixture's bundle with Halla and Oda as its people and Rows in its balance rows.
std::string TalkBundle(const std::vector<std::pair<std::string, std::string>>& Rows)
{
	std::string Text = BundleWith(7, Rows);
	const std::string From = "\"npcs\": [";
	// Cuts from just behind the opening bracket of the npcs list up to the quests key. This takes
	// the list's own closing bracket and comma along, so the replacement has to supply them again.
	// Both marks must occur in the fixture with exactly this spacing, npcs before quests.
	const size_t Start = Text.find(From) + From.size();
	Text.replace(Start, Text.find("\"quests\": [") - Start, HallaRow + "," + FarRow + "],\n  ");
	return Text;
}
} // namespace

class VandrelZoneTalk : public FVandrelActsWorldTest
{
protected:
	AVandrelGameMode* StartTalkZone(bool bReachRow = true)
	{
		std::vector<std::pair<std::string, std::string>> Rows;
		if (bReachRow)
		{
			// 300 units are the 3.0 m that the out_of_reach sentence names. Without the flag the
			// row is absent altogether, not zero.
			Rows = {{"npc_talk_reach_uu", "300"}};
		}
		// The content routes have to stand before StartZone, since the zone asks for its content
		// once it runs.
		Content->On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
		Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, TalkBundle(Rows)));
		AVandrelGameMode* Started = StartZone(SeatIni(ActsIni()), EProcessFlavour::DedicatedServer,
		                                      NM_DedicatedServer, TEXT("People"));
		// Presses are judged against the loaded content, and the refusals quote version 7, so a
		// test may not press before it has arrived.
		EXPECT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		return Started;
	}
	// The journal answers Status from now on.
	void ServeJournal(int32 Status)
	{
		JournalStatus = Status;
		// The route is registered once. Later calls change just the status, which the handler
		// loads when it answers, so a test can switch from 503 to 200 while the zone runs. The
		// body stays the same for either status.
		if (!bJournalServed)
		{
			bJournalServed = true;
			Character->On("GET", "/characters/c-1/quests")
			    .Handle([this](const FFakeRequest&)
			            { return FFakeAnswer::Json(JournalStatus.load(), R"({"id":"c-1","quests":[]})"); });
		}
	}
	// Each call binds a new, empty listener, which hears answers from then on. Earlier listeners
	// of the same controller stay bound.
	UVandrelServerTestTalkListener* Hear(APlayerController* Controller)
	{
		auto* Listener = NewObject<UVandrelServerTestTalkListener>();
		Cast<AVandrelPlayerController>(Controller)
		    ->OnTalkAnswered.AddDynamic(Listener, &UVandrelServerTestTalkListener::HandleTalk);
		return Listener;
	}
	// Counts by character, not by controller: players who joined with the same id add to the same
	// number.
	size_t JournalReads() const { return Received(*Character, "GET", "/characters/c-1/quests").size(); }

	std::atomic<int32> JournalStatus = 200;
	bool bJournalServed = false;
	const FName Halla{TEXT("npc_harbourmaster")};
	// Halla stands on the quay's floor.
	const FVector AtHalla{500.0, 0.0, 97.0};
};

TEST_F(VandrelZoneTalk, APressWithinReachIsAnsweredFromAJournalReadOfItsOwn)
{
	ServeJournal(200);
	ASSERT_NE(StartTalkZone(), nullptr);
	// Exactly 300 units from Halla, equal to the reach, so the test also fixes that the limit
	// itself still counts as within reach.
	FPlayer Player = SeatAt("c-1", AtHalla + FVector(0.0, 300.0, 0.0));
	ASSERT_NE(Player.Pawn, nullptr);
	// Taking the seat reads the journal too. That read has to be finished first, or the second one
	// could not be credited to the press.
	ASSERT_TRUE(FramesUntil(
	    [&] { return JournalReads() == 1 && StateOf(Player.Controller)->GetJournal().Version == 1; }))
	    << "the seat's own read";
	UVandrelServerTestTalkListener* Heard = Hear(Player.Controller);

	Player.Controller->ServerRequestTalk(Halla);
	ASSERT_TRUE(FramesUntil([&] { return !Heard->Answers.empty(); }));
	EXPECT_EQ(JournalReads(), 2u) << "a fresh read for the press, exactly at the reach";
	const FVandrelTalkAnswer& Answer = Heard->Answers[0];
	EXPECT_EQ(Answer.Attempt, 1);
	// An empty reason marks an answer that passed; a refusal puts its word here.
	EXPECT_TRUE(Answer.Reason.IsNone()) << TCHAR_TO_UTF8(*Answer.Detail);
	EXPECT_EQ(Answer.NpcId, Halla);
	EXPECT_EQ(Answer.Name, TEXT("Halla Tideward"));
	EXPECT_EQ(Answer.LineKey, FName(TEXT("greeting")));
	EXPECT_EQ(Answer.Line, TEXT("The tide brings us what it likes."));
	EXPECT_EQ(Answer.Farewell, TEXT("Mind the north flats after dark."));
	EXPECT_EQ(Answer.Offer, EVandrelTalkOffer::None);
	EXPECT_TRUE(Answer.Entries.IsEmpty());
	// The version rises from 1 to 2 because the read made for the press is also stored as the
	// player's journal.
	EXPECT_EQ(StateOf(Player.Controller)->GetJournal().Version, 2) << "the read is the owner's journal too";
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: character c-1 (level 3) talks to npc_harbourmaster (Halla "
	                             "Tideward, attempt 1, 0 quest row(s)): The tide brings us what it likes. "
	                             "[greeting], a farewell for the close")),
	    1);
	const std::string Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_talks_total{region=\"dezazar\",act=\"greet\"} 1")) << Written;
}

TEST_F(VandrelZoneTalk, EachPressIsRefusedByTheFirstFailingFactInItsOrder)
{
	ServeJournal(200);
	ASSERT_NE(StartTalkZone(), nullptr);
	// 400 units away, one metre beyond the reach. An empty id below gives a player who is not
	// admitted, and the false gives one without a body.
	FPlayer Far = Join(TEXT("c-1"), AtHalla + FVector(0.0, 400.0, 0.0));
	FPlayer Stranger = Join(TEXT(""), AtHalla);
	FPlayer Bodiless = Join(TEXT("c-1"), AtHalla, false);
	FPlayer Down = Join(TEXT("c-1"), AtHalla);
	// Health is set to 100 before the 500 damage, so the pawn is certainly dead; the assertion
	// guards the case that relies on it.
	Down.Pawn->SetStats({{FName(TEXT("health")), 100.f}});
	Down.Pawn->TakeDamage(500.f, FDamageEvent(), nullptr, nullptr);
	ASSERT_LE(Down.Pawn->GetHealth(), 0.f);

	struct FCase
	{
		const char* Name;
		FPlayer* Who;
		FName NpcId;
		const TCHAR* Word;
		const TCHAR* Sentence;
		int32 Attempt; // each controller counts its own
	};
	// Most rows fail more than one check, which is what shows the order. The dead player asks for
	// an unknown person and is told "dead"; Far asks for an unknown person from too far away and
	// is told "no_such_person". Far presses three times, so its attempts run 1, 2, 3, while the
	// other controllers each start at 1.
	const FCase Cases[] = {
	    {"not admitted", &Stranger, Halla, TEXT("not_admitted"),
	     TEXT("no admitted character is behind this connection"), 1},
	    {"no body", &Bodiless, Halla, TEXT("no_pawn"),
	     TEXT("you have no body in the world to stand next to anybody with"), 1},
	    {"dead, before the person is looked up", &Down, FName(TEXT("npc_nobody")), TEXT("dead"),
	     TEXT("you are dead"), 1},
	    {"unknown person", &Far, FName(TEXT("npc_nobody")), TEXT("no_such_person"),
	     TEXT("this zone's content (version 7) has no person npc_nobody"), 1},
	    {"a person of another zone", &Far, FName(TEXT("npc_far")), TEXT("no_person_actor"),
	     TEXT("Oda is not in this zone"), 2},
	    {"out of reach", &Far, Halla, TEXT("out_of_reach"),
	     TEXT("Halla Tideward is 4.0 m away and a conversation reaches 3.0 m"), 3},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh listener for each row, so one answer is expected even for Far's second and third
		// press.
		UVandrelServerTestTalkListener* Heard = Hear(Case.Who->Controller);
		Case.Who->Controller->ServerRequestTalk(Case.NpcId);
		// No frame is stepped between press and check: a refusal is answered within the call,
		// unlike a press that passes and has to wait for the journal.
		ASSERT_EQ(Heard->Answers.size(), 1u) << Case.Name << ": refused at once";
		const FVandrelTalkAnswer& Answer = Heard->Answers[0];
		EXPECT_EQ(Answer.Reason, FName(Case.Word)) << Case.Name;
		EXPECT_EQ(Answer.Detail, Case.Sentence) << Case.Name;
		EXPECT_EQ(Answer.NpcId, Case.NpcId) << Case.Name;
		EXPECT_TRUE(Answer.Name.IsEmpty() && Answer.Line.IsEmpty() && Answer.Farewell.IsEmpty()) << Case.Name;
		EXPECT_EQ(Answer.Attempt, Case.Attempt) << Case.Name;
	}
	// A fourth press by Far, which makes out_of_reach count 2 below and the other reasons 1.
	Far.Controller->ServerRequestTalk(Halla);
	EXPECT_EQ(JournalReads(), 0u) << "no refused press reads the journal";
	const std::string Written = Page();
	for (const char* Word : {"not_admitted", "no_pawn", "dead", "no_such_person", "no_person_actor"})
	{
		EXPECT_TRUE(
		    PageHas(Written, std::string("vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"") +
		                         Word + "\"} 1"))
		    << Word << "\n"
		    << Written;
	}
	EXPECT_TRUE(
	    PageHas(Written, "vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"out_of_reach\"} 2"));
	// The stranger, the bodiless player and Far twice asked for Halla; the other three presses
	// named someone else.
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: talk to npc_harbourmaster by ")), 4);
}

TEST_F(VandrelZoneTalk, WithoutAReachRowEveryPressIsRefusedAndTheRowIsMissedOnce)
{
	ServeJournal(200);
	ASSERT_NE(StartTalkZone(false), nullptr);
	// Stands on Halla's own point, so distance cannot be the reason for the refusal.
	FPlayer Near = Join(TEXT("c-1"), AtHalla);
	UVandrelServerTestTalkListener* Heard = Hear(Near.Controller);
	Near.Controller->ServerRequestTalk(Halla);
	Near.Controller->ServerRequestTalk(Halla);
	ASSERT_EQ(Heard->Answers.size(), 2u);
	EXPECT_EQ(Heard->Answers[1].Reason, FName(TEXT("no_reach_row")));
	EXPECT_EQ(Heard->Answers[1].Detail,
	          TEXT("this zone's content (version 7) carries no reach for a conversation"));
	EXPECT_EQ(Heard->Answers[1].Attempt, 2);
	// Two presses were refused but the missing row is logged once, so repeated presses do not fill
	// the log.
	EXPECT_EQ(Log.CountContaining(TEXT("carries no positive balance_config row npc_talk_reach_uu")), 1);
}

TEST_F(VandrelZoneTalk, AFailedJournalReadIsRefusedAndLeavesTheJournalAsItWas)
{
	ServeJournal(503);
	ASSERT_NE(StartTalkZone(), nullptr);
	// Joined and not seated, so no journal has been stored before the press and the version below
	// starts from 0.
	FPlayer Near = Join(TEXT("c-1"), AtHalla);
	UVandrelServerTestTalkListener* Heard = Hear(Near.Controller);
	Near.Controller->ServerRequestTalk(Halla);
	ASSERT_TRUE(FramesUntil([&] { return !Heard->Answers.empty(); }));
	EXPECT_EQ(Heard->Answers[0].Reason, FName(TEXT("unanswered")));
	EXPECT_TRUE(
	    Heard->Answers[0].Detail.StartsWith(TEXT("character-service did not answer about your journal (")))
	    << TCHAR_TO_UTF8(*Heard->Answers[0].Detail);
	// The failed read stored nothing: a success would have raised the version to 1.
	EXPECT_EQ(StateOf(Near.Controller)->GetJournal().Version, 0);

	// A player who leaves before the journal answers is told nothing.
	ServeJournal(200);
	FPlayer Leaving = Join(TEXT("c-1"), AtHalla);
	UVandrelServerTestTalkListener* Gone = Hear(Leaving.Controller);
	Leaving.Controller->ServerRequestTalk(Halla);
	// Leaves in the same frame as the press, before an answer can be handled, so the read is still
	// outstanding when the player goes.
	Leave(Leaving.Controller);
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    // This line proves that the journal's answer did arrive. Without waiting for it, the
		    // check for no answers below would hold simply because nothing had come back yet.
		    return Log.CountContaining(
		               TEXT("zone dezazar: the journal of c-1 answered (HTTP 200) after its player had "
		                    "left; nobody to tell")) == 1;
	    }));
	EXPECT_TRUE(Gone->Answers.empty());
}
