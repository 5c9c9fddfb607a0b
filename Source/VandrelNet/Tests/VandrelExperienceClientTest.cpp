// The experience client in a dedicated zone: awards through the request hook
// (nothing goes over HTTP, the hook sees the re-send), and over HTTP against a
// loopback character-service: the exact body under its key, every answer read
// once and never sent again, the single re-send on silence, the awards that
// are never sent, and the awards in flight returning to zero.

#include "VandrelExperienceClient.h"
#include "VandrelBorrowerTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using FAwardAnswers = TAnswers<FVandrelAwardAnswer, FVandrelAwardComplete>;

// Compared as exact text with what the hook receives and with the bytes on the wire, so key order
// and the missing spaces count. The amount and the reason must match those the Award helper below
// passes, 75 and kill:myrvarg.
const std::string Body = R"({"amount":75,"reason":"kill:myrvarg"})";
// A full award answer. The tests read back experience 1300, level 5 and the levelled flag; the
// other fields are there to show that extra keys do not spoil the reading.
const std::string Levelled = R"({"id":"x","experience":1300,"level":5,"levelled":true,"unlocked":[],)"
                             R"("stats_version":3})";

class VandrelExperienceClient : public FBorrowerTest
{
protected:
	// The timeout travels as configuration text. The default leaves ample room for a loopback
	// answer, while the silence test passes 0.5 because each unanswered send has to run its
	// timeout out.
	UVandrelExperienceClient* Start(const std::string& Timeout = "5")
	{
		return FBorrowerTest::Start<UVandrelExperienceClient>("VandrelExperienceClient", Timeout);
	}
	// Fixes the amount and the reason so that each award made through it must produce Body. The
	// result is the client's own: true promises one completion through Answers, false promises
	// none.
	bool Award(UVandrelExperienceClient* Experience, const TCHAR* Id, const TCHAR* Key,
	           FAwardAnswers& Answers)
	{
		return Experience->Award(Id, 75, TEXT("kill:myrvarg"), Key, Answers.Delegate());
	}
};

// One send as the hook saw it, with the callback to answer it.
struct FHooked
{
	FString CharacterId;
	FString Key;
	FString Body;
	// Counts from 1: the first send is 1 and the re-send is 2.
	int32 Attempt = 0;
	// Takes, in order, whether anything answered, the HTTP status, the body and whether the answer
	// was a replay. Silence is therefore (false, 0, empty, false).
	FVandrelAwardAnswerCallback Answer;
};

