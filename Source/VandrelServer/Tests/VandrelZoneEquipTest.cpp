// Wearing and taking off in a dedicated zone of this process against
// loopback back-ends: the position the zone chooses, the stored instance id
// and the run's keys; the equipment, bag and sheet reads an applied act
// starts, the hold until the equipment is back, the stale sheet asked once
// more; refusals by the zone and by character-service; an unanswered
// take-off; a host without the equip client.

#include "VandrelActsWorld.h"
#include "VandrelEquipZone.h"

#include <atomic>
#include <thread>

namespace
{
// Drives equip and unequip requests through a zone backed by a fake character-service, and checks
// what is sent, what the player is told and what is read afterwards. The fixture splices a ring
// into the content bundle and writes bag and equipment straight into the player state, so the read
// counts start at zero. The equipment answer waits on a shared flag: a test that leaves it down
// can watch the hold, and raises it to end the hold. Counts and answer indices run on through a
// test, so its steps depend on their order.
const std::regex FirstWearKey("equip-dezazar-[0-9a-f]{32}-1");

std::string RingItem()
{
	return R"({"id": "acc_reed_ring", "name": "Reed ring", "item_type": "accessory", "slot_id": "ring",)"
	       R"( "rarity_id": "common", "stats": {"focus": 2}, "mesh_ref": null, "icon_ref": null,)"
	       R"( "required_level": 1, "stack_max": 1, "binding": "on_equip", "description": "A ring.",)"
	       R"( "sell_price": 3, "vendor_price": 12, "crafted_only": false, "crafting_profession_id": null,)"
	       R"( "item_levels": {"1": 5}},)";
}

// Version is chosen against the wear's stats_version: the first test serves 6 after a wear
// answered with 7, which makes the sheet stale.
std::string SheetAt(int32 Version)
{
	return R"({"id":"c-1","stats":{"health":120,"focus":32},"stats_version":)" + std::to_string(Version) +
	       R"(,"level":5,"calling_id":"weaver"})";
}

FVandrelWornItem Worn(const TCHAR* Instance, int32 Position)
{
	FVandrelWornItem Item;
	Item.InstanceId = Instance;
	Item.ItemId = FName(TEXT("acc_reed_ring"));
	Item.SlotId = FName(TEXT("ring"));
	Item.SlotPosition = Position;
	return Item;
}
} // namespace

