// Choices in a dedicated zone of this process against loopback back-ends: a
// talk card asks the person's first choice the journal does not hold, a press
// of an option is judged on the zone and written under the key of character,
// choice and option, and every answer comes back as a talk card.

#include "UObject/ClassBuilder.h"
#include "VandrelActsWorld.h"
#include "VandrelHarbourContent.h"
#include "VandrelTalkAnswer.h"

#include <atomic>
#include <map>

// Keeps every talk answer a controller was sent.
class UVandrelServerTestChoiceListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestChoiceListener, UObject)

public:
	// A push_back may move the stored answers, so a pointer or reference into this vector holds
	// only until the next answer arrives.
	std::vector<FVandrelTalkAnswer> Answers;
	void HandleTalk(const FVandrelTalkAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestChoiceListener, VandrelServerTests)
{
	// Registers the handler with the class builder under its name; Hear binds the same method to a
	// controller's OnTalkAnswered.
	Class.Function(TEXT("HandleTalk"), &UVandrelServerTestChoiceListener::HandleTalk);
}

namespace
{
const std::string ChoicesPath = "/characters/c-1/choices";
// Used with regex_match, so the whole key must fit: the prefix, then exactly 40 lowercase hex
// digits and nothing after them.
const std::regex ChoiceKey("choice-[0-9a-f]{40}");

// The harbour with Halla asking which tide to sail on, and saying something
// of each answer.
std::string TideBundle()
{
	// Version 7 must agree with the /content/version answer in StartHarbour, which waits for the
	// zone to report that number.
	std::string Text = VandrelHarbour::WithHarbour(BundleWith(7, {{"npc_talk_reach_uu", "300"}}));
	const std::string Lines = "\"lines\": [";
	// The two lines go in at the head of the array, and the trailing comma joins them to the
	// entries already there.
	Text.insert(Text.find(Lines) + Lines.size(),
	            VandrelHarbour::Line("choice:A", "The morning tide, then.") + "," +
	                VandrelHarbour::Line("choice:B", "The evening tide, then.") + ",");
	const std::string From = "\"choices\": [";
	const size_t Start = Text.find(From) + From.size();
	// Starts at 1 because the search text already took in the opening bracket of the choices
	// array.
	size_t Depth = 1;
	size_t End = Start;
	// Leaves End one past the bracket that closes the array. With "a[b]c]" after the opening
	// bracket, the depth runs 1, 2, 1, 0 and End stops at 6, so End - 1 - Start is 5 and covers
	// "a[b]c".
	for (; End < Text.size() && Depth > 0; ++End)
	{
		// Depth is unsigned: adding the converted -1 wraps round and comes out as one less.
		// Brackets inside quoted strings would be counted too.
		Depth += Text[End] == '[' ? 1 : Text[End] == ']' ? -1 : 0;
	}
	// Replaces what stands between the brackets and keeps both of them. Option B is listed before
	// A although its sort_order is higher, so a card that shows A first proves the options were
	// sorted.
	Text.replace(Start, End - 1 - Start,
	             R"({"id": "ch_tide", "npc_id": "npc_harbourmaster", "region_id": "dezazar",)"
	             R"( "prompt": "Which tide?", "sort_order": 1, "options": [)"
	             R"({"id": "B", "label": "The evening one.", "sort_order": 2},)"
	             R"({"id": "A", "label": "The morning one.", "sort_order": 1}]})");
	return Text;
}

std::string Recorded(const std::string& Option)
{
	// The same body serves a first write and a replay; only the replay header set in the POST
	// handler tells them apart.
	return R"({"choice_id":"ch_tide","option_id":")" + Option +
	       R"(","chosen_at":"2026-09-26T08:00:00Z","mutation_id":77})";
}
} // namespace

