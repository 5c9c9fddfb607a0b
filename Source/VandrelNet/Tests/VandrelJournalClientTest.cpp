// The journal client in a dedicated zone, against a loopback character-service:
// journal reads over the fixture bodies and statuses with their counters, the
// four quest acts with their exact bodies and paths, every quest word's
// sentence, the acts that are never sent, and the single re-send on silence.

#include "VandrelJournalClient.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "VandrelBorrowerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
using FReads = TAnswers<FVandrelJournalRead, FVandrelJournalReadComplete>;
using FActs = TAnswers<FVandrelQuestActAnswer, FVandrelQuestActComplete>;

// Both kinds of counter are read as three numbers in one order, recorded, refused, unanswered, so
// a single helper can work out the expected change for a read or an act.
class VandrelJournalClient : public FBorrowerTest
{
protected:
	// Timeout stays text because it is handed on to the zone's start as a setting. The default
	// leaves the loopback service ample time; the test of silences passes "0.5" so that its
	// timeouts come soon.
	UVandrelJournalClient* Start(const std::string& Timeout = "5")
	{
		return FBorrowerTest::Start<UVandrelJournalClient>("VandrelJournalClient", Timeout);
	}
	static std::vector<int64> ReadCounters(const UVandrelJournalClient* Journal)
	{
		// The order has to match the values of EVandrelWriteVerdict, because Plus uses the verdict
		// as the index: Done raises the first number, Final the second and RetryLater the third.
		return {Journal->JournalReadsRecorded, Journal->JournalReadsRefused, Journal->JournalReadsUnanswered};
	}
	static std::vector<int64> ActCounters(const UVandrelJournalClient* Journal)
	{
		return {Journal->QuestActsRecorded, Journal->QuestActsRefused, Journal->QuestActsUnanswered};
	}
	// The counters after one more answer of Verdict.
	static std::vector<int64> Plus(std::vector<int64> Counters, EVandrelWriteVerdict Verdict)
	{
		// Counters is a copy, so the caller's Before stays as it was. From {3, 1, 0}, one more
		// Final gives {3, 2, 0}. The index is not checked, so a verdict beyond the third would
		// write outside the vector.
		++Counters[static_cast<size_t>(Verdict)];
		return Counters;
	}
};

const FName Arrival(TEXT("q_dezazar_arrival"));
const FName Wolves(TEXT("q_wolves"));
const FName Harbourmaster(TEXT("npc_harbourmaster"));
const FName Tracker(TEXT("npc_tracker"));
const FName NorthLine(TEXT("dezazar_north_line"));

