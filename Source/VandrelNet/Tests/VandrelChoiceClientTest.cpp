// The choice client in a dedicated zone, against a loopback character-service:
// the exact body under its key, every answer read and worded once, the single
// re-send under the same key with a bearer taken afresh, and the posts that
// are never sent.

#include "VandrelChoiceClient.h"
#include "VandrelBorrowerTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using FChoiceAnswers = TAnswers<FVandrelChoicePostAnswer, FVandrelChoicePostComplete>;

// Sent bodies are compared with this text byte for byte, so its member order and its lack of
// spaces matter. It also serves as an answer: naming the choice and the option is enough for a 200
// to count as recorded, even without `chosen_at` or `mutation_id`.
const std::string Fixture = R"({"choice_id":"choice_fixture","option_id":"opt_first"})";

class VandrelChoiceClient : public FBorrowerTest
{
protected:
	// Hides the base template so that the tests here name neither the client type nor its ini
	// section. The timeout is text because it goes into the ini as it stands; the silence test
	// passes "0.5" since it has to wait the timeout out.
	UVandrelChoiceClient* Start(const std::string& Timeout = "5")
	{
		return FBorrowerTest::Start<UVandrelChoiceClient>("VandrelChoiceClient", Timeout);
	}
};

// One table drives both sides. A row's Id becomes the character id, so the request path picks the
// row's answer on the fake, and the same Id goes into the key and the expected log line. The rows
// share one zone and one client and run one after the other.
TEST_F(VandrelChoiceClient, APostCarriesItsExactBodyUnderItsKeyAndEveryAnswerIsReadAndWordedOnce)
{
	using V = EVandrelWriteVerdict;
	struct FRow
	{
		// Has to be unique in the table: `emplace` keeps the first entry of a duplicate path, so a
		// second row with the same Id would be served the first row's answer.
		const char* Id;
		FFakeAnswer Answer;
		V Verdict;
		// Kept apart from Verdict because the two come from different places. The verdict follows
		// the status, while this also needs a body that names both ids: the row "ok" is Done by
		// its 200 and still not recorded.
		bool bRecorded;
		const TCHAR* Reason;
		const TCHAR* Sentence;
		// For a recorded post.
		int64 MutationId = 0;
		// Tells a missing id from an id of 0. In "no-mutation" the member is absent, and in
		// "mutation-text" it is the string "41", which is not taken for a number; both leave
		// MutationId at 0 and this false.
		bool bHasMutationId = false;
		const TCHAR* ChosenAt = TEXT("");
		bool bReplayed = false;
		// The option the service already holds, taken from the detail of a 409. In the row
		// "already" it is opt_second although opt_first was posted.
		const TCHAR* RecordedOption = TEXT("");
	};
	// Served under 200 and also under 201 in the row "created". There the same complete body is
	// not read as a record, because 200 is the status that rules.
	const std::string Recorded =
	    R"({"choice_id":"choice_fixture","option_id":"opt_first","chosen_at":"2026-09-26T22:00:00+00:00",)"
	    R"("mutation_id":41})";
	const TCHAR* const Unanswered = TEXT("unanswered");
	// Rows are filled by position, and a row that stops early takes the defaults of the remaining
	// fields. A reason word is passed on from a 404, 409 or 422; the 503 row carries "maintenance"
	// and still comes out as unanswered, with RetryLater.
	const FRow Rows[] = {
	    {"recorded", FFakeAnswer::Json(200, Recorded), V::Done, true, TEXT(""), TEXT(""), 41, true,
	     TEXT("2026-09-26T22:00:00+00:00")},
	    {"replayed", FFakeAnswer::Json(200, Recorded).WithHeader("Idempotency-Replayed", "true"), V::Done,
	     true, TEXT(""), TEXT(""), 41, true, TEXT("2026-09-26T22:00:00+00:00"), true},
	    {"no-mutation", FFakeAnswer::Json(200, Fixture), V::Done, true, TEXT(""), TEXT("")},
	    {"mutation-text",
	     FFakeAnswer::Json(200,
	                       R"({"choice_id":"choice_fixture","option_id":"opt_first","mutation_id":"41"})"),
	     V::Done, true, TEXT(""), TEXT("")},
	    {"ok", FFakeAnswer::Json(200, R"({"ok":true})"), V::Done, false, Unanswered,
	     TEXT("character-service answered 200 without naming the choice and the option it recorded")},
	    {"not-json", FFakeAnswer::Text(200, "not json"), V::Done, false, Unanswered,
	     TEXT("character-service answered 200 without naming the choice and the option it recorded")},
	    {"empty-option", FFakeAnswer::Json(200, R"({"choice_id":"choice_fixture","option_id":""})"), V::Done,
	     false, Unanswered,
	     TEXT("character-service answered 200 without naming the choice and the option it recorded")},
	    {"no-content", FFakeAnswer::Json(204, ""), V::Done, false, Unanswered,
	     TEXT("character-service answered HTTP 204 without ruling; the record is read again at the next "
	          "press")},
	    {"already",
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"choice_already_made","option_id":"opt_second"}})"),
	     V::Final, false, TEXT("choice_already_made"), TEXT("you have already chosen opt_second"), 0, false,
	     TEXT(""), false, TEXT("opt_second")},
	    {"already-bare",
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"choice_already_made","option_id":""}})"), V::Final,
	     false, TEXT("choice_already_made"), TEXT("you have already chosen")},
	    {"no-choice", FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_choice"}})"), V::Final, false,
	     TEXT("no_such_choice"), TEXT("character-service knows no such choice; nothing was recorded")},
	    {"no-option", FFakeAnswer::Json(422, R"({"detail":{"reason":"no_such_option"}})"), V::Final, false,
	     TEXT("no_such_option"), TEXT("that is not an answer to this choice; nothing was recorded")},
	    {"no-character", FFakeAnswer::Json(404, R"({"detail":{"reason":"NO_SUCH_CHARACTER"}})"), V::Final,
	     false, TEXT("NO_SUCH_CHARACTER"), TEXT("character-service has no such character")},
	    {"new-word", FFakeAnswer::Json(409, R"({"detail":{"reason":"new_word"}})"), V::Final, false,
	     TEXT("new_word"), TEXT("new_word")},
	    {"validation",
	     FFakeAnswer::Json(
	         422, R"({"detail":[{"loc":["body","option_id"],"msg":"Field required","type":"missing"}]})"),
	     V::Final, false, Unanswered,
	     TEXT("character-service could not read the choice this zone sent (HTTP 422). A fault in this build, "
	          "not yours")},
	    {"not-found", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), V::Final, false, Unanswered,
	     TEXT(
	         "character-service answered HTTP 404 without a reason, which is not an answer about a choice (a "
	         "service from before the record answers 404 like this)")},
	    {"conflict-empty", FFakeAnswer::Json(409, R"({"detail":{"reason":""}})"), V::Final, false, Unanswered,
	     TEXT(
	         "character-service answered HTTP 409 without a reason, which is not an answer about a choice (a "
	         "service from before the record answers 404 like this)")},
	    {"forbidden", FFakeAnswer::Json(403, R"({"detail":"forbidden"})"), V::Final, false, Unanswered,
	     TEXT("character-service refused this zone's credential (HTTP 403). A fault on the zone host, not "
	          "yours")},
	    {"bad", FFakeAnswer::Json(400, "{}"), V::Final, false, Unanswered,
	     TEXT("character-service refused the request this zone sent (HTTP 400). A fault in this build, not "
	          "yours")},
	    {"busy", FFakeAnswer::Json(503, R"({"detail":{"reason":"maintenance"}})"), V::RetryLater, false,
	     Unanswered,
	     TEXT("character-service answered HTTP 503 without ruling; the record is read again at the next "
	          "press")},
	    {"created", FFakeAnswer::Json(201, Recorded), V::RetryLater, false, Unanswered,
	     TEXT("character-service answered HTTP 201 without ruling; the record is read again at the next "
	          "press")},
	};
	// The handler below holds this map by reference and looks paths up with `at`, which throws on
	// a path no row has. It is filled before the first post and not changed afterwards.
	std::map<std::string, FFakeAnswer> Answers;
	for (const FRow& Row : Rows)
	{
		Answers.emplace(std::string("/characters/") + Row.Id + "/choices", Row.Answer);
	}
	Character->On("POST", "/characters/{}/choices")
	    .Handle([&Answers](const FFakeRequest& Request) { return Answers.at(Request.Path); });
	UVandrelChoiceClient* Choices = Start();

	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Id);
		// The checks below count absolutely, one request and one log line, so what the previous
		// row left has to go first.
		Fake.ClearRequests();
		Log.Clear();
		const FString Id = Utf(Row.Id);
		const FString Key = TEXT("choice-") + Id;
		FChoiceAnswers Post;
		// The delegate captures the address of Post, so Post must stay where it is until `Wait`
		// has returned. A post that did not start would never fill it, hence the ASSERT.
		ASSERT_TRUE(Choices->PostChoice(Id, FName(TEXT("choice_fixture")), FName(TEXT("opt_first")), Key,
		                                Post.Delegate()));
		ASSERT_TRUE(Post.Wait());
		EXPECT_EQ(Post.Count, 1);

		const std::vector<FFakeRequest> Sent = Character->GetRequests();
		// This holds for the RetryLater rows too. That verdict is advice to the caller; the client
		// itself posts again after silence, not after a status such as 503.
		ASSERT_EQ(Sent.size(), 1u) << "every answer is final";
		EXPECT_EQ(Sent[0].Path, std::string("/characters/") + Row.Id + "/choices");
		EXPECT_EQ(Sent[0].Body, Fixture);
		ExpectKeyedPost(Sent[0], Key.ToUtf8());

		const FVandrelChoicePostAnswer& Answer = Post.Last;
		EXPECT_EQ(Answer.Verdict, Row.Verdict);
		EXPECT_EQ(Answer.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Answer.bRecorded, Row.bRecorded);
		EXPECT_EQ(Answer.Reason, FString(Row.Reason).IsEmpty() ? FName() : FName(Row.Reason));
		EXPECT_EQ(Answer.Sentence, FString(Row.Sentence));
		EXPECT_EQ(Answer.bReplayed, Row.bReplayed);
		EXPECT_FALSE(Answer.bRetried);
		// These two name what was recorded by this post, so they stay empty on a refusal. The
		// option of an earlier choice goes to RecordedOptionId instead and is not mixed in here.
		EXPECT_EQ(Answer.ChoiceId, Row.bRecorded ? FName(TEXT("choice_fixture")) : FName());
		EXPECT_EQ(Answer.OptionId, Row.bRecorded ? FName(TEXT("opt_first")) : FName());
		EXPECT_EQ(Answer.ChosenAt, FString(Row.ChosenAt));
		EXPECT_EQ(Answer.MutationId, Row.MutationId);
		EXPECT_EQ(Answer.bHasMutationId, Row.bHasMutationId);
		EXPECT_EQ(Answer.RecordedOptionId,
		          FString(Row.RecordedOption).IsEmpty() ? FName() : FName(Row.RecordedOption));

		const FString Route = TEXT("/characters/") + Id + TEXT("/choices");
		// The recorded form can spell out HTTP 200 because the recorded rows have no other status.
		// A missing mutation id is printed as its default with a remark: "no-mutation" gives
		// "mutation 0 (none answered)".
		const FString Line =
		    Row.bRecorded
		        ? FString::Printf(
		              TEXT("choices: the choice at %s for %s answered HTTP 200: opt_first of "
		                   "choice_fixture recorded%s, mutation %lld%s, key %s"),
		              *Route, *Id, Row.bReplayed ? TEXT(" (a replay; nothing written again)") : TEXT(""),
		              Row.MutationId, Row.bHasMutationId ? TEXT("") : TEXT(" (none answered)"), *Key)
		        : FString::Printf(TEXT("choices: the choice at %s for %s answered HTTP %d: %s -- %s"), *Route,
		                          *Id, Row.Answer.Status, Row.Reason, Row.Sentence);
		// The empty level means that refusals and a 503 are expected as plain log lines, neither
		// Warning nor Error. Together with the total of 1 this rules out a further line of any
		// level.
		EXPECT_EQ(Log.CountLine(NetLine("", Line)), 1) << Line.ToUtf8();
		EXPECT_EQ(Log.Num(), 1);
	}
}

