// The target judgement and its sentences, the deadline recheck, the sight-trace
// precondition, the facing cone and arc choice, sides and the ally fallback,
// claims, soft-target adoption and the Tab cycle.

#include "VandrelFacing.h"
#include "VandrelPawnDescription.h"
#include "VandrelSides.h"
#include "VandrelTabTargeting.h"
#include "VandrelTargetClaim.h"
#include "VandrelTargetJudgement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

namespace
{
// Turns a reason into text, with "(stands)" for the null that means no objection. Comparing the
// raw pointers would compare addresses, and a null could not be printed in a failure message.
std::string Word(const TCHAR* Reason)
{
	return Reason != nullptr ? FString(Reason).ToUtf8() : std::string("(stands)");
}

// A living creature 10 m away, with a reach of 40 m, in the arc and in sight.
FVandrelTargetFacts Standing()
{
	// The baseline that most judgement cases alter. Facts not set here, such as bDead, bAllyIntent
	// and the minimum range, keep their defaults, and TargetReason must find no objection to the
	// whole. Distances are in centimetres, so 10 m is 1000.
	FVandrelTargetFacts Facts;
	Facts.Kind = EVandrelTargetKind::Creature;
	Facts.bSentToRequester = true;
	Facts.DistanceCentimetres = 1000.f;
	Facts.ReachCentimetres = 4000.f;
	Facts.bFacingRequired = true;
	Facts.bFacingOk = true;
	Facts.bInSight = true;
	return Facts;
}

using FSpoil = void (*)(FVandrelTargetFacts&);

// Pairs one change to the facts with the word it must produce on its own. Against the baseline
// distance of 1000, a minimum of 1500 gives too_close and a reach of 500 gives out_of_range. The
// lambdas capture nothing, which is what lets them convert to the plain function pointer FSpoil.
struct FSpoilStep
{
	FSpoil Spoil;
	const TCHAR* Word;
};

// In the judgement's order, each spoiling one fact.
const FSpoilStep SpoilSteps[] = {
    {[](FVandrelTargetFacts& F) { F.bSentToRequester = false; }, TEXT("target_gone")},
    {[](FVandrelTargetFacts& F) { F.Kind = EVandrelTargetKind::Person; }, TEXT("invalid_target")},
    {[](FVandrelTargetFacts& F) { F.bDead = true; }, TEXT("target_dead")},
    {[](FVandrelTargetFacts& F) { F.MinimumRangeCentimetres = 1500.f; }, TEXT("too_close")},
    {[](FVandrelTargetFacts& F) { F.ReachCentimetres = 500.f; }, TEXT("out_of_range")},
    {[](FVandrelTargetFacts& F) { F.bFacingOk = false; }, TEXT("not_facing")},
    {[](FVandrelTargetFacts& F) { F.bInSight = false; }, TEXT("not_in_line_of_sight")},
};

TEST(VandrelTargetJudgement, EachFactAnswersItsOwnWordWhateverFollows)
{
	EXPECT_EQ(VandrelCombat::TargetReason(Standing()), nullptr);
	const int32 Count = static_cast<int32>(std::size(SpoilSteps));
	for (int32 Index = 0; Index < Count; ++Index)
	{
		FVandrelTargetFacts Alone = Standing();
		SpoilSteps[Index].Spoil(Alone);
		EXPECT_EQ(Word(VandrelCombat::TargetReason(Alone)), FString(SpoilSteps[Index].Word).ToUtf8());

		// Applies this step and all later ones, so several facts are wrong at once and the
		// earliest must win. At index 3 the minimum, the reach, the facing and the sight are all
		// spoiled, and the answer still has to be too_close.
		FVandrelTargetFacts WithLater = Standing();
		for (int32 Later = Index; Later < Count; ++Later)
		{
			SpoilSteps[Later].Spoil(WithLater);
		}
		EXPECT_EQ(Word(VandrelCombat::TargetReason(WithLater)), FString(SpoilSteps[Index].Word).ToUtf8());

		// TargetWords lists the words in the order of judgement, so it shares its index with
		// SpoilSteps. A new word has to be added at the same place in both, and the count of 7
		// below raised.
		EXPECT_EQ(VandrelCombat::TargetWords()[Index].ToString(), SpoilSteps[Index].Word);
	}
	EXPECT_EQ(VandrelCombat::TargetWords().Num(), 7);
	// Both calls must return the same object, so callers get a reference to one shared list rather
	// than a fresh one per call.
	EXPECT_EQ(&VandrelCombat::TargetWords(), &VandrelCombat::TargetWords());
}

TEST(VandrelTargetJudgement, Boundaries)
{
	struct FCase
	{
		const char* Name;
		FSpoil Change;
		const TCHAR* Word;
	};
	// Both limits are inclusive: 4000 against a reach of 4000 stands, and so does 1000 against a
	// minimum of 1000. A distance that is not a number compares false with everything, so a plain
	// "distance greater than reach" test would let it stand; it must come out as out_of_range. A
	// negative minimum restricts nothing.
	const FCase Cases[] = {
	    {"exactly at the reach", [](FVandrelTargetFacts& F) { F.DistanceCentimetres = 4000.f; }, nullptr},
	    {"past the reach", [](FVandrelTargetFacts& F) { F.DistanceCentimetres = 4100.f; },
	     TEXT("out_of_range")},
	    {"distance not a number", [](FVandrelTargetFacts& F) { F.DistanceCentimetres = std::nanf(""); },
	     TEXT("out_of_range")},
	    {"exactly at the minimum", [](FVandrelTargetFacts& F) { F.MinimumRangeCentimetres = 1000.f; },
	     nullptr},
	    {"negative minimum", [](FVandrelTargetFacts& F) { F.MinimumRangeCentimetres = -5000.f; }, nullptr},
	    {"no facing required, target behind",
	     [](FVandrelTargetFacts& F)
	     {
		     // bFacingOk is false, yet the target stands: the flag counts only while
		     // bFacingRequired is set.
		     F.bFacingRequired = false;
		     F.bFacingOk = false;
	     },
	     nullptr},
	    {"never sent and dead",
	     [](FVandrelTargetFacts& F)
	     {
		     F.bSentToRequester = false;
		     F.bDead = true;
	     },
	     TEXT("target_gone")},
	    {"nothing", [](FVandrelTargetFacts& F) { F.Kind = EVandrelTargetKind::None; }, TEXT("target_gone")},
	    {"enemy act at a player", [](FVandrelTargetFacts& F) { F.Kind = EVandrelTargetKind::Player; },
	     TEXT("invalid_target")},
	    {"enemy act at the caster", [](FVandrelTargetFacts& F) { F.Kind = EVandrelTargetKind::Caster; },
	     TEXT("invalid_target")},
	    {"dead creature", [](FVandrelTargetFacts& F) { F.bDead = true; }, TEXT("target_dead")},
	    {"ally act at a creature", [](FVandrelTargetFacts& F) { F.bAllyIntent = true; },
	     TEXT("invalid_target")},
	    {"ally act at a player of the side",
	     [](FVandrelTargetFacts& F)
	     {
		     F.bAllyIntent = true;
		     F.Kind = EVandrelTargetKind::Player;
		     F.bSideKnown = true;
		     F.bSameSide = true;
	     },
	     nullptr},
	    {"ally act at a player of the other side",
	     [](FVandrelTargetFacts& F)
	     {
		     // The side is known but bSameSide keeps its default, which marks the other side. An
		     // ally act needs both flags.
		     F.bAllyIntent = true;
		     F.Kind = EVandrelTargetKind::Player;
		     F.bSideKnown = true;
	     },
	     TEXT("invalid_target")},
	    {"ally act at a player of unknown side",
	     [](FVandrelTargetFacts& F)
	     {
		     // The reverse case: bSameSide is set while bSideKnown is not. An unknown side must
		     // not pass for a friendly one, so bSameSide means nothing by itself.
		     F.bAllyIntent = true;
		     F.Kind = EVandrelTargetKind::Player;
		     F.bSameSide = true;
	     },
	     TEXT("invalid_target")},
	    {"ally act at the caster",
	     [](FVandrelTargetFacts& F)
	     {
		     // The judgement refuses the caster as a target even for an ally act. Landing such an
		     // act on the caster is the business of TargetPassesToCast, tested further down.
		     F.bAllyIntent = true;
		     F.Kind = EVandrelTargetKind::Caster;
	     },
	     TEXT("invalid_target")},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelTargetFacts Facts = Standing();
		Case.Change(Facts);
		EXPECT_EQ(Word(VandrelCombat::TargetReason(Facts)), Word(Case.Word)) << Case.Name;
	}
}

// HeldTargetReason rechecks a target accepted earlier and asks less than TargetReason. Gone, dead,
// out of reach and out of sight still refuse, in that order of precedence where the cases combine
// them. Minimum range, facing and kind against intent are not asked again.
TEST(VandrelTargetJudgement, HeldTargetAtTheDeadline)
{
	struct FCase
	{
		const char* Name;
		FSpoil Change;
		const TCHAR* Word;
	};
	const FCase Cases[] = {
	    {"turned out of the arc inside the minimum",
	     [](FVandrelTargetFacts& F)
	     {
		     // With the target at 1000, a minimum of 5000 and a failed facing would each make
		     // TargetReason refuse. Here neither may.
		     F.bFacingOk = false;
		     F.MinimumRangeCentimetres = 5000.f;
	     },
	     nullptr},
	    {"kind against intent is not judged again",
	     [](FVandrelTargetFacts& F) { F.Kind = EVandrelTargetKind::Person; }, nullptr},
	    {"exactly at the reach", [](FVandrelTargetFacts& F) { F.DistanceCentimetres = 4000.f; }, nullptr},
	    {"41 m with a 40 m reach", [](FVandrelTargetFacts& F) { F.DistanceCentimetres = 4100.f; },
	     TEXT("out_of_range")},
	    {"behind cover", [](FVandrelTargetFacts& F) { F.bInSight = false; }, TEXT("not_in_line_of_sight")},
	    {"dead and far",
	     [](FVandrelTargetFacts& F)
	     {
		     F.bDead = true;
		     F.DistanceCentimetres = 9000.f;
	     },
	     TEXT("target_dead")},
	    {"gone and dead",
	     [](FVandrelTargetFacts& F)
	     {
		     // Kind None counts as gone even though bSentToRequester is still set, and gone is
		     // answered before dead.
		     F.Kind = EVandrelTargetKind::None;
		     F.bDead = true;
	     },
	     TEXT("target_gone")},
	    {"distance not a number", [](FVandrelTargetFacts& F) { F.DistanceCentimetres = std::nanf(""); },
	     TEXT("out_of_range")},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelTargetFacts Facts = Standing();
		Case.Change(Facts);
		EXPECT_EQ(Word(VandrelCombat::HeldTargetReason(Facts)), Word(Case.Word)) << Case.Name;
	}
}

// IsTargetValid judges everything except sight, so that a trace is spent only on a target that
// would otherwise stand. It must therefore answer true when sight is the only thing wrong.
TEST(VandrelTargetJudgement, WorthASightTrace)
{
	EXPECT_TRUE(VandrelCombat::IsTargetValid(Standing()));
	// Covers the first six steps and leaves out the seventh, which spoils sight. The 6 depends on
	// sight staying last in SpoilSteps.
	for (int32 Index = 0; Index < 6; ++Index)
	{
		FVandrelTargetFacts Facts = Standing();
		SpoilSteps[Index].Spoil(Facts);
		EXPECT_FALSE(VandrelCombat::IsTargetValid(Facts)) << FString(SpoilSteps[Index].Word).ToUtf8();
	}
	FVandrelTargetFacts OnlySight = Standing();
	OnlySight.bInSight = false;
	EXPECT_TRUE(VandrelCombat::IsTargetValid(OnlySight));

	FVandrelTargetFacts Caster = Standing();
	Caster.bAllyIntent = true;
	Caster.Kind = EVandrelTargetKind::Caster;
	EXPECT_FALSE(VandrelCombat::IsTargetValid(Caster));

	// Facts shaped like a deadline recheck: facing is switched off and the distance lies exactly
	// on the reach, so a false bFacingOk must not hold the trace back.
	FVandrelTargetFacts Deadline = Standing();
	Deadline.bFacingRequired = false;
	Deadline.bFacingOk = false;
	Deadline.DistanceCentimetres = 4000.f;
	EXPECT_TRUE(VandrelCombat::IsTargetValid(Deadline));
}

TEST(VandrelTargetJudgement, Sentences)
{
	// One set of facts serves all the sentences, because the word passed in picks the sentence and
	// the facts only supply numbers. 4100 is written as 41.0 m, the baseline reach of 4000 as 40.0
	// m and the minimum of 5020 as 50.2 m. Letter case in the word does not matter.
	FVandrelTargetFacts Facts = Standing();
	Facts.DistanceCentimetres = 4100.f;
	Facts.MinimumRangeCentimetres = 5020.f;
	const FString Wolf = TEXT("Grey Wolf");
	const FString Arrow = TEXT("Loose Arrow");
	struct FCase
	{
		const TCHAR* Word;
		const TCHAR* Sentence;
	};
	const FCase Cases[] = {
	    {TEXT("out_of_range"), TEXT("Grey Wolf is 41.0 m away; Loose Arrow reaches 40.0 m")},
	    {TEXT("OUT_OF_RANGE"), TEXT("Grey Wolf is 41.0 m away; Loose Arrow reaches 40.0 m")},
	    {TEXT("too_close"), TEXT("Grey Wolf is 41.0 m away; Loose Arrow needs 50.2 m")},
	    {TEXT("target_gone"), TEXT("your target is gone")},
	    {TEXT("invalid_target"), TEXT("Grey Wolf cannot be the target of Loose Arrow")},
	    {TEXT("target_dead"), TEXT("Grey Wolf is dead")},
	    {TEXT("not_facing"), TEXT("Grey Wolf is not in front of you")},
	    {TEXT("not_in_line_of_sight"), TEXT("Grey Wolf is out of your line of sight")},
	    {TEXT("on_cooldown"), TEXT("")},
	    {TEXT(""), TEXT("")},
	    {nullptr, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelCombat::TargetRefusalText(Case.Word, Facts, Wolf, Arrow), Case.Sentence)
		    << Word(Case.Word);
	}
	EXPECT_EQ(VandrelCombat::TargetGoneText(), TEXT("your target is gone"));
	EXPECT_EQ(&VandrelCombat::TargetGoneText(), &VandrelCombat::TargetGoneText());

	// Shows the rounding to one decimal: 123 cm is 1.23 m and is written 1.2 m. A reach of zero is
	// still written out, as 0.0 m.
	FVandrelTargetFacts Near = Standing();
	Near.DistanceCentimetres = 123.f;
	Near.ReachCentimetres = 0.f;
	EXPECT_EQ(VandrelCombat::TargetRefusalText(TEXT("out_of_range"), Near, Wolf, TEXT("a swing")),
	          TEXT("Grey Wolf is 1.2 m away; a swing reaches 0.0 m"));
}

TEST(VandrelFacing, Cone)
{
	const FVector Origin(0.0, 0.0, 0.0);
	const FVector Forward(1.0, 0.0, 0.0);
	const double Radians = 0.017453292519943295;
	// Gives a point 200 cm from the origin, turned by the given degrees in the horizontal plane.
	// Positive and negative angles land on opposite sides of Forward.
	const auto Off = [Radians](double Degrees)
	{ return FVector(200.0 * std::cos(Degrees * Radians), 200.0 * std::sin(Degrees * Radians), 0.0); };
	struct FCase
	{
		const char* Name;
		FVector Facing;
		FVector Target;
		float Range;
		float Arc;
		bool bInside;
		float Distance;
	};
	// The arc is the full width, so 120 allows 60 degrees to either side: 50 is inside and 70
	// outside. Height is ignored: a target at (200, 0, 100) is 200 away, and one straight above
	// has distance 0 and is inside even a 1 degree arc. A facing without a horizontal part fails
	// even for 360 degrees, and a zero range or zero arc admits nothing.
	const FCase Cases[] = {
	    {"2 m ahead", Forward, FVector(200.0, 0.0, 0.0), 300.f, 120.f, true, 200.f},
	    {"4 m ahead", Forward, FVector(400.0, 0.0, 0.0), 300.f, 120.f, false, 400.f},
	    {"exactly at the range", Forward, FVector(300.0, 0.0, 0.0), 300.f, 120.f, true, 300.f},
	    {"2 m ahead, 1 m higher", Forward, FVector(200.0, 0.0, 100.0), 300.f, 120.f, true, 200.f},
	    {"50 degrees off", Forward, Off(50.0), 300.f, 120.f, true, 200.f},
	    {"50 degrees off the other way", Forward, Off(-50.0), 300.f, 120.f, true, 200.f},
	    {"70 degrees off", Forward, Off(70.0), 300.f, 120.f, false, 200.f},
	    {"directly behind", Forward, FVector(-200.0, 0.0, 0.0), 300.f, 120.f, false, 200.f},
	    {"directly behind, whole circle", Forward, FVector(-200.0, 0.0, 0.0), 300.f, 360.f, true, 200.f},
	    {"zero range", Forward, FVector(0.0, 0.0, 0.0), 0.f, 120.f, false, 0.f},
	    {"zero arc", Forward, FVector(200.0, 0.0, 0.0), 300.f, 0.f, false, 200.f},
	    {"facing straight up", FVector(0.0, 0.0, 1.0), FVector(200.0, 0.0, 0.0), 300.f, 360.f, false, 200.f},
	    {"own spot, narrow arc", Forward, FVector(0.0, 0.0, 50.0), 300.f, 1.f, true, 0.f},
	    {"facing not normalised", FVector(5.0, 0.0, 7.0), Off(50.0), 300.f, 120.f, true, 200.f},
	};
	for (const FCase& Case : Cases)
	{
		// Starts at -1, a value no case expects, because the distance must be written even when
		// the answer is false, as for the target 400 away.
		float Distance = -1.f;
		EXPECT_EQ(
		    VandrelCombat::IsInFacingCone(Origin, Case.Facing, Case.Target, Case.Range, Case.Arc, Distance),
		    Case.bInside)
		    << Case.Name;
		EXPECT_FLOAT_EQ(Distance, Case.Distance) << Case.Name;
	}
}

TEST(VandrelFacing, ArcChoice)
{
	struct FCase
	{
		bool bRowHasArc;
		float RowArc;
		bool bSoftRow;
		float SoftArc;
		bool bRequired;
		float Arc;
	};
	// An arc on the row itself wins, even when it is 0: facing is then required with an arc that
	// IsInFacingCone never satisfies. Without one, a soft row uses the soft arc if that is above
	// 0. Otherwise no facing is required and the arc is 0, and a stray RowArc of 45 is ignored
	// while bRowHasArc is false.
	const FCase Cases[] = {
	    {true, 90.f, true, 120.f, true, 90.f}, {false, 0.f, true, 120.f, true, 120.f},
	    {false, 0.f, false, 0.f, false, 0.f},  {false, 0.f, true, 0.f, false, 0.f},
	    {true, 0.f, true, 120.f, true, 0.f},   {false, 45.f, false, 120.f, false, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		// Preset to the opposite of what is expected, so an out argument left unwritten fails the
		// case.
		bool bRequired = !Case.bRequired;
		float Arc = -1.f;
		VandrelCombat::ChooseFacingArc(Case.bRowHasArc, Case.RowArc, Case.bSoftRow, Case.SoftArc, bRequired,
		                               Arc);
		EXPECT_EQ(bRequired, Case.bRequired) << Case.bRowHasArc << " " << Case.RowArc << " " << Case.SoftArc;
		EXPECT_EQ(Arc, Case.Arc) << Case.bRowHasArc << " " << Case.RowArc << " " << Case.SoftArc;
	}
}

TEST(VandrelSides, CompareSides)
{
	struct FCase
	{
		const char* Name;
		const TCHAR* PeopleA;
		const TCHAR* PeopleB;
		const TCHAR* FactionA;
		const TCHAR* FactionB;
		bool bKnown;
		bool bSame;
	};
	// A shared people settles the matter first, whatever the factions say. Otherwise two named
	// factions are compared, and if one is missing the side is unknown, with bSame false. Peoples
	// without a name do not count as shared. Letter case is ignored in both: Tidewardens equals
	// tidewardens.
	const FCase Cases[] = {
	    {"one people, no factions", TEXT("skarvfolk"), TEXT("skarvfolk"), TEXT(""), TEXT(""), true, true},
	    {"one people, different factions", TEXT("skarvfolk"), TEXT("Skarvfolk"), TEXT("a"), TEXT("b"), true,
	     true},
	    {"two peoples, one faction", TEXT("skarvfolk"), TEXT("dunmark"), TEXT("Tidewardens"),
	     TEXT("tidewardens"), true, true},
	    {"two factions", TEXT("skarvfolk"), TEXT("dunmark"), TEXT("tidewardens"), TEXT("ashclaim"), true,
	     false},
	    {"one empty faction", TEXT("skarvfolk"), TEXT("dunmark"), TEXT("tidewardens"), TEXT(""), false,
	     false},
	    {"unnamed peoples, no factions", TEXT(""), TEXT(""), TEXT(""), TEXT(""), false, false},
	    {"unnamed peoples, one faction", TEXT(""), TEXT(""), TEXT("tidewardens"), TEXT("tidewardens"), true,
	     true},
	};
	for (const FCase& Case : Cases)
	{
		bool bKnown = !Case.bKnown;
		bool bSame = !Case.bSame;
		VandrelCombat::CompareSides(FName(Case.PeopleA), FName(Case.PeopleB), Case.FactionA, Case.FactionB,
		                            bKnown, bSame);
		EXPECT_EQ(bKnown, Case.bKnown) << Case.Name;
		EXPECT_EQ(bSame, Case.bSame) << Case.Name;
	}
}

// TargetPassesToCast says whether an ally cast should skip the selected target and land on the
// caster. It does so for creatures, persons, the caster and players known to be of the other side.
// A player of unknown side does not pass, whatever bSame says, and neither does an empty
// selection.
TEST(VandrelSides, AllyCastFallsBackOntoTheCaster)
{
	using K = EVandrelTargetKind;
	struct FCase
	{
		K Kind;
		bool bKnown;
		bool bSame;
		bool bPasses;
	};
	const FCase Cases[] = {
	    {K::Creature, false, false, true}, {K::Person, false, false, true}, {K::Caster, false, false, true},
	    {K::Player, true, false, true},    {K::Player, true, true, false},  {K::Player, false, false, false},
	    {K::Player, false, true, false},   {K::None, false, false, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelCombat::TargetPassesToCast(Case.Kind, Case.bKnown, Case.bSame), Case.bPasses)
		    << static_cast<int>(Case.Kind) << " " << Case.bKnown << " " << Case.bSame;
	}
}

TEST(VandrelTargetClaim, SeenAndSoftTargetAdoption)
{
	EXPECT_TRUE(VandrelTarget::IsClaimSeenByRequester(false, false));
	EXPECT_TRUE(VandrelTarget::IsClaimSeenByRequester(true, true));
	// The second flag matters once the first is set: of the pairs tried, only true with false is
	// refused.
	EXPECT_FALSE(VandrelTarget::IsClaimSeenByRequester(true, false));

	EXPECT_TRUE(VandrelTarget::ShouldAdoptSoftTarget(true, true, true, true));
	// Any one condition missing: a selection made meanwhile, the player's own
	// choice, an answer naming nothing, a later answer of the same cast.
	for (int32 Missing = 0; Missing < 4; ++Missing)
	{
		// Each round clears exactly one of the four conditions, the one whose position equals
		// Missing, so no single condition can be dropped from the function unnoticed.
		EXPECT_FALSE(
		    VandrelTarget::ShouldAdoptSoftTarget(Missing != 0, Missing != 1, Missing != 2, Missing != 3))
		    << Missing;
	}
}

// A candidate that is alive, on screen and in sight, with the distance given in metres and stored
// in centimetres. Angle and name have the same defaults for all, so cases that pass only an id and
// a distance are ordered by how near the creatures are.
FVandrelTabCandidate Creature(int32 Id, double Metres, double Angle = 10.0, const TCHAR* Name = TEXT("c"))
{
	FVandrelTabCandidate Candidate;
	Candidate.Id = Id;
	Candidate.bAlive = true;
	Candidate.DistanceCentimetres = Metres * 100.0;
	Candidate.bOnScreen = true;
	Candidate.bInSight = true;
	Candidate.ScreenAngle = Angle;
	Candidate.Name = Name;
	return Candidate;
}

// One press of the key and its expected answer. Ids start at 1, since 0 stands for no selection in
// Selected and for no new target in Answer.
struct FPress
{
	double Seconds;
	int32 Selected; // the current selection at the press
	bool bBackwards;
	int32 Answer;
};

// Replays presses against one Cycle, which carries the visited ids and the time of the last press
// from step to step. Callers reset it between independent walks. The reach is fixed at 4000 cm and
// the reset time at 3 seconds.
void WalkPresses(const TArray<FVandrelTabCandidate>& Creatures, std::initializer_list<FPress> Presses,
                 FVandrelTabCycle& Cycle)
{
	int32 Step = 0;
	for (const FPress& Press : Presses)
	{
		EXPECT_EQ(VandrelTarget::NextTabTarget(Creatures, Press.Selected, Press.bBackwards, Press.Seconds,
		                                       4000.0, 3.0, Cycle),
		          Press.Answer)
		    << "press " << Step;
		// The time is recorded on each press, including those that answer 0, so a press without a
		// result also keeps the cycle alive.
		EXPECT_EQ(Cycle.LastPressSeconds, Press.Seconds) << "press " << Step;
		++Step;
	}
}

TEST(VandrelTabTargeting, Cycle)
{
	// Listed out of order on purpose: by distance they are 2 at 6 m, 1 at 15 m and 3 at 25 m. A
	// forward walk goes 2, 1, 3 and then wraps to 2.
	const TArray<FVandrelTabCandidate> Creatures = {Creature(1, 15.0), Creature(3, 25.0), Creature(2, 6.0)};

	FVandrelTabCycle Cycle;
	WalkPresses(Creatures,
	            {{10.0, 0, false, 2}, {10.5, 2, false, 1}, {11.0, 1, false, 3}, {11.5, 3, false, 2}}, Cycle);

	Cycle = FVandrelTabCycle();
	WalkPresses(Creatures, {{10.0, 0, false, 2}, {10.5, 2, false, 1}, {11.0, 1, true, 2}}, Cycle);

	Cycle = FVandrelTabCycle();
	// Going backwards with no walk behind it does not wrap to the farthest creature, 3. With
	// nothing to step back to, the press picks the nearest one that is not selected, which is 1.
	WalkPresses(Creatures, {{10.0, 2, true, 1}}, Cycle);
	Cycle = FVandrelTabCycle();
	WalkPresses(Creatures, {{10.0, 0, true, 2}}, Cycle);

	// A press long after the last starts again from the selection.
	Cycle = FVandrelTabCycle();
	// The gap from 10.5 to 20.3 is 9.8 seconds, well over 3. The visited list is reduced to the
	// current selection, 1, and the nearest other creature is 2; a continuing cycle would have
	// answered 3.
	WalkPresses(Creatures, {{10.0, 0, false, 2}, {10.5, 2, false, 1}, {20.3, 1, false, 2}}, Cycle);
	EXPECT_EQ(Cycle.VisitedIds, (TArray<int32>{1, 2}));

	// Exactly the reset time later the cycle goes on.
	Cycle = FVandrelTabCycle();
	// From 10.5 to 13.5 is exactly 3 seconds, so the limit is inclusive, and 3 is the only
	// creature not yet visited.
	WalkPresses(Creatures, {{10.0, 0, false, 2}, {10.5, 2, false, 1}, {13.5, 1, false, 3}}, Cycle);

	// A selection made by a click restarts the walk from it.
	Cycle = FVandrelTabCycle();
	// The last answer was 2 but the press arrives with 3 selected. That mismatch is how a
	// selection made outside the cycle is noticed.
	WalkPresses(Creatures, {{10.0, 0, false, 2}, {10.5, 3, false, 2}}, Cycle);
	EXPECT_EQ(Cycle.VisitedIds, (TArray<int32>{3, 2}));

	// The only eligible creature already selected: the selection stays.
	Cycle = FVandrelTabCycle();
	WalkPresses({Creature(7, 5.0)}, {{1.0, 0, false, 7}, {1.5, 7, false, 0}, {2.0, 7, true, 0}}, Cycle);
}

TEST(VandrelTabTargeting, NeverAnswersWhatIsNotEligible)
{
	// Each creature but the last fails one condition. Those with ids 1 to 3 are spoiled below, 4
	// is at 41 m with a reach of 40 m, and id 0 is refused although it is the nearest, because 0
	// already means no target. Id 5 lies exactly on the reach and is kept.
	TArray<FVandrelTabCandidate> Creatures = {Creature(1, 5.0),  Creature(2, 6.0), Creature(3, 7.0),
	                                          Creature(4, 41.0), Creature(0, 1.0), Creature(5, 40.0)};
	Creatures[0].bAlive = false;
	Creatures[1].bOnScreen = false;
	Creatures[2].bInSight = false;
	const TArray<FVandrelTabCandidate> Eligible = VandrelTarget::EligibleTabCandidates(Creatures, 4000.0);
	ASSERT_EQ(Eligible.Num(), 1);
	EXPECT_EQ(Eligible[0].Id, 5);

	FVandrelTabCycle Cycle;
	WalkPresses(Creatures, {{1.0, 0, false, 5}, {1.5, 5, false, 0}}, Cycle);

	// With no candidates at all the answer is 0 and the visited ids stay as they were, but the
	// press time is still recorded.
	Cycle.VisitedIds = {9, 8};
	EXPECT_EQ(VandrelTarget::NextTabTarget({}, 9, false, 3.0, 4000.0, 3.0, Cycle), 0);
	EXPECT_EQ(Cycle.VisitedIds, (TArray<int32>{9, 8}));
	EXPECT_EQ(Cycle.LastPressSeconds, 3.0);
}

TEST(VandrelTabTargeting, Order)
{
	// All three fall into one distance band, so the screen angle decides before the exact
	// distance. Creature 2 is the nearest but has the larger angle; 1 and 3 tie at 20 degrees, and
	// the name puts "a" before "b", so 3 is answered.
	TArray<FVandrelTabCandidate> Creatures = {Creature(1, 10.5, 20.0, TEXT("b")),
	                                          Creature(2, 10.0, 30.0, TEXT("a")),
	                                          Creature(3, 10.2, 20.0, TEXT("a"))};
	FVandrelTabCycle Cycle;
	EXPECT_EQ(VandrelTarget::NextTabTarget(Creatures, 0, false, 1.0, 4000.0, 3.0, Cycle), 3);

	// Distance must be compared by fixed bands, not by how close two creatures are to each other.
	// 10.0 and 10.9 share a band, so the smaller angle puts 2 before 1, while 11.8 lies in the
	// next band and comes last. Treating a difference under 1 m as equal would put 2 before 1, 1
	// before 3 and 3 before 2, a circle with no valid order.
	const TArray<FVandrelTabCandidate> Walk = {Creature(1, 10.0, 30.0, TEXT("a")),
	                                           Creature(2, 10.9, 20.0, TEXT("b")),
	                                           Creature(3, 11.8, 10.0, TEXT("c"))};
	// Indices into Walk, giving the same creatures in three different input orders. The answers
	// must be the same each time.
	const TArray<TArray<int32>> Orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
	for (const TArray<int32>& Order : Orders)
	{
		TArray<FVandrelTabCandidate> Given;
		for (int32 Index : Order)
		{
			Given.Add(Walk[Index]);
		}
		Cycle = FVandrelTabCycle();
		WalkPresses(Given, {{1.0, 0, false, 2}, {1.1, 2, false, 1}, {1.2, 1, false, 3}}, Cycle);
	}

	// Names ignore letter case; equal names fall to the smaller id.
	EXPECT_TRUE(VandrelTarget::IsTabCandidateBefore(Creature(9, 3.0, 5.0, TEXT("Alder")),
	                                                Creature(1, 3.0, 5.0, TEXT("beech"))));
	EXPECT_TRUE(VandrelTarget::IsTabCandidateBefore(Creature(1, 3.0, 5.0, TEXT("Wolf")),
	                                                Creature(9, 3.5, 5.0, TEXT("wolf"))));
	// The names are equal once case is ignored, so the ids decide, and 9 does not come before 1.
	EXPECT_FALSE(VandrelTarget::IsTabCandidateBefore(Creature(9, 3.0, 5.0, TEXT("wolf")),
	                                                 Creature(1, 3.0, 5.0, TEXT("WOLF"))));
	// A nearer band decides alone, even against a smaller angle.
	EXPECT_TRUE(VandrelTarget::IsTabCandidateBefore(Creature(1, 3.99, 80.0), Creature(2, 4.0, 0.0)));
}
} // namespace

namespace
{
TEST(VandrelPawnDescription, NamesAPawnForTheLog)
{
	using K = EVandrelTargetKind;
	struct FCase
	{
		K Kind;
		const TCHAR* ObjectName;
		const TCHAR* ShownName;
		bool bDead;
		const TCHAR* Text;
	};
	// Kind None gives "nothing" whatever names come with it. Death is mentioned for a creature
	// only; the dead person and the dead player read as if alive. A shown name such as "100%s"
	// must come through letter for letter, so names may be passed as arguments to a format but
	// never used as the format itself.
	const FCase Cases[] = {
	    {K::None, TEXT("VandrelCreature_12"), TEXT("Grey Wolf"), true, TEXT("nothing")},
	    {K::Creature, TEXT("VandrelCreature_12"), TEXT("Grey Wolf"), false,
	     TEXT("VandrelCreature_12 (Grey Wolf)")},
	    {K::Creature, TEXT("VandrelCreature_12"), TEXT("Grey Wolf"), true,
	     TEXT("VandrelCreature_12 (Grey Wolf, dead)")},
	    {K::Person, TEXT("VandrelNpc_3"), TEXT("Harbourmaster"), true, TEXT("VandrelNpc_3 (Harbourmaster)")},
	    {K::Player, TEXT("VandrelCharacter_2"), TEXT("Ysolde"), true, TEXT("VandrelCharacter_2 (Ysolde)")},
	    {K::Caster, TEXT("VandrelCharacter_2"), TEXT(""), false, TEXT("VandrelCharacter_2 (a player)")},
	    {K::Person, TEXT("VandrelNpc_3"), TEXT("100%s"), false, TEXT("VandrelNpc_3 (100%s)")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelTarget::DescribePawn(Case.Kind, Case.ObjectName, Case.ShownName, Case.bDead),
		          Case.Text);
	}
}
} // namespace