// One rich body covers the parsing rules for quests, steps and choices together: what is skipped,
// what falls back to a default, how numbers are cut and how steps are sorted.
TEST_F(VandrelJournalClient, AReadTakesTheOwnersJournalWithItsStepsInOrderAndItsChoices)
{
	// The id is "mine" while the read asks for "MINE". The first quest lists step 2 before step 1
	// and ends with a null, and the second has two steps numbered 1 ahead of a step 0, so the sort
	// and its handling of ties both show.
	const std::string Full =
	    R"({"id":"mine","quests":[)"
	    R"({"quest_id":"q_dezazar_arrival","character_quest_id":123456789012,"name":"Arrival","state":"active",)"
	    R"("steps":[{"step_no":2,"kind":"talk","text":"Speak to the harbourmaster","target_ref":)"
	    R"("npc_harbourmaster","required_count":1,"current":0,"satisfied":false},)"
	    R"({"step_no":1,"kind":"explore","text":"Walk the north line","target_ref":"dezazar_north_line",)"
	    R"("current":1,"satisfied":true},null]},)"
	    R"(null,5,{"name":"a quest without an id"},)"
	    R"({"quest_id":"q_wolves","character_quest_id":"42","state":"completed","min_level":3.9,"steps":[)"
	    R"({"step_no":1,"text":"first"},{"step_no":1,"text":"second","satisfied":"true"},)"
	    R"({"step_no":0,"target_ref":"","required_count":4,"current":2.7}]}],)"
	    R"("choices":[{"choice_id":"choice_fixture","option_id":"opt_second","chosen_at":)"
	    R"("2026-09-26T22:00:00+00:00"},{"choice_id":"","option_id":"opt_first"},7]})";
	Character->On("GET", "/characters/MINE/quests").Answer(FFakeAnswer::Json(200, Full));
	UVandrelJournalClient* Journal = Start();

	FReads Reads;
	// True means only that the read was sent. The answer arrives later through the delegate, while
	// Wait runs.
	ASSERT_TRUE(Journal->RequestJournal(TEXT("MINE"), Reads.Delegate()));
	ASSERT_TRUE(Reads.Wait());
	EXPECT_EQ(Reads.Count, 1);
	const std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(Sent[0].Method, "GET");
	EXPECT_EQ(Sent[0].Path, "/characters/MINE/quests");
	// A read changes nothing, so unlike an act it carries no idempotency key, and it has no body
	// to give a content type for.
	EXPECT_EQ(HeaderNames(Sent[0]), (std::vector<std::string>{"Accept", "Authorization"}));
	EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-one");
	EXPECT_TRUE(Sent[0].Body.empty());

	const FVandrelJournalRead& Read = Reads.Last;
	EXPECT_TRUE(Read.bRead) << "the owner is named in another letter case";
	EXPECT_EQ(Read.Verdict, EVandrelWriteVerdict::Done);
	EXPECT_EQ(Read.HttpStatus, 200);
	EXPECT_TRUE(Read.Sentence.IsEmpty());
	// The body names no version, and a read leaves the field at zero.
	EXPECT_EQ(Read.Journal.Version, 0);
	ASSERT_EQ(Read.Journal.Quests.Num(), 2) << "null, a number and a quest without an id are left out";

	const FVandrelJournalQuest& First = Read.Journal.Quests[0];
	EXPECT_EQ(First.QuestId, Arrival);
	// This id came as a JSON number too large for 32 bits and must come out digit for digit, with
	// no rounding and no exponent. The other quest sends its id as the text "42"; both forms end
	// as a string.
	EXPECT_EQ(First.CharacterQuestId, FString(TEXT("123456789012")));
	EXPECT_EQ(First.Name, FString(TEXT("Arrival")));
	EXPECT_EQ(First.State, FName(TEXT("active")));
	// The quest gives no min_level, so the default of 1 stands.
	EXPECT_EQ(First.MinLevel, 1);
	// The null entry is last in the body, yet it comes first after sorting, because a default
	// step's number is lower than 1. Walk and Speak set only what differs from a default step;
	// Speak's required count of 1 and current of 0 are the defaults themselves.
	FVandrelJournalStep Defaults;
	FVandrelJournalStep Walk;
	Walk.StepNo = 1;
	Walk.Kind = FName(TEXT("explore"));
	Walk.Text = TEXT("Walk the north line");
	Walk.TargetRef = NorthLine;
	Walk.Current = 1;
	Walk.bSatisfied = true;
	FVandrelJournalStep Speak;
	Speak.StepNo = 2;
	Speak.Kind = FName(TEXT("talk"));
	Speak.Text = TEXT("Speak to the harbourmaster");
	Speak.TargetRef = Harbourmaster;
	// Comparing whole arrays checks the order and every compared field at once, including the
	// required count that step 1 leaves out of its JSON.
	EXPECT_EQ(First.Steps, (TArray<FVandrelJournalStep>{Defaults, Walk, Speak}))
	    << "a null step reads as the defaults; the steps by number";

	const FVandrelJournalQuest& Second = Read.Journal.Quests[1];
	EXPECT_EQ(Second.QuestId, Wolves);
	EXPECT_EQ(Second.CharacterQuestId, FString(TEXT("42")));
	EXPECT_EQ(Second.State, FName(TEXT("completed")));
	// A fraction is cut, not rounded: 3.9 becomes 3, and the current count of 2.7 below becomes 2.
	EXPECT_EQ(Second.MinLevel, 3);
	ASSERT_EQ(Second.Steps.Num(), 3);
	// The body's order is 1, 1, 0 and the sorted order is 0, 1, 1. The two steps numbered 1 must
	// keep their order, so the sort has to be stable.
	EXPECT_EQ(Second.Steps[0].StepNo, 0);
	EXPECT_TRUE(Second.Steps[0].TargetRef.IsNone()) << "an empty target is none";
	EXPECT_EQ(Second.Steps[0].RequiredCount, 4);
	EXPECT_EQ(Second.Steps[0].Current, 2);
	EXPECT_EQ(Second.Steps[1].Text, FString(TEXT("first"))) << "one number keeps the service's order";
	EXPECT_EQ(Second.Steps[2].Text, FString(TEXT("second")));
	EXPECT_FALSE(Second.Steps[2].bSatisfied) << "only a JSON boolean is satisfied";

	EXPECT_TRUE(Read.Choices.bRead);
	// Three entries were sent: a full record, one with an empty choice_id, and the bare number 7.
	// The last two are dropped without spoiling the rest.
	ASSERT_EQ(Read.Choices.Records.Num(), 1) << "a record without a choice id is skipped";
	const FVandrelChoiceRecord* Chosen = Read.Choices.Find(FName(TEXT("choice_fixture")));
	ASSERT_NE(Chosen, nullptr);
	EXPECT_EQ(Chosen->OptionId, FName(TEXT("opt_second")));
	EXPECT_EQ(Chosen->ChosenAt, FString(TEXT("2026-09-26T22:00:00+00:00")));
	// A choice that was never made is found as null, so callers have to check before they use the
	// record.
	EXPECT_EQ(Read.Choices.Find(FName(TEXT("choice_other"))), nullptr);

	EXPECT_EQ(Log.CountLine(NetLine("", TEXT("journal: the journal of MINE answered HTTP 200: 2 quest(s)"))),
	          1);
	// Together with the count above, this shows that the expected line is the only one captured;
	// skipped entries are not reported.
	EXPECT_EQ(Log.Num(), 1);
	EXPECT_EQ(ReadCounters(Journal), (std::vector<int64>{1, 0, 0}));
}

