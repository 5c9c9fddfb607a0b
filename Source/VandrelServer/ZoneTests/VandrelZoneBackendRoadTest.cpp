// The zone's world acts on the whole road against the local back-end, in
// three processes: the back-end program on its seeded database, the zone
// server program on Dezazar configured against it, and this process as the
// development client that signed a seeded account in and joined with its
// ticket. What the client hears is checked against what the back-end keeps:
// each act recorded once, each claim settled once, and the bag, purse and
// journal the zone shows are the back-end's.

#include "UObject/ClassBuilder.h"
#include "VandrelAttackResult.h"
#include "VandrelCraftResult.h"
#include "VandrelCreature.h"
#include "VandrelEquipResult.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherNode.h"
#include "VandrelLootAnswer.h"
#include "VandrelTalkAnswer.h"
#include "VandrelVendorAnswer.h"
#include "VandrelZoneBackendSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>

// Keeps every answer the client's controller broadcast.
class UVandrelZoneTestBackendListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelZoneTestBackendListener, UObject)

public:
	std::vector<FVandrelTalkAnswer> Talks;
	std::vector<FVandrelGatherAnswer> Gathers;
	std::vector<FVandrelEquipResult> Equips;
	std::vector<FVandrelCraftResult> Crafts;
	std::vector<std::pair<FName, int32>> CraftsStarted;
	std::vector<FVandrelVendorAnswer> Trades;
	std::vector<FVandrelAttackResult> Attacks;
	std::vector<FVandrelLootAnswer> Loots;
	void HandleTalk(const FVandrelTalkAnswer& Answer) { Talks.push_back(Answer); }
	void HandleGather(const FVandrelGatherAnswer& Answer) { Gathers.push_back(Answer); }
	void HandleEquip(const FVandrelEquipResult& Result) { Equips.push_back(Result); }
	void HandleCraft(const FVandrelCraftResult& Result) { Crafts.push_back(Result); }
	void HandleCraftStarted(FName RecipeId, int32 CraftTimeMs)
	{
		CraftsStarted.emplace_back(RecipeId, CraftTimeMs);
	}
	void HandleVendor(const FVandrelVendorAnswer& Answer) { Trades.push_back(Answer); }
	void HandleAttack(const FVandrelAttackResult& Result) { Attacks.push_back(Result); }
	void HandleLoot(const FVandrelLootAnswer& Answer) { Loots.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelZoneTestBackendListener, VandrelServerZoneTests)
{
	Class.Function(TEXT("HandleTalk"), &UVandrelZoneTestBackendListener::HandleTalk);
	Class.Function(TEXT("HandleGather"), &UVandrelZoneTestBackendListener::HandleGather);
	Class.Function(TEXT("HandleEquip"), &UVandrelZoneTestBackendListener::HandleEquip);
	Class.Function(TEXT("HandleCraft"), &UVandrelZoneTestBackendListener::HandleCraft);
	Class.Function(TEXT("HandleCraftStarted"), &UVandrelZoneTestBackendListener::HandleCraftStarted);
	Class.Function(TEXT("HandleVendor"), &UVandrelZoneTestBackendListener::HandleVendor);
	Class.Function(TEXT("HandleAttack"), &UVandrelZoneTestBackendListener::HandleAttack);
	Class.Function(TEXT("HandleLoot"), &UVandrelZoneTestBackendListener::HandleLoot);
}

namespace
{
using namespace VandrelZoneTests;

class VandrelZoneBackendRoad : public FZoneBackendTest
{
protected:
	UVandrelZoneTestBackendListener* Listen(AVandrelPlayerController* Controller)
	{
		auto* Listener = NewObject<UVandrelZoneTestBackendListener>();
		Controller->OnTalkAnswered.AddDynamic(Listener, &UVandrelZoneTestBackendListener::HandleTalk);
		Controller->OnGatherAnswered.AddDynamic(Listener, &UVandrelZoneTestBackendListener::HandleGather);
		Controller->OnEquipAnswered.AddDynamic(Listener, &UVandrelZoneTestBackendListener::HandleEquip);
		Controller->OnCraftAnswered.AddDynamic(Listener, &UVandrelZoneTestBackendListener::HandleCraft);
		Controller->OnCraftStarted.AddDynamic(Listener, &UVandrelZoneTestBackendListener::HandleCraftStarted);
		Controller->OnVendorAnswered.AddDynamic(Listener, &UVandrelZoneTestBackendListener::HandleVendor);
		Controller->OnAttackAnswered.AddDynamic(Listener, &UVandrelZoneTestBackendListener::HandleAttack);
		Controller->OnLootAnswered.AddDynamic(Listener, &UVandrelZoneTestBackendListener::HandleLoot);
		return Listener;
	}

