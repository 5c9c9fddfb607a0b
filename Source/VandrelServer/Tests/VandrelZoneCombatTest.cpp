// The zone's fighting in one process, every clock moved by the test driver:
// swings with their rows, interval, target judgement, sight traces and
// unsent claims; casts with their cost, cooldowns, haste, movement check,
// interrupts, departure and target kinds; and the fighting families of the
// metrics page, every word of a list in its order.

#include "Components/BoxComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/NetConnection.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "HAL/PlatformTime.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCharacter.h"
#include "VandrelCombatWords.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelEffectKeys.h"
#include "VandrelPlayerState.h"
#include "VandrelTime.h"
#include "VandrelZoneWorld.h"

// Keeps every swing and cast answer a controller broadcast.
class UVandrelServerTestCombatListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestCombatListener, UObject)

public:
	// Each answer is appended, refusals included, so the size of a vector tells how many answers a
	// player has been given.
	std::vector<FVandrelAttackResult> Attacks;
	std::vector<FVandrelCastAnswer> CastAnswers;
	void HandleAttack(const FVandrelAttackResult& Result) { Attacks.push_back(Result); }
	void HandleCast(const FVandrelCastAnswer& Answer) { CastAnswers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestCombatListener, VandrelServerTests)
{
	// Both handlers are registered under their names; Join binds them to the two answer delegates
	// of a controller.
	Class.Function(TEXT("HandleAttack"), &UVandrelServerTestCombatListener::HandleAttack)
	    .Function(TEXT("HandleCast"), &UVandrelServerTestCombatListener::HandleCast);
}

namespace
{
// The three rows a swing needs. The tests place things at 100 units to the metre, so a reach of 3
// covers a creature at 200 units and not one at 500.
const std::vector<std::pair<std::string, std::string>> SwingRows = {
    {"combat_basic_attack_reach_m", "3"},
    {"combat_basic_attack_arc_degrees", "120"},
    {"combat_basic_attack_interval_ms", "2000"}};

// An ability row of the bundle, as content-service writes one.
std::string AbilityJson(const std::string& Id, const std::string& Name, const std::string& TargetKind,
                        const std::string& Resource, int32 CooldownMs, int32 CastTimeMs,
                        const std::string& RangeM, const std::string& Effect = "{}",
                        bool bInterruptible = false, int32 LockoutMs = 0)
{
	// Joined by hand: Effect goes in as a raw JSON object, the range as a quoted decimal, and ids
	// and names must not need escaping. The cost is fixed at 20 here, whatever cost a bar's own
	// row carries.
	return "{\"id\": \"" + Id + "\", \"name\": \"" + Name +
	       "\", \"calling_id\": \"askbarare\", \"description\": null, \"cost\": 20, \"cost_resource\": \"" +
	       Resource + "\", \"cooldown_ms\": " + std::to_string(CooldownMs) +
	       ", \"gcd_ms\": 0, \"cast_time_ms\": " + std::to_string(CastTimeMs) + ", \"range_m\": \"" + RangeM +
	       "\", \"min_range_m\": \"0.00\", \"facing_arc_degrees\": null, \"intent\": \"damage\", "
	       "\"target_kind\": \"" +
	       TargetKind + "\", \"is_interruptible\": " + (bInterruptible ? "true" : "false") +
	       ", \"interrupt_lockout_ms\": " + std::to_string(LockoutMs) +
	       ", \"pressure_multiplier\": \"0.000\", \"effect\": " + Effect +
	       ", \"icon_ref\": null, \"vfx_ref\": null, \"required_level\": 1}";
}

// Builds the row a player's bar holds, apart from the bundle's row of the same id, so a test can
// make the two differ. Interruptibility, lockout and effect keys keep their defaults unless the
// test sets them afterwards.
FVandrelAbility LoadoutRow(const TCHAR* Id, const TCHAR* Name, FName TargetKind, FName Resource, int32 Cost,
                           int32 CooldownMs, int32 CastTimeMs, float RangeM)
{
	FVandrelAbility Row;
	Row.Id = FName(Id);
	Row.DisplayName = FText::FromString(FString(Name));
	Row.TargetKind = TargetKind;
	Row.CostResource = Resource;
	Row.Cost = Cost;
	Row.CooldownMs = CooldownMs;
	Row.CastTimeMs = CastTimeMs;
	Row.RangeM = RangeM;
	return Row;
}

const FName Enemy(TEXT("enemy"));
const FName Ally(TEXT("ally"));
const FName SelfKind(TEXT("self"));
const FName Stamina(TEXT("stamina"));
const FName Weave(TEXT("weave"));

// Holds a pawn exactly where it is put: no gravity, no walking.
void HoldStill(ACharacter* Pawn)
{
	// The pawns are placed 200 units up, so falling would change the measured distances and could
	// set off the movement check of a cast.
	UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
	Movement->GravityScale = 0.f;
	Movement->MovementMode = MOVE_None;
}

class VandrelZoneCombat : public FVandrelZoneWorldTest
{
protected:
	struct FPlayer
	{
		AVandrelPlayerController* Controller = nullptr;
		AVandrelCharacter* Pawn = nullptr;
		UVandrelServerTestCombatListener* Listener = nullptr;
		// Refers to the newest stored answer: there must be one, and the reference is good only
		// until the next is added. Tests that need it longer copy it.
		const FVandrelAttackResult& LastAttack() const { return Listener->Attacks.back(); }
		const FVandrelCastAnswer& LastCast() const { return Listener->CastAnswers.back(); }
	};

	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		// Starts the zone with an empty configuration and without content; each test loads its
		// own. A fatal failure in SetUp keeps the test body from running.
		ASSERT_NE(StartZone(std::string()), nullptr);
		Content = Client<UVandrelContentClient>();
		ASSERT_NE(Content, nullptr);
	}

	// Takes the fixture bundle as version 7 with Rows added to balance_config
	// and Abilities to its abilities.
	void LoadContent(const std::vector<std::pair<std::string, std::string>>& Rows,
	                 const std::vector<std::string>& Abilities = {})
	{
		std::string Bundle = BundleWith(7, Rows);
		// Each ability brings its own comma, so the list can stand in front of the fixture's
		// abilities; with none given, the insert adds nothing.
		std::string Added;
		for (const std::string& Ability : Abilities)
		{
			Added += Ability + ",";
		}
		const std::string Mark = "\"abilities\": [";
		Bundle.insert(Bundle.find(Mark) + Mark.size(), Added);
		// Parses straight into the client, with no request and no waiting, so the rows are in
		// force when the call returns.
		VandrelContent::ParseBundle(*Content, Utf(Bundle));
		// Shows that the bundle was taken. A failure leaves this function and not the calling
		// test, which goes on and may report follow-up failures.
		ASSERT_EQ(Content->GetContentVersion(), 7);
		// Friend and stranger come from here: savfolk and rotfolk share the faction marsh, askfolk
		// belongs to ash.
		Content->ParseCreationCatalogue(
		    TEXT(R"({"peoples":[{"id":"savfolk","faction_id":"marsh"},)"
		         R"({"id":"rotfolk","faction_id":"marsh"},)"
		         R"({"id":"askfolk","faction_id":"ash"}],"callings":[{"id":"vaktare"}]})"));
	}

	// Makes a player by hand, without a login: a controller with its admitted character and
	// people, a pawn that cannot move by itself, a fixed sheet and a listener. CharacterId also
	// serves as the player's name.
	FPlayer Join(const TCHAR* CharacterId, const TCHAR* People, const FVector& Where, float Yaw = 0.f)
	{
		FPlayer Player;
		Player.Controller = World->SpawnActor<AVandrelPlayerController>();
		AVandrelPlayerState* State = Player.Controller->GetPlayerState<AVandrelPlayerState>();
		EXPECT_NE(State, nullptr);
		// EXPECT does not stop the function, so the pointer is checked again before it is used.
		if (State != nullptr)
		{
			State->SetAdmittedCharacter(CharacterId, TEXT("acct-1"));
			State->SetPeople(FName(People));
			State->SetPlayerName(CharacterId);
		}
		const FRotator Facing(0.0, Yaw, 0.0);
		Player.Pawn =
		    Cast<AVandrelCharacter>(World->SpawnActor(AVandrelCharacter::StaticClass(), &Where, &Facing));
		HoldStill(Player.Pawn);
		Player.Controller->Possess(Player.Pawn);
		// The expected numbers rest on this sheet: 12 damage a swing, and costs taken from pools
		// that start full at 150 stamina and 100 weave.
		Player.Pawn->SetStats({{FName(TEXT("health")), 100.f},
		                       {FName(TEXT("damage")), 12.f},
		                       {FName(TEXT("stamina")), 150.f},
		                       {FName(TEXT("weave")), 100.f}});
		Player.Listener = NewObject<UVandrelServerTestCombatListener>();
		Player.Controller->OnAttackAnswered.AddDynamic(Player.Listener,
		                                               &UVandrelServerTestCombatListener::HandleAttack);
		Player.Controller->OnCastAnswered.AddDynamic(Player.Listener,
		                                             &UVandrelServerTestCombatListener::HandleCast);
		return Player;
	}