// The verdict follows the HTTP status alone, while bRead also needs a body that parses and names
// the owner. A 200 with a bad body is therefore Done and still not read.
TEST_F(VandrelJournalClient, EveryReadAnswerIsCountedByVerdictAndOnlyTheOwnersJournalIsRead)
{
	using V = EVandrelWriteVerdict;
	struct FRow
	{
		// The id does three jobs: it is the character asked for, the key to the prepared answer
		// through the path, and the label in a failure trace. It must be unique among the rows.
		const char* Id;
		FFakeAnswer Answer;
		V Verdict;
		// Empty when the journal is read.
		std::string Sentence;
		int32 Quests = 0;
		// Of a read journal: whether the choices were read, and how many.
		bool bChoicesRead = false;
		int32 Choices = 0;
	};
	// This body is 613 characters long, more than the 512 that the log line may quote. The
	// expected line then holds the 11 characters of the opening and 501 of the x's.
	const std::string Long = R"({"detail":")" + std::string(600, 'x') + R"("})";
	// Some rows are easy to misread. Missing choices, or choices that are not an array, leave the
	// journal read but the choices unread, whereas an empty array counts as read. "c" and "C" are
	// one FName, so chosen-twice keeps one record. 204 counts as Done although nothing is read,
	// and 201 counts as RetryLater although it is a success status.
	const FRow Rows[] = {
	    {"empty", FFakeAnswer::Json(200, R"({"id":"empty","quests":[]})"), V::Done, "", 0, false},
	    {"none-chosen", FFakeAnswer::Json(200, R"({"id":"none-chosen","quests":[],"choices":[]})"), V::Done,
	     "", 0, true, 0},
	    {"choices-object", FFakeAnswer::Json(200, R"({"id":"choices-object","quests":[],"choices":{}})"),
	     V::Done, "", 0, false},
	    {"chosen-twice",
	     FFakeAnswer::Json(200, R"({"id":"chosen-twice","quests":[{"quest_id":"q_a"}],"choices":[)"
	                            R"({"choice_id":"c","option_id":"a"},{"choice_id":"C","option_id":"b"}]})"),
	     V::Done, "", 1, true, 1},
	    {"stranger", FFakeAnswer::Json(200, R"({"id":"other","quests":[],"choices":[]})"), V::Done,
	     "the journal names character 'other' and the owner is stranger"},
	    {"nameless", FFakeAnswer::Json(200, R"({"quests":[]})"), V::Done,
	     "the journal names character '' and the owner is nameless"},
	    {"no-quests", FFakeAnswer::Json(200, R"({"id":"no-quests","quests":{}})"), V::Done,
	     "no `quests` array"},
	    {"not-json", FFakeAnswer::Text(200, "not json"), V::Done, "the body is not JSON"},
	    {"no-content", FFakeAnswer::Json(204, ""), V::Done, "character-service answered HTTP 204"},
	    {"missing", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), V::Final,
	     "character-service answered HTTP 404"},
	    {"forbidden", FFakeAnswer::Json(403, "{}"), V::Final, "character-service answered HTTP 403"},
	    {"busy", FFakeAnswer::Json(503, Long), V::RetryLater, "character-service answered HTTP 503"},
	    {"created", FFakeAnswer::Json(201, R"({"id":"created","quests":[]})"), V::RetryLater,
	     "character-service answered HTTP 201"},
	};
	// The handler below holds this map by reference, so it has to be filled before the first
	// request and outlive the last one.
	std::map<std::string, FFakeAnswer> Answers;
	for (const FRow& Row : Rows)
	{
		Answers.emplace(std::string("/characters/") + Row.Id + "/quests", Row.Answer);
	}
	// One wildcard route serves all rows. at() throws on a path that has no row, so a wrongly
	// built path cannot pick up another row's answer.
	Character->On("GET", "/characters/{}/quests")
	    .Handle([&Answers](const FFakeRequest& Request) { return Answers.at(Request.Path); });
	UVandrelJournalClient* Journal = Start();

	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Id);
		// Requests and log lines are cleared for each row so that the checks for exactly one apply
		// to this row alone. The client lives on through the loop, so its counters add up and are
		// compared with Before.
		Fake.ClearRequests();
		Log.Clear();
		const std::vector<int64> Before = ReadCounters(Journal);
		const FString Id = Utf(Row.Id);
		FReads Reads;
		ASSERT_TRUE(Journal->RequestJournal(Id, Reads.Delegate()));
		ASSERT_TRUE(Reads.Wait());
		EXPECT_EQ(Reads.Count, 1);
		// Even the 503 is not sent again. Only a request that gets no answer at all is repeated,
		// so RetryLater does not mean that the client itself retries after an answer.
		EXPECT_EQ(Character->GetRequests().size(), 1u) << "every answer is final";
		EXPECT_EQ(ReadCounters(Journal), Plus(Before, Row.Verdict));

		const FVandrelJournalRead& Read = Reads.Last;
		// An empty Sentence in the table doubles as the expectation that the journal was read,
		// since a read that fails always has to say why.
		const bool bRead = Row.Sentence.empty();
		EXPECT_EQ(Read.Verdict, Row.Verdict);
		EXPECT_EQ(Read.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Read.bRead, bRead);
		EXPECT_EQ(Read.Sentence, Utf(Row.Sentence));
		// Rows that are not read expect zero quests and choices through the row defaults, so a
		// failed read must not hand over a partly filled journal.
		EXPECT_EQ(Read.Journal.Quests.Num(), Row.Quests);
		EXPECT_EQ(Read.Choices.bRead, Row.bChoicesRead);
		EXPECT_EQ(Read.Choices.Records.Num(), Row.Choices);

		FString Line;
		if (bRead)
		{
			Line =
			    NetLine("", FString::Printf(TEXT("journal: the journal of %s answered HTTP 200: %d quest(s)"),
			                                *Id, Row.Quests));
		}
		else if (Row.Answer.Status == 200)
		{
			// A 200 that cannot be used is an error even though its verdict is Done. The line
			// quotes the client's own reason instead of the body.
			Line = NetLine(
			    "Error", FString::Printf(TEXT("journal: the journal of %s answered HTTP 200 and could not be "
			                                  "read: %s"),
			                             *Id, *Read.Sentence));
		}
		else
		{
			// Any status other than 200 ends here, including 204 and 201. The line quotes at most
			// the first 512 bytes of the body; for the 204 that part is empty.
			Line = NetLine("Error",
			               FString::Printf(TEXT("journal: the journal of %s answered HTTP %d, so its "
			                                    "owner sees the journal as it was: %s"),
			                               *Id, Row.Answer.Status, *Utf(Row.Answer.Body.substr(0, 512))));
		}
		EXPECT_EQ(Log.CountLine(Line), 1) << Line.ToUtf8();
		EXPECT_EQ(Log.Num(), 1);
	}
	// The totals follow the table: nine rows with 200 or 204, two with 403 or 404, and two with
	// 503 or 201. The five unreadable Done answers count as recorded too.
	EXPECT_EQ(ReadCounters(Journal), (std::vector<int64>{9, 2, 2}));
	EXPECT_EQ(ActCounters(Journal), (std::vector<int64>{0, 0, 0}));
}

