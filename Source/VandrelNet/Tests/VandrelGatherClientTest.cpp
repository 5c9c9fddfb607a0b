// The gather client in a dedicated zone, against a loopback character-service:
// the request a press becomes, the reading of grants, replays and refusals,
// the single re-send on silence, and the presses that never leave.

#include "VandrelGatherClient.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "URLRequestFilter.h"
#include "VandrelCharacterServiceTestSupport.h"
#include "VandrelSheetClient.h"

#include <gtest/gtest.h>

namespace
{
// The same id is spelled out in the expected request path of the first test, so the two must
// change together.
const FString CharacterId = TEXT("61e5deac-2f4a-4b8c-9d1e-000000000002");
const FName Reed(TEXT("mat_reed_fibre"));
const FName ReedBed(TEXT("dezazar_reed_bed_1"));
const FString Key = TEXT("gather-dezazar-0f3c9a2b7d4e4f1a8b6c5d4e3f2a1b0c-1");

// The total of 3 is the sum of its rows, 2 merged into one stack and 1 in a new one. The 812 is
// what must come back as MutationId; the id 9 is not.
const std::string Grant =
    R"({"id":9,"item_id":"mat_reed_fibre","quantity":3,"replayed":false,"mutation_id":812,)"
    R"("produced":[{"instance_id":"a1","item_id":"mat_reed_fibre","quantity":2,"merged":true},)"
    R"({"instance_id":"b2","item_id":"mat_reed_fibre","quantity":1,"merged":false}]})";

using FKept = TKept<FVandrelGatherOutcome>;

// Start brings up the zone and Gather presses once. Because Gather looks the client up in the
// running zone, Start has to come first.
class VandrelGatherClient : public FCharacterServiceTest
{
protected:
	// Half a second keeps the silence tests short, since an unanswered gather waits out this
	// timeout twice.
	UVandrelGatherClient* Start()
	{
		StartWith(ZoneSection("VandrelGatherClient", {{"RequestTimeoutSeconds", "0.5"}}));
		return Client<UVandrelGatherClient>();
	}
	// Each argument defaults to a valid value, so a test can spoil one and leave the rest good.
	// True means that Kept will be completed once, false that it will not be.
	bool Gather(FKept& Kept, const FString& Id = CharacterId, FName Item = Reed, FName Node = ReedBed,
	            const FString& WithKey = Key)
	{
		return Client<UVandrelGatherClient>()->Gather(Id, Item, Node, WithKey,
		                                              Kept.Delegate<FVandrelGatherOutcomeDelegate>());
	}
	// The final 0 is the quality, which a gather never fills in.
	FVandrelCraftProduced Row(const TCHAR* Instance, FName Item, int32 Quantity, bool bMerged)
	{
		return FVandrelCraftProduced{Instance, Item, Quantity, bMerged, 0};
	}
};

// Checks one successful press from end to end: the request as the server received it, then the
// outcome as the caller gets it.
TEST_F(VandrelGatherClient, APressPostsItsBodyWithItsKeyAndTheSheetBearerAndReadsTheGrant)
{
	UVandrelGatherClient* Gatherer = Start();
	Character->On("POST", "/characters/{}/gather").Answer(FFakeAnswer::Json(200, Grant));
	FKept Kept;
	ASSERT_TRUE(Gather(Kept));
	ASSERT_TRUE(Kept.Wait());
	EXPECT_EQ(Kept.Count, 1);

	const std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(Sent[0].Method, "POST");
	EXPECT_EQ(Sent[0].Path, "/characters/61e5deac-2f4a-4b8c-9d1e-000000000002/gather");
	// The full list is compared, so an extra header fails the test just as a missing one does.
	EXPECT_EQ(HeaderNames(Sent[0]),
	          (std::vector<std::string>{"Accept", "Authorization", "Content-Type", "Idempotency-Key"}));
	EXPECT_EQ(Sent[0].Header("Accept"), "application/json");
	EXPECT_EQ(Sent[0].Header("Content-Type"), "application/json");
	EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-borrowed");
	EXPECT_EQ(Sent[0].Header("Idempotency-Key"), Key.ToUtf8());
	// Compared as text, so the order of the two keys is part of the check. The zone names only the
	// item and the node; how much was gathered is read from the answer.
	EXPECT_EQ(Sent[0].Body, R"({"item_id":"mat_reed_fibre","node":"dezazar_reed_bed_1"})") << "no quantity";
	// Ties the static builder to what was really sent, so the two cannot drift apart.
	EXPECT_EQ(UVandrelGatherClient::BuildGatherBody(Reed, ReedBed).ToUtf8(), Sent[0].Body);

	// The whole outcome is compared at the end. Fields not set here, such as bReplayed, bRetried,
	// Reason and Sentence, must therefore still hold their defaults after a plain grant.
	FVandrelGatherOutcome Expected;
	Expected.HttpStatus = 200;
	Expected.bGranted = true;
	Expected.ItemId = Reed;
	Expected.Quantity = 3;
	Expected.MutationId = 812;
	Expected.Produced = {Row(TEXT("a1"), Reed, 2, true), Row(TEXT("b2"), Reed, 1, false)};
	EXPECT_EQ(Kept.Last, Expected) << Kept.Last.ToDebugString().ToUtf8();
	EXPECT_EQ(Gatherer->GathersSent, 1);
	EXPECT_EQ(Log.CountContaining(TEXT("gather:")), 0) << "a grant logs nothing here";
}

// Sorts answers three ways: a grant, a ruling that carries the service's own word, and everything
// else as unanswered with a sentence and a Warning line.
TEST_F(VandrelGatherClient, EachAnswerIsReadAsAGrantARulingOrUnansweredWithItsSentence)
{
	Start();
	struct FRow
	{
		const char* Name;
		FFakeAnswer Answer;
		bool bGranted;
		const TCHAR* Reason;
		const TCHAR* Sentence;
		bool bReplayed = false;
		int64 MutationId = 0;
		int32 Rows = 0;
	};
	const TCHAR* const NotAGather200 = TEXT("character-service answered HTTP 200 and the body is not a "
	                                        "gather this zone can read; the bag is re-read");
	// Placed before a bare 7 in the produced list of one row below. That row expects 2 produced
	// rows, because the 7 still takes up a place.
	const std::string Object =
	    R"({"instance_id":"c3","item_id":"mat_reed_fibre","quantity":4,"merged":true})";
	// A grant needs an item and a numeric quantity above 0, and it may come as 200 or 201. The
	// replay flag may come from the header, in any case, or from the body. The claim
	// 9007199254740993 is 2^53 + 1, which a double would round to ...992, so it must be read as an
	// integer. A reason word is a ruling only on 404 or 409: bag_full on a 400 stays unanswered.
	const FRow Rows[] = {
	    {"201 reads like 200", FFakeAnswer::Json(201, Grant), true, TEXT(""), TEXT(""), false, 812, 2},
	    {"replay by header", FFakeAnswer::Json(200, Grant).WithHeader("Idempotency-Replayed", "TRUE"), true,
	     TEXT(""), TEXT(""), true, 812, 2},
	    {"replay by body",
	     FFakeAnswer::Json(200,
	                       R"({"item_id":"mat_reed_fibre","quantity":1,"replayed":true,"mutation_id":9})"),
	     true, TEXT(""), TEXT(""), true, 9, 0},
	    {"no claim", FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","quantity":1})"), true, TEXT(""),
	     TEXT(""), false, 0, 0},
	    {"a claim beyond 2^53 is kept exactly",
	     FFakeAnswer::Json(200,
	                       R"({"item_id":"mat_reed_fibre","quantity":1,"mutation_id":9007199254740993})"),
	     true, TEXT(""), TEXT(""), false, 9007199254740993LL, 0},
	    {"a bare number among the rows",
	     FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","quantity":4,"produced":[)" + Object + ",7]}"),
	     true, TEXT(""), TEXT(""), false, 0, 2},
	    {"no quantity", FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre"})"), false, TEXT("unanswered"),
	     NotAGather200},
	    {"quantity 0", FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","quantity":0})"), false,
	     TEXT("unanswered"), NotAGather200},
	    {"quantity as text", FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","quantity":"2"})"), false,
	     TEXT("unanswered"), NotAGather200},
	    {"no item", FFakeAnswer::Json(200, R"({"quantity":2})"), false, TEXT("unanswered"), NotAGather200},
	    {"an html page", FFakeAnswer::Text(200, "<html>", "text/html"), false, TEXT("unanswered"),
	     NotAGather200},
	    {"409 bag_full", FFakeAnswer::Json(409, R"({"detail":{"reason":"bag_full","needed":1,"free":0}})"),
	     false, TEXT("bag_full"), TEXT("Your inventory is full.")},
	    {"409 item_unpublished", FFakeAnswer::Json(409, R"({"detail":{"reason":"item_unpublished"}})"), false,
	     TEXT("item_unpublished"), TEXT("This item has been withdrawn from the world.")},
	    {"404 no_such_character", FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_character"}})"),
	     false, TEXT("no_such_character"), TEXT("character-service has no such character.")},
	    {"a word this build does not know",
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"not_gatherable_here"}})"), false,
	     TEXT("not_gatherable_here"), TEXT("not gatherable here")},
	    {"404 without a word", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), false, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 404 without a reason, which is not an answer about a gather; "
	          "is "
	          "the route deployed?")},
	    {"409 without a word", FFakeAnswer::Json(409, R"({"detail":{"reason":""}})"), false,
	     TEXT("unanswered"), TEXT("character-service answered HTTP 409 without ruling")},
	    {"403", FFakeAnswer::Json(403, "{}"), false, TEXT("unanswered"),
	     TEXT("character-service refused this zone's credential (HTTP 403): the token is missing, expired or "
	          "lacks the scope; a credential fault, not an outage")},
	    {"422", FFakeAnswer::Json(422, R"({"detail":[{"loc":["body","node"]}]})"), false, TEXT("unanswered"),
	     TEXT("character-service refused the request this zone sent (HTTP 422); a fault in this build")},
	    {"503 with an empty body", FFakeAnswer::Json(503, ""), false, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 503 without ruling")},
	    {"a ruling on another status", FFakeAnswer::Json(400, R"({"detail":{"reason":"bag_full"}})"), false,
	     TEXT("unanswered"),
	     TEXT("character-service refused the request this zone sent (HTTP 400); a fault in "
	          "this build")},
	};
	FFakeRoute& Route = Character->On("POST", "/characters/{}/gather");
	for (const FRow& Row : Rows)
	{
		// The character id is the same for each row, so the path cannot pick the answer. They are
		// queued in table order instead, and the loop below must press in that order.
		Route.Answer(Row.Answer);
	}
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		Fake.ClearRequests();
		Log.Clear();
		FKept Kept;
		ASSERT_TRUE(Gather(Kept));
		ASSERT_TRUE(Kept.Wait());
		EXPECT_EQ(Kept.Count, 1);
		// A re-send would also use up the next row's answer and put every later row out of step.
		EXPECT_EQ(Fake.NumRequests(), 1u) << "any answer is final";
		const FVandrelGatherOutcome& Got = Kept.Last;
		EXPECT_EQ(Got.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Got.bGranted, Row.bGranted);
		EXPECT_EQ(Got.Reason, FName(Row.Reason));
		EXPECT_EQ(Got.Sentence, FString(Row.Sentence));
		EXPECT_EQ(Got.bReplayed, Row.bReplayed);
		EXPECT_EQ(Got.MutationId, Row.MutationId);
		EXPECT_EQ(Got.Produced.Num(), Row.Rows);
		EXPECT_FALSE(Got.bRetried);
		// Holds even when the body had usable parts: the row "no item" sends quantity 2, but the
		// outcome must not show it, or a caller could hand out something that was not granted.
		if (!Row.bGranted)
		{
			EXPECT_EQ(Got.Quantity, 0);
			EXPECT_TRUE(Got.ItemId.IsNone());
		}
		// Built with the row's own status and sentence, so the log line and the outcome must use
		// the same words.
		const FString Warning =
		    NetLine("Warning",
		            FString::Printf(TEXT("gather: the gather of mat_reed_fibre at dezazar_reed_bed_1 for %s "
		                                 "answered HTTP %d -- %s"),
		                            *CharacterId, Row.Answer.Status, Row.Sentence));
		// Only unanswered gathers are logged here. The 409 with bag_full expects 0 lines, the 503
		// expects 1.
		EXPECT_EQ(Log.CountLine(Warning), FString(Row.Reason) == TEXT("unanswered") ? 1 : 0);
	}
	// One for each row, refusals included: the counter follows gathers that left, not gathers that
	// were granted.
	EXPECT_EQ(Client<UVandrelGatherClient>()->GathersSent, static_cast<int64>(std::size(Rows)));
}

