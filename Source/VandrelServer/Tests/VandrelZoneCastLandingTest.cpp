// A cast's landing on a dedicated zone in one process, every clock moved by the
// test driver and ecosystem-service a loopback fake: damage from the row's
// terms and the caster's sheet, the held target judged again at the landing,
// area casts, heals at once and over time, holds and calms with the fight
// they open and how it ends, the pools refilled between casts, and the sheet
// that writes a player's level and experience.

#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/DamageType.h"
#include "HAL/PlatformTime.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Kismet/GameplayStatics.h"
#include "LoopbackServiceFake.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCastAnswer.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelEncounterClient.h"
#include "VandrelHunterComponent.h"
#include "VandrelHunters.h"
#include "VandrelPlayerState.h"
#include "VandrelSheetRead.h"
#include "VandrelZoneWorld.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>

// Keeps every cast answer a controller broadcast.
class UVandrelServerTestLandingListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestLandingListener, UObject)

public:
	// Answers stay in the order they were broadcast. CastAndLand tells a new answer from an old
	// one by the length of this list, so nothing may be removed from it during a test.
	std::vector<FVandrelCastAnswer> Answers;
	void HandleCast(const FVandrelCastAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestLandingListener, VandrelServerTests)
{
	// Join binds the handler through AddDynamic, and a dynamic delegate finds its function by
	// name, so the handler is registered with the class under that name.
	Class.Function(TEXT("HandleCast"), &UVandrelServerTestLandingListener::HandleCast);
}

namespace
{
const FName Stamina(TEXT("stamina"));
const FName Focus(TEXT("focus"));
const FName Weave(TEXT("weave"));

// Pawns in these tests are placed 200 units up with no floor to rest on. Without gravity and with
// no movement mode they stay where they were put, so a distance worked out from the coordinates
// still holds many frames later.
void HoldStill(ACharacter* Pawn)
{
	UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
	Movement->GravityScale = 0.f;
	Movement->MovementMode = MOVE_None;
}

// A bar row: the numbers of a cast are the loadout's.
FVandrelAbility Row(const TCHAR* Id, const TCHAR* Name, const TCHAR* Intent, const TCHAR* Kind, float RangeM,
                    std::initializer_list<std::pair<const TCHAR*, double>> Effect, int32 CooldownMs = 0,
                    int32 CastTimeMs = 0)
{
	FVandrelAbility Ability;
	Ability.Id = FName(Id);
	Ability.DisplayName = FText::FromString(FString(Name));
	Ability.Intent = FName(Intent);
	Ability.TargetKind = FName(Kind);
	// The cost is the same for every row, 10 stamina. Join hands out 150, enough for fifteen casts
	// with no refill, so no test here runs dry by accident.
	Ability.CostResource = Stamina;
	Ability.Cost = 10;
	Ability.CooldownMs = CooldownMs;
	Ability.CastTimeMs = CastTimeMs;
	Ability.RangeM = RangeM;
	// The effect's keys are copied as given and a missing key is simply not added. That absence
	// matters: a heal without tick_ms heals once, and an area row without targets has no limit.
	for (const auto& [Key, Value] : Effect)
	{
		Ability.EffectNumbers.Add(FName(Key), Value);
	}
	return Ability;
}

// The bundle's row of the same ability: only that it is known here counts.
std::string BundleAbility(const std::string& Id)
{
	// The range written here is 3.00 m, yet Ash Bolt lands from 500 units, which is 5 m, because
	// its loadout row says 10 m. A test that needs other numbers changes Row, not this text.
	return R"({"id": ")" + Id +
	       R"(", "name": "x", "calling_id": "vaktare", "description": null, "cost": 10, )"
	       R"("cost_resource": "stamina", "cooldown_ms": 0, "gcd_ms": 0, "cast_time_ms": 0, "range_m": "3.00", )"
	       R"("min_range_m": "0.00", "facing_arc_degrees": null, "intent": "damage", "target_kind": "enemy", )"
	       R"("is_interruptible": false, "interrupt_lockout_ms": 0, "pressure_multiplier": "0.000", )"
	       R"("effect": {}, "icon_ref": null, "vfx_ref": null, "required_level": 1})";
}

