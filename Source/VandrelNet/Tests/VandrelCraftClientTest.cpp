// The craft client's crafts in a dedicated zone, against a loopback
// character-service: the request with its exact body and the sheet client's
// bearer, every field of a ruled craft, the refusals and their sentences, the
// quality-data words of a 503, the preconditions checked before anything is
// sent, the single re-send on silence and the counters.

#include "VandrelCraftClient.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelCraftRefusal.h"
#include "VandrelZoneJson.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using V = EVandrelWriteVerdict;
using C = EVandrelCraftVerdict;

// The recipe asked for by most crafts here. The answer in Success names another recipe, which
// makes visible whose id ends up in the result.
const FName ReedBow(TEXT("rcp_wpn_reed_bow"));
// Compared verbatim with the header, capitals included. The crafts share it freely, because in
// these tests an answer is a replay when its script sets the header, not when a key comes twice.
const std::string Key = "6F1A52C0-0000-4000-8000-00000000C0DE";

// The second ingredient has no `is_consumed`, so its default is read. The recipe_id differs from
// the one requested and must not win, and `quality` is an object of which the rank is what the
// result keeps.
const std::string Success =
    R"({"id":77,"recipe_id":"rcp_something_else","outcome":"success",)"
    R"("roll":{"value":998600,"threshold":100000,"total":1000000},)"
    R"("ingredients":[{"item_id":"mat_reed_fibre","required":4,"is_consumed":true,"consumed":4,"refunded":0},)"
    R"({"item_id":"mat_marsh_hide","required":1,"consumed":1,"refunded":0}],)"
    R"("produced":[{"instance_id":"bbbbbbbb-0000-4000-8000-000000000002","item_id":"wpn_reed_bow",)"
    R"("quantity":1,"merged":false,"quality":2}],)"
    R"("profession":{"profession_id":"smith","level":1,"experience":10,"levelled":false},)"
    R"("times_crafted":1,"attempt_cost_copper":26,"mutation_id":19,)"
    R"("quality":{"rank":2,"name":"Fine","stat":1.04},"consumed":[],"settle_copper":-26,"unit_price_seen":0})";

// The outcome is in capitals and must be read like the lower-case word. `quality`,
// `attempt_cost_copper` and `mutation_id` are absent and leave their defaults. The counts add up:
// of 4 fibres required, 2 were consumed and 2 refunded.
const std::string Failure =
    R"({"outcome":"FAILURE","roll":{"value":4321,"threshold":100000,"total":1000000},)"
    R"("ingredients":[{"item_id":"mat_reed_fibre","required":4,"is_consumed":true,"consumed":2,"refunded":2}],)"
    R"("produced":[],"profession":{"profession_id":"smith","level":2,"experience":0,"levelled":true},)"
    R"("times_crafted":3})";

const std::string Missing =
    R"({"detail":{"reason":"missing_ingredients","missing":[{"item_id":"mat_reed_fibre","required":4,"held":1},)"
    R"({"item_id":"mat_marsh_hide","required":1,"held":0}]}})";
// The same detail alone, without the answer's "detail" around it.
const std::string MissingDetail =
    R"({"reason":"missing_ingredients","missing":[{"item_id":"mat_reed_fibre","required":4,"held":1},)"
    R"({"item_id":"mat_marsh_hide","required":1,"held":0}]})";
// What is short is the required count less the held one: 4 - 1 = 3 fibres and 1 - 0 = 1 hide. The
// figures in brackets are held and required as they came.
const TCHAR* const MissingSentence =
    TEXT("you are short 3 mat_reed_fibre (1 of 4 in the bag), 1 mat_marsh_hide "
         "(0 of 1 in the bag)");

class VandrelCraftClient : public FZoneClientTest
{
protected:
	// The fake service must exist before `Start` asks it for its address. The token file is
	// stamped so that a later test can replace it with a newer one.
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Character = &Fake.AddService("character");
		WriteFile("character.token", "tok-craft\n", Stamp(1));
	}
	UVandrelCraftClient* Start(const std::string& Timeout = "5")
	{
		// The craft client's own section holds nothing but its timeout. The address comes from the
		// admission client's section and the bearer from the sheet client's token file, so leaving
		// out either one stops crafts from being sent.
		StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", Character->GetBaseUrl()}}) +
		          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}) +
		          ZoneSection("VandrelCraftClient", {{"RequestTimeoutSeconds", Timeout}}));
		// Tests below count every line logged, so the start-up lines must not be among them.
		Log.Clear();
		return Client<UVandrelCraftClient>();
	}
	FString Base() const { return Utf(Character->GetBaseUrl()); }

	FLoopbackServiceFake Fake;
	FLoopbackService* Character = nullptr;
};

// What one craft handed its completion, and how often.
struct FCrafts
{
	// Adds up over all crafts given this recorder, which lets a test wait for the second or third
	// completion by number.
	int32 Count = 0;
	FVandrelCraftOutcome Last;
	// The lambda holds the recorder's address, so the recorder must neither move nor go out of
	// scope while a craft is under way.
	FVandrelCraftComplete Delegate()
	{
		return FVandrelCraftComplete::CreateLambda(
		    [this](const FVandrelCraftOutcome& Outcome)
		    {
			    ++Count;
			    Last = Outcome;
		    });
	}
};