// Calls the static reader directly, with no zone and no server, to pin down how it treats
// malformed rows and silence.
TEST_F(VandrelGatherClient, ProducedRowsKeepTheirOrderAndCarryNoQuality)
{
	FVandrelGatherOutcome Got;
	// The produced list mixes a row with odd values, a bare number, an object whose fields all
	// have the wrong type, and a null.
	UVandrelGatherClient::ReadGatherAnswer(
	    true, 200,
	    TEXT(
	        R"({"item_id":"mat_reed_fibre","quantity":5,"produced":[{"instance_id":"x","item_id":"mat_reed_fibre",)"
	        R"("quantity":2.9,"merged":"true","quality":4},7,{"instance_id":12,"item_id":true,"quantity":"3"},null]})"),
	    false, Got);
	// Bad rows do not take the grant away; the item and the quantity at the top level decide it.
	ASSERT_TRUE(Got.bGranted);
	EXPECT_EQ(Got.Quantity, 5);
	// A quantity of 2.9 is cut to 2, and "3" as text becomes 0. The number 12 as an instance id
	// and true as an item id are read as empty. The three unusable entries stay as blank rows, so
	// four entries give four rows in their original order.
	const TArray<FVandrelCraftProduced> Expected = {
	    Row(TEXT("x"), Reed, 2, false), // a quality in the answer is not read; "true" as text is not true
	    Row(TEXT(""), FName(), 0, false), Row(TEXT(""), FName(), 0, false), Row(TEXT(""), FName(), 0, false)};
	EXPECT_EQ(Got.Produced, Expected);

	// Reuses the outcome that still holds a grant, so the reader must clear it as well as fill it.
	// The first argument says nothing answered, which overrides the 502, the body that looks like
	// a grant, and the true that follows it.
	UVandrelGatherClient::ReadGatherAnswer(false, 502, TEXT("{\"item_id\":\"x\",\"quantity\":1}"), true, Got);
	EXPECT_EQ(Got.HttpStatus, 0) << "nothing answered";
	EXPECT_FALSE(Got.bGranted);
	EXPECT_FALSE(Got.bReplayed);
	EXPECT_EQ(Got.Reason, FName(TEXT("unanswered")));
	EXPECT_EQ(Got.Sentence, FString(TEXT("character-service did not answer, twice")));
	// The word is matched without regard to case.
	EXPECT_EQ(UVandrelGatherClient::DescribeServiceRefusal(TEXT("BAG_FULL")),
	          FString(TEXT("Your inventory is full.")));
	EXPECT_EQ(UVandrelGatherClient::DescribeServiceRefusal(TEXT("")),
	          FString(TEXT("character-service refused without a reason.")));
}

