// The craft client's reads of a character's bag and loadout in a dedicated
// zone, against a loopback character-service: the two GETs, the documents read
// for their owner in every shape the service may send, the mend that keeps
// negative and repeated stacks out of the replicated bag, skipped loadout
// slots, the statuses, the single re-send and the six read counters.

#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelCraftClient.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace
{
using V = EVandrelWriteVerdict;

// Shared fixture for the read tests. A test scripts routes on the loopback service, calls Start,
// then uses ReadBag or ReadLoadout, which drive frames until the asynchronous read has completed.
// Requests, log lines and the client's counters are checked afterwards.
class VandrelBagAndLoadoutReads : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Character = &Fake.AddService("character");
		// The bearer that requests must carry comes from this file, so it has to exist before a
		// test asks for a read. One test deletes it later to see a read refused.
		WriteFile("character.token", "tok-bag", Stamp(1));
	}
	// Starts the zone with the service address and the token path, which sit in two different
	// config sections, then hands back its craft client. SetUp must have run, since both values
	// come from there.
	UVandrelCraftClient* Start()
	{
		StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", Character->GetBaseUrl()}}) +
		          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}));
		// Start-up lines are dropped here so that later exact counts of log lines cover the reads
		// alone.
		Log.Clear();
		return Client<UVandrelCraftClient>();
	}
	FString Base() const { return Utf(Character->GetBaseUrl()); }

	// Reads the bag of Owner once and waits for its record.
	FVandrelBagRead ReadBag(UVandrelCraftClient* Crafts, const FString& Owner)
	{
		int32 Calls = 0;
		FVandrelBagRead Last;
		// The lambda writes to Calls and Last by reference, so this function must not return while
		// a completion is still due. A true result promises that a completion will follow.
		EXPECT_TRUE(Crafts->RequestBag(Owner, FVandrelBagReadComplete::CreateLambda(
		                                          [&](const FVandrelBagRead& Read)
		                                          {
			                                          ++Calls;
			                                          Last = Read;
		                                          })));
		EXPECT_TRUE(FHttpTestFrame::TickUntil([&Calls] { return Calls > 0; }));
		// Extra frames run after the first completion so that a second one, if it came, would land
		// before the count below is checked.
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Calls, 1);
		return Last;
	}
	// The loadout twin of ReadBag, with the same rules: the read must start, complete, and
	// complete exactly once.
	FVandrelLoadoutRead ReadLoadout(UVandrelCraftClient* Crafts, const FString& Owner)
	{
		int32 Calls = 0;
		FVandrelLoadoutRead Last;
		EXPECT_TRUE(Crafts->RequestLoadout(Owner, FVandrelLoadoutReadComplete::CreateLambda(
		                                              [&](const FVandrelLoadoutRead& Read)
		                                              {
			                                              ++Calls;
			                                              Last = Read;
		                                              })));
		EXPECT_TRUE(FHttpTestFrame::TickUntil([&Calls] { return Calls > 0; }));
		FHttpTestFrame::TickFrames();
		EXPECT_EQ(Calls, 1);
		return Last;
	}

	// Scripts the GET routes of Pattern to answer whatever Answer last set.
	void Serve(const std::string& Pattern)
	{
		// The route is scripted once and the reply is looked up per request, so a table test can
		// change the body between rows without restarting the zone.
		Character->On("GET", Pattern)
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        // The lock keeps Answer from replacing the reply while it is being copied out
			        // for a request.
			        std::lock_guard Lock(Mutex);
			        return Current;
		        });
	}
	// Sets the reply for requests that arrive from now on, so it has to be called before the read
	// it is meant for.
	void Answer(const FFakeAnswer& Next)
	{
		std::lock_guard Lock(Mutex);
		Current = Next;
	}

	// Guards Current. Both are declared ahead of Fake, and members are destroyed in reverse order,
	// so Fake goes first and its handler, which uses the two, does not outlast them.
	std::mutex Mutex;
	FFakeAnswer Current;
	FLoopbackServiceFake Fake;
	// Points at the service that Fake handed out in SetUp; the fixture does not own it separately.
	FLoopbackService* Character = nullptr;
};

// Builds an expected stack. A null Item gives the none name, which is what a stack without an item
// id is read as.
FVandrelBagStack Stack(const TCHAR* Instance, const TCHAR* Item, int32 Quantity, int32 Slot, bool bBound,
                       int32 Quality)
{
	return {Instance, Item != nullptr ? FName(Item) : FName(), Quantity, Slot, bBound, Quality};
}