// Checks the body builder alone first, then what arrives at the service: two crafts under way at
// once, then one more after the token has changed.
TEST_F(VandrelCraftClient, ACraftPostsOnlyItsRecipeIdUnderItsKeyWithTheSheetClientsBearer)
{
	EXPECT_EQ(UVandrelCraftClient::CraftBody(ReedBow), TEXT("{\"recipe_id\":\"rcp_wpn_reed_bow\"}"));
	// An unset name prints as "None" in Unreal. It must go out as an empty id and not as a recipe
	// called None, and a name built from that word is the same unset name.
	EXPECT_EQ(UVandrelCraftClient::CraftBody(FName()), TEXT("{\"recipe_id\":\"\"}"));
	EXPECT_EQ(UVandrelCraftClient::CraftBody(FName(TEXT("None"))), TEXT("{\"recipe_id\":\"\"}"));

	Character->On("POST", "/characters/{}/craft").Answer(FFakeAnswer::Json(200, Success));
	UVandrelCraftClient* Crafts = Start();
	// The tests compare these counters with absolute numbers, which holds only if a fresh client
	// starts from 0.
	for (const int64 Counter :
	     {Crafts->CraftsRecorded, Crafts->CraftsRefused, Crafts->CraftsUnanswered, Crafts->BagReadsRecorded,
	      Crafts->BagReadsRefused, Crafts->BagReadsUnanswered, Crafts->LoadoutReadsRecorded,
	      Crafts->LoadoutReadsRefused, Crafts->LoadoutReadsUnanswered})
	{
		EXPECT_EQ(Counter, 0) << "every counter starts at 0";
	}

	FCrafts Done;
	ASSERT_TRUE(Crafts->Craft(TEXT("61e5deac-2f4a-4b8c"), ReedBow, Utf(Key), Done.Delegate()));
	// The id is hostile to a path on purpose. Left unescaped, "/characters/c/../x/craft" would
	// normalise to "/characters/x/craft" and address another character. The unset recipe does not
	// stop the craft from being sent.
	ASSERT_TRUE(Crafts->Craft(TEXT("c/../x"), FName(), Utf(Key), Done.Delegate()));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Done] { return Done.Count == 2; }));

	std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	// Both crafts are under way together, so their order of arrival is not fixed. Sorted by path,
	// the id beginning with "6" comes before the one beginning with "c".
	std::sort(Sent.begin(), Sent.end(),
	          [](const FFakeRequest& A, const FFakeRequest& B) { return A.Path < B.Path; });
	EXPECT_EQ(Sent[0].Path, "/characters/61e5deac-2f4a-4b8c/craft");
	EXPECT_EQ(Sent[0].Body, R"({"recipe_id":"rcp_wpn_reed_bow"})");
	EXPECT_EQ(Sent[1].Path, "/characters/c%2F%2E%2E%2Fx/craft") << "the id stays one segment";
	EXPECT_EQ(Sent[1].Body, R"({"recipe_id":""})");
	for (const FFakeRequest& Request : Sent)
	{
		EXPECT_EQ(Request.Method, "POST");
		EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-craft");
		EXPECT_EQ(Request.Header("Idempotency-Key"), Key);
		EXPECT_EQ(Request.Header("Content-Type"), "application/json");
		EXPECT_EQ(Request.Header("Accept"), "application/json");
	}
	EXPECT_EQ(Crafts->CraftsRecorded, 2);

	// A rotated token goes out with the next craft.
	Fake.ClearRequests();
	// The zone is not restarted: the changed file alone must be enough for the next craft to carry
	// the new bearer.
	WriteFile("character.token", "tok-rotated", Stamp(2));
	ASSERT_TRUE(Crafts->Craft(TEXT("c1"), ReedBow, Utf(Key), Done.Delegate()));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Done] { return Done.Count == 3; }));
	ASSERT_EQ(Character->GetRequests().size(), 1u);
	EXPECT_EQ(Character->GetRequests()[0].Header("Authorization"), "Bearer tok-rotated");
}