// Every row runs one act through its real call and then checks the request, the parsed answer, the
// counter and the log line. The 13 rows share one client.
TEST_F(VandrelJournalClient, TheFourActsCarryTheirExactBodiesAndEachAnswerIsReadAndLoggedOnce)
{
	using V = EVandrelWriteVerdict;
	using A = EVandrelQuestAct;
	// The lambdas below capture this variable by reference, because the client is started only
	// after the routes are in place. Calling one of them before the assignment would use a null
	// pointer.
	UVandrelJournalClient* Journal = nullptr;
	using FCall = std::function<bool(const FString& Id, const FString& Key, FVandrelQuestActComplete)>;
	const FCall Accept = [&Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->AcceptQuest(Id, Arrival, Harbourmaster, Key, std::move(Done)); };
	const FCall Complete = [&Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->CompleteQuest(Id, Arrival, Harbourmaster, Key, std::move(Done)); };
	// The quest id holds a slash and dots, which must not change the shape of the path. Each of
	// them is percent-encoded, so "q/../x" travels as the single segment "q%2F%2E%2E%2Fx".
	const FCall CompleteOdd = [&Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->CompleteQuest(Id, FName(TEXT("q/../x")), Harbourmaster, Key, std::move(Done)); };
	const FCall Mark = [&Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->MarkStep(Id, Wolves, 3, Tracker, Key, std::move(Done)); };
	// An explore report is a mark with another proof: it uses the same route and is answered as
	// Act Mark, but its body carries a marker in place of an npc_id.
	const FCall Explore = [&Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->ReportExplore(Id, Wolves, 1, NorthLine, Key, std::move(Done)); };

	// Bodies are compared as text, so the order of the fields and the absence of spaces matter as
	// much as the values.
	const std::string AcceptBody = R"({"quest_id":"q_dezazar_arrival","npc_id":"npc_harbourmaster"})";
	const std::string CompleteBody = R"({"npc_id":"npc_harbourmaster"})";
	const std::string MarkBody = R"({"step_no":3,"npc_id":"npc_tracker"})";
	const std::string ExploreBody = R"({"step_no":1,"marker":"dezazar_north_line"})";
	const std::string Reward = R"({"id":"x","consumed":[],"produced":[],"experience":600,"level":4,)"
	                           R"("levelled":true,"unlocked":[],"copper_owed":500,"mutation_id":23})";
	std::string RewardText = Reward;
	// "23" occurs once in Reward, as the mutation id, so this turns "mutation_id":23 into
	// "mutation_id":"m-1" and leaves the rest alone.
	RewardText.replace(RewardText.find("23"), 2, R"("m-1")");

	struct FRow
	{
		const char* Id;
		// A pointer avoids copying the callables into each row. They are locals of this test and
		// outlive the table.
		const FCall* Call;
		A Act;
		// After "/characters/<id>".
		std::string Tail;
		const std::string* Body;
		FFakeAnswer Answer;
		V Verdict;
		// This is separate from the verdict: a 200 whose body is not JSON is Done, yet bWritten is
		// false because the client cannot tell what was written.
		bool bWritten;
		const TCHAR* Reason;
		std::string Sentence;
		// Written answers.
		bool bReplayed = false;
		bool bAdvanced = false;
		int32 Experience = 0;
		int32 Level = 0;
		bool bLevelled = false;
		int64 Copper = 0;
		int64 Mutation = 0;
		// This tells a mutation id that was really answered from the zero that stands in when
		// there is none. An id sent as text leaves it false, while the act still counts as
		// written.
		bool bMutationKnown = false;
	};
	// The reason given whenever the answer holds no word about the quest: a refused credential or
	// request, a 404 or 409 without a reason, a busy service, or a 200 that is not JSON.
	const TCHAR* const Unanswered = TEXT("unanswered");
	// The replay header is matched without regard to case, so "TRUE" marks a replay, but "yes"
	// does not. The explore row also shows that an act can be written without advancing the quest.
	const FRow Rows[] = {
	    {"accept", &Accept, A::Accept, "/quests", &AcceptBody, FFakeAnswer::Json(200, R"({"id":"cq-1"})"),
	     V::Done, true, TEXT(""), ""},
	    {"accept-under", &Accept, A::Accept, "/quests", &AcceptBody,
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"under_level","min_level":8}})"), V::Final, false,
	     TEXT("under_level"), "this quest needs level 8"},
	    {"accept-credential", &Accept, A::Accept, "/quests", &AcceptBody, FFakeAnswer::Json(401, "{}"),
	     V::Final, false, Unanswered,
	     "character-service refused this zone's credential (HTTP 401). A fault on the zone host, not yours"},
	    {"accept-body", &Accept, A::Accept, "/quests", &AcceptBody,
	     FFakeAnswer::Json(422, R"({"detail":[]})"), V::Final, false, Unanswered,
	     "character-service refused the request this zone sent (HTTP 422). A fault in this build, not yours"},
	    {"complete", &Complete, A::Complete, "/quests/q_dezazar_arrival/complete", &CompleteBody,
	     FFakeAnswer::Json(200, Reward), V::Done, true, TEXT(""), "", false, false, 600, 4, true, 500, 23,
	     true},
	    {"complete-claim-text", &Complete, A::Complete, "/quests/q_dezazar_arrival/complete", &CompleteBody,
	     FFakeAnswer::Json(200, RewardText), V::Done, true, TEXT(""), "", false, false, 600, 4, true, 500, 0,
	     false},
	    {"complete-not-json", &Complete, A::Complete, "/quests/q_dezazar_arrival/complete", &CompleteBody,
	     FFakeAnswer::Text(200, "not json"), V::Done, false, Unanswered,
	     "character-service answered 200 and the body is not JSON; the journal is re-read"},
	    {"complete-escaped", &CompleteOdd, A::Complete, "/quests/q%2F%2E%2E%2Fx/complete", &CompleteBody,
	     FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), V::Final, false, Unanswered,
	     "character-service answered HTTP 404 without a reason, which is not an answer about a quest"},
	    {"mark", &Mark, A::Mark, "/quests/q_wolves/marks", &MarkBody,
	     FFakeAnswer::Json(200, R"({"advanced":true})").WithHeader("Idempotency-Replayed", "TRUE"), V::Done,
	     true, TEXT(""), "", true, true},
	    {"mark-bare", &Mark, A::Mark, "/quests/q_wolves/marks", &MarkBody,
	     FFakeAnswer::Json(409, R"({"detail":{}})"), V::Final, false, Unanswered,
	     "character-service answered HTTP 409 without a reason, which is not an answer about a quest"},
	    {"mark-busy", &Mark, A::Mark, "/quests/q_wolves/marks", &MarkBody, FFakeAnswer::Json(503, "{}"),
	     V::RetryLater, false, Unanswered,
	     "character-service answered HTTP 503 without ruling; the journal is re-read in case it landed"},
	    {"explore", &Explore, A::Mark, "/quests/q_wolves/marks", &ExploreBody,
	     FFakeAnswer::Json(200, R"({"advanced":false})").WithHeader("Idempotency-Replayed", "yes"), V::Done,
	     true, TEXT(""), ""},
	    {"explore-marker", &Explore, A::Mark, "/quests/q_wolves/marks", &ExploreBody,
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"wrong_marker"}})"), V::Final, false,
	     TEXT("wrong_marker"), "that is not the place, or the person, this step asks for"},
	};
	std::map<std::string, FFakeAnswer> Answers;
	for (const FRow& Row : Rows)
	{
		// The key is the path as it travels, still percent-encoded, so the odd quest id is found
		// only if the client escapes it exactly as the row says.
		Answers.emplace(std::string("/characters/") + Row.Id + Row.Tail, Row.Answer);
	}
	// Each route gets its own copy of Pick, and all the copies refer to the one map, which must
	// outlive them.
	const auto Pick = [&Answers](const FFakeRequest& Request) { return Answers.at(Request.Path); };
	Character->On("POST", "/characters/{}/quests").Handle(Pick);
	Character->On("POST", "/characters/{}/quests/{}/complete").Handle(Pick);
	Character->On("POST", "/characters/{}/quests/{}/marks").Handle(Pick);
	Journal = Start();

	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Id);
		Fake.ClearRequests();
		Log.Clear();
		const std::vector<int64> Before = ActCounters(Journal);
		const FString Id = Utf(Row.Id);
		const FString Key = TEXT("act-") + Id;
		FActs Acts;
		ASSERT_TRUE((*Row.Call)(Id, Key, Acts.Delegate()));
		ASSERT_TRUE(Acts.Wait());
		EXPECT_EQ(Acts.Count, 1);
		// The act counters also go by verdict, not by bWritten, so the 200 without JSON raises the
		// recorded count.
		EXPECT_EQ(ActCounters(Journal), Plus(Before, Row.Verdict));

		const std::vector<FFakeRequest> Sent = Character->GetRequests();
		ASSERT_EQ(Sent.size(), 1u) << "every answer is final";
		const std::string Path = std::string("/characters/") + Row.Id + Row.Tail;
		EXPECT_EQ(Sent[0].Path, Path);
		EXPECT_EQ(Sent[0].Body, *Row.Body);
		// The key chosen by the caller must reach the service unchanged; the client does not make
		// one of its own.
		ExpectKeyedPost(Sent[0], Key.ToUtf8());

		const FVandrelQuestActAnswer& Answer = Acts.Last;
		EXPECT_EQ(Answer.Act, Row.Act);
		EXPECT_EQ(Answer.Verdict, Row.Verdict);
		// The first delivery was answered, so nothing was repeated, not even for the 503.
		EXPECT_FALSE(Answer.bRetried);
		EXPECT_EQ(Answer.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Answer.bWritten, Row.bWritten);
		EXPECT_EQ(Answer.Reason, FString(Row.Reason).IsEmpty() ? FName() : FName(Row.Reason));
		EXPECT_EQ(Answer.Sentence, Utf(Row.Sentence));
		EXPECT_EQ(Answer.bReplayed, Row.bReplayed);
		EXPECT_EQ(Answer.bAdvanced, Row.bAdvanced);
		EXPECT_EQ(Answer.Experience, Row.Experience);
		EXPECT_EQ(Answer.Level, Row.Level);
		EXPECT_EQ(Answer.bLevelled, Row.bLevelled);
		EXPECT_EQ(Answer.CopperOwed, Row.Copper);
		EXPECT_EQ(Answer.MutationId, Row.Mutation);
		EXPECT_EQ(Answer.bMutationKnown, Row.bMutationKnown);

		// The word in the log comes from the act and not from the method called, so an explore
		// report is logged as a mark.
		const TCHAR* Word = Row.Act == A::Accept ? TEXT("accept")
		                    : Row.Act == A::Mark ? TEXT("mark")
		                                         : TEXT("complete");
		const FString At = Utf(Path);
		const int32 Status = Row.Answer.Status;
		FString Line;
		// The written case must be tested before the statuses. A 200 that is not JSON then falls
		// through to the last branch and is expected as an error that quotes its body.
		if (Row.bWritten)
		{
			// Values that were not answered are printed as zeros. The plain accept reads
			// "experience 0, copper owed 0, mutation 0 (none answered), advanced no", while the
			// full reward reads "experience 600, copper owed 500, mutation 23".
			Line = NetLine(
			    "", FString::Printf(TEXT("journal: the %s at %s for %s answered HTTP %d: written%s, "
			                             "experience %d, copper owed %lld, mutation %lld%s, advanced %s, "
			                             "key %s"),
			                        Word, *At, *Id, Status,
			                        Row.bReplayed ? TEXT(" (a replay; nothing written again)") : TEXT(""),
			                        Row.Experience, Row.Copper, Row.Mutation,
			                        Row.bMutationKnown ? TEXT("") : TEXT(" (none answered)"),
			                        Row.bAdvanced ? TEXT("yes") : TEXT("no"), *Key));
		}
		else if (Status == 404 || Status == 409)
		{
			// A refusal by the rules of the quest is ordinary play, so it is logged without the
			// Error level. A 404 or 409 without a reason takes the same form, with "unanswered" as
			// its word.
			Line =
			    NetLine("", FString::Printf(TEXT("journal: the %s at %s for %s answered HTTP %d: %s -- %s"),
			                                Word, *At, *Id, Status, Row.Reason, *Utf(Row.Sentence)));
		}
		else if (Status == 401 || Status == 403)
		{
			// A credential fault gets its own text naming the token file, because whoever runs the
			// zone has to act on it and a player cannot.
			Line = NetLine(
			    "Error",
			    FString::Printf(TEXT("journal: the %s at %s for %s answered HTTP %d. The token this zone "
			                         "holds is not accepted, or does not carry character:write_state. A "
			                         "credential fault, not an outage. The next call re-reads %s."),
			                    Word, *At, *Id, Status, *File("character.token")));
		}
		else
		{
			Line = NetLine("Error",
			               FString::Printf(TEXT("journal: the %s at %s for %s answered HTTP %d, which is "
			                                    "not an answer about a quest: %s"),
			                               Word, *At, *Id, Status, *Utf(Row.Answer.Body)));
		}
		EXPECT_EQ(Log.CountLine(Line), 1) << Line.ToUtf8();
		EXPECT_EQ(Log.Num(), 1);
	}
	EXPECT_EQ(ReadCounters(Journal), (std::vector<int64>{0, 0, 0}));
}