	// The seed's edits that stand Ysolde among the deer of the wallow, south-west
	// of the harbour, with the cinder blade in her hand and the deer quest
	// active (its one step: three sumphjort).
	static std::vector<std::pair<std::string, std::string>> AtTheWallow()
	{
		return {
		    {R"("x": 350.0, "y": -420.0, "z": 92.0,)", R"("x": -3300.0, "y": -3300.0, "z": 92.0,)"},
		    {R"("worn": [)",
		     R"("worn": [{"instance_id": "00000000-0000-4000-8000-000000000203",)"
		     R"( "item_id": "wpn_cinder_blade", "slot_id": "main_hand", "slot_position": 0},)"},
		    {R"("steps": {"1": 0, "2": 0}})",
		     R"("steps": {"1": 0, "2": 0}}, {"quest_id": "q_marsh_deer", "state": "active", "steps": {"1": 0}})"}};
	}
	// The living creature of Id nearest to the client's pawn, once the client sees one.
	static AVandrelCreature* NearestCreature(FOwnClient& Client, APawn* Pawn, FName Id)
	{
		AVandrelCreature* Nearest = nullptr;
		EXPECT_TRUE(Client.FramesUntil(
		    [&]
		    {
			    for (TActorIterator<AVandrelCreature> It(Client.Context->World()); It; ++It)
			    {
				    if (It->GetCreatureId() == Id && !It->IsDead() &&
				        (Nearest == nullptr ||
				         FVector::Dist2D(It->GetActorLocation(), Pawn->GetActorLocation()) <
				             FVector::Dist2D(Nearest->GetActorLocation(), Pawn->GetActorLocation())))
				    {
					    Nearest = *It;
				    }
			    }
			    return Nearest != nullptr;
		    }));
		return Nearest;
	}
	// Walks the client's pawn until it is Within of where Target says, facing
	// that way as it goes; a pawn that gets no nearer for a while (a body lies
	// in the way) steps aside for a while. Says where it stopped when it never
	// got there.
	static bool WalkTo(FOwnClient& Client, APawn* Pawn, const std::function<FVector()>& Target, double Within)
	{
		double Nearest = std::numeric_limits<double>::max();
		int32 FramesWithout = 0;
		int32 FramesAside = 0;
		const bool bThere = Client.FramesUntil(
		    [&]
		    {
			    const FVector Way = Target() - Pawn->GetActorLocation();
			    const double Left = Way.Size2D();
			    if (Left <= Within)
			    {
				    return true;
			    }
			    FramesWithout = Left < Nearest - 1.0 ? 0 : FramesWithout + 1;
			    Nearest = std::min(Nearest, Left);
			    if (FramesWithout > 60 && FramesAside == 0)
			    {
				    FramesAside = 60;
			    }
			    const FVector Ahead = FVector(Way.X, Way.Y, 0.0).GetSafeNormal();
			    const FVector Aside(-Ahead.Y, Ahead.X, 0.0);
			    Pawn->AddMovementInput(FramesAside > 0 ? (Ahead * 0.3 + Aside).GetSafeNormal() : Ahead, 1.0f);
			    FramesAside = std::max(0, FramesAside - 1);
			    if (FramesAside == 0 && FramesWithout > 60)
			    {
				    FramesWithout = 0;
				    Nearest = Left;
			    }
			    return false;
		    });
		EXPECT_TRUE(bThere) << "the walk stopped at " << Pawn->GetActorLocation().ToString().ToUtf8()
		                    << " for " << Target().ToString().ToUtf8();
		return bThere;
	}
	// Walks up to Creature and swings at it until it lies dead on the client:
	// each press after the answer to the last, and after a landed swing only
	// once the interval that answer names has passed, as a player presses.
	bool SwingUntilItFalls(FOwnClient& Client, AVandrelPlayerController* Controller,
	                       UVandrelZoneTestBackendListener* Heard, AVandrelCreature* Creature)
	{
		if (!WalkTo(
		        Client, Controller->GetPawn(), [Creature] { return Creature->GetActorLocation(); }, 180.0))
		{
			return false;
		}
		size_t Answered = Heard->Attacks.size();
		bool bAsked = false;
		return Client.FramesUntil(
		    [&]
		    {
			    if (Creature->IsDead())
			    {
				    return true;
			    }
			    if (bAsked && Heard->Attacks.size() > Answered)
			    {
				    bAsked = false;
				    const FVandrelAttackResult& Last = Heard->Attacks.back();
				    // A refused press (too soon, say) is pressed again a little later.
				    NextPress = std::chrono::steady_clock::now() +
				                std::chrono::milliseconds(Last.Landed() ? Last.IntervalMs : 100);
			    }
			    if (!bAsked && std::chrono::steady_clock::now() >= NextPress)
			    {
				    FVandrelTargetChoice Target;
				    Target.Pawn = Creature;
				    Target.bChosen = true;
				    Answered = Heard->Attacks.size();
				    bAsked = true;
				    Controller->ServerRequestAttack(Target);
			    }
			    return false;
		    });
	}
	// The encounter of the Index-th corpse the zone logged (from 0); empty before it.
	std::string CorpseEncounter(size_t Index) const
	{
		const std::string Mark = "zone dezazar: creature sumphjort left a corpse (encounter ";
		const std::string Log = Zone->Log();
		size_t At = Log.find(Mark);
		for (size_t Skip = 0; Skip < Index && At != std::string::npos; ++Skip)
		{
			At = Log.find(Mark, At + 1);
		}
		return At == std::string::npos ? std::string() : Log.substr(At + Mark.size(), 36);
	}
	// Opens Corpse once the zone has the answers to the draws of its two rows
	// (the marsh table's two rolls), again while a row still rolls; the last
	// answer's rows.
	TArray<FVandrelLootRow> OpenedRows(FOwnClient& Client, AVandrelPlayerController* Controller,
	                                   UVandrelZoneTestBackendListener* Heard, AVandrelCreature* Corpse,
	                                   const std::string& Encounter)
	{
		EXPECT_TRUE(Client.FramesUntil(
		    [&]
		    {
			    const std::string Log = Zone->Log();
			    return CountOf(Log, "(encounter " + Encounter + ") is roll ") +
			               CountOf(Log, "(encounter " + Encounter + ") is given up") ==
			           2;
		    }))
		    << Zone->Log();
		for (int32 Open = 0; Open < 3; ++Open)
		{
			const size_t Answered = Heard->Loots.size();
			Controller->ServerRequestLoot(Corpse);
			EXPECT_TRUE(Client.FramesUntil([&] { return Heard->Loots.size() > Answered; })) << Zone->Log();
			const FVandrelLootAnswer& Last = Heard->Loots.back();
			if (!Last.Rows.ContainsByPredicate([](const FVandrelLootRow& Row)
			                                   { return Row.State == EVandrelLootRowState::Rolling; }))
			{
				EXPECT_TRUE(Last.Reason.IsNone())
				    << Last.Reason.ToString().ToUtf8() << " " << Last.Detail.ToUtf8();
				return Last.Rows;
			}
		}
		ADD_FAILURE() << "a row still rolls after its draw was answered\n" << Zone->Log();
		return TArray<FVandrelLootRow>();
	}
	// Whether the back-end holds the fight Encounter resolved as a kill.
	bool KilledAtTheBackend(FOwnClient& Client, const std::string& Encounter)
	{
		for (const std::string& Fight : RecordTexts(Records(Client, "encounters")))
		{
			if (Fight.find("\"id\":\"" + Encounter + "\"") != std::string::npos)
			{
				return Fight.find("\"resolution\":\"killed\"") != std::string::npos;
			}
		}
		return false;
	}
	// The next press of a swing: after the interval the last landed one named.
	std::chrono::steady_clock::time_point NextPress = std::chrono::steady_clock::now();
	// The current count of Quest's first step in the client's journal; -1 when it holds none.
	static int32 StepCount(const AVandrelPlayerState& State, FName Quest)
	{
		for (const FVandrelJournalQuest& Each : State.GetJournal().Quests)
		{
			if (Each.QuestId == Quest && !Each.Steps.IsEmpty())
			{
				return Each.Steps[0].Current;
			}
		}
		return -1;
	}
	// The ledger's entries for Character with Reason, as their delta_copper values.
	std::vector<long long> Entries(FOwnClient& Client, const std::string& Character,
	                               const std::string& Reason)
	{
		const std::string Ledger = Records(Client, "ledger");
		std::vector<long long> Found;
		for (size_t At = Ledger.find("\"entry_id\""); At != std::string::npos;
		     At = Ledger.find("\"entry_id\"", At + 1))
		{
			const size_t Next = Ledger.find("\"entry_id\"", At + 1);
			const std::string Entry =
			    Ledger.substr(At, Next == std::string::npos ? std::string::npos : Next - At);
			if (Entry.find("\"" + Character + "\"") != std::string::npos &&
			    Entry.find("\"reason\":\"" + Reason + "\"") != std::string::npos)
			{
				Found.push_back(JsonNumber(Entry, "delta_copper"));
			}
		}
		return Found;
	}
	// The purse the back-end holds for Character.
	long long Copper(FOwnClient& Client, const std::string& Character)
	{
		return JsonNumber(ZoneRead(Client, "character", "/characters/" + Character + "/inventory").Body,
		                  "copper");
	}
	// Units of Item in the bag the back-end holds for Character.
	long long Units(FOwnClient& Client, const std::string& Character, const std::string& Item)
	{
		const std::string Bag = ZoneRead(Client, "character", "/characters/" + Character + "/inventory").Body;
		long long Total = 0;
		const std::string Mark = "\"item_id\":\"" + Item + "\"";
		for (size_t At = Bag.find(Mark); At != std::string::npos; At = Bag.find(Mark, At + 1))
		{
			const size_t Open = Bag.rfind('{', At);
			Total += JsonNumber(Bag, "quantity", Open, 0);
		}
		return Total;
	}
	static long long Units(const AVandrelPlayerState& State, FName Item)
	{
		long long Total = 0;
		for (const FVandrelBagStack& Stack : State.GetBag().Stacks)
		{
			Total += Stack.ItemId == Item ? Stack.Quantity : 0;
		}
		return Total;
	}
};

// Maren stands by the tracker: a press answers the card from a fresh journal
// read; presses at a person the bundle lacks and at one out of reach are
// refused in that order; an accept and a turn-in are recorded, the card
// between them offers the turn-in at its taker, the completion's copper is
// settled with economy once, a second turn-in is the service's refusal, and a
// word the service says that this build does not know reaches her as it came.
TEST_F(VandrelZoneBackendRoad, ATalkAnAcceptAndATurnInAreRecordedAndTheRewardIsSettledOnce)
{
	ASSERT_TRUE(StartBackend({{R"("copper": 40, "bag_slots": 5, "arrival_marker": "dezazar_harbour",)",
	                           R"("copper": 40, "bag_slots": 5, "arrival_marker": "dezazar_harbour",)"
	                           R"( "position": {"region": "dezazar", "x": 2250.0, "y": 800.0, "z": 92.0,)"
	                           R"( "recorded_at": "2026-09-01T10:30:00.000Z"},)"}}))
	    << (Backend != nullptr ? Backend->Output() : std::string());
	ASSERT_TRUE(StartBackendZone()) << (Zone != nullptr ? Zone->Log() : std::string());
	ASSERT_TRUE(Zone->WaitForLog("people reconciled against content version 7: 2 standing")) << Zone->Log();

	FOwnClient Client(FString(VANDREL_PROJECT_DIR "/Content"));
	AVandrelPlayerController* Controller =
	    JoinAs(Client, "tracker@vandrel.test", "local-dev-password-2", Maren);
	ASSERT_NE(Controller, nullptr) << Zone->Log();
	const AVandrelPlayerState* State = Client.FindState(FString(std::string_view{Maren}));
	UVandrelZoneTestBackendListener* Heard = Listen(Controller);
	const FName Tracker(TEXT("npc_tracker"));
	const FName Hides(TEXT("q_marsh_hides"));
	const auto Press = [&](auto&& Act)
	{
		const size_t Before = Heard->Talks.size();
		Act();
		EXPECT_TRUE(Client.FramesUntil([&] { return Heard->Talks.size() == Before + 1; })) << Zone->Log();
		return Heard->Talks.size() > Before ? Heard->Talks.back() : FVandrelTalkAnswer();
	};

	const int32 JournalBefore = State->GetJournal().Version;
	const FVandrelTalkAnswer Card = Press([&] { Controller->ServerRequestTalk(Tracker); });
	EXPECT_TRUE(Card.Reason.IsNone()) << Card.Reason.ToString().ToUtf8() << " " << Card.Detail.ToUtf8();
	EXPECT_EQ(Card.Attempt, 1);
	EXPECT_EQ(Card.Offer, EVandrelTalkOffer::Accept);
	EXPECT_TRUE(Card.QuestId == Hides || Card.QuestId == FName(TEXT("q_tide_letter")))
	    << Card.QuestId.ToString().ToUtf8();
	EXPECT_TRUE(Card.VendorId.IsNone()) << "the tracker keeps no counter";
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetJournal().Version == JournalBefore + 1; }));

	// The refusals in their order, each its own attempt: a person the bundle
	// lacks, then one who stands too far away (the harbourmaster, at the quay).
	struct FRefusal
	{
		FName NpcId;
		const char* Word;
		const char* Starts;
		const char* Ends;
	};
	const FRefusal Refusals[] = {
	    {FName(TEXT("npc_smith")), "no_such_person",
	     "this zone's content (version 7) has no person npc_smith", ""},
	    {FName(TEXT("npc_harbourmaster")), "out_of_reach", "Harbourmaster Edda is ",
	     " m away and a conversation reaches 3.5 m"},
	};
	int32 Attempt = 1;
	for (const FRefusal& Each : Refusals)
	{
		const FVandrelTalkAnswer Refused = Press([&] { Controller->ServerRequestTalk(Each.NpcId); });
		const std::string Said = Refused.Detail.ToUtf8();
		EXPECT_EQ(Refused.Reason.ToString().ToUtf8(), Each.Word) << Said;
		EXPECT_EQ(Refused.Attempt, ++Attempt) << Each.Word;
		EXPECT_EQ(Said.rfind(Each.Starts, 0), 0u) << Said;
		EXPECT_TRUE(Said.size() >= std::strlen(Each.Ends) &&
		            Said.compare(Said.size() - std::strlen(Each.Ends), std::string::npos, Each.Ends) == 0)
		    << Said;
	}
	EXPECT_EQ(State->GetJournal().Version, JournalBefore + 1) << "a refused press reads nothing";

	const FVandrelTalkAnswer Accepted =
	    Press([&] { Controller->ServerRequestTalkAct(Tracker, Hides, EVandrelTalkAct::Accept); });
	EXPECT_TRUE(Accepted.bActed) << Accepted.Detail.ToUtf8();
	EXPECT_EQ(Accepted.Attempt, ++Attempt);
	const std::string Journal = ZoneRead(Client, "character", "/characters/" + Maren + "/quests").Body;
	EXPECT_NE(Journal.find("\"q_marsh_hides\""), std::string::npos) << Journal;

	// Its one step is a talk with the tracker: pressed now, she offers the turn-in.
	const FVandrelTalkAnswer Ready = Press([&] { Controller->ServerRequestTalk(Tracker); });
	EXPECT_TRUE(Ready.Reason.IsNone()) << Ready.Detail.ToUtf8();
	EXPECT_EQ(Ready.Attempt, ++Attempt);
	EXPECT_EQ(Ready.QuestId, Hides);
	EXPECT_EQ(Ready.Offer, EVandrelTalkOffer::TurnIn);

	// The turn-in: the mark, then the completion.
	const FVandrelTalkAnswer TurnedIn =
	    Press([&] { Controller->ServerRequestTalkAct(Tracker, Hides, EVandrelTalkAct::TurnIn); });
	EXPECT_TRUE(TurnedIn.bActed) << TurnedIn.Reason.ToString().ToUtf8() << " " << TurnedIn.Detail.ToUtf8();
	EXPECT_EQ(TurnedIn.Attempt, ++Attempt);
	EXPECT_EQ(TurnedIn.Experience, 1400 + 300) << "her experience after the award";
	EXPECT_EQ(TurnedIn.CopperOwed, 120);
	ASSERT_TRUE(Client.FramesUntil([&] { return !Entries(Client, Maren, "quest_reward").empty(); }))
	    << Zone->Log();
	// The settlement's bag read shows the purse the back-end holds.
	ASSERT_TRUE(
	    Client.FramesUntil([&] { return State->GetBag().bCopperKnown && State->GetBag().Copper == 160; }))
	    << Zone->Log();

	// Pressed again: the quest is no longer active, and the service says so.
	const FVandrelTalkAnswer Again =
	    Press([&] { Controller->ServerRequestTalkAct(Tracker, Hides, EVandrelTalkAct::TurnIn); });
	EXPECT_FALSE(Again.bActed);
	EXPECT_EQ(Again.Reason.ToString().ToUtf8(), "not_active") << Again.Detail.ToUtf8();
	EXPECT_EQ(Again.Attempt, ++Attempt);

	// A word of the service's this build does not know is counted so and shown as it came.
	const FBackendReply Fault =
	    Call(Client, "POST", "/test/faults",
	         R"({"route":"character.quest_accept","action":"fail","status":409,"reason":"tide_too_high"})");
	ASSERT_EQ(Fault.Status, 201) << Fault.Body;
	const FVandrelTalkAnswer Unknown =
	    Press([&] { Controller->ServerRequestTalkAct(Tracker, Hides, EVandrelTalkAct::Accept); });
	EXPECT_FALSE(Unknown.bActed);
	EXPECT_EQ(Unknown.Reason.ToString().ToUtf8(), "tide_too_high") << Unknown.Detail.ToUtf8();
	EXPECT_EQ(Unknown.Attempt, ++Attempt);
	EXPECT_EQ(
	    CountOf(Zone->Log(), "a talk was refused with 'tide_too_high', a word this build does not know"), 1u)
	    << Zone->Log();

	EXPECT_EQ(Entries(Client, Maren, "quest_reward"), std::vector<long long>{120});
	EXPECT_EQ(Copper(Client, Maren), 160);
	const std::string Quests = "/api/character/characters/" + Maren + "/quests";
	EXPECT_EQ(BackendLines("POST " + Quests + " -> 201") + BackendLines("POST " + Quests + " -> 200"), 1u)
	    << Backend->Output();
	// The second turn-in's mark is refused (the quest is no longer active), so no completion follows it.
	EXPECT_EQ(BackendLines("POST " + Quests + "/q_marsh_hides/marks -> 200"), 1u) << Backend->Output();
	EXPECT_EQ(BackendLines("POST " + Quests + "/q_marsh_hides/marks -> 409"), 1u) << Backend->Output();
	EXPECT_EQ(BackendLines("POST " + Quests + "/q_marsh_hides/complete -> "), 1u) << Backend->Output();
	EXPECT_EQ(BackendLines("POST " + Quests + "/q_marsh_hides/complete -> 200"), 1u) << Backend->Output();
	EXPECT_EQ(BackendLines("POST /api/economy/characters/" + Maren + "/settlements -> 201"), 1u)
	    << Backend->Output();
	// The accept, the mark, the completion, the settlement and the refused
	// second mark each went under a new key of its own (the failed accept's
	// answer is not kept under its key).
	const std::string Keys = Records(Client, "idempotency");
	std::set<std::string> Distinct;
	const std::regex Guid("\"key\":\"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\"");
	for (std::sregex_iterator It(Keys.begin(), Keys.end(), Guid), End; It != End; ++It)
	{
		Distinct.insert((*It)[1].str());
	}
	EXPECT_EQ(Distinct.size(), 5u) << Keys;
	EXPECT_EQ(CountOf(Keys, "\"key\":"), 5u) << Keys;
	Stop(*Zone);
	// Counted on the page the zone writes as it stops.
	EXPECT_EQ(Metric("vandrel_zone_talk_refusals_total{region=\"dezazar\",reason=\"unknown_to_this_build\"}"),
	          1);
}

