// The settlement client in a dedicated zone, against a loopback
// economy-service: the request a settlement becomes and its exact body, the
// reading, judging and describing of every answer, readiness, the
// settlements that never leave, the single re-send, and a fault the queue
// meets on every tick logged once at its level.

#include "VandrelSettlementClient.h"
#include "VandrelCharacterServiceTestSupport.h"
#include "VandrelEconomyService.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const FString CharacterId = TEXT("61e5deac-2f4a-4b8c-9d1e-000000000002");
const FString Key = TEXT("vendor_sell-dezazar-7");
// The smallest positive whole number a double cannot hold. Passing through one would turn it into
// 9007199254740992, so the exact body checks would catch the loss.
constexpr int64 BeyondDoubles = 9007199254740993LL; // 2^53 + 1

using EFate = EVandrelSettlementFate;

using FKept = TKept<FVandrelSettlementAnswer>;

// Gives each test a fake economy service and a token file, then leaves it to the test to call
// Start, so that the address can be chosen first. Economy points at a service held by Fake and is
// not owned here.
class VandrelSettlementClient : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Economy = &Fake.AddService("economy");
		// The newline at the end is deliberate test data: the header expected later is "Bearer
		// econ-one" without it. Later writes to this file pass other Stamp values.
		WriteFile("economy.token", "econ-one\n", Stamp(1));
	}
	// An empty argument means the fake's own address, so it cannot stand for a missing one. Tests
	// that want no address pass "/", which the client ends up treating as an empty BaseUrl.
	// Calling Start again configures the zone anew, so the pointer it returns must replace the old
	// one.
	UVandrelSettlementClient* Start(const std::string& BaseUrl = "")
	{
		// The half-second timeout sets how long an unanswered send takes to fail; a call that
		// meets silence twice waits it out twice.
		StartZone(ZoneSection("VandrelSettlementClient",
		                      {{"BaseUrl", BaseUrl.empty() ? Economy->GetBaseUrl() : BaseUrl},
		                       {"ServiceTokenPath", FilePath("economy.token")},
		                       {"RequestTimeoutSeconds", "0.5"}}));
		// Drops what was logged during start-up, so that line counts cover the test's own calls.
		Log.Clear();
		return Client<UVandrelSettlementClient>();
	}
	// Returns whether the settlement was sent. On true the answer arrives later through Kept, and
	// the test has to wait for it; on false nothing is delivered. The client is looked up on every
	// call, so this always uses the one from the latest Start.
	bool Settle(FKept& Kept, int64 Claim = 42, const FString& Id = CharacterId, const FString& WithKey = Key)
	{
		return Client<UVandrelSettlementClient>()->Settle(Id, Claim, WithKey,
		                                                  Kept.Delegate<FVandrelSettlementComplete>());
	}
	FString Address() const { return Utf(Economy->GetBaseUrl()); }

	FLoopbackServiceFake Fake;
	FLoopbackService* Economy = nullptr;
};

TEST_F(VandrelSettlementClient, ASettlementPostsTheClaimAloneUnderItsKeyWithTheEconomyToken)
{
	// The amount is not part of the body: the claim's id is the only field, and the copper figures
	// come back in the answer.
	EXPECT_EQ(VandrelEconomyService::WriteSettlementBody(42), FString(TEXT(R"({"mutation_id":42})")));
	EXPECT_EQ(VandrelEconomyService::WriteSettlementBody(BeyondDoubles),
	          FString(TEXT(R"({"mutation_id":9007199254740993})")))
	    << "a claim beyond 2^53 keeps every digit";

	UVandrelSettlementClient* Settlements = Start();
	// One scripted answer serves both rounds, because the route goes on giving its last one. Its
	// reference names claim 42 in the second round too, and that round is still counted as
	// recorded.
	Economy->On("POST", "/characters/{}/settlements")
	    .Answer(FFakeAnswer::Json(
	        201, R"({"entry_id":7,"character_id":"c","delta_copper":500,)"
	             R"("balance_after":500,"reason":"quest_reward","reference":{"mutation_id":42}})"));
	for (const int64 Claim : {int64{42}, BeyondDoubles})
	{
		// Forgets the previous round's request, so that exactly one is expected and Sent[0]
		// belongs to this claim.
		Fake.ClearRequests();
		FKept Kept;
		ASSERT_TRUE(Settle(Kept, Claim));
		ASSERT_TRUE(Kept.Wait());
		EXPECT_EQ(Kept.Count, 1);
		const std::vector<FFakeRequest> Sent = Economy->GetRequests();
		ASSERT_EQ(Sent.size(), 1u);
		EXPECT_EQ(Sent[0].Method, "POST");
		EXPECT_EQ(Sent[0].Path, "/characters/" + CharacterId.ToUtf8() + "/settlements");
		EXPECT_EQ(Sent[0].Header("Accept"), "application/json");
		EXPECT_EQ(Sent[0].Header("Content-Type"), "application/json");
		EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer econ-one");
		EXPECT_EQ(Sent[0].Header("Idempotency-Key"), Key.ToUtf8());
		EXPECT_EQ(Sent[0].Body, "{\"mutation_id\":" + std::to_string(Claim) + "}");
	}
	EXPECT_EQ(Settlements->SettlementsRecorded, 2);
	// Only the first round matches. The second logs its own claim number, so the count stays at 1
	// although two settlements were recorded.
	EXPECT_EQ(
	    Log.CountLine(NetLine("", TEXT("settlements: the settlement of claim 42 for ") + CharacterId +
	                                  TEXT(" answered HTTP 201: quest_reward 500 copper, balance 500, ledger "
	                                       "row 7, key ") +
	                                  Key)),
	    1);
}