// Start must run before Join, since it makes the zone and the content the players rely on. After
// that a test joins players, stands creatures, gives a bar and casts. Game time moves through
// Driver, while answers over HTTP are awaited with FramesUntil.
class VandrelZoneCastLanding : public FVandrelZoneWorldTest
{
protected:
	struct FPlayer
	{
		AVandrelPlayerController* Controller = nullptr;
		AVandrelCharacter* Pawn = nullptr;
		UVandrelServerTestLandingListener* Listener = nullptr;
		// Valid only once an answer has come: back() on an empty vector is undefined. RequestCast
		// answers before it returns, so reading this right after a request is fine.
		const FVandrelCastAnswer& Last() const { return Listener->Answers.back(); }
	};

	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		// The fake has to listen before Start runs, because Start writes its base address into the
		// zone's configuration.
		Ecosystem = &Fake.AddService("ecosystem");
		ASSERT_GT(Ecosystem->GetPort(), 0) << Fake.GetError();
		// The temporary stream closes at the end of the statement, so the token is fully on disk
		// before any client is pointed at the file.
		std::ofstream(FolderPath("ecosystem.token")) << "tok-eco\n";
		// Default answers for opening and resolving a fight. The braces in the second path stand
		// for the encounter's id, which differs from fight to fight.
		Ecosystem->On("POST", "/ecosystem/encounters").Answer(FFakeAnswer::Json(201, "{}"));
		Ecosystem->On("POST", "/ecosystem/encounters/{}/resolution").Answer(FFakeAnswer::Json(200, "{}"));
	}

	// A dedicated zone reaching the fake, knowing Abilities, with Rows in its balance_config.
	void Start(const std::vector<std::string>& Abilities,
	           const std::vector<std::pair<std::string, std::string>>& Rows = {})
	{
		ASSERT_NE(StartZone(IniSection("/Script/VandrelNet.VandrelEncounterClient",
		                               {{"BaseUrl", Ecosystem->GetBaseUrl()},
		                                {"ServiceTokenPath", FolderPath("ecosystem.token")},
		                                {"RequestTimeoutSeconds", "5"}})),
		          nullptr);
		Content = Client<UVandrelContentClient>();
		ASSERT_NE(Content, nullptr);
		// The bundle is parsed straight from text, with no content service involved. The ability
		// rows are spliced in at the front of the existing array, each followed by a comma, so
		// they count on BundleWith already having a row there to follow them.
		std::string Bundle = BundleWith(7, Rows);
		std::string Added;
		for (const std::string& Id : Abilities)
		{
			Added += BundleAbility(Id) + ",";
		}
		const std::string Mark = "\"abilities\": [";
		Bundle.insert(Bundle.find(Mark) + Mark.size(), Added);
		VandrelContent::ParseBundle(*Content, Utf(Bundle));
		ASSERT_EQ(Content->GetContentVersion(), 7);
		// The people and the calling named here are the ones Join gives its players. The calling
		// turns up again in the participants of a resolution's body.
		Content->ParseCreationCatalogue(TEXT(R"({"peoples":[{"id":"savfolk","faction_id":"marsh"}],)"
		                                     R"("callings":[{"id":"vaktare"}]})"));
		Encounters = Client<UVandrelEncounterClient>();
		ASSERT_NE(Encounters, nullptr);
	}

	// An admitted player of CharacterId (also its name) at Where, facing along
	// +X at Yaw 0, with 100 health, the given damage and weave and 150 stamina.
	FPlayer Join(const TCHAR* CharacterId, const FVector& Where, float Damage = 10.f, float Yaw = 0.f)
	{
		FPlayer Player;
		Player.Controller = World->SpawnActor<AVandrelPlayerController>();
		if (AVandrelPlayerState* State = Player.Controller->GetPlayerState<AVandrelPlayerState>())
		{
			State->SetAdmittedCharacter(CharacterId, TEXT("acct-1"));
			State->SetPeople(FName(TEXT("savfolk")));
			State->SetCalling(FName(TEXT("vaktare")));
			State->SetPlayerName(CharacterId);
		}
		// Yaw 0 looks along +X, so a target at a positive X is in front of the caster, and an area
		// cast with no chosen target falls on that axis.
		const FRotator Facing(0.0, Yaw, 0.0);
		Player.Pawn =
		    Cast<AVandrelCharacter>(World->SpawnActor(AVandrelCharacter::StaticClass(), &Where, &Facing));
		HoldStill(Player.Pawn);
		Player.Controller->Possess(Player.Pawn);
		// The tests' sums rest on these figures: 10 damage x 1.45 + 5 = 19.5 for Ash Bolt, 40
		// weave x 0.2 + 2 = 10 for Mend, and 150 stamina as the cap that a refill stops at.
		Player.Pawn->SetStats({{FName(TEXT("health")), 100.f},
		                       {FName(TEXT("damage")), Damage},
		                       {FName(TEXT("stamina")), 150.f},
		                       {FName(TEXT("focus")), 80.f},
		                       {FName(TEXT("weave")), 40.f}});
		Player.Listener = NewObject<UVandrelServerTestLandingListener>();
		// Bound before any cast is asked for, so the Started answer, which comes within
		// RequestCast itself, is caught too.
		Player.Controller->OnCastAnswered.AddDynamic(Player.Listener,
		                                             &UVandrelServerTestLandingListener::HandleCast);
		return Player;
	}

	AVandrelCreature* Creature(const TCHAR* Id, const TCHAR* Name, const FVector& Where, float Health = 100.f,
	                           std::initializer_list<std::pair<const TCHAR*, float>> Stats = {})
	{
		FVandrelCreatureDefinition Definition;
		Definition.Id = FName(Id);
		Definition.DisplayName = FText::FromString(FString(Name));
		Definition.Stats.Add(FName(TEXT("health")), Health);
		for (const auto& [Key, Value] : Stats)
		{
			Definition.Stats.Add(FName(Key), Value);
		}
		auto* Spawned =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		EXPECT_TRUE(Spawned->InitialiseFromDefinition(Definition, 3));
		HoldStill(Spawned);
		// Put back at Where as the last step, so that whatever spawning and initialising did to
		// the position, ranges and radii are measured from the exact point the test named.
		Spawned->SetActorLocation(Where);
		return Spawned;
	}

	void GiveBar(const FPlayer& Player, const std::vector<FVandrelAbility>& Rows)
	{
		// The loadout goes directly into the game mode's seat state under the player's key, with
		// no service read. A row's place in Rows is its slot number, so the first row is cast as
		// slot 0.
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

	// Presses SlotNo at Chosen (none: the soft pick or the row's kind) and
	// runs frames until the cast lands or loses its target; that answer.
	FVandrelCastAnswer CastAndLand(const FPlayer& Player, int32 SlotNo, APawn* Chosen = nullptr)
	{
		// Two answers are expected: Started at once, then the outcome on a later frame, even for a
		// cast time of 0. The slot must be off cooldown, or the first answer is a refusal and the
		// wait runs out. The limit is 400 frames of 0.01 s, 4 s of game time, well above the 0.5 s
		// of the longest cast used here.
		FVandrelTargetChoice Choice;
		Choice.Pawn = Chosen;
		Choice.bChosen = Chosen != nullptr;
		const size_t Before = Player.Listener->Answers.size();
		GameMode->RequestCast(Player.Controller, SlotNo, Choice);
		EXPECT_EQ(Player.Listener->Answers.size(), Before + 1);
		EXPECT_EQ(Player.Last().Verdict, EVandrelCastVerdict::Started)
		    << TCHAR_TO_UTF8(*Player.Last().Detail);
		EXPECT_TRUE(
		    Driver->StepUntil([&] { return Player.Listener->Answers.size() > Before + 1; }, 400, 0.01f));
		return Player.Last();
	}

	bool FramesUntil(const std::function<bool()>& Condition)
	{
		// The deadline is taken from the real clock, because a loopback request needs real time to
		// travel however far the driver moves the game's. Each round checks, runs one frame so
		// that the zone handles what arrived, then waits on the transport. The condition is tried
		// once more after the deadline.
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (std::chrono::steady_clock::now() < Deadline)
		{
			if (Condition())
			{
				return true;
			}
			Driver->StepFrames(1);
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.05);
		}
		return Condition();
	}
	std::vector<FFakeRequest> Resolutions() const
	{
		std::vector<FFakeRequest> Found;
		for (const FFakeRequest& Request : Ecosystem->GetRequests())
		{
			// "/resolution" is 11 characters long. The length is tested first because size() - 11
			// is unsigned and would wrap round on a shorter path.
			if (Request.Path.size() > 11 &&
			    Request.Path.compare(Request.Path.size() - 11, 11, "/resolution") == 0)
			{
				Found.push_back(Request);
			}
		}
		return Found;
	}
	static std::string Text(const FString& Sentence) { return TCHAR_TO_UTF8(*Sentence); }
	// Built anew at each call, so a page kept in a variable does not show later counts.
	std::string Page() { return TCHAR_TO_UTF8(*GameMode->BuildMetricsPage()); }

	// Fake owns the service that Ecosystem points into. Ecosystem is set by SetUp, Content and
	// Encounters only by Start, so a test that has not called Start finds the last two null.
	FLoopbackServiceFake Fake;
	FLoopbackService* Ecosystem = nullptr;
	UVandrelContentClient* Content = nullptr;
	UVandrelEncounterClient* Encounters = nullptr;
};