class VandrelZoneChoice : public FVandrelActsWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelActsWorldTest::SetUp();
		Character->On("GET", "/characters/c-1/quests")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        // The body is looked up under the lock at each request, so a later
			        // ServeJournal changes what the next read gets without a new handler.
			        std::lock_guard Lock(Mutex);
			        return FFakeAnswer::Json(200, JournalBody);
		        });
		// Keyed as the service keeps its writes: the same key again is a replay.
		Character->On("POST", ChoicesPath)
		    .Handle(
		        [this](const FFakeRequest& Request)
		        {
			        std::lock_guard Lock(Mutex);
			        // A refusal is answered before the key is looked at, so a refused press leaves
			        // nothing in Written.
			        if (!ChoiceRefusal.empty())
			        {
				        return FFakeAnswer::Json(409, ChoiceRefusal);
			        }
			        const std::string Key = Header(Request, "Idempotency-Key");
			        // Must be taken before the insert below; after it every key would count as
			        // seen.
			        const bool bSeen = Written.count(Key) != 0;
			        // Looks for the quoted letter in the body; a body without it is stored as B.
			        const std::string Option = Request.Body.find("\"A\"") != std::string::npos ? "A" : "B";
			        // A map insert leaves an existing entry alone, so a repeated key is answered
			        // with the option first written under it, whatever the new body says.
			        Written.insert({Key, Option});
			        FFakeAnswer Answer = FFakeAnswer::Json(200, Recorded(Written[Key]));
			        if (bSeen)
			        {
				        Answer.Headers.push_back({"Idempotency-Replayed", "true"});
			        }
			        return Answer;
		        });
	}
	// Programs the content back-end before the zone starts, then runs frames until the bundle is
	// taken. Tests call ServeJournal first, so a journal is ready by the time anyone talks.
	AVandrelGameMode* StartHarbour(EProcessFlavour Flavour = EProcessFlavour::DedicatedServer,
	                               ENetMode NetMode = NM_DedicatedServer)
	{
		Content->On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
		Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, TideBundle()));
		AVandrelGameMode* Started = StartZone(SeatIni(ActsIni()), Flavour, NetMode, TEXT("People"));
		// EXPECT and not ASSERT, since gtest's fatal checks cannot be used in a function that
		// returns a value; callers assert on the returned pointer.
		EXPECT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		return Started;
	}
	// Choices is spliced in as raw text after the quests, so it is either empty or begins with its
	// own comma. Empty gives a journal with no choices key at all, which the zone treats
	// differently from an empty array.
	void ServeJournal(const std::string& Choices)
	{
		std::lock_guard Lock(Mutex);
		JournalBody = R"({"id":"c-1","quests":[])" + Choices + "}";
	}
	UVandrelServerTestChoiceListener* Hear(APlayerController* Controller)
	{
		auto* Listener = NewObject<UVandrelServerTestChoiceListener>();
		// Controller has to be an AVandrelPlayerController, as the result of the cast is used
		// directly.
		Cast<AVandrelPlayerController>(Controller)
		    ->OnTalkAnswered.AddDynamic(Listener, &UVandrelServerTestChoiceListener::HandleTalk);
		return Listener;
	}
	// The next answer Heard is sent.
	const FVandrelTalkAnswer* Next(UVandrelServerTestChoiceListener* Heard)
	{
		// Counts from the moment of the call, so an answer that came during the request itself is
		// not seen here and the wait would run out. Requests answered at once are checked through
		// the size of Answers instead.
		const size_t Count = Heard->Answers.size();
		if (!FramesUntil([&] { return Heard->Answers.size() > Count; }))
		{
			return nullptr;
		}
		return &Heard->Answers[Count];
	}
	// Returns copies of the POSTs received so far, so two calls can differ once another press has
	// gone out.
	std::vector<FFakeRequest> Posts() const { return Received(*Character, "POST", ChoicesPath); }

	// Shared between the tests and the fake's handlers; read and written under Mutex, as is
	// ChoiceRefusal.
	std::string JournalBody;
	std::string ChoiceRefusal;
	// Idempotency key to the option first stored under it.
	std::map<std::string, std::string> Written;
	const FName Halla{TEXT("npc_harbourmaster")};
	const FName Tide{TEXT("ch_tide")};
	const FName A{TEXT("A")};
	const FName B{TEXT("B")};
	const FVector AtHalla{500.0, 200.0, 97.0};
};

