// Hunting creatures: the decision of a frame from its facts, the numbers a
// row must carry, and, on the marsh test map under the test driver, a pack
// hunter that notices, chases, bites at its interval, leashes and walks home,
// turns on whoever hits it while idle, and leaves the hunters' gauge when it
// goes; the four hunter families of the metrics page.

#include "EngineUtils.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/DamageType.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "VandrelAggression.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelHunterComponent.h"
#include "VandrelHunters.h"
#include "VandrelMarshContent.h"
#include "VandrelPlayerState.h"
#include "VandrelRespawn.h"
#include "VandrelZoneWorld.h"

namespace
{
using namespace VandrelMarsh;

// The same numbers as Wolf() below, in the form a bundle carries them. The interval is in
// milliseconds here and becomes 2 s in the profile. The zone tests count on these values: 5 health
// a bite, a notice at 900 and a leash at 3000, so a change here has to be followed in their
// expected numbers and log lines.
const std::string Hunter = R"({"health": 120, "damage": 5, "attack_interval_ms": 2000, "speed": 550, )"
                           R"("aggro_uu": 900, "leash_uu": 3000, "attack_reach_uu": 150})";

// A finished profile for the pure decision test, so that test needs neither a bundle nor a world.
// Its interval is already in seconds.
FVandrelHuntProfile Wolf()
{
	FVandrelHuntProfile Profile;
	Profile.AggroUu = 900.f;
	Profile.LeashUu = 3000.f;
	Profile.ReachUu = 150.f;
	Profile.IntervalSeconds = 2.f;
	Profile.Damage = 5.f;
	return Profile;
}

// Each case is one call of DecideHunt on a hand-made situation, with no state carried from one
// case to the next. The cases sit in pairs on both sides of a limit: 900 and 901 for noticing, 150
// and 151 for biting, 3000 and 3001 for the leash. The lower value of each pair shows that the
// limit itself still belongs to the near side.
TEST(VandrelHunt, TheDecisionOfAFrameFollowsThePhaseAndTheDistancesOnTheGround)
{
	// The rows below fill this struct by position, so a field added or moved here means touching
	// the rows as well. Target is read together with bValid and bAlive, and Candidate together
	// with bCandidate; where a flag is false the row just passes the origin.
	struct FCase
	{
		const char* Name;
		EVandrelHuntPhase Phase;
		FVector Creature;
		bool bValid;
		bool bAlive;
		FVector Target;
		bool bCandidate;
		FVector Candidate;
		double Now;
		double NextBiteAt;
		EVandrelHuntPhase Expected;
		bool bNoticed;
		bool bBite;
		// Why a hunt ended in this frame: 0 for no end, 1 past the leash, 2 target dead, 3 target
		// gone. HuntEndWord turns the same numbers into words in the next test.
		uint8 End;
		// Whether the creature should walk this frame. A hunter within reach stands still, both
		// when it bites and when it waits for its next bite.
		bool bMoves;
	};
	using enum EVandrelHuntPhase;
	const FVector O = FVector::ZeroVector;
	// Distances are measured on the ground. In the first row the candidate is 900 away and 300 up,
	// about 949 in a straight line, and is noticed all the same.
	const FCase Cases[] = {
	    {"notices at 900, 300 above", Idle, O, false, false, O, true, FVector(900, 0, 300), 0, 0, Chasing,
	     true, false, 0, true},
	    {"901 is not noticed", Idle, O, false, false, O, true, FVector(0, 901, 0), 0, 0, Idle, false, false,
	     0, false},
	    {"nobody", Idle, O, false, false, O, false, O, 0, 0, Idle, false, false, 0, false},
	    {"chases at 600", Chasing, O, true, true, FVector(600, 0, 0), false, O, 0, 0, Chasing, false, false,
	     0, true},
	    {"bites at 150 with a free clock", Chasing, O, true, true, FVector(150, 0, 0), false, O, 100, 0,
	     Chasing, false, true, 0, false},
	    {"waits before its time", Chasing, O, true, true, FVector(150, 0, 0), false, O, 100, 101, Chasing,
	     false, false, 0, false},
	    {"bites at its time", Chasing, O, true, true, FVector(150, 0, 0), false, O, 101, 101, Chasing, false,
	     true, 0, false},
	    {"chases at 151", Chasing, O, true, true, FVector(151, 0, 0), false, O, 100, 0, Chasing, false, false,
	     0, true},
	    {"3000 from home holds", Chasing, FVector(3000, 0, 0), true, true, FVector(3400, 0, 0), false, O, 0,
	     0, Chasing, false, false, 0, true},
	    {"3001 from home leashes", Chasing, FVector(3001, 0, 0), true, true, FVector(3100, 0, 0), false, O, 0,
	     0, Returning, false, false, 1, true},
	    {"the leash is the creature's, not the player's", Chasing, O, true, true, FVector(3500, 0, 0), false,
	     O, 0, 0, Chasing, false, false, 0, true},
	    {"a dead target", Chasing, FVector(10, 0, 0), true, false, FVector(110, 0, 0), false, O, 0, 0,
	     Returning, false, false, 2, true},
	    {"a target that left", Chasing, FVector(5000, 0, 0), false, false, O, false, O, 0, 0, Returning,
	     false, false, 3, true},
	    {"returning notices nobody", Returning, FVector(2000, 0, 0), false, false, O, true,
	     FVector(2050, 0, 0), 0, 0, Returning, false, false, 0, true},
	    {"home again", Returning, FVector(42, 0, 0), false, false, O, false, O, 0, 0, Idle, false, false, 0,
	     false},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelHuntSituation Situation;
		Situation.Phase = Case.Phase;
		Situation.CreatureLocation = Case.Creature;
		// The last case stands exactly 42 from home and must turn idle without a further step, so
		// the tolerance includes its own limit. The situation is given no home here; the cases are
		// laid out around the origin as home.
		Situation.HomeTolerance = 42.f;
		Situation.bTargetValid = Case.bValid;
		Situation.bTargetAlive = Case.bAlive;
		Situation.TargetLocation = Case.Target;
		Situation.bCandidate = Case.bCandidate;
		Situation.CandidateLocation = Case.Candidate;
		Situation.Now = Case.Now;
		Situation.NextBiteAt = Case.NextBiteAt;
		const FVandrelHuntDecision Decision = VandrelAggression::DecideHunt(Wolf(), Situation);
		EXPECT_EQ(Decision.Phase, Case.Expected) << Case.Name;
		EXPECT_EQ(Decision.bNoticed, Case.bNoticed) << Case.Name;
		EXPECT_EQ(Decision.bBite, Case.bBite) << Case.Name;
		EXPECT_EQ(Decision.End, Case.End) << Case.Name;
		// Compared as a yes or no first, because the direction is worth checking only in the cases
		// that move.
		EXPECT_EQ(!Decision.Move.IsNearlyZero(), Case.bMoves) << Case.Name;
		if (Case.bMoves)
		{
			// The step stays flat even towards a candidate 300 up, and has length one, so height
			// neither lifts the creature nor shortens its stride.
			EXPECT_EQ(Decision.Move.Z, 0.0) << Case.Name;
			EXPECT_NEAR(Decision.Move.Size(), 1.0, 1e-6) << Case.Name;
			// Where the step should point. An ended hunt or a return leads home, a fresh notice
			// leads to the candidate, and otherwise it goes to the target. The order matters: in
			// the dead target case the creature is at 10 and the target at 110, so the right step
			// is back towards the origin, away from the target.
			const FVector Towards = Case.End != 0 || Case.Phase == Returning ? FVector::ZeroVector
			                        : Case.bNoticed                          ? Case.Candidate
			                                                                 : Case.Target;
			const FVector Expected = VandrelAggression::FlatDirection(Case.Creature, Towards);
			EXPECT_NEAR((Decision.Move - Expected).Size(), 0.0, 1e-6) << Case.Name << ": straight at it";
		}
	}
	// Two points straight above one another have no direction on the ground. The result must be
	// the zero vector and not a division by a zero length.
	EXPECT_EQ(VandrelAggression::FlatDirection(FVector(1, 1, 0), FVector(1, 1, 500)), FVector::ZeroVector);
}

TEST(VandrelHunt, APackHunterNeedsEveryNumberAndAnyOtherProfileHuntsNothing)
{
	const TMap<FName, float> Full = {{FName(TEXT("health")), 120.f},
	                                 {FName(TEXT("damage")), 5.f},
	                                 {FName(TEXT("attack_interval_ms")), 2000.f},
	                                 {FName(TEXT("speed")), 550.f},
	                                 {FName(TEXT("aggro_uu")), 900.f},
	                                 {FName(TEXT("leash_uu")), 3000.f},
	                                 {FName(TEXT("attack_reach_uu")), 150.f}};
	// Stands in for the stats of a creature row. An absent key reads as 0, just as a key published
	// as 0 does, so the profile reader meets both as a number that is not positive. The inner
	// lambda holds the table by reference, so the table must outlive it; here both tables are
	// locals of the test.
	const auto Reader = [](const TMap<FName, float>& Stats)
	{
		return [&Stats](FName Key)
		{
			const float* Value = Stats.Find(Key);
			return Value != nullptr ? *Value : 0.f;
		};
	};
	FVandrelHuntProfile Profile;
	FString Reason;
	EXPECT_TRUE(
	    UVandrelHunterComponent::HasHuntProfile(FName(TEXT("pack_hunter")), Reader(Full), Profile, Reason));
	// 2000 ms from the row arrive as 2 s.
	EXPECT_FLOAT_EQ(Profile.IntervalSeconds, 2.f);
	EXPECT_EQ(Profile.ReachUu, 150.f);
	EXPECT_EQ(Profile.AggroUu, 900.f);
	EXPECT_EQ(Profile.LeashUu, 3000.f);
	EXPECT_EQ(Profile.Damage, 5.f);
	EXPECT_TRUE(Reason.IsEmpty());

	// These two calls pass the full numbers, so the profile name alone causes the refusal. An
	// empty name is written as (none) in the reason.
	EXPECT_FALSE(UVandrelHunterComponent::HasHuntProfile(FName(TEXT("flee")), Reader(Full), Profile, Reason));
	EXPECT_EQ(Reason, TEXT("its ai_profile is 'flee', not 'pack_hunter'"));
	EXPECT_FALSE(UVandrelHunterComponent::HasHuntProfile(NAME_None, Reader(Full), Profile, Reason));
	EXPECT_EQ(Reason, TEXT("its ai_profile is '(none)', not 'pack_hunter'"));

	// One number is taken out and another is set to 0, since Add on a key already in the map
	// replaces its value. The reason must name both, which shows that the reader does not stop at
	// the first one lacking.
	TMap<FName, float> Lacking = Full;
	Lacking.Remove(FName(TEXT("attack_reach_uu")));
	Lacking.Add(FName(TEXT("speed")), 0.f);
	EXPECT_FALSE(UVandrelHunterComponent::HasHuntProfile(FName(TEXT("pack_hunter")), Reader(Lacking), Profile,
	                                                     Reason));
	EXPECT_EQ(Reason, TEXT("creatures.stats carries no positive attack_reach_uu, speed"));
	// Profile was filled with 900 and 5 by the successful read above, so the zeros show that a
	// refused read clears it.
	EXPECT_EQ(Profile.AggroUu, 0.f) << "no half-read numbers";
	EXPECT_EQ(Profile.Damage, 0.f);

	EXPECT_EQ(FString(UVandrelHunterComponent::HuntEndWord(1)), TEXT("leashed"));
	EXPECT_EQ(FString(UVandrelHunterComponent::HuntEndWord(2)), TEXT("target_dead"));
	EXPECT_EQ(FString(UVandrelHunterComponent::HuntEndWord(3)), TEXT("target_left"));
	// 0 and a number outside the known ends both give the word for a hunt that began.
	EXPECT_EQ(FString(UVandrelHunterComponent::HuntEndWord(0)), TEXT("started"));
	EXPECT_EQ(FString(UVandrelHunterComponent::HuntEndWord(9)), TEXT("started"));

	FString Page;
	// Fresh stats are written on purpose: the samples have to stand on the page at 0 before the
	// first hunt or bite. The texts are matched to the letter, help line included, so a reworded
	// help line has to be changed here too.
	UVandrelHunterComponent::WriteMetrics(Page, TEXT("dezazar"), FVandrelHunterStats());
	const std::string Text = TCHAR_TO_UTF8(*Page);
	EXPECT_NE(Text.find("vandrel_zone_creature_hunters{region=\"dezazar\"} 0\n"), std::string::npos);
	EXPECT_NE(
	    Text.find("vandrel_zone_creature_attacks_total{region=\"dezazar\",result=\"nothing_applied\"} 0\n"),
	    std::string::npos);
	EXPECT_NE(
	    Text.find("vandrel_zone_players_killed_total Players whose pool a creature's bite emptied. Each lies "
	              "down and wakes on their people's arrival start after respawn_delay_seconds; "
	              "vandrel_zone_respawns_total says how each death ended.\n"),
	    std::string::npos);
}

// A dedicated zone on the marsh map with no services behind it. A test feeds a bundle straight to
// the content client through StandUp, puts players beside the creatures with Join, and then moves
// time with the driver.
class VandrelZoneHunters : public FVandrelZoneWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		ASSERT_NE(
		    StartZone(std::string(), EProcessFlavour::DedicatedServer, NM_DedicatedServer, TEXT("Marsh")),
		    nullptr);
		Content = Client<UVandrelContentClient>();
		ASSERT_NE(Content, nullptr);
		ASSERT_TRUE(GameMode->HasHuntKeeper());
	}

	// Stands Cap sumphjort of the row's Stats and Profile up; the creatures.
	std::vector<AVandrelCreature*> StandUp(const std::string& Cap, const std::string& Stats,
	                                       const std::string& Profile = "pack_hunter",
	                                       const std::vector<std::pair<std::string, std::string>>& Rows = {})
	{
		const std::vector<FKind> Kinds = {{"sumphjort", "5.0907"}};
		// Version rises before use, so the first bundle is version 7 and a second StandUp in the
		// same test publishes a newer one.
		VandrelContent::ParseBundle(
		    *Content,
		    Utf(MarshBundle(++Version, Cap, Kinds, {CreatureRow("sumphjort", Stats, Profile)}, 1204, Rows)));
		std::vector<AVandrelCreature*> Creatures;
		// Gathers the creatures of the whole world, older ones included. A test that wants just
		// the new ones has to destroy the old ones and step a frame first, as the gauge test does.
		for (TActorIterator<AVandrelCreature> It(World); It; ++It)
		{
			Creatures.push_back(*It);
		}
		return Creatures;
	}

	struct FPlayer
	{
		APlayerController* Controller = nullptr;
		AVandrelCharacter* Pawn = nullptr;
	};
	// A player standing still at Where with 100 health.
	FPlayer Join(const TCHAR* CharacterId, const FVector& Where)
	{
		FPlayer Player;
		// The join after a login: the pawn at a start, announced to the respawn.
		auto* Controller = World->SpawnActor<AVandrelPlayerController>();
		// The character must be set before PostLogin, because the login announces the player and
		// later log lines and the respawn go by that character.
		if (AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>())
		{
			State->SetAdmittedCharacter(CharacterId, TEXT("acct-1"));
		}
		GameMode->PostLogin(Controller);
		Player.Controller = Controller;
		Player.Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
		EXPECT_NE(Player.Pawn, nullptr);
		UCharacterMovementComponent* Movement = Player.Pawn->GetCharacterMovement();
		// Without gravity and with no movement mode the pawn hangs where it is put, even 300 above
		// the floor. Distances in the tests therefore change only when the creature moves or a
		// test moves the pawn.
		Movement->GravityScale = 0.f;
		Movement->MovementMode = MOVE_None;
		Player.Pawn->SetActorLocation(Where);
		// Set after the login, so the health a test counts down from is 100 whatever the login
		// gave the pawn.
		Player.Pawn->SetStats({{FName(TEXT("health")), 100.f}});
		return Player;
	}

	static UVandrelHunterComponent* HunterOf(AVandrelCreature* Creature)
	{
		return Creature->FindComponentByClass<UVandrelHunterComponent>();
	}
	std::string Page() const { return TCHAR_TO_UTF8(*GameMode->BuildMetricsPage()); }
	// Distance with height left out, the same measure the hunt decision uses.
	static float Ground(const FVector& A, const FVector& B) { return VandrelAggression::FlatDistance(A, B); }

	UVandrelContentClient* Content = nullptr;
	int32 Version = 6;
};