TEST_F(VandrelZoneCastLanding, ADamageCastLandsItsTermsOnTheHeldTargetWhileItStaysInReach)
{
	Start({"ash_bolt", "ash_slow"});
	FPlayer Caster = Join(TEXT("c-1"), FVector(0.0, 0.0, 200.0));
	// One metre is 100 units, so the target stands 5 m off, inside the 10 m of both rows.
	AVandrelCreature* Target = Creature(TEXT("sumphjort"), TEXT("Sumphjort"), FVector(500.0, 0.0, 200.0));
	GiveBar(Caster, {Row(TEXT("ash_bolt"), TEXT("Ash Bolt"), TEXT("damage"), TEXT("enemy"), 10.f,
	                     {{TEXT("damage_flat"), 5.0}, {TEXT("damage_scale"), 1.45}}, 20000, 500),
	                 Row(TEXT("ash_slow"), TEXT("Ash Slow"), TEXT("damage"), TEXT("enemy"), 10.f,
	                     {{TEXT("damage_flat"), 5.0}, {TEXT("damage_scale"), std::nan("")}}, 0, 0)});

	// floor(10 x 1.45 + 5) = 19, and a dealt scale of 1.05 floors 19.95 to 19.
	FVandrelCastAnswer Answer = CastAndLand(Caster, 0, Target);
	EXPECT_EQ(Answer.Verdict, EVandrelCastVerdict::Landed);
	EXPECT_EQ(Text(Answer.Detail), "Ash Bolt hit Sumphjort for 19");
	EXPECT_EQ(Answer.Damage, 19.f);
	EXPECT_EQ(Answer.Target, Target);
	// 14.5 + 5 = 19.5 is floored to 19, and 100 - 19 leaves 81.
	EXPECT_EQ(Target->Health, 81.f);
	ASSERT_TRUE(Target->EncounterId.IsValid()) << "the landing's hit opens the fight";
	ASSERT_EQ(Target->Attributions.Num(), 1);
	EXPECT_EQ(Target->Attributions[0].AbilityId, TEXT("ash_bolt")) << "the hit is the ability's";
	// The ability's name is with the creature only for the hit itself. Were it left behind, a
	// later hit from something else could be put down to ash_bolt.
	EXPECT_TRUE(Target->DamageAbilityId.IsEmpty());
	// Index 0 counts the casts that landed and index 3, used below, those that lost their target.
	EXPECT_EQ(GameMode->CastState.CastResults[0], 1);

	FVandrelModifier Buff;
	Buff.Key = FName(TEXT("damage_dealt_scale"));
	Buff.Factor = 1.05f;
	// Ten minutes ahead on the clock the driver moves, far beyond the time this test steps
	// through, so the buff cannot run out in the middle of it.
	Buff.ExpiresAtSeconds = FPlatformTime::Seconds() + 600.0;
	// A second player casts this one, since the first one's Ash Bolt is still on its 20 s cooldown
	// and has to stay without a buff.
	FPlayer Buffed = Join(TEXT("c-2"), FVector(0.0, 300.0, 200.0));
	GiveBar(Buffed, {Row(TEXT("ash_bolt"), TEXT("Ash Bolt"), TEXT("damage"), TEXT("enemy"), 10.f,
	                     {{TEXT("damage_flat"), 5.0}, {TEXT("damage_scale"), 1.45}}, 20000, 500)});
	Buffed.Pawn->AddModifier(Buff);
	Answer = CastAndLand(Buffed, 0, Target);
	// The flooring happens twice: 19.5 to 19, then 19 x 1.05 = 19.95 to 19. Scaling the unfloored
	// 19.5 would give 20.475 and a hit for 20, so this result tells the two orders apart.
	EXPECT_EQ(Text(Answer.Detail), "Ash Bolt hit Sumphjort for 19");
	EXPECT_EQ(Target->Health, 62.f);

	// Walked out of reach before the landing: the target is lost, the
	// cooldown stays and nothing is given back.
	Driver->StepSeconds(20.5, 0.05f); // Ash Bolt is ready again
	FVandrelTargetChoice Choice;
	Choice.Pawn = Target;
	Choice.bChosen = true;
	const float StaminaBefore = Caster.Pawn->GetPool(Stamina);
	// CastAndLand is no use here, because it runs on to the outcome, and the target has to move
	// between the start and the landing.
	GameMode->RequestCast(Caster.Controller, 0, Choice);
	ASSERT_EQ(Caster.Last().Verdict, EVandrelCastVerdict::Started);
	const float StaminaPaid = Caster.Pawn->GetPool(Stamina);
	EXPECT_LT(StaminaPaid, StaminaBefore);
	// 1100 units are 11 m, one more than the row's range. The reach was judged good at the start,
	// so the loss can only come from the second judgement at the landing.
	Target->SetActorLocation(FVector(1100.0, 0.0, 200.0));
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return Caster.Last().Verdict != EVandrelCastVerdict::Started; }, 100, 0.05f));
	EXPECT_EQ(Caster.Last().Verdict, EVandrelCastVerdict::TargetLost);
	EXPECT_EQ(Caster.Last().Reason, FName(TEXT("out_of_range")));
	EXPECT_EQ(Caster.Last().Damage, 0.f);
	EXPECT_EQ(Target->Health, 62.f);
	EXPECT_EQ(Caster.Pawn->GetPool(Stamina), StaminaPaid) << "nothing is refunded";
	EXPECT_EQ(GameMode->FindCast(Caster.Controller), nullptr);
	EXPECT_EQ(GameMode->CastState.CastResults[3], 1);
	// Asked for in the same frame as the lost landing, about half a second into a cooldown of 20
	// s, so a cooldown cleared by the loss would show up as a Started.
	GameMode->RequestCast(Caster.Controller, 0, Choice);
	EXPECT_EQ(Caster.Last().Reason, FName(TEXT("on_cooldown"))) << "the cooldown is kept";

	// Back in reach with the caster turned away: the facing is not judged at the landing.
	Target->SetActorLocation(FVector(500.0, 0.0, 200.0));
	FPlayer Turned = Join(TEXT("c-3"), FVector(0.0, -300.0, 200.0));
	GiveBar(Turned, {Row(TEXT("ash_bolt"), TEXT("Ash Bolt"), TEXT("damage"), TEXT("enemy"), 10.f,
	                     {{TEXT("damage_flat"), 5.0}, {TEXT("damage_scale"), 1.45}}, 20000, 500)});
	GameMode->RequestCast(Turned.Controller, 0, Choice);
	ASSERT_EQ(Turned.Last().Verdict, EVandrelCastVerdict::Started);
	// Turned only after Started has come, with half a second of casting left, so the new facing is
	// in place when the cast lands.
	Turned.Pawn->SetActorRotation(FRotator(0.0, 180.0, 0.0));
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return Turned.Last().Verdict != EVandrelCastVerdict::Started; }, 100, 0.05f));
	EXPECT_EQ(Turned.Last().Verdict, EVandrelCastVerdict::Landed);
	EXPECT_EQ(Target->Health, 43.f);
	EXPECT_EQ(GameMode->CastState.CastResults[3], 1);

	// A damage whose terms are no number lands nothing and is not counted landed.
	const int64 Landed = GameMode->CastState.CastResults[0];
	// Slot 1 carries a NaN as its damage_scale, which makes the whole sum NaN. The outcome shares
	// the TargetLost verdict with a target out of reach, and only Reason tells the two apart.
	Answer = CastAndLand(Caster, 1, Target);
	EXPECT_EQ(Answer.Verdict, EVandrelCastVerdict::TargetLost);
	EXPECT_EQ(Answer.Reason, FName(TEXT("damage_not_a_number")));
	EXPECT_EQ(Text(Answer.Detail), "Ash Slow landed nothing: its damage was not a number");
	EXPECT_EQ(Target->Health, 43.f);
	EXPECT_EQ(GameMode->CastState.CastResults[0], Landed);
	EXPECT_EQ(GameMode->CastState.CastsWithoutDamageNumber, 1);
	// A second cast shows that the counter goes up at every occurrence while the log line is
	// written only for the first.
	CastAndLand(Caster, 1, Target);
	EXPECT_EQ(GameMode->CastState.CastsWithoutDamageNumber, 2);
	EXPECT_EQ(Log.CountContaining(TEXT("a damage cast (ash_slow) computed no number")), 1) << "said once";
	// Three in all: the one that walked out of range and the two that computed no number.
	EXPECT_NE(Page().find("vandrel_zone_casts_total{region=\"dezazar\",result=\"target_lost\"} 3\n"),
	          std::string::npos);
}