	// With 100 health, the damage of a hit reads directly as percent: 12 damage leaves a fraction
	// of 0.88. The level 3 appears in the log lines.
	AVandrelCreature* Creature(const TCHAR* Id, const TCHAR* Name, const FVector& Where)
	{
		FVandrelCreatureDefinition Definition;
		Definition.Id = FName(Id);
		Definition.DisplayName = FText::FromString(FString(Name));
		Definition.Stats.Add(FName(TEXT("health")), 100.f);
		auto* Spawned =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		EXPECT_TRUE(Spawned->InitialiseFromDefinition(Definition, 3));
		HoldStill(Spawned);
		return Spawned;
	}

	// A box of world geometry that blocks everything.
	AActor* Wall(const FVector& Where, const FVector& HalfSize)
	{
		AActor* Box = World->SpawnActor<AActor>(Where, FRotator::ZeroRotator);
		UBoxComponent* Shape = NewObject<UBoxComponent>(Box, FName(TEXT("Wall")));
		Shape->SetBoxExtent(HalfSize);
		Shape->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Box->SetRootComponent(Shape);
		Shape->RegisterComponent();
		// The box becomes the root only after the actor was spawned, so its place is set on the
		// component itself.
		Shape->SetWorldLocation(Where);
		return Box;
	}

	// Goes straight to the game mode, which answers before the call returns. A null Chosen means
	// nothing was chosen, so a choice whose pawn cannot be resolved has to be built by hand.
	void Swing(const FPlayer& Player, APawn* Chosen = nullptr)
	{
		FVandrelTargetChoice Choice;
		Choice.Pawn = Chosen;
		Choice.bChosen = Chosen != nullptr;
		GameMode->RequestAttack(Player.Controller, Choice);
	}

	// SlotNo is the position of the row in the list given to GiveBar, starting at 0. The first
	// answer comes before the call returns; a cast with a cast time answers again when it lands or
	// is interrupted.
	void Press(const FPlayer& Player, int32 SlotNo, APawn* Chosen = nullptr)
	{
		FVandrelTargetChoice Choice;
		Choice.Pawn = Chosen;
		Choice.bChosen = Chosen != nullptr;
		GameMode->RequestCast(Player.Controller, SlotNo, Choice);
	}

	// Writes the bar straight into the zone's seat state, numbering the slots in the order of
	// Rows. Adding under a key that is already there replaces that player's earlier bar.
	void GiveBar(const FPlayer& Player, const std::vector<FVandrelAbility>& Rows)
	{
		FVandrelLoadout Loadout;
		for (size_t Index = 0; Index < Rows.size(); ++Index)
		{
			FVandrelLoadoutSlot Slot;
			Slot.SlotNo = static_cast<int32>(Index);
			Slot.Row = Rows[Index];
			Loadout.Slots.Add(Slot);
		}
		GameMode->SeatState.Loadouts.Add(FVandrelPlayerKey(Player.Controller), Loadout);
	}

	// Asks for the fighting families directly, so no metrics directory or zone pump is needed.
	std::string Page()
	{
		FString Text;
		GameMode->AppendCombatMetrics(Text);
		return TCHAR_TO_UTF8(*Text);
	}

	// Counts matching lines, not occurrences, and looks at every verbosity the log keeps, Verbose
	// included.
	int32 LinesContaining(const FString& Text) const
	{
		int32 Count = 0;
		for (const FString& Line : Log.GetLines())
		{
			Count += Line.Contains(Text) ? 1 : 0;
		}
		return Count;
	}

	// An accepted act has the empty name as its reason, which comes out as "None".
	static std::string Reason(const FName& Word) { return TCHAR_TO_UTF8(*Word.ToString()); }
	static std::string Text(const FString& Sentence) { return TCHAR_TO_UTF8(*Sentence); }

	UVandrelContentClient* Content = nullptr;
};

TEST_F(VandrelZoneCombat, SwingsLandWaitTheirIntervalAndHitOnlyTheChosen)
{
	LoadContent(SwingRows);
	FPlayer Player = Join(TEXT("c-1"), TEXT("savfolk"), FVector(0.0, 0.0, 200.0));
	FPlayer Watcher = Join(TEXT("c-2"), TEXT("savfolk"), FVector(-400.0, 300.0, 200.0));
	AVandrelCreature* Near = Creature(TEXT("marsh_deer"), TEXT("Marsh Deer"), FVector(200.0, 0.0, 200.0));
	AVandrelCreature* Far = Creature(TEXT("bog_wolf"), TEXT("Bog Wolf"), FVector(500.0, 40.0, 200.0));

	// A chosen creature out of reach is refused, and the nearer one is not hit in its place.
	Swing(Player, Far);
	ASSERT_EQ(Player.Listener->Attacks.size(), 1u);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "out_of_range");
	EXPECT_NE(Text(Player.LastAttack().Detail).find("a swing reaches 3.0 m"), std::string::npos)
	    << Text(Player.LastAttack().Detail);
	EXPECT_EQ(Player.LastAttack().Target, nullptr);
	EXPECT_EQ(Near->GetHealthFraction(), 1.0f);
	// A refused swing sets no next time, which is why the swing below can land at the same moment.
	EXPECT_EQ(GameMode->SwingState.NextSwingAt.Find(FVandrelPlayerKey(Player.Controller)), nullptr);
	EXPECT_EQ(GameMode->SwingState.AttacksLanded, 0);

	// Nothing chosen: the creature 2 m in front takes the sheet's damage.
	const int32 CuesBefore = Player.Pawn->GetActionCue()->GetCuesSent();
	Swing(Player);
	// A copy, since the next answer may move the stored ones.
	const FVandrelAttackResult First = Player.LastAttack();
	EXPECT_EQ(First.Verdict, EVandrelAttackVerdict::Landed);
	// The refused swing was attempt 1; every request takes a number.
	EXPECT_EQ(First.Attempt, 2);
	EXPECT_FLOAT_EQ(First.Damage, 12.0f);
	EXPECT_TRUE(First.bSoftTarget);
	EXPECT_EQ(First.Target, Near);
	EXPECT_EQ(First.CreatureId, FName(TEXT("marsh_deer")));
	EXPECT_EQ(First.IntervalMs, 2000);
	EXPECT_FLOAT_EQ(Near->GetHealthFraction(), 0.88f);
	EXPECT_EQ(Player.Pawn->GetActionCue()->GetCuesSent(), CuesBefore + 1);
	// Answers go to the player who swung and not to others nearby.
	EXPECT_TRUE(Watcher.Listener->Attacks.empty());
	EXPECT_EQ(GameMode->SwingState.SwingTargetsSoft, 1);

	// Half a second later the next swing still waits 1500 ms.
	Driver->StepSeconds(0.5, 0.05f);
	// The stored value is when the next swing is due, so taking off the interval of 2 s gives the
	// moment of the last one.
	const double SwungAt = *GameMode->SwingState.NextSwingAt.Find(FVandrelPlayerKey(Player.Controller)) - 2.0;
	Swing(Player, Near);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "too_soon");
	// Builds the sentence from the same stored time and clock the zone used. That works because
	// the clock stands still between the swing and this line.
	const std::string Expected = "your next swing is in " +
	                             std::to_string(static_cast<int64>(FMath::RoundHalfFromZero(
	                                 (SwungAt + 2.0 - FPlatformTime::Seconds()) * 1000.0))) +
	                             " ms";
	EXPECT_EQ(Text(Player.LastAttack().Detail), Expected);
	// Checks the expected number itself: 2000 ms less the 500 ms stepped.
	EXPECT_NEAR((SwungAt + 2.0 - FPlatformTime::Seconds()) * 1000.0, 1500.0, 1.0);

	// After the interval it lands again, on the chosen creature.
	Driver->StepSeconds(1.6, 0.05f);
	Swing(Player, Near);
	EXPECT_EQ(Player.LastAttack().Verdict, EVandrelAttackVerdict::Landed);
	EXPECT_FALSE(Player.LastAttack().bSoftTarget);
	EXPECT_EQ(GameMode->SwingState.SwingTargetsChosen, 1);
	EXPECT_EQ(GameMode->SwingState.AttacksLanded, 2);
	EXPECT_EQ(Far->GetHealthFraction(), 1.0f);

	// The page agrees with five answers: one out_of_range, two landed, one too_soon and no other
	// refusal. The chosen and soft counts are 1 each, so refused claims add nothing to the
	// targets.
	const std::string Metrics = Page();
	for (const char* Line :
	     {"vandrel_zone_attacks_total{region=\"dezazar\",result=\"landed\"} 2\n",
	      "vandrel_zone_attack_refusals_total{region=\"dezazar\",reason=\"out_of_range\"} 1\n",
	      "vandrel_zone_attack_refusals_total{region=\"dezazar\",reason=\"too_soon\"} 1\n",
	      "vandrel_zone_targets_total{region=\"dezazar\",act=\"swing\",source=\"chosen\"} 1\n",
	      "vandrel_zone_targets_total{region=\"dezazar\",act=\"swing\",source=\"soft\"} 1\n",
	      "vandrel_zone_basic_attack_reach_m{region=\"dezazar\"} 3.00\n",
	      "vandrel_zone_basic_attack_interval_ms{region=\"dezazar\"} 2000\n",
	      "vandrel_zone_basic_attack_arc_degrees{region=\"dezazar\"} 120\n"})
	{
		EXPECT_NE(Metrics.find(Line), std::string::npos) << Line;
	}
}