// An ability row the loadout route carries, with the keys the row reader needs.
std::string AbilityKeys(const std::string& Id)
{
	// Id is pasted in front of the other keys, so it must be empty or end in a comma. The text has
	// no braces and no trailing comma; the caller supplies the slot number and closes the object.
	return Id +
	       R"("name":"Stand","cost":10,"cost_resource":"stamina","cooldown_ms":10200,"gcd_ms":1000,)"
	       R"("cast_time_ms":0,"range_m":3.0,"min_range_m":0,"pressure_multiplier":1.5,"intent":"utility",)"
	       R"("target_kind":"self")";
}

// Checks the wire form of both reads, then the two reasons a read is not started at all: an empty
// character id and a missing service token.
TEST_F(VandrelBagAndLoadoutReads, EachReadIsOneGetWithTheBearerAndNoKey)
{
	Character->On("GET", "/characters/{}/inventory")
	    .Answer(FFakeAnswer::Json(200, R"({"character_id":"c-1","slots":20,"stacks":[]})"));
	Character->On("GET", "/characters/{}/loadout")
	    .Answer(FFakeAnswer::Json(200, R"({"character_id":"c-1","bar_slots":8,"slots":[]})"));
	UVandrelCraftClient* Crafts = Start();
	EXPECT_TRUE(ReadBag(Crafts, TEXT("c-1")).bRead);
	EXPECT_TRUE(ReadLoadout(Crafts, TEXT("c-1")).bRead);
	// ReadBag waits for its completion before ReadLoadout begins, so the order of the recorded
	// requests is fixed: bag first, loadout second.
	std::vector<FFakeRequest> Sent = Character->GetRequests();
	// A hard stop, because the next lines index the vector.
	ASSERT_EQ(Sent.size(), 2u);
	EXPECT_EQ(Sent[0].Path, "/characters/c-1/inventory");
	EXPECT_EQ(Sent[1].Path, "/characters/c-1/loadout");
	for (const FFakeRequest& Request : Sent)
	{
		EXPECT_EQ(Request.Method, "GET");
		EXPECT_EQ(Request.Header("Accept"), "application/json");
		EXPECT_EQ(Request.Header("Authorization"), "Bearer tok-bag");
		EXPECT_FALSE(Request.HasHeader("Idempotency-Key"));
		EXPECT_FALSE(Request.HasHeader("Content-Type"));
		EXPECT_TRUE(Request.Body.empty());
	}

	// Nothing unsendable starts, and a read that did not start never completes.
	Log.Clear();
	// Forgets the two successful requests, so the final count of zero speaks for the refused reads
	// alone.
	Fake.ClearRequests();
	bool bCalled = false;
	EXPECT_FALSE(Crafts->RequestBag(
	    FString(), FVandrelBagReadComplete::CreateLambda([&](const FVandrelBagRead&) { bCalled = true; })));
	EXPECT_TRUE(
	    Log.HasLine(NetLine("Verbose", TEXT("crafts: not attempting a bag read -- no character id"))));
	// The token was good for the two reads above. Removing the file while the zone runs must still
	// refuse the next read, so an earlier token does not carry on without its file.
	DeleteFile("character.token");
	EXPECT_FALSE(Crafts->RequestLoadout(
	    TEXT("c-1"),
	    FVandrelLoadoutReadComplete::CreateLambda([&](const FVandrelLoadoutRead&) { bCalled = true; })));
	EXPECT_TRUE(Log.HasLine(NetLine(
	    "Verbose", TEXT("crafts: not attempting a loadout read -- this zone holds no service token"))));
	// Gives a completion that was queued by mistake time to arrive. Both refused reads share
	// bCalled, so one check covers them.
	FHttpTestFrame::TickFrames();
	EXPECT_FALSE(bCalled);
	EXPECT_EQ(Fake.NumRequests(), 0u);
}