TEST_F(VandrelZoneCastLanding, AnAreaCastHitsTheNearestWithinItsRadiusTheEdgeIncludedAndKillsEachInTurn)
{
	Start({"ash_rain", "ash_field"});
	FPlayer Caster = Join(TEXT("c-1"), FVector(0.0, 0.0, 200.0));
	// The cast's point is 10 m ahead of the caster, on the floor.
	AVandrelCreature* Near = Creature(TEXT("sumphjort"), TEXT("Sumphjort"), FVector(1100.0, 0.0, 200.0));
	// From the point at X 1000, Near is 1 m away, Middle 3 m and Far 6 m.
	AVandrelCreature* Middle = Creature(TEXT("sumphjort"), TEXT("Sumphjort"), FVector(1000.0, -300.0, 200.0));
	AVandrelCreature* Far = Creature(TEXT("sumphjort"), TEXT("Sumphjort"), FVector(1600.0, 0.0, 200.0));
	GiveBar(Caster, {Row(TEXT("ash_rain"), TEXT("Ash Rain"), TEXT("damage"), TEXT("ground"), 10.f,
	                     {{TEXT("damage_flat"), 30.0}, {TEXT("targets"), 2.0}, {TEXT("radius_m"), 5.0}}),
	                 Row(TEXT("ash_field"), TEXT("Ash Field"), TEXT("damage"), TEXT("ground"), 10.f,
	                     {{TEXT("damage_flat"), 200.0}, {TEXT("radius_m"), 5.0}})});

	FVandrelCastAnswer Answer = CastAndLand(Caster, 0);
	EXPECT_EQ(Answer.Verdict, EVandrelCastVerdict::Landed);
	// The sentence names one creature, but the number is the sum over all that were hit: two
	// targets at 30 make 60.
	EXPECT_EQ(Text(Answer.Detail), "Ash Rain hit Sumphjort for 60");
	EXPECT_EQ(Near->Health, 70.f);
	EXPECT_EQ(Middle->Health, 70.f);
	EXPECT_EQ(Far->Health, 100.f) << "6 m is outside 5 m";

	// Exactly at the radius is inside; with no limit every one inside is hit,
	// each killed in turn and each resolved killed once.
	AVandrelCreature* Edge = Creature(TEXT("myrvarg"), TEXT("Myrvarg"), FVector(1000.0, 500.0, 200.0));
	Answer = CastAndLand(Caster, 1);
	EXPECT_EQ(Answer.Verdict, EVandrelCastVerdict::Landed);
	EXPECT_TRUE(Answer.bTargetDied);
	// The row deals 200 to each, but only the health a creature still had is counted: 70 left on
	// Near, 70 on Middle and 100 on Edge, 240 together.
	EXPECT_EQ(Answer.Damage, 70.f + 70.f + 100.f);
	EXPECT_EQ(Text(Answer.Detail), "Ash Field hit Sumphjort for 240; it fell");
	EXPECT_TRUE(Near->IsDead());
	EXPECT_TRUE(Middle->IsDead());
	EXPECT_TRUE(Edge->IsDead());
	// This row sets no limit on targets, so it is the radius alone that spares Far.
	EXPECT_FALSE(Far->IsDead());
	// Waiting for nothing in flight as well as for three resolutions lets the last answers come in
	// before the bodies are read.
	ASSERT_TRUE(FramesUntil([&] { return Resolutions().size() == 3 && Encounters->RequestsInFlight == 0; }));
	for (const FFakeRequest& Resolved : Resolutions())
	{
		EXPECT_NE(
		    Resolved.Body.find(R"("resolution":"killed","heads":1,"scorch":0,"ability_id":"ash_field")"),
		    std::string::npos)
		    << Resolved.Body;
	}

	// A dead creature inside the radius is never a target again.
	Answer = CastAndLand(Caster, 0);
	EXPECT_EQ(Text(Answer.Detail), "Ash Rain landed on nothing");
	EXPECT_EQ(Far->Health, 100.f);
}