TEST_F(VandrelZoneCombat, ASwingAtNothingWhiffsAndAKillingSwingSaysSo)
{
	LoadContent(SwingRows);
	FPlayer Player = Join(TEXT("c-1"), TEXT("savfolk"), FVector(0.0, 0.0, 200.0));
	// Within reach but behind a pawn that faces along +X. The wolf is in front but 20 m off, so
	// each fails a different test and both are counted as measured.
	AVandrelCreature* Behind = Creature(TEXT("marsh_deer"), TEXT("Marsh Deer"), FVector(-200.0, 0.0, 200.0));
	Creature(TEXT("bog_wolf"), TEXT("Bog Wolf"), FVector(2000.0, 0.0, 200.0));

	// Nothing in the cone: no_target with the count measured, and one whiff cue per interval.
	UVandrelActionCueComponent* Cue = Player.Pawn->GetActionCue();
	const int32 CuesBefore = Cue->GetCuesSent();
	Swing(Player);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "no_target");
	EXPECT_EQ(Text(Player.LastAttack().Detail),
	          "nothing within 3.0 m in front of you (2 creature(s) measured)");
	// The clock has not moved since the first miss, so this one is answered but shows no second
	// cue.
	Swing(Player);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "no_target");
	EXPECT_EQ(Cue->GetCuesSent(), CuesBefore + 1);
	// A miss starts no interval, so a player may swing again at once.
	EXPECT_EQ(GameMode->SwingState.NextSwingAt.Find(FVandrelPlayerKey(Player.Controller)), nullptr);

	// A creature behind the pawn is not in front, whatever the player looks at.
	Swing(Player, Behind);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "not_facing");

	// A hit that empties the creature answers Killed.
	Player.Pawn->SetActorRotation(FRotator(0.0, 180.0, 0.0));
	// 150 damage against 100 health: the log line below says 100.0, so what is reported is the
	// health taken and not the damage on the sheet.
	Player.Pawn->SetStats({{FName(TEXT("health")), 100.f}, {FName(TEXT("damage")), 150.f}});
	Swing(Player, Behind);
	EXPECT_EQ(Player.LastAttack().Verdict, EVandrelAttackVerdict::Killed);
	EXPECT_EQ(Player.LastAttack().HealthFractionAfter, 0.f);
	EXPECT_EQ(GameMode->SwingState.AttacksKilled, 1);
	// Attempt 4, after two misses and one not_facing.
	EXPECT_EQ(LinesContaining(
	              TEXT("character c-1 hit marsh_deer (Marsh Deer, level 3) for 100.0 (attempt 4); it died")),
	          1);

	// A pawn with no damage on its sheet is refused by name; a dead one before the rows are read.
	Player.Pawn->SetStats({{FName(TEXT("health")), 100.f}});
	// The killing swing started an interval; it is taken away so that the missing damage is what
	// refuses this swing.
	GameMode->SwingState.NextSwingAt.Remove(FVandrelPlayerKey(Player.Controller));
	Swing(Player);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "no_damage");
	// Reviving to a fraction of 0 is how these tests kill a pawn.
	Player.Pawn->Revive(0.0);
	Swing(Player);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "dead");
}

TEST_F(VandrelZoneCombat, SightTracesAreCountedAndOnlyWorldBodiesHide)
{
	LoadContent(SwingRows);
	FPlayer Player = Join(TEXT("c-1"), TEXT("savfolk"), FVector(0.0, 0.0, 200.0));
	AVandrelCreature* Target = Creature(TEXT("marsh_deer"), TEXT("Marsh Deer"), FVector(250.0, 0.0, 200.0));
	AVandrelCreature* Between = Creature(TEXT("bog_wolf"), TEXT("Bog Wolf"), FVector(120.0, 0.0, 200.0));
	// Swings at Target, checks the reason word and returns how many sight traces that swing used.
	// The difference is taken because the counter runs on through the whole test.
	const auto SwingCosts = [&](const char* Word)
	{
		const int64 Before = GameMode->TargetState.SightTraces;
		// Without this, a swing after one that landed would be refused as too_soon before its
		// sight was judged.
		GameMode->SwingState.NextSwingAt.Remove(FVandrelPlayerKey(Player.Controller));
		Swing(Player, Target);
		EXPECT_EQ(Reason(Player.LastAttack().Reason), Word);
		return GameMode->TargetState.SightTraces - Before;
	};

	// A pawn-typed body in the way hides nothing: one trace.
	EXPECT_EQ(SwingCosts("None"), 1);
	EXPECT_EQ(Player.LastAttack().Verdict, EVandrelAttackVerdict::Landed);

	// A world-dynamic box carried by the creature in between hides the target: two traces.
	UBoxComponent* Shield = NewObject<UBoxComponent>(Between, FName(TEXT("Shield")));
	// Half sizes: at x = 120 the box spans 100 to 140, between the player at 0 and the target at
	// 250, and is wide and tall enough to cover the lines between them.
	Shield->SetBoxExtent(FVector(20.0, 80.0, 300.0));
	Shield->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	// The object type is what sets this box apart from the wolf's own body, which hid nothing a
	// moment ago.
	Shield->SetCollisionObjectType(ECC_WorldDynamic);
	Shield->SetCollisionResponseToAllChannels(ECR_Block);
	Shield->AttachToComponent(Between->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
	Shield->RegisterComponent();
	EXPECT_EQ(SwingCosts("not_in_line_of_sight"), 2);
	EXPECT_NE(Text(Player.LastAttack().Detail).find("line of sight"), std::string::npos);
	// Removed, so that the wall alone accounts for the next result.
	Shield->DestroyComponent();

	// Behind a wall: two traces; the wall gone, the same claim stands after one.
	AActor* Stone = Wall(FVector(180.0, 0.0, 200.0), FVector(10.0, 200.0, 400.0));
	EXPECT_EQ(SwingCosts("not_in_line_of_sight"), 2);
	Stone->Destroy();
	EXPECT_EQ(SwingCosts("None"), 1);

	// A claim refused for its kind or its range costs no trace.
	FPlayer Other = Join(TEXT("c-2"), TEXT("savfolk"), FVector(100.0, 100.0, 200.0));
	const int64 Before = GameMode->TargetState.SightTraces;
	// Clears the interval left by the swing that landed, so the target's kind is reached.
	GameMode->SwingState.NextSwingAt.Remove(FVandrelPlayerKey(Player.Controller));
	Swing(Player, Other.Pawn);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "invalid_target");
	EXPECT_EQ(GameMode->TargetState.SightTraces, Before);
}