TEST_F(VandrelChoiceClient, OneSilenceIsPostedAgainUnderTheSameKeyWithTheBearerTakenAfresh)
{
	// The scripted answers are used up in order: silence for the first delivery, a replayed 200
	// for the second. "TRUE" in capitals has to count as a replay just as "true" does in the table
	// above.
	Character->On("POST", "/characters/once/choices")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, Fixture).WithHeader("Idempotency-Replayed", "TRUE"));
	// A single scripted answer keeps serving, so both deliveries meet silence.
	Character->On("POST", "/characters/never/choices").Answer(FFakeAnswer::Never());
	// The timeout is waited out once for "once" and twice for "never", about 1.5 seconds in all.
	UVandrelChoiceClient* Choices = Start("0.5");
	const FName Choice(TEXT("choice_fixture"));
	const FName Option(TEXT("opt_first"));
	const auto Retrying = [](const TCHAR* Id)
	{
		return NetLine("Warning",
		               FString::Printf(TEXT("choices: character-service did not answer the choice at "
		                                    "/characters/%s/choices for %s; retrying once under the "
		                                    "same key"),
		                               Id, Id));
	};

	FChoiceAnswers Once;
	// The first delivery still carries tok-one although the file is rewritten before a frame is
	// ticked, so its bearer is settled inside this call. The second takes its bearer when it is
	// sent and finds tok-two.
	ASSERT_TRUE(Choices->PostChoice(TEXT("once"), Choice, Option, TEXT("k-once"), Once.Delegate()));
	// The token is rotated while the first post waits for its answer.
	WriteFile("character.token", "tok-two", Stamp(2));
	ASSERT_TRUE(Once.Wait());
	EXPECT_EQ(Once.Count, 1);
	EXPECT_TRUE(Once.Last.bRecorded);
	// Two separate facts: bRetried says that this client sent twice, bReplayed that the service
	// marked its answer as a repeat. In the half with "never" the first is true and the second
	// false.
	EXPECT_TRUE(Once.Last.bRetried);
	EXPECT_TRUE(Once.Last.bReplayed);
	EXPECT_EQ(Log.CountLine(Retrying(TEXT("once"))), 1);
	std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	ExpectKeyedPost(Sent[0], "k-once", "Bearer tok-one");
	ExpectKeyedPost(Sent[1], "k-once", "Bearer tok-two");
	// Same path, same body and same key make the second delivery a repeat of one write. If the
	// first one had landed after all, the service can recognise it instead of recording twice.
	EXPECT_EQ(Sent[1].Body, Sent[0].Body);
	EXPECT_EQ(Sent[1].Path, Sent[0].Path);

	Fake.ClearRequests();
	Log.Clear();
	FChoiceAnswers Never;
	ASSERT_TRUE(Choices->PostChoice(TEXT("never"), Choice, Option, TEXT("k-never"), Never.Delegate()));
	ASSERT_TRUE(Never.Wait());
	EXPECT_EQ(Never.Count, 1);
	const FVandrelChoicePostAnswer& Answer = Never.Last;
	EXPECT_EQ(Answer.Verdict, EVandrelWriteVerdict::RetryLater);
	// 0 stands for no HTTP answer at all, which keeps silence apart from a real status that also
	// leads to RetryLater.
	EXPECT_EQ(Answer.HttpStatus, 0);
	EXPECT_FALSE(Answer.bRecorded);
	EXPECT_TRUE(Answer.bRetried);
	EXPECT_FALSE(Answer.bReplayed);
	EXPECT_EQ(Answer.Reason, FName(TEXT("unanswered")));
	EXPECT_EQ(Answer.Sentence,
	          FString(TEXT("character-service did not answer, twice; nothing was recorded "
	                       "unless the second delivery landed, and the record is read again at "
	                       "the next press")));
	// Two deliveries are the limit; a third would show here, since `Wait` ticks on after the
	// completion.
	EXPECT_EQ(Character->GetRequests().size(), 2u);
	EXPECT_EQ(Log.CountLine(Retrying(TEXT("never"))), 1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("choices: character-service at ") + Base() +
	                                       TEXT(" could not be reached, twice, for the choice at "
	                                            "/characters/never/choices for never under key k-never"))),
	    1);
	EXPECT_EQ(Log.Num(), 2);
}