TEST_F(VandrelZoneCastLanding, AHealOverTimeTicksAtItsPeriodAndNeverAgainOnceItsTargetDied)
{
	Start({"mend", "ash_mend"});
	FPlayer Healer = Join(TEXT("c-healer"), FVector(0.0, 0.0, 200.0));
	FPlayer Friend = Join(TEXT("c-friend"), FVector(300.0, 0.0, 200.0));
	const std::vector<FVandrelAbility> Bar = {
	    Row(TEXT("mend"), TEXT("Mend"), TEXT("heal"), TEXT("ally"), 10.f,
	        {{TEXT("heal_flat"), 2.0},
	         {TEXT("heal_scale"), 0.2},
	         {TEXT("duration_ms"), 5000.0},
	         {TEXT("tick_ms"), 1000.0}}),
	    Row(TEXT("ash_mend"), TEXT("Ash Mend"), TEXT("heal"), TEXT("self"), 10.f,
	        {{TEXT("heal_flat"), 2.0}, {TEXT("heal_scale"), 0.2}})};
	GiveBar(Healer, Bar);
	// Brought down to 10 so that five heals of 10 end at 60. Near full health the cap of 100 would
	// hide a tick.
	UGameplayStatics::ApplyDamage(Friend.Pawn, 90.f, nullptr, nullptr, UDamageType::StaticClass());
	ASSERT_EQ(Friend.Pawn->GetHealth(), 10.f);

	// 40 weave x 0.2 + 2 = 10 per heal, at 0, 1, 2, 3 and 4 s and no more.
	const FVandrelCastAnswer Answer = CastAndLand(Healer, 0, Friend.Pawn);
	const double LandedAt = FPlatformTime::Seconds();
	EXPECT_EQ(Answer.Verdict, EVandrelCastVerdict::Landed);
	EXPECT_EQ(Text(Answer.Detail), "Mend heals c-friend for 10 every 1.0 s for 5 s")
	    << "named as players are";
	EXPECT_EQ(Answer.Healing, 10.f);
	EXPECT_EQ(Answer.DurationMs, 5000);
	// The first heal comes with the landing, so the list begins at 20 health and time 0. After
	// that an entry is added only when the health changes.
	std::vector<std::pair<float, double>> Heals = {{Friend.Pawn->GetHealth(), 0.0}};
	// Seven seconds is two past the duration, so a sixth heal at 5 s or later would be caught.
	// Frames of 0.01 s keep the measured times well inside the tolerance of 0.05 s.
	while (FPlatformTime::Seconds() - LandedAt < 7.0)
	{
		Driver->StepFrames(1, 0.01f);
		if (Friend.Pawn->GetHealth() != Heals.back().first)
		{
			Heals.push_back({Friend.Pawn->GetHealth(), FPlatformTime::Seconds() - LandedAt});
		}
	}
	ASSERT_EQ(Heals.size(), 5u);
	for (size_t Tick = 0; Tick < Heals.size(); ++Tick)
	{
		EXPECT_EQ(Heals[Tick].first, 20.f + 10.f * static_cast<float>(Tick));
		EXPECT_NEAR(Heals[Tick].second, static_cast<double>(Tick), 0.05) << Tick;
	}

	// Died after the second tick and woken before the third: healed no more.
	UGameplayStatics::ApplyDamage(Friend.Pawn, 50.f, nullptr, nullptr, UDamageType::StaticClass());
	// From 60 health the damage leaves 10. The landing heals to 20, and 1.05 s later the second
	// tick has made it 30.
	CastAndLand(Healer, 0, Friend.Pawn);
	Driver->StepSeconds(1.05, 0.01f);
	ASSERT_EQ(Friend.Pawn->GetHealth(), 20.f + 10.f) << "two heals";
	UGameplayStatics::ApplyDamage(Friend.Pawn, 500.f, nullptr, nullptr, UDamageType::StaticClass());
	ASSERT_TRUE(Friend.Pawn->IsDead());
	// Waking at half of 100 health gives 50. The ticks at 2, 3 and 4 s would all fall inside the
	// five seconds stepped next, so any heal still running would lift the health above 50.
	Friend.Pawn->Revive(0.5);
	Driver->StepSeconds(5.0, 0.01f);
	EXPECT_EQ(Friend.Pawn->GetHealth(), 50.f);

	// A heal with no ticks heals once, at once.
	UGameplayStatics::ApplyDamage(Healer.Pawn, 50.f, nullptr, nullptr, UDamageType::StaticClass());
	// No target is chosen: the row's kind is self, so the caster heals. 50 + 10 = 60, and the
	// three seconds that follow show that nothing repeats.
	const FVandrelCastAnswer Once = CastAndLand(Healer, 1);
	EXPECT_EQ(Text(Once.Detail), "Ash Mend healed yourself for 10");
	Driver->StepSeconds(3.0, 0.05f);
	EXPECT_EQ(Healer.Pawn->GetHealth(), 60.f);
}