// Ysolde at the harbour: a gather, a wear and a take-off, a craft at the
// forge and a purchase and a sale at the harbour counter, each recorded once
// and each claim settled once, the bag and purse the zone shows the back-end's.
TEST_F(VandrelZoneBackendRoad, GatherWearCraftAndTradeAreRecordedOnceAndTheirCopperSettledOnce)
{
	ASSERT_TRUE(StartBackend()) << (Backend != nullptr ? Backend->Output() : std::string());
	ASSERT_TRUE(StartBackendZone()) << (Zone != nullptr ? Zone->Log() : std::string());

	FOwnClient Client(FString(VANDREL_PROJECT_DIR "/Content"));
	AVandrelPlayerController* Controller =
	    JoinAs(Client, "reedsinger@vandrel.test", "local-dev-password", Ysolde);
	ASSERT_NE(Controller, nullptr) << Zone->Log();
	const AVandrelPlayerState* State = Client.FindState(FString(std::string_view{Ysolde}));
	UVandrelZoneTestBackendListener* Heard = Listen(Controller);
	const FName Reed(TEXT("mat_reed_fibre"));

	// The gather: the bed by her saved place on the quay (the map's dezazar_reed_bed_1).
	AVandrelGatherNode* Bed = nullptr;
	for (TActorIterator<AVandrelGatherNode> It(Client.Context->World()); It; ++It)
	{
		Bed = It->GetActorLocation().Equals(FVector(300.0, -200.0, 0.0)) ? *It : Bed;
	}
	ASSERT_NE(Bed, nullptr);
	const std::string Character = "/api/character/characters/" + Ysolde;

	// With the character-service token file gone the press is not sent, says
	// why, and uses no key number (the gather below is the run's first).
	const fs::path Token = BackendFolder / "tokens" / "character-service.token";
	fs::rename(Token, fs::path(Token.string() + ".away"));
	Controller->ServerRequestGather(Bed);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Gathers.size() == 1; })) << Zone->Log();
	fs::rename(fs::path(Token.string() + ".away"), Token);
	EXPECT_EQ(Heard->Gathers[0].Reason, FName(TEXT("not_sent"))) << Heard->Gathers[0].Detail.ToUtf8();
	EXPECT_FALSE(Bed->IsSpent());
	EXPECT_EQ(BackendLines("POST " + Character + "/gather"), 0u) << Backend->Output();

	const int32 BagBefore = State->GetBag().Version;
	Controller->ServerRequestGather(Bed);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Gathers.size() == 2 && Bed->IsSpent(); }))
	    << Zone->Log();
	const FVandrelGatherAnswer& Gathered = Heard->Gathers[1];
	EXPECT_TRUE(Gathered.Reason.IsNone())
	    << Gathered.Reason.ToString().ToUtf8() << " " << Gathered.Detail.ToUtf8();
	EXPECT_GT(Gathered.Quantity, 0);
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetBag().Version > BagBefore; })) << Zone->Log();
	EXPECT_EQ(Units(Client, Ysolde, "mat_reed_fibre"), 8 + Gathered.Quantity);
	EXPECT_EQ(Units(*State, Reed), 8 + Gathered.Quantity);

	// The blade in her bag asks for level 24: the service's under_level reaches
	// her, and the wear is released at once with nothing read.
	const std::string EquipmentRead = "GET " + Character + "/equipment -> 200";
	const std::string SheetRead = "GET " + Character + " -> 200";
	const size_t EquipmentReads = BackendLines(EquipmentRead);
	Controller->ServerRequestEquip(TEXT("00000000-0000-4000-8000-000000000106"), -1);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Equips.size() == 1; })) << Zone->Log();
	EXPECT_EQ(Heard->Equips[0].Reason, FName(TEXT("under_level")))
	    << Heard->Equips[0].Reason.ToString().ToUtf8();
	EXPECT_EQ(Heard->Equips[0].RequiredLevel, 24) << "the level the service names";

	// The wear of the loose ring: the zone chooses position 1, position 0 being
	// worn. The sheet read after it answers the version from before the wear
	// twice: asked once more, then warned.
	const std::string Sheet = ZoneRead(Client, "character", "/characters/" + Ysolde).Body;
	const FBackendReply Stale =
	    Call(Client, "POST", "/test/faults",
	         R"({"route":"character.sheet","action":"fail","status":200,"times":2,"body":)" + Sheet + "}");
	ASSERT_EQ(Stale.Status, 201) << Stale.Body;
	const size_t SheetReads = BackendLines(SheetRead);
	const FString Ring(TEXT("00000000-0000-4000-8000-000000000105"));
	// Pressed twice in one frame: the second is refused while the first is pending.
	Controller->ServerRequestEquip(Ring, -1);
	Controller->ServerRequestEquip(Ring, -1);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Equips.size() == 3; })) << Zone->Log();
	EXPECT_EQ(Heard->Equips[1].Reason, FName(TEXT("already_pending")));
	EXPECT_TRUE(Heard->Equips[2].Reason.IsNone()) << Heard->Equips[2].Reason.ToString().ToUtf8();
	EXPECT_EQ(Heard->Equips[2].SlotPosition, 1);
	const auto Worn = [&]
	{
		return State->GetEquipment().Worn.ContainsByPredicate([&](const FVandrelWornItem& Item)
		                                                      { return Item.InstanceId == Ring; });
	};
	ASSERT_TRUE(Client.FramesUntil(Worn)) << Zone->Log();
	EXPECT_EQ(BackendLines(EquipmentRead), EquipmentReads + 1) << "the refused wear read nothing";
	const std::string Equipment = ZoneRead(Client, "character", "/characters/" + Ysolde + "/equipment").Body;
	EXPECT_NE(Equipment.find("00000000-0000-4000-8000-000000000105"), std::string::npos) << Equipment;
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: character " + Ysolde +
	                             "'s sheet after an equip was not applied (stale"))
	    << Zone->Log();
	EXPECT_EQ(BackendLines(SheetRead), SheetReads + 2) << Backend->Output();

	// A take-off that gets no ruling (a 503) reads equipment and bag again, not
	// the sheet; pressed again it goes.
	ASSERT_EQ(
	    Call(Client, "POST", "/test/faults", R"({"route":"character.unequip","action":"fail","status":503})")
	        .Status,
	    201);
	const size_t Reads = BackendLines(EquipmentRead);
	const size_t BagReads = BackendLines("GET " + Character + "/inventory -> 200");
	const size_t SheetsBefore = BackendLines(SheetRead);
	const int32 EquipmentVersion = State->GetEquipment().Version;
	const int32 BagVersion = State->GetBag().Version;
	Controller->ServerRequestUnequip(Ring, -1, -1);
	// Both reads applied on the client: the take-off is released by then.
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    return Heard->Equips.size() == 4 && State->GetEquipment().Version > EquipmentVersion &&
		           State->GetBag().Version > BagVersion;
	    }))
	    << Zone->Log();
	EXPECT_EQ(BackendLines(EquipmentRead), Reads + 1);
	EXPECT_EQ(BackendLines("GET " + Character + "/inventory -> 200"), BagReads + 1);
	EXPECT_EQ(Heard->Equips[3].Reason, FName(TEXT("unanswered")))
	    << Heard->Equips[3].Reason.ToString().ToUtf8();
	EXPECT_TRUE(Worn());
	Controller->ServerRequestUnequip(Ring, -1, -1);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Equips.size() == 5 && !Worn(); })) << Zone->Log();
	EXPECT_TRUE(Heard->Equips[4].Reason.IsNone()) << Heard->Equips[4].Reason.ToString().ToUtf8();
	EXPECT_EQ(BackendLines(SheetRead), SheetsBefore + 1) << "only the recorded take-off reads the sheet";

	// The craft at the forge, 269 units from her: started at once, sent when its
	// three seconds have run, its attempt's cost settled.
	const int32 BagBeforeCraft = State->GetBag().Version;
	Controller->ServerRequestCraft(FName(TEXT("rcp_wpn_reed_bow")));
	ASSERT_TRUE(Client.FramesUntil([&] { return !Heard->CraftsStarted.empty(); })) << Zone->Log();
	EXPECT_EQ(Heard->CraftsStarted[0].second, 3000);
	ASSERT_TRUE(Client.FramesUntil([&] { return !Heard->Crafts.empty(); })) << Zone->Log();
	const FVandrelCraftResult& Crafted = Heard->Crafts[0];
	EXPECT_NE(Crafted.Verdict, EVandrelCraftVerdict::Refused)
	    << Crafted.Reason.ToString().ToUtf8() << " " << Crafted.Detail.ToUtf8();
	EXPECT_GT(Crafted.AttemptCostCopper, 0);
	ASSERT_TRUE(Client.FramesUntil([&] { return !Entries(Client, Ysolde, "craft_attempt").empty(); }))
	    << Zone->Log();
	EXPECT_EQ(Entries(Client, Ysolde, "craft_attempt"), std::vector<long long>{-Crafted.AttemptCostCopper});
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetBag().Version > BagBeforeCraft; })) << Zone->Log();

	// The harbourmaster, 234 units away, keeps the counter and puts her choice
	// (the journal holds none yet); option A is recorded, pressed again it is
	// the same key and the card says chosen.
	const FName Harbourmaster(TEXT("npc_harbourmaster"));
	const FName Counter(TEXT("vend_dezazar_harbour"));
	Controller->ServerRequestTalk(Harbourmaster);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Talks.size() == 1; })) << Zone->Log();
	EXPECT_TRUE(Heard->Talks[0].Reason.IsNone()) << Heard->Talks[0].Detail.ToUtf8();
	EXPECT_EQ(Heard->Talks[0].VendorId, Counter);
	EXPECT_EQ(Heard->Talks[0].Choice.ChoiceId, FName(TEXT("choice_fixture")));
	EXPECT_EQ(Heard->Talks[0].Choice.Options.Num(), 2);
	for (int32 Press = 0; Press < 2; ++Press)
	{
		Controller->ServerRequestTalkChoice(Harbourmaster, FName(TEXT("choice_fixture")),
		                                    FName(TEXT("opt_first")));
		ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Talks.size() == 2u + Press; })) << Zone->Log();
		const FVandrelTalkAnswer& Chosen = Heard->Talks.back();
		EXPECT_TRUE(Chosen.Reason.IsNone())
		    << Chosen.Reason.ToString().ToUtf8() << " " << Chosen.Detail.ToUtf8();
		EXPECT_EQ(Chosen.Choice.Outcome, EVandrelChoiceOutcome::Chosen) << Press;
		EXPECT_EQ(Chosen.Choice.RecordedOptionId, FName(TEXT("opt_first"))) << Press;
	}

	// A purchase and a sale at the harbour counter.
	// Three presses in one frame: the first goes out; a hide, which the counter
	// does not stock, is refused for that before anything else; another reed
	// while the first is on the wire is settling. Each has its own attempt.
	Controller->ServerRequestVendorPurchase(Counter, Reed, 2);
	Controller->ServerRequestVendorPurchase(Counter, FName(TEXT("mat_marsh_hide")), 1);
	Controller->ServerRequestVendorPurchase(Counter, Reed, 1);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Trades.size() == 3; })) << Zone->Log();
	std::map<int32, FVandrelVendorAnswer> ByAttempt;
	for (const FVandrelVendorAnswer& Answer : Heard->Trades)
	{
		ByAttempt[Answer.Attempt] = Answer;
	}
	ASSERT_EQ(ByAttempt.size(), 3u);
	const FVandrelVendorAnswer Bought = ByAttempt[1];
	EXPECT_TRUE(Bought.Reason.IsNone()) << Bought.Reason.ToString().ToUtf8() << " " << Bought.Detail.ToUtf8();
	EXPECT_LT(Bought.SettleCopper, 0);
	EXPECT_EQ(ByAttempt[2].Reason, FName(TEXT("not_in_stock"))) << ByAttempt[2].Detail.ToUtf8();
	EXPECT_EQ(ByAttempt[3].Reason, FName(TEXT("settling"))) << ByAttempt[3].Detail.ToUtf8();
	ASSERT_TRUE(Client.FramesUntil([&] { return !Entries(Client, Ysolde, "vendor_purchase").empty(); }))
	    << Zone->Log();
	// The next trade waits for the purchase's settlement and its bag read.
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetBag().Copper == Copper(Client, Ysolde); }));
	// The sale is of the bow the craft made, its id spelled in capitals: the
	// zone finds the stack and sends the id as the bag stores it.
	ASSERT_EQ(Crafted.Produced.Num(), 1) << "the seeded roll succeeds";
	const FString BowId = Crafted.Produced[0].InstanceId;
	ASSERT_FALSE(BowId.Equals(BowId.ToUpper(), ESearchCase::CaseSensitive)) << "an id with letters in it";
	Controller->ServerRequestVendorSale(Counter, BowId.ToUpper(), 1);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Trades.size() == 4; })) << Zone->Log();
	const FVandrelVendorAnswer Sold = Heard->Trades[3];
	EXPECT_EQ(Sold.Attempt, 4);
	EXPECT_TRUE(Sold.Reason.IsNone()) << Sold.Reason.ToString().ToUtf8() << " " << Sold.Detail.ToUtf8();
	EXPECT_GT(Sold.SettleCopper, 0);
	ASSERT_TRUE(Client.FramesUntil([&] { return !Entries(Client, Ysolde, "vendor_sale").empty(); }))
	    << Zone->Log();

	EXPECT_EQ(Entries(Client, Ysolde, "vendor_purchase"), std::vector<long long>{Bought.SettleCopper});
	EXPECT_EQ(Entries(Client, Ysolde, "vendor_sale"), std::vector<long long>{Sold.SettleCopper});
	const long long Purse = 250 - Crafted.AttemptCostCopper + Bought.SettleCopper + Sold.SettleCopper;
	EXPECT_EQ(Copper(Client, Ysolde), Purse);
	ASSERT_TRUE(
	    Client.FramesUntil([&] { return State->GetBag().bCopperKnown && State->GetBag().Copper == Purse; }))
	    << Zone->Log();
	EXPECT_EQ(Units(*State, Reed), Units(Client, Ysolde, "mat_reed_fibre"));
	EXPECT_EQ(ZoneRead(Client, "character", "/characters/" + Ysolde + "/inventory").Body.find(BowId.ToUtf8()),
	          std::string::npos)
	    << "the bow is sold";
	for (const std::string& Line :
	     {"POST " + Character + "/gather -> 201", "POST " + Character + "/equip -> 200",
	      "POST " + Character + "/unequip -> 200", "POST " + Character + "/craft -> 200",
	      "POST " + Character + "/vendor-purchases -> 200", "POST " + Character + "/vendor-sales -> 200"})
	{
		EXPECT_EQ(BackendLines(Line), 1u) << Line << "\n" << Backend->Output();
	}
	EXPECT_EQ(BackendLines("POST /api/economy/characters/" + Ysolde + "/settlements -> 201"), 3u)
	    << Backend->Output();
	// The keys the back-end recorded: the gather's and the equipment's of the
	// zone's run (the blade's refused wear took number 1; the take-off that
	// met the 503, number 3, was never carried out), the choice's derived from character,
	// choice and option (both presses under it, the second a replay), the rest
	// new GUIDs.
	const std::string Keys = Records(Client, "idempotency");
	for (const char* Pattern :
	     {"\"key\":\"gather-dezazar-[0-9a-f]{32}-1\"", "\"key\":\"equip-dezazar-[0-9a-f]{32}-1\"",
	      "\"key\":\"equip-dezazar-[0-9a-f]{32}-2\"", "\"key\":\"unequip-dezazar-[0-9a-f]{32}-4\"",
	      "\"key\":\"choice-[0-9a-f]{40}\""})
	{
		EXPECT_TRUE(std::regex_search(Keys, std::regex(Pattern))) << Pattern << "\n" << Keys;
	}
	EXPECT_FALSE(std::regex_search(Keys, std::regex("\"key\":\"unequip-dezazar-[0-9a-f]{32}-3\""))) << Keys;
	EXPECT_EQ(BackendLines("POST " + Character + "/choices -> 200"), 2u) << Backend->Output();
	const std::string Counts = Call(Client, "GET", "/test/records").Body;
	EXPECT_NE(Counts.find("\"choices\":1"), std::string::npos) << Counts;
	Stop(*Zone);
}