TEST_F(VandrelZoneCombat, ClaimsNeverSentAreGoneCountedAndWarnedOncePerWindow)
{
	LoadContent(SwingRows);
	FPlayer Player = Join(TEXT("c-1"), TEXT("savfolk"), FVector(0.0, 0.0, 200.0));
	AVandrelCreature* Target = Creature(TEXT("marsh_deer"), TEXT("Marsh Deer"), FVector(200.0, 0.0, 200.0));
	// A connection that was never sent the creature.
	Player.Controller->NetConnection = NewObject<UNetConnection>();
	const FString Warning = TEXT("claimed a swing target this zone never sent to it");

	Swing(Player, Target);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "target_gone");
	EXPECT_EQ(Text(Player.LastAttack().Detail), "your target is gone");
	Swing(Player, Target);
	// Index 1 is the count the page prints as act="swing"; the other entry has to stay at 0.
	EXPECT_EQ(GameMode->TargetState.UnsentClaims[1], 2);
	EXPECT_EQ(GameMode->TargetState.UnsentClaims[0], 0);
	// The claim is dropped before any sight trace is made.
	EXPECT_EQ(GameMode->TargetState.SightTraces, 0);
	EXPECT_EQ(Target->GetHealthFraction(), 1.0f);
	// The second claim fell inside the window of the first line, so it was counted but not logged.
	EXPECT_EQ(LinesContaining(Warning), 1);

	// Steps past the 10 s window, so the next claim may be logged again.
	Driver->StepSeconds(10.1, 0.1f);
	Swing(Player, Target);
	EXPECT_EQ(GameMode->TargetState.UnsentClaims[1], 3);
	EXPECT_EQ(LinesContaining(Warning), 2);
	// The one more is the second claim, which went unlogged.
	EXPECT_EQ(LinesContaining(TEXT("(1 more such claim(s) since the last line; at most one line per 10 s)")),
	          1);

	// A pawn the zone cannot resolve is gone too, and is not counted as unsent.
	FVandrelTargetChoice Unresolved;
	Unresolved.bChosen = true;
	GameMode->RequestAttack(Player.Controller, Unresolved);
	EXPECT_EQ(Reason(Player.LastAttack().Reason), "target_gone");
	EXPECT_EQ(GameMode->TargetState.UnsentClaims[1], 3);
	EXPECT_NE(Page().find("vandrel_zone_target_claims_unsent_total{region=\"dezazar\",act=\"swing\"} 3\n"),
	          std::string::npos);
	Player.Controller->NetConnection = nullptr;
}

TEST_F(VandrelZoneCombat, ABundleWithoutTheArcRowRefusesEverySwingAndThePageListsEveryWord)
{
	// A fresh page: every attack and cast word at 0, in its list's order.
	{
		// Taken before content is loaded or anyone joins, so a word at 0 shows that the page lists
		// it without its ever having happened.
		const std::string Fresh = Page();
		size_t At = 0;
		for (const FName& Word : VandrelCombat::AttackReasons())
		{
			const std::string Line =
			    "vandrel_zone_attack_refusals_total{region=\"dezazar\",reason=\"" + Reason(Word) + "\"} 0\n";
			// Each search starts at the previous hit, so a word that stands earlier on the page
			// than the one before it in the list is not found. This checks the order as well as
			// the presence.
			const size_t Found = Fresh.find(Line, At);
			ASSERT_NE(Found, std::string::npos) << Line;
			At = Found;
		}
		// The cast family is searched from the top again, since its place relative to the swings
		// is not what is tested here.
		At = 0;
		for (const FName& Word : VandrelCombat::CastReasons())
		{
			const std::string Line =
			    "vandrel_zone_cast_refusals_total{region=\"dezazar\",reason=\"" + Reason(Word) + "\"} 0\n";
			const size_t Found = Fresh.find(Line, At);
			ASSERT_NE(Found, std::string::npos) << Line;
			At = Found;
		}
		EXPECT_NE(Fresh.find("# TYPE vandrel_zone_casts_in_progress gauge\n"), std::string::npos);
	}

	// Reach and interval are given and only the arc is left out, so the refusal can come from
	// nothing else.
	LoadContent({{"combat_basic_attack_reach_m", "3"}, {"combat_basic_attack_interval_ms", "2000"}});
	FPlayer Player = Join(TEXT("c-1"), TEXT("savfolk"), FVector(0.0, 0.0, 200.0));
	Creature(TEXT("marsh_deer"), TEXT("Marsh Deer"), FVector(200.0, 0.0, 200.0));
	// Five refusals at one moment: each is answered and counted, while the missing row is logged
	// once.
	for (int32 Press = 0; Press < 5; ++Press)
	{
		Swing(Player);
		EXPECT_EQ(Reason(Player.LastAttack().Reason), "no_reach_row");
		EXPECT_EQ(Text(Player.LastAttack().Detail),
		          "this zone's content (version 7) carries no reach for a swing");
		// The interval is reported even when the swing is refused for another row.
		EXPECT_EQ(Player.LastAttack().IntervalMs, 2000);
	}
	EXPECT_EQ(LinesContaining(TEXT("carries no positive balance_config row combat_basic_attack_arc_degrees "
	                               "(reach: present, arc: absent)")),
	          1);
	const std::string After = Page();
	EXPECT_NE(
	    After.find("vandrel_zone_attack_refusals_total{region=\"dezazar\",reason=\"no_reach_row\"} 5\n"),
	    std::string::npos);
	// A row the content lacks is printed as 0 and not left off the page.
	EXPECT_NE(After.find("vandrel_zone_basic_attack_arc_degrees{region=\"dezazar\"} 0\n"), std::string::npos);
}