// Drives three awards by hand: one answered on its second send, one silent twice, and one answered
// only after the zone has stopped.
TEST_F(VandrelExperienceClient, WithTheHookBoundNothingGoesOverHttpAndTheHookSeesTheResend)
{
	UVandrelExperienceClient* Experience = Start();
	TArray<FHooked> Hooked;
	Experience->RequestHook = [&Hooked](const FString& CharacterId, const FString& Key, const FString& Sent,
	                                    int32 Attempt, FVandrelAwardAnswerCallback Answer) {
		// The callback is stored instead of called, so the test decides when each send is answered
		// and can look at the client while the award is still open.
		Hooked.Add({CharacterId, Key, Sent, Attempt, std::move(Answer)});
	};

	FAwardAnswers Answers;
	ASSERT_TRUE(Award(Experience, TEXT("c-1"), TEXT("killxp-e1-c-1"), Answers));
	ASSERT_EQ(Hooked.Num(), 1);
	EXPECT_EQ(Hooked[0].CharacterId, FString(TEXT("c-1")));
	EXPECT_EQ(Hooked[0].Key, FString(TEXT("killxp-e1-c-1")));
	EXPECT_EQ(Hooked[0].Body, Utf(Body));
	EXPECT_EQ(Hooked[0].Attempt, 1);
	EXPECT_EQ(Experience->AwardsInFlight, 1);

	// Silence: the same award is handed on again, as attempt 2.
	Hooked[0].Answer(false, 0, FString(), false);
	// The re-send happens inside the callback itself, with no tick in between, and the caller
	// hears nothing of the first silence.
	EXPECT_EQ(Answers.Count, 0);
	ASSERT_EQ(Hooked.Num(), 2);
	EXPECT_EQ(Hooked[1].Key, Hooked[0].Key);
	EXPECT_EQ(Hooked[1].Body, Hooked[0].Body);
	EXPECT_EQ(Hooked[1].Attempt, 2);
	// The count is of awards, not of sends: two sends have gone out for this award, yet it still
	// counts as one.
	EXPECT_EQ(Experience->AwardsInFlight, 1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Warning", TEXT("experience: character-service did not answer the award to "
	                                          "c-1 under key killxp-e1-c-1; retrying once under the same "
	                                          "key"))),
	    1);

	// The last argument says the answer is a replay, as it would be if the first send had been
	// recorded and only its answer lost. bRetried comes from the client's own second attempt,
	// bReplayed from this argument.
	Hooked[1].Answer(true, 200, Utf(Levelled), true);
	EXPECT_EQ(Answers.Count, 1);
	EXPECT_TRUE(Answers.Last.bRecorded);
	EXPECT_TRUE(Answers.Last.bRetried);
	EXPECT_TRUE(Answers.Last.bReplayed);
	EXPECT_EQ(Answers.Last.Experience, 1300);
	EXPECT_EQ(Experience->AwardsInFlight, 0);

	// A second silence ends the award unanswered.
	FAwardAnswers Silent;
	ASSERT_TRUE(Award(Experience, TEXT("c-2"), TEXT("k-2"), Silent));
	// Last() names a different send on each of these two lines. The first call answers attempt 1
	// at index 2, which makes the client append attempt 2 at index 3, and the second call answers
	// that one.
	Hooked.Last().Answer(false, 0, FString(), false);
	// Claims a replay although nothing answered, to prove that the client drops the claim when
	// there was no answer to carry it.
	Hooked.Last().Answer(false, 0, FString(), true);
	// Two awards with two sends each; a third send for the silent one would make it 5.
	EXPECT_EQ(Hooked.Num(), 4);
	EXPECT_EQ(Silent.Count, 1);
	EXPECT_EQ(Silent.Last.Reason, FName(TEXT("unanswered")));
	EXPECT_EQ(Silent.Last.Sentence, FString(TEXT("character-service did not answer, twice")));
	EXPECT_FALSE(Silent.Last.bReplayed) << "nothing answered is never a replay";
	EXPECT_TRUE(Silent.Last.bRetried);
	EXPECT_EQ(Experience->AwardsInFlight, 0);

	// A hook that answers after the client is gone: nobody hears of it.
	FAwardAnswers Late;
	ASSERT_TRUE(Award(Experience, TEXT("c-3"), TEXT("k-3"), Late));
	// A copy is taken so that the callback can be called once the zone is down.
	const FVandrelAwardAnswerCallback Pending = Hooked.Last().Answer;
	StopZone();
	// A perfectly good 200 is used, so a count that stays at 0 can only come from the client being
	// gone, not from an answer it would have turned down.
	Pending(true, 200, Utf(Levelled), false);
	EXPECT_EQ(Late.Count, 0);

	// Gives a request that was queued by mistake the frames it needs to leave before the server's
	// count is read.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Fake.NumRequests(), 0u) << "no HTTP request left the zone";
}

