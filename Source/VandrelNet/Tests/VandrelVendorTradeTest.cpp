// The craft client's vendor trades in a dedicated zone, against a loopback
// character-service: the exact bodies and requests of a purchase and a sale,
// the reading of traded answers and of every refusal and status, the trades
// that never leave, the single re-send and the trade counters.

#include "VandrelCharacterServiceTestSupport.h"
#include "VandrelCraftClient.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The id every trade is made for unless a test passes its own; it becomes the `{}` of the scripted
// paths `/characters/{}/vendor-sales` and `/characters/{}/vendor-purchases`.
const FString CharacterId = TEXT("6b7c1f2e-1111-4a2b-8c3d-000000000001");
const FName Harbour(TEXT("vend_dezazar_harbour"));
const FName Hide(TEXT("mat_marsh_hide"));
const FName Reed(TEXT("mat_reed_fibre"));
const FString Stack = TEXT("6b7c1f2e-1111-4a2b-8c3d-000000000001");
// Default key of both helpers below. A purchase is also sent under it, although its text says
// sell, so the client takes the key as it comes and does not match it against the operation.
const FString Key = TEXT("vendor_sell-dezazar-3");

using FKept = TKept<FVandrelTradeOutcome>;
using V = EVandrelWriteVerdict;

// Each test calls Start() first, scripts answers on the fake Character service, then trades
// through Sell or Buy and waits on an FKept, which holds the last outcome and the number of
// completions. Sell and Buy look the client up again by type, so they reach the same one whose
// counters Start() handed back.
class VandrelVendorTrade : public FCharacterServiceTest
{
protected:
	// The short timeout matters to the test whose service stays silent: every unanswered delivery
	// there costs one full timeout before the client moves on.
	UVandrelCraftClient* Start()
	{
		StartWith(ZoneSection("VandrelCraftClient", {{"RequestTimeoutSeconds", "0.5"}}));
		return Client<UVandrelCraftClient>();
	}
	// Returns whether the trade left, not whether it succeeded. On true the outcome arrives later
	// through the delegate, so callers assert the result before they call Wait(); on false the
	// delegate is never run and there is nothing to wait for.
	bool Sell(FKept& Kept, const FString& WithKey = Key, const FString& Id = CharacterId)
	{
		return Client<UVandrelCraftClient>()->SellToVendor(Id, Harbour, Stack, 1, WithKey,
		                                                   Kept.Delegate<FVandrelTradeComplete>());
	}
	// A purchase names an item from the counter's shelf where a sale names a stack in the bag. The
	// quantity is 2 here and 1 in Sell, so the two bodies differ in every field but the vendor.
	bool Buy(FKept& Kept, const FString& WithKey = Key, const FString& Id = CharacterId)
	{
		return Client<UVandrelCraftClient>()->BuyFromVendor(Id, Harbour, Hide, 2, WithKey,
		                                                    Kept.Delegate<FVandrelTradeComplete>());
	}
	static FString Address(const FLoopbackService& Service) { return Utf(Service.GetBaseUrl()); }
};