TEST_F(VandrelZoneCombat, ACastPaysItsCostStartsItsCooldownsAndIsHasted)
{
	// The bundle says 12000 ms of cooldown and the bar below 10200, so the answers show which of
	// the two rows the zone went by.
	LoadContent(SwingRows, {AbilityJson("ash_flare", "Ash Flare", "self", "stamina", 12000, 1800, "3.00")});
	FPlayer Player = Join(TEXT("c-1"), TEXT("askfolk"), FVector(0.0, 0.0, 200.0));
	GiveBar(Player,
	        {LoadoutRow(TEXT("ash_flare"), TEXT("Ash Flare"), SelfKind, Stamina, 20, 10200, 1800, 3.f)});
	*Player.Pawn->FindPool(Stamina) = 25.f;

	Press(Player, 0);
	ASSERT_EQ(Player.Listener->CastAnswers.size(), 1u);
	EXPECT_EQ(Reason(Player.LastCast().Reason), "insufficient_stamina");
	// The cost of 20 is a percentage of the full pool: 20 % of 150 stamina is 30. The 25 left
	// would have covered a flat 20.
	EXPECT_EQ(Text(Player.LastCast().Detail), "Not enough stamina (25 of 30)");
	EXPECT_EQ(Player.Pawn->GetPool(Stamina), 25.f);

	*Player.Pawn->FindPool(Stamina) = 30.f;
	// Read at the same clock value as the press, so the end of the cooldown can be worked out from
	// it below.
	const double StartedAt = FPlatformTime::Seconds();
	Press(Player, 0);
	const FVandrelCastAnswer Started = Player.LastCast();
	EXPECT_EQ(Started.Verdict, EVandrelCastVerdict::Started);
	EXPECT_EQ(Started.Attempt, 2);
	EXPECT_EQ(Started.Spent, 30);
	EXPECT_EQ(Started.PoolAfter, 0.f);
	EXPECT_EQ(Started.PoolMax, 150.f);
	EXPECT_EQ(Player.Pawn->GetPool(Stamina), 0.f);
	EXPECT_EQ(Started.CastTimeMs, 1800);
	// The bar's 10200 and not the bundle's 12000.
	EXPECT_EQ(Started.CooldownMs, 10200);
	EXPECT_EQ(Text(Started.Detail), "Casting Ash Flare (1.8 s)...");
	EXPECT_EQ(Started.Target, Player.Pawn);
	EXPECT_EQ(GameMode->CastState.CastTargetsSelf, 1);

	*Player.Pawn->FindPool(Stamina) = 150.f;
	// The pool was filled up again first, so a lack of stamina cannot be the reason and the
	// running cast must be.
	Press(Player, 0);
	EXPECT_EQ(Reason(Player.LastCast().Reason), "already_casting");
	EXPECT_EQ(Text(Player.LastCast().Detail), "Ash Flare is still being cast; one at a time");
	EXPECT_NE(GameMode->FindCast(Player.Controller), nullptr);

	// The landing timer ends the cast; the loadout's cooldown runs, not the bundle's.
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return GameMode->FindCast(Player.Controller) == nullptr; }, 200, 0.05f));
	EXPECT_GE(FPlatformTime::Seconds() - StartedAt, 1.8);
	Press(Player, 0);
	EXPECT_EQ(Reason(Player.LastCast().Reason), "on_cooldown");
	// The cooldown runs from the start of the cast and not from its landing: 10.2 s less about 1.8
	// s of casting leaves some 8.4 s, which the two bounds below allow for.
	const int32 Left = VandrelTime::MillisecondsUntil(StartedAt + 10.2, FPlatformTime::Seconds());
	EXPECT_EQ(Player.LastCast().RemainingMs, Left);
	EXPECT_EQ(Text(Player.LastCast().Detail), "Ash Flare is ready in " + std::to_string(Left) + " ms");
	EXPECT_GT(Left, 8000);
	EXPECT_LT(Left, 8500);

	// Haste 1.08 turns 1800 ms into 1666 ms and leaves the cooldown alone.
	FPlayer Hasted = Join(TEXT("c-2"), TEXT("askfolk"), FVector(0.0, 600.0, 200.0));
	GiveBar(Hasted,
	        {LoadoutRow(TEXT("ash_flare"), TEXT("Ash Flare"), SelfKind, Stamina, 20, 10200, 1800, 3.f)});
	FVandrelModifier Haste;
	Haste.Key = FName(TEXT("haste_scale"));
	Haste.Factor = 1.08f;
	// Lasts far longer than this test, so the haste cannot run out before the press.
	Haste.ExpiresAtSeconds = FPlatformTime::Seconds() + 60.0;
	Hasted.Pawn->AddModifier(Haste);
	Press(Hasted, 0);
	EXPECT_EQ(Hasted.LastCast().Verdict, EVandrelCastVerdict::Started);
	// The factor divides the cast time and the fraction is cut off: 1800 / 1.08 is 1666.67, which
	// rounding would have made 1667.
	EXPECT_EQ(Hasted.LastCast().CastTimeMs, 1666);
	EXPECT_EQ(Hasted.LastCast().CooldownMs, 10200);

	EXPECT_NE(Page().find("vandrel_zone_cast_refusals_total{region=\"dezazar\",reason=\"on_cooldown\"} 1\n"),
	          std::string::npos);
	// Index 1 counts refusals: insufficient_stamina, already_casting and on_cooldown. The two
	// casts that started are not among them.
	EXPECT_EQ(GameMode->CastState.CastResults[1], 3);
}

TEST_F(VandrelZoneCombat, MovementDeathAndDepartureEndACast)
{
	LoadContent(SwingRows,
	            {AbilityJson("ash_weave", "Ash Weave", "self", "weave", 1000, 3000, "3.00", "{}", true, 2000),
	             AbilityJson("ash_ward", "Ash Ward", "self", "weave", 0, 3000, "3.00")});
	FVandrelAbility Weaving =
	    LoadoutRow(TEXT("ash_weave"), TEXT("Ash Weave"), SelfKind, Weave, 10, 1000, 3000, 3.f);
	// LoadoutRow leaves these two unset, and the interruption below depends on the bar's row
	// carrying them.
	Weaving.bIsInterruptible = true;
	Weaving.InterruptLockoutMs = 2000;
	const FVandrelAbility Warding =
	    LoadoutRow(TEXT("ash_ward"), TEXT("Ash Ward"), SelfKind, Weave, 0, 0, 3000, 3.f);
	FPlayer Player = Join(TEXT("c-1"), TEXT("askfolk"), FVector(0.0, 0.0, 200.0));
	GiveBar(Player, {Weaving, Warding});
	const FVector Start = Player.Pawn->GetActorLocation();

	// Exactly at the limit, in three dimensions, the cast goes on.
	Press(Player, 0);
	ASSERT_EQ(Player.LastCast().Verdict, EVandrelCastVerdict::Started);
	// 10 % of 100 weave. The bundle's row has a cost of 20, so the bar's cost is the one paid.
	EXPECT_EQ(Player.LastCast().Spent, 10);
	// The square root of 60² + 80² is exactly 100, and it is reached only if height counts:
	// measured flat, the move would be 60.
	Player.Pawn->SetActorLocation(Start + FVector(60.0, 0.0, 80.0));
	// Long enough for more than one movement check at a quarter second each, so the cast is known
	// to have passed them.
	Driver->StepSeconds(0.6, 0.05f);
	EXPECT_NE(GameMode->FindCast(Player.Controller), nullptr);

	// Half a unit beyond it is interrupted within a quarter second, keeps its cost and locks weave out.
	Player.Pawn->SetActorLocation(Start + FVector(60.3, 0.0, 80.4));
	const size_t Answers = Player.Listener->CastAnswers.size();
	// Six steps of 0.05 s make 0.3 s, a little more than one check interval.
	ASSERT_TRUE(Driver->StepUntil([&] { return Player.Listener->CastAnswers.size() > Answers; }, 6, 0.05f));
	const FVandrelCastAnswer Interrupted = Player.LastCast();
	EXPECT_EQ(Interrupted.Verdict, EVandrelCastVerdict::Interrupted);
	EXPECT_EQ(Reason(Interrupted.Reason), "interrupted");
	EXPECT_EQ(Interrupted.Spent, 10);
	// For an interruption, the remaining time is the row's lockout of 2000 ms.
	EXPECT_EQ(Interrupted.RemainingMs, 2000);
	EXPECT_EQ(Text(Interrupted.Detail),
	          "Ash Weave was interrupted: you moved 100 units from where you began, and 100 is the limit");
	EXPECT_EQ(Player.Pawn->GetPool(Weave), 90.f);
	EXPECT_EQ(GameMode->FindCast(Player.Controller), nullptr);
	Driver->StepSeconds(1.1, 0.05f);
	// A different row, which was never cast and has no cooldown, so what refuses it is the lockout
	// brought on by Ash Weave.
	Press(Player, 1);
	EXPECT_EQ(Reason(Player.LastCast().Reason), "locked_out");
	// Index 2 counts interruptions; the test follows it to 3 through movement, death and
	// departure.
	EXPECT_EQ(GameMode->CastState.CastResults[2], 1);

	// A row that cannot be interrupted ignores movement and stops only at death.
	Driver->StepSeconds(1.0, 0.05f);
	Press(Player, 1);
	ASSERT_EQ(Player.LastCast().Verdict, EVandrelCastVerdict::Started);
	// 50 m away, far beyond the limit that ended the first cast.
	Player.Pawn->SetActorLocation(Start + FVector(5000.0, 0.0, 0.0));
	Driver->StepSeconds(0.6, 0.05f);
	EXPECT_NE(GameMode->FindCast(Player.Controller), nullptr);
	Player.Pawn->Revive(0.0);
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return GameMode->FindCast(Player.Controller) == nullptr; }, 6, 0.05f));
	EXPECT_EQ(Text(Player.LastCast().Detail), "Ash Ward was interrupted: you died");
	// This row has no lockout, so its interruption leaves no time to wait.
	EXPECT_EQ(Player.LastCast().RemainingMs, 0);
	EXPECT_EQ(GameMode->CastState.CastResults[2], 2);

	// Leaving mid-cast counts interrupted, answers nothing and leaves no cast in progress.
	FPlayer Leaver = Join(TEXT("c-2"), TEXT("askfolk"), FVector(0.0, 600.0, 200.0));
	GiveBar(Leaver, {Warding});
	Press(Leaver, 0);
	// Refused, as the first cast is still running, but it takes attempt number 2. That lets the
	// log check below tell whether the departure names the running cast's attempt or the latest
	// one.
	Press(Leaver, 0);
	ASSERT_EQ(Leaver.Listener->CastAnswers.size(), 2u);
	GameMode->Logout(Leaver.Controller);
	EXPECT_EQ(GameMode->CastState.CastResults[2], 3);
	EXPECT_EQ(Leaver.Listener->CastAnswers.size(), 2u);
	EXPECT_NE(Page().find("vandrel_zone_casts_in_progress{region=\"dezazar\"} 0\n"), std::string::npos);
	EXPECT_EQ(LinesContaining(TEXT("the cast of ash_ward (attempt 2) was interrupted by its player leaving")),
	          0);
	EXPECT_EQ(LinesContaining(TEXT("the cast of ash_ward (attempt 1) was interrupted by its player leaving")),
	          1);
	// Runs past the 3 s cast time, so a landing timer left behind by the departure would show up
	// as a third answer.
	Driver->StepSeconds(3.5, 0.05f);
	EXPECT_EQ(Leaver.Listener->CastAnswers.size(), 2u);

	// Back again, attempts count from 1.
	GiveBar(Leaver, {Warding});
	Press(Leaver, 0);
	EXPECT_EQ(Leaver.LastCast().Attempt, 1);
	EXPECT_EQ(Leaver.LastCast().Verdict, EVandrelCastVerdict::Started);
}