TEST_F(VandrelZoneHunters, APackHunterNoticesChasesBitesAtItsIntervalLeashesAndWalksHome)
{
	const std::vector<AVandrelCreature*> Creatures = StandUp("1", Hunter);
	ASSERT_EQ(Creatures.size(), 1u);
	AVandrelCreature* Wolf = Creatures[0];
	UVandrelHunterComponent* Hunt = HunterOf(Wolf);
	ASSERT_NE(Hunt, nullptr);
	EXPECT_EQ(Log.CountContaining(TEXT("hunts: notices at 900 uu, leashed 3000 uu from ")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT(", bites 5.0 every 2.00 s within 150 uu")), 1);
	Driver->StepSeconds(1.0, 0.05f); // it settles on the floor
	ASSERT_EQ(Hunt->Phase, EVandrelHuntPhase::Idle);
	const FVector Home = Hunt->Home;

	// Beyond the notice distance nothing happens; at exactly 900 it gives chase that same frame.
	const FVector Inward = VandrelAggression::FlatDirection(Home, FVector::ZeroVector);
	// No frame runs between the login and the move inside Join, so the creature has no tick in
	// which to see the pawn at its arrival start.
	FPlayer Prey = Join(TEXT("c-prey"), Wolf->GetActorLocation() + Inward * 901.0 + FVector(0, 0, 300));
	Driver->StepFrames(1);
	EXPECT_EQ(Hunt->Phase, EVandrelHuntPhase::Idle);
	Prey.Pawn->SetActorLocation(Wolf->GetActorLocation() + Inward * 900.0 + FVector(0, 0, 300));
	// A copy of the place before the frame, to show that the notice and the first step fall in the
	// same frame.
	const FVector Before = Wolf->GetActorLocation();
	Driver->StepFrames(1);
	EXPECT_EQ(Hunt->Phase, EVandrelHuntPhase::Chasing);
	EXPECT_EQ(Hunt->Target.Get(), Prey.Pawn);
	EXPECT_GT((Wolf->GetActorLocation() - Before).Dot(Inward), 0.1)
	    << "it moved towards them in the same frame";
	EXPECT_EQ(Log.CountContaining(TEXT(") noticed ")), 1);

	// Within reach it bites every 2 s, 5 a bite.
	ASSERT_TRUE(Driver->StepUntil([&] { return Prey.Pawn->GetHealth() < 100.f; }, 400, 0.05f));
	EXPECT_FLOAT_EQ(Prey.Pawn->GetHealth(), 95.f);
	// At this bite the creature stands within its reach of 150, measured on the ground.
	EXPECT_LE(Ground(Wolf->GetActorLocation(), Prey.Pawn->GetActorLocation()), 150.f);
	// Read in the frame in which the first bite showed. With frames of 0.05 s the next bite may be
	// seen a frame or so late, hence the window from 2.0 to 2.1 s and not an exact 2.
	const double FirstBite = FPlatformTime::Seconds();
	ASSERT_TRUE(Driver->StepUntil([&] { return Prey.Pawn->GetHealth() < 95.f; }, 100, 0.05f));
	EXPECT_FLOAT_EQ(Prey.Pawn->GetHealth(), 90.f);
	EXPECT_GE(FPlatformTime::Seconds() - FirstBite, 2.0);
	EXPECT_LT(FPlatformTime::Seconds() - FirstBite, 2.1);
	EXPECT_EQ(Log.CountContaining(TEXT(" (character c-prey) for 5.0 of 5.0")), 2);

	// Drawn past the leash (through the middle of the marsh) it gives up and walks home.
	Prey.Pawn->SetActorLocation(Home + Inward * 6000.0 + FVector(0, 0, 300));
	ASSERT_TRUE(Driver->StepUntil([&] { return Hunt->Phase == EVandrelHuntPhase::Returning; }, 400, 0.05f));
	EXPECT_GT(Ground(Wolf->GetActorLocation(), Home), 3000.f);
	// The leash is tested once a frame. At 550 uu a second a frame of 0.05 s covers 27.5 uu, so 60
	// past the limit leaves room for two frames of overshoot.
	EXPECT_LT(Ground(Wolf->GetActorLocation(), Home), 3060.f);
	EXPECT_EQ(Hunt->Target.Get(), nullptr);
	EXPECT_EQ(Log.CountContaining(TEXT(": leashed, ")), 1);
	ASSERT_TRUE(Driver->StepUntil([&] { return Hunt->Phase == EVandrelHuntPhase::Idle; }, 400, 0.05f));
	EXPECT_LE(Ground(Wolf->GetActorLocation(), Home), 60.f);
	// Unchanged since the second bite: neither the chase past the leash nor the walk home cost the
	// prey health.
	EXPECT_FLOAT_EQ(Prey.Pawn->GetHealth(), 90.f);

	const std::string Metrics = Page();
	// One hunter, one hunt begun, one ended by the leash and two bites, matching what was played
	// out above.
	for (const char* Line : {"vandrel_zone_creature_hunters{region=\"dezazar\"} 1\n",
	                         "vandrel_zone_creature_hunts_total{region=\"dezazar\",step=\"started\"} 1\n",
	                         "vandrel_zone_creature_hunts_total{region=\"dezazar\",step=\"leashed\"} 1\n",
	                         "vandrel_zone_creature_attacks_total{region=\"dezazar\",result=\"landed\"} 2\n"})
	{
		EXPECT_NE(Metrics.find(Line), std::string::npos) << Line;
	}
}