// Whole results are compared, not single members, so a field that is not set in the expected value
// is asserted to hold its default.
TEST_F(VandrelCraftClient, ARuledCraftIsReadInEveryField)
{
	Character->On("POST", "/characters/success/craft").Answer(FFakeAnswer::Json(200, Success));
	Character->On("POST", "/characters/replay/craft")
	    .Answer(FFakeAnswer::Json(200, Success).WithHeader("Idempotency-Replayed", "TRUE"));
	Character->On("POST", "/characters/failure/craft").Answer(FFakeAnswer::Json(200, Failure));
	UVandrelCraftClient* Crafts = Start();

	FCrafts Read;
	ASSERT_TRUE(Crafts->Craft(TEXT("success"), ReedBow, Utf(Key), Read.Delegate()));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Read] { return Read.Count == 1; }));
	// A reference into the recorder, not a copy: once the next craft completes, it shows that
	// craft's outcome. The checks through it therefore stand before the replay.
	const FVandrelCraftOutcome& Outcome = Read.Last;
	EXPECT_EQ(Outcome.Verdict, V::Done);
	EXPECT_EQ(Outcome.HttpStatus, 200);
	EXPECT_FALSE(Outcome.bReplayed);
	EXPECT_FALSE(Outcome.bRetried);

	FVandrelCraftResult Expected;
	Expected.RecipeId = ReedBow; // the caller's, whatever the body's recipe_id says
	Expected.Verdict = C::Success;
	// In the order value, threshold, total, as the log line prints them: 998600 against 100000 of
	// 1000000.
	Expected.Roll = {998600, 100000, 1000000};
	// Each row is item id, required, is consumed, consumed, refunded. The hide's true is the
	// default, since its row in the body does not say.
	Expected.Ingredients = {{FName(TEXT("mat_reed_fibre")), 4, true, 4, 0},
	                        {FName(TEXT("mat_marsh_hide")), 1, true, 1, 0}};
	Expected.Produced = {
	    {TEXT("bbbbbbbb-0000-4000-8000-000000000002"), FName(TEXT("wpn_reed_bow")), 1, false, 2}};
	Expected.Profession = {FName(TEXT("smith")), 1, 10, false};
	Expected.TimesCrafted = 1;
	Expected.AttemptCostCopper = 26;
	Expected.MutationId = 19;
	Expected.bHasMutationId = true;
	Expected.Quality = 2;
	EXPECT_EQ(Outcome.Result, Expected) << Outcome.Result.ToDebugString().ToUtf8();
	EXPECT_EQ(
	    Log.CountLine(NetLine(
	        "", FString::Printf(TEXT("crafts: the craft of rcp_wpn_reed_bow for success answered HTTP 200: "
	                                 "success, roll 998600 against 100000 of 1000000, quality rank 2, 1 "
	                                 "produced, smith level 1, key %s"),
	                            *Utf(Key)))),
	    1);

	ASSERT_TRUE(Crafts->Craft(TEXT("replay"), ReedBow, Utf(Key), Read.Delegate()));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Read] { return Read.Count == 2; }));
	EXPECT_TRUE(Read.Last.bReplayed);
	EXPECT_TRUE(Read.Last.Result.bReplayed);
	// The body is the same as before, so this flag is all that may differ. It comes from the
	// answer's header and is set on the outcome and on the result alike.
	Expected.bReplayed = true;
	EXPECT_EQ(Read.Last.Result, Expected);
	EXPECT_EQ(
	    Log.CountLine(NetLine(
	        "", FString::Printf(TEXT("crafts: the craft of rcp_wpn_reed_bow for replay answered HTTP 200: "
	                                 "success, roll 998600 against 100000 of 1000000, quality rank 2, 1 "
	                                 "produced, smith level 1 (a replay; nothing rolled again), key %s"),
	                            *Utf(Key)))),
	    1);

	ASSERT_TRUE(Crafts->Craft(TEXT("failure"), ReedBow, Utf(Key), Read.Delegate()));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Read] { return Read.Count == 3; }));
	// Built afresh instead of changing Expected, so that quality, cost and mutation id stand at
	// their defaults, as the failure's body does not carry them. A failed roll is still a ruling:
	// the verdict of the request is Done.
	FVandrelCraftResult Failed;
	Failed.RecipeId = ReedBow;
	Failed.Verdict = C::Failure;
	Failed.Roll = {4321, 100000, 1000000};
	Failed.Ingredients = {{FName(TEXT("mat_reed_fibre")), 4, true, 2, 2}};
	Failed.Profession = {FName(TEXT("smith")), 2, 0, true};
	Failed.TimesCrafted = 3;
	EXPECT_EQ(Read.Last.Verdict, V::Done);
	EXPECT_EQ(Read.Last.Result, Failed) << Read.Last.Result.ToDebugString().ToUtf8();
	EXPECT_EQ(
	    Log.CountLine(NetLine(
	        "", FString::Printf(TEXT("crafts: the craft of rcp_wpn_reed_bow for failure answered HTTP 200: "
	                                 "failure, roll 4321 against 100000 of 1000000, quality rank 0, 0 "
	                                 "produced, smith level 2 (levelled), key %s"),
	                            *Utf(Key)))),
	    1);
	// Success, replay and failed roll all count as recorded. The counter is about answers that
	// ruled, not about items made.
	EXPECT_EQ(Crafts->CraftsRecorded, 3);
}