TEST_F(VandrelZoneCombat, TargetsAreResolvedByTheirKind)
{
	LoadContent(SwingRows,
	            {AbilityJson("loose_arrow", "Loose Arrow", "enemy", "focus", 0, 500, "40.00"),
	             AbilityJson("ash_mend", "Ash Mend", "ally", "focus", 0, 500, "10.00"),
	             AbilityJson("ash_bind", "Ash Bind", "enemy", "focus", 0, 500, "10.00", "{\"binds\": true}"),
	             AbilityJson("ash_old", "Ash Old", "self", "focus", 0, 500, "10.00", "{\"duration_s\": 3}"),
	             AbilityJson("ash_rain", "Ash Rain", "ground", "focus", 0, 500, "8.00")});
	// These rows cost nothing and name no resource, so no refusal here can come from a pool, and
	// the sheet needs no focus.
	FVandrelAbility Binding =
	    LoadoutRow(TEXT("ash_bind"), TEXT("Ash Bind"), Enemy, NAME_None, 0, 0, 500, 10.f);
	// A yes-or-no effect goes among the flags and a number among the numbers, matching the JSON of
	// the two bundle rows.
	Binding.EffectFlags.Add(FName(TEXT("binds")), true);
	FVandrelAbility Old = LoadoutRow(TEXT("ash_old"), TEXT("Ash Old"), SelfKind, NAME_None, 0, 0, 500, 10.f);
	Old.EffectNumbers.Add(FName(TEXT("duration_s")), 3.0);
	FPlayer Caster = Join(TEXT("c-1"), TEXT("savfolk"), FVector(0.0, 0.0, 200.0));
	GiveBar(
	    Caster,
	    {LoadoutRow(TEXT("loose_arrow"), TEXT("Loose Arrow"), Enemy, NAME_None, 0, 0, 500, 40.f),
	     LoadoutRow(TEXT("ash_mend"), TEXT("Ash Mend"), Ally, NAME_None, 0, 0, 500, 10.f), Binding, Old,
	     LoadoutRow(TEXT("ash_rain"), TEXT("Ash Rain"), FName(TEXT("ground")), NAME_None, 0, 0, 500, 8.f)});

	// An enemy 41 m away is out of a 40 m range and costs no trace; the nearer one is not taken.
	AVandrelCreature* Far = Creature(TEXT("bog_wolf"), TEXT("Bog Wolf"), FVector(4100.0, 0.0, 200.0));
	Creature(TEXT("marsh_deer"), TEXT("Marsh Deer"), FVector(1000.0, 0.0, 200.0));
	Press(Caster, 0, Far);
	EXPECT_EQ(Reason(Caster.LastCast().Reason), "out_of_range");
	EXPECT_NE(Text(Caster.LastCast().Detail).find("41.0 m away; Loose Arrow reaches 40.0 m"),
	          std::string::npos)
	    << Text(Caster.LastCast().Detail);
	EXPECT_EQ(GameMode->TargetState.SightTraces, 0);
	EXPECT_EQ(GameMode->FindCast(Caster.Controller), nullptr);

	// An ally cast with nothing chosen goes to the friend at 6 m, not the stranger at 3 m.
	FPlayer Friend = Join(TEXT("c-2"), TEXT("rotfolk"), FVector(600.0, 0.0, 200.0));
	Join(TEXT("c-3"), TEXT("askfolk"), FVector(0.0, 300.0, 200.0));
	Press(Caster, 1);
	EXPECT_EQ(Caster.LastCast().Verdict, EVandrelCastVerdict::Started);
	EXPECT_EQ(Caster.LastCast().Target, Friend.Pawn);
	EXPECT_TRUE(Caster.LastCast().bSoftTarget);
	EXPECT_EQ(GameMode->CastState.CastTargetsSoft, 1);
	// Waits for the landing, since a press during a cast would be answered already_casting.
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return GameMode->FindCast(Caster.Controller) == nullptr; }, 60, 0.05f));

	// Chosen at a player of the other side, an ally cast goes to the caster; a ground cast aims
	// its range ahead, dropped onto the floor (the deer 10 m ahead is out of its way).
	FPlayer Stranger = Join(TEXT("c-4"), TEXT("askfolk"), FVector(-300.0, 0.0, 200.0));
	Press(Caster, 1, Stranger.Pawn);
	EXPECT_EQ(Caster.LastCast().Verdict, EVandrelCastVerdict::Started);
	EXPECT_EQ(Caster.LastCast().Target, Caster.Pawn);
	// Falling back to the caster is not the zone picking a nearby target, so it is not marked
	// soft.
	EXPECT_FALSE(Caster.LastCast().bSoftTarget);
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return GameMode->FindCast(Caster.Controller) == nullptr; }, 60, 0.05f));
	Press(Caster, 4);
	ASSERT_EQ(Caster.LastCast().Verdict, EVandrelCastVerdict::Started);
	// Points into the zone's record of the running cast, so it is read before the clock moves on
	// and the cast lands.
	const FVandrelZoneCast* Aimed = GameMode->FindCast(Caster.Controller);
	ASSERT_NE(Aimed, nullptr);
	EXPECT_TRUE(Aimed->bHasGroundPoint);
	// The range of 8 m is 800 units along +X, where the caster faces. The height drops from the
	// caster's 200 to the floor at 0.
	EXPECT_NEAR(Aimed->GroundPoint.X, 800.0, 0.01);
	EXPECT_NEAR(Aimed->GroundPoint.Y, 0.0, 0.01);
	EXPECT_NEAR(Aimed->GroundPoint.Z, 0.0, 0.01);
	EXPECT_EQ(Caster.LastCast().Target, nullptr);
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return GameMode->FindCast(Caster.Controller) == nullptr; }, 60, 0.05f));

	// A refused key and a key outside the vocabulary: effect_not_built, counted at every
	// press, the unknown key warned once per ability.
	for (int32 Press2 = 0; Press2 < 2; ++Press2)
	{
		// The effect key binds is one the zone knows and refuses, so it is counted under its own
		// name and causes no warning.
		Press(Caster, 2);
		EXPECT_EQ(Reason(Caster.LastCast().Reason), "effect_not_built");
		EXPECT_EQ(Text(Caster.LastCast().Detail), "Ash Bind is not built yet in this zone");
		// The effect key duration_s is not in the vocabulary, so it is counted under the shared
		// label unknown_to_this_build and its name appears in the log alone.
		Press(Caster, 3);
		EXPECT_EQ(Reason(Caster.LastCast().Reason), "effect_not_built");
	}
	EXPECT_EQ(
	    LinesContaining(TEXT("ability ash_old carries effect key(s) duration_s outside the vocabulary")), 1);
	EXPECT_EQ(LinesContaining(TEXT("ability ash_bind carries")), 0);
	// Two rounds of two refused abilities give 2 for each key and 4 effect_not_built refusals. The
	// one soft cast target is the friend.
	const std::string Metrics = Page();
	for (const char* Line :
	     {"vandrel_zone_cast_effects_not_interpreted_total{region=\"dezazar\",key=\"binds\"} 2\n",
	      "vandrel_zone_cast_effects_not_interpreted_total{region=\"dezazar\",key=\"unknown_to_this_build\"} "
	      "2\n",
	      "vandrel_zone_cast_refusals_total{region=\"dezazar\",reason=\"effect_not_built\"} 4\n",
	      "vandrel_zone_targets_total{region=\"dezazar\",act=\"cast\",source=\"soft\"} 1\n",
	      "vandrel_zone_soft_target_arc_degrees{region=\"dezazar\"} 60.0\n"})
	{
		EXPECT_NE(Metrics.find(Line), std::string::npos) << Line;
	}
}