TEST_F(VandrelVendorTrade, ASaleAndAPurchasePostTheirExactBodiesAndReadWhatWasTraded)
{
	// The bodies are pinned as whole strings, so field order and the absence of spaces count.
	// Further down the sent requests are compared with these same functions, which ties the
	// literal text here to what goes over the wire.
	EXPECT_EQ(UVandrelCraftClient::SaleBody(Harbour, Stack, 1),
	          FString(TEXT(R"({"vendor_id":"vend_dezazar_harbour","instance_id":"6b7c1f2e-1111-4a2b-8c3d-)"
	                       R"(000000000001","quantity":1})")));
	EXPECT_EQ(
	    UVandrelCraftClient::PurchaseBody(Harbour, Hide, 2),
	    FString(TEXT(R"({"vendor_id":"vend_dezazar_harbour","item_id":"mat_marsh_hide","quantity":2})")));
	// An unset FName turns into the text "None" when converted plainly, and that would look like a
	// real id to the service.
	EXPECT_EQ(UVandrelCraftClient::PurchaseBody(FName(), FName(), 1),
	          FString(TEXT(R"({"vendor_id":"","item_id":"","quantity":1})")))
	    << "an unset name is empty, never None";

	UVandrelCraftClient* Crafts = Start();
	// The answer holds more than the client keeps: `id`, `content_version` and `taken` have no
	// counterpart in the expected outcome below, and they must not make the answer unreadable.
	Character->On("POST", "/characters/{}/vendor-sales")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"id":"t-1","vendor_id":"vend_dezazar_harbour","item_id":"mat_reed_fibre",)"
	             R"("quantity":1,"unit_price_seen":3,"settle_copper":3,"mutation_id":17,)"
	             R"("content_version":90,"taken":true})"));
	// The numbers show that nothing is recomputed: 2 pieces at 30 would come to 60, yet the client
	// must report the settle of -30 that the service stated. The `produced` row is likewise taken
	// as given, though it names another item than the one bought.
	Character->On("POST", "/characters/{}/vendor-purchases")
	    .Answer(FFakeAnswer::Json(200,
	                              R"({"item_id":"mat_marsh_hide","quantity":2,"unit_price_seen":30,)"
	                              R"("settle_copper":-30,"mutation_id":18,"produced":[{"instance_id":"p",)"
	                              R"("item_id":"mat_reed_fibre","quantity":1,"merged":true,"quality":1}]})"));
	FKept Sold;
	ASSERT_TRUE(Sell(Sold));
	ASSERT_TRUE(Sold.Wait());
	// Sent only after the sale has completed, so that Sent[0] is surely the sale and Sent[1] the
	// purchase.
	FKept Bought;
	ASSERT_TRUE(Buy(Bought, TEXT("vendor_buy-dezazar-4")));
	ASSERT_TRUE(Bought.Wait());
	EXPECT_EQ(Sold.Count, 1);
	EXPECT_EQ(Bought.Count, 1);

	const std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	EXPECT_EQ(Sent[0].Path, "/characters/" + CharacterId.ToUtf8() + "/vendor-sales");
	EXPECT_EQ(Sent[1].Path, "/characters/" + CharacterId.ToUtf8() + "/vendor-purchases");
	EXPECT_EQ(Utf(Sent[0].Body), UVandrelCraftClient::SaleBody(Harbour, Stack, 1));
	EXPECT_EQ(Utf(Sent[1].Body), UVandrelCraftClient::PurchaseBody(Harbour, Hide, 2));
	for (const FFakeRequest& Request : Sent)
	{
		EXPECT_EQ(Request.Method, "POST");
		// The whole list is compared, so a header added to or dropped from trades fails here even
		// if its value is harmless.
		EXPECT_EQ(HeaderNames(Request),
		          (std::vector<std::string>{"Accept", "Authorization", "Content-Type", "Idempotency-Key"}));
		EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-borrowed");
		EXPECT_EQ(Request.Header("Content-Type"), "application/json");
	}
	EXPECT_EQ(Sent[0].Header("Idempotency-Key"), Key.ToUtf8());

	// Built field by field from the sale's answer. What is not set here, VendorId among it, stays
	// at its default in the expected value. bHasMutationId goes with MutationId, so that a claim
	// that was read can be told from a number nobody filled in.
	FVandrelVendorAnswer Sale;
	Sale.Operation = EVandrelVendorOperation::Sell;
	Sale.ItemId = Reed;
	Sale.Quantity = 1;
	Sale.UnitPriceSeen = 3;
	Sale.SettleCopper = 3;
	Sale.MutationId = 17;
	Sale.bHasMutationId = true;
	// The two closing flags are the retry and replay marks: both false, because the first delivery
	// was answered and the answer had no replay header.
	FVandrelTradeOutcome Expected{V::Done, 200, Sale, false, false};
	EXPECT_EQ(Sold.Last, Expected) << Sold.Last.ToDebugString().ToUtf8();

	const FVandrelVendorAnswer& Purchase = Bought.Last.Answer;
	EXPECT_EQ(Bought.Last.Verdict, V::Done);
	EXPECT_EQ(Purchase.Operation, EVandrelVendorOperation::Buy);
	// The sign is seen from the player's purse: +3 for the sale above, -30 for this purchase.
	EXPECT_EQ(Purchase.SettleCopper, -30) << "the player pays";
	EXPECT_EQ(Purchase.MutationId, 18);
	EXPECT_EQ(Purchase.Produced,
	          (TArray<FVandrelCraftProduced>{FVandrelCraftProduced{TEXT("p"), Reed, 1, true, 1}}))
	    << "a purchase's row keeps its quality";
	// Sales and purchases share one set of counters, so one of each makes 2.
	EXPECT_EQ(Crafts->TradesRecorded, 2);
	EXPECT_EQ(Log.CountLine(
	              NetLine("", TEXT("crafts: the sell at /vendor-sales for ") + CharacterId +
	                              TEXT(" answered HTTP 200: 1 x mat_reed_fibre at 3 copper each, settle 3 "
	                                   "under mutation 17, key ") +
	                              Key)),
	          1);

	// What the zone put into the answer (its attempt, operation and vendor) stays.
	FVandrelVendorAnswer Asked;
	// ReadTradeAnswer fills the object it is handed instead of starting a new one. The JSON below
	// names no attempt, operation or vendor, so a reader that reset the object first would lose
	// these three.
	Asked.Attempt = 2;
	Asked.Operation = EVandrelVendorOperation::Sell;
	Asked.VendorId = Harbour;
	EXPECT_EQ(UVandrelCraftClient::ReadTradeAnswer(true, 200,
	                                               Utf(R"({"item_id":"mat_reed_fibre","quantity":1,)"
	                                                   R"("unit_price_seen":3,"settle_copper":3,)"
	                                                   R"("mutation_id":17})"),
	                                               Asked),
	          V::Done);
	EXPECT_EQ(Asked.Attempt, 2);
	EXPECT_EQ(Asked.Operation, EVandrelVendorOperation::Sell);
	EXPECT_EQ(Asked.VendorId, Harbour);
	EXPECT_EQ(Asked.SettleCopper, 3);
	EXPECT_EQ(Asked.MutationId, 17);
	// An empty Reason is what marks a trade that happened. The Done verdict alone does not, since
	// a 200 that could not be read is Done as well, with the reason `unanswered`.
	EXPECT_TRUE(Asked.Reason.IsNone());
}

