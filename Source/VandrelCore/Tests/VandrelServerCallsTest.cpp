// The player controller's server calls: the validation the zone runs first, the
// host each call reaches, and the refusal a world without the host answers.

#include "Misc/OutputDeviceCapture.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelGatherNode.h"
#include "VandrelIds.h"
#include "VandrelMath.h"
#include "VandrelMenuGameMode.h"
#include "VandrelTalkRefusal.h"
#include "VandrelVendor.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
FString Repeat(TCHAR Character, int32 Count)
{
	FString Text;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Text.AppendChar(Character);
	}
	return Text;
}

FVandrelChatRequest Chat(const TCHAR* Channel, const FString& Text, const FString& Target = FString())
{
	FVandrelChatRequest Request;
	Request.Channel = FName(Channel);
	Request.Text = Text;
	Request.Target = Target;
	return Request;
}

const FString Guid = TEXT("0f8fad5b-d9cb-469f-a165-70867728950e");

// A felled sumphjort lying in the zone's world.
AVandrelCreature* SpawnBody(UWorld* World)
{
	AVandrelCreature* Body = World->SpawnActor<AVandrelCreature>();
	FVandrelCreatureDefinition Row;
	Row.Id = FName(TEXT("sumphjort"));
	Row.DisplayName = FText::FromString(TEXT("Sumphjort"));
	Row.Stats.Add(FName(TEXT("health")), 40.f);
	EXPECT_TRUE(Body->InitialiseFromDefinition(Row, 3));
	Body->SetState(EVandrelCreatureState::Dead);
	return Body;
}

// A reed bed whose tags name what it yields.
AVandrelGatherNode* SpawnReedBed(UWorld* World)
{
	AVandrelGatherNode* Node = World->SpawnActor<AVandrelGatherNode>();
	Node->SetNodeId(FName(TEXT("dezazar_reed_bed_1")));
	Node->Tags = {FName(TEXT("reeds")), FName(TEXT("gather:mat_reed_fibre"))};
	return Node;
}
} // namespace

TEST(VandrelRequestRules, NamesInstanceIdsRollIdsAndTrades)
{
	EXPECT_FALSE(VandrelIds::IsShortName(NAME_None));
	EXPECT_TRUE(VandrelIds::IsShortName(FName(TEXT("copper_ore"))));
	EXPECT_TRUE(VandrelIds::IsShortName(FName(*Repeat(TEXT('a'), 64))));
	EXPECT_FALSE(VandrelIds::IsShortName(FName(*Repeat(TEXT('a'), 65))));
	// A number suffix counts as it is written.
	EXPECT_TRUE(VandrelIds::IsShortName(FName(*(Repeat(TEXT('a'), 62) + TEXT("_5")))));
	EXPECT_FALSE(VandrelIds::IsShortName(FName(*(Repeat(TEXT('a'), 62) + TEXT("_50")))));

	EXPECT_TRUE(VandrelIds::IsPlausibleInstanceId(Guid));
	EXPECT_FALSE(VandrelIds::IsPlausibleInstanceId(Guid + TEXT("0")));
	EXPECT_FALSE(VandrelIds::IsPlausibleInstanceId(FString()));
	EXPECT_TRUE(VandrelIds::IsPlausibleInstanceId(TEXT("x")));

	EXPECT_FALSE(VandrelMath::IsPositive64(0));
	EXPECT_FALSE(VandrelMath::IsPositive64(-1));
	EXPECT_TRUE(VandrelMath::IsPositive64(1));

	const FName Vendor(TEXT("smith_vendor"));
	struct FTradeCase
	{
		FName VendorId;
		FString Subject;
		int32 Quantity;
		bool bValid;
	};
	const FTradeCase Cases[] = {
	    {Vendor, Guid, 1, true},
	    {Vendor, Guid, 10000, true},
	    {Vendor, Guid, 0, false},
	    {Vendor, Guid, 10001, false},
	    {Vendor, Guid, -3, false},
	    {NAME_None, Guid, 1, false},
	    {Vendor, FString(), 1, false},
	    {Vendor, Repeat(TEXT('i'), 64), 1, true},
	    {Vendor, Repeat(TEXT('i'), 65), 1, false},
	};
	for (const FTradeCase& Case : Cases)
	{
		EXPECT_EQ(VandrelVendor::IsValidSaleRequest(Case.VendorId, Case.Subject, Case.Quantity), Case.bValid)
		    << Case.VendorId.ToString().ToUtf8() << " " << Case.Subject.ToUtf8() << " " << Case.Quantity;
	}
}