// Ysolde, her arrival quest's talk with the tracker done, stands 1263 units
// south of the north line's explore point (reach 600) and walks north: once
// within reach the zone reports the step under its explore key (again after
// a 503), the back-end advances it once, and her journal is read again; standing there until
// the zone stops sends nothing more.
TEST_F(VandrelZoneBackendRoad, AWalkIntoTheNorthLinesReachMarksTheExploreStepOnce)
{
	ASSERT_TRUE(
	    StartBackend({{R"("x": 350.0, "y": -420.0, "z": 92.0,)", R"("x": 3000.0, "y": 737.0, "z": 92.0,)"},
	                  {R"("steps": {"1": 0, "2": 0})", R"("steps": {"1": 1, "2": 0})"}}))
	    << (Backend != nullptr ? Backend->Output() : std::string());
	ASSERT_TRUE(StartBackendZone()) << (Zone != nullptr ? Zone->Log() : std::string());
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: explore point dezazar_north_line at ")) << Zone->Log();
	FOwnClient Client(FString(VANDREL_PROJECT_DIR "/Content"));
	AVandrelPlayerController* Controller =
	    JoinAs(Client, "reedsinger@vandrel.test", "local-dev-password", Ysolde);
	ASSERT_NE(Controller, nullptr) << Zone->Log();
	const AVandrelPlayerState* State = Client.FindState(FString(std::string_view{Ysolde}));
	APawn* Pawn = Controller->GetPawn();
	const FVector Point(3000.0, 2000.0, 0.0);
	const auto Away = [&] { return FVector::Dist2D(Pawn->GetActorLocation(), Point); };
	EXPECT_GT(Away(), 1200.0);
	const std::string Marks =
	    "POST /api/character/characters/" + Ysolde + "/quests/q_dezazar_arrival/marks -> ";
	EXPECT_EQ(BackendLines(Marks), 0u) << "nothing is reported from afar";

	// The first report meets a 503: it is sent again later, and recorded then.
	const FBackendReply Fault = Call(Client, "POST", "/test/faults",
	                                 R"({"route":"character.quest_mark","action":"fail","status":503})");
	ASSERT_EQ(Fault.Status, 201) << Fault.Body;
	const int32 JournalBefore = State->GetJournal().Version;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    if (Away() > 150.0)
		    {
			    Pawn->AddMovementInput(FVector(0.0, 1.0, 0.0), 1.0f);
		    }
		    return BackendLines(Marks + "200") > 0 && State->GetJournal().Version > JournalBefore;
	    }))
	    << Zone->Log();
	EXPECT_EQ(BackendLines(Marks + "503"), 1u) << Backend->Output();
	EXPECT_EQ(BackendLines(Marks + "200"), 1u) << Backend->Output();
	// The step advanced once, from the one report.
	EXPECT_EQ(CountOf(Records(Client, "mutations"), "\"operation\":\"quest_mark\""), 1u);
	const std::string Keys = Records(Client, "idempotency");
	EXPECT_TRUE(std::regex_search(Keys, std::regex("\"key\":\"explore:[^\":]+:2\""))) << Keys;
	Stop(*Zone);
	EXPECT_EQ(BackendLines(Marks), 2u) << Backend->Output();
}