TEST_F(VandrelZoneChoice, AnOfferedChoiceIsWrittenOnceUnderItsKeyAndAnotherOptionSendsNothing)
{
	// An empty array says the record was read and holds nothing, which is what lets the zone ask.
	ServeJournal(R"(,"choices":[])");
	ASSERT_NE(StartHarbour(), nullptr);
	FPlayer Player = SeatAt("c-1", AtHalla);
	ASSERT_NE(Player.Pawn, nullptr);
	UVandrelServerTestChoiceListener* Heard = Hear(Player.Controller);

	Player.Controller->ServerRequestTalk(Halla);
	const FVandrelTalkAnswer* Card = Next(Heard);
	ASSERT_NE(Card, nullptr);
	EXPECT_TRUE(Card->Reason.IsNone()) << TCHAR_TO_UTF8(*Card->Detail);
	EXPECT_EQ(Card->Choice.ChoiceId, Tide) << "nothing chosen yet: the first choice is asked";
	ASSERT_EQ(Card->Choice.Options.Num(), 2);
	EXPECT_EQ(Card->Choice.Options[0].Id, A) << "in the options' order";
	EXPECT_TRUE(PageHas(Page(), "vandrel_zone_choices_total{region=\"dezazar\",result=\"offered\"} 1"));

	Player.Controller->ServerRequestTalkChoice(Halla, Tide, A);
	Card = Next(Heard);
	ASSERT_NE(Card, nullptr);
	ASSERT_EQ(Posts().size(), 1u);
	// Copied out, because the vector Posts returns is gone at the end of the statement.
	const FFakeRequest First = Posts()[0];
	EXPECT_EQ(First.Body, R"({"choice_id":"ch_tide","option_id":"A"})");
	const std::string Key = Header(First, "Idempotency-Key");
	EXPECT_TRUE(std::regex_match(Key, ChoiceKey)) << Key;
	EXPECT_EQ(Card->Attempt, 2) << "talk and choices share one attempt count";
	EXPECT_TRUE(Card->Reason.IsNone()) << TCHAR_TO_UTF8(*Card->Detail);
	EXPECT_EQ(Card->Choice.Outcome, EVandrelChoiceOutcome::Chosen);
	EXPECT_EQ(Card->Choice.RecordedOptionId, A);
	EXPECT_EQ(Card->LeadKey, FName(TEXT("choice:A")));
	EXPECT_EQ(Card->LeadLines, TArray<FString>{TEXT("The morning tide, then.")});

	Player.Controller->ServerRequestTalkChoice(Halla, Tide, A);
	Card = Next(Heard);
	ASSERT_NE(Card, nullptr);
	ASSERT_EQ(Posts().size(), 2u);
	EXPECT_EQ(Header(Posts()[1], "Idempotency-Key"), Key) << "the same press, the same key";
	EXPECT_EQ(Card->Choice.Outcome, EVandrelChoiceOutcome::Chosen);

	Player.Controller->ServerRequestTalkChoice(Halla, Tide, B);
	// Next would miss this answer, since it is already there when the request returns. The four
	// are the talk, A, A again and B.
	ASSERT_EQ(Heard->Answers.size(), 4u) << "answered at once, from the zone's records";
	Card = &Heard->Answers[3];
	EXPECT_EQ(Posts().size(), 2u) << "another option sends nothing";
	EXPECT_TRUE(Card->Reason.IsNone());
	EXPECT_EQ(Card->Choice.Outcome, EVandrelChoiceOutcome::AlreadyChosen);
	EXPECT_EQ(Card->Choice.RecordedOptionId, A);

	// The underscore keeps this page text apart from the fixture's Written map.
	const std::string Written_ = Page();
	for (const char* Line : {
	         "vandrel_zone_choices_total{region=\"dezazar\",result=\"recorded\"} 1",
	         "vandrel_zone_choices_total{region=\"dezazar\",result=\"replayed\"} 1",
	         "vandrel_zone_choices_total{region=\"dezazar\",result=\"not_sent\"} 0",
	         "vandrel_zone_choice_refusals_total{region=\"dezazar\",reason=\"choice_already_made\"} 1",
	     })
	{
		EXPECT_TRUE(PageHas(Written_, Line)) << Line << "\n" << Written_;
	}
}