TEST_F(VandrelZoneCastLanding, AHoldStillsAHunterWithItsFightOpenAndACalmSendsTheCreatureToANeighbour)
{
	// Region B is listed with a capital letter, while the resolution further down is expected to
	// name it b, so the test also pins the lower case that is sent. B and d tie at 0.9, which
	// makes the order of the list decide.
	Ecosystem->On("GET", "/ecosystem/regions/dezazar")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"neighbours":[{"region":"a","permeability":0.2},)"
	             R"({"region":"B","permeability":0.9},{"region":"d","permeability":0.9}]})"));
	Start({"bind_roots", "lull"});
	FPlayer Player = Join(TEXT("c-1"), FVector(0.0, 0.0, 200.0));
	GiveBar(Player, {Row(TEXT("bind_roots"), TEXT("Bind Roots"), TEXT("control"), TEXT("enemy"), 30.f,
	                     {{TEXT("duration_ms"), 3000.0}}),
	                 Row(TEXT("lull"), TEXT("Lull"), TEXT("redirect"), TEXT("enemy"), 30.f,
	                     {{TEXT("duration_ms"), 2000.0}, {TEXT("damage_taken_scale"), 0.5}})});

	// A pack hunter, held before anybody hit it: the hold opens its fight.
	FVandrelHunters Hunters(FName(TEXT("dezazar")));
	// At 20 m the player is inside the 30 m of the abilities but outside the hunter's aggro of 900
	// units, so nothing except the hold starts the fight.
	AVandrelCreature* Wolf = Creature(TEXT("myrvarg"), TEXT("Myrvarg"), FVector(2000.0, 0.0, 200.0), 100.f,
	                                  {{TEXT("damage"), 5.f},
	                                   {TEXT("attack_interval_ms"), 1000.f},
	                                   {TEXT("speed"), 300.f},
	                                   {TEXT("aggro_uu"), 900.f},
	                                   {TEXT("leash_uu"), 5000.f},
	                                   {TEXT("attack_reach_uu"), 300.f}});
	Wolf->AiProfile = FName(TEXT("pack_hunter"));
	Hunters.Offer(Wolf);
	ASSERT_NE(Wolf->FindComponentByClass<UVandrelHunterComponent>(), nullptr);
	FVandrelCastAnswer Answer = CastAndLand(Player, 0, Wolf);
	EXPECT_EQ(Text(Answer.Detail), "Bind Roots holds Myrvarg for 3 s");
	const double HeldAt = FPlatformTime::Seconds();
	EXPECT_EQ(Wolf->GetState(), EVandrelCreatureState::Pacified);
	ASSERT_TRUE(Wolf->EncounterId.IsValid());
	// Kept by value, because the creature is gone by the time the path of its resolution is
	// compared.
	const FGuid Fight = Wolf->EncounterId;
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: creature myrvarg is held by bind_roots for 3000 ms")),
	          1);

	// Within its reach, the held hunter bites nobody; once the hold ends it does.
	Player.Pawn->SetActorLocation(FVector(1800.0, 0.0, 200.0));
	// Stops just short of the 3 s, so the health and the state are read while the hold still
	// lasts.
	ASSERT_TRUE(Driver->StepUntil([&] { return FPlatformTime::Seconds() - HeldAt >= 2.95; }, 400, 0.01f));
	EXPECT_EQ(Player.Pawn->GetHealth(), 100.f) << "a held hunter stands still";
	EXPECT_EQ(Wolf->GetState(), EVandrelCreatureState::Pacified);
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return Wolf->GetState() == EVandrelCreatureState::Alive; }, 40, 0.01f));
	EXPECT_GE(FPlatformTime::Seconds() - HeldAt, 3.0);
	EXPECT_EQ(Wolf->EncounterId, Fight) << "the fight stays open";
	ASSERT_TRUE(Driver->StepUntil([&] { return Player.Pawn->GetHealth() < 100.f; }, 200, 0.01f));
	EXPECT_TRUE(Resolutions().empty());

	// Neighbours a 0.2, b 0.9 and d 0.9, read once by the pump: a calm sends
	// the creature to b, the first of the highest, and it leaves the zone.
	GameMode->ReadRegionNeighbours();
	ASSERT_TRUE(FramesUntil([&] { return GameMode->AreNeighboursRead(); }));
	Player.Pawn->SetActorLocation(FVector(0.0, 0.0, 200.0));
	// The hold alone made nobody a participant. This hit is what puts c-1 into the resolution's
	// list with the 4 it dealt.
	UGameplayStatics::ApplyDamage(Wolf, 4.f, Player.Controller, Player.Pawn, UDamageType::StaticClass());
	Answer = CastAndLand(Player, 1, Wolf);
	EXPECT_EQ(Text(Answer.Detail), "Lull calms Myrvarg for 2 s");
	// The creature is removed when the calm ends, so Wolf must not be used after the wait. The
	// weak pointer turns invalid by itself, and that is the sign the test waits for.
	const TWeakObjectPtr<AVandrelCreature> Calmed(Wolf);
	ASSERT_TRUE(Driver->StepUntil([&] { return !Calmed.IsValid(); }, 400, 0.01f));
	ASSERT_TRUE(FramesUntil([&] { return Resolutions().size() == 1 && Encounters->RequestsInFlight == 0; }));
	EXPECT_EQ(Resolutions()[0].Path,
	          "/ecosystem/encounters/" +
	              std::string(TCHAR_TO_UTF8(*Fight.ToString(EGuidFormats::DigitsWithHyphensLower))) +
	              "/resolution");
	EXPECT_EQ(Resolutions()[0].Body,
	          R"({"resolution":"redirected","heads":1,"scorch":0,"ability_id":"lull","redirected_to":"b",)"
	          R"("participants":[{"character_id":"c-1","calling_id":"vaktare","died":false,"damage_dealt":4,)"
	          R"("is_loot_eligible":true}]})");
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: creature myrvarg walked off to b, calmed by lull")), 1);
	EXPECT_NE(
	    Page().find(
	        "vandrel_zone_creature_resolutions_total{region=\"dezazar\",resolution=\"redirected\"} 1\n"),
	    std::string::npos);
}