// The body reader alone, over the shapes of rows and quality a 200 may carry.
TEST_F(VandrelCraftClient, RowsAndQualityReadTheirDefaultsFromWhatIsMissing)
{
	// Feeds the reader directly and needs no zone. Each body has the least a ruling requires, an
	// outcome and a `roll` object that may be empty, and then varies one part.
	const struct
	{
		const char* Name;
		std::string Body;
		// Read from the rank inside a `quality` object. Null, a bare 4 and a rank of -2 all give
		// 0, so 0 stands for no quality.
		int32 Quality;
		// Rows are never dropped: the 7 and the null each become an empty row, so four rows in the
		// body give four here. Unlike the rank of the craft, a row's quality of -1 is kept as it
		// came.
		TArray<FVandrelCraftProduced> Produced;
		// A row is consumed unless it says false; a null or a row that is no object leaves it
		// true. Fractions are cut towards zero, so 2.9 reads as 2 and -1.7 as -1, and the numeric
		// item id 12 becomes the name "12".
		TArray<FVandrelCraftIngredient> Ingredients;
		bool bHasMutation;
	} Cases[] = {
	    {"a quality object", R"({"outcome":"success","roll":{},"quality":{"rank":3}})", 3, {}, {}, false},
	    {"quality null", R"({"outcome":"success","roll":{},"quality":null})", 0, {}, {}, false},
	    {"a bare quality", R"({"outcome":"success","roll":{},"quality":4})", 0, {}, {}, false},
	    {"rank below 1", R"({"outcome":"success","roll":{},"quality":{"rank":-2}})", 0, {}, {}, false},
	    {"produced rows kept as they came",
	     R"({"outcome":"success","roll":{"value":1},"produced":[{"instance_id":"i","item_id":"x","quantity":2,)"
	     R"("merged":true,"quality":1},7,{"quality":-1},null]})",
	     0,
	     {{TEXT("i"), FName(TEXT("x")), 2, true, 1},
	      {TEXT(""), FName(), 0, false, 0},
	      {TEXT(""), FName(), 0, false, -1},
	      {TEXT(""), FName(), 0, false, 0}},
	     {},
	     false},
	    {"ingredient defaults",
	     R"({"outcome":"success","roll":{},"ingredients":["x",{"is_consumed":null},{"is_consumed":false},)"
	     R"({"item_id":12,"required":2.9,"consumed":-1.7}],"mutation_id":9007199254740993})",
	     0,
	     {},
	     {{FName(), 0, true, 0, 0},
	      {FName(), 0, true, 0, 0},
	      {FName(), 0, false, 0, 0},
	      {FName(TEXT("12")), 2, true, -1, 0}},
	     true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const TSharedPtr<FJsonObject> Body = VandrelNet::ParseJsonObject(Utf(Case.Body));
		ASSERT_TRUE(Body.IsValid());
		FVandrelCraftResult Result;
		// The caller sets the recipe and the attempt beforehand, and the reader has to leave both
		// alone.
		Result.RecipeId = ReedBow;
		Result.Attempt = 4;
		FString Fault;
		ASSERT_TRUE(UVandrelCraftClient::ReadCraftBody(*Body, Result, Fault));
		EXPECT_EQ(Result.RecipeId, ReedBow);
		EXPECT_EQ(Result.Attempt, 4);
		EXPECT_EQ(Result.Quality, Case.Quality);
		EXPECT_EQ(Result.Produced, Case.Produced);
		EXPECT_EQ(Result.Ingredients, Case.Ingredients);
		EXPECT_EQ(Result.bHasMutationId, Case.bHasMutation);
		if (Case.bHasMutation)
		{
			// 2^53 is 9007199254740992, and the next whole number has no exact double. Read by way
			// of a double the id would end in 992, so it must be taken as an integer.
			EXPECT_EQ(Result.MutationId, 9007199254740993LL) << "kept exactly past 2^53";
		}
	}
}

// Each row fixes five things for one answer: the verdict, the reason word, the sentence, the level
// and the text of the log line, and through the verdict the counter that moves. No row here holds
// a readable ruling, so every result is a refusal.
TEST_F(VandrelCraftClient, EveryAnswerIsReadCountedAndLoggedByItsStatus)
{
	const std::string Html = "<html>503</html>";
	// Longer than the log may quote: 11 characters in front, 600 digits and 2 at the end make 613,
	// of which the line keeps the first 512.
	const std::string Long = "{\"detail\":[" + std::string(600, '1') + "]}";
	struct FRow
	{
		const char* Id;
		FFakeAnswer Answer;
		V Verdict;
		const TCHAR* Word;
		FString Sentence;
		// Empty for a refusal the service gave on a 404 or 409, Warning for the two quality words
		// of a 503, and Error for credentials, refused requests and answers that do not rule.
		const char* Level; // of the one line logged
		FString Line;
	};
	const FString R = TEXT("crafts: the craft of rcp_wpn_reed_bow for ");
	const FString Token = File("character.token");
	const FString Again = TEXT("the bag is being re-read in case it landed");
	// The sentence for the player. It promises a new reading of the bag, not that nothing was
	// consumed, because a status such as 500 leaves open whether the craft landed.
	const auto WithoutRuling = [&Again](int32 Status)
	{
		return FString::Printf(TEXT("character-service answered HTTP %d without ruling on the craft; "),
		                       Status) +
		       Again;
	};
	// The log line quotes the body so that a stray page from something in between can be
	// recognised. Up to 512 characters are kept; a shorter body such as "{}" is quoted whole and
	// an empty one leaves the line ending after the colon.
	const auto NotAbout = [&R](const char* Id, int32 Status, const std::string& Body)
	{
		return R + Utf(Id) +
		       FString::Printf(TEXT(" answered HTTP %d, which is not an answer about a craft: "), Status) +
		       Utf(Body.substr(0, 512));
	};
	// Under a 503 just this word and no_roll_secret are taken as reasons, and only in this
	// spelling. "NO_QUALITY_ROWS" in the row "shout" and bag_full in "bag503" both fall back to
	// unanswered.
	const std::string Quality503 = R"({"detail":{"reason":"no_quality_rows","why":"no row"}})";
	const std::string Secret503 = R"({"detail":{"reason":"no_roll_secret","item_id":"wpn_reed_bow"}})";
	const FString QualitySentence =
	    TEXT("character-service cannot read its crafting_quality row (no row); nothing was consumed");
	const FString SecretSentence =
	    TEXT("character-service holds no craft roll secret, so wpn_reed_bow cannot be "
	         "drawn a quality; nothing was consumed");
	// Verdict and result can differ: "empty", "maybe", "text" and "noroll" are Done by their
	// status, yet hand over an unanswered refusal because no ruling could be read. "created"
	// carries a full success under 201 and is not read at all.
	const FRow Rows[] = {
	    {"missing", FFakeAnswer::Json(409, Missing), V::Final, TEXT("missing_ingredients"), MissingSentence,
	     "", R + TEXT("missing answered HTTP 409: missing_ingredients -- ") + MissingSentence},
	    {"level",
	     FFakeAnswer::Json(
	         409,
	         R"({"detail":{"reason":"profession_level_too_low","profession_id":"smith","level":1,"required":3}})"),
	     V::Final, TEXT("profession_level_too_low"),
	     TEXT("smith is at level 1 and this recipe needs level 3"), "",
	     R + TEXT("level answered HTTP 409: profession_level_too_low -- smith is at level 1 and this recipe "
	              "needs "
	              "level 3")},
	    {"full", FFakeAnswer::Json(409, R"({"detail":{"reason":"bag_full","needed":2,"free":0}})"), V::Final,
	     TEXT("bag_full"), TEXT("the bag is full: this needs 2 free slot(s) and there are 0"), "",
	     R + TEXT("full answered HTTP 409: bag_full -- the bag is full: this needs 2 free slot(s) and there "
	              "are 0")},
	    {"poor",
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"cannot_afford_attempt","balance":0,"cost":26}})"),
	     V::Final, TEXT("cannot_afford_attempt"), TEXT("you have 0 copper and this attempt costs 26"), "",
	     R + TEXT("poor answered HTTP 409: cannot_afford_attempt -- you have 0 copper and this attempt costs "
	              "26")},
	    {"norecipe",
	     FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_recipe","recipe_id":"rcp_no_such_thing"}})"),
	     V::Final, TEXT("no_such_recipe"), TEXT("there is no recipe rcp_no_such_thing"), "",
	     R + TEXT("norecipe answered HTTP 404: no_such_recipe -- there is no recipe rcp_no_such_thing")},
	    {"notfound", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), V::Final, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 404 without a reason, which is not an answer about a craft; "
	          "nothing was consumed"),
	     "",
	     R + TEXT("notfound answered HTTP 404: unanswered -- character-service answered HTTP 404 without a "
	              "reason, which is not an answer about a craft; nothing was consumed")},
	    {"cursed", FFakeAnswer::Json(409, R"({"detail":{"reason":"recipe_cursed"}})"), V::Final,
	     TEXT("recipe_cursed"), TEXT("recipe_cursed"), "",
	     R + TEXT("cursed answered HTTP 409: recipe_cursed -- recipe_cursed")},
	    {"denied", FFakeAnswer::Json(401, R"({"detail":"Not authenticated"})"), V::Final, TEXT("unanswered"),
	     TEXT("character-service refused this zone's credential (HTTP 401); nothing was consumed. A fault on "
	          "the "
	          "zone host, not yours"),
	     "Error",
	     R +
	         TEXT("denied answered HTTP 401. The token this zone holds is not accepted, or does not carry "
	              "character:write_state. A credential fault, not an outage; nothing was consumed. The next "
	              "call "
	              "re-reads ") +
	         Token + TEXT(".")},
	    {"forbidden", FFakeAnswer::Json(403, "{}"), V::Final, TEXT("unanswered"),
	     TEXT("character-service refused this zone's credential (HTTP 403); nothing was consumed. A fault on "
	          "the "
	          "zone host, not yours"),
	     "Error",
	     R +
	         TEXT("forbidden answered HTTP 403. The token this zone holds is not accepted, or does not carry "
	              "character:write_state. A credential fault, not an outage; nothing was consumed. The next "
	              "call "
	              "re-reads ") +
	         Token + TEXT(".")},
	    {"invalid", FFakeAnswer::Json(422, Long), V::Final, TEXT("unanswered"),
	     TEXT("character-service refused the request this zone sent (HTTP 422); nothing was consumed. A "
	          "fault in "
	          "this build, not yours"),
	     "Error",
	     R +
	         TEXT("invalid answered HTTP 422: the service refused the request this zone sent. Not an outage; "
	              "nothing was consumed. It said: ") +
	         Utf(Long.substr(0, 512))},
	    {"rows", FFakeAnswer::Json(503, Quality503), V::RetryLater, TEXT("no_quality_rows"), QualitySentence,
	     "Warning",
	     R + TEXT("rows answered HTTP 503: no_quality_rows -- ") + QualitySentence +
	         TEXT(". The estate's fault; not retried.")},
	    {"secret", FFakeAnswer::Json(503, Secret503), V::RetryLater, TEXT("no_roll_secret"), SecretSentence,
	     "Warning",
	     R + TEXT("secret answered HTTP 503: no_roll_secret -- ") + SecretSentence +
	         TEXT(". The estate's fault; not retried.")},
	    {"html", FFakeAnswer::Text(503, Html, "text/html"), V::RetryLater, TEXT("unanswered"),
	     WithoutRuling(503), "Error", NotAbout("html", 503, Html)},
	    {"bag503", FFakeAnswer::Json(503, R"({"detail":{"reason":"bag_full"}})"), V::RetryLater,
	     TEXT("unanswered"), WithoutRuling(503), "Error",
	     NotAbout("bag503", 503, R"({"detail":{"reason":"bag_full"}})")},
	    {"shout", FFakeAnswer::Json(503, R"({"detail":{"reason":"NO_QUALITY_ROWS"}})"), V::RetryLater,
	     TEXT("unanswered"), WithoutRuling(503), "Error",
	     NotAbout("shout", 503, R"({"detail":{"reason":"NO_QUALITY_ROWS"}})")},
	    {"unavailable", FFakeAnswer::Json(503, R"({"detail":"Service Unavailable"})"), V::RetryLater,
	     TEXT("unanswered"), WithoutRuling(503), "Error",
	     NotAbout("unavailable", 503, R"({"detail":"Service Unavailable"})")},
	    {"broken", FFakeAnswer::Json(500, "{}"), V::RetryLater, TEXT("unanswered"), WithoutRuling(500),
	     "Error", NotAbout("broken", 500, "{}")},
	    {"empty", FFakeAnswer::Json(204, ""), V::Done, TEXT("unanswered"), WithoutRuling(204), "Error",
	     NotAbout("empty", 204, "")},
	    {"created", FFakeAnswer::Json(201, Success), V::RetryLater, TEXT("unanswered"), WithoutRuling(201),
	     "Error", NotAbout("created", 201, Success)},
	    {"maybe", FFakeAnswer::Json(200, R"({"outcome":"maybe"})"), V::Done, TEXT("unanswered"),
	     TEXT(
	         "character-service answered 200 and this zone could not read it (`outcome` is 'maybe', which is "
	         "neither success nor failure); the bag is being re-read"),
	     "Error", NotAbout("maybe", 200, R"({"outcome":"maybe"})")},
	    {"text", FFakeAnswer::Text(200, "not json at all"), V::Done, TEXT("unanswered"),
	     TEXT("character-service answered 200 and this zone could not read it (the body is not JSON); the "
	          "bag is "
	          "being re-read"),
	     "Error", NotAbout("text", 200, "not json at all")},
	    {"noroll", FFakeAnswer::Json(200, R"({"outcome":"success","roll":7})"), V::Done, TEXT("unanswered"),
	     TEXT("character-service answered 200 and this zone could not read it (no `roll` object); the bag is "
	          "being re-read"),
	     "Error", NotAbout("noroll", 200, R"({"outcome":"success","roll":7})")},
	};
	// Maps the full request path to the row's answer, so Ids must be unique. The handler refers to
	// this local map, and each row waits for its completion before the test goes on.
	std::map<std::string, FFakeAnswer> Answers;
	for (const FRow& Row : Rows)
	{
		Answers.emplace(std::string("/characters/") + Row.Id + "/craft", Row.Answer);
	}
	Character->On("POST", "/characters/{}/craft")
	    .Handle([&Answers](const FFakeRequest& Request) { return Answers.at(Request.Path); });
	UVandrelCraftClient* Crafts = Start();

	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Id);
		Fake.ClearRequests();
		Log.Clear();
		// The client lives through the whole table and its counters keep growing, so each row
		// compares the difference. The order of the three must match the verdict values used as an
		// index below.
		const int64 Before[] = {Crafts->CraftsRecorded, Crafts->CraftsRefused, Crafts->CraftsUnanswered};
		FCrafts Crafted;
		ASSERT_TRUE(Crafts->Craft(Utf(Row.Id), ReedBow, Utf(Key), Crafted.Delegate()));
		// The extra frames after the first completion let a second one appear before Count is
		// compared with 1.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&Crafted] { return Crafted.Count > 0; }));
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Crafted.Count, 1);
		EXPECT_EQ(Character->GetRequests().size(), 1u) << "an answer is never sent again";

		const FVandrelCraftOutcome& Outcome = Crafted.Last;
		EXPECT_EQ(Outcome.Verdict, Row.Verdict);
		EXPECT_EQ(Outcome.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Outcome.Result, FVandrelCraftResult::Refusal(ReedBow, 0, FName(Row.Word), Row.Sentence))
		    << Outcome.Result.ToDebugString().ToUtf8();
		// Name comparison in Unreal ignores case, so the equality of the results above would
		// accept the word in other capitals. Comparing the text pins the spelling.
		EXPECT_EQ(Outcome.Result.Reason.ToString(), FString(Row.Word)) << "the word as it came";
		const int64 After[] = {Crafts->CraftsRecorded, Crafts->CraftsRefused, Crafts->CraftsUnanswered};
		// Works only while Done, Final and RetryLater have the values 0, 1 and 2: exactly one
		// counter may rise, by one. The counter follows the verdict and not the result, so the 204
		// row raises CraftsRecorded although its result is a refusal.
		for (int32 Index = 0; Index < 3; ++Index)
		{
			EXPECT_EQ(After[Index] - Before[Index], Index == static_cast<int32>(Row.Verdict) ? 1 : 0)
			    << Index;
		}
		// The exact line once and a total of 1: no answer may be reported twice or at two levels.
		EXPECT_EQ(Log.CountLine(NetLine(Row.Level, Row.Line)), 1) << Row.Line.ToUtf8();
		EXPECT_EQ(Log.Num(), 1);
	}
}

