// The loot client in a dedicated zone, against loopback economy-service and
// character-service: where each of the four calls goes and with which
// credential, the reading and judging of every answer, the calls that never
// leave (and the economy token file looked at on every one), the single
// re-send with the economy token re-read, and the in-flight count.

#include "VandrelLootClient.h"
#include "VandrelCharacterServiceTestSupport.h"
#include "VandrelLootJudgement.h"
#include "VandrelSettlementClient.h"
#include "VandrelSheetClient.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const FString CharacterId = TEXT("61e5deac-2f4a-4b8c-9d1e-000000000002");
const FString EncounterId = TEXT("enc-1");
const FName Table(TEXT("loot_marsh_common"));
const FName Reed(TEXT("mat_reed_fibre"));
const FString DrawKey = TEXT("loot-dezazar-enc-1-2");
const FString TakeKey = TEXT("take-dezazar-501");

using FRolls = TKept<FVandrelLootRollAnswer>;
using FTakes = TKept<FVandrelLootTakeAnswer>;
using EDraw = EVandrelLootDrawVerdict;
using EFate = EVandrelLootFate;

std::string Row(int64 RollId, const std::string& Item, int32 Quantity, const std::string& Granted = "null",
                const std::string& Forfeited = "null")
{
	return "{\"roll_id\":" + std::to_string(RollId) + R"(,"encounter_id":"enc-1","item_id":)" + Item +
	       ",\"quantity\":" + std::to_string(Quantity) +
	       R"(,"roll_value":17,"weight_total":100,"content_version":90,"granted_at":null,"granted_mutation_id":)" +
	       Granted + ",\"forfeited_at\":" + Forfeited + "}";
}

FFakeAnswer Refusal(int Status, const std::string& Detail)
{
	return FFakeAnswer::Json(Status, R"({"detail":)" + Detail + "}");
}

class VandrelLootClient : public FCharacterServiceTest
{
protected:
	void SetUp() override
	{
		FCharacterServiceTest::SetUp();
		Economy = &Fake.AddService("economy");
		WriteFile("economy.token", "econ-one\n", Stamp(1));
	}
	UVandrelLootClient* Start()
	{
		StartWith(ZoneSection("VandrelSettlementClient", {{"BaseUrl", Economy->GetBaseUrl()},
		                                                  {"ServiceTokenPath", FilePath("economy.token")}}) +
		          ZoneSection("VandrelLootClient", {{"RequestTimeoutSeconds", "0.5"}}));
		return Client<UVandrelLootClient>();
	}
	UVandrelLootClient* Loot() const { return Client<UVandrelLootClient>(); }
	bool Draw(FRolls& Kept, int32 RollNo = 2, FName WithTable = Table, const FString& Key = DrawKey)
	{
		return Loot()->Draw(EncounterId, CharacterId, WithTable, RollNo, Key,
		                    Kept.Delegate<FVandrelLootRollComplete>());
	}
	bool Take(FTakes& Kept, int64 RollId = 501, const FString& Key = TakeKey)
	{
		return Loot()->Take(CharacterId, RollId, Key, Kept.Delegate<FVandrelLootTakeComplete>());
	}
	FString EconomyAddress() const { return Utf(Economy->GetBaseUrl()); }

	FLoopbackService* Economy = nullptr;
};