TEST_F(VandrelZoneCombat, ACastWhoseControllerIsGoneIsDroppedByTheNextCheck)
{
	LoadContent(SwingRows, {AbilityJson("ash_ward", "Ash Ward", "self", "weave", 0, 3000, "3.00")});
	FPlayer Player = Join(TEXT("c-1"), TEXT("askfolk"), FVector(0.0, 0.0, 200.0));
	FPlayer Staying = Join(TEXT("c-2"), TEXT("askfolk"), FVector(0.0, 400.0, 200.0));
	const FVandrelAbility Warding =
	    LoadoutRow(TEXT("ash_ward"), TEXT("Ash Ward"), SelfKind, Weave, 0, 0, 3000, 3.f);
	GiveBar(Player, {Warding});
	GiveBar(Staying, {Warding});
	Press(Player, 0);
	Press(Staying, 0);
	ASSERT_EQ(GameMode->CastState.Casts.Num(), 2);

	// A record left behind by a controller that is gone (its departure already ran):
	// the next check of any cast finds it, drops it unanswered and counts nothing.
	const FVandrelPlayerKey Stale(Player.Controller);
	// A copy: destroying the controller takes the original record away, and this one is put back
	// afterwards.
	const FVandrelZoneCast Left = *GameMode->FindCast(Player.Controller);
	Player.Controller->Destroy();
	ASSERT_FALSE(Stale.IsValid());
	GameMode->CastState.Casts.Add(Stale, Left);
	ASSERT_EQ(GameMode->CastState.Casts.Num(), 2);
	// Read after the controller was destroyed, so whatever its departure counted is already
	// included.
	const int64 Interrupted = GameMode->CastState.CastResults[2];
	// Calls the check directly with the stale key in place of waiting for its timer.
	GameMode->InterruptCast(Stale);
	EXPECT_EQ(GameMode->CastState.Casts.Num(), 1);
	EXPECT_NE(GameMode->FindCast(Staying.Controller), nullptr);
	EXPECT_EQ(GameMode->CastState.CastResults[2], Interrupted);
	// The listener is an object of its own and can still be read; the one answer is the start of
	// the cast.
	EXPECT_EQ(Player.Listener->CastAnswers.size(), 1u);
	// Long enough for another check, to show that the remaining cast still passes its own after
	// the clean-up.
	Driver->StepSeconds(0.3, 0.05f);
	EXPECT_NE(GameMode->FindCast(Staying.Controller), nullptr);
	EXPECT_NE(Page().find("vandrel_zone_casts_in_progress{region=\"dezazar\"} 1\n"), std::string::npos);
}

TEST_F(VandrelZoneCombat, AFloodOfRefusalsIsLoggedAtLogOnlyTenTimesAWindow)
{
	LoadContent(SwingRows);
	FPlayer Player = Join(TEXT("c-1"), TEXT("savfolk"), FVector(0.0, 0.0, 200.0));
	// Puts the next swing a minute off, so every press is too_soon, including the one made after
	// the 10.1 s step.
	GameMode->SwingState.NextSwingAt.Add(FVandrelPlayerKey(Player.Controller),
	                                     FPlatformTime::Seconds() + 60.0);
	for (int32 Press = 0; Press < 12; ++Press)
	{
		Swing(Player);
	}
	// Every press is answered and counted; only the first ten lines are at Log.
	EXPECT_EQ(Player.Listener->Attacks.size(), 12u);
	EXPECT_EQ(VandrelZone::ReadCount(GameMode->SwingState.AttackRefusals, FName(TEXT("too_soon"))), 12);
	// The controller's name with the attempt picks out the refusal lines of this player.
	const FString Refused = Player.Controller->GetName() + TEXT(" (attempt ");
	int32 AtLog = 0;
	int32 AtVerbose = 0;
	for (const FString& Line : Log.GetLines())
	{
		if (Line.Contains(Refused) && Line.Contains(TEXT("refused: too_soon")))
		{
			// A matching line without the Verbose prefix is counted as one at Log.
			++(Line.StartsWith(TEXT("LogVandrelServer: Verbose: ")) ? AtVerbose : AtLog);
		}
	}
	EXPECT_EQ(AtLog, 10);
	EXPECT_EQ(AtVerbose, 2);

	// The next window's first line says how many went quiet.
	Driver->StepSeconds(10.1, 0.1f);
	Swing(Player);
	EXPECT_EQ(LinesContaining(TEXT("(attempt 13) refused: too_soon")), 1);
	// Twelve refusals less the ten logged leave 2.
	EXPECT_EQ(LinesContaining(TEXT("(2 more refusal line(s) of this player went at Verbose)")), 1);
}

TEST_F(VandrelZoneCombat, RequestsThroughAnythingButTheGameControllerAreAnsweredNothing)
{
	LoadContent(SwingRows);
	// The engine's plain controller class, which has none of the delegates an answer is sent
	// through.
	APlayerController* Foreign = World->SpawnActor<APlayerController>();
	GameMode->RequestAttack(Foreign, FVandrelTargetChoice());
	GameMode->RequestAttack(nullptr, FVandrelTargetChoice());
	GameMode->RequestCast(Foreign, 0, FVandrelTargetChoice());
	// A request that cannot be answered takes no attempt number and leaves no entry under a
	// controller that will not come back for it.
	EXPECT_TRUE(GameMode->SwingState.AttackAttempts.IsEmpty());
	EXPECT_TRUE(GameMode->CastState.CastAttempts.IsEmpty());
	// The swing and the cast share one said-once line: the swing came first and used it, though
	// the cast is still logged in a line of its own below.
	EXPECT_EQ(
	    LinesContaining(TEXT("which is not a AVandrelPlayerController; nothing can be answered (said once at "
	                         "Error; later ones at Verbose)")),
	    1);
	EXPECT_EQ(LinesContaining(TEXT("a cast of slot 0 was requested through")), 1);
}

