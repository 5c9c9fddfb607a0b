// Ability effects: the plan and resolution rules as tables, then the sets a
// content bundle names loaded and drawn on a standalone game's pawns by the
// action cues their casts and hits raise.

#include "VandrelAbilityVfx.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Misc/CommandLine.h"
#include "Misc/EngineFlavour.h"
#include "Niagara/NiagaraComponent.h"
#include "Niagara/NiagaraSystem.h"
#include "VandrelAbilityVfxSet.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelHudTestGame.h"
#include "VandrelPlayerController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace
{
using EKind = EVandrelActionCueKind;

// Runs one table of cue, intent and duration through Plan and compares the text PlanLine makes of
// each result, so a row pins down which pieces are drawn, on whom, and for how long a linger
// stands. Nothing is loaded or spawned here.
TEST(VandrelAbilityVfxRules, EachCueKindAndIntentPlansItsPieces)
{
	const FName Damage(TEXT("damage"));
	const FName Heal(TEXT("heal"));
	const FName Control(TEXT("control"));
	const FName Utility(TEXT("utility"));
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	struct FCase
	{
		EKind Kind;
		bool bHasTag;
		FName Intent;
		double DurationMs;
		bool bHasOther;
		// The expected PlanLine text. The word "nothing" also stands for an empty plan, which the
		// loop checks against IsEmpty.
		const char* Line;
	};
	// A cue without a tag or without an intent plans nothing, even with a duration. Damage leaves
	// its impact to the hit, while the other intents put it on the cast, because a heal's hit
	// plans nothing. A linger needs a duration above zero: 8000 ms reads "linger on target 8.0 s",
	// and 0, -1 and NaN all drop it. With no other pawn, the pieces meant for the target go to the
	// actor, as in the 20000 ms row.
	const FCase Cases[] = {
	    {EKind::Cast, false, Heal, 0, true, "nothing"},
	    {EKind::Hit, false, Damage, 0, true, "nothing"},
	    {EKind::Cast, true, FName(), 8000, true, "nothing"},
	    {EKind::Swing, true, Damage, 0, true, "nothing"},
	    {EKind::Cast, true, Damage, 0, true, "cast"},
	    {EKind::Hit, true, Damage, 0, true, "impact on actor"},
	    {EKind::Died, true, Damage, 0, true, "impact on actor"},
	    {EKind::Cast, true, Heal, 0, true, "cast, impact on target"},
	    {EKind::Hit, true, Heal, 0, true, "nothing"},
	    {EKind::Cast, true, Control, 8000, true, "cast, impact on target, linger on target 8.0 s"},
	    {EKind::Cast, true, Utility, 20000, false, "cast, impact on actor, linger on actor 20.0 s"},
	    {EKind::Cast, true, Damage, 3000, true, "cast, linger on target 3.0 s"},
	    {EKind::Cast, true, Control, 0, true, "cast, impact on target"},
	    {EKind::Cast, true, Control, -1, true, "cast, impact on target"},
	    {EKind::Cast, true, Control, NaN, true, "cast, impact on target"},
	    {static_cast<EKind>(9), true, Damage, 0, true, "nothing"},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelAbilityVfxPlan Plan =
		    VandrelAbilityVfx::Plan(Case.Kind, Case.bHasTag, Case.Intent, Case.DurationMs, Case.bHasOther);
		EXPECT_EQ(Str(VandrelAbilityVfx::PlanLine(Plan)), Case.Line)
		    << "kind " << static_cast<int>(Case.Kind) << " intent " << Str(Case.Intent.ToString())
		    << " duration " << Case.DurationMs;
		// Checked both ways: a row that says "nothing" must be empty, and a row that draws
		// something must not be.
		EXPECT_EQ(Plan.IsEmpty(), std::string(Case.Line) == "nothing");
	}
	EXPECT_TRUE(VandrelAbilityVfx::RunsOn(false));
	EXPECT_FALSE(VandrelAbilityVfx::RunsOn(true));
}

// Passes objects made on the spot straight to Resolve, so the order in which it judges its four
// inputs is tested with no asset load. ShouldWarnOnce is tested here too, since it needs nothing
// but a set of names.
TEST(VandrelAbilityVfxRules, ASetResolvesOnlyWithARowARefAnArrivalAndASet)
{
	UVandrelAbilityVfxSet* Set = NewObject<UVandrelAbilityVfxSet>();
	UNiagaraSystem* System = NewObject<UNiagaraSystem>();
	const FSoftObjectPath Path(TEXT("/Game/VFX/Abilities/DA_FX_Weave.DA_FX_Weave"));
	struct FCase
	{
		bool bRow;
		FSoftObjectPath Path;
		bool bArrived;
		const UObject* Object;
		const char* Word;
	};
	// Each row spoils one input and leaves a usable set in place where it can, which shows what
	// outranks what. An empty path reads "no ref" although an object arrived, and an object that
	// has not been marked as arrived still reads "loading". A null object means "missing" once
	// arrival is true.
	const FCase Cases[] = {
	    {false, Path, true, Set, "no row"},      {true, FSoftObjectPath(), true, Set, "no ref"},
	    {true, Path, false, Set, "loading"},     {true, Path, true, nullptr, "missing"},
	    {true, Path, true, System, "not a set"}, {true, Path, true, Set, "resolved"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Str(VandrelAbilityVfx::ResolutionWord(
		              VandrelAbilityVfx::Resolve(Case.bRow, Case.Path, Case.bArrived, Case.Object))),
		          Case.Word);
	}
	// A value beyond the six results in the table must still give a word, since these words go
	// into log lines.
	EXPECT_EQ(Str(VandrelAbilityVfx::ResolutionWord(static_cast<EVandrelVfxResolution>(6))), "unknown");

	TSet<FName> Warned;
	// An empty name is refused and is not remembered either: after none, a, a and b the set holds
	// two names, as the last check shows.
	EXPECT_FALSE(VandrelAbilityVfx::ShouldWarnOnce(Warned, FName()));
	EXPECT_TRUE(VandrelAbilityVfx::ShouldWarnOnce(Warned, FName(TEXT("a"))));
	EXPECT_FALSE(VandrelAbilityVfx::ShouldWarnOnce(Warned, FName(TEXT("a"))));
	EXPECT_TRUE(VandrelAbilityVfx::ShouldWarnOnce(Warned, FName(TEXT("b"))));
	EXPECT_EQ(Warned.Num(), 2);
}

// The fixture bundle with its abilities replaced by Abilities (JSON rows) and its version by Version.
std::string BundleWith(const std::string& Abilities, int32 Version)
{
	std::ifstream Stream(VANDREL_PROJECT_DIR "/Source/VandrelNet/Tests/Fixtures/content_bundle_v89.json");
	std::stringstream Buffer;
	Buffer << Stream.rdbuf();
	std::string Text = Buffer.str();
	// The mark has to stand in the fixture with exactly this spacing, because the position found
	// is used as an index straight away.
	const std::string Mark = "\"abilities\": [";
	const size_t Start = Text.find(Mark);
	size_t Depth = 0;
	// Mark ends with the opening bracket, so its size less one puts End on that bracket. The
	// loop's first step then raises Depth from 0 to 1.
	size_t End = Start + Mark.size() - 1;
	for (; End < Text.size(); ++End)
	{
		// Counts brackets so that arrays inside the ability rows do not end the search early: in
		// [[1],[2]] the depth runs 1, 2, 1, 2, 1, 0 and the loop stops at the last bracket. Depth
		// is lowered only at a closing bracket, because the second half of the test is skipped for
		// other characters. Brackets inside strings are counted as well.
		Depth += Text[End] == '[' ? 1 : 0;
		if (Text[End] == ']' && --Depth == 0)
		{
			break;
		}
	}
	// End stands on the closing bracket, so one is added to take it out too; the new text brings
	// both brackets back.
	Text.replace(Start, End + 1 - Start, "\"abilities\": [" + Abilities + "]");
	const std::string VersionMark = "\"version\": 89";
	// The callers give each bundle a new version number, which the "content version N is ready"
	// lines then tell apart.
	Text.replace(Text.find(VersionMark), VersionMark.size(), "\"version\": " + std::to_string(Version));
	return Text;
}

// Builds one ability row in which the id, intent, effect and effect set vary and the rest is
// fixed. Effect is pasted between braces as it stands, so an empty one becomes {}. An empty Vfx
// becomes a JSON null, not an empty string, and that is how a test gets an ability without a ref.
// Nothing is escaped, so the arguments must not carry quotes of their own.
std::string Row(const std::string& Id, const std::string& Intent, const std::string& Effect,
                const std::string& Vfx)
{
	return "{\"id\": \"" + Id +
	       "\", \"name\": \"X\", \"calling_id\": \"vaktare\", \"description\": null, \"cost\": 0, "
	       "\"cost_resource\": "
	       "\"stamina\", \"cooldown_ms\": 0, \"gcd_ms\": 0, \"cast_time_ms\": 0, \"range_m\": \"30.00\", "
	       "\"min_range_m\": \"0.00\", \"facing_arc_degrees\": null, \"intent\": \"" +
	       Intent +
	       "\", \"target_kind\": \"enemy\", \"is_interruptible\": false, \"interrupt_lockout_ms\": 0, " +
	       "\"pressure_multiplier\": \"0.000\", \"effect\": {" + Effect +
	       "}, \"icon_ref\": null, \"vfx_ref\": " + (Vfx.empty() ? std::string("null") : "\"" + Vfx + "\"") +
	       ", \"required_level\": 1}";
}

// Gives package and object name in full: Weave becomes
// /Game/VFX/Abilities/DA_FX_Weave.DA_FX_Weave, the same form the log lines print.
std::string SetPath(const std::string& Name)
{
	return "/Game/VFX/Abilities/DA_FX_" + Name + ".DA_FX_" + Name;
}

AVandrelCreature* SpawnWolf(UWorld* World, const FVector& Location)
{
	FActorSpawnParameters Parameters;
	// Spawning is deferred so that the definition is in place before the creature finishes
	// spawning and enters play.
	Parameters.bDeferConstruction = true;
	// Without this, an overlap at the chosen spot could refuse the spawn or move the creature.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCreature* Creature =
	    World->SpawnActor<AVandrelCreature>(Location, FRotator::ZeroRotator, Parameters);
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	Creature->InitialiseFromDefinition(Definition, 7);
	Creature->FinishSpawning(FTransform(FRotator::ZeroRotator, Location));
	return Creature;
}

// Effect components attached to Actor's root whose system is named System.
int32 Effects(AActor* Actor, const std::string& System, bool bActiveOnly = true)
{
	TArray<UNiagaraComponent*> Components;
	Actor->GetComponents(Components);
	int32 Count = 0;
	for (UNiagaraComponent* Component : Components)
	{
		// The asset is checked before its name is read, since a component may have no system.
		// Passing false for bActiveOnly also counts effects that have finished or been let go,
		// which the preview test needs.
		Count += Component->GetAsset() != nullptr && Str(Component->GetAsset()->GetName()) == System &&
		                 (!bActiveOnly || Component->IsActive())
		             ? 1
		             : 0;
	}
	return Count;
}

// Follows one content bundle from its parse to the drawn effects: the refs are asked for together,
// the sets arrive, and then cues sent by hand are read back from the log, from the components on
// the pawns and from the list of lingers. The steps share one game, so counts of log lines cover
// all that went before.
TEST(VandrelAbilityVfx, TheBundlesSetsLoadOnceAndEachCastAndHitDrawsItsPieces)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	UVandrelAbilityVfx* Vfx = Game.GameInstance->GetSubsystem<UVandrelAbilityVfx>();
	ASSERT_NE(Vfx, nullptr);
	ASSERT_TRUE(Vfx->IsArmed());
	// Five abilities, four of them with a ref: plain_shout passes an empty one, so the request
	// must name four sets. The log lists them in row order.
	const std::string Rows = Row("weave_bolt", "damage", "\"damage_scale\": 1.0", SetPath("Weave")) + "," +
	                         Row("ash_mend", "heal", "\"heal\": 10", SetPath("Ash")) + "," +
	                         Row("deep_hold", "control", "\"duration_ms\": 8000", SetPath("Deep")) + "," +
	                         Row("ember_ward", "utility", "\"duration_ms\": 20000", SetPath("Ember")) + "," +
	                         Row("plain_shout", "utility", "", "");
	VandrelContent::ParseBundle(*Game.Content, FString(std::string_view(BundleWith(Rows, 90))));
	// The two counts are added, so 2 means the line announcing the version and the line asking for
	// the sets have come once each.
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: asked for 4 set(s): " + SetPath("Weave") + ", " +
	                            SetPath("Ash") + ", " + SetPath("Deep") + ", " + SetPath("Ember")) +
	              Game.CountUILines("Log: ability vfx: content version 90 is ready; asking for the sets its "
	                                "abilities name"),
	          2)
	    << "asked once for both";
	ASSERT_TRUE(Game.Driver.StepUntil([&] { return Vfx->NumPendingLoads() == 0; }, 600));
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: 4 of 4 requested path(s) arrived as a set"), 1);
	for (const auto& [Name, School] : {std::pair{"Weave", "weave"}, std::pair{"Ash", "ash"},
	                                   std::pair{"Deep", "deep"}, std::pair{"Ember", "ember"}})
	{
		// FindRef gives null for a path that was not loaded and Cast gives null for an object of
		// another class, so the one check below catches both.
		const UVandrelAbilityVfxSet* Set =
		    Cast<UVandrelAbilityVfxSet>(Vfx->Loaded.FindRef(FSoftObjectPath(FString(SetPath(Name).c_str()))));
		ASSERT_NE(Set, nullptr) << Name;
		EXPECT_EQ(Str(Set->School.ToString()), School);
		EXPECT_NE(Set->CastSystem, nullptr);
		EXPECT_NE(Set->ImpactSystem, nullptr);
		EXPECT_NE(Set->LingerSystem, nullptr);
	}

	// A later version naming nothing new asks for nothing.
	VandrelContent::ParseBundle(*Game.Content, FString(std::string_view(BundleWith(Rows, 91))));
	// The new version is still announced as ready; what must not follow is a second request, which
	// the count below checks over the whole log.
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: content version 91 is ready; asking for the sets its "
	                            "abilities name"),
	          1);
	int32 Asked = 0;
	for (const std::string& Line : Game.UILines())
	{
		// Searching backwards from position 0 can match only at the start of the line, so this is
		// a "starts with" test.
		Asked += Line.rfind("Log: ability vfx: asked for ", 0) == 0 ? 1 : 0;
	}
	EXPECT_EQ(Asked, 1);
	EXPECT_EQ(Vfx->NumPendingLoads(), 0);

	AVandrelCharacter* Pawn = Game.Pawn;
	AVandrelCreature* Wolf = SpawnWolf(Game.World, Pawn->GetActorLocation() + FVector(500, 0, 0));
	const std::string P = Str(Pawn->GetName());
	const std::string W = Str(Wolf->GetName());

	// A damage cast draws its cast only; its hit draws the impact on the struck.
	ASSERT_TRUE(VandrelActionCue::Send(Pawn, EKind::Cast, Wolf, 0.0f, FName(TEXT("weave_bolt"))));
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: kind=cast ability=weave_bolt school=weave by " + P +
	                            " other=" + W + " -> cast, drawn: NS_FX_Weave_Cast on " + P),
	          1);
	EXPECT_EQ(Effects(Pawn, "NS_FX_Weave_Cast"), 1);
	EXPECT_EQ(Effects(Wolf, "NS_FX_Weave_Impact"), 0);
	// In a hit cue the struck creature is the actor and the one who struck is the other, the
	// reverse of a cast. That is why "impact on actor" lands on the wolf here.
	ASSERT_TRUE(VandrelActionCue::Send(Wolf, EKind::Hit, Pawn, 8.0f, FName(TEXT("weave_bolt"))));
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: kind=hit ability=weave_bolt school=weave by " + W +
	                            " other=" + P + " -> impact on actor, drawn: NS_FX_Weave_Impact on " + W),
	          1);
	EXPECT_EQ(Effects(Wolf, "NS_FX_Weave_Impact"), 1);
	EXPECT_EQ(Effects(Pawn, "NS_FX_Weave_Impact"), 0);

	// A heal at someone: the cast and the impact on the target at once.
	ASSERT_TRUE(VandrelActionCue::Send(Pawn, EKind::Cast, Wolf, 0.0f, FName(TEXT("ash_mend"))));
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: kind=cast ability=ash_mend school=ash by " + P +
	                            " other=" + W + " -> cast, impact on target, drawn: NS_FX_Ash_Cast on " + P +
	                            "; NS_FX_Ash_Impact on " + W),
	          1);

	// A control cast of 8000 ms lingers 8.0 s on its target; a second replaces it.
	ASSERT_TRUE(VandrelActionCue::Send(Pawn, EKind::Cast, Wolf, 0.0f, FName(TEXT("deep_hold"))));
	EXPECT_EQ(Game.CountUILines(
	              "Log: ability vfx: kind=cast ability=deep_hold school=deep by " + P + " other=" + W +
	              " -> cast, impact on target, linger on target 8.0 s, drawn: NS_FX_Deep_Cast on " + P +
	              "; NS_FX_Deep_Impact on " + W + "; NS_FX_Deep_Linger on " + W + " for 8.0 s"),
	          1);
	ASSERT_EQ(Vfx->GetLingers().Num(), 1);
	const double FirstExpiry = Vfx->GetLingers()[0].ExpiresAt;
	// No frame has run since the cue, so the clock still reads the moment of the cast and the
	// difference is the full 8.0 s.
	EXPECT_DOUBLE_EQ(FirstExpiry - Vfx->GetClock(), 8.0);
	Game.Driver.StepSeconds(2.0);
	ASSERT_TRUE(VandrelActionCue::Send(Pawn, EKind::Cast, Wolf, 0.0f, FName(TEXT("deep_hold"))));
	ASSERT_EQ(Vfx->GetLingers().Num(), 1) << "replaced, not stacked";
	// The second cast comes 2 s later, so its expiry should lie about 2 s beyond the first: cast
	// at 10 and 12, they would end at 18 and 20. The 1.9 leaves room for whole frames.
	EXPECT_GT(Vfx->GetLingers()[0].ExpiresAt, FirstExpiry + 1.9);
	// Counts active components, so a first linger that is still winding down does not show up as a
	// second one.
	EXPECT_EQ(Effects(Wolf, "NS_FX_Deep_Linger"), 1) << "the first one was let go";
	// With no other pawn the utility cast lingers on the caster for 20 s, long enough to outlast
	// the hold on the wolf.
	ASSERT_TRUE(VandrelActionCue::Send(Pawn, EKind::Cast, nullptr, 0.0f, FName(TEXT("ember_ward"))));
	EXPECT_EQ(Vfx->GetLingers().Num(), 2) << "another ability adds its own";
	// The hold was added first and so stands at index 0; its expiry is read now, because the entry
	// goes away when it ends.
	const double Expiry = Vfx->GetLingers()[0].ExpiresAt;
	ASSERT_TRUE(Game.Driver.StepUntil([&] { return Vfx->GetClock() >= Expiry; }, 1200));
	// One more frame gives the subsystem its turn to drop the linger after its clock has reached
	// the expiry.
	Game.Frame();
	ASSERT_EQ(Vfx->GetLingers().Num(), 1);
	EXPECT_EQ(Vfx->GetLingers()[0].Ability, FName(TEXT("ember_ward")));
	EXPECT_EQ(Effects(Wolf, "NS_FX_Deep_Linger"), 0) << "expired and deactivated";

	// No ref and no row: nothing drawn, nothing warned.
	ASSERT_TRUE(VandrelActionCue::Send(Pawn, EKind::Cast, Wolf, 0.0f, FName(TEXT("plain_shout"))));
	ASSERT_TRUE(VandrelActionCue::Send(Pawn, EKind::Cast, Wolf, 0.0f, FName(TEXT("no_such_ability"))));
	// The plan is still made and logged in full; it is the missing ref that leaves it undrawn. The
	// line carries no school, since that word comes from a set.
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: kind=cast ability=plain_shout by " + P + " other=" + W +
	                            " -> cast, impact on target, drawn: nothing (no ref)"),
	          1);
	for (const std::string& Line : Game.UILines())
	{
		EXPECT_EQ(Line.rfind("Warning: ability vfx:", 0), std::string::npos) << Line;
	}
}