// Each call made as the owning client makes it. A call that passes its
// validation reaches the zone's host; one that fails it never runs, writes no
// line of the game's and answers nothing.
TEST(VandrelServerCalls, ValidationDecidesWhetherTheHostIsReached)
{
	FVandrelTestZone Zone;
	AVandrelPlayerController* PC = Zone.Controller;
	const FName Npc(TEXT("npc_mira"));
	const FName Quest(TEXT("q_wolves"));
	const FName Long64(*Repeat(TEXT('n'), 64));
	const FName Long65(*Repeat(TEXT('n'), 65));
	FVandrelTargetChoice Open;

	struct FCallCase
	{
		const char* What;
		std::function<void()> Call;
		bool bReachesHost;
	};
	const std::vector<FCallCase> Cases = {
	    {"cast slot 0", [&] { PC->ServerRequestCast(0, Open); }, true},
	    {"cast slot 63", [&] { PC->ServerRequestCast(63, Open); }, true},
	    {"cast slot 64", [&] { PC->ServerRequestCast(64, Open); }, false},
	    {"cast slot -1", [&] { PC->ServerRequestCast(-1, Open); }, false},
	    {"attack", [&] { PC->ServerRequestAttack(Open); }, true},
	    {"craft slug", [&] { PC->ServerRequestCraft(FName(TEXT("iron_blade"))); }, true},
	    {"craft None", [&] { PC->ServerRequestCraft(NAME_None); }, false},
	    {"craft 65", [&] { PC->ServerRequestCraft(Long65); }, false},
	    {"talk 64", [&] { PC->ServerRequestTalk(Long64); }, true},
	    {"talk 65", [&] { PC->ServerRequestTalk(Long65); }, false},
	    {"talk None", [&] { PC->ServerRequestTalk(NAME_None); }, false},
	    {"act", [&] { PC->ServerRequestTalkAct(Npc, Quest, EVandrelTalkAct::TurnIn); }, true},
	    {"act quest None", [&] { PC->ServerRequestTalkAct(Npc, NAME_None, EVandrelTalkAct::Accept); }, false},
	    {"act quest 65", [&] { PC->ServerRequestTalkAct(Npc, Long65, EVandrelTalkAct::Accept); }, false},
	    {"choice", [&] { PC->ServerRequestTalkChoice(Npc, FName(TEXT("c1")), FName(TEXT("o2"))); }, true},
	    {"choice option 65", [&] { PC->ServerRequestTalkChoice(Npc, FName(TEXT("c1")), Long65); }, false},
	    {"choice None", [&] { PC->ServerRequestTalkChoice(NAME_None, FName(TEXT("c1")), FName(TEXT("o2"))); },
	     false},
	    {"buy 1", [&] { PC->ServerRequestVendorPurchase(FName(TEXT("smith")), FName(TEXT("nails")), 1); },
	     true},
	    {"buy 10000",
	     [&] { PC->ServerRequestVendorPurchase(FName(TEXT("smith")), FName(TEXT("nails")), 10000); }, true},
	    {"buy 10001",
	     [&] { PC->ServerRequestVendorPurchase(FName(TEXT("smith")), FName(TEXT("nails")), 10001); }, false},
	    {"buy 0", [&] { PC->ServerRequestVendorPurchase(FName(TEXT("smith")), FName(TEXT("nails")), 0); },
	     false},
	    {"buy item None", [&] { PC->ServerRequestVendorPurchase(FName(TEXT("smith")), NAME_None, 1); },
	     false},
	    {"buy vendor None", [&] { PC->ServerRequestVendorPurchase(NAME_None, FName(TEXT("nails")), 1); },
	     false},
	    {"sell", [&] { PC->ServerRequestVendorSale(FName(TEXT("smith")), Guid, 2); }, true},
	    {"sell empty", [&] { PC->ServerRequestVendorSale(FName(TEXT("smith")), FString(), 2); }, false},
	    {"sell 65", [&] { PC->ServerRequestVendorSale(FName(TEXT("smith")), Repeat(TEXT('s'), 65), 2); },
	     false},
	    {"wear -1", [&] { PC->ServerRequestEquip(Guid, -1); }, true},
	    {"wear -2", [&] { PC->ServerRequestEquip(Guid, -2); }, false},
	    {"wear 37", [&] { PC->ServerRequestEquip(Guid + TEXT("0"), 0); }, false},
	    {"wear empty", [&] { PC->ServerRequestEquip(FString(), 0); }, false},
	    {"take off -1 -1", [&] { PC->ServerRequestUnequip(Guid, -1, -1); }, true},
	    {"take off bag -2", [&] { PC->ServerRequestUnequip(Guid, -2, 0); }, false},
	    {"take off cell -2", [&] { PC->ServerRequestUnequip(Guid, 0, -2); }, false},
	    {"chat zone", [&] { PC->ServerChat(Chat(TEXT("zone"), TEXT("hello"))); }, true},
	    {"chat guild", [&] { PC->ServerChat(Chat(TEXT("guild"), TEXT("hello"))); }, true},
	    {"chat whisper", [&] { PC->ServerChat(Chat(TEXT("whisper"), TEXT("hi"), TEXT("Aldwin"))); }, true},
	    {"chat 2048", [&] { PC->ServerChat(Chat(TEXT("zone"), Repeat(TEXT('x'), 2048))); }, true},
	    {"chat 2049", [&] { PC->ServerChat(Chat(TEXT("zone"), Repeat(TEXT('x'), 2049))); }, false},
	    {"chat empty", [&] { PC->ServerChat(Chat(TEXT("zone"), FString())); }, false},
	    {"chat system", [&] { PC->ServerChat(Chat(TEXT("system"), TEXT("hello"))); }, false},
	    {"chat world", [&] { PC->ServerChat(Chat(TEXT("world"), TEXT("hello"))); }, false},
	    {"chat target 24", [&] { PC->ServerChat(Chat(TEXT("whisper"), TEXT("hi"), Repeat(TEXT('t'), 24))); },
	     true},
	    {"chat target 25", [&] { PC->ServerChat(Chat(TEXT("whisper"), TEXT("hi"), Repeat(TEXT('t'), 25))); },
	     false},
	    {"chat blank", [&] { PC->ServerChat(FVandrelChatRequest()); }, false},
	    {"cancel craft", [&] { PC->ServerCancelCraft(); }, true},
	    {"loot open of nothing", [&] { PC->ServerRequestLoot(nullptr); }, true},
	    {"loot take roll 1", [&] { PC->ServerRequestLootTake(nullptr, 1); }, true},
	    {"loot take roll 0", [&] { PC->ServerRequestLootTake(nullptr, 0); }, false},
	    {"loot take roll -1", [&] { PC->ServerRequestLootTake(nullptr, -1); }, false},
	    {"gather at nothing", [&] { PC->ServerRequestGather(nullptr); }, true},
	};
	for (const FCallCase& Case : Cases)
	{
		Zone.ZoneMode()->Calls.clear();
		FOutputDeviceCapture Capture;
		Case.Call();
		EXPECT_EQ(!Zone.ZoneMode()->Calls.empty(), Case.bReachesHost) << Case.What;
		if (!Case.bReachesHost)
		{
			EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogVandrel")), ELogVerbosity::Warning), 0)
			    << Case.What;
		}
	}
	EXPECT_EQ(Zone.Listener->Total(), 0);

	// What reached the host carries the call's arguments as the host reads them.
	Zone.ZoneMode()->Calls.clear();
	PC->ServerRequestVendorPurchase(FName(TEXT("smith")), FName(TEXT("nails")), 3);
	PC->ServerRequestVendorSale(FName(TEXT("smith")), Guid, 2);
	PC->ServerCancelCraft();
	PC->ServerRequestTalkAct(Npc, Quest, EVandrelTalkAct::TurnIn);
	PC->ServerRequestUnequip(Guid, 1, 4);
	AVandrelCreature* Body = SpawnBody(Zone.World);
	AVandrelGatherNode* Node = SpawnReedBed(Zone.World);
	PC->ServerRequestLoot(Body);
	PC->ServerRequestLootTake(Body, 9007199254740993);
	PC->ServerRequestGather(Node);
	EXPECT_EQ(Zone.ZoneMode()->Calls,
	          (std::vector<std::string>{"RequestVendorTrade Buy smith nails 3",
	                                    "RequestVendorTrade Sell smith " + Guid.ToUtf8() + " 2",
	                                    "CancelCraft cancelled", "RequestTalkAct npc_mira q_wolves 1",
	                                    "RequestTakeOff " + Guid.ToUtf8() + " 1 4",
	                                    "RequestLoot Open " + Body->GetName().ToUtf8() + " 0",
	                                    "RequestLoot Take " + Body->GetName().ToUtf8() + " 9007199254740993",
	                                    "RequestGather " + Node->GetName().ToUtf8()}));
}