// The client turns the service's reason word into a sentence for the player, filling in values
// from the same detail object. Each row sends one word in answer to a quest completion.
TEST_F(VandrelJournalClient, EachQuestWordOfTheServiceHasItsSentence)
{
	// All the values go with every word that is not bare, so a sentence must pick the ones it
	// needs: bag_full uses needed and free, and under_level uses min_level.
	const std::string Values =
	    R"("quest_id":"q_old_road","min_level":8,"step_no":3,"item_id":"mat_bog_iron",)"
	    R"("needed":2,"free":1)";
	struct FRow
	{
		const char* Word;
		const char* Sentence;
		// A bare row sends the word without its values. Numbers then read as 0 and names as empty
		// text, and the answer still gets a sentence.
		bool bBare = false;
	};
	// "Under_Level" shows that words are matched without regard to case. "quest_sealed" has no
	// sentence of its own, so the word itself is shown instead of nothing.
	const FRow Rows[] = {
	    {"no_such_character", "character-service has no such character"},
	    {"no_such_quest", "there is no quest q_old_road"},
	    {"quest_unpublished", "q_old_road is not published"},
	    {"under_level", "this quest needs level 8"},
	    {"prerequisite_missing", "finish q_old_road first"},
	    {"already_active", "you already carry this quest"},
	    {"already_completed", "you have already done this"},
	    {"no_giver", "nobody gives this quest"},
	    {"wrong_person", "this is not the person for that"},
	    {"not_active", "you are not on this quest"},
	    {"step_not_reportable", "step 3 is not one a person can vouch for"},
	    {"wrong_marker", "that is not the place, or the person, this step asks for"},
	    {"out_of_order", "step 3 comes first"},
	    {"steps_unsatisfied", "step 3 is not done yet"},
	    {"bound_to_another", "something you would hand over is bound to somebody else"},
	    {"missing_items", "you no longer carry what this quest asked for"},
	    {"reward_unknown", "the reward mat_bog_iron is not an item character-service knows"},
	    {"item_unpublished", "the reward mat_bog_iron is not published"},
	    {"bag_full", "your bag needs 2 free slot(s) and has 1"},
	    {"Under_Level", "this quest needs level 8"},
	    {"quest_sealed", "quest_sealed"},
	    {"under_level", "this quest needs level 0", true},
	    {"bag_full", "your bag needs 0 free slot(s) and has 0", true},
	    {"no_such_quest", "there is no quest ", true},
	};
	std::map<std::string, FFakeAnswer> Answers;
	for (size_t Index = 0; Index < std::size(Rows); ++Index)
	{
		// The index makes the character id, because some words appear twice and could not serve as
		// unique map keys.
		const FRow& Row = Rows[Index];
		// Detail is left open here and closed by the two braces below. The bare under_level row
		// becomes {"detail":{"reason":"under_level"}}.
		const std::string Detail =
		    std::string(R"({"reason":")") + Row.Word + "\"" + (Row.bBare ? "" : "," + Values);
		// Even rows answer 409 and odd rows 404, which shows that the reason is read in the same
		// way from both statuses.
		Answers.emplace("/characters/c-" + std::to_string(Index) + "/quests/q_old_road/complete",
		                FFakeAnswer::Json(Index % 2 == 0 ? 409 : 404, R"({"detail":)" + Detail + "}}"));
	}
	Character->On("POST", "/characters/{}/quests/q_old_road/complete")
	    .Handle([&Answers](const FFakeRequest& Request) { return Answers.at(Request.Path); });
	UVandrelJournalClient* Journal = Start();

	for (size_t Index = 0; Index < std::size(Rows); ++Index)
	{
		const FRow& Row = Rows[Index];
		SCOPED_TRACE(Row.Word);
		FActs Acts;
		// Every row uses the same key. The client neither remembers keys nor refuses a repeated
		// one; a fresh key for each act is the caller's duty.
		ASSERT_TRUE(Journal->CompleteQuest(Utf("c-" + std::to_string(Index)), FName(TEXT("q_old_road")),
		                                   Harbourmaster, TEXT("k"), Acts.Delegate()));
		ASSERT_TRUE(Acts.Wait());
		EXPECT_EQ(Acts.Last.Verdict, EVandrelWriteVerdict::Final);
		EXPECT_FALSE(Acts.Last.bWritten);
		// FName comparison ignores case, so this holds for "Under_Level" whichever spelling the
		// client keeps.
		EXPECT_EQ(Acts.Last.Reason, FName(Utf(Row.Word)));
		EXPECT_EQ(Acts.Last.Sentence, Utf(Row.Sentence));
	}
}

