// The equip client in a dedicated zone, against a loopback character-service:
// the wear and take-off requests and the reading of their answers, the one
// re-send past the fixed timeout, the acts that never leave, and equipment
// reads taken only for the character they are about.

#include "VandrelEquipClient.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "URLRequestFilter.h"
#include "VandrelCharacterServiceTestSupport.h"
#include "VandrelSheetClient.h"

#include <gtest/gtest.h>

namespace
{
// Owner is spelled out again as literal text in the expected paths, in the Equipment body and in
// the refusal sentences below. Changing it here means changing each of those too. It is lower
// case, and the equipment test relies on that when it asks with an upper-case copy.
const FString Owner = TEXT("6b7c1f2e-1111-4a2b-8c3d-000000000001");
// The default key of both acts. The first table of expected requests spells it out literally, so
// the two must stay equal.
const FString Key = TEXT("equip-dezazar-abc-7");

using FWorn = TKept<FVandrelWearOutcome>;
using FRead = TKept<FVandrelEquipmentRead>;

// Each helper returns the client's own immediate bool and hands it a delegate made by the keeper.
// True means a completion will arrive in the keeper, and false means none will. Tests therefore
// assert the bool first and wait on the keeper only after it.
class VandrelEquipClient : public FCharacterServiceTest
{
protected:
	// Every test calls this before anything else. The returned pointer is needed only where a test
	// asks the client itself for its last refusal; the other helpers look the client up again.
	UVandrelEquipClient* Start()
	{
		StartWith();
		return Client<UVandrelEquipClient>();
	}
	// The defaults form a wear that can be sent, so a test that spoils one argument knows which
	// fact caused the refusal.
	bool Wear(FWorn& Kept, const FString& Instance = TEXT("abc"), int32 Position = 1,
	          const FString& WithKey = Key, const FString& Id = Owner)
	{
		return Client<UVandrelEquipClient>()->Wear(Id, Instance, Position, WithKey,
		                                           Kept.Delegate<FVandrelWearOutcomeDelegate>());
	}
	// Shares its default key with Wear, so a test that checks the take-off's key passes one of its
	// own.
	bool TakeOff(FWorn& Kept, const FString& Instance = TEXT("abc"), const FString& WithKey = Key,
	             const FString& Id = Owner)
	{
		return Client<UVandrelEquipClient>()->TakeOff(Id, Instance, WithKey,
		                                              Kept.Delegate<FVandrelWearOutcomeDelegate>());
	}
	bool Read(FRead& Kept, const FString& Id = Owner)
	{
		return Client<UVandrelEquipClient>()->ReadEquipment(Id,
		                                                    Kept.Delegate<FVandrelEquipmentReadDelegate>());
	}
};

TEST_F(VandrelEquipClient, WearAndTakeOffPostTheirExactBodiesAndReadWhatIsWornNow)
{
	Start();
	// The request asks for position 1 and this answer says 0, so a client that echoed the request
	// instead of reading the answer could be told apart. The null displaced has to read as no
	// displaced item.
	Character->On("POST", "/characters/{}/equip")
	    .Answer(FFakeAnswer::Json(200, R"({"instance_id":"abc","slot_id":"main_hand","slot_position":0,)"
	                                   R"("displaced":null,"stats_version":12,"bound":true})"));
	// This answer differs from the wear's on purpose: it names a displaced item, carries no bound
	// key, and is marked as a replay by a header, not by its body.
	Character->On("POST", "/characters/{}/unequip")
	    .Answer(FFakeAnswer::Json(
	                200, R"({"slot_id":"chest","slot_position":0,"displaced":"d1","stats_version":13})")
	                .WithHeader("Idempotency-Replayed", "true"));
	// The bodies are compared as text, so the order of keys and the absence of spaces count as
	// well as the values.
	EXPECT_EQ(UVandrelEquipClient::WearBody(TEXT("abc"), 1),
	          FString(TEXT(R"({"instance_id":"abc","slot_position":1})")));
	EXPECT_EQ(UVandrelEquipClient::TakeOffBody(TEXT("abc")), FString(TEXT(R"({"instance_id":"abc"})")));

	FWorn Worn;
	ASSERT_TRUE(Wear(Worn));
	// Waiting for the wear before starting the take-off fixes the order of arrival, which the
	// table of expected requests is matched against by index.
	ASSERT_TRUE(Worn.Wait());
	FWorn Off;
	ASSERT_TRUE(TakeOff(Off, TEXT("abc"), TEXT("unequip-dezazar-abc-8")));
	ASSERT_TRUE(Off.Wait());
	EXPECT_EQ(Worn.Count, 1);
	EXPECT_EQ(Off.Count, 1);

	const std::vector<FFakeRequest> Sent = Character->GetRequests();
	// This has to be an ASSERT: the loop below indexes Expected by the size of Sent, and a third
	// request would run past the end of the table.
	ASSERT_EQ(Sent.size(), 2u);
	struct FExpected
	{
		const char* Path;
		const char* Body;
		const char* Key;
	};
	const FExpected Expected[] = {
	    {"/characters/6b7c1f2e-1111-4a2b-8c3d-000000000001/equip",
	     R"({"instance_id":"abc","slot_position":1})", "equip-dezazar-abc-7"},
	    {"/characters/6b7c1f2e-1111-4a2b-8c3d-000000000001/unequip", R"({"instance_id":"abc"})",
	     "unequip-dezazar-abc-8"},
	};
	for (size_t Index = 0; Index < Sent.size(); ++Index)
	{
		SCOPED_TRACE(Expected[Index].Path);
		EXPECT_EQ(Sent[Index].Method, "POST");
		EXPECT_EQ(Sent[Index].Path, Expected[Index].Path);
		EXPECT_EQ(Sent[Index].Body, Expected[Index].Body);
		// The whole list is compared, so a header added to the request fails here just as a
		// missing one does.
		EXPECT_EQ(HeaderNames(Sent[Index]),
		          (std::vector<std::string>{"Accept", "Authorization", "Content-Type", "Idempotency-Key"}));
		// The token is the one the sheet client holds; the equip client is given none of its own
		// in this test.
		EXPECT_EQ(Sent[Index].Header("Authorization"), "Bearer tok-borrowed");
		EXPECT_EQ(Sent[Index].Header("Idempotency-Key"), Expected[Index].Key);
		EXPECT_EQ(Sent[Index].Header("Content-Type"), "application/json");
	}

	// The outcome is compared as a whole. Fields left unset here must still hold their defaults,
	// so a stray reason, sentence or retry mark on a successful wear fails the comparison.
	FVandrelWearOutcome Changed;
	Changed.HttpStatus = 200;
	Changed.bChanged = true;
	Changed.SlotId = FName(TEXT("main_hand"));
	Changed.StatsVersion = 12;
	Changed.bBound = true;
	EXPECT_EQ(Worn.Last, Changed) << Worn.Last.ToDebugString().ToUtf8();
	FVandrelWearOutcome Replayed;
	Replayed.HttpStatus = 200;
	// A replayed answer still counts as a change. The replay mark is set beside it and does not
	// replace it.
	Replayed.bChanged = true;
	Replayed.bReplayed = true;
	Replayed.SlotId = FName(TEXT("chest"));
	Replayed.Displaced = TEXT("d1");
	Replayed.StatsVersion = 13;
	EXPECT_EQ(Off.Last, Replayed) << "no bound key reads as not bound: " << Off.Last.ToDebugString().ToUtf8();
	// A change is silent in the log, whether it is fresh or replayed.
	EXPECT_EQ(Log.CountContaining(TEXT("equip:")), 0);
}

TEST_F(VandrelEquipClient, EachAnswerIsAChangeARulingWithItsLevelOrUnanswered)
{
	Start();
	// Reason and Sentence are empty for a change. RequiredLevel falls back to 0, so only the row
	// whose answer carries a required level has to name one.
	struct FRow
	{
		const char* Name;
		FFakeAnswer Answer;
		bool bChanged;
		const TCHAR* Reason;
		const TCHAR* Sentence;
		int32 RequiredLevel = 0;
	};
	// A 409 or 404 with detail.reason is a ruling, and its word passes through even when unknown.
	// Whatever else is not a readable 200 becomes unanswered, with a sentence chosen by status.
	// The 201 row carries a body that would be complete under 200, which shows that the status is
	// judged too. A displaced of 7 does not spoil a 200, but a stats_version in quotes does.
	const FRow Rows[] = {
	    {"a 200 without a slot", FFakeAnswer::Json(200, R"({"slot_position":0})"), false, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 200 and the body is not an equip this zone can read")},
	    {"a version as text",
	     FFakeAnswer::Json(200, R"({"slot_id":"chest","slot_position":0,"stats_version":"13"})"), false,
	     TEXT("unanswered"),
	     TEXT("character-service answered HTTP 200 and the body is not an equip this zone can read")},
	    {"an odd displaced and position",
	     FFakeAnswer::Json(
	         200, R"({"slot_id":"ring","slot_position":1.7,"stats_version":5,"displaced":7,"bound":1})"),
	     true, TEXT(""), TEXT("")},
	    {"under_level", FFakeAnswer::Json(409, R"({"detail":{"reason":"under_level","required":18}})"), false,
	     TEXT("under_level"), TEXT("character-service refused under_level (HTTP 409)"), 18},
	    {"under a constraint",
	     FFakeAnswer::Json(409, R"({"detail":{"reason":"wrong_calling","constraint":"calling_matches"}})"),
	     false, TEXT("wrong_calling"),
	     TEXT("character-service refused wrong_calling under calling_matches (HTTP 409)")},
	    {"not_single", FFakeAnswer::Json(409, R"({"detail":{"reason":"not_single","quantity":3}})"), false,
	     TEXT("not_single"), TEXT("character-service refused not_single (HTTP 409)")},
	    {"a word this build does not know", FFakeAnswer::Json(409, R"({"detail":{"reason":"Cursed_Item"}})"),
	     false, TEXT("Cursed_Item"), TEXT("character-service refused Cursed_Item (HTTP 409)")},
	    {"no_such_instance", FFakeAnswer::Json(404, R"({"detail":{"reason":"no_such_instance"}})"), false,
	     TEXT("no_such_instance"), TEXT("character-service refused no_such_instance (HTTP 404)")},
	    {"404 without a word", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"), false, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 404 without a reason, which is not an answer about equipment; "
	          "is the "
	          "route deployed?")},
	    {"403", FFakeAnswer::Json(403, "{}"), false, TEXT("unanswered"),
	     TEXT("character-service refused this zone's credential (HTTP 403): the token is missing, expired or "
	          "lacks "
	          "the scope; a credential fault, not an outage")},
	    {"400", FFakeAnswer::Json(400, "{}"), false, TEXT("unanswered"),
	     TEXT("character-service refused the request this zone sent (HTTP 400); a fault in this build")},
	    {"201 is not 200",
	     FFakeAnswer::Json(201, R"({"slot_id":"chest","slot_position":0,"stats_version":13})"), false,
	     TEXT("unanswered"), TEXT("character-service answered HTTP 201 without ruling")},
	    {"409 without a word", FFakeAnswer::Json(409, "<html>"), false, TEXT("unanswered"),
	     TEXT("character-service answered HTTP 409 without ruling")},
	};
	FFakeRoute& Route = Character->On("POST", "/characters/{}/equip");
	// All answers are queued on one route before the first request and are used up in order. The
	// loop below must walk the rows in the same order, one request per row, or each later row
	// would be checked against another row's answer.
	for (const FRow& Row : Rows)
	{
		Route.Answer(Row.Answer);
	}
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		// Requests and log are emptied for each row, so a count of 1 below belongs to this row
		// alone and a re-send would show as 2.
		Fake.ClearRequests();
		Log.Clear();
		FWorn Kept;
		ASSERT_TRUE(Wear(Kept));
		ASSERT_TRUE(Kept.Wait());
		EXPECT_EQ(Kept.Count, 1);
		EXPECT_EQ(Fake.NumRequests(), 1u) << "any answer is final";
		EXPECT_EQ(Kept.Last.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Kept.Last.bChanged, Row.bChanged);
		// Both sides pass through FName, so the empty reason of a change becomes None on each. The
		// text is compared because FName equality ignores case and would accept cursed_item for
		// Cursed_Item.
		EXPECT_EQ(Kept.Last.Reason.ToString(), FName(Row.Reason).ToString()) << "the word as it came";
		EXPECT_EQ(Kept.Last.Sentence, FString(Row.Sentence));
		EXPECT_EQ(Kept.Last.RequiredLevel, Row.RequiredLevel);
		EXPECT_FALSE(Kept.Last.bRetried);
		EXPECT_FALSE(Kept.Last.bReplayed);
		// Only an unanswered act gets this warning. A ruling such as under_level reaches the
		// caller through the outcome, without this line.
		const bool bUnanswered = FString(Row.Reason) == TEXT("unanswered");
		EXPECT_EQ(
		    Log.CountLine(NetLine("Warning", FString::Printf(TEXT("equip: the wear of abc for %s answered "
		                                                          "HTTP %d -- %s"),
		                                                     *Owner, Row.Answer.Status, Row.Sentence))),
		    bUnanswered ? 1 : 0);
	}
	// The table does not check position, displaced or bound, so the body of its odd row is read
	// once more here, directly and without a request.
	FVandrelWearOutcome Odd =
	    UVandrelEquipClient::ReadWearAnswer(true, 200,
	                                        TEXT(R"({"slot_id":"ring","slot_position":1.7,"stats_version":5,)"
	                                             R"("displaced":7,"bound":1})"),
	                                        false);
	EXPECT_EQ(Odd.SlotPosition, 1) << "cut toward zero";
	EXPECT_TRUE(Odd.Displaced.IsEmpty()) << "a displaced that is not a string is none";
	EXPECT_FALSE(Odd.bBound) << "only the boolean true binds";
}