TEST(VandrelServerCalls, LogoutKindAndZoneTransitionAreValidated)
{
	FVandrelTestZone Zone;
	FOutputDeviceCapture Capture;
	Zone.Controller->ServerRequestLogout(static_cast<EVandrelLogoutKind>(2));
	Zone.Controller->ServerRequestZoneTransition(NAME_None);
	EXPECT_EQ(Zone.Listener->Logouts.size(), 0u);
	EXPECT_EQ(Capture.CountContaining(TEXT("zone transition")), 0);

	Zone.Controller->ServerRequestZoneTransition(FName(TEXT("saltmarsh")));
	EXPECT_TRUE(Capture.HasLine(
	    VandrelLine(nullptr, FString::Printf(TEXT("zone transition requested to saltmarsh by %s"),
	                                         *Zone.Controller->GetName()))));
	Zone.Controller->ServerRequestLogout(EVandrelLogoutKind::Exit);
	EXPECT_EQ(Zone.Listener->Logouts.size(), 1u);
}

// A world whose game mode hosts nothing answers every act at once with the
// feature's word, attempt 0 and the literal sentence, and warns on the zone.
TEST(VandrelServerCalls, AWorldThatHostsNothingRefusesEveryAct)
{
	FVandrelTestZone Zone(AVandrelMenuGameMode::StaticClass(), false);
	AVandrelPlayerController* PC = Zone.Controller;
	UVandrelTestAnswerListener* Heard = Zone.Listener;
	const FString Me = PC->GetName();
	FOutputDeviceCapture Capture;

	auto Warned = [&](const FString& Text)
	{ return Capture.HasLine(VandrelLine(TEXT("Warning"), Me + Text)); };

	PC->ServerRequestAttack(FVandrelTargetChoice());
	ASSERT_EQ(Heard->Attacks.size(), 1u);
	EXPECT_EQ(Heard->Attacks[0].Attempt, 0);
	EXPECT_EQ(Heard->Attacks[0].Verdict, EVandrelAttackVerdict::Refused);
	EXPECT_EQ(Heard->Attacks[0].Reason, FName(TEXT("no_combat_host")));
	EXPECT_EQ(Heard->Attacks[0].Detail, FString(TEXT("this world does not fight")));
	EXPECT_TRUE(Warned(TEXT(" asked to attack in a world whose game mode is not a combat host; refused")));

	PC->ServerRequestCast(7, FVandrelTargetChoice());
	ASSERT_EQ(Heard->Casts.size(), 1u);
	EXPECT_EQ(Heard->Casts[0].SlotNo, 7);
	EXPECT_EQ(Heard->Casts[0].Attempt, 0);
	EXPECT_EQ(Heard->Casts[0].Verdict, EVandrelCastVerdict::Refused);
	EXPECT_EQ(Heard->Casts[0].Reason, FName(TEXT("no_combat_host")));
	EXPECT_EQ(Heard->Casts[0].Detail, FString(TEXT("this world does not fight")));
	EXPECT_TRUE(
	    Warned(TEXT(" asked to cast slot 7 in a world whose game mode is not a combat host; refused")));

	PC->ServerRequestCraft(FName(TEXT("iron_blade")));
	ASSERT_EQ(Heard->Crafts.size(), 1u);
	EXPECT_EQ(Heard->Crafts[0],
	          FVandrelCraftResult::Refusal(FName(TEXT("iron_blade")), 0, FName(TEXT("no_craft_host")),
	                                       TEXT("this world does not craft")));
	EXPECT_TRUE(
	    Warned(TEXT(" asked to craft iron_blade in a world whose game mode is not a craft host; refused")));

	PC->ServerChat(Chat(TEXT("guild"), TEXT("anyone?")));
	ASSERT_EQ(Heard->ChatAnswers.size(), 1u);
	EXPECT_EQ(Heard->ChatAnswers[0].Reason, FName(TEXT("no_chat_host")));
	EXPECT_EQ(Heard->ChatAnswers[0].Detail, FString(TEXT("This world does not chat")));
	EXPECT_TRUE(
	    Warned(TEXT(" asked to chat on guild in a world whose game mode is not a chat host; refused")));

	const FName Npc(TEXT("npc_mira"));
	PC->ServerRequestTalk(Npc);
	PC->ServerRequestTalkAct(Npc, FName(TEXT("q_wolves")), EVandrelTalkAct::Accept);
	PC->ServerRequestTalkChoice(Npc, FName(TEXT("c_road")), FName(TEXT("o_left")));
	ASSERT_EQ(Heard->Talks.size(), 3u);
	for (const FVandrelTalkAnswer& Talk : Heard->Talks)
	{
		EXPECT_EQ(Talk, VandrelTalk::MakeRefusal(Npc, 0, FName(TEXT("no_talk_host")),
		                                         TEXT("this world has nobody to talk to")));
	}
	EXPECT_TRUE(
	    Warned(TEXT(" asked to talk to npc_mira in a world whose game mode is not a talk host; refused")));
	EXPECT_TRUE(Warned(TEXT(
	    " asked to act on q_wolves with npc_mira in a world whose game mode is not a talk host; refused")));
	EXPECT_TRUE(Warned(TEXT(
	    " chose o_left of c_road at npc_mira in a world whose game mode is not a choice host; refused")));

	PC->ServerRequestVendorPurchase(FName(TEXT("smith")), FName(TEXT("nails")), 3);
	PC->ServerRequestVendorSale(FName(TEXT("smith")), Guid, 2);
	ASSERT_EQ(Heard->Vendors.size(), 2u);
	EXPECT_EQ(Heard->Vendors[0],
	          FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Buy, FName(TEXT("smith")), 0,
	                                        FName(TEXT("no_vendor_host")),
	                                        TEXT("this world has no counter to trade at")));
	EXPECT_EQ(Heard->Vendors[1].Operation, EVandrelVendorOperation::Sell);
	EXPECT_EQ(Heard->Vendors[1].Reason, FName(TEXT("no_vendor_host")));
	EXPECT_TRUE(Heard->Vendors[1].ItemId.IsNone());
	EXPECT_TRUE(Warned(
	    TEXT(" asked to buy 3 of nails at smith in a world whose game mode is not a vendor host; refused")));
	EXPECT_TRUE(Warned(TEXT(" asked to sell 2 of ") + Guid +
	                   TEXT(" at smith in a world whose game mode is not a vendor host; refused")));

	PC->ServerRequestEquip(Guid, 2);
	PC->ServerRequestUnequip(Guid, 0, 5);
	ASSERT_EQ(Heard->Equips.size(), 2u);
	EXPECT_EQ(Heard->Equips[0],
	          FVandrelEquipResult::Refusal(false, Guid, NAME_None, FName(TEXT("no_equip_host")), 0));
	EXPECT_EQ(Heard->Equips[1],
	          FVandrelEquipResult::Refusal(true, Guid, NAME_None, FName(TEXT("no_equip_host")), 0));
	EXPECT_TRUE(Warned(TEXT(" asked to wear ") + Guid +
	                   TEXT(" in a world whose game mode is not an equip host; refused")));
	EXPECT_TRUE(Warned(TEXT(" asked to take off ") + Guid +
	                   TEXT(" in a world whose game mode is not an equip host; refused")));

	// A body and a node are named by their ids, and by None when the zone
	// does not have them.
	AVandrelCreature* Body = SpawnBody(Zone.World);
	PC->ServerRequestLoot(Body);
	PC->ServerRequestLootTake(Body, 5);
	PC->ServerRequestLoot(nullptr);
	ASSERT_EQ(Heard->Loots.size(), 3u);
	FVandrelLootAnswer ExpectedOpen;
	ExpectedOpen.Act = EVandrelLootAct::Open;
	ExpectedOpen.Corpse = Body;
	ExpectedOpen.CreatureId = FName(TEXT("sumphjort"));
	ExpectedOpen.Reason = FName(TEXT("no_loot_host"));
	ExpectedOpen.Detail = TEXT("nothing in this world can be looted");
	EXPECT_EQ(Heard->Loots[0], ExpectedOpen);
	FVandrelLootAnswer ExpectedTake = ExpectedOpen;
	ExpectedTake.Act = EVandrelLootAct::Take;
	ExpectedTake.RollId = 5;
	EXPECT_EQ(Heard->Loots[1], ExpectedTake);
	EXPECT_EQ(Heard->Loots[2].Corpse, nullptr);
	EXPECT_TRUE(Heard->Loots[2].CreatureId.IsNone());
	EXPECT_EQ(Heard->Loots[2].Reason, FName(TEXT("no_loot_host")));
	EXPECT_TRUE(Warned(TEXT(" asked to open the body ") + Body->GetName() +
	                   TEXT(" in a world whose game mode is not a loot host; refused")));
	EXPECT_TRUE(Warned(TEXT(" asked to take roll 5 off the body ") + Body->GetName() +
	                   TEXT(" in a world whose game mode is not a loot host; refused")));
	EXPECT_TRUE(
	    Warned(TEXT(" asked to open the body None in a world whose game mode is not a loot host; refused")));

	AVandrelGatherNode* Node = SpawnReedBed(Zone.World);
	PC->ServerRequestGather(Node);
	PC->ServerRequestGather(nullptr);
	ASSERT_EQ(Heard->Gathers.size(), 2u);
	EXPECT_EQ(Heard->Gathers[0],
	          FVandrelGatherAnswer::Refusal(0, FName(TEXT("dezazar_reed_bed_1")),
	                                        FName(TEXT("mat_reed_fibre")), FName(TEXT("no_gather_host")),
	                                        TEXT("Nothing can be gathered in this world.")));
	EXPECT_EQ(Heard->Gathers[1],
	          FVandrelGatherAnswer::Refusal(0, NAME_None, NAME_None, FName(TEXT("no_gather_host")),
	                                        TEXT("Nothing can be gathered in this world.")));
	EXPECT_TRUE(Warned(TEXT(" asked to gather ") + Node->GetName() +
	                   TEXT(" in a world whose game mode is not a gather host; refused")));
	EXPECT_TRUE(
	    Warned(TEXT(" asked to gather None in a world whose game mode is not a gather host; refused")));

	// Cancelling a craft where nothing crafts answers and logs nothing.
	const int32 Before = Heard->Total();
	const int32 LinesBefore = Capture.Num();
	PC->ServerCancelCraft();
	EXPECT_EQ(Heard->Total(), Before);
	EXPECT_EQ(Capture.Num(), LinesBefore);
}