TEST_F(VandrelZoneCastLanding, ACalmWithNoNeighbourResolvesDisengagedAndAHeldFightStillDisengagesOnItsClock)
{
	Ecosystem->On("GET", "/ecosystem/regions/dezazar").Answer(FFakeAnswer::Json(200, R"({"neighbours":[]})"));
	Start({"lull", "bind_roots"}, {{"combat_disengage_seconds", "2"}});
	FPlayer Player = Join(TEXT("c-1"), FVector(0.0, 0.0, 200.0));
	// Slot 0 calms for 1 s, slot 1 is the same ability without a duration, and slot 2 has the
	// intent calm, which acts as a hold and not as a walk to a neighbour.
	GiveBar(Player, {Row(TEXT("lull"), TEXT("Lull"), TEXT("redirect"), TEXT("enemy"), 30.f,
	                     {{TEXT("duration_ms"), 1000.0}}),
	                 Row(TEXT("lull"), TEXT("Lull"), TEXT("redirect"), TEXT("enemy"), 30.f, {}),
	                 Row(TEXT("bind_roots"), TEXT("Bind Roots"), TEXT("calm"), TEXT("enemy"), 30.f,
	                     {{TEXT("duration_ms"), 1000.0}})});
	GameMode->ReadRegionNeighbours();
	ASSERT_TRUE(FramesUntil([&] { return GameMode->AreNeighboursRead(); }));
	EXPECT_EQ(GameMode->GetNeighbours().Num(), 0);

	AVandrelCreature* Deer = Creature(TEXT("sumphjort"), TEXT("Sumphjort"), FVector(500.0, 0.0, 200.0));
	// A hold of no length finds nothing to calm and leaves it as it was.
	FVandrelCastAnswer Answer = CastAndLand(Player, 1, Deer);
	EXPECT_EQ(Text(Answer.Detail), "Lull found nothing to calm");
	EXPECT_EQ(Deer->GetState(), EVandrelCreatureState::Alive);
	EXPECT_FALSE(Deer->EncounterId.IsValid());

	Answer = CastAndLand(Player, 0, Deer);
	EXPECT_EQ(Text(Answer.Detail), "Lull calms Sumphjort for 1 s");
	// The id is read now, while the creature still exists, to build the path that its resolution
	// must have.
	const std::string Id = TCHAR_TO_UTF8(*Deer->EncounterId.ToString(EGuidFormats::DigitsWithHyphensLower));
	const TWeakObjectPtr<AVandrelCreature> Calmed(Deer);
	ASSERT_TRUE(Driver->StepUntil([&] { return !Calmed.IsValid(); }, 400, 0.01f)) << "it leaves all the same";
	ASSERT_TRUE(FramesUntil([&] { return Resolutions().size() == 1 && Encounters->RequestsInFlight == 0; }));
	EXPECT_EQ(Resolutions()[0].Path, "/ecosystem/encounters/" + Id + "/resolution");
	// With nowhere to go the outcome is disengaged and not redirected, and it counts 0 heads. The
	// ability is still named, because the calm ended the fight, and the participants are empty,
	// because nobody dealt damage.
	EXPECT_EQ(Resolutions()[0].Body,
	          R"({"resolution":"disengaged","heads":0,"scorch":0,"ability_id":"lull","participants":[]})");
	EXPECT_EQ(Log.CountContaining(
	              TEXT("ecosystem-service lists no neighbour for this region (answered with none)")),
	          1);
	EXPECT_NE(Page().find("{region=\"dezazar\",key=\"redirect_no_neighbour\"} 1\n"), std::string::npos)
	    << Page();

	// A fight opened by a "calm" hold alone goes back to Alive after the hold
	// and, with nobody hitting it, disengages on its clock and stays.
	AVandrelCreature* Elk = Creature(TEXT("sumphjort"), TEXT("Sumphjort"), FVector(500.0, 300.0, 200.0));
	Answer = CastAndLand(Player, 2, Elk);
	EXPECT_EQ(Text(Answer.Detail), "Bind Roots holds Sumphjort for 1 s");
	const double HeldAt = FPlatformTime::Seconds();
	ASSERT_TRUE(Elk->EncounterId.IsValid());
	ASSERT_TRUE(
	    Driver->StepUntil([&] { return Elk->GetState() == EVandrelCreatureState::Alive; }, 200, 0.01f));
	// Four seconds of frames are allowed for a disengage clock of two, set by the balance row
	// passed to Start.
	ASSERT_TRUE(Driver->StepUntil([&] { return !Elk->EncounterId.IsValid(); }, 400, 0.01f));
	EXPECT_GE(FPlatformTime::Seconds() - HeldAt, 2.0);
	ASSERT_TRUE(FramesUntil([&] { return Resolutions().size() == 2 && Encounters->RequestsInFlight == 0; }));
	// The clock ended this fight and not a cast, so the ability is null here, unlike in the body
	// before.
	EXPECT_EQ(Resolutions()[1].Body,
	          R"({"resolution":"disengaged","heads":0,"scorch":0,"ability_id":null,"participants":[]})");
	EXPECT_FALSE(Elk->IsDead());
}

TEST_F(VandrelZoneCastLanding, PoolsRefillAtTheirRowsOverMeasuredTimeForTheLivingOnly)
{
	Start({}, {{"combat_regen_stamina_per_second", "5"}, {"combat_regen_weave_per_second", "2.5"}});
	FPlayer Low = Join(TEXT("c-low"), FVector(0.0, 0.0, 200.0));
	FPlayer High = Join(TEXT("c-high"), FVector(0.0, 300.0, 200.0));
	FPlayer Fallen = Join(TEXT("c-fallen"), FVector(0.0, 600.0, 200.0));
	// Run once before the pools are set, so that the time since the players joined is already used
	// up and does not count towards the two seconds measured below.
	GameMode->RefillPools();
	*Low.Pawn->FindPool(Stamina) = 100.f;
	*Low.Pawn->FindPool(Focus) = 10.f;
	*Low.Pawn->FindPool(Weave) = 0.f;
	*High.Pawn->FindPool(Stamina) = 145.f;
	*Fallen.Pawn->FindPool(Stamina) = 0.f;
	UGameplayStatics::ApplyDamage(Fallen.Pawn, 500.f, nullptr, nullptr, UDamageType::StaticClass());
	ASSERT_TRUE(Fallen.Pawn->IsDead());

	// The zone's own timer runs every 0.5 s in between; each run measures its
	// own time, so two seconds add ten whatever the period.
	Driver->StepSeconds(2.0, 0.05f);
	// Collects whatever time has passed since the timer's last run. 2 s at 5 make 10 stamina and 2
	// s at 2.5 make 5 weave, while High would reach 155 and stops at 150.
	GameMode->RefillPools();
	EXPECT_NEAR(Low.Pawn->GetPool(Stamina), 110.f, 0.01f);
	EXPECT_NEAR(Low.Pawn->GetPool(Weave), 5.f, 0.01f);
	EXPECT_EQ(Low.Pawn->GetPool(Focus), 10.f) << "no focus row";
	EXPECT_EQ(High.Pawn->GetPool(Stamina), 150.f) << "capped";
	EXPECT_EQ(Fallen.Pawn->GetPool(Stamina), 0.f) << "the dead refill nothing";
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: content version 7 carries no positive balance_config row "
	                             "combat_regen_focus_per_second, so focus does not refill on this zone")),
	    1)
	    << "said once";

	// Woken, the fallen player refills from then on and catches nothing up.
	Fallen.Pawn->Revive(1.0);
	*Fallen.Pawn->FindPool(Stamina) = 0.f;
	// Marks the start for the woken player. The time spent dead must add nothing, so the one
	// second after it gives exactly 5.
	GameMode->RefillPools();
	Driver->StepSeconds(1.0, 0.05f);
	GameMode->RefillPools();
	EXPECT_NEAR(Fallen.Pawn->GetPool(Stamina), 5.f, 0.01f);

	// A pool without a row is still on the page, with a rate of 0.00, so it can be told from a
	// pool that is not reported.
	const std::string Metrics = Page();
	for (const char* Line : {"vandrel_zone_regen_per_second{region=\"dezazar\",pool=\"stamina\"} 5.00\n",
	                         "vandrel_zone_regen_per_second{region=\"dezazar\",pool=\"focus\"} 0.00\n",
	                         "vandrel_zone_regen_per_second{region=\"dezazar\",pool=\"weave\"} 2.50\n"})
	{
		EXPECT_NE(Metrics.find(Line), std::string::npos) << Line;
	}
}