TEST_F(VandrelEquipClient, ASilencePastTheFixedTimeoutIsSentOnceMoreUnderTheSameKeyAndNeverAThirdTime)
{
	Start();
	// The first delivery waits out the 5-second limit; the second is cut off.
	Character->On("POST", "/characters/{}/unequip").Answer(FFakeAnswer::Never()).Answer(FFakeAnswer::Drop());
	FWorn Kept;
	ASSERT_TRUE(TakeOff(Kept, TEXT("i-cloak"), TEXT("unequip-dezazar-abc-9")));
	// The limit of 30 must outlast the 5-second wait of the first delivery and the second delivery
	// after it.
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Kept] { return Kept.Count > 0; }, 30.0));
	// A few more frames run after the completion, so that a second completion or a third request
	// would have time to appear before the counts are taken.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Kept.Count, 1);
	const std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 2u) << "one re-send and no third";
	// The first delivery may have been carried out although its answer never came. Body and key
	// must therefore be identical on both, so that the service can recognise the second as a
	// repeat of the same act.
	for (const FFakeRequest& Each : Sent)
	{
		EXPECT_EQ(Each.Body, R"({"instance_id":"i-cloak"})");
		EXPECT_EQ(Each.Header("Idempotency-Key"), "unequip-dezazar-abc-9");
	}
	// Status 0 stands for no HTTP answer at all. The reason is the same unanswered that an
	// unreadable answer gets, so status and bRetried tell the two apart.
	EXPECT_EQ(Kept.Last.HttpStatus, 0);
	EXPECT_FALSE(Kept.Last.bChanged);
	EXPECT_TRUE(Kept.Last.bRetried);
	EXPECT_EQ(Kept.Last.Reason, FName(TEXT("unanswered")));
	EXPECT_EQ(Kept.Last.Sentence, FString(TEXT("character-service did not answer, twice")));
	// A doubly silent act leaves two different warnings, one when the re-send starts and one when
	// it ends. Each must appear exactly once.
	EXPECT_EQ(Log.CountLine(
	              NetLine("Warning", TEXT("equip: character-service did not answer the take-off of i-cloak "
	                                      "for ") +
	                                     Owner + TEXT("; retrying once under the same key"))),
	          1);
	EXPECT_EQ(Log.CountLine(NetLine("Warning",
	                                TEXT("equip: the take-off of i-cloak for ") + Owner +
	                                    TEXT(" answered HTTP 0 -- character-service did not answer, twice"))),
	          1);

	// A read that nothing answered goes again without a line of its own.
	Log.Clear();
	// The first delivery is dropped and the second gets a body built from Owner, because a body
	// naming another character would be refused.
	Character->On("GET", "/characters/{}/equipment")
	    .Answer(FFakeAnswer::Drop())
	    .Answer(FFakeAnswer::Json(200, R"({"character_id":")" + Owner.ToUtf8() +
	                                       R"(","stats_version":3,"worn":[]})"));
	FRead Again;
	ASSERT_TRUE(Read(Again));
	ASSERT_TRUE(Again.Wait());
	EXPECT_EQ(Again.Count, 1);
	EXPECT_TRUE(Again.Last.bRead);
	EXPECT_EQ(Again.Last.Equipment.StatsVersion, 3);
	// The requests were not cleared in between: two take-offs and two reads make 4.
	EXPECT_EQ(Character->GetRequests().size(), 4u);
	EXPECT_EQ(Log.CountContaining(TEXT("equip:")) + Log.CountContaining(TEXT("equipment:")), 0);
}