// Every row's answer is queued on one route before the first sale leaves, and the sales then run
// in the same order, so row N meets answer N. A single unexpected re-send would use up the next
// row's answer and shift all that follow.
TEST_F(VandrelVendorTrade, EveryAnswerThatTradedNothingIsAFreshRefusalWithItsSentence)
{
	UVandrelCraftClient* Crafts = Start();
	struct FRow
	{
		const char* Name;
		FFakeAnswer Answer;
		V Verdict;
		const TCHAR* Reason;
		const TCHAR* Sentence;
		// It also selects the log line to expect: a row without a level expects the line that
		// carries reason and sentence, a row with "Error" one of the two fault lines further down.
		const char* Level; // of the client's line
	};
	const auto NotRead = [](const TCHAR* Why)
	{
		return FString::Printf(
		    TEXT("character-service answered 200 and this zone could not read it (%s); the bag "
		         "is being re-read and the claim, if any, is left to economy's sweep"),
		    Why);
	};
	// These strings must be declared before the table and stay unchanged while it is used, because
	// the rows keep bare pointers into their buffers.
	const FString NoClaim = NotRead(TEXT("no numeric `mutation_id`"));
	const FString NoCopper = NotRead(TEXT("no numeric `settle_copper`"));
	const FString NoItem = NotRead(TEXT("no `item_id`"));
	const FString NotJson = NotRead(TEXT("the body is not JSON"));
	// The verdict follows the status alone: 200 and 204 are Done, 401, 404, 409 and 422 Final, 500
	// and 503 RetryLater. The reason is stricter. A claim sent as the text "17" counts as no
	// claim, and of the 503s only `no_quality_rows` in exactly these letters is taken as a ruling;
	// the craft's word and the capitals both end as `unanswered`.
	const FRow Rows[] = {
	    {"200 without a claim",
	     FFakeAnswer::Json(
	         200, R"({"item_id":"mat_reed_fibre","quantity":1,"unit_price_seen":3,"settle_copper":3})"),
	     V::Done, TEXT("unanswered"), *NoClaim, "Error"},
	    {"200 with a claim as text",
	     FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","settle_copper":3,"mutation_id":"17"})"),
	     V::Done, TEXT("unanswered"), *NoClaim, "Error"},
	    {"200 without copper", FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","mutation_id":17})"),
	     V::Done, TEXT("unanswered"), *NoCopper, "Error"},
	    {"200 without an item",
	     FFakeAnswer::Json(200, R"({"item_id":"","settle_copper":3,"mutation_id":17})"), V::Done,
	     TEXT("unanswered"), *NoItem, "Error"},
	    {"200 that is a page", FFakeAnswer::Text(200, "<html>", "text/html"), V::Done, TEXT("unanswered"),
	     *NotJson, "Error"},
	    {"409 insufficient funds",
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"insufficient_funds","balance":26,"price":30}})"),
	     V::Final, TEXT("insufficient_funds"), TEXT("you have 26 copper and this costs 30"), ""},
	    {"404 without a word", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), V::Final,
	     TEXT("unanswered"),
	     TEXT("character-service answered HTTP 404 without a reason: the vendor route is not in the deployed "
	          "image "
	          "(copper's arcs A and B), so nothing was traded"),
	     ""},
	    {"503 no_quality_rows",
	     FFakeAnswer::Json(503, R"({"detail":{"reason":"no_quality_rows","quality":3}})"), V::RetryLater,
	     TEXT("no_quality_rows"),
	     TEXT("character-service cannot price a rank 3 object (its crafting_quality row is unreadable); "
	          "nothing was "
	          "sold"),
	     "Error"},
	    {"503 no_roll_secret is the craft's",
	     FFakeAnswer::Json(503, R"({"detail":{"reason":"no_roll_secret"}})"), V::RetryLater,
	     TEXT("unanswered"),
	     TEXT("character-service answered HTTP 503 without ruling on the trade; the bag is being re-read in "
	          "case it "
	          "landed"),
	     "Error"},
	    {"503 in capitals", FFakeAnswer::Json(503, R"({"detail":{"reason":"NO_QUALITY_ROWS","quality":3}})"),
	     V::RetryLater, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 503 without ruling on the trade; the bag is being re-read in "
	          "case it "
	          "landed"),
	     "Error"},
	    {"401", FFakeAnswer::Json(401, "{}"), V::Final, TEXT("unanswered"),
	     TEXT("character-service refused this zone's credential (HTTP 401); nothing was traded. A fault on "
	          "the zone "
	          "host, not yours"),
	     "Error"},
	    {"422", FFakeAnswer::Json(422, R"({"detail":[{"loc":["body","quantity"]}]})"), V::Final,
	     TEXT("unanswered"),
	     TEXT("character-service refused the request this zone sent (HTTP 422); nothing was traded. A fault "
	          "in this "
	          "build, not yours"),
	     "Error"},
	    {"204", FFakeAnswer::Json(204, ""), V::Done, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 204 without ruling on the trade; the bag is being re-read in "
	          "case it "
	          "landed"),
	     "Error"},
	    {"500", FFakeAnswer::Json(500, "oops"), V::RetryLater, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 500 without ruling on the trade; the bag is being re-read in "
	          "case it "
	          "landed"),
	     "Error"},
	};
	FFakeRoute& Route = Character->On("POST", "/characters/{}/vendor-sales");
	for (const FRow& Row : Rows)
	{
		Route.Answer(Row.Answer);
	}
	// Indexed by the verdict's number, so it relies on Done, Final and RetryLater being 0, 1 and
	// 2. A verdict numbered 3 or more would write past the end, and a reordering would compare the
	// wrong counters below.
	int64 Counted[3] = {};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		// Requests and log are emptied for each row, so the counts of 1 below speak of this row
		// only. The answers queued on the route are not touched by this.
		Fake.ClearRequests();
		Log.Clear();
		FKept Kept;
		ASSERT_TRUE(Sell(Kept));
		ASSERT_TRUE(Kept.Wait());
		EXPECT_EQ(Kept.Count, 1);
		EXPECT_EQ(Fake.NumRequests(), 1u) << "any answer is final";
		const FVandrelTradeOutcome& Got = Kept.Last;
		EXPECT_EQ(Got.Verdict, Row.Verdict);
		EXPECT_EQ(Got.HttpStatus, Row.Answer.Status);
		// Built with no item and quantity 0, although several of the 200 bodies do name
		// `mat_reed_fibre`. Whatever was read before the fault was found must not stay in the
		// answer, or a half-read trade would look like one that happened.
		EXPECT_EQ(Got.Answer, FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Sell, FName(), 0,
		                                                    FName(Row.Reason), Row.Sentence))
		    << Got.Answer.ToDebugString().ToUtf8();
		++Counted[static_cast<int32>(Row.Verdict)];
		const FString Prefix = TEXT("crafts: the sell at /vendor-sales for ") + CharacterId;
		if (FString(Row.Level).IsEmpty())
		{
			EXPECT_EQ(
			    Log.CountLine(NetLine("", FString::Printf(TEXT("%s answered HTTP %d: %s -- %s"), *Prefix,
			                                              Row.Answer.Status, Row.Reason, Row.Sentence))),
			    1);
		}
		else if (Row.Answer.Status == 401)
		{
			// A 401 has its own line because the cure lies with the token file: the line names
			// that file and says the next call reads it again.
			EXPECT_EQ(
			    Log.CountLine(NetLine(
			        "Error", Prefix +
			                     TEXT(" answered HTTP 401. The token this zone holds is not accepted, or "
			                          "does not carry character:write_state. A credential fault, not an "
			                          "outage; nothing was traded. The next call re-reads ") +
			                     File("character.token") + TEXT("."))),
			    1);
		}
		else
		{
			// Quotes the body as received, whether the status was wrong or a 200 could not be
			// read. For the 204 the body is empty, so the line stops after the colon and its
			// space.
			EXPECT_EQ(Log.CountLine(NetLine(
			              "Error", FString::Printf(
			                           TEXT("%s answered HTTP %d, which is not an answer about a trade: %s"),
			                           *Prefix, Row.Answer.Status, *Utf(Row.Answer.Body)))),
			          1);
		}
	}
	// The counters go by verdict, not by whether copper moved: the table's 14 rows give 6 Done, 4
	// Final and 4 RetryLater, so the unreadable 200s and the 204 count as recorded.
	EXPECT_EQ(Crafts->TradesRecorded, Counted[0]);
	EXPECT_EQ(Crafts->TradesRefused, Counted[1]);
	EXPECT_EQ(Crafts->TradesUnanswered, Counted[2]);
	EXPECT_EQ(Crafts->CraftsRecorded + Crafts->CraftsRefused + Crafts->CraftsUnanswered, 0)
	    << "trades are counted beside the crafts";
}