TEST_F(VandrelSettlementClient, EveryAnswerIsReadJudgedAndDescribedAsOneTable)
{
	UVandrelSettlementClient* Settlements = Start();
	// One scripted answer and what the client must make of it. Fate, Described, bSettled and
	// Verdict are separate because they can disagree: a claim settled earlier under another key is
	// Done and "refused" with bSettled false, while a 201 whose body is not JSON is Done and
	// "unanswered" with bSettled true.
	struct FRow
	{
		const char* Name;
		FFakeAnswer Answer;
		EFate Fate;
		const TCHAR* Described;
		bool bSettled;
		const TCHAR* Reason;
		const TCHAR* Sentence;
		// Follows the status alone in these rows: 2xx is Done, 4xx is Final and 503 is RetryLater.
		// It does not say whether to ask again; 204 has the verdict Done and 403 has Final, yet
		// both have the fate Retry.
		EVandrelWriteVerdict Verdict;
	};
	const TCHAR* const Deployed =
	    TEXT("economy-service answered HTTP 404 without a reason, which is not an answer "
	         "about a settlement; is the settlement route deployed?");
	// Detail is pasted in as raw JSON, so a string must bring its own quotes: R"("Not Found")"
	// becomes {"detail":"Not Found"}, and "[]" becomes an empty array.
	const auto Refusal = [](int Status, const std::string& Detail)
	{ return FFakeAnswer::Json(Status, R"({"detail":)" + Detail + "}"); };
	// For 404 and 409 the reason word decides. With one, even an unknown word such as
	// "purse_frozen", the service has ruled and the fate is GiveUp, except for
	// "mutation_already_settled", which is Done. Without a usable one, as when reason is the
	// number 7, the answer is not taken as a ruling and the fate is Retry. A 403 is Retry even
	// with a word, since the fault lies in the credential, and a 422 is GiveUp because the same
	// request would be refused again.
	const FRow Rows[] = {
	    {"201 readable",
	     FFakeAnswer::Json(
	         201, R"({"entry_id":7,"delta_copper":500,"balance_after":500,"reason":"quest_reward"})"),
	     EFate::Done, TEXT("recorded"), true, TEXT(""), TEXT(""), EVandrelWriteVerdict::Done},
	    {"200 replayed",
	     FFakeAnswer::Json(200,
	                       R"({"entry_id":7,"delta_copper":-30,"balance_after":470,"reason":"vendor_buy"})")
	         .WithHeader("Idempotency-Replayed", "True"),
	     EFate::Done, TEXT("replayed"), true, TEXT(""), TEXT(""), EVandrelWriteVerdict::Done},
	    {"201 not json", FFakeAnswer::Text(201, "not json"), EFate::Done, TEXT("unanswered"), true,
	     TEXT("unanswered"),
	     TEXT("economy-service answered 2xx and the body is not JSON; the bag is re-read"),
	     EVandrelWriteVerdict::Done},
	    {"409 already settled",
	     Refusal(409, R"({"reason":"mutation_already_settled","mutation_id":42,"stored":{}})"), EFate::Done,
	     TEXT("refused"), false, TEXT("mutation_already_settled"),
	     TEXT("claim 42 was settled already, under a key this zone did not send"),
	     EVandrelWriteVerdict::Final},
	    {"409 insufficient funds",
	     Refusal(409, R"({"reason":"insufficient_funds","balance":26,"requested":30})"), EFate::GiveUp,
	     TEXT("refused"), false, TEXT("insufficient_funds"),
	     TEXT("the purse holds 26 copper and the settlement asks 30"), EVandrelWriteVerdict::Final},
	    {"409 nothing to settle",
	     Refusal(409, R"({"reason":"nothing_to_settle","mutation_id":42,"why":"zero"})"), EFate::GiveUp,
	     TEXT("refused"), false, TEXT("nothing_to_settle"), TEXT("claim 42 came to no copper (zero)"),
	     EVandrelWriteVerdict::Final},
	    {"409 not settleable",
	     Refusal(409, R"({"reason":"mutation_is_not_settleable","mutation_id":42,"operation":"gather"})"),
	     EFate::GiveUp, TEXT("refused"), false, TEXT("mutation_is_not_settleable"),
	     TEXT("claim 42 is a gather, which owes nothing"), EVandrelWriteVerdict::Final},
	    {"409 another character's",
	     Refusal(409, R"({"reason":"mutation_is_not_this_characters","mutation_id":42})"), EFate::GiveUp,
	     TEXT("refused"), false, TEXT("mutation_is_not_this_characters"),
	     TEXT("claim 42 belongs to another character"), EVandrelWriteVerdict::Final},
	    {"409 key reused", Refusal(409, R"({"reason":"idempotency_key_reused"})"), EFate::GiveUp,
	     TEXT("refused"), false, TEXT("idempotency_key_reused"),
	     TEXT("this zone's key was used before for another claim"), EVandrelWriteVerdict::Final},
	    {"404 no such mutation", Refusal(404, R"({"reason":"no_such_mutation","mutation_id":42})"),
	     EFate::GiveUp, TEXT("refused"), false, TEXT("no_such_mutation"),
	     TEXT("economy-service knows no claim 42"), EVandrelWriteVerdict::Final},
	    {"404 no such character", Refusal(404, R"({"reason":"NO_SUCH_CHARACTER"})"), EFate::GiveUp,
	     TEXT("refused"), false, TEXT("NO_SUCH_CHARACTER"), TEXT("economy-service has no such character"),
	     EVandrelWriteVerdict::Final},
	    {"409 a word this build does not know", Refusal(409, R"({"reason":"purse_frozen"})"), EFate::GiveUp,
	     TEXT("refused"), false, TEXT("purse_frozen"), TEXT("purse_frozen"), EVandrelWriteVerdict::Final},
	    {"404 without a word", Refusal(404, R"("Not Found")"), EFate::Retry, TEXT("unanswered"), false,
	     TEXT("unanswered"), Deployed, EVandrelWriteVerdict::Final},
	    {"409 with a word that is no string", Refusal(409, R"({"reason":7})"), EFate::Retry,
	     TEXT("unanswered"), false, TEXT("unanswered"),
	     TEXT("economy-service answered HTTP 409 without a reason, which is not an answer about a "
	          "settlement; is "
	          "the settlement route deployed?"),
	     EVandrelWriteVerdict::Final},
	    {"403 carries no word", Refusal(403, R"({"reason":"scope_not_granted"})"), EFate::Retry,
	     TEXT("unanswered"), false, TEXT("unanswered"),
	     TEXT("economy-service refused this zone's credential (HTTP 403): the economy token is missing, "
	          "expired or "
	          "lacks economy:settle; asked again on the next tick"),
	     EVandrelWriteVerdict::Final},
	    {"422", Refusal(422, "[]"), EFate::GiveUp, TEXT("unanswered"), false, TEXT("unanswered"),
	     TEXT("economy-service refused the request this zone sent (HTTP 422); a fault in this build"),
	     EVandrelWriteVerdict::Final},
	    {"503 with an empty body", FFakeAnswer::Json(503, ""), EFate::Retry, TEXT("unanswered"), false,
	     TEXT("unanswered"),
	     TEXT("economy-service answered HTTP 503 without ruling on the settlement; asked again on the next "
	          "tick"),
	     EVandrelWriteVerdict::RetryLater},
	    {"204", FFakeAnswer::Json(204, ""), EFate::Retry, TEXT("unanswered"), false, TEXT("unanswered"),
	     TEXT("economy-service answered HTTP 204 without ruling on the settlement; asked again on the next "
	          "tick"),
	     EVandrelWriteVerdict::Done},
	};
	// The answers are queued in table order and the second loop settles once per row, so the two
	// stay in step only while each call sends one request. A re-send would use up the next row's
	// answer and shift the rows after it.
	FFakeRoute& Route = Economy->On("POST", "/characters/{}/settlements");
	for (const FRow& Row : Rows)
	{
		Route.Answer(Row.Answer);
	}
	// Tallies the rows by their Described word: recorded, replayed, refused and, in the last slot,
	// anything else. The 18 rows give 1, 1, 9 and 7, which the client's own counters must match.
	int64 Counted[4] = {};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		Fake.ClearRequests();
		FKept Kept;
		ASSERT_TRUE(Settle(Kept));
		ASSERT_TRUE(Kept.Wait());
		EXPECT_EQ(Kept.Count, 1);
		// An answer of any status, 503 included, ends the call. Only silence leads to a second
		// send.
		EXPECT_EQ(Fake.NumRequests(), 1u) << "any answer is final";
		const FVandrelSettlementAnswer& Got = Kept.Last;
		EXPECT_EQ(Got.Judge(), Row.Fate);
		EXPECT_EQ(FString(Got.Describe()), FString(Row.Described));
		EXPECT_EQ(Got.bSettled, Row.bSettled);
		EXPECT_EQ(Got.Reason, FName(Row.Reason));
		EXPECT_EQ(Got.Sentence, FString(Row.Sentence));
		EXPECT_EQ(Got.Verdict, Row.Verdict);
		EXPECT_EQ(Got.HttpStatus, Row.Answer.Status);
		EXPECT_FALSE(Got.bRetried);
		const FString Word = Row.Described;
		++Counted[Word == TEXT("recorded")   ? 0
		          : Word == TEXT("replayed") ? 1
		          : Word == TEXT("refused")  ? 2
		                                     : 3];
	}
	EXPECT_EQ(Settlements->SettlementsRecorded, Counted[0]);
	EXPECT_EQ(Settlements->SettlementsReplayed, Counted[1]);
	EXPECT_EQ(Settlements->SettlementsRefused, Counted[2]);
	EXPECT_EQ(Settlements->SettlementsUnanswered, Counted[3]);

	// The readable rows carry the ledger's numbers; the others none.
	FVandrelSettlementAnswer Read;
	// Calls the reader directly, without a request, to check the ledger fields that the table
	// leaves out.
	VandrelSettlement::ReadAnswer(true, 201,
	                              TEXT(R"({"entry_id":7,"delta_copper":500,"balance_after":500,)"
	                                   R"("reason":"quest_reward"})"),
	                              Read);
	EXPECT_EQ(Read.EntryId, 7);
	EXPECT_EQ(Read.DeltaCopper, 500);
	EXPECT_EQ(Read.BalanceAfter, 500);
	EXPECT_EQ(Read.LedgerReason, FString(TEXT("quest_reward")));
	// Read is reused on purpose: it still holds 500 copper from the call above, so a DeltaCopper
	// of 0 shows that the reader resets old values when no answer came.
	VandrelSettlement::ReadAnswer(false, 0, FString(), Read);
	EXPECT_EQ(Read.Judge(), EFate::Retry);
	EXPECT_EQ(FString(Read.Describe()), FString(TEXT("unanswered")));
	EXPECT_EQ(Read.DeltaCopper, 0);
	EXPECT_EQ(Read.Sentence,
	          FString(TEXT(
	              "economy-service did not answer, twice; the settlement is asked again on the next tick")));
	// Without a detail object the sentence still has to be built: an empty word gets a general
	// text, and a claim number that cannot be read is given as 0.
	EXPECT_EQ(VandrelSettlement::RefusalSentence(TEXT(""), nullptr),
	          FString(TEXT("economy-service refused without a reason")));
	EXPECT_EQ(VandrelSettlement::RefusalSentence(TEXT("no_such_mutation"), nullptr),
	          FString(TEXT("economy-service knows no claim 0")));
}