TEST_F(VandrelEquipClient, AnActThatCannotLeaveAnswersFalseAndNeverCompletes)
{
	UVandrelEquipClient* Equip = Start();
	// The token is rotated first: an act refused on its own facts never asks
	// the file's time stamp, so the sheet client still holds the old one.
	WriteFile("character.token", "tok-rotated", Stamp(5));
	// These two keepers are handed to every refused call down to the end of the test, so the final
	// counts of 0 cover all of them at once.
	FWorn Kept;
	FRead Reads;
	// Each call spoils a single fact and leaves the rest usable. Position -1 is the nearest value
	// outside the range; 0 is accepted further down.
	EXPECT_FALSE(Wear(Kept, TEXT("abc"), -1)) << "a position below 0";
	EXPECT_FALSE(Wear(Kept, TEXT("abc"), 1, TEXT(""))) << "no key";
	EXPECT_FALSE(Wear(Kept, TEXT(""), 1)) << "no instance";
	EXPECT_FALSE(Wear(Kept, TEXT("abc"), 1, Key, TEXT(""))) << "no character";
	EXPECT_FALSE(TakeOff(Kept, TEXT("abc"), TEXT(""))) << "no key";
	EXPECT_FALSE(TakeOff(Kept, TEXT(""))) << "no instance";
	EXPECT_FALSE(TakeOff(Kept, TEXT("abc"), Key, TEXT(""))) << "no character";
	EXPECT_FALSE(Read(Reads, TEXT(""))) << "no character";
	EXPECT_EQ(Client<UVandrelSheetClient>()->GetServiceToken(), FString(TEXT("Bearer tok-borrowed")));
	// A second sign that the file was left alone: no refused call caused a token to be read again.
	EXPECT_EQ(Log.CountContaining(TEXT("a service token was read")), 0);

	// With everything in place, position 0 goes to /equip with the new token.
	Character->On("POST", "/characters/{}/equip")
	    .Answer(FFakeAnswer::Json(200, R"({"slot_id":"chest","slot_position":0,"stats_version":2})"));
	// The one wear that does leave gets its own keeper, so Kept can stay at 0.
	FWorn Sent;
	ASSERT_TRUE(Wear(Sent, TEXT("abc"), 0));
	ASSERT_TRUE(Sent.Wait());
	ASSERT_EQ(Fake.NumRequests(), 1u);
	EXPECT_EQ(Fake.GetRequests()[0].Path, "/characters/" + Owner.ToUtf8() + "/equip");
	EXPECT_EQ(Fake.GetRequests()[0].Header("Authorization"), "Bearer tok-rotated");
	EXPECT_TRUE(Sent.Last.bChanged);

	// A removed token file empties the credential: nothing leaves.
	DeleteFile("character.token");
	// The arguments are the usable defaults, so only the missing credential can stop these three
	// calls.
	EXPECT_FALSE(Wear(Kept));
	EXPECT_FALSE(TakeOff(Kept));
	EXPECT_FALSE(Read(Reads));
	// The bool says only that nothing left. The cause is asked from the client afterwards, so it
	// has to be read before another call is made.
	EXPECT_EQ(Equip->DescribeWhyNotSent(), FString(VandrelNotSent::NoCharacterServiceToken));
	// The token comes back with a later stamp than the rotated one, so that the refusals below
	// cannot be put down to a missing credential.
	WriteFile("character.token", "tok-back", Stamp(6));

	// The HTTP module will not start them: false, with a sentence naming it.
	FHttpManager& Http = FHttpModule::Get().GetHttpManager();
	// The HTTP manager is shared by the whole process, so its filter is kept and put back. Until
	// it is restored the checks are EXPECT and not ASSERT: a failed ASSERT would return from the
	// test and leave the narrow filter in force for later tests.
	const FURLRequestFilter Before = Http.GetURLRequestFilter();
	// Only https to this one host is let through, so a request to the loopback service is turned
	// away before it starts.
	FURLRequestFilter::FRequestMap OnlyTheRealm;
	OnlyTheRealm.Add(TEXT("https"), TArray<FString>{TEXT("vandrel.example")});
	Http.SetURLRequestFilter(FURLRequestFilter(OnlyTheRealm));
	EXPECT_FALSE(Wear(Kept));
	EXPECT_FALSE(TakeOff(Kept));
	EXPECT_FALSE(Read(Reads));
	EXPECT_EQ(
	    Equip->DescribeWhyNotSent(),
	    FString(TEXT("the HTTP module would not start the request (its Warning line says why: an address it "
	                 "cannot send to, or one its request filter refuses), so nothing left this zone")));
	Http.SetURLRequestFilter(Before);
	// Frames run before the counts, so that a completion queued for later would still be caught.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Kept.Count, 0);
	EXPECT_EQ(Reads.Count, 0);
	// The single request is the wear at position 0; none of the refused calls added to it.
	EXPECT_EQ(Fake.NumRequests(), 1u);
	EXPECT_EQ(Log.CountContaining(TEXT("equip:")) + Log.CountContaining(TEXT("equipment:")), 0)
	    << "the caller words and logs it";
}