TEST_F(VandrelZoneCombat, ThePageAZoneWritesCountsItsSwingsAndCasts)
{
	const std::filesystem::path Pages = Folder / "textfile";
	std::filesystem::create_directories(Pages);
	// Starts the zone a second time, now with a directory to write its page to; the one SetUp
	// started had none configured.
	ASSERT_NE(StartZone(IniSection("/Script/VandrelServer.VandrelGameMode",
	                               {{"MetricsDirectory", Pages.string()}})),
	          nullptr);
	// Fetched again, as the pointer taken in SetUp belongs to the zone that was started before.
	Content = Client<UVandrelContentClient>();
	LoadContent(SwingRows, {AbilityJson("ash_flare", "Ash Flare", "self", "stamina", 0, 500, "3.00")});
	FPlayer Player = Join(TEXT("c-1"), TEXT("askfolk"), FVector(0.0, 0.0, 200.0));
	GiveBar(Player, {LoadoutRow(TEXT("ash_flare"), TEXT("Ash Flare"), SelfKind, Stamina, 20, 0, 500, 3.f)});
	Creature(TEXT("marsh_deer"), TEXT("Marsh Deer"), FVector(200.0, 0.0, 200.0));

	// Two swings land around one that comes too soon; a cast starts between
	// one refused while it runs and one its pool cannot pay for.
	Swing(Player);
	// Comes at the same moment as the first swing, so it is the one refused as too_soon.
	Swing(Player);
	Press(Player, 0);
	Press(Player, 0);
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return GameMode->FindCast(Player.Controller) == nullptr; }, 40, 0.05f));
	// With the 0.5 s cast before it, at least 2.1 s have passed, so the swing interval is over.
	Driver->StepSeconds(1.6, 0.05f);
	Swing(Player);
	*Player.Pawn->FindPool(Stamina) = 10.f;
	// The pool was set to 10 and the cast costs 30, 20 % of 150, so it is refused. The row has no
	// cooldown that could refuse it first.
	Press(Player, 0);
	ASSERT_EQ(Player.Listener->Attacks.size(), 3u);
	// The four are started, already_casting, landed and insufficient_stamina.
	ASSERT_EQ(Player.Listener->CastAnswers.size(), 4u) << "the landing answers too";
	EXPECT_EQ(Reason(Player.LastCast().Reason), "insufficient_stamina");

	// One pump writes the page to the directory, so the file can be read straight away.
	ASSERT_TRUE(GameMode->PumpZone());
	const std::string Written = ReadText((Pages / "vandrel-zone-dezazar.prom").string());
	// The expected lines include words that never happened, which have to be in the file at 0.
	for (const char* Line :
	     {"vandrel_zone_attacks_total{region=\"dezazar\",result=\"landed\"} 2\n",
	      "vandrel_zone_attacks_total{region=\"dezazar\",result=\"killed\"} 0\n",
	      "vandrel_zone_attack_refusals_total{region=\"dezazar\",reason=\"too_soon\"} 1\n",
	      "vandrel_zone_attack_refusals_total{region=\"dezazar\",reason=\"no_target\"} 0\n",
	      "vandrel_zone_casts_total{region=\"dezazar\",result=\"landed\"} 1\n",
	      "vandrel_zone_casts_total{region=\"dezazar\",result=\"refused\"} 2\n",
	      "vandrel_zone_casts_total{region=\"dezazar\",result=\"interrupted\"} 0\n",
	      "vandrel_zone_cast_refusals_total{region=\"dezazar\",reason=\"already_casting\"} 1\n",
	      "vandrel_zone_cast_refusals_total{region=\"dezazar\",reason=\"insufficient_stamina\"} 1\n",
	      "vandrel_zone_cast_refusals_total{region=\"dezazar\",reason=\"on_cooldown\"} 0\n",
	      "vandrel_zone_targets_total{region=\"dezazar\",act=\"swing\",source=\"soft\"} 2\n",
	      "vandrel_zone_targets_total{region=\"dezazar\",act=\"cast\",source=\"self\"} 1\n",
	      "vandrel_zone_casts_in_progress{region=\"dezazar\"} 0\n"})
	{
		EXPECT_NE(Written.find(Line), std::string::npos) << Line << Written;
	}
	// The page keeps the families' order: swings before casts.
	EXPECT_LT(Written.find("vandrel_zone_attack_refusals_total{"), Written.find("vandrel_zone_casts_total{"));
	// No temporary file may be left beside the finished page.
	EXPECT_FALSE(std::filesystem::exists(Pages / "vandrel-zone-dezazar.prom.tmp"));
}
} // namespace

// The local back-end's own content, read the way the zone reads a bundle:
// every ability it ships carries only keys the zone interprets or counts, and
// each lands something when cast by the zone's rules -- damage on the creature
// it is aimed at, healing, or a timed modifier on its caster.
TEST_F(VandrelZoneCombat, EveryAbilityTheBackEndShipsLandsSomething)
{
	const std::string Bundle = ReadText(VANDREL_PROJECT_DIR "/backend/content/bundle.json");
	ASSERT_FALSE(Bundle.empty());
	// Takes the place of LoadContent, which would bring in the fixture bundle; the version is
	// therefore checked to be positive and not to be 7.
	VandrelContent::ParseBundle(*Content, Utf(Bundle));
	ASSERT_GT(Content->GetContentVersion(), 0);
	// Names just the caster's own people and faction, as no other player joins.
	Content->ParseCreationCatalogue(TEXT(R"({"peoples":[{"id":"savfolk","faction_id":"marsh"}],)"
	                                     R"("callings":[{"id":"vaktare"}]})"));
	std::vector<FVandrelAbility> Rows;
	for (const auto& Entry : Content->GetAbilities())
	{
		// The order in which the abilities are walked becomes their slot number, so Rows[SlotNo]
		// below is the ability that is pressed.
		Rows.push_back(Entry.Value);
		for (const FName& Key : VandrelAbility::EffectKeysOf(Entry.Value))
		{
			const EVandrelEffectKeyPolicy Policy = VandrelAbility::EffectKeyPolicy(Key);
			// A key that is refused or unknown fails here by name, which says more than the
			// effect_not_built its cast would be answered with.
			EXPECT_TRUE(Policy == EVandrelEffectKeyPolicy::Interpreted ||
			            Policy == EVandrelEffectKeyPolicy::Counted)
			    << Reason(Entry.Key) << " carries " << Reason(Key);
		}
	}
	ASSERT_FALSE(Rows.empty());

	FPlayer Caster = Join(TEXT("c-1"), TEXT("savfolk"), FVector(0.0, 0.0, 200.0));
	// Replaces the sheet from Join, which has no focus and less weave, so that abilities drawing
	// on any of the three pools can be paid for.
	Caster.Pawn->SetStats({{FName(TEXT("health")), 100.f},
	                       {FName(TEXT("damage")), 12.f},
	                       {FName(TEXT("stamina")), 150.f},
	                       {FName(TEXT("focus")), 150.f},
	                       {FName(TEXT("weave")), 150.f}});
	GiveBar(Caster, Rows);
	// 10 m ahead: past every shipped minimum range, inside every reach and arc.
	AVandrelCreature* Wolf = Creature(TEXT("myrvarg"), TEXT("Mire wolf"), FVector(1000.0, 0.0, 200.0));
	for (size_t SlotNo = 0; SlotNo < Rows.size(); ++SlotNo)
	{
		const FVandrelAbility& Row = Rows[SlotNo];
		// Past the last cast's global cooldown, hurt so a heal has room, no modifier left.
		const double Ready = FPlatformTime::Seconds() + 1.5;
		// Ready is fixed before the wait. The limit of 200 steps is 10 s, well over the 1.5 s
		// needed.
		ASSERT_TRUE(Driver->StepUntil([&] { return FPlatformTime::Seconds() >= Ready; }, 200, 0.05f));
		Caster.Pawn->Revive(0.5);
		Caster.Pawn->ClearModifiers();
		const size_t AnswersBefore = Caster.Listener->CastAnswers.size();
		// Only an enemy ability is aimed at the wolf; the others go out with nothing chosen and
		// find their target by their kind.
		Press(Caster, static_cast<int32>(SlotNo), Row.TargetKind == Enemy ? Wolf : nullptr);
		ASSERT_TRUE(
		    Driver->StepUntil([&] { return GameMode->FindCast(Caster.Controller) == nullptr; }, 200, 0.05f));
		// Fatal on purpose: without a new answer, LastCast would give the previous ability's
		// result, or find no answer at all on the first pass.
		ASSERT_GT(Caster.Listener->CastAnswers.size(), AnswersBefore) << Reason(Row.Id);
		const FVandrelCastAnswer& Answer = Caster.LastCast();
		EXPECT_EQ(Answer.Verdict, EVandrelCastVerdict::Landed)
		    << Reason(Row.Id) << ": " << Reason(Answer.Reason) << " -- " << Text(Answer.Detail);
		bool bModified = false;
		for (const FVandrelModifier& Modifier : Caster.Pawn->GetModifiers().Entries)
		{
			// The source ties a modifier to the ability just cast, so one from elsewhere does not
			// pass for its effect.
			bModified = bModified || Modifier.SourceId == Row.Id;
		}
		EXPECT_TRUE(Answer.Damage > 0.f || Answer.Healing > 0.f || bModified)
		    << Reason(Row.Id) << " landed nothing: " << Text(Answer.Detail);
	}
}