// Runs one body per row through the whole client and compares the record, the snapshot and the
// log. The same owner is requested throughout, in upper case, while many bodies spell it in lower
// case: the owner match ignores case.
TEST_F(VandrelBagAndLoadoutReads, ABagIsReadForItsOwnerInEveryShapeTheServiceSends)
{
	const std::string Owner = "61E5DEAC-2F4A-4B8C-9D1E-000000000001";
	const std::string Lower = "61e5deac-2f4a-4b8c-9d1e-000000000001";
	struct FRow
	{
		const char* Id;
		std::string Body;
		bool bRead;
		const TCHAR* Sentence; // when not read
		int32 Slots = 0;
		// Expected stacks after mending, so this can be shorter than the array in Body.
		TArray<FVandrelBagStack> Stacks = {};
		int64 Copper = 0;
		// Tells a purse of zero from a purse the body did not state. "copper":0 gives 0 and true;
		// no copper, or copper as the text "500", gives 0 and false.
		bool bCopperKnown = false;
		// Warnings the row must log, each once and with no others beside them.
		std::vector<FString> Warnings = {};
	};
	// An object left open after its comma: each row appends its remaining keys and the closing
	// brace. The slots-text row cuts it just before the slots key to put its own value there.
	const std::string Head = R"({"character_id":")" + Lower + R"(","slots":12,)";
	const FString O = Utf(Owner);
	// Numbers lose their fraction toward zero: quantity 2.9 is 2 and slot 1.5 is 1. A quantity of
	// -2.9 becomes -2, which the warning names, and is then raised to 0; a quality of -3 becomes 0
	// with no warning. Null, 5 and {} each become an empty stack, and their shared empty instance
	// id is no repeat. In the "twice" row the first i-1 wins, and the dropped one is reported as
	// stack 2, its position in the sent array. A numeric owner 12 is compared as the text '12'.
	const FRow Rows[] = {
	    {"plain",
	     Head +
	         R"("stacks":[{"instance_id":"i-1","item_id":"mat_reed_fibre","quantity":4,"slot_index":0,)"
	         R"("bound_to":")" +
	         Owner +
	         R"(","quality":2},{"instance_id":"i-2","item_id":"wpn_reed_bow","quantity":1,"slot_index":3,)"
	         R"("bound_to":"someone-else","quality":-3}],"copper":500,"unknown":{"a":1}})",
	     true,
	     nullptr,
	     12,
	     {Stack(TEXT("i-1"), TEXT("mat_reed_fibre"), 4, 0, true, 2),
	      Stack(TEXT("i-2"), TEXT("wpn_reed_bow"), 1, 3, false, 0)},
	     500,
	     true},
	    {"no-copper", Head + R"("stacks":[]})", true, nullptr, 12, {}, 0, false},
	    {"zero-copper", Head + R"("stacks":[],"copper":0})", true, nullptr, 12, {}, 0, true},
	    {"text-copper", Head + R"("stacks":[],"copper":"500"})", true, nullptr, 12, {}, 0, false},
	    {"big-copper",
	     Head + R"("stacks":[],"copper":12345678901234})",
	     true,
	     nullptr,
	     12,
	     {},
	     12345678901234LL,
	     true},
	    {"empty-stacks",
	     Head + R"("stacks":[null,5,{}]})",
	     true,
	     nullptr,
	     12,
	     {Stack(TEXT(""), nullptr, 0, 0, false, 0), Stack(TEXT(""), nullptr, 0, 0, false, 0),
	      Stack(TEXT(""), nullptr, 0, 0, false, 0)}},
	    {"fractions",
	     Head + R"("stacks":[{"instance_id":7,"item_id":"x","quantity":2.9,"slot_index":1.5,"bound_to":"",)"
	            R"("quality":1.9}]})",
	     true,
	     nullptr,
	     12,
	     {Stack(TEXT("7"), TEXT("x"), 2, 1, false, 1)}},
	    {"forty", R"({"character_id":")" + Owner + R"(","slots":40,"stacks":[]})", true, nullptr, 40, {}},
	    // The mend: the bag every window draws from never holds a negative count
	    // or one instance twice.
	    {"negative",
	     Head + R"("stacks":[{"instance_id":"i-1","item_id":"x","quantity":-2.9,"slot_index":0}]})",
	     true,
	     nullptr,
	     12,
	     {Stack(TEXT("i-1"), TEXT("x"), 0, 0, false, 0)},
	     0,
	     false,
	     {TEXT("crafts: bag stack 0 of ") + O + TEXT(" holds quantity -2; it is read as 0")}},
	    {"twice",
	     Head + R"("stacks":[{"instance_id":"i-1","item_id":"x","quantity":3,"slot_index":0},{},)"
	            R"({"instance_id":"i-1","item_id":"x","quantity":5,"slot_index":4},)"
	            R"({"instance_id":"i-2","item_id":"y","quantity":1,"slot_index":4}]})",
	     true,
	     nullptr,
	     12,
	     {Stack(TEXT("i-1"), TEXT("x"), 3, 0, false, 0), Stack(TEXT(""), nullptr, 0, 0, false, 0),
	      Stack(TEXT("i-2"), TEXT("y"), 1, 4, false, 0)},
	     0,
	     false,
	     {TEXT("crafts: bag stack 2 of ") + O + TEXT(" was dropped: instance i-1 is listed twice")}},
	    {"other", R"({"character_id":"someone-else","slots":12,"stacks":[]})", false,
	     TEXT(
	         "the bag names character 'someone-else' and the owner is 61E5DEAC-2F4A-4B8C-9D1E-000000000001")},
	    {"no-owner", R"({"character_id":12,"slots":12,"stacks":[]})", false,
	     TEXT("the bag names character '12' and the owner is 61E5DEAC-2F4A-4B8C-9D1E-000000000001")},
	    {"html", "<html>", false, TEXT("the body is not JSON")},
	    {"array", "[1,2]", false, TEXT("the body is not JSON")},
	    {"slots-text", Head.substr(0, Head.find("\"slots\"")) + R"("slots":"12","stacks":[]})", false,
	     TEXT("no numeric `slots`")},
	    {"no-slots", R"({"character_id":")" + Owner + R"(","stacks":[]})", false, TEXT("no numeric `slots`")},
	    {"no-stacks", Head + R"("copper":1})", false, TEXT("no `stacks` array")},
	    {"stacks-object", Head + R"("stacks":{}})", false, TEXT("no `stacks` array")},
	};
	Serve("/characters/{}/inventory");
	UVandrelCraftClient* Crafts = Start();

	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Id);
		Answer(FFakeAnswer::Json(200, Row.Body));
		Log.Clear();
		const FVandrelBagRead Read = ReadBag(Crafts, O);
		// The verdict judges the HTTP answer, not the document. A 200 with an unreadable body is
		// still Done, and only bRead tells the two apart.
		EXPECT_EQ(Read.Verdict, V::Done);
		EXPECT_EQ(Read.HttpStatus, 200);
		EXPECT_EQ(Read.bRead, Row.bRead);
		for (const FString& Warning : Row.Warnings)
		{
			EXPECT_EQ(Log.CountLine(NetLine("Warning", Warning)), 1) << Warning.ToUtf8();
		}
		// The total must match as well, which catches a warning that no row expects.
		EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning),
		          static_cast<int32>(Row.Warnings.size()));
		if (!Row.bRead)
		{
			EXPECT_EQ(Read.Sentence, FString(Row.Sentence));
			// A failed read hands back a default snapshot, with nothing half-filled from the part
			// of the body that did parse.
			EXPECT_EQ(Read.Bag, FVandrelBagSnapshot());
			EXPECT_EQ(Log.CountLine(NetLine("Error", TEXT("crafts: the bag of ") + O +
			                                             TEXT(" answered HTTP 200 and could not be read: ") +
			                                             Row.Sentence)),
			          1);
			// The checks below are for a bag that was read.
			continue;
		}
		EXPECT_TRUE(Read.Sentence.IsEmpty());
		FVandrelBagSnapshot Expected;
		Expected.Slots = Row.Slots;
		Expected.Stacks = Row.Stacks;
		Expected.Copper = Row.Copper;
		Expected.bCopperKnown = Row.bCopperKnown;
		EXPECT_EQ(Read.Bag, Expected) << Read.Bag.ToDebugString().ToUtf8();
		// The logged stack count is taken after the mend: the "twice" row sends four stacks and
		// the line says 3.
		EXPECT_EQ(
		    Log.CountLine(NetLine("", FString::Printf(TEXT("crafts: the bag of %s answered HTTP 200: %d "
		                                                   "stack(s) in %d slot(s)"),
		                                              *O, Row.Stacks.Num(), Row.Slots))),
		    1);
	}
	// One client served the whole table, and each 200 was counted as recorded, including those
	// whose body could not be read.
	EXPECT_EQ(Crafts->BagReadsRecorded, static_cast<int64>(std::size(Rows)));

	// A bag that could not be read leaves the one it would have replaced as it was.
	FVandrelBagSnapshot Held;
	// Filled with values that neither body below contains, so an overwrite would show.
	Held.Slots = 9;
	Held.Stacks.Add(Stack(TEXT("kept"), TEXT("x"), 1, 0, true, 0));
	// Both calls share this string. The refusal replaces it with its reason, and the later success
	// has to empty it again.
	FString Sentence = TEXT("stale");
	EXPECT_FALSE(UVandrelCraftClient::ReadBag(TEXT(R"({"character_id":"b","slots":1,"stacks":[]})"),
	                                          TEXT("a"), Held, Sentence));
	EXPECT_EQ(Held.Slots, 9);
	EXPECT_EQ(Held.Stacks.Num(), 1);
	EXPECT_EQ(Sentence, TEXT("the bag names character 'b' and the owner is a"));
	// Owner A matches a, so this read succeeds and its empty stack list replaces the kept stack
	// rather than adding to it.
	EXPECT_TRUE(UVandrelCraftClient::ReadBag(TEXT(R"({"character_id":"A","slots":1,"stacks":[]})"), TEXT("a"),
	                                         Held, Sentence));
	EXPECT_TRUE(Sentence.IsEmpty());
	EXPECT_EQ(Held.Stacks.Num(), 0);
}