class VandrelZoneEquip : public FVandrelActsWorldTest
{
protected:
	void TearDown() override
	{
		// Raised before the base class tears down, so a handler still polling the flag can answer
		// at once instead of sleeping towards its 30 second deadline.
		Released = true;
		FVandrelActsWorldTest::TearDown();
	}
	AVandrelGameMode* StartEquipZone()
	{
		std::string Bundle = BundleWith(7);
		const std::string Mark = "\"items\": [";
		// The insertion point is just past the opening bracket, so the mark has to match the
		// bundle's spelling to the space. The ring becomes the first item, which is why its text
		// ends in a comma.
		Bundle.insert(Bundle.find(Mark) + Mark.size(), RingItem());
		Content->On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
		Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, Bundle));
		Character->On("GET", "/characters/c-1/inventory")
		    .Answer(FFakeAnswer::Json(200,
		                              R"({"character_id":"c-1","slots":20,"stacks":[{"instance_id":"ring-c",)"
		                              R"("item_id":"acc_reed_ring","quantity":1,"slot_index":1}]})"));
		// The equipment answers only once the test lets it.
		Character->On("GET", "/characters/c-1/equipment")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        // The deadline bounds the wait, so a test that stops before raising the flag
			        // does not leave this handler sleeping for good.
			        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
			        while (!Released && std::chrono::steady_clock::now() < Deadline)
			        {
				        std::this_thread::sleep_for(std::chrono::milliseconds(2));
			        }
			        return FFakeAnswer::Json(
			            200,
			            R"({"character_id":"c-1","stats_version":7,"item_level_average":5.0,"worn":[)"
			            R"({"instance_id":"ring-a","item_id":"acc_reed_ring","slot_id":"ring","slot_position":0},)"
			            R"({"instance_id":"ring-b","item_id":"acc_reed_ring","slot_id":"ring","slot_position":1}]})");
		        });
		return StartSeatZone();
	}
	// c-1 with ring-b and ring-c in the bag and ring-a worn at position 0 of the ring slot.
	FPlayer Wearer()
	{
		// The state is set by hand rather than read from the service, so a later count of one
		// inventory or equipment read can be put down to the act under test.
		FPlayer Player = Join(TEXT("c-1"), FVector::ZeroVector);
		AVandrelPlayerState* State = StateOf(Player.Controller);
		FVandrelBagSnapshot Bag;
		Bag.Slots = 20;
		FVandrelBagStack& Stack = Bag.Stacks.AddDefaulted_GetRef();
		Stack.InstanceId = TEXT("ring-b");
		Stack.ItemId = FName(TEXT("acc_reed_ring"));
		FVandrelBagStack& Other = Bag.Stacks.AddDefaulted_GetRef();
		Other.InstanceId = TEXT("ring-c");
		Other.ItemId = FName(TEXT("acc_reed_ring"));
		Other.SlotIndex = 1;
		State->SetBag(Bag);
		FVandrelEquipmentSnapshot Equipment;
		Equipment.Worn.Add(Worn(TEXT("ring-a"), 0));
		State->SetEquipment(Equipment);
		return Player;
	}
	size_t Count(const std::string& Method, const std::string& Path) const
	{
		return Received(*Character, Method, Path).size();
	}
	bool UntilAnswers(const FPlayer& Player, size_t Answers)
	{
		return FramesUntil([&] { return Player.Listener->Equips.size() >= Answers; });
	}
	std::atomic<bool> Released = false;
};