// Goes through the preconditions one by one: key, character id, token, address. Each step repairs
// what stopped the step before, so that the next check is the one that refuses.
TEST_F(VandrelCraftClient, AnEmptyKeyIsRefusedFirstAndNothingUnsendableStarts)
{
	UVandrelCraftClient* Crafts = Start();
	FCrafts Crafted;
	// Both the id and the key are empty, and only the key is reported. The double space in the
	// expected line is the place of the empty id. This one is an Error, while the other refusals
	// are Verbose.
	EXPECT_FALSE(Crafts->Craft(FString(), ReedBow, FString(), Crafted.Delegate()));
	EXPECT_EQ(
	    Log.CountLine(NetLine("Error", TEXT("crafts: refusing to send a craft of rcp_wpn_reed_bow for  with "
	                                        "an EMPTY idempotency key; the game mode must mint one per "
	                                        "attempt"))),
	    1);
	EXPECT_EQ(Log.Num(), 1) << "nothing else is checked";

	Log.Clear();
	EXPECT_FALSE(Crafts->Craft(FString(), ReedBow, Utf(Key), Crafted.Delegate()));
	EXPECT_TRUE(Log.HasLine(NetLine("Verbose", TEXT("crafts: not attempting a craft -- no character id"))));
	EXPECT_EQ(Crafts->DescribeWhyNotSent(FString()),
	          TEXT("the character id is empty, which is a bug in the caller and not a fault on this host"));

	// The id is now given, so that the missing token is what remains.
	Log.Clear();
	DeleteFile("character.token");
	EXPECT_FALSE(Crafts->Craft(TEXT("c1"), ReedBow, Utf(Key), Crafted.Delegate()));
	EXPECT_TRUE(Log.HasLine(
	    NetLine("Verbose", TEXT("crafts: not attempting a craft -- this zone holds no service token"))));
	EXPECT_EQ(Crafts->DescribeWhyNotSent(TEXT("c1")), TEXT("this zone holds no usable service token"));

	// Starts a new zone without the admission client's section, and so without an address. The
	// token is written again after that, which leaves the address as the single thing missing. The
	// client is fetched anew because the earlier pointer belongs to the previous zone.
	StartZone(ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}));
	WriteFile("character.token", "tok-craft", Stamp(3));
	Log.Clear();
	EXPECT_FALSE(Client<UVandrelCraftClient>()->Craft(TEXT("c1"), ReedBow, Utf(Key), Crafted.Delegate()));
	EXPECT_TRUE(Log.HasLine(
	    NetLine("Verbose", TEXT("crafts: not attempting a craft -- no address for character-service"))));

	FHttpTestFrame::TickFrames();
	// The recorder served all four attempts, so one stray completion from any of them would show.
	EXPECT_EQ(Crafted.Count, 0) << "a craft that did not start never completes";
	EXPECT_EQ(Fake.NumRequests(), 0u);
}