TEST_F(VandrelVendorTrade, EachTradeRefusalWordHasItsSentenceWithTheDetailsValues)
{
	Start();
	// Each Detail is the inside of the `detail` object. Most rows put its values into a fixed
	// sentence. `Insufficient_Funds` shows that a 409's word is matched whatever its case, unlike
	// the 503's. An unknown word is passed on as its own sentence, and a value that is absent
	// leaves a gap, as in "that stack is , not in your bag".
	const struct
	{
		const char* Detail;
		const TCHAR* Sentence;
	} Words[] = {
	    {R"("reason":"no_such_character")", TEXT("character-service has no such character")},
	    {R"("reason":"no_such_vendor","vendor_id":"vend_x")", TEXT("there is no counter vend_x")},
	    {R"("reason":"vendor_unpublished","vendor_id":"vend_x")", TEXT("the counter vend_x is not open")},
	    {R"("reason":"no_such_instance")", TEXT("that stack is not in your bag any more")},
	    {R"("reason":"not_in_bag","location":"equipped")", TEXT("that stack is equipped, not in your bag")},
	    {R"("reason":"quantity_exceeds_stack","held":2,"asked":5)", TEXT("you hold 2 and asked to sell 5")},
	    {R"("reason":"unsellable","item_id":"qst_seal")", TEXT("the counter does not buy qst_seal")},
	    {R"("reason":"not_in_stock","vendor_id":"vend_x","item_id":"mat_marsh_hide")",
	     TEXT("vend_x does not shelve mat_marsh_hide")},
	    {R"("reason":"item_unpublished","item_id":"mat_marsh_hide")",
	     TEXT("mat_marsh_hide is not published")},
	    {R"("reason":"Insufficient_Funds","balance":26,"price":30)",
	     TEXT("you have 26 copper and this costs 30")},
	    {R"("reason":"bag_full","needed":1,"free":0)",
	     TEXT("the bag is full: this needs 1 free slot(s) and there are 0")},
	    {R"("reason":"no_quality_rows","quality":3)",
	     TEXT("character-service cannot price a rank 3 object (its crafting_quality row is unreadable); "
	          "nothing was "
	          "sold")},
	    {R"("reason":"counter_closed_for_lunch")", TEXT("counter_closed_for_lunch")},
	    {R"("reason":"not_in_bag")", TEXT("that stack is , not in your bag")},
	};
	FFakeRoute& Route = Character->On("POST", "/characters/{}/vendor-sales");
	for (const auto& Word : Words)
	{
		// The first row, for example, becomes `{"detail":{"reason":"no_such_character"}}`. All go
		// out as 409, even `no_quality_rows`, because the sentence depends on the word and not on
		// the status.
		Route.Answer(FFakeAnswer::Json(409, std::string(R"({"detail":{)") + Word.Detail + "}}"));
	}
	for (const auto& Word : Words)
	{
		SCOPED_TRACE(Word.Detail);
		FKept Kept;
		ASSERT_TRUE(Sell(Kept));
		ASSERT_TRUE(Kept.Wait());
		EXPECT_EQ(Kept.Last.Answer.Detail, FString(Word.Sentence));
		// The unknown word must still leave a reason behind, since an empty one would read as a
		// completed trade.
		EXPECT_FALSE(Kept.Last.Answer.Reason.IsNone());
	}
	EXPECT_EQ(UVandrelCraftClient::TradeRefusalSentence(TEXT(""), nullptr),
	          FString(TEXT("the service refused without a reason")));
	// Without a detail object the numbers fall back to 0 and the sentence is still built, so a
	// null pointer is valid input here.
	EXPECT_EQ(UVandrelCraftClient::TradeRefusalSentence(TEXT("bag_full"), nullptr),
	          FString(TEXT("the bag is full: this needs 0 free slot(s) and there are 0")));
}