TEST_F(VandrelLootClient, EconomyCallsGoWithTheSettlementClientsTokenAndATakeWithTheSheetBearer)
{
	UVandrelLootClient* Looter = Start();
	EXPECT_TRUE(Looter->CanReachEconomy());
	Economy->On("POST", "/encounters/{}/loot-rolls")
	    .Answer(FFakeAnswer::Json(201, Row(501, "\"mat_reed_fibre\"", 2)));
	Economy->On("POST", "/loot-rolls/{}/grant")
	    .Answer(FFakeAnswer::Json(200, Row(501, "\"mat_reed_fibre\"", 2, "9001")));
	Economy->On("POST", "/loot-rolls/{}/forfeit")
	    .Answer(FFakeAnswer::Json(200, Row(502, "null", 0, "null", "\"2026-03-01T10:00:00Z\"")));
	Character->On("POST", "/characters/{}/loot")
	    .Answer(FFakeAnswer::Json(200, R"({"loot_roll_id":501,"item_id":"mat_reed_fibre","quantity":2,)"
	                                   R"("mutation_id":9001,"produced":[{"instance_id":"a1","item_id":)"
	                                   R"("mat_reed_fibre","quantity":2,"merged":true,"quality":3}]})"));

	FRolls Drawn;
	ASSERT_TRUE(Draw(Drawn));
	ASSERT_TRUE(Drawn.Wait());
	FRolls Linked;
	ASSERT_TRUE(Looter->Link(501, 9001, Linked.Delegate<FVandrelLootRollComplete>()));
	ASSERT_TRUE(Linked.Wait());
	FRolls Forfeited;
	ASSERT_TRUE(Looter->Forfeit(502, Forfeited.Delegate<FVandrelLootRollComplete>()));
	ASSERT_TRUE(Forfeited.Wait());
	FTakes Taken;
	ASSERT_TRUE(Take(Taken));
	ASSERT_TRUE(Taken.Wait());
	EXPECT_EQ(Drawn.Count + Linked.Count + Forfeited.Count + Taken.Count, 4);

	const std::vector<FFakeRequest> ToEconomy = Economy->GetRequests();
	ASSERT_EQ(ToEconomy.size(), 3u);
	EXPECT_EQ(ToEconomy[0].Path, "/encounters/enc-1/loot-rolls");
	EXPECT_EQ(HeaderNames(ToEconomy[0]),
	          (std::vector<std::string>{"Accept", "Authorization", "Content-Type", "Idempotency-Key"}));
	EXPECT_EQ(ToEconomy[0].Header("Idempotency-Key"), DrawKey.ToUtf8());
	EXPECT_EQ(ToEconomy[0].Body, R"({"character_id":")" + CharacterId.ToUtf8() +
	                                 R"(","loot_table_id":"loot_marsh_common","roll_no":2})");
	EXPECT_EQ(ToEconomy[1].Path, "/loot-rolls/501/grant");
	EXPECT_EQ(HeaderNames(ToEconomy[1]),
	          (std::vector<std::string>{"Accept", "Authorization", "Content-Type"}))
	    << "a link carries no key";
	EXPECT_EQ(ToEconomy[1].Body, R"({"mutation_id":9001})");
	EXPECT_EQ(ToEconomy[2].Path, "/loot-rolls/502/forfeit");
	EXPECT_EQ(HeaderNames(ToEconomy[2]), (std::vector<std::string>{"Accept", "Authorization"}))
	    << "a forfeit carries no body, Content-Type or key";
	EXPECT_EQ(ToEconomy[2].Body, "");
	for (const FFakeRequest& Request : ToEconomy)
	{
		EXPECT_EQ(Request.Method, "POST");
		EXPECT_EQ(Request.Header("Authorization"), "Bearer econ-one");
	}
	const std::vector<FFakeRequest> ToCharacter = Character->GetRequests();
	ASSERT_EQ(ToCharacter.size(), 1u);
	EXPECT_EQ(ToCharacter[0].Path, "/characters/" + CharacterId.ToUtf8() + "/loot");
	EXPECT_EQ(HeaderNames(ToCharacter[0]),
	          (std::vector<std::string>{"Accept", "Authorization", "Content-Type", "Idempotency-Key"}));
	EXPECT_EQ(ToCharacter[0].Header("Authorization"), "Bearer tok-borrowed");
	EXPECT_EQ(ToCharacter[0].Header("Idempotency-Key"), TakeKey.ToUtf8());
	EXPECT_EQ(ToCharacter[0].Body, R"({"loot_roll_id":501})");
	EXPECT_EQ(UVandrelLootClient::TakeBody(501), FString(TEXT(R"({"loot_roll_id":501})")));

	FVandrelLootRollAnswer Expected;
	Expected.HttpStatus = 201;
	Expected.bRead = true;
	Expected.RollId = 501;
	Expected.ItemId = Reed;
	Expected.Quantity = 2;
	EXPECT_EQ(Drawn.Last, Expected) << Drawn.Last.ToDebugString().ToUtf8();
	EXPECT_EQ(VandrelLoot::JudgeDrawAnswer(Drawn.Last), EDraw::Drawn);
	EXPECT_EQ(VandrelLoot::JudgeLinkAnswer(Drawn.Last, 9001), EFate::Done) << "the same row as a link";
	EXPECT_EQ(Linked.Last.GrantedClaimId, 9001);
	EXPECT_EQ(VandrelLoot::JudgeLinkAnswer(Linked.Last, 9001), EFate::Done);
	EXPECT_EQ(VandrelLoot::JudgeLinkAnswer(Linked.Last, 9002), EFate::GiveUp) << "a row another claim paid";
	EXPECT_TRUE(Forfeited.Last.bForfeited);
	EXPECT_TRUE(Forfeited.Last.ItemId.IsNone()) << "a null item is a roll that produced nothing";
	EXPECT_EQ(VandrelLoot::JudgeForfeitAnswer(Forfeited.Last), EFate::Done);

	FVandrelLootTakeAnswer Take;
	Take.HttpStatus = 200;
	Take.bTaken = true;
	Take.RollId = 501;
	Take.ItemId = Reed;
	Take.Quantity = 2;
	Take.ClaimId = 9001;
	Take.Produced = {FVandrelCraftProduced{TEXT("a1"), Reed, 2, true, 0}};
	EXPECT_EQ(Taken.Last, Take) << Taken.Last.ToDebugString().ToUtf8();
	EXPECT_EQ(Looter->DrawsAndTakesSent, 2);
	EXPECT_EQ(Looter->RequestsInFlight, 0);
	EXPECT_EQ(Log.CountContaining(TEXT("loot:")), 0) << "what was read is the keeper's to log";
}