// First a full document with one bad slot, then a table of single slots sent together in one
// array, then an array with nothing usable in it.
TEST_F(VandrelBagAndLoadoutReads, ALoadoutKeepsItsGoodSlotsAndSkipsTheOthersWithAWarning)
{
	const FString Owner = TEXT("61E5DEAC-2F4A-4B8C-9D1E-000000000001");
	// Slot 0 names its ability with id, slot 1 with ability_id, and both spellings are accepted.
	// Slot 2 passes an empty Id, so it has neither and is skipped.
	const std::string Body =
	    R"({"character_id":"61e5deac-2f4a-4b8c-9d1e-000000000001","calling_id":"vaktare","bar_slots":8,"slots":[)"
	    R"({"slot_no":0,)" +
	    AbilityKeys(R"("id":"vaktare_calm",)") + R"(},{"slot_no":1,)" +
	    AbilityKeys(R"("ability_id":"vaktare_stand",)") + R"(},{"slot_no":2,)" + AbilityKeys("") + R"(}]})";
	Serve("/characters/{}/loadout");
	Answer(FFakeAnswer::Json(200, Body));
	UVandrelCraftClient* Crafts = Start();

	FVandrelLoadoutRead Read = ReadLoadout(Crafts, Owner);
	EXPECT_EQ(Read.Verdict, V::Done);
	ASSERT_TRUE(Read.bRead) << Read.Sentence.ToUtf8();
	EXPECT_TRUE(Read.Sentence.IsEmpty());
	// The owner match ignores case, but the record keeps the body's lower-case spelling and not
	// the requested one.
	EXPECT_EQ(Read.Loadout.CharacterId, TEXT("61e5deac-2f4a-4b8c-9d1e-000000000001"))
	    << "as the body spells it";
	EXPECT_EQ(Read.Loadout.CallingId, FName(TEXT("vaktare")));
	EXPECT_EQ(Read.Loadout.BarSlots, 8);
	ASSERT_EQ(Read.Loadout.Slots.Num(), 2);
	EXPECT_EQ(Read.Loadout.Slots[0].SlotNo, 0);
	EXPECT_EQ(Read.Loadout.Slots[0].Row.Id, FName(TEXT("vaktare_calm")));
	const FVandrelLoadoutSlot& Stand = Read.Loadout.Slots[1];
	EXPECT_EQ(Stand.SlotNo, 1);
	EXPECT_EQ(Stand.Row.Id, FName(TEXT("vaktare_stand")));
	EXPECT_EQ(Stand.Row.CooldownMs, 10200);
	// 3.0 is exact in a float, so a plain equality check holds.
	EXPECT_EQ(Stand.Row.RangeM, 3.0f);
	EXPECT_TRUE(Stand.Row.CallingId.IsNone()) << "the route's rows carry no calling";
	EXPECT_EQ(Stand.Row.ContentVersion, 0);
	EXPECT_EQ(Log.CountLine(NetLine("Warning", TEXT("crafts: loadout slot 2 of ") + Owner +
	                                               TEXT(" was skipped: no id"))),
	          1);
	EXPECT_EQ(Log.CountLine(NetLine("", TEXT("crafts: the loadout of ") + Owner +
	                                        TEXT(" answered HTTP 200: 2 slot(s) filled of 8 for vaktare"))),
	          1);

	// Every element counts its position; a bad one is skipped and the rest kept.
	const struct
	{
		const char* Name;
		// One element of the slots array as raw JSON. It need not be an object: null and 4 are
		// among the cases, and both fail for want of a slot_no.
		std::string Slot;
		const TCHAR* Why; // null: kept
	} Slots[] = {
	    {"good", R"({"slot_no":3,)" + AbilityKeys(R"("id":"keep_one",)") + "}", nullptr},
	    {"minus one", R"({"slot_no":-1,)" + AbilityKeys(R"("id":"b",)") + "}",
	     TEXT("slot_no is missing or negative")},
	    {"null", "null", TEXT("slot_no is missing or negative")},
	    {"number", "4", TEXT("slot_no is missing or negative")},
	    {"no slot_no", "{" + AbilityKeys(R"("id":"c",)") + "}", TEXT("slot_no is missing or negative")},
	    {"slot_no as text", R"({"slot_no":"5",)" + AbilityKeys(R"("id":"d",)") + "}",
	     TEXT("slot_no is missing or negative")},
	    {"just below zero", R"({"slot_no":-0.5,)" + AbilityKeys(R"("id":"keep_two",)") + "}", nullptr},
	    {"range as text", R"({"slot_no":6,"id":"f","range_m":"3.0","min_range_m":0,"pressure_multiplier":1})",
	     TEXT("range_m is not a number")},
	    {"no range", R"({"slot_no":7,"id":"g","min_range_m":0,"pressure_multiplier":1})",
	     TEXT("range_m is not a number")},
	    {"a repeated slot", R"({"slot_no":3,)" + AbilityKeys(R"("id":"keep_three",)") + "}", nullptr},
	};
	std::string Many = R"({"character_id":"c-2","bar_slots":12,"slots":[)";
	for (const auto& Slot : Slots)
	{
		// A comma goes before each element but the first, so the array stays valid JSON.
		Many += (&Slot == &Slots[0] ? "" : ",") + Slot.Slot;
	}
	Many += "]}";
	Answer(FFakeAnswer::Json(200, Many));
	Log.Clear();
	Read = ReadLoadout(Crafts, TEXT("c-2"));
	ASSERT_TRUE(Read.bRead);
	// This body has no calling_id, which leaves the calling as none and does not fail the read.
	EXPECT_TRUE(Read.Loadout.CallingId.IsNone());
	std::vector<std::string> Kept;
	for (const FVandrelLoadoutSlot& Slot : Read.Loadout.Slots)
	{
		// Joins id and slot number into one string, so a single comparison covers which slots were
		// kept, their numbers and their order.
		Kept.push_back(Slot.Row.Id.ToString().ToUtf8() + std::to_string(Slot.SlotNo));
	}
	// The slot_no of -0.5 loses its fraction before the sign is checked, so it is kept as slot 0,
	// while -1 is refused. Slot 3 appears twice because, unlike a repeated bag instance, a
	// repeated slot number is not dropped.
	EXPECT_EQ(Kept, (std::vector<std::string>{"keep_one3", "keep_two0", "keep_three3"}));
	int32 Skipped = 0;
	for (int32 Index = 0; Index < static_cast<int32>(std::size(Slots)); ++Index)
	{
		if (Slots[Index].Why != nullptr)
		{
			++Skipped;
			// The number in the warning is the element's position in the sent array, counting the
			// skipped ones. The plain 4 is reported as slot 3 although only one element before it
			// was kept.
			EXPECT_EQ(
			    Log.CountLine(NetLine("Warning", FString::Printf(TEXT("crafts: loadout slot %d of c-2 was "
			                                                          "skipped: %s"),
			                                                     Index, Slots[Index].Why))),
			    1)
			    << Slots[Index].Name;
		}
	}
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning), Skipped);

	// A loadout whose every slot is skipped is still read.
	Answer(FFakeAnswer::Json(200, R"({"character_id":"c-2","bar_slots":12,"slots":[null]})"));
	// Skipped slots do not fail the document: the result is a loadout that was read and is empty,
	// which differs from one that was not read.
	Read = ReadLoadout(Crafts, TEXT("c-2"));
	EXPECT_TRUE(Read.bRead);
	EXPECT_EQ(Read.Loadout.Slots.Num(), 0);
}