// An act that is not sent returns false, logs one line, and neither calls its delegate nor changes
// a counter. The caller has to handle the false itself.
TEST_F(VandrelJournalClient, AnActWithoutAKeyOrMarkerOrCredentialIsNeverSent)
{
	UVandrelJournalClient* Journal = Start();
	using FCall = std::function<bool(const FString& Id, const FString& Key, FVandrelQuestActComplete)>;
	struct FRow
	{
		const char* Case;
		FCall Call;
		const TCHAR* Id;
		const TCHAR* Key;
		// The Error line, or the Verbose one with the Phrase.
		FString Line;
	};
	// The two levels separate the causes: an empty key or marker is a mistake in the calling code
	// and is an Error, while an absent character id or token is logged as Verbose.
	const auto Refusing = [](const FString& Text)
	{ return NetLine("Error", TEXT("journal: refusing to send ") + Text); };
	const auto NotAttempting = [](const TCHAR* Phrase, const TCHAR* Why)
	{ return NetLine("Verbose", FString::Printf(TEXT("journal: not attempting %s -- %s"), Phrase, Why)); };
	// The client is already running here, so these lambdas can hold the pointer by value.
	const FCall Accept = [Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->AcceptQuest(Id, Arrival, Harbourmaster, Key, std::move(Done)); };
	const FCall Complete = [Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->CompleteQuest(Id, Arrival, Harbourmaster, Key, std::move(Done)); };
	const FCall Mark = [Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->MarkStep(Id, Wolves, 3, Tracker, Key, std::move(Done)); };
	const FCall Explore = [Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->ReportExplore(Id, Wolves, 1, NorthLine, Key, std::move(Done)); };
	const FCall NoMarker = [Journal](const FString& Id, const FString& Key, FVandrelQuestActComplete Done)
	{ return Journal->ReportExplore(Id, Wolves, 1, FName(), Key, std::move(Done)); };
	// Rows with two faults fix the order of the checks: the empty key is reported before a missing
	// id and before a missing marker. With an empty id, the accept line shows two spaces after
	// "for".
	const FRow Rows[] = {
	    {"accept", Accept, TEXT("c1"), TEXT(""),
	     Refusing(
	         TEXT("an accept of q_dezazar_arrival for c1 with an EMPTY idempotency key; the game mode must "
	              "mint one per act"))},
	    {"accept, no id either", Accept, TEXT(""), TEXT(""),
	     Refusing(TEXT(
	         "an accept of q_dezazar_arrival for  with an EMPTY idempotency key; the game mode must mint "
	         "one per act"))},
	    {"complete", Complete, TEXT("c1"), TEXT(""),
	     Refusing(TEXT("a completion of q_dezazar_arrival for c1 with an EMPTY idempotency key"))},
	    {"mark", Mark, TEXT("c1"), TEXT(""),
	     Refusing(TEXT("a mark of q_wolves step 3 for c1 with an EMPTY idempotency key"))},
	    {"explore", Explore, TEXT("c1"), TEXT(""),
	     Refusing(TEXT("an explore report of q_wolves step 1 for c1 with an EMPTY idempotency key"))},
	    {"explore, no marker", NoMarker, TEXT("c1"), TEXT("k-1"),
	     Refusing(TEXT("an explore report of q_wolves step 1 for c1 with an EMPTY marker"))},
	    {"explore, neither", NoMarker, TEXT("c1"), TEXT(""),
	     Refusing(TEXT("an explore report of q_wolves step 1 for c1 with an EMPTY idempotency key"))},
	    {"accept, no id", Accept, TEXT(""), TEXT("k-1"),
	     NotAttempting(TEXT("a quest accept"), TEXT("no character id"))},
	    {"explore, no id", Explore, TEXT(""), TEXT("k-1"),
	     NotAttempting(TEXT("an explore report"), TEXT("no character id"))},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Case);
		Log.Clear();
		FActs Acts;
		EXPECT_FALSE(Row.Call(Row.Id, Row.Key, Acts.Delegate()));
		EXPECT_EQ(Log.CountLine(Row.Line), 1) << Row.Line.ToUtf8();
		EXPECT_EQ(Log.Num(), 1);
		// A frame is run before the count is checked, so a delegate that was merely put off to the
		// next tick would be noticed.
		FHttpTestFrame::TickFrames(1);
		EXPECT_EQ(Acts.Count, 0);
	}

	// Without a token nothing is sent either, each call saying so with its phrase.
	DeleteFile("character.token");
	const std::pair<const TCHAR*, FCall> Phrases[] = {
	    {TEXT("a quest accept"), Accept},
	    {TEXT("a quest completion"), Complete},
	    {TEXT("a quest mark"), Mark},
	    {TEXT("an explore report"), Explore},
	};
	// The token file was present when the client started and is deleted only now, so these calls
	// show that its absence is noticed at the next call, without a restart.
	for (const auto& [Phrase, Call] : Phrases)
	{
		Log.Clear();
		FActs Acts;
		EXPECT_FALSE(Call(TEXT("c1"), TEXT("k-1"), Acts.Delegate()));
		// Only the presence of the line is required here, not that it is the only one logged.
		EXPECT_TRUE(Log.HasLine(NotAttempting(Phrase, TEXT("this zone holds no service token"))))
		    << FString(Phrase).ToUtf8();
	}
	Log.Clear();
	FReads Reads;
	EXPECT_FALSE(Journal->RequestJournal(TEXT("c1"), Reads.Delegate()));
	EXPECT_TRUE(Log.HasLine(NotAttempting(TEXT("a journal read"), TEXT("this zone holds no service token"))));
	// The answer to a direct question is worded differently from the log line, with "usable" in
	// it, so the two texts cannot be compared with each other.
	EXPECT_EQ(Journal->DescribeWhyNotSent(TEXT("c1")),
	          FString(TEXT("this zone holds no usable service token")));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Reads.Count, 0);
	// The fake's requests are never cleared in this test, so zero covers every call made above.
	EXPECT_EQ(Fake.NumRequests(), 0u);
	EXPECT_EQ(ActCounters(Journal), (std::vector<int64>{0, 0, 0}));
	EXPECT_EQ(ReadCounters(Journal), (std::vector<int64>{0, 0, 0}));
}

