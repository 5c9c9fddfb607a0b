// The zone-side service clients under chaos: a dedicated zone of this
// process, on the test driver's clocks, plays a script of acts (swings that
// kill both deer of the shore, with their fights, kill experience, kill
// credit and the loot taken off their bodies; gathers, purchases and sales
// with their settlements, talks and a choice, walks to the north line's
// explore point with their marks, the telemetry of the session,
// the zone's chat channel, a departure) against the local back-end while its
// test mode drops, holds, cuts and fails requests at random from a fixed
// seed. Then the faults stop, the zone's pump runs until nothing is owed, and
// what the back-end holds is checked against what the zone counted: no act
// applied twice, and every act that must happen eventually recorded once.
// VANDREL_CHAOS_SEED replaces the seed (the test prints the one it ran with,
// so a failure can be replayed).

#include "EngineUtils.h"
#include "HAL/PlatformTime.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAttackResult.h"
#include "VandrelBackendWorld.h"
#include "VandrelCreature.h"
#include "VandrelEncounterClient.h"
#include "VandrelLootAnswer.h"
#include "VandrelLootKeeper.h"
#include "VandrelQuestZone.h"
#include "VandrelSettlementClient.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTelemetryClient.h"
#include "VandrelVendorAnswer.h"

#include <map>
#include <optional>
#include <regex>
#include <set>

// Keeps the answers of the acts the script makes.
class UVandrelServerTestChaosListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestChaosListener, UObject)

public:
	int32 Talks = 0;
	int32 Trades = 0;
	std::vector<FVandrelAttackResult> Attacks;
	std::vector<FVandrelLootAnswer> Loots;
	void HandleTalk(const FVandrelTalkAnswer&) { ++Talks; }
	void HandleVendor(const FVandrelVendorAnswer&) { ++Trades; }
	void HandleAttack(const FVandrelAttackResult& Result) { Attacks.push_back(Result); }
	void HandleLoot(const FVandrelLootAnswer& Answer) { Loots.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestChaosListener, VandrelServerTests)
{
	Class.Function(TEXT("HandleTalk"), &UVandrelServerTestChaosListener::HandleTalk);
	Class.Function(TEXT("HandleVendor"), &UVandrelServerTestChaosListener::HandleVendor);
	Class.Function(TEXT("HandleAttack"), &UVandrelServerTestChaosListener::HandleAttack);
	Class.Function(TEXT("HandleLoot"), &UVandrelServerTestChaosListener::HandleLoot);
}

using VandrelProgramTests::CountOf;

namespace
{
const FName Harbourmaster(TEXT("npc_harbourmaster"));
const FName Counter(TEXT("vend_dezazar_harbour"));
const FName Reed(TEXT("mat_reed_fibre"));
const FName NorthLine(TEXT("dezazar_north_line"));
const FName Arrival(TEXT("q_dezazar_arrival"));

uint64_t ChaosSeed()
{
	const char* Given = std::getenv("VANDREL_CHAOS_SEED");
	return Given != nullptr && *Given != '\0' ? std::strtoull(Given, nullptr, 10) : 20261228ULL;
}
} // namespace