TEST_F(VandrelZoneHunters, AnIdleHunterTurnsOnWhoeverHitsItAndAChasingOneKeepsItsTarget)
{
	const std::vector<AVandrelCreature*> Creatures = StandUp("1", Hunter);
	ASSERT_EQ(Creatures.size(), 1u);
	AVandrelCreature* Wolf = Creatures[0];
	UVandrelHunterComponent* Hunt = HunterOf(Wolf);
	ASSERT_NE(Hunt, nullptr);
	const FVector Inward = VandrelAggression::FlatDirection(Hunt->Home, FVector::ZeroVector);
	// Both players stand 5000 away, far beyond the notice distance of 900, so nothing but a hit
	// can start a hunt. They are on opposite sides, which puts the two possible targets well
	// apart.
	FPlayer Archer = Join(TEXT("c-archer"), Wolf->GetActorLocation() + Inward * 5000.0);
	FPlayer Other = Join(TEXT("c-other"), Wolf->GetActorLocation() - Inward * 5000.0);
	Driver->StepFrames(2);
	ASSERT_EQ(Hunt->Phase, EVandrelHuntPhase::Idle);

	UGameplayStatics::ApplyDamage(Wolf, 1.f, Archer.Controller, Archer.Pawn, UDamageType::StaticClass());
	// No frame is stepped after the hit, so the turn has to happen inside the damage call itself.
	EXPECT_EQ(Hunt->Phase, EVandrelHuntPhase::Chasing);
	EXPECT_EQ(Hunt->Target.Get(), Archer.Pawn);
	EXPECT_EQ(Log.CountContaining(TEXT(") turned on ")), 1);

	UGameplayStatics::ApplyDamage(Wolf, 1.f, Other.Controller, Other.Pawn, UDamageType::StaticClass());
	EXPECT_EQ(Hunt->Target.Get(), Archer.Pawn) << "a chasing hunter keeps its course";
	// Frames are run as well, because the tick could also change the target; it must not.
	Driver->StepFrames(3);
	EXPECT_EQ(Hunt->Target.Get(), Archer.Pawn);
	// Still one hunt begun, so the second hit did not count as another.
	EXPECT_NE(Page().find("vandrel_zone_creature_hunts_total{region=\"dezazar\",step=\"started\"} 1\n"),
	          std::string::npos);
}