TEST_F(VandrelLootClient, EveryEconomyAnswerIsReadAndJudgedAsOneTable)
{
	Start();
	struct FRow
	{
		const char* Name;
		FFakeAnswer Answer;
		EDraw Draw;
		EFate Link9001;
		EFate Link9002;
		EFate Forfeit;
		const TCHAR* Reason;
		const TCHAR* Sentence;
	};
	const TCHAR* const NotLoot =
	    TEXT("economy-service answered HTTP 404 without a reason, which is not an answer "
	         "about loot; is the route deployed?");
	const FRow Rows[] = {
	    {"a 201 row", FFakeAnswer::Json(201, Row(501, "\"mat_reed_fibre\"", 2)), EDraw::Drawn, EFate::Done,
	     EFate::Done, EFate::Done, TEXT(""), TEXT("")},
	    {"a row that produced nothing", FFakeAnswer::Json(200, Row(501, "null", 0)), EDraw::Drawn,
	     EFate::Done, EFate::Done, EFate::Done, TEXT(""), TEXT("")},
	    {"a row another claim paid", FFakeAnswer::Json(200, Row(501, "\"mat_reed_fibre\"", 2, "9002")),
	     EDraw::Drawn, EFate::GiveUp, EFate::Done, EFate::Done, TEXT(""), TEXT("")},
	    {"a 200 that is no row", FFakeAnswer::Json(200, R"({"roll_id":0})"), EDraw::Retry, EFate::Retry,
	     EFate::Retry, EFate::Retry, TEXT("unanswered"),
	     TEXT("economy-service answered HTTP 200 and the body is not a loot roll")},
	    {"not a kill, not resolved",
	     Refusal(409, R"({"reason":"encounter_was_not_a_kill","resolution":null})"), EDraw::NotYet,
	     EFate::GiveUp, EFate::GiveUp, EFate::GiveUp, TEXT("encounter_was_not_a_kill"),
	     TEXT("the fight is not resolved yet")},
	    {"not a kill, disengaged",
	     Refusal(409, R"({"reason":"encounter_was_not_a_kill","resolution":"disengaged"})"), EDraw::GiveUp,
	     EFate::GiveUp, EFate::GiveUp, EFate::GiveUp, TEXT("encounter_was_not_a_kill"),
	     TEXT("the fight was resolved disengaged, not killed")},
	    {"no such fight yet", Refusal(404, R"({"reason":"no_such_encounter"})"), EDraw::NotYet, EFate::GiveUp,
	     EFate::GiveUp, EFate::GiveUp, TEXT("no_such_encounter"),
	     TEXT("economy-service has no such fight yet")},
	    {"a missing route", Refusal(404, R"("Not Found")"), EDraw::Retry, EFate::Retry, EFate::Retry,
	     EFate::Retry, TEXT("unanswered"), NotLoot},
	    {"forbidden", Refusal(403, R"("forbidden")"), EDraw::Retry, EFate::Retry, EFate::Retry, EFate::Retry,
	     TEXT("unanswered"),
	     TEXT("economy-service refused this zone's credential (HTTP 403): the token is missing, expired or "
	          "lacks "
	          "the scope; a credential fault, not an outage")},
	    {"drawn already",
	     Refusal(409, R"({"reason":"roll_already_recorded","stored_roll_id":77,"stored_item_id":null})"),
	     EDraw::GiveUp, EFate::GiveUp, EFate::GiveUp, EFate::GiveUp, TEXT("roll_already_recorded"),
	     TEXT("this roll was drawn already as roll 77, under another key")},
	    {"granted to 9001",
	     Refusal(409, R"({"reason":"roll_already_granted","granted_mutation_id":9001,"asked":9001})"),
	     EDraw::GiveUp, EFate::Done, EFate::GiveUp, EFate::Done, TEXT("roll_already_granted"),
	     TEXT("the roll was paid by claim 9001")},
	    {"forfeited", Refusal(409, R"({"reason":"roll_already_forfeited"})"), EDraw::GiveUp, EFate::GiveUp,
	     EFate::GiveUp, EFate::GiveUp, TEXT("roll_already_forfeited"),
	     TEXT("the roll was forfeited with its corpse")},
	    {"no such roll", Refusal(404, R"({"reason":"no_such_loot_roll"})"), EDraw::GiveUp, EFate::GiveUp,
	     EFate::GiveUp, EFate::GiveUp, TEXT("no_such_loot_roll"), TEXT("economy-service has no such roll")},
	    {"too many rolls", Refusal(409, R"({"reason":"too_many_rolls","published_rolls":3,"asked":4})"),
	     EDraw::GiveUp, EFate::GiveUp, EFate::GiveUp, EFate::GiveUp, TEXT("too_many_rolls"),
	     TEXT("the table publishes 3 roll(s) and roll 4 was asked")},
	    {"claim paid another",
	     Refusal(409, R"({"reason":"mutation_already_granted_another_roll","mutation_id":9001})"),
	     EDraw::GiveUp, EFate::GiveUp, EFate::GiveUp, EFate::GiveUp,
	     TEXT("mutation_already_granted_another_roll"), TEXT("claim 9001 paid another roll")},
	    {"produced nothing", Refusal(409, R"({"reason":"roll_produced_nothing"})"), EDraw::GiveUp,
	     EFate::GiveUp, EFate::GiveUp, EFate::GiveUp, TEXT("roll_produced_nothing"),
	     TEXT("the roll produced nothing")},
	    {"no such table",
	     Refusal(404, R"({"reason":"no_such_loot_table","loot_table_id":"loot_marsh_common"})"),
	     EDraw::GiveUp, EFate::GiveUp, EFate::GiveUp, EFate::GiveUp, TEXT("no_such_loot_table"),
	     TEXT("economy-service publishes no loot table loot_marsh_common")},
	    {"a word this build does not know", Refusal(409, R"({"reason":"table_on_fire"})"), EDraw::GiveUp,
	     EFate::GiveUp, EFate::GiveUp, EFate::GiveUp, TEXT("table_on_fire"), TEXT("table_on_fire")},
	    {"409 without a word", Refusal(409, R"({"reason":""})"), EDraw::Retry, EFate::Retry, EFate::Retry,
	     EFate::Retry, TEXT("unanswered"), TEXT("economy-service answered HTTP 409 without ruling")},
	    {"422", Refusal(422, "[]"), EDraw::Retry, EFate::Retry, EFate::Retry, EFate::Retry,
	     TEXT("unanswered"),
	     TEXT("economy-service refused the request this zone sent (HTTP 422); a fault in this build")},
	    {"503", FFakeAnswer::Json(503, ""), EDraw::Retry, EFate::Retry, EFate::Retry, EFate::Retry,
	     TEXT("unanswered"), TEXT("economy-service answered HTTP 503 without ruling")},
	};
	// The same answers reach a draw, a link and a forfeit.
	FFakeRoute& Draws = Economy->On("POST", "/encounters/{}/loot-rolls");
	FFakeRoute& Links = Economy->On("POST", "/loot-rolls/{}/grant");
	FFakeRoute& Forfeits = Economy->On("POST", "/loot-rolls/{}/forfeit");
	for (const FRow& Row : Rows)
	{
		Draws.Answer(Row.Answer);
		Links.Answer(Row.Answer);
		Forfeits.Answer(Row.Answer);
	}
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		FRolls Drawn;
		FRolls Linked;
		FRolls Forfeited;
		ASSERT_TRUE(Draw(Drawn));
		ASSERT_TRUE(Loot()->Link(501, 9001, Linked.Delegate<FVandrelLootRollComplete>()));
		ASSERT_TRUE(Loot()->Forfeit(501, Forfeited.Delegate<FVandrelLootRollComplete>()));
		ASSERT_TRUE(Drawn.Wait());
		ASSERT_TRUE(Linked.Wait());
		ASSERT_TRUE(Forfeited.Wait());
		for (const FRolls* Kept : {&Drawn, &Linked, &Forfeited})
		{
			EXPECT_EQ(Kept->Count, 1);
			EXPECT_EQ(Kept->Last.HttpStatus, Row.Answer.Status);
			EXPECT_EQ(Kept->Last.Reason, FName(Row.Reason));
			EXPECT_EQ(Kept->Last.Sentence, FString(Row.Sentence));
		}
		EXPECT_EQ(VandrelLoot::JudgeDrawAnswer(Drawn.Last), Row.Draw);
		EXPECT_EQ(VandrelLoot::JudgeLinkAnswer(Linked.Last, 9001), Row.Link9001);
		EXPECT_EQ(VandrelLoot::JudgeLinkAnswer(Linked.Last, 9002), Row.Link9002);
		EXPECT_EQ(VandrelLoot::JudgeForfeitAnswer(Forfeited.Last), Row.Forfeit);
	}
	EXPECT_EQ(Loot()->RequestsInFlight, 0);

	// What a refusal's detail carries is kept beside the word.
	FVandrelLootRollAnswer Read;
	UVandrelLootClient::ReadRollAnswer(
	    true, 409,
	    TEXT(R"({"detail":{"reason":"roll_already_recorded","stored_roll_id":77,"granted_mutation_id":5,)"
	         R"("resolution":"fled"}})"),
	    Read);
	EXPECT_EQ(Read.StoredRollId, 77);
	EXPECT_EQ(Read.GrantedClaimId, 5);
	EXPECT_EQ(Read.Resolution, FName(TEXT("fled")));
	UVandrelLootClient::ReadRollAnswer(false, 0, FString(), Read);
	EXPECT_EQ(Read.Sentence, FString(TEXT("economy-service did not answer, twice")));
	EXPECT_EQ(VandrelLoot::JudgeDrawAnswer(Read), EDraw::Retry);
	EXPECT_EQ(VandrelLoot::EconomyRefusalSentence(TEXT(""), nullptr),
	          FString(TEXT("economy-service refused without a reason")));
	EXPECT_EQ(FString(VandrelLoot::ServiceActWord(static_cast<EVandrelLootServiceAct>(9))),
	          FString(TEXT("unknown")));
	EXPECT_EQ(FString(VandrelLoot::ServiceActWord(EVandrelLootServiceAct::Roll)), FString(TEXT("roll")));
}