// Faults in the document itself, as opposed to faults in a single slot, refuse the whole loadout.
// Text "8" is no number for bar_slots, and a missing character_id is reported as an empty name.
TEST_F(VandrelBagAndLoadoutReads, ALoadoutThatBreaksItsShapeIsNotRead)
{
	const struct
	{
		const char* Body;
		const TCHAR* Sentence;
	} Cases[] = {
	    {R"({"character_id":"someone-else","bar_slots":8,"slots":[]})",
	     TEXT("the loadout names character 'someone-else' and the owner is c-3")},
	    {R"({"bar_slots":8,"slots":[]})", TEXT("the loadout names character '' and the owner is c-3")},
	    {"<html>", TEXT("the body is not JSON")},
	    {R"({"character_id":"c-3","slots":[]})", TEXT("no numeric `bar_slots`")},
	    {R"({"character_id":"c-3","bar_slots":"8","slots":[]})", TEXT("no numeric `bar_slots`")},
	    {R"({"character_id":"c-3","bar_slots":8})", TEXT("no `slots` array")},
	    {R"({"character_id":"c-3","bar_slots":8,"slots":{"0":{}}})", TEXT("no `slots` array")},
	};
	Serve("/characters/{}/loadout");
	UVandrelCraftClient* Crafts = Start();
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Body);
		Answer(FFakeAnswer::Json(200, Case.Body));
		Log.Clear();
		const FVandrelLoadoutRead Read = ReadLoadout(Crafts, TEXT("c-3"));
		EXPECT_EQ(Read.Verdict, V::Done);
		EXPECT_FALSE(Read.bRead);
		EXPECT_EQ(Read.Sentence, FString(Case.Sentence));
		// Even where the owner matched and a later key failed, nothing of the document reaches the
		// record.
		EXPECT_TRUE(Read.Loadout.Slots.IsEmpty());
		EXPECT_TRUE(Read.Loadout.CharacterId.IsEmpty());
		EXPECT_EQ(
		    Log.CountLine(NetLine("Error", TEXT("crafts: the loadout of c-3 answered HTTP 200 and could not "
		                                        "be read: ") +
		                                       FString(Case.Sentence))),
		    1);
	}
	// As with bags, a 200 counts as recorded whether or not its body could be read.
	EXPECT_EQ(Crafts->LoadoutReadsRecorded, static_cast<int64>(std::size(Cases)));
}