// Two gathers against one script: the first is answered on its re-send, the second not at all.
TEST_F(VandrelGatherClient, OneSilenceIsSentOnceMoreUnderTheSameKeyWithTheBearerAsItIsThen)
{
	Start();
	// The first gather uses up the silence and the grant. The last entry then has to cover both
	// sends of the second gather.
	Character->On("POST", "/characters/{}/gather")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, Grant))
	    .Answer(FFakeAnswer::Never());
	const FString Retry =
	    NetLine("Warning", TEXT("gather: character-service did not answer the gather of mat_reed_fibre at "
	                            "dezazar_reed_bed_1 for ") +
	                           CharacterId + TEXT("; retrying once under the same key"));

	FKept Kept;
	ASSERT_TRUE(Gather(Kept));
	// Makes sure the first send has arrived with the old token before the file changes. The
	// timeout is noticed only while frames tick, so the new token is in place before the re-send
	// is built.
	ASSERT_TRUE(Fake.WaitForRequests(1, std::chrono::seconds(10)));
	// The token is rotated while the first send waits: the re-send carries the new one.
	WriteFile("character.token", "tok-rotated", Stamp(2));
	ASSERT_TRUE(Kept.Wait());
	EXPECT_EQ(Kept.Count, 1);
	std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	// Body, path and key must all be repeated, so that the service can recognise the same gather
	// and not grant it twice. Only the bearer may differ.
	EXPECT_EQ(Sent[1].Body, Sent[0].Body);
	EXPECT_EQ(Sent[1].Path, Sent[0].Path);
	EXPECT_EQ(Sent[1].Header("Idempotency-Key"), Key.ToUtf8());
	EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-borrowed");
	EXPECT_EQ(Sent[1].Header("Authorization"), "Bearer tok-rotated");
	EXPECT_TRUE(Kept.Last.bGranted);
	EXPECT_TRUE(Kept.Last.bRetried);
	EXPECT_EQ(Log.CountLine(Retry), 1);

	// Silence twice: unanswered, retried, and a third send never goes.
	Fake.ClearRequests();
	Log.Clear();
	FKept Twice;
	ASSERT_TRUE(Gather(Twice));
	ASSERT_TRUE(Twice.Wait());
	// Extra frames after the completion give a third send the chance to show itself.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Twice.Count, 1);
	EXPECT_EQ(Fake.NumRequests(), 2u);
	EXPECT_FALSE(Twice.Last.bGranted);
	EXPECT_TRUE(Twice.Last.bRetried);
	EXPECT_EQ(Twice.Last.HttpStatus, 0);
	EXPECT_EQ(Twice.Last.Reason, FName(TEXT("unanswered")));
	EXPECT_EQ(Twice.Last.Sentence, FString(TEXT("character-service did not answer, twice")));
	EXPECT_EQ(Log.CountLine(Retry), 1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Warning", TEXT("gather: the gather of mat_reed_fibre at dezazar_reed_bed_1 "
	                                          "for ") +
	                                         CharacterId +
	                                         TEXT(" answered HTTP 0 -- character-service did not answer, "
	                                              "twice"))),
	    1);
	// Two gathers took four sends, so the counter goes up once per gather and a re-send does not
	// add to it.
	EXPECT_EQ(Client<UVandrelGatherClient>()->GathersSent, 2);
}