TEST_F(VandrelVendorTrade, ATradeThatCannotLeaveAnswersFalseAndNeverCompletes)
{
	UVandrelCraftClient* Crafts = Start();
	FKept Kept;
	// Key and character id are both empty, and only the key is reported. The two spaces in "for
	// with" are where the id would stand.
	EXPECT_FALSE(Sell(Kept, TEXT(""), TEXT("")));
	EXPECT_EQ(Log.CountLine(NetLine(
	              "Error", TEXT("crafts: refusing to send a sale of ") + Stack +
	                           TEXT(" at vend_dezazar_harbour for  with an EMPTY idempotency key; the "
	                                "game mode must mint one per act"))),
	          1)
	    << "the key is looked at first";
	EXPECT_FALSE(Buy(Kept, TEXT("")));
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("crafts: refusing to send a purchase of mat_marsh_hide at "
	                                        "vend_dezazar_harbour for ") +
	                                       CharacterId +
	                                       TEXT(" with an EMPTY idempotency key; the game mode must mint one "
	                                            "per act"))),
	    1);
	// With a key present, the lack of a character is reported only as Verbose, whereas an empty
	// key is an Error because it is the caller's mistake.
	EXPECT_FALSE(Buy(Kept, Key, TEXT("")));
	EXPECT_EQ(Log.CountLine(NetLine("Verbose", TEXT("crafts: not attempting a purchase -- no character id"))),
	          1);

	// Removing the file is enough: the token used so far is not held on to, and the next trade
	// already finds none.
	DeleteFile("character.token");
	EXPECT_FALSE(Sell(Kept));
	EXPECT_EQ(
	    Log.CountLine(NetLine("Verbose", TEXT("crafts: not attempting a sale -- this zone holds no service "
	                                          "token"))),
	    1);
	EXPECT_EQ(Crafts->DescribeWhyNotSent(CharacterId), FString(VandrelNotSent::NoServiceToken));

	// The token comes back: the bearer is re-read before the next trade.
	WriteFile("character.token", "tok-back", Stamp(4));
	Character->On("POST", "/characters/{}/vendor-purchases")
	    .Answer(FFakeAnswer::Json(409, R"({"detail":{}})"));
	// A second FKept, so that Kept still shows 0 at the end and proves that none of the four
	// trades that returned false ever completed.
	FKept Sent;
	ASSERT_TRUE(Buy(Sent));
	ASSERT_TRUE(Sent.Wait());
	ASSERT_EQ(Fake.NumRequests(), 1u);
	EXPECT_EQ(Fake.GetRequests()[0].Header("Authorization"), "Bearer tok-back");
	EXPECT_EQ(Kept.Count, 0);
	// Only the purchase that left is counted. Its 409 with an empty detail is an answer all the
	// same.
	EXPECT_EQ(Crafts->TradesRecorded + Crafts->TradesRefused + Crafts->TradesUnanswered, 1);
}