TEST_F(VandrelZoneChoice, WithoutTheRecordNothingIsAskedOrSentAndAServiceRefusalReadsTheJournal)
{
	// No choices key at all, so reading this journal still leaves the record unread.
	ServeJournal("");
	ASSERT_NE(StartHarbour(), nullptr);
	FPlayer Player = SeatAt("c-1", AtHalla);
	ASSERT_NE(Player.Pawn, nullptr);
	UVandrelServerTestChoiceListener* Heard = Hear(Player.Controller);

	struct FCase
	{
		const char* Name;
		bool bTalkFirst;
		FName Choice;
		FName Option;
		const TCHAR* Word;
		const TCHAR* Sentence;
	};
	// The order matters: the first case has to run before a talk reads the journal. The last two
	// expect no_option and no_choice while the record is still unread, so the zone must judge the
	// content before it looks at the record.
	const FCase Cases[] = {
	    {"before any talk read the journal", false, Tide, A, TEXT("record_unread"),
	     TEXT("this zone has not read what you have chosen; talk to them first")},
	    {"a journal without the choices key", true, Tide, A, TEXT("record_unread"),
	     TEXT("character-service did not say what you have chosen, so nothing is asked or recorded")},
	    {"an option the choice lacks", false, Tide, FName(TEXT("C")), TEXT("no_option"),
	     TEXT("that is not an answer to what Halla Tideward asked")},
	    {"a choice the content lacks", false, FName(TEXT("ch_none")), A, TEXT("no_choice"),
	     TEXT("this zone's content (version 7) has no choice ch_none")},
	};
	for (const FCase& Case : Cases)
	{
		if (Case.bTalkFirst)
		{
			Player.Controller->ServerRequestTalk(Halla);
			const FVandrelTalkAnswer* Card = Next(Heard);
			ASSERT_NE(Card, nullptr) << Case.Name;
			EXPECT_TRUE(Card->Choice.Options.IsEmpty()) << Case.Name << ": nothing is asked";
		}
		// Taken after the optional talk, so that its card is not mistaken for the answer to the
		// press.
		const size_t Count = Heard->Answers.size();
		Player.Controller->ServerRequestTalkChoice(Halla, Case.Choice, Case.Option);
		ASSERT_EQ(Heard->Answers.size(), Count + 1) << Case.Name;
		EXPECT_EQ(Heard->Answers.back().Reason, FName(Case.Word)) << Case.Name;
		EXPECT_EQ(Heard->Answers.back().Detail, Case.Sentence) << Case.Name;
	}
	Player.Controller->ServerRequestTalk(Halla);
	ASSERT_NE(Next(Heard), nullptr);
	EXPECT_TRUE(Posts().empty());
	EXPECT_EQ(Log.CountContaining(TEXT("character-service answered a journal with no `choices` key, so Halla "
	                                   "Tideward asks nothing on this zone")),
	          1)
	    << "said once";

	// The record comes back; the service holds another option than the zone knew.
	ServeJournal(R"(,"choices":[])");
	// This talk gives the zone a record that was read and is empty; without it the press below
	// would stop at record_unread and never reach the service.
	Player.Controller->ServerRequestTalk(Halla);
	ASSERT_NE(Next(Heard), nullptr);
	{
		std::lock_guard Lock(Mutex);
		ChoiceRefusal = R"({"detail":{"reason":"choice_already_made","option_id":"A"}})";
	}
	// Changed after the talk, so the zone still believes nothing is chosen. The journal says B
	// while the refusal says A, so the card shows which of the two was believed.
	ServeJournal(
	    R"(,"choices":[{"choice_id":"ch_tide","option_id":"B","chosen_at":"2026-09-01T00:00:00Z"}])");
	const size_t Reads = Received(*Character, "GET", "/characters/c-1/quests").size();
	Player.Controller->ServerRequestTalkChoice(Halla, Tide, A);
	const FVandrelTalkAnswer* Card = Next(Heard);
	ASSERT_NE(Card, nullptr);
	EXPECT_EQ(Received(*Character, "GET", "/characters/c-1/quests").size(), Reads + 1)
	    << "the journal read again";
	EXPECT_TRUE(Card->Reason.IsNone()) << TCHAR_TO_UTF8(*Card->Detail);
	EXPECT_EQ(Card->Choice.Outcome, EVandrelChoiceOutcome::AlreadyChosen);
	EXPECT_EQ(Card->Choice.RecordedOptionId, B) << "the journal's record over the refusal's detail";
	EXPECT_EQ(Card->LeadKey, FName(TEXT("choice:B")));
	// The two are the first and second cases; the other two presses were refused for their
	// content.
	EXPECT_TRUE(
	    PageHas(Page(), "vandrel_zone_choice_refusals_total{region=\"dezazar\",reason=\"record_unread\"} 2"));
}