// Seven entries, of which three can be used. The number, the string, the null and i-lost, which
// has no slot_id, are to be skipped. The sword's bound_to is the owner in upper case, the ring has
// null durabilities, and the cloak lacks slot_position and durability_max and is bound to another
// id.
const std::string Equipment =
    R"({"character_id":"6b7c1f2e-1111-4a2b-8c3d-000000000001","stats_version":7,)"
    R"("item_level_average":1.5,"positions":8,"worn":[)"
    R"({"instance_id":"i-sword","item_id":"wpn_bronze_sword","slot_id":"main_hand",)"
    R"("slot_position":0,"quality":3,"durability":47,"durability_max":60,"item_level":2,)"
    R"("bound_to":"6B7C1F2E-1111-4A2B-8C3D-000000000001"},)"
    R"(5,"ring",null,{"instance_id":"i-lost","item_id":"acc_copper_ring"},)"
    R"({"instance_id":"i-ring","item_id":"acc_copper_ring","slot_id":"ring",)"
    R"("slot_position":1,"quality":1,"durability":null,"durability_max":null,"bound_to":null},)"
    R"({"instance_id":"i-cloak","item_id":"arm_reed_cloak","slot_id":"back","quality":0,)"
    R"("durability":12,"bound_to":"00000000-0000-0000-0000-000000000000"}]})";