TEST_F(VandrelSettlementClient, ReadinessNeedsATokenAndAnAddressAndRereadsTheTokenFile)
{
	// The token is present, so the address is the only thing that can make IsReady false here.
	UVandrelSettlementClient* Settlements = Start("/");
	EXPECT_FALSE(Settlements->GetServiceToken().IsEmpty());
	EXPECT_FALSE(Settlements->IsReady()) << "a token and an empty BaseUrl";

	Settlements = Start();
	EXPECT_TRUE(Settlements->IsReady());
	// No Start follows the deletion or the rewrite, so the changes in IsReady show that the file
	// is read again. A deleted file also drops the token held before, and the new one comes back
	// with its "Bearer " prefix.
	DeleteFile("economy.token");
	EXPECT_FALSE(Settlements->IsReady());
	EXPECT_TRUE(Settlements->GetServiceToken().IsEmpty());
	WriteFile("economy.token", "econ-two", Stamp(3));
	EXPECT_TRUE(Settlements->IsReady());
	EXPECT_EQ(Settlements->GetServiceToken(), FString(TEXT("Bearer econ-two")));
}

TEST_F(VandrelSettlementClient, ASettlementThatCannotLeaveAnswersFalseAndSaysWhy)
{
	UVandrelSettlementClient* Settlements = Start();
	// The text used when DescribeWhyNotSent finds the character, the token and the address all in
	// order.
	const FString NoCause =
	    TEXT("no cause this class can see -- Settle and DescribeWhyNotSent disagree, which is a "
	         "bug in VandrelSettlementClient");
	FKept Kept;
	// Both the id and the key are empty, so the line logged shows which is checked first. The
	// missing key is an Error, while the other refusals in this test are logged at Verbose. The
	// two spaces after "for" are where the empty id stands.
	EXPECT_FALSE(Settle(Kept, 42, TEXT(""), TEXT("")));
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("settlements: refusing to settle claim 42 for  with an EMPTY "
	                                        "idempotency key; the game mode must mint one per act"))),
	    1)
	    << "the key is looked at first, even without a character";

	// A claim of 0 is refused by Settle, but DescribeWhyNotSent takes only the character id and
	// cannot see it, so the log line carries the NoCause text.
	EXPECT_FALSE(Settle(Kept, 0));
	EXPECT_EQ(Log.CountLine(NetLine("Verbose", TEXT("settlements: not attempting claim 0 for ") +
	                                               CharacterId + TEXT(" -- ") + NoCause)),
	          1);
	EXPECT_EQ(Settlements->DescribeWhyNotSent(CharacterId), NoCause);

	EXPECT_FALSE(Settle(Kept, 42, TEXT("")));
	EXPECT_EQ(Log.CountLine(
	              NetLine("Verbose", TEXT("settlements: not attempting claim 42 for  -- the character id "
	                                      "is empty, which is a bug in the caller and not a fault on this "
	                                      "host"))),
	          1);

	DeleteFile("economy.token");
	EXPECT_FALSE(Settle(Kept));
	EXPECT_EQ(
	    Log.CountLine(NetLine("Verbose", TEXT("settlements: not attempting claim 42 for ") + CharacterId +
	                                         TEXT(" -- this zone holds no usable economy token"))),
	    1);
	// Runs some frames before counting, so that a request or callback started by mistake has time
	// to show up. Settle returning false must mean that the delegate is never called.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Kept.Count, 0);
	EXPECT_EQ(Fake.NumRequests(), 0u);

	// Puts the token back, so that the empty address is the only cause left for DescribeWhyNotSent
	// to report.
	WriteFile("economy.token", "econ-back", Stamp(4));
	Settlements = Start("/");
	EXPECT_FALSE(Settle(Kept));
	EXPECT_EQ(Settlements->DescribeWhyNotSent(CharacterId),
	          FString(TEXT("this zone has no address for economy-service (BaseUrl is empty)")));
}