TEST(VandrelServerCalls, RefusalMakersSetOnlyTheirFields)
{
	const FVandrelEquipResult Equip =
	    FVandrelEquipResult::Refusal(true, Guid, FName(TEXT("iron_helm")), FName(TEXT("under_level")), 12);
	FVandrelEquipResult ExpectedEquip;
	ExpectedEquip.bUnequip = true;
	ExpectedEquip.InstanceId = Guid;
	ExpectedEquip.ItemId = FName(TEXT("iron_helm"));
	ExpectedEquip.Reason = FName(TEXT("under_level"));
	ExpectedEquip.RequiredLevel = 12;
	EXPECT_EQ(Equip, ExpectedEquip);

	const FVandrelGatherAnswer Gather = FVandrelGatherAnswer::Refusal(
	    3, FName(TEXT("node_4")), FName(TEXT("copper_ore")), FName(TEXT("spent")), TEXT("It is spent."));
	FVandrelGatherAnswer ExpectedGather;
	ExpectedGather.Attempt = 3;
	ExpectedGather.NodeId = FName(TEXT("node_4"));
	ExpectedGather.ItemId = FName(TEXT("copper_ore"));
	ExpectedGather.Reason = FName(TEXT("spent"));
	ExpectedGather.Detail = TEXT("It is spent.");
	EXPECT_EQ(Gather, ExpectedGather);

	const FVandrelVendorAnswer Vendor = FVandrelVendorAnswer::Refusal(
	    EVandrelVendorOperation::Buy, FName(TEXT("smith")), 2, FName(TEXT("no_stock")), TEXT("Sold out."));
	FVandrelVendorAnswer ExpectedVendor;
	ExpectedVendor.Operation = EVandrelVendorOperation::Buy;
	ExpectedVendor.VendorId = FName(TEXT("smith"));
	ExpectedVendor.Attempt = 2;
	ExpectedVendor.Reason = FName(TEXT("no_stock"));
	ExpectedVendor.Detail = TEXT("Sold out.");
	EXPECT_EQ(Vendor, ExpectedVendor);

	// The loot refusal reads the body's creature id, and names none without a body.
	FVandrelTestZone Zone;
	AVandrelCreature* Body = SpawnBody(Zone.World);
	const FVandrelLootAnswer Loot = FVandrelLootAnswer::Refusal(
	    EVandrelLootAct::Take, Body, 4, 12, FName(TEXT("roll_taken")), TEXT("Already taken."));
	FVandrelLootAnswer ExpectedLoot;
	ExpectedLoot.Act = EVandrelLootAct::Take;
	ExpectedLoot.Corpse = Body;
	ExpectedLoot.CreatureId = FName(TEXT("sumphjort"));
	ExpectedLoot.Attempt = 4;
	ExpectedLoot.RollId = 12;
	ExpectedLoot.Reason = FName(TEXT("roll_taken"));
	ExpectedLoot.Detail = TEXT("Already taken.");
	EXPECT_EQ(Loot, ExpectedLoot);
	EXPECT_TRUE(Loot.Rows.IsEmpty());
	EXPECT_EQ(Loot.SecondsLeft, 0);
	const FVandrelLootAnswer Bodiless =
	    FVandrelLootAnswer::Refusal(EVandrelLootAct::Open, nullptr, 0, 0, FName(TEXT("no_body")), FString());
	EXPECT_TRUE(Bodiless.CreatureId.IsNone());
	EXPECT_EQ(Bodiless.Corpse, nullptr);
}