// A listen host has no journal or choice client: the talk cannot read the
// records, so a press is record_unread; with a record set by hand (no real
// character is seated there) it passes and is not sent, said as a build fault.
TEST_F(VandrelZoneChoice, OnAListenHostAPressIsUnreadWithoutItsRecordAndNotSentWithIt)
{
	ASSERT_NE(StartHarbour(EProcessFlavour::Development, NM_ListenServer), nullptr);
	FPlayer Player = Join(TEXT("c-1"), AtHalla);
	UVandrelServerTestChoiceListener* Heard = Hear(Player.Controller);
	// Each is answered at once: nothing leaves the process.
	Player.Controller->ServerRequestTalk(Halla);
	ASSERT_EQ(Heard->Answers.size(), 1u);
	EXPECT_EQ(Heard->Answers[0].Reason, FName(TEXT("not_sent")));
	Player.Controller->ServerRequestTalkChoice(Halla, Tide, A);
	ASSERT_EQ(Heard->Answers.size(), 2u);
	EXPECT_EQ(Heard->Answers[1].Reason, FName(TEXT("record_unread")));

	// Marked as read with no entries, the same state an empty choices array leaves behind.
	FVandrelChoiceRecords Read;
	Read.bRead = true;
	GameMode->ChoiceState.ChoiceRecords.Add(FVandrelPlayerKey(Player.Controller), Read);
	Player.Controller->ServerRequestTalkChoice(Halla, Tide, A);
	ASSERT_EQ(Heard->Answers.size(), 3u);
	const FVandrelTalkAnswer* Unsent = &Heard->Answers[2];
	EXPECT_EQ(Unsent->Reason, FName(TEXT("not_sent")));
	EXPECT_EQ(Unsent->Detail,
	          TEXT("your choice could not be sent to character-service; nothing was recorded"));
	// The talk was attempt 1 and the unread press attempt 2, so refused requests are counted as
	// well.
	EXPECT_EQ(Unsent->Attempt, 3);
	EXPECT_EQ(
	    Log.CountLine(ServerLine("Warning", TEXT("zone dezazar: the choice A of ch_tide for c-1 was not "
	                                             "sent -- this process has no choice client (a build or "
	                                             "configuration fault; a listen host takes this branch "
	                                             "too)"))),
	    1);
	const std::string Written = Page();
	EXPECT_TRUE(PageHas(Written, "vandrel_zone_choices_total{region=\"dezazar\",result=\"not_sent\"} 1"))
	    << Written;
	EXPECT_TRUE(Posts().empty());
	// Checks all requests, not only the choice POSTs, so a journal read would fail it too.
	EXPECT_TRUE(Character->GetRequests().empty());
}