TEST_F(VandrelCraftClient, SilenceIsSentOnceMoreUnderTheSameKeyAndCountedOnce)
{
	// One scripted drop serves both deliveries of "never". For "late" the drop is used up by the
	// first, and the second gets the success.
	Character->On("POST", "/characters/never/craft").Answer(FFakeAnswer::Drop());
	Character->On("POST", "/characters/late/craft")
	    .Answer(FFakeAnswer::Drop())
	    .Answer(FFakeAnswer::Json(200, Success));
	UVandrelCraftClient* Crafts = Start();
	const auto Retrying = [](const TCHAR* Id)
	{
		return NetLine("Warning",
		               FString::Printf(TEXT("crafts: character-service did not answer the craft of "
		                                    "rcp_wpn_reed_bow for %s; retrying once under the same key"),
		                               Id));
	};

	FCrafts Never;
	ASSERT_TRUE(Crafts->Craft(TEXT("never"), ReedBow, Utf(Key), Never.Delegate()));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Never] { return Never.Count > 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Never.Count, 1);
	// Silence after both deliveries is neither a success nor a refusal: status 0, RetryLater, and
	// a sentence that leaves open whether the second delivery landed.
	EXPECT_EQ(Never.Last.Verdict, V::RetryLater);
	EXPECT_EQ(Never.Last.HttpStatus, 0);
	EXPECT_TRUE(Never.Last.bRetried);
	EXPECT_EQ(Never.Last.Result, FVandrelCraftResult::Refusal(
	                                 ReedBow, 0, FName(TEXT("unanswered")),
	                                 TEXT("character-service did not answer, twice; nothing was made, and "
	                                      "the bag is being re-read in case the second delivery landed")));
	EXPECT_EQ(Log.CountLine(Retrying(TEXT("never"))), 1);
	EXPECT_EQ(Log.CountLine(NetLine(
	              "Error",
	              TEXT("crafts: character-service at ") + Base() +
	                  TEXT(" could not be reached, twice, for the craft of rcp_wpn_reed_bow for never under "
	                       "key ") +
	                  Utf(Key) +
	                  TEXT(". Nothing was made unless the second delivery landed; the bag is re-read."))),
	          1);
	// One Warning for the re-send and one Error for the second silence, counted by level so that a
	// further line at either would be noticed.
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning), 1);
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Error), 1);
	// Two deliveries are one craft, so the counter rises by 1 and not by 2.
	EXPECT_EQ(Crafts->CraftsUnanswered, 1);
	EXPECT_EQ(Crafts->CraftsRecorded + Crafts->CraftsRefused, 0);
	std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	// Body and key must be repeated unchanged. With a new key the service would take the second
	// delivery for another craft and could consume the ingredients twice.
	EXPECT_EQ(Sent[1].Body, Sent[0].Body);
	EXPECT_EQ(Sent[1].Header("Idempotency-Key"), Key);
	EXPECT_EQ(Sent[0].Header("Idempotency-Key"), Key);

	// The second delivery goes with the bearer as it stands by then.
	Fake.ClearRequests();
	Log.Clear();
	WriteFile("character.token", "tok-second", Stamp(5));
	FCrafts Late;
	ASSERT_TRUE(Crafts->Craft(TEXT("late"), ReedBow, Utf(Key), Late.Delegate()));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Late] { return Late.Count > 0; }));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Late.Count, 1);
	EXPECT_EQ(Late.Last.Verdict, V::Done);
	EXPECT_TRUE(Late.Last.bRetried);
	EXPECT_EQ(Late.Last.Result.Verdict, C::Success);
	EXPECT_EQ(Log.CountLine(Retrying(TEXT("late"))), 1);
	// A silence made good by the second delivery leaves the Warning alone; the Error is kept for a
	// craft that got no answer at all.
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Error), 0);
	Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u);
	EXPECT_EQ(Sent[1].Header("Idempotency-Key"), Key);
	EXPECT_EQ(Sent[1].Header("Authorization"), "Bearer tok-second");
	// The client is the one from the first half, so the unanswered craft from there is still
	// counted, and the late one adds to the recorded ones only.
	EXPECT_EQ(Crafts->CraftsRecorded, 1);
	EXPECT_EQ(Crafts->CraftsUnanswered, 1);
}