// Without a hook the client needs a credential and refuses; with one bound, the credential check
// passes and the award goes out, though the zone was started with no configuration.
TEST_F(VandrelExperienceClient, WithTheHookBoundTheCredentialHoldsWithoutASheetClient)
{
	StartZone("", EProcessFlavour::Development);
	// Built directly instead of through Start, so the fresh state is visible: nothing in flight
	// and no hook bound.
	UVandrelExperienceClient* Experience = NewObject<UVandrelExperienceClient>(GameInstance);
	EXPECT_EQ(Experience->AwardsInFlight, 0);
	EXPECT_FALSE(Experience->RequestHook);
	EXPECT_FALSE(Experience->HasCharacterCredential());
	FAwardAnswers Answers;
	EXPECT_FALSE(Award(Experience, TEXT("c-1"), TEXT("k-1"), Answers));

	// Answers from within the hook call, before Award has returned. Award must still return true,
	// complete once and bring its count back to zero.
	Experience->RequestHook = [](const FString&, const FString&, const FString&, int32,
	                             FVandrelAwardAnswerCallback Answer) { Answer(true, 204, FString(), false); };
	EXPECT_TRUE(Experience->HasCharacterCredential());
	ASSERT_TRUE(Award(Experience, TEXT("c-1"), TEXT("k-1"), Answers));
	EXPECT_EQ(Answers.Count, 1) << "a hook may answer at once";
	// Done and unreadable go together here: a 204 settles the award, so it must not be sent again,
	// but its empty body holds no experience or level to report.
	EXPECT_EQ(Answers.Last.Verdict, EVandrelWriteVerdict::Done);
	EXPECT_EQ(Answers.Last.Reason, FName(TEXT("unreadable")));
	EXPECT_EQ(Experience->AwardsInFlight, 0);
}