TEST_F(VandrelLootClient, EveryTakeAnswerIsReadWithThePlayersSentence)
{
	Start();
	struct FRow
	{
		const char* Name;
		FFakeAnswer Answer;
		bool bTaken;
		int64 ClaimId;
		int64 RollId;
		int32 Rows;
		const TCHAR* Reason;
		const TCHAR* Sentence;
	};
	const TCHAR* const NotATake =
	    TEXT("character-service answered HTTP 200 and the body is not a take this zone "
	         "can read; the bag is re-read");
	const FRow Rows[] = {
	    {"a take",
	     FFakeAnswer::Json(200, R"({"loot_roll_id":501,"item_id":"mat_reed_fibre","quantity":1,)"
	                            R"("mutation_id":9001,"produced":[{"instance_id":"a1"}]})"),
	     true, 9001, 501, 1, TEXT(""), TEXT("")},
	    {"a take naming no roll",
	     FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","mutation_id":9001,)"
	                            R"("produced":[7,null]})"),
	     true, 9001, 501, 2, TEXT(""), TEXT("")},
	    {"a 200 that is no take", FFakeAnswer::Json(200, R"({"id":"i-1"})"), false, 0, 501, 0,
	     TEXT("unanswered"), NotATake},
	    {"a take without a claim", FFakeAnswer::Json(200, R"({"item_id":"mat_reed_fibre","mutation_id":0})"),
	     false, 0, 501, 0, TEXT("unanswered"), NotATake},
	    {"a 201 is no take", FFakeAnswer::Json(201, R"({"item_id":"mat_reed_fibre","mutation_id":9001})"),
	     false, 0, 501, 0, TEXT("unanswered"), TEXT("character-service answered HTTP 201 without ruling")},
	    {"bag full", Refusal(409, R"({"reason":"bag_full","needed":1,"free":0})"), false, 0, 501, 0,
	     TEXT("bag_full"), TEXT("your bag has 0 free slot(s) and this needs 1; make room and take it again")},
	    {"taken already",
	     Refusal(409, R"({"reason":"already_granted","loot_roll_id":501,"mutation_id":8800})"), false, 8800,
	     501, 0, TEXT("already_granted"), TEXT("you have taken this already")},
	    {"left too long", Refusal(409, R"({"reason":"forfeited"})"), false, 0, 501, 0, TEXT("forfeited"),
	     TEXT("this was left too long and is gone")},
	    {"withdrawn", Refusal(409, R"({"reason":"item_unpublished"})"), false, 0, 501, 0,
	     TEXT("item_unpublished"), TEXT("this item has been withdrawn from the world")},
	    {"another's", Refusal(409, R"({"reason":"roll_not_yours"})"), false, 0, 501, 0,
	     TEXT("roll_not_yours"), TEXT("this is not yours to take")},
	    {"nothing there", Refusal(409, R"({"reason":"roll_produced_nothing"})"), false, 0, 501, 0,
	     TEXT("roll_produced_nothing"), TEXT("there is nothing here to take")},
	    {"no such roll", Refusal(404, R"({"reason":"no_such_roll"})"), false, 0, 501, 0, TEXT("no_such_roll"),
	     TEXT("there is no such loot")},
	    {"no such character", Refusal(404, R"({"reason":"no_such_character"})"), false, 0, 501, 0,
	     TEXT("no_such_character"), TEXT("character-service has no such character")},
	    {"a word this build does not know", Refusal(409, R"({"reason":"corpse_sank"})"), false, 0, 501, 0,
	     TEXT("corpse_sank"), TEXT("corpse_sank")},
	    {"a missing route", Refusal(404, R"("Not Found")"), false, 0, 501, 0, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 404 without a reason, which is not an answer about loot; is "
	          "the "
	          "route deployed?")},
	};
	FFakeRoute& Route = Character->On("POST", "/characters/{}/loot");
	for (const FRow& Row : Rows)
	{
		Route.Answer(Row.Answer);
	}
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		Log.Clear();
		FTakes Kept;
		ASSERT_TRUE(Take(Kept));
		ASSERT_TRUE(Kept.Wait());
		EXPECT_EQ(Kept.Count, 1);
		const FVandrelLootTakeAnswer& Got = Kept.Last;
		EXPECT_EQ(Got.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Got.bTaken, Row.bTaken);
		EXPECT_EQ(Got.ClaimId, Row.ClaimId);
		EXPECT_EQ(Got.RollId, Row.RollId);
		EXPECT_EQ(Got.Produced.Num(), Row.Rows);
		EXPECT_EQ(Got.Reason, FName(Row.Reason));
		EXPECT_EQ(Got.Sentence, FString(Row.Sentence));
		const FString Warning = NetLine(
		    "Warning", FString::Printf(TEXT("loot: the take of roll 501 for %s answered HTTP %d -- %s"),
		                               *CharacterId, Row.Answer.Status, Row.Sentence));
		EXPECT_EQ(Log.CountLine(Warning) + Log.CountLine(NetLine("Verbose", Warning.RightChop(24))),
		          FString(Row.Reason) == TEXT("unanswered") ? 1 : 0)
		    << "a refusal with a word is the keeper's to log";
	}
	EXPECT_EQ(VandrelLoot::TakeRefusalSentence(TEXT(""), nullptr),
	          FString(TEXT("character-service refused without a reason")));
}