TEST_F(VandrelEquipClient, AnEquipmentReadIsTakenOnlyForTheCharacterItNames)
{
	Start();
	Character->On("GET", "/characters/{}/equipment").Answer(FFakeAnswer::Json(200, Equipment));
	FRead Kept;
	// The owner in upper case, while the body names it in lower case. The path must carry the id
	// as the caller gave it, and the check of whom the body is about must ignore case.
	const FString Shouted = TEXT("6B7C1F2E-1111-4A2B-8C3D-000000000001");
	ASSERT_TRUE(Read(Kept, Shouted));
	ASSERT_TRUE(Kept.Wait());
	EXPECT_EQ(Kept.Count, 1);
	const std::vector<FFakeRequest> Sent = Character->GetRequests();
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(Sent[0].Method, "GET");
	EXPECT_EQ(Sent[0].Path, "/characters/6B7C1F2E-1111-4A2B-8C3D-000000000001/equipment");
	EXPECT_EQ(HeaderNames(Sent[0]), (std::vector<std::string>{"Accept", "Authorization"}));
	EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-borrowed");

	// The braces fill the struct by position, so this order must follow the order of its fields.
	// Several neighbours are int32, and swapping two of them would still compile.
	const auto Item = [](const TCHAR* Instance, const TCHAR* ItemId, const TCHAR* Slot, int32 Position,
	                     bool bMine, int32 Quality, int32 Durability, int32 DurabilityMax)
	{
		return FVandrelWornItem{Instance, FName(ItemId), FName(Slot), Position,
		                        bMine,    Quality,       Durability,  DurabilityMax};
	};
	FVandrelEquipmentRead Expected;
	Expected.HttpStatus = 200;
	Expected.bRead = true;
	Expected.Equipment.StatsVersion = 7;
	// The average is held as whole tenths: 1.5 becomes 15.
	Expected.Equipment.ItemLevelTenths = 15;
	// The usable rows keep the order of the body. A null or absent durability reads as -1, which
	// keeps it apart from a real 0, and an absent slot_position reads as 0. The bool is true only
	// when bound_to names the owner: true for the sword, false for the ring's null and for the
	// cloak's other id.
	Expected.Equipment.Worn = {
	    Item(TEXT("i-sword"), TEXT("wpn_bronze_sword"), TEXT("main_hand"), 0, true, 3, 47, 60),
	    Item(TEXT("i-ring"), TEXT("acc_copper_ring"), TEXT("ring"), 1, false, 1, -1, -1),
	    Item(TEXT("i-cloak"), TEXT("arm_reed_cloak"), TEXT("back"), 0, false, 0, 12, -1),
	};
	EXPECT_EQ(Kept.Last, Expected) << Kept.Last.ToDebugString().ToUtf8();
	// One warning is written per skipped row, and the rows after it are still read.
	EXPECT_EQ(
	    Log.CountLine(NetLine("Warning", TEXT("equipment: a worn row without an id, an item or a slot was "
	                                          "skipped"))),
	    4)
	    << "a number, a string, a null and a row without a slot";

	// The same body read for another character is refused, naming who it is about.
	FRead Other;
	// No second answer was queued; the route gives its last one again, so the body is the same and
	// only the character asked for differs.
	ASSERT_TRUE(Read(Other, TEXT("00000000-0000-0000-0000-000000000000")));
	ASSERT_TRUE(Other.Wait());
	EXPECT_FALSE(Other.Last.bRead);
	EXPECT_EQ(Other.Last.HttpStatus, 200);
	// The refusal covers the whole body: none of the three good rows is handed over.
	EXPECT_TRUE(Other.Last.Equipment.Worn.IsEmpty());
	EXPECT_EQ(
	    Other.Last.Sentence,
	    FString(TEXT("the equipment names character '6b7c1f2e-1111-4a2b-8c3d-000000000001' and the owner is "
	                 "00000000-0000-0000-0000-000000000000")));
}