// One row for each kind of answer. The verdict tells the caller whether the award is settled
// (Done), refused for good (Final) or worth trying later (RetryLater), and in no case does the
// client itself send again.
TEST_F(VandrelExperienceClient, AnAwardCarriesItsExactBodyOnceAndEveryAnswerIsReadAndNeverSentAgain)
{
	using V = EVandrelWriteVerdict;
	struct FRow
	{
		const char* Id;
		FFakeAnswer Answer;
		V Verdict;
		const TCHAR* Reason;
		const TCHAR* Sentence;
		// Minus 1 stands for no experience read, because 0 is a valid total, as the row "zero"
		// shows. A level of 0 marks the same, since a real level starts at 1.
		int64 Experience = -1;
		int32 Level = 0;
		bool bLevelled = false;
		bool bReplayed = false;
	};
	const TCHAR* const Unreadable = TEXT("unreadable");
	const auto NotAnAward = [](int32 Status)
	{
		return FString::Printf(TEXT("character-service answered HTTP %d and the body is not an award this "
		                            "zone can read; the sheet is re-read"),
		                       Status);
	};
	// The rows keep raw pointers into these two strings, so both must be built before the table
	// and outlive it.
	const FString Unreadable200 = NotAnAward(200);
	const FString Unreadable204 = NotAnAward(204);
	// A 200 counts as recorded only with a whole, non-negative experience and a level of at least
	// 1: 1300.5, -1 and "1300" as text all fail, yet stay Done. A levelled flag sent as text reads
	// as false without spoiling the award. A reason word is passed on from a 404 or 409, even one
	// never seen before, but not from a 503. A 201 is RetryLater even with a good body.
	const FRow Rows[] = {
	    {"levelled", FFakeAnswer::Json(200, Levelled), V::Done, TEXT(""), TEXT(""), 1300, 5, true},
	    {"not-levelled",
	     FFakeAnswer::Json(200, R"({"id":"x","experience":1300,"level":5,"levelled":false,"unlocked":[]})"),
	     V::Done, TEXT(""), TEXT(""), 1300, 5, false},
	    {"levelled-text", FFakeAnswer::Json(200, R"({"experience":1300,"level":5,"levelled":"true"})"),
	     V::Done, TEXT(""), TEXT(""), 1300, 5, false},
	    {"replayed", FFakeAnswer::Json(200, Levelled).WithHeader("Idempotency-Replayed", "true"), V::Done,
	     TEXT(""), TEXT(""), 1300, 5, true, true},
	    {"zero", FFakeAnswer::Json(200, R"({"experience":0,"level":1})"), V::Done, TEXT(""), TEXT(""), 0, 1},
	    {"text",
	     FFakeAnswer::Json(200, R"({"experience":"1300","level":5})")
	         .WithHeader("Idempotency-Replayed", "true"),
	     V::Done, Unreadable, *Unreadable200, -1, 0, false, true},
	    {"fraction", FFakeAnswer::Json(200, R"({"experience":1300.5,"level":5})"), V::Done, Unreadable,
	     *Unreadable200},
	    {"negative", FFakeAnswer::Json(200, R"({"experience":-1,"level":5})"), V::Done, Unreadable,
	     *Unreadable200},
	    {"level-0", FFakeAnswer::Json(200, R"({"experience":10,"level":0})"), V::Done, Unreadable,
	     *Unreadable200},
	    {"no-level", FFakeAnswer::Json(200, R"({"experience":10})"), V::Done, Unreadable, *Unreadable200},
	    {"not-json", FFakeAnswer::Text(200, "ok"), V::Done, Unreadable, *Unreadable200},
	    {"no-content", FFakeAnswer::Json(204, ""), V::Done, Unreadable, *Unreadable204},
	    {"no-character", FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_character"}})"), V::Final,
	     TEXT("no_such_character"), TEXT("character-service refused it (HTTP 404): no_such_character")},
	    {"new-word", FFakeAnswer::Json(409, R"({"detail":{"reason":"award_capped"}})"), V::Final,
	     TEXT("award_capped"), TEXT("character-service refused it (HTTP 409): award_capped")},
	    {"validation", FFakeAnswer::Json(422, R"({"detail":[]})"), V::Final, TEXT("refused"),
	     TEXT("character-service refused the request this zone sent (HTTP 422): the body, or a key reused "
	          "with another body; a fault in this build")},
	    {"bad", FFakeAnswer::Json(400, "{}"), V::Final, TEXT("refused"),
	     TEXT("character-service refused the request this zone sent (HTTP 400): the body, or a key reused "
	          "with another body; a fault in this build")},
	    {"unauthorised", FFakeAnswer::Json(401, R"({"detail":"Not authenticated"})"), V::Final,
	     TEXT("refused"),
	     TEXT("character-service refused this zone's credential (HTTP 401): the token is missing, expired or "
	          "lacks character:write_state; a credential fault, not an outage")},
	    {"forbidden", FFakeAnswer::Json(403, "{}"), V::Final, TEXT("refused"),
	     TEXT("character-service refused this zone's credential (HTTP 403): the token is missing, expired or "
	          "lacks character:write_state; a credential fault, not an outage")},
	    {"not-found", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), V::Final, TEXT("refused"),
	     TEXT("character-service answered HTTP 404 without a reason, which is not an answer about a "
	          "character; is the route deployed?")},
	    {"conflict", FFakeAnswer::Json(409, "{}"), V::Final, TEXT("refused"),
	     TEXT("character-service answered HTTP 409 without a reason")},
	    {"busy", FFakeAnswer::Json(503, R"({"detail":{"reason":"maintenance"}})"), V::RetryLater,
	     TEXT("unanswered"), TEXT("character-service answered HTTP 503 without ruling")},
	    {"created", FFakeAnswer::Json(201, Levelled), V::RetryLater, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 201 without ruling")},
	};
	// Keyed by path, so each row's character id picks its own answer whatever the order of
	// requests. The route handler refers to this map and needs it alive while awards are being
	// sent.
	std::map<std::string, FFakeAnswer> Answers;
	for (const FRow& Row : Rows)
	{
		Answers.emplace(std::string("/characters/") + Row.Id + "/experience", Row.Answer);
	}
	Character->On("POST", "/characters/{}/experience")
	    .Handle([&Answers](const FFakeRequest& Request) { return Answers.at(Request.Path); });
	UVandrelExperienceClient* Experience = Start();
	EXPECT_TRUE(Experience->HasCharacterCredential());

	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Id);
		// Both are emptied per row, so the request count and the log count below belong to this
		// award alone.
		Fake.ClearRequests();
		Log.Clear();
		const FString Id = Utf(Row.Id);
		const FString Key = TEXT("killxp-e1-") + Id;
		FAwardAnswers Award;
		// The local Award hides the fixture's method of that name, hence the explicit this.
		ASSERT_TRUE(this->Award(Experience, *Id, *Key, Award));
		// The answer is handled only while Wait ticks frames, so the award is still open here.
		EXPECT_EQ(Experience->AwardsInFlight, 1);
		ASSERT_TRUE(Award.Wait());
		EXPECT_EQ(Award.Count, 1);
		EXPECT_EQ(Experience->AwardsInFlight, 0);

		const std::vector<FFakeRequest> Sent = Character->GetRequests();
		// Holds for the RetryLater rows too: a 503 is an answer, and only silence makes this
		// client send again.
		ASSERT_EQ(Sent.size(), 1u) << "every answer is final";
		EXPECT_EQ(Sent[0].Path, std::string("/characters/") + Row.Id + "/experience");
		EXPECT_EQ(Sent[0].Body, Body);
		ExpectKeyedPost(Sent[0], Key.ToUtf8());

		const FVandrelAwardAnswer& Answer = Award.Last;
		// An empty reason in the table means a recorded award. The row "not-json" is Done but has
		// a reason, so it must come back as not recorded.
		const bool bRecorded = FString(Row.Reason).IsEmpty();
		EXPECT_EQ(Answer.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Answer.Verdict, Row.Verdict);
		EXPECT_EQ(Answer.bRecorded, bRecorded);
		EXPECT_EQ(Answer.bReplayed, Row.bReplayed);
		EXPECT_FALSE(Answer.bRetried);
		EXPECT_EQ(Answer.Experience, Row.Experience);
		EXPECT_EQ(Answer.Level, Row.Level);
		EXPECT_EQ(Answer.bLevelled, Row.bLevelled);
		EXPECT_EQ(Answer.Reason, bRecorded ? FName() : FName(Row.Reason));
		EXPECT_EQ(Answer.Sentence, FString(Row.Sentence));
		EXPECT_EQ(Log.Num(), 0) << "what an award's outcome is worth saying is the caller's";
	}
}