TEST_F(VandrelLootClient, ACallThatCannotLeaveAnswersFalseAndTheEconomyTokenFileIsLookedAtEachTime)
{
	UVandrelLootClient* Looter = Start();
	FRolls Kept;
	FTakes Takes;
	EXPECT_FALSE(Draw(Kept, 0)) << "roll 0";
	EXPECT_FALSE(Draw(Kept, 2, FName())) << "no table";
	EXPECT_FALSE(Draw(Kept, 2, Table, TEXT(""))) << "no key";
	EXPECT_FALSE(
	    Looter->Draw(TEXT(""), CharacterId, Table, 2, DrawKey, Kept.Delegate<FVandrelLootRollComplete>()));
	EXPECT_FALSE(
	    Looter->Draw(EncounterId, TEXT(""), Table, 2, DrawKey, Kept.Delegate<FVandrelLootRollComplete>()));
	EXPECT_FALSE(Looter->Forfeit(0, Kept.Delegate<FVandrelLootRollComplete>()));
	EXPECT_FALSE(Looter->Link(501, 0, Kept.Delegate<FVandrelLootRollComplete>()));
	EXPECT_FALSE(Looter->Link(0, 9001, Kept.Delegate<FVandrelLootRollComplete>()));

	// A take refused on its own facts asks no time stamp: the sheet client
	// keeps the token it holds though the file was rotated.
	WriteFile("character.token", "tok-rotated", Stamp(5));
	EXPECT_FALSE(Take(Takes, 0)) << "roll 0";
	EXPECT_FALSE(Take(Takes, 501, TEXT(""))) << "no key";
	EXPECT_FALSE(Looter->Take(TEXT(""), 501, TakeKey, Takes.Delegate<FVandrelLootTakeComplete>()));
	EXPECT_EQ(Client<UVandrelSheetClient>()->GetServiceToken(), FString(TEXT("Bearer tok-borrowed")));
	EXPECT_EQ(Log.CountContaining(TEXT("a service token was read")), 0);

	// Without the economy token file nothing goes to economy, and the reason names the file.
	DeleteFile("economy.token");
	EXPECT_FALSE(Looter->CanReachEconomy());
	EXPECT_FALSE(Draw(Kept));
	EXPECT_FALSE(Looter->Link(501, 9001, Kept.Delegate<FVandrelLootRollComplete>()));
	EXPECT_FALSE(Looter->Forfeit(501, Kept.Delegate<FVandrelLootRollComplete>()));
	EXPECT_EQ(Looter->DescribeWhyNotSent(false),
	          TEXT("this zone holds no economy token (") + File("economy.token") + TEXT(")"));
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Kept.Count, 0);
	EXPECT_EQ(Takes.Count, 0);
	EXPECT_EQ(Fake.NumRequests(), 0u);
	EXPECT_EQ(Looter->DrawsAndTakesSent, 0);
	EXPECT_EQ(Log.CountContaining(TEXT("loot:")), 0) << "the caller words and logs it";

	// The file comes back: the next draw goes out with it, and a take with the rotated bearer.
	WriteFile("economy.token", "econ-back", Stamp(6));
	Economy->On("POST", "/encounters/{}/loot-rolls")
	    .Answer(FFakeAnswer::Json(201, Row(501, "\"mat_reed_fibre\"", 2)));
	Character->On("POST", "/characters/{}/loot").Answer(Refusal(409, R"({"reason":"forfeited"})"));
	ASSERT_TRUE(Draw(Kept));
	ASSERT_TRUE(Kept.Wait());
	ASSERT_TRUE(Take(Takes));
	ASSERT_TRUE(Takes.Wait());
	ASSERT_EQ(Economy->GetRequests().size(), 1u);
	EXPECT_EQ(Economy->GetRequests()[0].Header("Authorization"), "Bearer econ-back");
	ASSERT_EQ(Character->GetRequests().size(), 1u);
	EXPECT_EQ(Character->GetRequests()[0].Header("Authorization"), "Bearer tok-rotated");
	EXPECT_EQ(Looter->DrawsAndTakesSent, 2);

	// Without a character token a take stays home and says so.
	DeleteFile("character.token");
	EXPECT_FALSE(Take(Takes));
	EXPECT_EQ(Looter->DescribeWhyNotSent(true), FString(VandrelNotSent::NoCharacterServiceToken));
}