class VandrelZoneChaos : public FVandrelBackendWorldTest
{
protected:
	// Signs Ysolde's account in, asks for her admission ticket, and seats her
	// through the real pre-login; under chaos each step is asked again until
	// it goes through (a refused join as a player would, with a new ticket).
	AVandrelPlayerController* SeatYsolde()
	{
		for (int32 Try = 0; Try < 20; ++Try)
		{
			if (AVandrelPlayerController* Seated = TrySeatYsolde())
			{
				return Seated;
			}
		}
		return nullptr;
	}
	int64 Traded() const
	{
		return GameMode->VendorState.VendorRequests[0][0] + GameMode->VendorState.VendorRequests[1][0];
	}
	void Hear(AVandrelPlayerController* Controller, UVandrelServerTestChaosListener* Heard)
	{
		Controller->OnTalkAnswered.AddDynamic(Heard, &UVandrelServerTestChaosListener::HandleTalk);
		Controller->OnVendorAnswered.AddDynamic(Heard, &UVandrelServerTestChaosListener::HandleVendor);
		Controller->OnAttackAnswered.AddDynamic(Heard, &UVandrelServerTestChaosListener::HandleAttack);
		Controller->OnLootAnswered.AddDynamic(Heard, &UVandrelServerTestChaosListener::HandleLoot);
	}
	// Swings at Target from 150 units west of it, facing it, until it is
	// dead: each press once the interval the last answer named has run (the
	// first may come too soon after the last fight's blow).
	bool SwingUntilItFalls(AVandrelPlayerController* Controller, UVandrelServerTestChaosListener* Heard,
	                       AVandrelCreature* Target)
	{
		APawn* Pawn = Controller->GetPawn();
		const FVector At = Target->GetActorLocation();
		Pawn->SetActorLocation(FVector(At.X - 150.0, At.Y, 97.0));
		Pawn->SetActorRotation(FRotator::ZeroRotator);
		for (int32 Swing = 0; Swing < 10 && !Target->IsDead(); ++Swing)
		{
			const size_t Answered = Heard->Attacks.size();
			FVandrelTargetChoice Choice;
			Choice.Pawn = Target;
			Choice.bChosen = true;
			Controller->ServerRequestAttack(Choice);
			if (!ClocksUntil([&] { return Heard->Attacks.size() > Answered; }))
			{
				return false;
			}
			const FVandrelAttackResult& Last = Heard->Attacks.back();
			const bool bTooSoon = Last.Reason == FName(TEXT("too_soon"));
			EXPECT_TRUE(Last.Landed() || bTooSoon)
			    << Last.Reason.ToString().ToUtf8() << " " << Last.Detail.ToUtf8();
			const double Next = FPlatformTime::Seconds() + Last.IntervalMs / 1000.0;
			if (!ClocksUntil([&] { return Target->IsDead() || FPlatformTime::Seconds() >= Next; }))
			{
				return false;
			}
		}
		return Target->IsDead();
	}
	const FVandrelCorpse* CorpseOf(const std::string& Encounter) const
	{
		const FVandrelLoot* Keeper = GameMode->GetLootKeeper();
		return Keeper != nullptr ? Keeper->GetLedger().FindByEncounter(Utf(Encounter)) : nullptr;
	}
	// Whether the back-end holds the fight Encounter resolved as a kill.
	bool KilledAtTheBackend(const std::string& Encounter)
	{
		for (const std::string& Fight : RecordTexts(Records("encounters")))
		{
			if (Fight.find("\"id\":\"" + Encounter + "\"") != std::string::npos)
			{
				return Fight.find("\"resolution\":\"killed\"") != std::string::npos;
			}
		}
		return false;
	}
	// Opens the body once no row of it is drawing any more, and takes each row
	// with an item that is ready, every press after the last's answer. A body
	// that went (emptied, or expired) has nothing left to take.
	void TakeEverything(AVandrelPlayerController* Controller, UVandrelServerTestChaosListener* Heard,
	                    const TWeakObjectPtr<AVandrelCreature>& Body, const std::string& Encounter)
	{
		EXPECT_TRUE(ClocksUntil(
		    [&]
		    {
			    const FVandrelCorpse* Found = CorpseOf(Encounter);
			    return Found == nullptr || !Found->Rows.ContainsByPredicate(
			                                   [](const FVandrelCorpseRow& Row)
			                                   { return Row.Stage == EVandrelCorpseRowStage::Drawing; });
		    }))
		    << Encounter;
		AVandrelCreature* Corpse = Body.Get();
		if (Corpse == nullptr)
		{
			return;
		}
		const FVector At = Corpse->GetActorLocation();
		Controller->GetPawn()->SetActorLocation(FVector(At.X - 150.0, At.Y, 97.0));
		size_t Answered = Heard->Loots.size();
		Controller->ServerRequestLoot(Corpse);
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Loots.size() > Answered; }));
		const FVandrelLootAnswer Opened = Heard->Loots.back();
		ASSERT_TRUE(Opened.Reason.IsNone())
		    << Opened.Reason.ToString().ToUtf8() << " " << Opened.Detail.ToUtf8();
		const TArray<FVandrelLootRow> Rows = Opened.Rows;
		for (const FVandrelLootRow& Row : Rows)
		{
			if (Row.State == EVandrelLootRowState::Ready && !Row.ItemId.IsNone())
			{
				Answered = Heard->Loots.size();
				Controller->ServerRequestLootTake(Corpse, Row.RollId);
				ASSERT_TRUE(ClocksUntil([&] { return Heard->Loots.size() > Answered; })) << Row.RollId;
			}
		}
	}
	// Ysolde's walk step of the arrival quest in the journal the zone holds; none when it holds none.
	std::optional<FVandrelJournalStep> NorthLineStep(AVandrelPlayerController* Controller)
	{
		const AVandrelPlayerState* State = StateOf(Controller);
		if (State == nullptr)
		{
			return std::nullopt;
		}
		for (const FVandrelJournalQuest& Quest : State->GetJournal().Quests)
		{
			for (const FVandrelJournalStep& Step : Quest.Steps)
			{
				if (Quest.QuestId == Arrival && Step.TargetRef == NorthLine)
				{
					return Step;
				}
			}
		}
		return std::nullopt;
	}
	// The explore reports the zone has an outcome for, whatever it was.
	int64 ExploreOutcomes() const
	{
		int64 Total = 0;
		for (const FName& Result : FVandrelQuestZone::ReportResults())
		{
			Total += GameMode->GetQuestZone()->GetReportCount(Result);
		}
		return Total;
	}
	// A walk from 1263 units east of the north line's point to 141 units of
	// it: the pawn stands inside until the zone has Outcomes more reports
	// answered or not sent (or nothing is due to report), then walks back to
	// the harbour.
	bool WalkTheNorthLine(AVandrelPlayerController* Controller, int64 Outcomes = 1)
	{
		const FVandrelExplorePoint* Point = GameMode->GetQuestZone()->FindExplorePoint(NorthLine);
		if (Point == nullptr)
		{
			return false;
		}
		APawn* Pawn = Controller->GetPawn();
		const auto Pass = [&]
		{
			const double Until = FPlatformTime::Seconds() + 0.6;
			return ClocksUntil([&] { return FPlatformTime::Seconds() >= Until; });
		};
		Pawn->SetActorLocation(FVector(Point->Location.X + 1263.0, Point->Location.Y, 97.0));
		const bool bAway = Pass();
		const int64 Before = ExploreOutcomes();
		Pawn->SetActorLocation(FVector(Point->Location.X + 141.0, Point->Location.Y, 97.0));
		const double Arrived = FPlatformTime::Seconds();
		const bool bDone = ClocksUntil(
		    [&]
		    {
			    const std::optional<FVandrelJournalStep> Step = NorthLineStep(Controller);
			    const bool bDue = Step && !Step->bSatisfied;
			    return ExploreOutcomes() >= Before + Outcomes ||
			           (!bDue && GameMode->GetQuestZone()->CountInFlight() == 0 &&
			            FPlatformTime::Seconds() >= Arrived + 0.6);
		    });
		Pawn->SetActorLocation(FVector(550.0, 50.0, 97.0));
		return bAway && bDone;
	}
	// A draw, take or link of a body still on the wire or owed.
	bool LootOwed() const
	{
		const FVandrelLoot* Keeper = GameMode->GetLootKeeper();
		if (Keeper == nullptr)
		{
			return false;
		}
		for (const FVandrelCorpse& Each : Keeper->GetLedger().GetCorpses())
		{
			for (const FVandrelCorpseRow& Row : Each.Rows)
			{
				if (Row.bDrawInFlight || Row.bLinkInFlight || Row.Stage == EVandrelCorpseRowStage::Taking ||
				    (Row.ClaimId > 0 && !Row.bLinked && !Row.bLinkGivenUp))
				{
					return true;
				}
			}
		}
		return false;
	}
};