// Follows two refs that cannot give a set, one to an asset that is not there and one to a Niagara
// system, through loading to their final answers. The warnings must come once per ability, while
// the log line comes with each cast.
TEST(VandrelAbilityVfx, AMissingSetReadsLoadingThenMissingAndIsWarnedOnce)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	UVandrelAbilityVfx* Vfx = Game.GameInstance->GetSubsystem<UVandrelAbilityVfx>();
	ASSERT_NE(Vfx, nullptr);
	// The first ref names a package without an object; the warning further down shows it completed
	// to savsangare_mend.savsangare_mend.
	const std::string Rows =
	    Row("savsangare_mend", "heal", "", "/Game/VFX/savsangare_mend") + "," +
	    Row("burst", "heal", "", "/Niagara/DefaultAssets/Templates/Systems/RadialBurst.RadialBurst");
	VandrelContent::ParseBundle(*Game.Content, FString(std::string_view(BundleWith(Rows, 92))));
	UVandrelAbilityVfxSet* Set = nullptr;
	// Two paths but one pending load: the count is of requests, not of paths.
	ASSERT_EQ(Vfx->NumPendingLoads(), 1);
	EXPECT_EQ(Vfx->ResolveAbility(FName(TEXT("savsangare_mend")), Set), EVandrelVfxResolution::Loading);
	// This cast falls before the load has ended. It must log "loading" without using up the one
	// warning that the same ability is owed once it is known to be missing.
	VandrelActionCue::Send(Game.Pawn, EKind::Cast, nullptr, 0.0f, FName(TEXT("savsangare_mend")));
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: kind=cast ability=savsangare_mend by " +
	                            Str(Game.Pawn->GetName()) +
	                            " other=none -> cast, impact on actor, drawn: nothing (loading)"),
	          1)
	    << "loading is never warned about";
	ASSERT_TRUE(Game.Driver.StepUntil([&] { return Vfx->NumPendingLoads() == 0; }, 600));
	EXPECT_EQ(Vfx->ResolveAbility(FName(TEXT("savsangare_mend")), Set), EVandrelVfxResolution::Missing);
	EXPECT_EQ(Vfx->ResolveAbility(FName(TEXT("burst")), Set), EVandrelVfxResolution::NotASet);
	EXPECT_EQ(Vfx->ResolveAbility(FName(TEXT("nobody")), Set), EVandrelVfxResolution::NoRow);
	// The same pointer went through all four calls, so none of the failed answers may write a set
	// into it.
	EXPECT_EQ(Set, nullptr);

	AVandrelCharacter* Pawn = Game.Pawn;
	// Two rounds, so that the second shows the warning held back and the cast still logged.
	for (int32 Cast = 0; Cast < 2; ++Cast)
	{
		VandrelActionCue::Send(Pawn, EKind::Cast, nullptr, 0.0f, FName(TEXT("savsangare_mend")));
		VandrelActionCue::Send(Pawn, EKind::Cast, nullptr, 0.0f, FName(TEXT("burst")));
	}
	EXPECT_EQ(Game.CountUILines("Warning: ability vfx: savsangare_mend names "
	                            "'/Game/VFX/savsangare_mend.savsangare_mend' and it is "
	                            "missing, so its casts draw nothing on this client; said once"),
	          1);
	EXPECT_EQ(Game.CountUILines(
	              "Warning: ability vfx: burst names "
	              "'/Niagara/DefaultAssets/Templates/Systems/RadialBurst.RadialBurst' and it is not a "
	              "set, so its casts draw nothing on this client; said once"),
	          1);
	// The earlier cast ended in "(loading)", so only the two from the loop are counted.
	EXPECT_EQ(Game.CountUILines("Log: ability vfx: kind=cast ability=savsangare_mend by " +
	                            Str(Pawn->GetName()) +
	                            " other=none -> cast, impact on actor, drawn: nothing (missing)"),
	          2);
}
// The command line for one test, then put back.
class FCommandLineFor
{
public:
	// Previous is filled before the body runs, so the old line is saved before Set replaces it.
	explicit FCommandLineFor(const TCHAR* Line) : Previous(FCommandLine::Get()) { FCommandLine::Set(Line); }
	~FCommandLineFor() { FCommandLine::Set(*Previous); }

private:
	// Has to be a copy of the text: FCommandLine::Get returns a pointer into the buffer that Set
	// overwrites.
	FString Previous;
};