// The calls as the network layer delivers them: registered by name as reliable
// server calls, their arguments read from the wire and judged by the
// validation before the body may run.
TEST(VandrelServerCalls, TheRegisteredCallsValidateWhatArrivesOnTheWire)
{
	FVandrelTestZone Zone;
	UClass* Class = AVandrelPlayerController::StaticClass();
	const TCHAR* ServerCalls[] = {TEXT("ServerRequestAttack"),
	                              TEXT("ServerRequestCast"),
	                              TEXT("ServerRequestCraft"),
	                              TEXT("ServerCancelCraft"),
	                              TEXT("ServerChat"),
	                              TEXT("ServerRequestTalk"),
	                              TEXT("ServerRequestTalkAct"),
	                              TEXT("ServerRequestTalkChoice"),
	                              TEXT("ServerRequestVendorPurchase"),
	                              TEXT("ServerRequestVendorSale"),
	                              TEXT("ServerRequestEquip"),
	                              TEXT("ServerRequestUnequip"),
	                              TEXT("ServerRequestLogout"),
	                              TEXT("ServerCancelLogout"),
	                              TEXT("ServerRequestZoneTransition"),
	                              TEXT("ServerRequestLoot"),
	                              TEXT("ServerRequestLootTake"),
	                              TEXT("ServerRequestGather")};
	for (const TCHAR* Name : ServerCalls)
	{
		const UFunction* Function = Class->FindFunctionByName(FName(Name));
		ASSERT_NE(Function, nullptr) << FString(Name).ToUtf8();
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_Net | FUNC_NetServer | FUNC_NetReliable))
		    << FString(Name).ToUtf8();
	}
	const TCHAR* ClientCalls[] = {
	    TEXT("ClientAttackAnswered"), TEXT("ClientCastAnswered"),   TEXT("ClientChatAnswered"),
	    TEXT("ClientChatLine"),       TEXT("ClientCraftAnswered"),  TEXT("ClientCraftStarted"),
	    TEXT("ClientEquipAnswered"),  TEXT("ClientGatherAnswered"), TEXT("ClientLogoutAnswered"),
	    TEXT("ClientTalkAnswered"),   TEXT("ClientVendorAnswered"), TEXT("ClientLootAnswered")};
	for (const TCHAR* Name : ClientCalls)
	{
		const UFunction* Function = Class->FindFunctionByName(FName(Name));
		ASSERT_NE(Function, nullptr) << FString(Name).ToUtf8();
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_Net | FUNC_NetClient | FUNC_NetReliable))
		    << FString(Name).ToUtf8();
	}

	auto Deliver = [&](const TCHAR* Name, auto&&... Args)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		EXPECT_TRUE(UFunction::WriteArguments(Writer, Args...));
		FMemoryReader Reader(Bytes);
		return Class->FindFunctionByName(FName(Name))->CallFromArchive(Zone.Controller, Reader);
	};
	EXPECT_FALSE(Deliver(TEXT("ServerRequestCraft"), FName(*Repeat(TEXT('r'), 65))));
	EXPECT_FALSE(Deliver(TEXT("ServerRequestVendorSale"), FName(TEXT("smith")), Guid, 10001));
	EXPECT_FALSE(Deliver(TEXT("ServerChat"), Chat(TEXT("zone"), Repeat(TEXT('x'), 2049))));
	EXPECT_FALSE(Deliver(TEXT("ServerRequestEquip"), Guid + TEXT("0"), 0));
	EXPECT_FALSE(Deliver(TEXT("ServerRequestLogout"), static_cast<uint8>(2)));
	EXPECT_FALSE(Deliver(TEXT("ServerRequestLootTake"), static_cast<AVandrelCreature*>(nullptr), int64(0)));
	EXPECT_TRUE(Zone.ZoneMode()->Calls.empty());
	EXPECT_EQ(Zone.Listener->Total(), 0);

	EXPECT_TRUE(Deliver(TEXT("ServerRequestCraft"), FName(TEXT("iron_blade"))));
	EXPECT_TRUE(Deliver(TEXT("ServerRequestVendorSale"), FName(TEXT("smith")), Guid, 10000));
	EXPECT_TRUE(Deliver(TEXT("ServerRequestLogout"), EVandrelLogoutKind::Exit));
	EXPECT_TRUE(Deliver(TEXT("ServerRequestLootTake"), static_cast<AVandrelCreature*>(nullptr), int64(1)));
	EXPECT_EQ(Zone.ZoneMode()->Calls,
	          (std::vector<std::string>{"RequestCraft iron_blade",
	                                    "RequestVendorTrade Sell smith " + Guid.ToUtf8() + " 10000",
	                                    "RequestLoot Take None 1"}));
	EXPECT_EQ(Zone.Listener->Logouts.size(), 1u);
}