TEST_F(VandrelZoneChaos, UnderRandomFaultsNoActLandsTwiceAndWhatIsOwedIsRecordedOnceTheyStop)
{
	const uint64_t Seed = ChaosSeed();
	std::printf("chaos seed %llu (set VANDREL_CHAOS_SEED to replay another)\n",
	            static_cast<unsigned long long>(Seed));
	// Ysolde wields the cinder blade, holds the deer quest (three sumphjort)
	// and has spoken with the tracker, so the arrival quest's walk is due.
	ASSERT_TRUE(StartBackend(
	    {{R"("worn": [)", R"("worn": [{"instance_id": "00000000-0000-4000-8000-000000000203",)"
	                      R"( "item_id": "wpn_cinder_blade", "slot_id": "main_hand", "slot_position": 0},)"},
	     {R"("steps": {"1": 0, "2": 0}})", R"("steps": {"1": 1, "2": 0}}, {"quest_id": "q_marsh_deer",)"
	                                       R"( "state": "active", "steps": {"1": 0}})"}}))
	    << BackendOutput();
	ASSERT_NE(StartZone(BackendIni(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Harbour")),
	          nullptr);
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
	ASSERT_EQ(GameMode->PeopleState.PeopleStanding, 1);
	std::vector<AVandrelGatherNode*> Beds;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Beds.push_back(Node(*FString::Printf(TEXT("dezazar_reed_bed_%d"), Index + 1),
		                    FVector(600.0 + 20.0 * Index, 100.0, 0.0)));
	}
	AVandrelPlayerController* Controller = SeatYsolde();
	ASSERT_NE(Controller, nullptr) << ReadText(FolderPath("backend.out"));
	AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	HoldStill(Pawn);
	Pawn->SetActorLocation(FVector(550.0, 50.0, 97.0));
	ASSERT_TRUE(FramesUntil([&] { return StateOf(Controller)->GetBag().Version >= 1; }));
	auto* Heard = NewObject<UVandrelServerTestChaosListener>();
	Hear(Controller, Heard);
	FPlayer Player;
	Player.Controller = Controller;
	Player.Pawn = Pawn;
	Listen(Player);

	const FReply On = Call("POST", "/test/chaos",
	                       "{\"seed\":" + std::to_string(Seed) + ",\"rate\":0.3,\"hang_seconds\":2.5}");
	ASSERT_EQ(On.Status, 200) << On.Body;

	// Both deer of the shore, fought under the faults: each swing is judged on
	// the zone, the fight opened with ecosystem at the first hit and resolved
	// at the kill, the kill's experience awarded; the body of a fight the
	// back-end holds killed has its rows drawn with economy, and each row
	// with an item is taken into the bag through character-service.
	UVandrelEncounterClient* Encounters = Client<UVandrelEncounterClient>();
	ASSERT_NE(Encounters, nullptr);
	std::vector<TWeakObjectPtr<AVandrelCreature>> Deer;
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		Deer.emplace_back(*It);
	}
	ASSERT_EQ(Deer.size(), 2u) << "the shore's two deer";
	std::vector<std::string> Fights;
	for (const TWeakObjectPtr<AVandrelCreature>& Target : Deer)
	{
		ASSERT_TRUE(SwingUntilItFalls(Controller, Heard, Target.Get()));
		EXPECT_EQ(Heard->Attacks.back().Verdict, EVandrelAttackVerdict::Killed);
		const FVandrelLoot* Keeper = GameMode->GetLootKeeper();
		ASSERT_TRUE(Keeper != nullptr && Keeper->GetLedger().Num() > 0) << "the body is kept";
		Fights.push_back(TCHAR_TO_UTF8(*Keeper->GetLedger().GetCorpses().Last().EncounterId));
		// The resolution's answer, or its loss, within the client's timeout
		// (behind the open's when that is still on the wire).
		const int64 Kills = static_cast<int64>(Fights.size());
		ASSERT_TRUE(ClocksUntil(
		    [&]
		    {
			    return Encounters->ResolutionsRecorded + Encounters->ResolutionsRefused +
			               Encounters->ResolutionsUnanswered ==
			           Kills;
		    }));
		if (KilledAtTheBackend(Fights.back()))
		{
			TakeEverything(Controller, Heard, Target, Fights.back());
		}
	}
	Pawn->SetActorLocation(FVector(550.0, 50.0, 97.0));

	// The first walk's mark is recorded and its answer lost, and so is the
	// journal client's one retry's, and the journal read after it fails, so
	// the zone still holds the walk due: standing there, it sends the mark
	// again later under its key (the journal is read first until the zone
	// holds the walk due).
	for (int32 Try = 0; Try < 20 && !NorthLineStep(Controller); ++Try)
	{
		GameMode->RequestJournal(Controller);
		const double Until = FPlatformTime::Seconds() + 3.0;
		ASSERT_TRUE(
		    ClocksUntil([&] { return NorthLineStep(Controller) || FPlatformTime::Seconds() >= Until; }));
	}
	ASSERT_TRUE(NorthLineStep(Controller).has_value());
	ASSERT_FALSE(NorthLineStep(Controller)->bSatisfied);
	ASSERT_EQ(Call("POST", "/test/faults",
	               R"({"route":"character.quest_mark","action":"cut","apply":true,"times":2})")
	              .Status,
	          201);
	ASSERT_EQ(
	    Call("POST", "/test/faults", R"({"route":"character.journal","action":"fail","status":503})").Status,
	    201);
	ASSERT_TRUE(WalkTheNorthLine(Controller, 2));
	EXPECT_GE(GameMode->GetQuestZone()->GetReportCount(FName(TEXT("unanswered"))), 1);

	int32 Granted = 0;
	// The script: each act waits for its answer (the zone answers every act
	// once, whatever the service did), then the next.
	for (int32 Round = 0; Round < 4; ++Round)
	{
		const size_t Gathers = Player.Listener->Gathers.size();
		Controller->ServerRequestGather(Beds[Round]);
		ASSERT_TRUE(ClocksUntil([&] { return Player.Listener->Gathers.size() > Gathers; })) << Round;
		Granted += Player.Listener->Gathers.back().Reason.IsNone() ? 1 : 0;

		const int32 Trades = Heard->Trades;
		Controller->ServerRequestVendorPurchase(Counter, Reed, 1);
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Trades > Trades; })) << Round;
		Controller->ServerRequestVendorSale(Counter, TEXT("00000000-0000-4000-8000-000000000101"), 1);
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Trades > Trades + 1; })) << Round;

		const int32 Talks = Heard->Talks;
		Controller->ServerRequestTalk(Harbourmaster);
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Talks > Talks; })) << Round;
		Controller->ServerRequestTalkChoice(Harbourmaster, FName(TEXT("choice_fixture")),
		                                    FName(TEXT("opt_first")));
		ASSERT_TRUE(ClocksUntil([&] { return Heard->Talks > Talks + 1; })) << Round;
		// To the north line and back: its mark is sent on each arrival while
		// the journal the zone holds shows the walk due.
		ASSERT_TRUE(WalkTheNorthLine(Controller)) << Round;
		GameMode->PumpZone();
	}

	// A logout and a join again, still under chaos: the departure is sent
	// once and never again, and the new seat reads what it needs afresh.
	const int64 Departures = GameMode->DepartureState.DeparturesWithPosition +
	                         GameMode->DepartureState.DeparturesWithoutPosition +
	                         GameMode->DepartureState.DeparturesNotSent;
	Leave(Controller);
	ASSERT_TRUE(ClocksUntil(
	    [&]
	    {
		    return GameMode->DepartureState.DeparturesWithPosition +
		               GameMode->DepartureState.DeparturesWithoutPosition +
		               GameMode->DepartureState.DeparturesNotSent >
		           Departures;
	    }));
	Controller = SeatYsolde();
	ASSERT_NE(Controller, nullptr) << "seated again under chaos within twenty tries";
	Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	HoldStill(Pawn);
	Pawn->SetActorLocation(FVector(550.0, 50.0, 97.0));
	Hear(Controller, Heard);
	Player.Controller = Controller;
	Player.Pawn = Pawn;
	Listen(Player);
	ASSERT_TRUE(WalkTheNorthLine(Controller)) << "the new seat walks too";

	// The faults stop; the choice is pressed once more (a replay when an
	// earlier press landed unheard), and the pump runs until nothing is owed.
	const FReply Served = Call("GET", "/test/chaos");
	const size_t ServedAt = Served.Body.find("\"served\":");
	const long long Faults =
	    ServedAt == std::string::npos ? 0 : std::atoll(Served.Body.c_str() + ServedAt + 9);
	EXPECT_GT(Faults, 0) << Served.Body;
	ASSERT_EQ(Call("DELETE", "/test/chaos").Status, 200);
	const int32 Talks = Heard->Talks;
	Controller->ServerRequestTalk(Harbourmaster);
	ASSERT_TRUE(ClocksUntil([&] { return Heard->Talks > Talks; }));
	Controller->ServerRequestTalkChoice(Harbourmaster, FName(TEXT("choice_fixture")),
	                                    FName(TEXT("opt_first")));
	ASSERT_TRUE(ClocksUntil([&] { return Heard->Talks > Talks + 1; }));
	EXPECT_GE(GameMode->ChoiceState.Choices[1] + GameMode->ChoiceState.Choices[2], 1)
	    << "recorded or replayed once the faults stop";
	// The journal is read afresh and she walks to the north line once more:
	// a mark not recorded, or recorded unheard, goes again under its key (or,
	// with the walk already shown done, nothing goes), until the journal the
	// zone holds shows the walk done.
	GameMode->RequestJournal(Controller);
	ASSERT_TRUE(ClocksUntil([&] { return NorthLineStep(Controller).has_value(); }));
	for (int32 Walk = 0; Walk < 3 && !NorthLineStep(Controller)->bSatisfied; ++Walk)
	{
		ASSERT_TRUE(WalkTheNorthLine(Controller)) << Walk;
	}
	ASSERT_TRUE(NorthLineStep(Controller)->bSatisfied) << "the walk shown done once the faults stop";
	// Each body the back-end holds killed is opened again: a take whose answer
	// was lost goes again under its key, and every row with an item is taken.
	for (size_t Index = 0; Index < Deer.size(); ++Index)
	{
		if (KilledAtTheBackend(Fights[Index]))
		{
			TakeEverything(Controller, Heard, Deer[Index], Fights[Index]);
		}
	}
	UVandrelTelemetryClient* Telemetry = Client<UVandrelTelemetryClient>();
	ASSERT_NE(Telemetry, nullptr);
	ASSERT_TRUE(ClocksUntil(
	    [&]
	    {
		    GameMode->PumpZone();
		    return GameMode->SettlementState.GetPendingSettlements().IsEmpty() &&
		           !GameMode->ChatState.GetZoneChannelId().IsEmpty() && Telemetry->GetPending().IsEmpty() &&
		           GameMode->TelemetryBatchesInFlight() == 0 && !LootOwed();
	    }))
	    << "settlements " << GameMode->SettlementState.GetPendingSettlements().Num() << ", telemetry "
	    << Telemetry->GetPending().Num();
	// The zone reads the bag once more, with nothing failing, and shows what the back-end holds.
	GameMode->RequestBag(Controller);
	const int32 BagVersion = StateOf(Controller)->GetBag().Version;
	ASSERT_TRUE(ClocksUntil([&] { return StateOf(Controller)->GetBag().Version > BagVersion; }));

	const std::string Character = Token("character");
	const FReply Inventory = Call("GET", "/api/character/characters/" + Ysolde + "/inventory", "", Character);
	ASSERT_EQ(Inventory.Status, 200) << Inventory.Body;
	int32 ZoneReeds = 0;
	for (const FVandrelBagStack& Stack : StateOf(Controller)->GetBag().Stacks)
	{
		ZoneReeds += Stack.ItemId == Reed ? Stack.Quantity : 0;
	}
	const FReply Ledger = Call("GET", "/test/records/ledger");
	ASSERT_EQ(Ledger.Status, 200);
	const FReply Mutations = Call("GET", "/test/records/mutations");
	ASSERT_EQ(Mutations.Status, 200);
	const FReply Events = Call("GET", "/test/records/telemetry_events");
	ASSERT_EQ(Events.Status, 200);
	const FReply Counts = Call("GET", "/test/records");
	ASSERT_EQ(Counts.Status, 200);

	// Each traded act's claim settled exactly once: one ledger entry per
	// trade the zone counted traded, none for one that was not.
	EXPECT_EQ(static_cast<int64>(CountOf(Ledger.Body, "\"entry_id\"")), Traded()) << Ledger.Body;
	// Every trade the zone counted traded was recorded once; one answered
	// unanswered may have landed, and nothing landed beyond those.
	EXPECT_GE(static_cast<int64>(CountOf(Mutations.Body, "\"operation\":\"vendor_")), Traded())
	    << Mutations.Body;
	EXPECT_LE(static_cast<int64>(CountOf(Mutations.Body, "\"operation\":\"vendor_")),
	          Traded() + GameMode->VendorState.VendorRequests[0][2] +
	              GameMode->VendorState.VendorRequests[1][2]);
	// The bag the zone shows is the back-end's, so no act shows twice in it.
	int64 BackendReeds = 0;
	for (size_t At = Inventory.Body.find("\"item_id\":\"mat_reed_fibre\""); At != std::string::npos;
	     At = Inventory.Body.find("\"item_id\":\"mat_reed_fibre\"", At + 1))
	{
		const size_t Quantity = Inventory.Body.find("\"quantity\":", At);
		BackendReeds += std::atoll(Inventory.Body.c_str() + Quantity + 11);
	}
	EXPECT_EQ(ZoneReeds, BackendReeds) << Inventory.Body;
	// The purse likewise, and it is the seed's 250 moved by the ledger alone.
	const size_t CopperAt = Inventory.Body.find("\"copper\":");
	ASSERT_NE(CopperAt, std::string::npos) << Inventory.Body;
	const int64 BackendCopper = std::atoll(Inventory.Body.c_str() + CopperAt + 9);
	EXPECT_TRUE(StateOf(Controller)->GetBag().bCopperKnown);
	EXPECT_EQ(StateOf(Controller)->GetBag().Copper, BackendCopper);
	int64 Moved = 0;
	for (size_t At = Ledger.Body.find("\"delta_copper\":"); At != std::string::npos;
	     At = Ledger.Body.find("\"delta_copper\":", At + 1))
	{
		Moved += std::atoll(Ledger.Body.c_str() + At + 15);
	}
	EXPECT_EQ(BackendCopper, 250 + Moved) << Ledger.Body;
	// The choice is recorded once however often it was pressed.
	EXPECT_NE(Counts.Body.find("\"choices\":1"), std::string::npos) << Counts.Body;
	// The zone's channel exists once; every event the zone made was recorded.
	EXPECT_NE(Counts.Body.find("\"chat_channels\":1"), std::string::npos) << Counts.Body;
	EXPECT_EQ(Telemetry->DroppedTotal, 0);
	EXPECT_GE(static_cast<int64>(CountOf(Events.Body, "session_start")), 2) << "one per seat" << Events.Body;
	EXPECT_GE(static_cast<int64>(CountOf(Events.Body, "session_end")), 1) << Events.Body;

	// The fights: each opened once under its own id, resolved as a kill or not
	// at all, and each kill the back-end recorded credited to the deer quest once.
	int64 Killed = 0;
	for (const std::string& Fight : RecordTexts(Records("encounters")))
	{
		const bool bKilled = Fight.find("\"resolution\":\"killed\"") != std::string::npos;
		EXPECT_TRUE(bKilled || Fight.find("\"resolution\":null") != std::string::npos) << Fight;
		Killed += bKilled ? 1 : 0;
	}
	EXPECT_LE(Killed, 2);
	const FReply Quests = Call("GET", "/api/character/characters/" + Ysolde + "/quests", "", Character);
	const size_t DeerQuest = Quests.Body.find("\"quest_id\":\"q_marsh_deer\"");
	ASSERT_NE(DeerQuest, std::string::npos) << Quests.Body;
	EXPECT_EQ(JsonNumber(Quests.Body, "current", DeerQuest), Killed) << Quests.Body;
	// Her experience is the seed's and each kill award recorded, once each: an
	// award's key is its fight's, its amount the one the zone's log names (the
	// zone pays a kill it saw whether or not ecosystem heard of the fight).
	std::map<std::string, long long> Sent;
	const std::regex Paid(std::string("kill experience sent: ([0-9]+) to character ") + Ysolde +
	                      " for encounter ([0-9A-Fa-f-]{36})");
	for (const FString& Line : Log.GetLines())
	{
		const std::string Text = TCHAR_TO_UTF8(*Line);
		std::smatch Match;
		if (std::regex_search(Text, Match, Paid))
		{
			Sent[Match[2].str()] = std::atoll(Match[1].str().c_str());
		}
	}
	EXPECT_EQ(Sent.size(), 2u) << "both deer paid for";
	const std::string Keys = Records("idempotency");
	long long Awarded = 0;
	const std::regex Award(std::string("\"key\":\"killxp-([0-9A-Fa-f-]{36})-") + Ysolde +
	                       "\",\"status\":200");
	for (std::sregex_iterator It(Keys.begin(), Keys.end(), Award), End; It != End; ++It)
	{
		ASSERT_EQ(Sent.count((*It)[1].str()), 1u) << "an award for a kill the zone paid for\n" << Keys;
		Awarded += Sent[(*It)[1].str()];
	}
	const FReply Sheet = Call("GET", "/api/character/characters/" + Ysolde, "", Character);
	EXPECT_EQ(JsonNumber(Sheet.Body, "experience"), 320 + Awarded) << Sheet.Body;
	// The loot: a roll is granted to one take or forfeited, never both; each
	// take is linked to one roll; and every roll with an item was taken once
	// the faults stopped.
	std::set<long long> Linked;
	size_t Items = 0;
	for (const std::string& Roll : RecordTexts(Records("loot_rolls")))
	{
		const bool bForfeited = Roll.find("\"forfeited\":1") != std::string::npos;
		const long long Claim = JsonNumber(Roll, "granted_mutation_id", 0, 0);
		EXPECT_FALSE(bForfeited && Claim > 0) << Roll;
		if (Claim > 0)
		{
			EXPECT_TRUE(Linked.insert(Claim).second) << "one take linked to two rolls\n" << Roll;
		}
		if (Roll.find("\"item_id\":null") == std::string::npos)
		{
			++Items;
			EXPECT_GT(Claim, 0) << "a row left owed\n" << Roll;
		}
	}
	EXPECT_EQ(CountOf(Mutations.Body, "\"operation\":\"loot_take\""), Linked.size()) << Mutations.Body;
	// The walk: its mark recorded under the one key of its acceptance and
	// step (never refused, so never under a key after a refusal), its step
	// advanced once however often the mark went, and the journal shows one
	// step of progress at the back-end and in the zone. Every report the zone
	// counted reached the back-end (a lost connection's is asked again by the
	// journal client), and none is left on the wire.
	const std::string Acceptance = [&]
	{
		const AVandrelPlayerState* State = StateOf(Controller);
		for (const FVandrelJournalQuest& Quest : State->GetJournal().Quests)
		{
			if (Quest.QuestId == Arrival)
			{
				return std::string(TCHAR_TO_UTF8(*Quest.CharacterQuestId));
			}
		}
		return std::string();
	}();
	ASSERT_FALSE(Acceptance.empty());
	EXPECT_EQ(CountOf(Keys, "\"key\":\"explore:"), 1u) << Keys;
	EXPECT_EQ(CountOf(Keys, "\"key\":\"explore:" + Acceptance + ":2\",\"status\":200"), 1u) << Keys;
	EXPECT_EQ(CountOf(Mutations.Body, "\"operation\":\"quest_mark\""), 1u) << Mutations.Body;
	const size_t WalkAt = Quests.Body.find("\"target_ref\":\"dezazar_north_line\"");
	ASSERT_NE(WalkAt, std::string::npos) << Quests.Body;
	const size_t StepOpen = Quests.Body.rfind('{', WalkAt);
	const std::string WalkStep = Quests.Body.substr(StepOpen, Quests.Body.find('}', WalkAt) + 1 - StepOpen);
	EXPECT_EQ(JsonNumber(WalkStep, "current"), 1) << WalkStep;
	EXPECT_EQ(NorthLineStep(Controller)->Current, 1);
	const FVandrelQuestZone* QuestZone = GameMode->GetQuestZone();
	const int64 Answered = QuestZone->GetReportCount(FName(TEXT("advanced"))) +
	                       QuestZone->GetReportCount(FName(TEXT("already"))) +
	                       QuestZone->GetReportCount(FName(TEXT("refused"))) +
	                       QuestZone->GetReportCount(FName(TEXT("unanswered")));
	const int64 Unanswered = QuestZone->GetReportCount(FName(TEXT("unanswered")));
	EXPECT_EQ(QuestZone->GetReportCount(FName(TEXT("refused"))), 0);
	EXPECT_GE(Answered, 2) << "the mark whose answers were lost, and the one sent again";
	EXPECT_GE(BackendLines("(character.quest_mark, fault cut, carried out, answer lost)"), 2u);
	EXPECT_EQ(QuestZone->CountInFlight(), 0);
	EXPECT_GE(static_cast<int64>(BackendLines("/quests/q_dezazar_arrival/marks")), Answered)
	    << BackendOutput();

	std::printf(
	    "chaos seed %llu: %lld fault(s) served; %lld trade(s) traded, %lld unanswered; %lld gather(s) "
	    "granted; %lld choice write(s) recorded, %lld replayed; %lld kill(s) recorded, %zu of %zu item "
	    "roll(s) "
	    "linked; %lld explore mark(s) sent, %lld unanswered\n",
	    static_cast<unsigned long long>(Seed), Faults, static_cast<long long>(Traded()),
	    static_cast<long long>(GameMode->VendorState.VendorRequests[0][2] +
	                           GameMode->VendorState.VendorRequests[1][2]),
	    static_cast<long long>(Granted), static_cast<long long>(GameMode->ChoiceState.Choices[1]),
	    static_cast<long long>(GameMode->ChoiceState.Choices[2]), static_cast<long long>(Killed),
	    Linked.size(), Items, static_cast<long long>(Answered), static_cast<long long>(Unanswered));

	// The player leaves (a keyless departure, applied at most once).
	Leave(Controller);
	ASSERT_TRUE(ClocksUntil(
	    [&]
	    {
		    return GameMode->DepartureState.DeparturesWithPosition +
		               GameMode->DepartureState.DeparturesNotSent >=
		           1;
	    }));
}