// Ysolde at the deer wallow with a blade and the deer quest: she walks up to a
// deer and swings until it falls; the fight is opened and resolved with
// ecosystem once, character-service credits the quest's kill step from the
// resolution and the zone reads her journal again for it, the kill's
// experience is recorded once; she opens the body, takes a row into her bag
// through character-service, the take is linked with economy, and the rows
// she left are forfeited when the zone stops.
TEST_F(VandrelZoneBackendRoad, AKillIsCreditedToTheQuestStepAndItsLootIsTakenIntoTheBag)
{
	ASSERT_TRUE(StartBackend(AtTheWallow())) << (Backend != nullptr ? Backend->Output() : std::string());
	ASSERT_TRUE(StartBackendZone()) << (Zone != nullptr ? Zone->Log() : std::string());
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: stood up sumphjort (level ")) << Zone->Log();

	FOwnClient Client(FString(VANDREL_PROJECT_DIR "/Content"));
	AVandrelPlayerController* Controller =
	    JoinAs(Client, "reedsinger@vandrel.test", "local-dev-password", Ysolde);
	ASSERT_NE(Controller, nullptr) << Zone->Log();
	const AVandrelPlayerState* State = Client.FindState(FString(std::string_view{Ysolde}));
	UVandrelZoneTestBackendListener* Heard = Listen(Controller);
	const FName DeerQuest(TEXT("q_marsh_deer"));
	ASSERT_EQ(StepCount(*State, DeerQuest), 0);
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetExperience().Total == 320; })) << Zone->Log();

	AVandrelCreature* Deer = NearestCreature(Client, Controller->GetPawn(), FName(TEXT("sumphjort")));
	ASSERT_NE(Deer, nullptr) << Zone->Log();
	ASSERT_TRUE(SwingUntilItFalls(Client, Controller, Heard, Deer)) << Zone->Log();
	ASSERT_FALSE(Heard->Attacks.empty());
	const FVandrelAttackResult Killing = Heard->Attacks.back();
	EXPECT_EQ(Killing.Verdict, EVandrelAttackVerdict::Killed) << Killing.Detail.ToUtf8();
	EXPECT_EQ(Killing.CreatureId, FName(TEXT("sumphjort")));

	// The kill credit: the step advanced at character-service and the journal read again.
	ASSERT_TRUE(Client.FramesUntil([&] { return StepCount(*State, DeerQuest) == 1; })) << Zone->Log();
	const std::string Encounters = Records(Client, "encounters");
	ASSERT_EQ(RecordTexts(Encounters).size(), 1u) << Encounters;
	EXPECT_NE(Encounters.find("\"creature\":\"sumphjort\""), std::string::npos) << Encounters;
	EXPECT_NE(Encounters.find("\"resolution\":\"killed\""), std::string::npos) << Encounters;
	// The kill's experience, recorded once under the fight's key, reaches her sheet.
	const long long Award = 45 + 5 * Killing.CreatureLevel;
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetExperience().Total == 320 + Award; }))
	    << State->GetExperience().Total << "\n"
	    << Zone->Log();
	const std::string Character = "/api/character/characters/" + Ysolde;
	EXPECT_EQ(BackendLines("POST " + Character + "/experience -> 200"), 1u) << Backend->Output();
	EXPECT_EQ(JsonNumber(ZoneRead(Client, "character", "/characters/" + Ysolde).Body, "experience"),
	          320 + Award);

	// The body's rows, drawn with economy; one with an item is taken into the bag.
	const TArray<FVandrelLootRow> Rows = OpenedRows(Client, Controller, Heard, Deer, CorpseEncounter(0));
	const FVandrelLootRow* Row =
	    Rows.FindByPredicate([](const FVandrelLootRow& Each) { return !Each.ItemId.IsNone(); });
	ASSERT_NE(Row, nullptr) << "the seeded draw gives the deer's body an item\n" << Zone->Log();
	const FVandrelLootRow Taken = *Row;
	const std::string Item = Taken.ItemId.ToString().ToUtf8();
	const long long Before = Units(Client, Ysolde, Item);
	const int32 BagBefore = State->GetBag().Version;
	const size_t Answered = Heard->Loots.size();
	Controller->ServerRequestLootTake(Deer, Taken.RollId);
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Loots.size() > Answered; })) << Zone->Log();
	const FVandrelLootAnswer Granted = Heard->Loots.back();
	EXPECT_EQ(Granted.Act, EVandrelLootAct::Take);
	EXPECT_TRUE(Granted.Reason.IsNone())
	    << Granted.Reason.ToString().ToUtf8() << " " << Granted.Detail.ToUtf8();
	EXPECT_EQ(Granted.RollId, Taken.RollId);
	EXPECT_EQ(Granted.Quantity, Taken.Quantity);
	EXPECT_GT(Granted.MutationId, 0);
	// The bag the zone reads after the link shows what the back-end holds.
	ASSERT_TRUE(Client.FramesUntil(
	    [&] {
		    return State->GetBag().Version > BagBefore &&
		           Units(*State, Taken.ItemId) == Before + Taken.Quantity;
	    }))
	    << Zone->Log();
	EXPECT_EQ(Units(Client, Ysolde, Item), Before + Taken.Quantity);
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    return Records(Client, "loot_rolls")
		               .find("\"granted_mutation_id\":" + std::to_string(Granted.MutationId)) !=
		           std::string::npos;
	    }))
	    << Zone->Log();

	// Stopped with the rest of the rows on the body: each is forfeited, the taken one is not.
	Stop(*Zone);
	// The kill's re-read on the page the zone writes as it stops.
	EXPECT_EQ(
	    Metric(
	        "vandrel_zone_journal_refreshes_total{region=\"dezazar\",cause=\"kill\",decision=\"refreshed\"}"),
	    1)
	    << ReadFile(MetricsFolder / "vandrel-zone-dezazar.prom");
	const std::vector<std::string> Rolls = RecordTexts(Records(Client, "loot_rolls"));
	EXPECT_EQ(Rolls.size(), 2u) << "the marsh table's two rolls, drawn once each";
	for (const std::string& Each : Rolls)
	{
		const bool bTaken = JsonNumber(Each, "roll_id") == Taken.RollId;
		const bool bItem = Each.find("\"item_id\":null") == std::string::npos;
		EXPECT_EQ(Each.find("\"forfeited\":1") != std::string::npos, bItem && !bTaken) << Each;
		EXPECT_EQ(Each.find("\"granted_mutation_id\":null") == std::string::npos, bTaken) << Each;
	}
	EXPECT_EQ(BackendLines("POST /api/character/characters/" + Ysolde + "/loot -> 200"), 1u)
	    << Backend->Output();
}