// Asks for both documents under each status and checks verdict, sentence, log and counters. The
// client returns the verdict to its caller; a RetryLater here does not make it send again.
TEST_F(VandrelBagAndLoadoutReads, EveryStatusIsCountedByItsVerdictAndNeverSentAgain)
{
	// Longer than the 512 characters of a body that the log line quotes, so the cut can be
	// checked.
	const std::string Long = std::string(600, 'z');
	struct FRow
	{
		int32 Status;
		V Verdict;
	};
	// Not every 2xx is Done: 204 is, while 201 is RetryLater along with 429 and the 5xx rows. The
	// other 4xx rows are Final.
	const FRow Rows[] = {{204, V::Done},       {400, V::Final},      {401, V::Final},
	                     {403, V::Final},      {404, V::Final},      {409, V::Final},
	                     {422, V::Final},      {201, V::RetryLater}, {429, V::RetryLater},
	                     {500, V::RetryLater}, {503, V::RetryLater}};
	Character->On("GET", "/characters/{}/inventory")
	    .Handle(
	        [&Long](const FFakeRequest& Request)
	        {
		        // The status travels in the character id. The prefix is 13 characters long, so for
		        // /characters/s404/inventory the three characters after it are 404.
		        const int32 Status = std::stoi(Request.Path.substr(std::string("/characters/s").size(), 3));
		        return FFakeAnswer::Json(Status, Status == 204 ? "" : Long);
	        });
	Character->On("GET", "/characters/{}/loadout")
	    .Handle(
	        [&Long](const FFakeRequest& Request)
	        {
		        const int32 Status = std::stoi(Request.Path.substr(std::string("/characters/s").size(), 3));
		        return FFakeAnswer::Json(Status, Status == 204 ? "" : Long);
	        });
	UVandrelCraftClient* Crafts = Start();
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Status);
		const FString Id = FString::Printf(TEXT("s%d"), Row.Status);
		// Three bag counters, then the same three for loadouts, each in the order recorded,
		// refused, unanswered. The check at the end of the loop relies on this order, and After
		// must list them the same way.
		const int64 Before[] = {Crafts->BagReadsRecorded,    Crafts->BagReadsRefused,
		                        Crafts->BagReadsUnanswered,  Crafts->LoadoutReadsRecorded,
		                        Crafts->LoadoutReadsRefused, Crafts->LoadoutReadsUnanswered};
		Fake.ClearRequests();
		Log.Clear();
		const FVandrelBagRead Bag = ReadBag(Crafts, Id);
		const FVandrelLoadoutRead Loadout = ReadLoadout(Crafts, Id);
		// One request per read: an answer of any status in the table, even 503, uses no second
		// send.
		EXPECT_EQ(Character->GetRequests().size(), 2u);
		const FString Sentence = FString::Printf(TEXT("character-service answered HTTP %d"), Row.Status);
		EXPECT_EQ(Bag.Verdict, Row.Verdict);
		EXPECT_EQ(Bag.HttpStatus, Row.Status);
		// Holds for 204 too: it is Done, yet it brings no document, so there is no bag to show.
		EXPECT_FALSE(Bag.bRead);
		EXPECT_EQ(Bag.Sentence, Sentence);
		EXPECT_EQ(Loadout.Verdict, Row.Verdict);
		EXPECT_FALSE(Loadout.bRead);
		EXPECT_EQ(Loadout.Sentence, Sentence);
		// The log quotes the first 512 of the 600 characters; a 204 was sent with an empty body,
		// so nothing follows the colon.
		const FString Quoted = Row.Status == 204 ? FString() : Utf(Long.substr(0, 512));
		EXPECT_EQ(
		    Log.CountLine(NetLine("Error", FString::Printf(TEXT("crafts: the bag of %s answered HTTP %d, so "
		                                                        "its owner sees the bag as it was: "),
		                                                   *Id, Row.Status) +
		                                       Quoted)),
		    1);
		EXPECT_EQ(Log.CountLine(
		              NetLine("Error", FString::Printf(TEXT("crafts: the loadout of %s answered HTTP %d: "),
		                                               *Id, Row.Status) +
		                                   Quoted)),
		          1);
		const int64 After[] = {Crafts->BagReadsRecorded,    Crafts->BagReadsRefused,
		                       Crafts->BagReadsUnanswered,  Crafts->LoadoutReadsRecorded,
		                       Crafts->LoadoutReadsRefused, Crafts->LoadoutReadsUnanswered};
		for (int32 Index = 0; Index < 6; ++Index)
		{
			// The verdict's numeric value picks the counter within each group of three. For 404
			// the verdict is Final, 1, so indexes 1 and 4 rise by one and the other four stay. A
			// 500 therefore lands in the unanswered pair although the service did answer.
			EXPECT_EQ(After[Index] - Before[Index], Index % 3 == static_cast<int32>(Row.Verdict) ? 1 : 0)
			    << Index;
		}
	}
}