TEST_F(VandrelZoneCastLanding, EverySheetWritesTheLevelAndTheExperienceItCarries)
{
	Start({}, {{"xp_curve_exponent", "1.62"}, {"level_cap", "40"}});
	FPlayer Player = Join(TEXT("c-1"), FVector(0.0, 0.0, 200.0));
	AVandrelPlayerState* State = Player.Controller->GetPlayerState<AVandrelPlayerState>();
	FVandrelSheetRead Sheet;
	Sheet.State = EVandrelSheetReadState::Read;
	Sheet.CharacterId = TEXT("c-1");
	Sheet.Level = 4;
	Sheet.Experience = 600;
	GameMode->ApplySheetExperience(Player.Controller, Sheet);
	EXPECT_EQ(State->GetCharacterLevel(), 4);
	EXPECT_EQ(State->GetExperience().Total, 600);
	// The figures fit 100 x (level - 1) to the power 1.62, rounded down: 3 gives 592 as the floor
	// of level 4, and 4 gives 944 as the start of level 5. 600 lies between them.
	EXPECT_EQ(State->GetExperience().LevelFloor, 592);
	EXPECT_EQ(State->GetExperience().NextLevelAt, 944);
	const int32 Version = State->GetExperience().Version;

	// A sheet with no readable experience writes the level and keeps the bar.
	for (const int32 Level : {5, 6})
	{
		Sheet.Level = Level;
		// -1 stands for an experience that could not be read. Total and Version must both stay as
		// they were, and two rounds are run so that a repeated log line would be noticed.
		Sheet.Experience = -1;
		GameMode->ApplySheetExperience(Player.Controller, Sheet);
		EXPECT_EQ(State->GetCharacterLevel(), Level);
		EXPECT_EQ(State->GetExperience().Total, 600);
		EXPECT_EQ(State->GetExperience().Version, Version);
	}
	EXPECT_EQ(Log.CountContaining(TEXT("answered a sheet with no readable `experience`")), 1) << "said once";
	// Zero is a real value and not a missing one: it is written, and the version moves on.
	Sheet.Experience = 0;
	GameMode->ApplySheetExperience(Player.Controller, Sheet);
	EXPECT_EQ(State->GetExperience().Total, 0);
	EXPECT_GT(State->GetExperience().Version, Version);
	EXPECT_EQ(Log.CountContaining(TEXT("the bundle carries no usable")), 0);

	// Without the curve rows the level is drawn with no fraction, said once.
	VandrelContent::ParseBundle(*Content, Utf(BundleWith(8, {{"xp_curve_exponent", "0"}})));
	// The new bundle has an exponent of 0 and passes no level_cap. The total is still written, but
	// both bounds of the level become 0. The second round checks that the complaint is not
	// repeated.
	for (int32 Again = 0; Again < 2; ++Again)
	{
		Sheet.Experience = 700;
		GameMode->ApplySheetExperience(Player.Controller, Sheet);
		EXPECT_EQ(State->GetExperience().Total, 700);
		EXPECT_EQ(State->GetExperience().LevelFloor, 0);
		EXPECT_EQ(State->GetExperience().NextLevelAt, 0);
	}
	EXPECT_EQ(Log.CountContaining(TEXT("the bundle carries no usable xp_curve_exponent and level_cap")), 1);
}
} // namespace

namespace
{
TEST_F(VandrelZoneCastLanding, AnAwardThatCannotLeaveIsWarnedOnceAndCountedAtEveryKill)
{
	// No character-service is configured: the experience client holds no
	// credential and sends nothing.
	Start({}, {{"combat_kill_experience_base", "45"}, {"combat_kill_experience_per_level", "5"}});
	FPlayer Player = Join(TEXT("c-1"), FVector(0.0, 0.0, 200.0));
	for (int32 Kill = 0; Kill < 2; ++Kill)
	{
		FVandrelCreatureDefinition Row;
		Row.Id = FName(TEXT("sumphjort"));
		Row.LevelMin = 4;
		Row.LevelMax = 4;
		Row.Stats.Add(FName(TEXT("health")), 10.f);
		// The second creature stands 3 m to the side, so it does not spawn on the body of the
		// first.
		const FVector Where(500.0, 300.0 * Kill, 200.0);
		auto* Deer =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		// Stood up through the game mode and not through the Creature helper, at level 4, which
		// sets the award: 45 + 5 x 4 = 65.
		ASSERT_TRUE(GameMode->InitialiseStoodCreature(Deer, Row, 4));
		UGameplayStatics::ApplyDamage(Deer, 50.f, Player.Controller, Player.Pawn, UDamageType::StaticClass());
		ASSERT_TRUE(Deer->IsDead());
	}
	EXPECT_EQ(GameMode->KillExperience.NotSent, 2);
	EXPECT_EQ(GameMode->KillExperience.Sent, 0);
	// The text stops before the encounter's id, which differs between the two kills, so one prefix
	// matches both lines.
	const FString Line(TEXT("zone dezazar: kill experience of 65 for character c-1 on encounter "));
	int32 Warned = 0;
	int32 Quiet = 0;
	for (const FString& Each : Log.GetLines())
	{
		// The same sentence is looked for at two levels: the first kill writes it as a warning and
		// the second only as verbose, which keeps a lasting fault from filling the log while
		// NotSent goes on counting.
		Warned += Each.StartsWith(ServerLine("Warning", Line)) ? 1 : 0;
		Quiet += Each.StartsWith(ServerLine("Verbose", Line)) ? 1 : 0;
	}
	EXPECT_EQ(Warned, 1);
	EXPECT_EQ(Quiet, 1);
	EXPECT_EQ(Log.CountContaining(TEXT("was not sent -- ")), 2);
}
} // namespace