class VandrelZoneBackendChaos : public VandrelZoneBackendRoad
{
protected:
	static uint64_t ChaosSeed()
	{
		const char* Given = std::getenv("VANDREL_CHAOS_SEED");
		return Given != nullptr && *Given != '\0' ? std::strtoull(Given, nullptr, 10) : 20261228ULL;
	}
	long long Traded(const std::string& Operation) const
	{
		return Metric("vandrel_zone_vendor_requests_total{region=\"dezazar\",operation=\"" + Operation +
		              "\",result=\"traded\"}");
	}
	long long TradesUnanswered() const
	{
		long long Total = 0;
		for (const char* Operation : {"buy", "sell"})
		{
			Total +=
			    Metric(std::string("vandrel_zone_vendor_requests_total{region=\"dezazar\",operation=\"") +
			           Operation + "\",result=\"unanswered\"}");
		}
		return Total;
	}
};

// The real programs under chaos: the zone server and this process's client
// against the back-end while its test mode drops, holds, cuts and fails
// requests at random from a seed (VANDREL_CHAOS_SEED, else a fixed one; the
// test prints it). Then the faults stop, the zone's pump runs until nothing is
// owed, and the zone shuts down cleanly; what the back-end keeps is checked
// against what the zone's metrics page counted. A run takes tens of seconds
// (every held answer holds for three), so the test command leaves it to
// tools/chaos.sh, which runs it with a fresh seed each time; the short run of
// the test command is the in-process one.
TEST_F(VandrelZoneBackendChaos, DISABLED_TheRealZoneAppliesNoActTwiceAndSettlesWhatIsOwedOnceTheFaultsStop)
{
	const uint64_t Seed = ChaosSeed();
	std::printf("chaos seed %llu (set VANDREL_CHAOS_SEED to replay another)\n",
	            static_cast<unsigned long long>(Seed));
	// Maren stands by the forge with room in her bag; Ysolde at the deer wallow.
	std::vector<std::pair<std::string, std::string>> Edits = AtTheWallow();
	Edits.emplace_back(R"("copper": 40, "bag_slots": 5, "arrival_marker": "dezazar_harbour",)",
	                   R"("copper": 40, "bag_slots": 8, "arrival_marker": "dezazar_harbour",)"
	                   R"( "position": {"region": "dezazar", "x": 200.0, "y": -500.0, "z": 92.0,)"
	                   R"( "recorded_at": "2026-09-01T10:30:00.000Z"},)");
	ASSERT_TRUE(StartBackend(Edits)) << (Backend != nullptr ? Backend->Output() : std::string());
	// Answers are given up after 2 s, and a held answer is held for 3.
	ASSERT_TRUE(StartBackendZone("2")) << (Zone != nullptr ? Zone->Log() : std::string());
	FOwnClient Client(FString(VANDREL_PROJECT_DIR "/Content"));
	AVandrelPlayerController* Controller =
	    JoinAs(Client, "reedsinger@vandrel.test", "local-dev-password", Ysolde);
	ASSERT_NE(Controller, nullptr) << Zone->Log();
	UVandrelZoneTestBackendListener* Heard = Listen(Controller);

	// A development client of its own process plays Maren: it crafts the bow at
	// the forge a few seconds after it joins, under the faults, and leaves.
	const fs::path MarenProject = MakeScratch("maren");
	fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Config", MarenProject / "Config", fs::copy_options::recursive);
	fs::create_directory_symlink(fs::path(VANDREL_PROJECT_DIR) / "Content", MarenProject / "Content");
	const std::string MarenTicket = Ticket(Client, "tracker@vandrel.test", "local-dev-password-2", Maren);
	ASSERT_FALSE(MarenTicket.empty());
	FProgram MarensClient("VandrelDev", VANDREL_DEV_EXE, MarenProject,
	                      {"127.0.0.1:" + std::to_string(ZonePort) + "?Name=Maren?ZoneTicket=" + MarenTicket,
	                       "-unattended", "-VandrelAutoCraft=rcp_wpn_reed_bow@2"});
	ASSERT_EQ(JoinOutcome(MarensClient, ZonePort), "") << MarensClient.Log();
	ASSERT_TRUE(Zone->WaitForLog(" is playing Maren (character " + Maren + ")")) << Zone->Log();

	const FBackendReply On = Call(Client, "POST", "/test/chaos",
	                              "{\"seed\":" + std::to_string(Seed) + ",\"rate\":0.3,\"hang_seconds\":3}");
	ASSERT_EQ(On.Status, 200) << On.Body;
	const FName Harbourmaster(TEXT("npc_harbourmaster"));
	const FName Counter(TEXT("vend_dezazar_harbour"));
	const FString Ring(TEXT("00000000-0000-4000-8000-000000000105"));
	// A page written after every trade the client heard, with nothing queued.
	const auto Owed = [&]
	{
		return MetricSum("vandrel_zone_vendor_requests_total") !=
		           static_cast<long long>(Heard->Trades.size()) ||
		       Metric("vandrel_zone_settlements_pending{region=\"dezazar\"}") != 0 ||
		       Metric("vandrel_zone_loot_links_pending{region=\"dezazar\"}") != 0;
	};
	// A traded act waits for the back-end to settle its claim (at once, or at
	// a later pump when the faults met it), else the next is refused settling.
	const auto AwaitSettled = [&]
	{
		const FVandrelVendorAnswer& Answer = Heard->Trades.back();
		if (Answer.Reason.IsNone() && Answer.MutationId > 0)
		{
			const std::string Mark = "\"mutation_id\":" + std::to_string(Answer.MutationId) + "}";
			EXPECT_TRUE(
			    Client.FramesUntil([&] { return Records(Client, "ledger").find(Mark) != std::string::npos; }))
			    << Zone->Log();
		}
	};
	// Each act waits for its answer (the zone answers every act once, whatever
	// the service did), then the next.
	const auto Await = [&](auto& Answers, size_t Before, const char* What) {
		EXPECT_TRUE(Client.FramesUntil([&] { return Answers.size() > Before; })) << What << "\n"
		                                                                         << Zone->Log();
	};
	// Both deer of the wallow, fought under the faults. A fight whose resolution
	// the back-end recorded has its body's rows drawn in the end; each row with
	// an item is taken.
	for (int32 Fight = 0; Fight < 2 && !HasFatalFailure(); ++Fight)
	{
		AVandrelCreature* Deer = NearestCreature(Client, Controller->GetPawn(), FName(TEXT("sumphjort")));
		ASSERT_NE(Deer, nullptr) << Zone->Log();
		ASSERT_TRUE(SwingUntilItFalls(Client, Controller, Heard, Deer)) << Zone->Log();
		std::string Encounter;
		ASSERT_TRUE(Client.FramesUntil(
		    [&]
		    {
			    Encounter = CorpseEncounter(static_cast<size_t>(Fight));
			    return !Encounter.empty();
		    }))
		    << Zone->Log();
		// The resolution's answer, or its loss, comes within the client's timeout.
		ASSERT_TRUE(Client.FramesUntil(
		    [&]
		    {
			    const std::string Now = Zone->Log();
			    return Now.find("resolution of encounter " + Encounter + " answered") != std::string::npos ||
			           Now.find("answered the resolution of encounter " + Encounter) != std::string::npos;
		    }))
		    << Zone->Log();
		if (!KilledAtTheBackend(Client, Encounter))
		{
			continue;
		}
		for (const FVandrelLootRow& Row : OpenedRows(Client, Controller, Heard, Deer, Encounter))
		{
			if (Row.State == EVandrelLootRowState::Ready && !Row.ItemId.IsNone())
			{
				const size_t Before = Heard->Loots.size();
				Controller->ServerRequestLootTake(Deer, Row.RollId);
				Await(Heard->Loots, Before, "loot take");
			}
		}
	}
	// Then to the harbour for the rest, round Maren at the forge (she stands
	// on the straight way).
	ASSERT_TRUE(WalkTo(
	    Client, Controller->GetPawn(), [] { return FVector(400.0, -1000.0, 92.0); }, 60.0));
	ASSERT_TRUE(WalkTo(
	    Client, Controller->GetPawn(), [] { return FVector(350.0, -420.0, 92.0); }, 60.0));
	// The reed bed by the quay, once the client holds it near (far off at the
	// wallow it need not).
	AVandrelGatherNode* Bed = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    for (TActorIterator<AVandrelGatherNode> It(Client.Context->World()); It; ++It)
		    {
			    Bed = It->GetActorLocation().Equals(FVector(300.0, -200.0, 0.0)) ? *It : Bed;
		    }
		    return Bed != nullptr;
	    }));

	Controller->ServerRequestGather(Bed);
	Await(Heard->Gathers, 0, "gather");
	Controller->ServerRequestCraft(FName(TEXT("rcp_wpn_reed_bow")));
	Await(Heard->Crafts, 0, "craft");
	for (int32 Round = 0; Round < 3 && !HasFatalFailure(); ++Round)
	{
		size_t Before = Heard->Trades.size();
		Controller->ServerRequestVendorPurchase(Counter, FName(TEXT("mat_reed_fibre")), 1);
		Await(Heard->Trades, Before, "purchase");
		AwaitSettled();
		Before = Heard->Trades.size();
		Controller->ServerRequestVendorSale(Counter, TEXT("00000000-0000-4000-8000-000000000101"), 1);
		Await(Heard->Trades, Before, "sale");
		AwaitSettled();
		Before = Heard->Talks.size();
		Controller->ServerRequestTalk(Harbourmaster);
		Await(Heard->Talks, Before, "talk");
		Before = Heard->Talks.size();
		Controller->ServerRequestTalkChoice(Harbourmaster, FName(TEXT("choice_fixture")),
		                                    FName(TEXT("opt_first")));
		Await(Heard->Talks, Before, "choice");
		Before = Heard->Equips.size();
		Controller->ServerRequestEquip(Ring, -1);
		Await(Heard->Equips, Before, "wear");
		Before = Heard->Equips.size();
		Controller->ServerRequestUnequip(Ring, -1, -1);
		Await(Heard->Equips, Before, "take-off");
	}
	EXPECT_TRUE(MarensClient.WaitForLog(": craft of rcp_wpn_reed_bow attempt 1 ")) << MarensClient.Log();
	Stop(MarensClient);
	const FBackendReply Served = Call(Client, "GET", "/test/chaos");
	const long long Faults = JsonNumber(Served.Body, "served", 0, 0);
	EXPECT_GT(Faults, 0) << Served.Body;
	ASSERT_EQ(Call(Client, "DELETE", "/test/chaos").Status, 200);
	// The choice once more with nothing failing: recorded, or a replay when an earlier press landed unheard.
	const size_t Talks = Heard->Talks.size();
	Controller->ServerRequestTalk(Harbourmaster);
	Await(Heard->Talks, Talks, "talk");
	Controller->ServerRequestTalkChoice(Harbourmaster, FName(TEXT("choice_fixture")),
	                                    FName(TEXT("opt_first")));
	Await(Heard->Talks, Talks + 1, "choice");

	// Nothing owed: the queue is empty on a page that counts every trade.
	ASSERT_TRUE(Client.FramesUntil([&] { return !Owed(); })) << Zone->Log();
	const long long Bought = Traded("buy");
	const long long Sold = Traded("sell");
	const long long Unanswered = TradesUnanswered();
	const long long Crafted = Metric("vandrel_zone_crafts_total{region=\"dezazar\",result=\"recorded\"}");
	const long long CraftsUnanswered =
	    Metric("vandrel_zone_crafts_total{region=\"dezazar\",result=\"unanswered\"}");
	Stop(*Zone);
	const std::string Log = Zone->Log();
	EXPECT_EQ(CountOf(Log, "zone dezazar: stopping. "), 1u) << Log;
	const size_t Stopping = Log.find("zone dezazar: stopping. ");
	EXPECT_NE(Log.find("0 not sent", Stopping), std::string::npos) << Log.substr(Stopping, 400);
	// The session's events reached telemetry, the shutdown's among them, once
	// the faults stopped. Batches carry no key: one whose answer was lost after
	// it was recorded arrives again, which the back-end's log names; nothing
	// else shows twice.
	const std::string Events = Records(Client, "telemetry_events");
	EXPECT_GE(CountOf(Events, "\"shutdown\""), 1u) << Events;
	size_t LostAfterRecording = 0;
	std::istringstream Lines(Backend->Output());
	for (std::string Line; std::getline(Lines, Line);)
	{
		LostAfterRecording += Line.find("(telemetry.events, fault ") != std::string::npos &&
		                              Line.find("carried out, answer lost") != std::string::npos
		                          ? 1
		                          : 0;
	}
	std::map<std::string, size_t> Arrivals;
	for (const std::string& Event : RecordTexts(Events))
	{
		++Arrivals[Event];
	}
	EXPECT_FALSE(Arrivals.empty()) << Events;
	for (const auto& [Event, Times] : Arrivals)
	{
		EXPECT_LE(Times, 1 + LostAfterRecording) << Event;
	}

	// Every traded act's claim settled exactly once, and nothing else.
	const std::string Ledger = Records(Client, "ledger");
	EXPECT_EQ(static_cast<long long>(CountOf(Ledger, "\"reason\":\"vendor_purchase\"")), Bought) << Ledger;
	EXPECT_EQ(static_cast<long long>(CountOf(Ledger, "\"reason\":\"vendor_sale\"")), Sold) << Ledger;
	// Every trade counted traded was recorded once; one left unanswered may have landed.
	const std::string Mutations = Records(Client, "mutations");
	const long long Recorded = static_cast<long long>(CountOf(Mutations, "\"operation\":\"vendor_"));
	EXPECT_GE(Recorded, Bought + Sold) << Mutations;
	EXPECT_LE(Recorded, Bought + Sold + Unanswered) << Mutations;
	// Likewise each craft, Ysolde's and Maren's.
	const long long Crafts = static_cast<long long>(CountOf(Mutations, "\"operation\":\"craft_attempt\""));
	EXPECT_GE(Crafts, Crafted) << Mutations;
	EXPECT_LE(Crafts, Crafted + CraftsUnanswered) << Mutations;
	// No act applied under two keys, nor a key applied twice: each mutation a
	// recorded answer names is named once, and each ledger entry settles a
	// mutation of its own.
	const std::string Keys = Records(Client, "idempotency");
	std::set<long long> Named;
	for (size_t At = Keys.find("\"mutation_id\":"); At != std::string::npos;
	     At = Keys.find("\"mutation_id\":", At + 1))
	{
		const long long Mutation = JsonNumber(Keys, "mutation_id", At, 0);
		if (Mutation > 0)
		{
			EXPECT_TRUE(Named.insert(Mutation).second) << "mutation " << Mutation << " under two keys\n"
			                                           << Keys;
		}
	}
	std::set<long long> Settled;
	for (size_t At = Ledger.find("\"mutation_id\":"); At != std::string::npos;
	     At = Ledger.find("\"mutation_id\":", At + 1))
	{
		EXPECT_TRUE(Settled.insert(JsonNumber(Ledger, "mutation_id", At, 0)).second) << Ledger;
	}
	// Each purse is the seed's moved by the ledger alone.
	for (const auto& [Character, Seeded] : {std::pair{Ysolde, 250LL}, std::pair{Maren, 40LL}})
	{
		long long Moved = 0;
		for (const char* Reason : {"craft_attempt", "vendor_purchase", "vendor_sale", "quest_reward"})
		{
			for (const long long Delta : Entries(Client, Character, Reason))
			{
				Moved += Delta;
			}
		}
		EXPECT_EQ(Copper(Client, Character), Seeded + Moved) << Character << "\n" << Ledger;
	}
	// The choice is recorded once however often it was pressed.
	const std::string Counts = Call(Client, "GET", "/test/records").Body;
	EXPECT_NE(Counts.find("\"choices\":1"), std::string::npos) << Counts;

	// The fights: each opened once (a fight's id is its own), resolved as a kill
	// or not at all, and each recorded kill credited to the deer quest once.
	std::map<std::string, long long> Levels;
	for (const std::string& Fight : RecordTexts(Records(Client, "encounters")))
	{
		const bool bKilled = Fight.find("\"resolution\":\"killed\"") != std::string::npos;
		EXPECT_TRUE(bKilled || Fight.find("\"resolution\":null") != std::string::npos) << Fight;
		if (bKilled)
		{
			Levels[JsonString(Fight, "id")] = JsonNumber(Fight, "creature_level");
		}
	}
	EXPECT_LE(Levels.size(), 2u);
	long long Credited = -1;
	const std::string Journal = ZoneRead(Client, "character", "/characters/" + Ysolde + "/quests").Body;
	const size_t DeerQuest = Journal.find("\"quest_id\":\"q_marsh_deer\"");
	if (DeerQuest != std::string::npos)
	{
		Credited = JsonNumber(Journal, "current", DeerQuest);
	}
	EXPECT_EQ(Credited, static_cast<long long>(Levels.size())) << Journal;
	// Her experience is the seed's and each kill award recorded, once each (an
	// award's key is its fight's; the zone pays a kill it saw whether or not
	// ecosystem heard of the fight, at the amount its log names).
	std::map<std::string, long long> Sent;
	const std::regex Paid("kill experience sent: ([0-9]+) to character " + Ysolde +
	                      " for encounter ([0-9A-Fa-f-]{36})");
	for (std::sregex_iterator It(Log.begin(), Log.end(), Paid), End; It != End; ++It)
	{
		Sent[(*It)[2].str()] = std::atoll((*It)[1].str().c_str());
	}
	EXPECT_EQ(Sent.size(), 2u) << "both deer paid for";
	long long Awarded = 0;
	const std::regex Award("\"key\":\"killxp-([0-9A-Fa-f-]{36})-" + Ysolde + "\",\"status\":200");
	for (std::sregex_iterator It(Keys.begin(), Keys.end(), Award), End; It != End; ++It)
	{
		ASSERT_EQ(Sent.count((*It)[1].str()), 1u) << "an award for a kill the zone paid for\n" << Keys;
		Awarded += Sent[(*It)[1].str()];
	}
	EXPECT_EQ(JsonNumber(ZoneRead(Client, "character", "/characters/" + Ysolde).Body, "experience"),
	          320 + Awarded);
	// The loot: a roll is granted to one take or forfeited, never both; each
	// take is linked to one roll; once the zone stopped cleanly every roll with
	// an item is one or the other.
	std::set<long long> Linked;
	for (const std::string& Roll : RecordTexts(Records(Client, "loot_rolls")))
	{
		const bool bForfeited = Roll.find("\"forfeited\":1") != std::string::npos;
		const long long Granted = JsonNumber(Roll, "granted_mutation_id", 0, 0);
		EXPECT_FALSE(bForfeited && Granted > 0) << Roll;
		if (Granted > 0)
		{
			EXPECT_TRUE(Linked.insert(Granted).second) << "one take linked to two rolls\n" << Roll;
		}
		if (Roll.find("\"item_id\":null") == std::string::npos)
		{
			EXPECT_TRUE(bForfeited || Granted > 0) << "a row left owed\n" << Roll;
		}
	}
	EXPECT_EQ(CountOf(Mutations, "\"operation\":\"loot_take\""), Linked.size()) << Mutations;
	std::printf("chaos seed %llu: %lld fault(s) served; %lld bought, %lld sold, %lld unanswered; %zu kill(s) "
	            "recorded, %zu take(s) linked\n",
	            static_cast<unsigned long long>(Seed), Faults, Bought, Sold, Unanswered, Levels.size(),
	            Linked.size());
}
} // namespace