// A silence is a send that times out with no answer at all. The first is followed by one re-send,
// the second closes the award with status 0.
TEST_F(VandrelExperienceClient, OneSilenceIsSentAgainUnderTheSameKeyAndASecondEndsTheAwardUnanswered)
{
	// Answers are used up in order: the first send gets silence, the re-send gets the 200 marked
	// as a replay.
	Character->On("POST", "/characters/once/experience")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, Levelled).WithHeader("Idempotency-Replayed", "true"));
	// This single entry has to serve both sends, since the route must stay silent for the re-send
	// as well.
	Character->On("POST", "/characters/never/experience").Answer(FFakeAnswer::Never());
	UVandrelExperienceClient* Experience = Start("0.5");

	FAwardAnswers Once;
	ASSERT_TRUE(Award(Experience, TEXT("once"), TEXT("k-once"), Once));
	// The token changes after the first send has been built and before its timeout is noticed, so
	// the two sends must carry different bearers while key and body stay the same.
	WriteFile("character.token", "tok-two", Stamp(2));
	ASSERT_TRUE(Once.Wait());
	EXPECT_EQ(Once.Count, 1);
	EXPECT_TRUE(Once.Last.bRecorded);
	EXPECT_TRUE(Once.Last.bRetried);
	EXPECT_TRUE(Once.Last.bReplayed);
	EXPECT_EQ(Experience->AwardsInFlight, 0);
	std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	ExpectKeyedPost(Sent[0], "k-once", "Bearer tok-one");
	ExpectKeyedPost(Sent[1], "k-once", "Bearer tok-two");
	EXPECT_EQ(Sent[1].Body, Body);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Warning", TEXT("experience: character-service did not answer the award to "
	                                          "once under key k-once; retrying once under the same key"))),
	    1);

	Fake.ClearRequests();
	FAwardAnswers Never;
	ASSERT_TRUE(Award(Experience, TEXT("never"), TEXT("k-never"), Never));
	ASSERT_TRUE(Never.Wait());
	EXPECT_EQ(Never.Count, 1);
	EXPECT_EQ(Never.Last.HttpStatus, 0);
	// RetryLater, not Final: silence leaves open whether the award was recorded, so the caller may
	// try again.
	EXPECT_EQ(Never.Last.Verdict, EVandrelWriteVerdict::RetryLater);
	EXPECT_EQ(Never.Last.Reason, FName(TEXT("unanswered")));
	EXPECT_EQ(Never.Last.Sentence, FString(TEXT("character-service did not answer, twice")));
	EXPECT_TRUE(Never.Last.bRetried);
	EXPECT_FALSE(Never.Last.bReplayed);
	EXPECT_EQ(Character->GetRequests().size(), 2u);
	EXPECT_EQ(Experience->AwardsInFlight, 0);
}