// Matches by the start of the line, for lines that end in values the test cannot know beforehand,
// such as a position.
int32 LinesStarting(const FVandrelHudTestGame& Game, const std::string& Prefix)
{
	int32 Count = 0;
	for (const std::string& Line : Game.UILines())
	{
		Count += Line.rfind(Prefix, 0) == 0 ? 1 : 0;
	}
	return Count;
}

std::string Dump(const FVandrelHudTestGame& Game)
{
	std::string All;
	for (const std::string& Line : Game.UILines())
	{
		All += Line + "\n";
	}
	return All;
}

// Runs the capture preview from start to pause at two frame rates, and once with an ability the
// bundle does not have. The unknown ability must still stand the wolf, cue the cast and settle,
// but with nothing drawn.
TEST(VandrelAbilityVfxPreview, TheCastIsCuedAtAStandingWolfAndSettlesPausedAFifthOfASecondLater)
{
	struct FCase
	{
		const TCHAR* Switch;
		float Delta;
		bool bDrawn; // the bundle's volley resolves to the weave set
	};
	// At 25 frames a second a frame lasts 0.04 s, so neither 0.5 s nor 0.30 s is a whole number of
	// frames; 0.30 s is seven and a half. That row shows whether the preview keeps its times when
	// frames do not fall on them.
	const FCase Cases[] = {{TEXT("-VandrelAbilityVfxPreview=fixture_volley"), 1.0f / 60.0f, true},
	                       {TEXT("-VandrelAbilityVfxPreview=fixture_volley"), 1.0f / 25.0f, true},
	                       {TEXT("-VandrelAbilityVfxPreview=no_such_ability"), 1.0f / 60.0f, false}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Str(FString(Case.Switch)) + " at " + std::to_string(1.0f / Case.Delta));
		// Declared before the game, so that the switch is there when the subsystem starts and is
		// put back only after the game has gone.
		FCommandLineFor Switch(Case.Switch);
		FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
		ASSERT_NE(Game.Pawn, nullptr);
		UVandrelAbilityVfx* Vfx = Game.GameInstance->GetSubsystem<UVandrelAbilityVfx>();
		ASSERT_NE(Vfx, nullptr);
		// The bundle arrives after start, as a client's does.
		VandrelContent::ParseBundle(*Game.Content, FString(std::string_view(HudBundle({}))));
		const std::string Id = Str(Vfx->GetPreviewAbility().ToString());
		EXPECT_EQ(Game.CountUILines("Warning: ability vfx: -VandrelAbilityVfxPreview=" + Id +
		                            " is a capture switch and not what a player would see; a mire wolf will "
		                            "stand in front of the camera and the local pawn will cast at it through "
		                            "the action cue"),
		          1);
		// The sets load on the thread pool, in the machine's time: the game's
		// clock stands still until they have come, so that when the cast is cued
		// does not depend on how busy the machine is.
		const auto LoadDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		// Frames of zero length let the arrivals be handled without moving the game's clock. The
		// bound is real time, since a count of empty frames could run out before the disk is done.
		while (Vfx->NumPendingLoads() > 0 && std::chrono::steady_clock::now() < LoadDeadline)
		{
			Game.Driver.StepFrames(1, 0.0f);
		}
		ASSERT_EQ(Vfx->NumPendingLoads(), 0);
		// Taken before the preview turns the camera, so that the half turn can be measured
		// whatever way the pawn faced at the start.
		const FRotator Before = Game.Controller->GetControlRotation();
		for (int32 Guard = 0; !Vfx->IsPreviewSettled() && Guard < 2000; ++Guard)
		{
			Game.Driver.StepFrames(1, Case.Delta);
		}
		ASSERT_TRUE(Vfx->IsPreviewSettled()) << Dump(Game);
		AVandrelCreature* Wolf = Vfx->GetPreviewCreature();
		ASSERT_NE(Wolf, nullptr);
		EXPECT_EQ(Str(Wolf->GetDisplayName()), "Mire Wolf");
		EXPECT_EQ(Wolf->GetCreatureLevel(), 7);
		// Normalising folds full turns away: from yaw 0 to -180 the sum is -360, which becomes 0,
		// the same as for a turn to +180.
		EXPECT_NEAR(FRotator::NormalizeAxis(Game.Controller->GetControlRotation().Yaw - Before.Yaw - 180.0),
		            0.0, 1e-3)
		    << "turned about";
		EXPECT_EQ(LinesStarting(Game, "Log: ability vfx: preview '" + Id + "' stood " + Str(Wolf->GetName()) +
		                                  " at X="),
		          1)
		    << Dump(Game);
		const std::string Row =
		    Case.bDrawn ? "/Game/VFX/Abilities/DA_FX_Weave.DA_FX_Weave, set resolved" : "(none), set no row";
		// The prefix stops at 0.5, so a cue at 0.52, the first 25-a-second frame past the half
		// second, matches as well.
		EXPECT_EQ(LinesStarting(Game, "Log: ability vfx: preview '" + Id + "' cued at 0.5"), 1) << Dump(Game);
		int32 Cued = 0;
		for (const std::string& Line : Game.UILines())
		{
			// Tests that the line ends with Row. The size is compared first, because the
			// subtraction is unsigned and would wrap for a shorter line.
			Cued += Line.find("' cued at ") != std::string::npos && Line.size() > Row.size() &&
			                Line.compare(Line.size() - Row.size(), Row.size(), Row) == 0
			            ? 1
			            : 0;
		}
		EXPECT_EQ(Cued, 1) << Dump(Game);
		const std::string Drawn = Case.bDrawn ? "NS_FX_Weave_Cast on " + Str(Game.Pawn->GetName()) +
		                                            "; NS_FX_Weave_Impact on " + Str(Wolf->GetName())
		                                      : std::string("nothing");
		// When nothing was drawn the getter gives an empty string, while the settled line spells
		// it "nothing"; the two must be compared separately.
		EXPECT_EQ(Str(Vfx->GetPreviewDrawn()), Case.bDrawn ? Drawn : "");
		// The text is the same for both frame rates, so the settling must be told as 0.30 s after
		// the cue even where no frame ends there.
		EXPECT_EQ(Game.CountUILines("Log: ability vfx: ability vfx preview settled -- ability=" + Id +
		                            " at 0.30 s after the cue, 0 linger(s) standing, drawn: " + Drawn +
		                            "; the world is paused for the photograph"),
		          1)
		    << Dump(Game);
		EXPECT_TRUE(Game.World->IsPaused());
		if (Case.bDrawn)
		{
			// Counted whether active or not: what matters is that each piece was put on the right
			// pawn once, not whether it is still running at the pause.
			EXPECT_EQ(Effects(Game.Pawn, "NS_FX_Weave_Cast", false), 1);
			EXPECT_EQ(Effects(Wolf, "NS_FX_Weave_Impact", false), 1);
		}
		// Paused, the clock stands and nothing settles twice.
		const double Frozen = Vfx->GetClock();
		// Frames of the full length, unlike the empty ones used for loading, so a clock that
		// ignored the pause would show it here.
		Game.Driver.StepFrames(10, Case.Delta);
		EXPECT_DOUBLE_EQ(Vfx->GetClock(), Frozen);
		EXPECT_EQ(LinesStarting(Game, "Log: ability vfx: ability vfx preview settled"), 1);
	}
}
} // namespace