TEST_F(VandrelZoneHunters, APackHunterLackingNumbersStandsStillAndAHunterThatGoesLeavesTheGauge)
{
	// The row lacks speed and attack_reach_uu. The creatures still stand up, but without a hunter
	// component.
	const std::vector<AVandrelCreature*> Lacking = StandUp(
	    "2",
	    R"({"health": 120, "damage": 5, "attack_interval_ms": 2000, "aggro_uu": 900, "leash_uu": 3000})");
	ASSERT_EQ(Lacking.size(), 2u);
	for (AVandrelCreature* Creature : Lacking)
	{
		EXPECT_EQ(HunterOf(Creature), nullptr);
	}
	// One line for two creatures: the warning is given for the kind and not for each body.
	EXPECT_EQ(Log.CountContaining(
	              TEXT("zone dezazar: creature sumphjort is a pack_hunter and creatures.stats carries "
	                   "no positive attack_reach_uu, speed, so it stands still and hunts nothing "
	                   "until a publish gives its row every number (VandrelAggression)")),
	          1);
	// At 100 uu the player is inside both the notice distance and the reach of a complete row, so
	// a working hunter would have bitten within this second.
	FPlayer Near = Join(TEXT("c-near"), Lacking[0]->GetActorLocation() + FVector(100, 0, 0));
	const FVector Still = Lacking[0]->GetActorLocation();
	Driver->StepSeconds(1.0, 0.05f);
	EXPECT_LT(Ground(Lacking[0]->GetActorLocation(), Still), 1.f);
	EXPECT_FLOAT_EQ(Near.Pawn->GetHealth(), 100.f);
	EXPECT_NE(Page().find("vandrel_zone_creature_hunters{region=\"dezazar\"} 0\n"), std::string::npos);

	// Two hunters stand; one dies and goes, and the gauge falls by one.
	for (AVandrelCreature* Creature : Lacking)
	{
		Creature->Destroy();
	}
	// Lets the destroyed creatures leave the world before StandUp gathers what stands in it.
	Driver->StepFrames(1);
	const std::vector<AVandrelCreature*> Hunters = StandUp("2", Hunter);
	ASSERT_EQ(Hunters.size(), 2u);
	EXPECT_NE(Page().find("vandrel_zone_creature_hunters{region=\"dezazar\"} 2\n"), std::string::npos);
	Hunters[0]->SetState(EVandrelCreatureState::Dead);
	Driver->StepFrames(1);
	// Checked between the death and the destruction, since a body can lie for a while and must not
	// hunt meanwhile.
	EXPECT_FALSE(HunterOf(Hunters[0])->IsComponentTickEnabled()) << "a dead hunter stops";
	Hunters[0]->Destroy();
	Driver->StepFrames(1);
	EXPECT_NE(Page().find("vandrel_zone_creature_hunters{region=\"dezazar\"} 1\n"), std::string::npos);
}
TEST_F(VandrelZoneHunters, APlayerAHunterKillsLiesStillAndWakesOnTheArrivalStartWithHalfOfEveryPool)
{
	const std::vector<AVandrelCreature*> Creatures = StandUp(
	    "1", Hunter, "pack_hunter", {{"respawn_delay_seconds", "10"}, {"respawn_health_fraction", "0.5"}});
	ASSERT_EQ(Creatures.size(), 1u);
	AVandrelCreature* Wolf = Creatures[0];
	Driver->StepSeconds(0.5, 0.05f);
	FPlayer Prey = Join(TEXT("c-prey"), Wolf->GetActorLocation() + FVector(100, 0, 0));
	// SetStats fixes the maximum of each pool. 10 health is two bites of 5. Stamina has a maximum
	// of 40 and is then lowered to 12, so that waking at 20 can be told from half of what was
	// left, which would be 6, and from an untouched 12.
	Prey.Pawn->SetStats({{FName(TEXT("health")), 10.f}, {FName(TEXT("stamina")), 40.f}});
	*Prey.Pawn->FindPool(FName(TEXT("stamina"))) = 12.f;
	const FVandrelRespawn* Keeper = GameMode->GetRespawnKeeper();
	ASSERT_NE(Keeper, nullptr);

	// Two bites empty the pool; the keeper has them.
	ASSERT_TRUE(Driver->StepUntil([&] { return Keeper->NumDown() == 1; }, 200, 0.05f));
	EXPECT_EQ(Prey.Pawn->GetHealth(), 0.f);
	EXPECT_EQ(Log.CountContaining(TEXT("; it killed them, and the respawn has them (VandrelRespawn)")), 1);
	EXPECT_NE(Page().find("vandrel_zone_players_killed_total{region=\"dezazar\"} 1\n"), std::string::npos);
	const FVandrelZoneDown* Down = Keeper->FindDown(FVandrelRespawn::KeyOf(Prey.Pawn));
	ASSERT_NE(Down, nullptr);
	// Copied out, because the record leaves the keeper when the player wakes and the times below
	// are still measured from it.
	const double DownAt = Down->DownAt;
	EXPECT_EQ(Down->DelaySeconds, 10.0);
	ASSERT_EQ(Down->Starts.Num(), 1);
	EXPECT_EQ(Down->Starts[0].StartName, FName(TEXT("Rot_A")));
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: character c-prey died to sumphjort after ")), 1);
	EXPECT_EQ(Prey.Pawn->GetCharacterMovement()->MovementMode, MOVE_None) << "the fallen cannot move";

	// Still down just before the deadline; at the first pass from it, up on the start.
	const FVector Lying = Prey.Pawn->GetActorLocation();
	// Stops at 9.9 s of the 10 s delay, close enough to show that nothing wakes the player early.
	ASSERT_TRUE(Driver->StepUntil([&] { return FPlatformTime::Seconds() >= DownAt + 9.9; }, 400, 0.05f));
	EXPECT_EQ(Keeper->NumDown(), 1);
	EXPECT_EQ(Prey.Pawn->GetHealth(), 0.f);
	EXPECT_EQ(Prey.Pawn->GetActorLocation(), Lying);
	ASSERT_TRUE(Driver->StepUntil([&] { return Keeper->NumDown() == 0; }, 40, 0.05f));
	EXPECT_GE(FPlatformTime::Seconds(), DownAt + 10.0);
	EXPECT_LT(FPlatformTime::Seconds(), DownAt + 10.3) << "the pass runs every 0.25 s";
	// The place of the arrival start Rot_A, compared on the ground.
	EXPECT_LT(Ground(Prey.Pawn->GetActorLocation(), FVector(0, -3000, 0)), 1.f);
	// Half of the maximum of 10.
	EXPECT_FLOAT_EQ(Prey.Pawn->GetHealth(), 5.f);
	EXPECT_FLOAT_EQ(Prey.Pawn->GetPool(FName(TEXT("stamina"))), 20.f) << "half of every pool's maximum";
	// Join had taken the movement mode away, so walking here was given back by the waking.
	EXPECT_EQ(Prey.Pawn->GetCharacterMovement()->MovementMode, MOVE_Walking);
	EXPECT_EQ(Keeper->GetResultCount(EVandrelRespawnResult::Woke), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("woke at start Rot_A at ")), 1);
	EXPECT_NE(Page().find("vandrel_zone_respawns_total{region=\"dezazar\",result=\"woke\"} 1\n"),
	          std::string::npos);
}
} // namespace