// Calls the sentence builder directly with the word and its detail, to cover details that are
// missing, incomplete or of the wrong type. None of them may fail; each still has to give a
// sentence.
TEST(VandrelCraftRefusal, EachServiceWordHasItsSentenceFromTheDetail)
{
	const struct
	{
		// Matched without regard to case, as NO_SUCH_RECIPE shows. A word with no sentence of its
		// own is returned as it is, and an empty one gets a general sentence.
		const TCHAR* Word;
		const char* Detail; // null: no detail object
		// Shows the defaults: a level sent as the text "1" reads as 0, while a numeric recipe_id 5
		// reads as "5". Being short is never negative: 1 required and 5 held gives 0, not -4. A
		// balance of 5000000000 is beyond 32 bits and must come through whole, and an empty `why`
		// drops its brackets.
		const TCHAR* Sentence;
	} Cases[] = {
	    {TEXT("no_such_character"), nullptr, TEXT("character-service has no such character")},
	    {TEXT("NO_SUCH_RECIPE"), R"({"recipe_id":"rcp_x"})", TEXT("there is no recipe rcp_x")},
	    {TEXT("recipe_unpublished"), R"({"recipe_id":"rcp_x"})", TEXT("rcp_x is not published")},
	    {TEXT("recipe_not_known"), R"({"recipe_id":5})", TEXT("you have not learned 5")},
	    {TEXT("profession_level_too_low"), R"({"profession_id":"smith","level":"1"})",
	     TEXT("smith is at level 0 and this recipe needs level 0")},
	    {TEXT("missing_ingredients"), MissingDetail.c_str(), MissingSentence},
	    {TEXT("missing_ingredients"), R"({"missing":[]})",
	     TEXT("you are short of an ingredient the service did not name")},
	    {TEXT("missing_ingredients"), R"({"missing":{}})",
	     TEXT("you are short of an ingredient the service did not name")},
	    {TEXT("missing_ingredients"), nullptr,
	     TEXT("you are short of an ingredient the service did not name")},
	    {TEXT("missing_ingredients"), R"({"missing":[7,{"item_id":"x","required":1,"held":5}]})",
	     TEXT("you are short 0  (0 of 0 in the bag), 0 x (5 of 1 in the bag)")},
	    {TEXT("bound_to_another"), R"({"item_id":"wpn_reed_bow"})",
	     TEXT("the wpn_reed_bow in your bag is bound to another character")},
	    {TEXT("output_unpublished"), R"({"item_id":"wpn_reed_bow"})",
	     TEXT("wpn_reed_bow cannot be made: it is not published")},
	    {TEXT("bag_full"), R"({"needed":2,"free":0})",
	     TEXT("the bag is full: this needs 2 free slot(s) and there are 0")},
	    {TEXT("cannot_afford_attempt"), R"({"balance":5000000000,"cost":26})",
	     TEXT("you have 5000000000 copper and this attempt costs 26")},
	    {TEXT("no_quality_rows"), R"({"why":""})",
	     TEXT("character-service cannot read its crafting_quality row; nothing was consumed")},
	    {TEXT("no_quality_rows"), R"({"why":"no row"})",
	     TEXT("character-service cannot read its crafting_quality row (no row); nothing was consumed")},
	    {TEXT("no_roll_secret"), R"({})",
	     TEXT("character-service holds no craft roll secret, so  cannot be drawn a quality; nothing was "
	          "consumed")},
	    {TEXT("recipe_cursed"), nullptr, TEXT("recipe_cursed")},
	    {TEXT(""), nullptr, TEXT("the service refused without a reason")},
	};
	for (const auto& Case : Cases)
	{
		// No detail and an empty one are different inputs: the first gives a null pointer, while
		// "{}" gives an object in which every member is missing. Both have to be handled.
		const TSharedPtr<FJsonObject> Detail =
		    Case.Detail != nullptr ? VandrelNet::ParseJsonObject(Utf(Case.Detail)) : nullptr;
		EXPECT_EQ(VandrelCraft::RefusalSentence(Case.Word, Detail), FString(Case.Sentence))
		    << FString(Case.Word).ToUtf8();
	}
}
} // namespace