// Silence is the one case that is repeated, once and no more. The test follows an act and a read
// through recovery and through a second silence, then stops the client in the middle of a read.
TEST_F(VandrelJournalClient, OneSilenceIsSentAgainAndASecondEndsTheReadOrActUnanswered)
{
	// The answers are used in turn: the first delivery meets silence and the second gets the 200.
	// A route with a lone Never stays silent for both deliveries.
	Character->On("POST", "/characters/once/quests/q_wolves/marks")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, R"({"advanced":true})"));
	Character->On("POST", "/characters/never/quests/q_wolves/marks").Answer(FFakeAnswer::Never());
	Character->On("GET", "/characters/once/quests")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, R"({"id":"once","quests":[]})"));
	Character->On("GET", "/characters/never/quests").Answer(FFakeAnswer::Never());
	UVandrelJournalClient* Journal = Start("0.5");
	// An act's warning mentions the key, because the key is what lets the service recognise the
	// second delivery as the same act. A read has no key, so its warning leaves that out.
	const auto MarkRetrying = [](const TCHAR* Id)
	{
		return NetLine("Warning",
		               FString::Printf(TEXT("journal: character-service did not answer the mark at "
		                                    "/characters/%s/quests/q_wolves/marks for %s; retrying once "
		                                    "under the same key"),
		                               Id, Id));
	};
	const auto ReadRetrying = [](const TCHAR* Id)
	{
		return NetLine(
		    "Warning",
		    FString::Printf(TEXT("journal: character-service did not answer the journal read for %s; "
		                         "retrying once"),
		                    Id));
	};

	FActs Once;
	ASSERT_TRUE(Journal->MarkStep(TEXT("once"), Wolves, 3, Tracker, TEXT("k-once"), Once.Delegate()));
	// The token changes after the first delivery has been built and before the second. The repeat
	// must pick up the new token, or it would fail with a credential that has since been replaced.
	WriteFile("character.token", "tok-two", Stamp(2));
	ASSERT_TRUE(Once.Wait());
	EXPECT_EQ(Once.Count, 1);
	EXPECT_TRUE(Once.Last.bWritten);
	EXPECT_TRUE(Once.Last.bAdvanced);
	EXPECT_TRUE(Once.Last.bRetried);
	EXPECT_EQ(Log.CountLine(MarkRetrying(TEXT("once"))), 1);
	std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	ExpectKeyedPost(Sent[0], "k-once", "Bearer tok-one");
	ExpectKeyedPost(Sent[1], "k-once", "Bearer tok-two");
	// The key and the body must both be the same in the repeat. Only the authorization may differ
	// between the two deliveries.
	EXPECT_EQ(Sent[1].Body, Sent[0].Body);

	Fake.ClearRequests();
	Log.Clear();
	FActs Never;
	ASSERT_TRUE(Journal->MarkStep(TEXT("never"), Wolves, 3, Tracker, TEXT("k-never"), Never.Delegate()));
	ASSERT_TRUE(Never.Wait());
	EXPECT_EQ(Never.Count, 1);
	EXPECT_EQ(Never.Last.Act, EVandrelQuestAct::Mark);
	EXPECT_EQ(Never.Last.Verdict, EVandrelWriteVerdict::RetryLater);
	// Zero stands for no HTTP answer at all, which sets this case apart from a 503 with the same
	// verdict.
	EXPECT_EQ(Never.Last.HttpStatus, 0);
	EXPECT_TRUE(Never.Last.bRetried);
	EXPECT_FALSE(Never.Last.bWritten);
	EXPECT_EQ(Never.Last.Reason, FName(TEXT("unanswered")));
	// The sentence does not promise that nothing was written, because a delivery may have landed
	// even though its answer never came back.
	EXPECT_EQ(Never.Last.Sentence,
	          FString(TEXT("character-service did not answer, twice; nothing was written "
	                       "unless the second delivery landed, and the journal is re-read")));
	EXPECT_EQ(Character->GetRequests().size(), 2u);
	EXPECT_EQ(Log.CountLine(MarkRetrying(TEXT("never"))), 1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("journal: character-service at ") + Base() +
	                                       TEXT(" could not be reached, twice, for the mark at "
	                                            "/characters/never/quests/q_wolves/marks for never under key "
	                                            "k-never; the journal is re-read"))),
	    1);
	// Two lines in all: a warning for the first silence and an error for the second.
	EXPECT_EQ(Log.Num(), 2);
	// An act counts once, by how it ended. The one that needed two deliveries is a single recorded
	// act, and the repeat itself is not counted anywhere.
	EXPECT_EQ(ActCounters(Journal), (std::vector<int64>{1, 0, 1}));

	Fake.ClearRequests();
	Log.Clear();
	FReads ReadOnce;
	ASSERT_TRUE(Journal->RequestJournal(TEXT("once"), ReadOnce.Delegate()));
	ASSERT_TRUE(ReadOnce.Wait());
	EXPECT_TRUE(ReadOnce.Last.bRead);
	EXPECT_EQ(Log.CountLine(ReadRetrying(TEXT("once"))), 1);
	Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	// The new token remains in use for later calls, reads included.
	EXPECT_EQ(Sent[1].Header("Authorization"), "Bearer tok-two");

	Fake.ClearRequests();
	Log.Clear();
	FReads ReadNever;
	ASSERT_TRUE(Journal->RequestJournal(TEXT("never"), ReadNever.Delegate()));
	ASSERT_TRUE(ReadNever.Wait());
	EXPECT_EQ(ReadNever.Count, 1);
	EXPECT_FALSE(ReadNever.Last.bRead);
	EXPECT_EQ(ReadNever.Last.Verdict, EVandrelWriteVerdict::RetryLater);
	EXPECT_EQ(ReadNever.Last.HttpStatus, 0);
	EXPECT_EQ(ReadNever.Last.Sentence, FString(TEXT("character-service did not answer, twice")));
	// An unanswered read also leaves the choices marked as unread, so an empty list is not
	// mistaken for a character who has chosen nothing.
	EXPECT_FALSE(ReadNever.Last.Choices.bRead);
	EXPECT_EQ(Character->GetRequests().size(), 2u);
	EXPECT_EQ(Log.CountLine(ReadRetrying(TEXT("never"))), 1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("journal: character-service at ") + Base() +
	                                       TEXT(" could not be reached, twice, for the journal of never; its "
	                                            "owner sees the journal as it was"))),
	    1);
	EXPECT_EQ(ReadCounters(Journal), (std::vector<int64>{1, 0, 1}));

	// A read whose client goes first ends silently.
	FReads Gone;
	ASSERT_TRUE(Journal->RequestJournal(TEXT("never"), Gone.Delegate()));
	// Two requests are left from the read before, so the third is the one from Gone. Waiting for
	// it to arrive ensures that the zone stops while the read is under way and not before it was
	// sent.
	ASSERT_TRUE(Fake.WaitForRequests(3, std::chrono::seconds(20)));
	// The client goes with the zone, so Journal must not be used from here on.
	StopZone();
	FHttpManager& Http = FHttpModule::Get().GetHttpManager();
	// The request has to leave the wire first, since its end is the moment when a repeat or a
	// callback could follow. The extra frames then give either of them time to show.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Http] { return Http.GetNumRequestsOnTheWire() == 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Gone.Count, 0);
	EXPECT_EQ(Character->GetRequests().size(), 3u) << "not sent again for a client that is gone";
}
} // namespace