TEST_F(VandrelEquipClient, AnEquipmentBodyOrStatusThatIsNotAReadIsRefusedWithItsSentence)
{
	Start();
	struct FRow
	{
		const char* Name;
		FFakeAnswer Answer;
		const TCHAR* Sentence;
	};
	const std::string Id = Owner.ToUtf8();
	// Each broken body has one fault and is otherwise complete, so its sentence shows which check
	// refused it. An owner of 42 is quoted as text, and a missing one as an empty name. The status
	// rows get the same sentences as the wear's do.
	const FRow Rows[] = {
	    {"no worn array", FFakeAnswer::Json(200, R"({"character_id":")" + Id + R"(","stats_version":7})"),
	     TEXT("no `worn` array")},
	    {"worn as an object",
	     FFakeAnswer::Json(200, R"({"character_id":")" + Id + R"(","stats_version":7,"worn":{}})"),
	     TEXT("no `worn` array")},
	    {"a version as text",
	     FFakeAnswer::Json(200, R"({"character_id":")" + Id + R"(","stats_version":"7","worn":[]})"),
	     TEXT("no numeric `stats_version`")},
	    {"not JSON", FFakeAnswer::Text(200, "<html>", "text/html"), TEXT("the body is not JSON")},
	    {"no owner", FFakeAnswer::Json(200, R"({"stats_version":7,"worn":[]})"),
	     TEXT("the equipment names character '' and the owner is 6b7c1f2e-1111-4a2b-8c3d-000000000001")},
	    {"an owner as a number", FFakeAnswer::Json(200, R"({"character_id":42,"stats_version":7,"worn":[]})"),
	     TEXT("the equipment names character '42' and the owner is 6b7c1f2e-1111-4a2b-8c3d-000000000001")},
	    {"404", FFakeAnswer::Json(404, R"({"detail":"Not Found"})"),
	     TEXT("character-service answered HTTP 404 without a reason, which is not an answer about equipment; "
	          "is the "
	          "route deployed?")},
	    {"401", FFakeAnswer::Json(401, "{}"),
	     TEXT("character-service refused this zone's credential (HTTP 401): the token is missing, expired or "
	          "lacks "
	          "the scope; a credential fault, not an outage")},
	    {"204", FFakeAnswer::Json(204, ""), TEXT("character-service answered HTTP 204 without ruling")},
	};
	FFakeRoute& Route = Character->On("GET", "/characters/{}/equipment");
	for (const FRow& Row : Rows)
	{
		Route.Answer(Row.Answer);
	}
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		FRead Kept;
		ASSERT_TRUE(Read(Kept));
		ASSERT_TRUE(Kept.Wait());
		EXPECT_EQ(Kept.Count, 1);
		EXPECT_FALSE(Kept.Last.bRead);
		EXPECT_EQ(Kept.Last.HttpStatus, Row.Answer.Status);
		EXPECT_EQ(Kept.Last.Sentence, FString(Row.Sentence));
		// A refused read hands back an untouched snapshot. Several of these bodies carry a good
		// stats_version of 7, which must not leak through.
		EXPECT_EQ(Kept.Last.Equipment, FVandrelEquipmentSnapshot());
	}
	// Nothing is cleared between the rows here, so a re-send in any of them would push the total
	// above one request per row.
	EXPECT_EQ(Character->GetRequests().size(), std::size(Rows)) << "any answer is final";

	// From here on this local hides the fixture's Read helper, so a further request would have to
	// be made above this line.
	FVandrelEquipmentSnapshot Read;
	FString Sentence;
	// The body reader is called without a request. Owner c against C shows that it ignores case by
	// itself.
	EXPECT_TRUE(UVandrelEquipClient::ReadEquipmentBody(
	    TEXT(R"({"character_id":"c","stats_version":7.9,"item_level_average":2.349,"worn":[]})"), TEXT("C"),
	    Read, Sentence));
	// 7.9 is a number, so it is accepted, and the fraction is dropped to give 7.
	EXPECT_EQ(Read.StatsVersion, 7);
	// 2.349 is 23.49 tenths, which gives 23.
	EXPECT_EQ(Read.ItemLevelTenths, 23) << "tenths are floored";
	EXPECT_EQ(Read.Version, 0) << "the player state raises it";
	// With no answer the sentence is the one a twice silent take-off reports, so reads and acts
	// word a silence alike.
	EXPECT_EQ(UVandrelEquipClient::StatusSentence(false, 0),
	          FString(TEXT("character-service did not answer, twice")));
}
} // namespace