TEST_F(VandrelZoneEquip, AnAppliedWearReadsEverythingAgainAndHoldsTheCharacterUntilItsEquipmentIsBack)
{
	Character->On("POST", "/characters/c-1/equip")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"slot_id":"ring","slot_position":1,"stats_version":7,"displaced":null,"bound":true})"));
	Character->On("POST", "/characters/c-1/unequip").Answer(FFakeAnswer::Drop());
	// Version 6 is served on both reads, so the second is as stale as the first and the zone ends
	// with its warning.
	Character->On("GET", "/characters/c-1").Answer(FFakeAnswer::Json(200, SheetAt(6)));
	ASSERT_NE(StartEquipZone(), nullptr);
	EXPECT_EQ(GameMode->GetEquipZone(), nullptr) << "made by the first wear or take-off";
	FPlayer Player = Wearer();

	// The client's spelling of the instance is matched ignoring case; the bag's is sent.
	Player.Controller->ServerRequestEquip(TEXT("RING-B"), -1);
	ASSERT_NE(GameMode->GetEquipZone(), nullptr);
	// The character id is looked up ignoring case as well, and the hold is in place as soon as the
	// request returns, before a frame has run.
	EXPECT_TRUE(GameMode->GetEquipZone()->IsPending(TEXT("C-1")));
	ASSERT_TRUE(UntilAnswers(Player, 1));
	const std::vector<FFakeRequest> Sent = Received(*Character, "POST", "/characters/c-1/equip");
	ASSERT_EQ(Sent.size(), 1u);
	// The client passed -1; ring-a is at position 0, so the zone sent 1.
	EXPECT_EQ(Sent[0].Body, R"({"instance_id":"ring-b","slot_position":1})");
	const std::string Key = Header(Sent[0], "Idempotency-Key");
	EXPECT_TRUE(std::regex_match(Key, FirstWearKey)) << Key;
	const FVandrelEquipResult& Applied = Player.Listener->Equips[0];
	EXPECT_TRUE(Applied.bBound);
	EXPECT_TRUE(Applied.Reason.IsNone());
	EXPECT_FALSE(Applied.bUnequip);
	EXPECT_EQ(Applied.InstanceId, TEXT("ring-b"));
	EXPECT_EQ(Applied.SlotId, FName(TEXT("ring")));
	EXPECT_EQ(Applied.SlotPosition, 1);

	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    return Count("GET", "/characters/c-1/equipment") == 1 &&
		           Count("GET", "/characters/c-1/inventory") == 1 && Count("GET", "/characters/c-1") == 1;
	    }));
	// A floor of 0 cannot raise anything, so the call just returns the floor that the wear's
	// stats_version of 7 has set.
	EXPECT_EQ(GameMode->RaiseSheetVersionFloor(Player.Controller, 0), 7)
	    << "the sheet is read at least at v7";
	// Held while its equipment read is out.
	Player.Controller->ServerRequestEquip(TEXT("ring-c"), 1);
	ASSERT_EQ(Player.Listener->Equips.size(), 2u);
	EXPECT_EQ(Player.Listener->Equips[1].Reason, FName(TEXT("already_pending")));
	EXPECT_EQ(Count("POST", "/characters/c-1/equip"), 1u);

	// A stale sheet is asked once more half a second later, then warned about.
	const FString NotApplied(
	    TEXT("zone dezazar: character c-1's sheet after an equip was not applied (stale"));
	// The two steps straddle the half second: at 0.4 s the second read must not have gone out, at
	// 0.6 s it is due.
	Driver->StepSeconds(0.4);
	EXPECT_EQ(Count("GET", "/characters/c-1"), 1u);
	Driver->StepSeconds(0.2);
	ASSERT_TRUE(FramesUntil([&] { return Log.CountContaining(NotApplied) == 1; }));
	EXPECT_EQ(Count("GET", "/characters/c-1"), 2u);

	// The equipment back: written, and the character released.
	Released = true;
	ASSERT_TRUE(FramesUntil([&] { return !GameMode->GetEquipZone()->IsPending(TEXT("c-1")); }));
	EXPECT_EQ(StateOf(Player.Controller)->GetEquipment().Worn.Num(), 2);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: character c-1's equipment is now version ")), 1);

	// A take-off nobody answered: both snapshots again, not the sheet; the
	// named cell only logged; the run's second key.
	Player.Controller->ServerRequestUnequip(TEXT("ring-a"), 0, 3);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("the take-off of ring-a named bag 0 cell 3; /unequip takes no target yet")),
	    1);
	ASSERT_TRUE(UntilAnswers(Player, 3));
	EXPECT_EQ(Player.Listener->Equips[2].Reason, FName(TEXT("unanswered")));
	EXPECT_TRUE(Player.Listener->Equips[2].bUnequip);
	const std::vector<FFakeRequest> Off = Received(*Character, "POST", "/characters/c-1/unequip");
	ASSERT_EQ(Off.size(), 2u) << "the client's one re-send";
	EXPECT_EQ(Off[0].Body, R"({"instance_id":"ring-a"})");
	// equip-dezazar-...-1 becomes unequip-dezazar-...-2: a prefix, the same run part and the next
	// number. The already_pending request took no number, or this would end in 3.
	EXPECT_EQ(Header(Off[0], "Idempotency-Key"), "un" + Key.substr(0, Key.size() - 1) + "2");
	// The take-off may have landed although nobody answered, so the snapshots held here can be out
	// of date and the character stays held until they are read again.
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    return Count("GET", "/characters/c-1/equipment") == 2 &&
		           Count("GET", "/characters/c-1/inventory") == 2 &&
		           !GameMode->GetEquipZone()->IsPending(TEXT("c-1"));
	    }));
	// A full second covers the half second after which a stale sheet is asked for again, so a late
	// read would show in the count.
	Driver->StepSeconds(1.0);
	EXPECT_EQ(Count("GET", "/characters/c-1"), 2u);
	// Two numbers for three POSTs: the re-send of the take-off takes none of its own.
	EXPECT_EQ(GameMode->GetEquipZone()->GetKeysSent(), 2);
}