TEST_F(VandrelVendorTrade, OneSilenceIsSentOnceMoreUnderTheSameKeyAndTwiceIsCountedOnce)
{
	UVandrelCraftClient* Crafts = Start();
	// The script covers both halves: silence and then a replayed answer for the first sale,
	// silence for the second. The last entry is served to both deliveries of the second sale,
	// since the fake goes on repeating it.
	Character->On("POST", "/characters/{}/vendor-sales")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","quantity":1,"unit_price_seen":3,)"
	                                   R"("settle_copper":3,"mutation_id":17})")
	                .WithHeader("Idempotency-Replayed", "true"))
	    .Answer(FFakeAnswer::Never());
	const FString Retry =
	    NetLine("Warning", TEXT("crafts: character-service did not answer the sell at /vendor-sales "
	                            "for ") +
	                           CharacterId + TEXT("; retrying once under the same key"));
	FKept Kept;
	ASSERT_TRUE(Sell(Kept));
	// The token may change only once the first delivery has arrived, otherwise that one would
	// already carry the new bearer. The write then has to land before the half-second timeout
	// starts the second delivery.
	ASSERT_TRUE(Fake.WaitForRequests(1, std::chrono::seconds(10)));
	WriteFile("character.token", "tok-rotated", Stamp(2));
	ASSERT_TRUE(Kept.Wait());
	std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	// Same body and same key let the service recognise the repeat and trade only once. The bearer
	// is the one thing read afresh, so a token rotated in between does not spoil the retry.
	EXPECT_EQ(Sent[1].Body, Sent[0].Body);
	EXPECT_EQ(Sent[1].Header("Idempotency-Key"), Key.ToUtf8());
	EXPECT_EQ(Sent[1].Header("Authorization"), "Bearer tok-rotated");
	// The two flags have different sources: bRetried is the client's own knowledge that it sent
	// twice, bReplayed comes from the `Idempotency-Replayed` header.
	EXPECT_TRUE(Kept.Last.bRetried);
	EXPECT_TRUE(Kept.Last.bReplayed);
	EXPECT_TRUE(Kept.Last.Answer.bReplayed) << "the answer carries the header's word too";
	EXPECT_EQ(Kept.Last.Answer.MutationId, 17);
	EXPECT_EQ(Log.CountLine(Retry), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("(a replay; nothing traded again)")), 1);

	Fake.ClearRequests();
	Log.Clear();
	FKept Twice;
	ASSERT_TRUE(Sell(Twice));
	ASSERT_TRUE(Twice.Wait());
	EXPECT_EQ(Twice.Count, 1);
	// Two deliveries and no third: the re-send is not repeated when it meets silence too.
	EXPECT_EQ(Fake.NumRequests(), 2u);
	EXPECT_EQ(Twice.Last.Verdict, V::RetryLater);
	// No response means no status, hence 0. The sentence stays guarded about the outcome because a
	// delivery that timed out may still have been carried out.
	EXPECT_EQ(Twice.Last.HttpStatus, 0);
	EXPECT_TRUE(Twice.Last.bRetried);
	EXPECT_EQ(Twice.Last.Answer.Reason, FName(TEXT("unanswered")));
	EXPECT_EQ(
	    Twice.Last.Answer.Detail,
	    FString(TEXT("character-service did not answer, twice; nothing was traded unless the second delivery "
	                 "landed, and the bag is being re-read")));
	EXPECT_EQ(Log.CountLine(Retry), 1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("crafts: character-service at ") + Address(*Character) +
	                                       TEXT(" could not be reached, twice, for the sell at /vendor-sales "
	                                            "for ") +
	                                       CharacterId + TEXT(" under key ") + Key +
	                                       TEXT(". Nothing was traded unless the second delivery landed; the "
	                                            "bag is re-read."))),
	    1);
	// Counted per trade and not per delivery: four requests went out, one trade ended in a
	// replayed answer and one in silence.
	EXPECT_EQ(Crafts->TradesRecorded, 1);
	EXPECT_EQ(Crafts->TradesUnanswered, 1);
}
} // namespace