TEST_F(VandrelLootClient, EachCallIsSentOnceMoreOnSilenceAndTheEconomyResendRereadsTheToken)
{
	UVandrelLootClient* Looter = Start();
	Economy->On("POST", "/encounters/{}/loot-rolls")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(201, Row(501, "\"mat_reed_fibre\"", 2))
	                .WithHeader("Idempotency-Replayed", "true"))
	    .Answer(FFakeAnswer::Never());
	Economy->On("POST", "/loot-rolls/{}/grant")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, Row(501, "\"mat_reed_fibre\"", 2, "9001")));
	Economy->On("POST", "/loot-rolls/{}/forfeit")
	    .Answer(FFakeAnswer::Never())
	    .Answer(FFakeAnswer::Json(200, Row(501, "null", 0, "null", "\"2026-03-01T10:00:00Z\"")));
	Character->On("POST", "/characters/{}/loot")
	    .Answer(FFakeAnswer::Never())
	    .Answer(
	        FFakeAnswer::Json(200, R"({"loot_roll_id":501,"item_id":"mat_reed_fibre","mutation_id":9001})"));

	FRolls Drawn;
	FRolls Linked;
	FRolls Forfeited;
	FTakes Taken;
	ASSERT_TRUE(Draw(Drawn));
	ASSERT_TRUE(Looter->Link(501, 9001, Linked.Delegate<FVandrelLootRollComplete>()));
	ASSERT_TRUE(Looter->Forfeit(501, Forfeited.Delegate<FVandrelLootRollComplete>()));
	ASSERT_TRUE(Take(Taken));
	EXPECT_EQ(Looter->RequestsInFlight, 4);
	ASSERT_TRUE(Fake.WaitForRequests(4, std::chrono::seconds(10)));
	// Both tokens are rotated while the first sends wait: every re-send carries the new one.
	WriteFile("economy.token", "econ-rotated", Stamp(2));
	WriteFile("character.token", "tok-rotated", Stamp(2));
	ASSERT_TRUE(Drawn.Wait());
	ASSERT_TRUE(Linked.Wait());
	ASSERT_TRUE(Forfeited.Wait());
	ASSERT_TRUE(Taken.Wait());
	EXPECT_EQ(Looter->RequestsInFlight, 0);

	const std::vector<FFakeRequest> Sent = Fake.GetRequests();
	ASSERT_EQ(Sent.size(), 8u);
	for (const char* Path :
	     {"/encounters/enc-1/loot-rolls", "/loot-rolls/501/grant", "/loot-rolls/501/forfeit"})
	{
		std::vector<FFakeRequest> Pair;
		for (const FFakeRequest& Request : Sent)
		{
			if (Request.Path == Path)
			{
				Pair.push_back(Request);
			}
		}
		ASSERT_EQ(Pair.size(), 2u) << Path;
		EXPECT_EQ(Pair[1].Body, Pair[0].Body) << Path;
		EXPECT_EQ(Pair[1].Header("Idempotency-Key"), Pair[0].Header("Idempotency-Key")) << Path;
		EXPECT_EQ(Pair[0].Header("Authorization"), "Bearer econ-one") << Path;
		EXPECT_EQ(Pair[1].Header("Authorization"), "Bearer econ-rotated") << Path;
		EXPECT_EQ(
		    Log.CountLine(NetLine(
		        "Warning", TEXT("loot: economy-service did not answer the ") +
		                       FString(Path == std::string("/encounters/enc-1/loot-rolls") ? TEXT("roll")
		                               : Path == std::string("/loot-rolls/501/grant")      ? TEXT("link")
		                                                                              : TEXT("forfeit")) +
		                       TEXT(" at ") + EconomyAddress() + Utf(Path) + TEXT("; retrying once"))),
		    1)
		    << Path;
	}
	const std::vector<FFakeRequest> Takes = Character->GetRequests();
	ASSERT_EQ(Takes.size(), 2u);
	EXPECT_EQ(Takes[1].Body, Takes[0].Body);
	EXPECT_EQ(Takes[1].Header("Idempotency-Key"), TakeKey.ToUtf8());
	EXPECT_EQ(Takes[1].Header("Authorization"), "Bearer tok-rotated");
	EXPECT_EQ(
	    Log.CountLine(NetLine("Warning", TEXT("loot: character-service did not answer the take of roll 501 "
	                                          "for ") +
	                                         CharacterId + TEXT("; retrying once under the same key"))),
	    1);
	for (const FRolls* Kept : {&Drawn, &Linked, &Forfeited})
	{
		EXPECT_EQ(Kept->Count, 1);
		EXPECT_TRUE(Kept->Last.bRetried);
		EXPECT_TRUE(Kept->Last.bRead);
	}
	EXPECT_TRUE(Drawn.Last.bReplayed);
	EXPECT_TRUE(Taken.Last.bRetried);
	EXPECT_TRUE(Taken.Last.bTaken);

	// A draw nobody answers twice, tick after tick: its Warning is written
	// once and then at Verbose; the record says why and the keeper asks again.
	const FString Silent =
	    TEXT("loot: the roll at ") + EconomyAddress() +
	    TEXT("/encounters/enc-1/loot-rolls answered HTTP 0 -- economy-service did not answer, twice");
	Log.Clear();
	for (int32 Tick = 0; Tick < 2; ++Tick)
	{
		FRolls Twice;
		ASSERT_TRUE(Draw(Twice));
		ASSERT_TRUE(Twice.Wait());
		EXPECT_EQ(Twice.Last.HttpStatus, 0);
		EXPECT_TRUE(Twice.Last.bRetried);
		EXPECT_EQ(VandrelLoot::JudgeDrawAnswer(Twice.Last), EDraw::Retry);
	}
	EXPECT_EQ(Log.CountLine(NetLine("Warning", Silent)), 1);
	EXPECT_EQ(Log.CountLine(NetLine("Verbose", Silent)), 1);
	EXPECT_EQ(Looter->RequestsInFlight, 0);
}
} // namespace