// Goes through the causes in turn: a missing argument, an unusable token, a request the HTTP
// module will not start. It then shows that the same client recovers.
TEST_F(VandrelGatherClient, APressThatCannotLeaveAnswersFalseAndNeverCompletes)
{
	UVandrelGatherClient* Gatherer = Start();
	struct FCase
	{
		const char* Name;
		FString Id;
		FName Item;
		FName Node;
		FString WithKey;
	};
	const FCase Cases[] = {
	    {"no key", CharacterId, Reed, ReedBed, TEXT("")},
	    {"no character", TEXT(""), Reed, ReedBed, Key},
	    {"no item", CharacterId, FName(), ReedBed, Key},
	    {"no node", CharacterId, Reed, FName(), Key},
	};
	// Shared by all the refused presses and checked once near the end, so a late completion of any
	// of them would show.
	FKept Kept;
	for (const FCase& Case : Cases)
	{
		EXPECT_FALSE(Gather(Kept, Case.Id, Case.Item, Case.Node, Case.WithKey)) << Case.Name;
	}

	// No usable token: the file is re-read first, and then refused.
	WriteFile("character.token", " \n", Stamp(3));
	EXPECT_FALSE(Gather(Kept));
	EXPECT_EQ(Gatherer->DescribeWhyNotSent(), FString(VandrelNotSent::NoCharacterServiceToken));
	// A good token goes back first, so that the next refusal can only come from the HTTP module.
	WriteFile("character.token", "tok-back", Stamp(4));

	// The HTTP module will not start it (here its request filter allows no
	// loopback): false as well, and the sentence names the module.
	FHttpManager& Http = FHttpModule::Get().GetHttpManager();
	// The filter belongs to the HTTP module, which the whole process shares, so it is kept here to
	// be put back. The checks before that are EXPECT, not ASSERT: a failing ASSERT would leave the
	// function and pass the narrow filter on to later tests.
	const FURLRequestFilter Before = Http.GetURLRequestFilter();
	FURLRequestFilter::FRequestMap OnlyTheRealm;
	// Allows a single https host, which shuts out the plain loopback address of the fake server.
	OnlyTheRealm.Add(TEXT("https"), TArray<FString>{TEXT("vandrel.example")});
	Http.SetURLRequestFilter(FURLRequestFilter(OnlyTheRealm));
	EXPECT_FALSE(Gather(Kept));
	EXPECT_EQ(
	    Gatherer->DescribeWhyNotSent(),
	    FString(TEXT("the HTTP module would not start the request (its Warning line says why: an address it "
	                 "cannot send to, or one its request filter refuses), so nothing left this zone")));
	Http.SetURLRequestFilter(Before);
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Kept.Count, 0) << "a press that did not leave is never answered";
	EXPECT_EQ(Fake.NumRequests(), 0u);
	// A press is counted only once its request has started; none of those above got that far.
	EXPECT_EQ(Gatherer->GathersSent, 0);
	EXPECT_EQ(Log.CountContaining(TEXT("gather:")), 0) << "the caller words and logs it";

	// Once it can leave again, it does, and the sentence is the frame's own.
	Character->On("POST", "/characters/{}/gather").Answer(FFakeAnswer::Json(200, Grant));
	// Uses the same client and the same key as the refused presses, so an earlier refusal must
	// leave nothing behind that blocks a later one.
	ASSERT_TRUE(Gather(Kept));
	ASSERT_TRUE(Kept.Wait());
	EXPECT_EQ(Kept.Last.Sentence, FString());
	EXPECT_EQ(Fake.NumRequests(), 1u);
	EXPECT_EQ(Fake.GetRequests()[0].Header("Authorization"), "Bearer tok-back");
	// After a gather that did leave, the earlier causes must not be reported any more. With the
	// token good and the filter restored there is nothing to name, so the fallback sentence
	// appears.
	EXPECT_EQ(
	    Gatherer->DescribeWhyNotSent(),
	    FString(TEXT("no cause this class can see -- Gather and DescribeWhyNotSent disagree, which is a bug "
	                 "in VandrelGatherClient")));
}

// Stops the zone while a request is under way and checks that its answer completes nothing and
// causes no re-send.
TEST_F(VandrelGatherClient, AnAnswerAfterTheClientIsGoneReachesNobody)
{
	Start();
	// The 0.2 seconds keep the request open long enough to stop the zone, yet stay below the 0.5
	// second timeout, so what arrives late is a real grant and not a silence.
	Character->On("POST", "/characters/{}/gather").Answer(FFakeAnswer::Json(200, Grant).WithDelay(0.2));
	FKept Kept;
	ASSERT_TRUE(Gather(Kept));
	// The request must have reached the server before the zone stops, or the test would not cover
	// an answer in flight.
	ASSERT_TRUE(Fake.WaitForRequests(1, std::chrono::seconds(10)));
	StopZone();
	FHttpManager& Http = FHttpModule::Get().GetHttpManager();
	// Waits until the HTTP module has finished with the request. Without this the count could be
	// read as 0 simply because the answer had not come in yet.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Http] { return Http.GetNumRequestsOnTheWire() == 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Kept.Count, 0);
	// Still the one original send: the end of the zone must not be taken for a silence that calls
	// for another.
	EXPECT_EQ(Fake.NumRequests(), 1u);
}
} // namespace