// Covers bad arguments, a missing token and an address that cannot be sent to. Each must return
// false, leave the delegate uncalled and keep the in-flight count at zero.
TEST_F(VandrelExperienceClient, AnAwardThatCannotBeSentAnswersFalseSilently)
{
	UVandrelExperienceClient* Experience = Start();
	struct FRow
	{
		const char* Case;
		const TCHAR* Id;
		int64 Amount;
		const TCHAR* Reason;
		const TCHAR* Key;
	};
	// Each row spoils exactly one argument, so a false result points to that check.
	const FRow Rows[] = {
	    {"no key", TEXT("c-1"), 75, TEXT("kill:myrvarg"), TEXT("")},
	    {"no id", TEXT(""), 75, TEXT("kill:myrvarg"), TEXT("k-1")},
	    {"no amount", TEXT("c-1"), 0, TEXT("kill:myrvarg"), TEXT("k-1")},
	    {"negative amount", TEXT("c-1"), -5, TEXT("kill:myrvarg"), TEXT("k-1")},
	    {"no reason", TEXT("c-1"), 75, TEXT(""), TEXT("k-1")},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Case);
		FAwardAnswers Answers;
		EXPECT_FALSE(Experience->Award(Row.Id, Row.Amount, Row.Reason, Row.Key, Answers.Delegate()));
		// DescribeWhyNotSent looks at the zone, not at the arguments of the last call. The token
		// is good here, so it finds no cause and falls back to this sentence.
		EXPECT_EQ(
		    Experience->DescribeWhyNotSent(),
		    FString(TEXT("no cause this class can see -- Award and DescribeWhyNotSent disagree, which is "
		                 "a bug in VandrelExperienceClient")));
	}

	// With valid arguments and the file gone, the client must notice the loss at the next award,
	// although it was usable before.
	DeleteFile("character.token");
	FAwardAnswers Answers;
	EXPECT_FALSE(Award(Experience, TEXT("c-1"), TEXT("k-1"), Answers));
	EXPECT_EQ(Experience->DescribeWhyNotSent(),
	          FString(TEXT("this zone holds no usable character-service token")));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Answers.Count, 0);
	EXPECT_EQ(Experience->AwardsInFlight, 0);
	EXPECT_EQ(Fake.NumRequests(), 0u);
	EXPECT_EQ(Log.CountContaining(TEXT("experience:")), 0) << "the caller words it";

	// An address the HTTP module will not send to: nothing left, so false, and
	// nothing stays counted in flight.
	WriteFile("character.token", "tok-one", Stamp(3));
	// A second zone with its own client, reached through Refused from here on. The token is usable
	// again, which leaves the ftp address as the only obstacle.
	StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", "ftp://127.0.0.1:1"}}) +
	          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}));
	UVandrelExperienceClient* Refused = Client<UVandrelExperienceClient>();
	// Proves the credential is in order, so the false below comes from the request failing to
	// start and not from the token.
	ASSERT_TRUE(Refused->HasCharacterCredential());
	EXPECT_FALSE(Award(Refused, TEXT("c-1"), TEXT("k-1"), Answers));
	// A request that does not start gets no answer to lower the count later, so the count has to
	// be back at zero by the time Award returns.
	EXPECT_EQ(Refused->AwardsInFlight, 0);
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Answers.Count, 0);
}
} // namespace