TEST_F(VandrelSettlementClient, OneSilenceIsSentOnceMoreAndARepeatedFaultIsLoggedOnceAtItsLevel)
{
	UVandrelSettlementClient* Settlements = Start();
	// One silence, an answer; two calls of silence twice; a refusal; silence.
	Economy->On("POST", "/characters/{}/settlements")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(
	        201, R"({"entry_id":8,"delta_copper":3,"balance_after":29,"reason":"vendor_sell"})"))
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Never())
	    .Answer(
	        FFakeAnswer::Json(409, R"({"detail":{"reason":"insufficient_funds","balance":1,"requested":3}})"))
	    .Answer(FFakeAnswer::Never());
	const FString Retry =
	    TEXT("settlements: economy-service did not answer the settlement of claim 42 for ") + CharacterId +
	    TEXT("; retrying once under the same key");

	FKept Kept;
	ASSERT_TRUE(Settle(Kept));
	// Holds back the token change until the first request has arrived with the old token. The
	// change must then land before the half-second timeout starts the re-send.
	ASSERT_TRUE(Fake.WaitForRequests(1, std::chrono::seconds(10)));
	// The token is rotated while the first send waits: the re-send carries the new one.
	WriteFile("economy.token", "econ-rotated", Stamp(2));
	ASSERT_TRUE(Kept.Wait());
	EXPECT_EQ(Kept.Count, 1);
	std::vector<FFakeRequest> Sent = Economy->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	// Body, path and key must be the same on both sends, so that the service can recognise the
	// second as a repeat if it did act on the first. Only the credential may differ.
	EXPECT_EQ(Sent[1].Body, Sent[0].Body);
	EXPECT_EQ(Sent[1].Path, Sent[0].Path);
	EXPECT_EQ(Sent[1].Header("Idempotency-Key"), Key.ToUtf8());
	EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer econ-one");
	EXPECT_EQ(Sent[1].Header("Authorization"), "Bearer econ-rotated");
	EXPECT_TRUE(Kept.Last.bRetried);
	EXPECT_EQ(Kept.Last.Judge(), EFate::Done);
	EXPECT_EQ(Log.CountLine(NetLine("Warning", Retry)), 1);

	// Nothing answers twice, on tick after tick: the Error and the re-send's
	// Warning are written once, then at Verbose.
	const FString Unreachable = TEXT("settlements: economy-service at ") + Address() +
	                            TEXT(" could not be reached, twice, for the settlement of claim 42 for ") +
	                            CharacterId + TEXT(" under key ") + Key +
	                            TEXT("; asked again on the next tick");
	// Removes the first call's Warning. The 201 ended that run of faults, so the first pass of the
	// loop logs at Warning and Error again, and the second repeats both lines at Verbose.
	Log.Clear();
	for (int32 Tick = 0; Tick < 2; ++Tick)
	{
		FKept Twice;
		ASSERT_TRUE(Settle(Twice));
		ASSERT_TRUE(Twice.Wait());
		EXPECT_EQ(Twice.Count, 1);
		EXPECT_EQ(Twice.Last.HttpStatus, 0);
		EXPECT_TRUE(Twice.Last.bRetried);
		EXPECT_EQ(Twice.Last.Judge(), EFate::Retry);
	}
	// The requests have not been cleared since the start: 2 from the first call and 2 from each of
	// the two passes make 6.
	EXPECT_EQ(Fake.NumRequests(), 6u) << "two sends a call, never a third";
	EXPECT_EQ(Log.CountLine(NetLine("Error", Unreachable)), 1);
	EXPECT_EQ(Log.CountLine(NetLine("Verbose", Unreachable)), 1);
	EXPECT_EQ(Log.CountLine(NetLine("Warning", Retry)), 1);
	EXPECT_EQ(Log.CountLine(NetLine("Verbose", Retry)), 1);
	// Counts calls, not sends: four unanswered requests make two unanswered settlements.
	EXPECT_EQ(Settlements->SettlementsUnanswered, 2);

	// An answer that is no fault ends the run: the next fault is an Error again.
	Log.Clear();
	// Uses the scripted 409. A refusal is bad news for the claim but proves that the service can
	// be reached, so it resets the logging just as a success does.
	FKept Refused;
	ASSERT_TRUE(Settle(Refused));
	ASSERT_TRUE(Refused.Wait());
	EXPECT_EQ(Refused.Last.Judge(), EFate::GiveUp);
	// The last scripted silence serves both sends of this call. The claim and key are those of the
	// loop, so the same lines return at Error and Warning only because the refusal came in
	// between.
	FKept Again;
	ASSERT_TRUE(Settle(Again));
	ASSERT_TRUE(Again.Wait());
	EXPECT_EQ(Log.CountLine(NetLine("Error", Unreachable)), 1);
	EXPECT_EQ(Log.CountLine(NetLine("Warning", Retry)), 1);
}
} // namespace