TEST_F(VandrelZoneEquip, RefusalsOfTheZoneAndOfTheServiceReadNothingAgainAndHoldNobody)
{
	Released = true;
	Character->On("POST", "/characters/c-1/equip")
	    .Answer(FFakeAnswer::Json(409, R"({"detail":{"reason":"under_level","required":18}})"));
	ASSERT_NE(StartEquipZone(), nullptr);
	FPlayer Player = Wearer();
	FPlayer Outsider = Join(TEXT(""), FVector::ZeroVector);

	struct FCase
	{
		const char* What;
		const FPlayer* Who;
		bool bTakeOff;
		const TCHAR* Instance;
		const TCHAR* Word;
	};
	// Both instances exist but are in the wrong place for the act: ring-a is worn and ring-b is in
	// the bag. The zone settles these three rows itself, without using a key.
	const FCase Cases[] = {
	    {"no admitted character", &Outsider, false, TEXT("ring-b"), TEXT("not_admitted")},
	    {"a wear of what is not in the bag", &Player, false, TEXT("ring-a"), TEXT("unknown_instance")},
	    {"a take-off of what is not worn", &Player, true, TEXT("ring-b"), TEXT("unknown_instance")},
	};
	size_t Answers = 0;
	for (const FCase& Case : Cases)
	{
		if (Case.bTakeOff)
		{
			Case.Who->Controller->ServerRequestUnequip(Case.Instance, -1, -1);
		}
		else
		{
			Case.Who->Controller->ServerRequestEquip(Case.Instance, -1);
		}
		const std::vector<FVandrelEquipResult>& Told = Case.Who->Listener->Equips;
		// Two rows share Player, whose answers pile up to 1 and then 2; Outsider has one row and
		// so one answer. The increment runs only for Player's rows.
		ASSERT_EQ(Told.size(), (Case.Who == &Player ? ++Answers : 1u)) << Case.What;
		EXPECT_EQ(Told.back().Reason, FName(Case.Word)) << Case.What;
		EXPECT_EQ(Told.back().bUnequip, Case.bTakeOff) << Case.What;
	}
	EXPECT_EQ(GameMode->GetEquipZone()->GetKeysSent(), 0);

	// character-service's word and level reach the player; nothing is read again.
	Player.Controller->ServerRequestEquip(TEXT("ring-b"), -1);
	ASSERT_TRUE(UntilAnswers(Player, Answers + 1));
	EXPECT_EQ(Player.Listener->Equips.back().Reason, FName(TEXT("under_level")));
	EXPECT_EQ(Player.Listener->Equips.back().RequiredLevel, 18);
	EXPECT_FALSE(GameMode->GetEquipZone()->IsPending(TEXT("c-1")));
	// Long enough for a read started by the refusal to show, a delayed one included.
	Driver->StepSeconds(1.0);
	for (const char* Path : {"/characters/c-1/equipment", "/characters/c-1/inventory", "/characters/c-1"})
	{
		EXPECT_EQ(Count("GET", Path), 0u) << Path;
	}

	// A host without the equip client sends nothing and holds nobody.
	ASSERT_NE(StartZone(SeatIni(ActsIni()), EProcessFlavour::Development, NM_ListenServer), nullptr);
	FPlayer Host = Wearer();
	Host.Controller->ServerRequestEquip(TEXT("ring-b"), 0);
	ASSERT_EQ(Host.Listener->Equips.size(), 1u);
	EXPECT_EQ(Host.Listener->Equips[0].Reason, FName(TEXT("not_sent")));
	// An act that could not be sent must not leave a hold behind, or the character's next request
	// would be refused as already_pending.
	EXPECT_FALSE(GameMode->GetEquipZone()->IsPending(TEXT("c-1")));
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("Warning", TEXT("zone dezazar: the wear of ring-b for c-1 was not sent -- this "
	                               "process has no equip client (every process but a dedicated "
	                               "server)"))));
}