// A dropped connection is the one case here that is sent again, and only once. The first read
// recovers on its second send; the other two fail on both.
TEST_F(VandrelBagAndLoadoutReads, SilenceIsAskedOnceMoreAndTwiceLeavesWhatThePlayerHad)
{
	// Answers are given in the order scripted: the first send is dropped, the second gets the bag.
	Character->On("GET", "/characters/late/inventory")
	    .Answer(FFakeAnswer::Drop())
	    .Answer(FFakeAnswer::Json(200, R"({"character_id":"late","slots":4,"stacks":[]})"));
	// A lone answer serves repeated requests, so both sends of this read are dropped.
	Character->On("GET", "/characters/never/inventory").Answer(FFakeAnswer::Drop());
	Character->On("GET", "/characters/never/loadout").Answer(FFakeAnswer::Drop());
	UVandrelCraftClient* Crafts = Start();

	const FVandrelBagRead Late = ReadBag(Crafts, TEXT("late"));
	EXPECT_TRUE(Late.bRead);
	EXPECT_EQ(Late.Bag.Slots, 4);
	EXPECT_EQ(Log.CountLine(NetLine(
	              "Warning",
	              TEXT("crafts: character-service did not answer the bag read for late; retrying once"))),
	          1);
	// The recovery costs a single warning, and below it the read counts once as recorded although
	// two requests went out.
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning), 1);
	EXPECT_EQ(Crafts->BagReadsRecorded, 1);
	EXPECT_EQ(Character->GetRequests().size(), 2u);

	Log.Clear();
	const FVandrelBagRead Bag = ReadBag(Crafts, TEXT("never"));
	const FVandrelLoadoutRead Loadout = ReadLoadout(Crafts, TEXT("never"));
	for (const auto* Sentence : {&Bag.Sentence, &Loadout.Sentence})
	{
		EXPECT_EQ(*Sentence, TEXT("character-service did not answer, twice"));
	}
	EXPECT_EQ(Bag.Verdict, V::RetryLater);
	// With no HTTP answer there is no status, so the field stays 0. This separates silence from an
	// answered 503, which has the same verdict.
	EXPECT_EQ(Bag.HttpStatus, 0);
	EXPECT_FALSE(Bag.bRead);
	EXPECT_EQ(Loadout.Verdict, V::RetryLater);
	EXPECT_FALSE(Loadout.bRead);
	EXPECT_EQ(
	    Log.CountLine(NetLine(
	        "Warning",
	        TEXT("crafts: character-service did not answer the loadout read for never; retrying once"))),
	    1);
	EXPECT_EQ(Log.CountLine(
	              NetLine("Error", TEXT("crafts: character-service at ") + Base() +
	                                   TEXT(" could not be reached, twice, for the bag of never; its owner "
	                                        "sees the bag as it was"))),
	          1);
	EXPECT_EQ(Log.CountLine(
	              NetLine("Error", TEXT("crafts: character-service at ") + Base() +
	                                   TEXT(" could not be reached, twice, for the loadout of never; its bar "
	                                        "is read off the bundle instead"))),
	          1);
	EXPECT_EQ(Crafts->BagReadsUnanswered, 1);
	EXPECT_EQ(Crafts->LoadoutReadsUnanswered, 1);
	// Counters do not go below zero here, so a zero sum means each is zero. The recorded bag count
	// is left out because the late read already raised it to 1.
	EXPECT_EQ(Crafts->LoadoutReadsRecorded + Crafts->LoadoutReadsRefused + Crafts->BagReadsRefused, 0);
	// The request list was not cleared, so it holds three reads of two sends each: late bag, never
	// bag and never loadout.
	EXPECT_EQ(Character->GetRequests().size(), 6u);
}
} // namespace