// The rows depend on their order: the row without a token comes last because the deleted file is
// not written again, and the rows before it need it to reach their own reasons.
TEST_F(VandrelChoiceClient, APostThatCannotBeSentAnswersFalseAndSaysWhyItWasNot)
{
	UVandrelChoiceClient* Choices = Start();
	const FName Choice(TEXT("choice_fixture"));
	const FName Option(TEXT("opt_first"));
	struct FRow
	{
		const TCHAR* Id;
		const TCHAR* Key;
		bool bToken;
		const TCHAR* Why;
	};
	const FRow Rows[] = {
	    {TEXT("c1"), TEXT(""), true, TEXT("the idempotency key was empty, which is a bug in the caller")},
	    {TEXT(""), TEXT("k-1"), true,
	     TEXT("the character id is empty, which is a bug in the caller and not a fault on this host")},
	    {TEXT("c1"), TEXT("k-1"), false, TEXT("this zone holds no usable service token")},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Why).ToUtf8());
		if (!Row.bToken)
		{
			DeleteFile("character.token");
		}
		Log.Clear();
		FChoiceAnswers Post;
		EXPECT_FALSE(Choices->PostChoice(Row.Id, Choice, Option, Row.Key, Post.Delegate()));
		// Only the id is passed, yet the first row expects the sentence about the empty key. The
		// answer therefore depends on the post refused just before, and the call has to follow it
		// directly.
		EXPECT_EQ(Choices->DescribeWhyNotSent(Row.Id), FString(Row.Why));
		EXPECT_TRUE(Log.HasLine(NetLine(
		    "Verbose", FString::Printf(TEXT("choices: not posting opt_first of choice_fixture for %s -- %s"),
		                               Row.Id, Row.Why))));
		// Gives a completion that was wrongly queued the chance to run. The rule is that a false
		// return means the delegate is never called.
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Post.Count, 0);
	}
	EXPECT_EQ(Fake.NumRequests(), 0u);

	// Without Verbose lines the sentence is not even composed, and nothing is logged.
	LogVandrelNet.SetVerbosity(ELogVerbosity::Log);
	// The token is still deleted, so this post is refused as in the last row, but now no line may
	// appear.
	Log.Clear();
	EXPECT_FALSE(Choices->PostChoice(TEXT("c1"), Choice, Option, TEXT("k-1"), FVandrelChoicePostComplete()));
	EXPECT_EQ(Log.Num(), 0);
}
} // namespace
