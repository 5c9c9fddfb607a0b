// Tab targeting on a headless client: the controller's camera and the virtual
// viewport decide what is on screen, a trace from the camera what is in sight,
// and the world's real time when a cycle starts again.

#include "Misc/OutputDeviceCapture.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelInputTestTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// A game whose player stands at the origin looking along +X, with Tab's reach
// at 40 m and its cycle reset at 3 s.
struct FTabGame : FVandrelLocalGame
{
	FTabGame()
	{
		// Distances are in centimetres, so 4000 is the 40 m reach. A plain FVandrelLocalGame has
		// zero here and in the reset seconds, as the last Tab test shows, and a zero range targets
		// nothing, so both are set before any press.
		Controller->TabTargetRangeCentimetres = 4000.0f;
		Controller->TabCycleResetSeconds = 3.0f;
		Controller->SetControlRotation(FRotator::ZeroRotator);
	}

	// Builds a definition on the spot, with the label as both id and display name, spawns the
	// creature and remembers the label under its address. The tests can then compare names instead
	// of pointers.
	AVandrelCreature* Place(const char* Label, const FVector& Where, bool bDead = false)
	{
		FVandrelCreatureDefinition Definition;
		Definition.Id = FName(Label);
		Definition.DisplayName = FText::FromString(FString(Label));
		Definition.Stats.Add(FName(TEXT("health")), 50.0f);
		// Every creature stands 100 cm above the point passed in. Wall adds no such lift, so its
		// callers give the height themselves.
		const FVector Location = Where + FVector(0.0, 0.0, 100.0);
		auto* Creature =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Location, nullptr));
		EXPECT_TRUE(Creature->InitialiseFromDefinition(Definition, 1));
		if (bDead)
		{
			Creature->SetState(EVandrelCreatureState::Dead);
		}
		Labels[Creature] = Label;
		return Creature;
	}

	void Wall(const FVector& Where, const FVector& HalfSize) { SpawnBlockingBox(World, Where, HalfSize); }

	// Advances to the world's real time At, then presses Tab (with Shift when asked).
	std::string TabAt(double At, bool bShift = false)
	{
		// At is a moment on the world's clock, not a wait. Reading the clock afresh takes off
		// whatever time earlier steps used; a moment already past steps nothing and the key is
		// pressed at once.
		const double Now = World->GetRealTimeSeconds();
		if (At > Now)
		{
			Driver.StepSeconds(At - Now);
		}
		if (bShift)
		{
			// Shift goes down before the tap and comes up after it, so it is held for the whole
			// Tab press.
			Press(EKeys::LeftShift);
		}
		Tap(EKeys::Tab);
		if (bShift)
		{
			Release(EKeys::LeftShift);
			// One more frame after the release, so that Shift is no longer seen as held when the
			// next press comes.
			Driver.StepFrames(1);
		}
		return Selected();
	}

	std::string Selected()
	{
		// Not a plain read: GetSelectedPawn also clears a selection whose pawn has gone and tells
		// the listeners, so calling this can change the controller.
		APawn* Pawn = Controller->GetSelectedPawn();
		if (Pawn == nullptr)
		{
			return "nothing";
		}
		auto Found = Labels.find(Pawn);
		// A pawn that Place did not make gives "another", which keeps a wrong selection apart from
		// an empty one in a failure message.
		return Found != Labels.end() ? Found->second : "another";
	}

	// Holds bare addresses and keeps no creature alive. Lookups only compare the pointers and
	// never follow them.
	std::map<const APawn*, std::string> Labels;
};
} // namespace

TEST(VandrelTabTargeting, TabWalksNearestFirstAndStartsAgainWhenEveryOneWasVisited)
{
	FTabGame Game;
	// Placed from far to near, so that the order of spawning cannot produce the expected walk.
	// Measured flat from the origin they lie at about 25.1 m, 15.3 m and 6.0 m.
	Game.Place("far", FVector(2500.0, -200.0, 0.0));
	Game.Place("mid", FVector(1500.0, 300.0, 0.0));
	Game.Place("near", FVector(600.0, 50.0, 0.0));
	// The presses are half a second apart, inside the 3 s reset, so all of them belong to one
	// cycle.
	EXPECT_EQ(Game.TabAt(10.0), "near");
	EXPECT_EQ(Game.TabAt(10.5), "mid");
	EXPECT_EQ(Game.TabAt(11.0), "far");
	// Every one visited: the nearest other than the current.
	EXPECT_EQ(Game.TabAt(11.5), "near");
}

TEST(VandrelTabTargeting, ShiftTabStepsBackThroughTheCycle)
{
	FTabGame Game;
	Game.Place("near", FVector(600.0, 0.0, 0.0));
	Game.Place("mid", FVector(1500.0, 0.0, 0.0));
	Game.Place("far", FVector(2500.0, 0.0, 0.0));
	EXPECT_EQ(Game.TabAt(10.0), "near");
	EXPECT_EQ(Game.TabAt(10.5), "mid");
	// Far is still unvisited here, so a forward press would have gone there; with Shift the press
	// returns to the one visited before mid.
	EXPECT_EQ(Game.TabAt(11.0, true), "near");
}

TEST(VandrelTabTargeting, AnotherWayOfSelectingStartsAFreshCycle)
{
	FTabGame Game;
	AVandrelCreature* Near = Game.Place("near", FVector(600.0, 0.0, 0.0));
	Game.Place("mid", FVector(1500.0, 0.0, 0.0));
	Game.Place("far", FVector(2500.0, 0.0, 0.0));
	// Shift-Tab with nothing selected takes the nearest.
	EXPECT_EQ(Game.TabAt(10.0, true), "near");
	// Near is already selected, and selecting the same pawn again changes nothing. Emptying the
	// selection first makes the click below a real change.
	Game.Controller->ClearSelection();
	Game.Controller->SelectPawn(Near, EVandrelSelectSource::Click);
	EXPECT_TRUE(Game.Controller->GetTabCycle().VisitedIds.IsEmpty());
	// Nothing to step back to: it moves on like a first press.
	EXPECT_EQ(Game.TabAt(10.5, true), "mid");
	EXPECT_EQ(Game.TabAt(11.0), "far");
	// A click on a creature that is not the last one visited starts a new cycle.
	Game.Controller->SelectPawn(Near, EVandrelSelectSource::Click);
	EXPECT_EQ(Game.TabAt(11.5), "mid");
}

TEST(VandrelTabTargeting, ACycleStartsAgainAfterItsSeconds)
{
	FTabGame Game;
	AVandrelCreature* Near = Game.Place("near", FVector(600.0, 0.0, 0.0));
	AVandrelCreature* Mid = Game.Place("mid", FVector(1500.0, 0.0, 0.0));
	Game.Place("far", FVector(2500.0, 0.0, 0.0));
	EXPECT_EQ(Game.TabAt(10.0), "near");
	EXPECT_EQ(Game.TabAt(10.5), "mid");
	// Ten seconds later the cycle holds only the current selection.
	EXPECT_EQ(Game.TabAt(20.5), "near");
	// Visited creatures are kept by their internal object index, oldest first: the selection the
	// new cycle began with, then the one this press took.
	const TArray<int32> Expected = {Mid->GetInternalIndex(), Near->GetInternalIndex()};
	EXPECT_EQ(Game.Controller->GetTabCycle().VisitedIds, Expected);
}

TEST(VandrelTabTargeting, DeadHiddenOffScreenAndFarCreaturesAreNeverTaken)
{
	FTabGame Game;
	// About 583 cm away and 31 degrees to the side, it would be the nearest candidate; only its
	// state rules it out.
	Game.Place("dead", FVector(500.0, -300.0, 0.0), true);
	Game.Place("behind the wall", FVector(800.0, 400.0, 0.0));
	// The box covers X 590 to 610 and Y 200 to 400. The line from the origin to (800, 400) crosses
	// X 600 at Y 300, the middle of the wall, while the view straight ahead stays open.
	Game.Wall(FVector(600.0, 300.0, 100.0), FVector(10.0, 100.0, 300.0));
	// Roughly 15.3 m away, so well within reach, but 79 degrees to the side.
	Game.Place("off screen", FVector(300.0, 1500.0, 0.0));
	Game.Place("behind", FVector(-700.0, 0.0, 0.0));
	Game.Place("beyond reach", FVector(4100.0, 0.0, 0.0));
	// The farthest of those within reach, so if any nearer one passed the checks it would be taken
	// first.
	Game.Place("visible", FVector(3000.0, 0.0, 0.0));
	FOutputDeviceCapture Capture;
	EXPECT_EQ(Game.TabAt(10.0), "visible");
	// The 6 in the message below counts every creature placed, the dead, the unreachable and the
	// selected one included, not just the candidates.
	EXPECT_EQ(Game.TabAt(10.5), "visible");
	// Only the one: the press finds nothing new and the selection stays.
	EXPECT_TRUE(Capture.HasLine(ControllerLine(
	    Game.Controller, TEXT(": Tab found no creature to target among 6; the selection stays"))));
}

TEST(VandrelTabTargeting, WholeMetresFirstThenTheScreenAngle)
{
	FTabGame Game;
	// Listed by the world in another order than they are walked.
	Game.Place("C 11.8 m, nearest the centre", FVector(1180.0, 0.0, 0.0));
	// The flat distance is exactly 1000 cm, at about 37 degrees. A (1000) and B (1090) both count
	// as 10 whole metres, so the smaller angle puts B first although A is 90 cm closer. C (1180)
	// counts as 11 and comes last, even though it is straight ahead. Fractions are dropped:
	// rounding would make B 11 and put A first.
	Game.Place("A 10.0 m, off to the side", FVector(800.0, 600.0, 0.0));
	Game.Place("B 10.9 m, ahead", FVector(1090.0, 0.0, 0.0));
	EXPECT_EQ(Game.TabAt(10.0), "B 10.9 m, ahead");
	EXPECT_EQ(Game.TabAt(10.5), "A 10.0 m, off to the side");
	EXPECT_EQ(Game.TabAt(11.0), "C 11.8 m, nearest the centre");
}

TEST(VandrelTabTargeting, TabWithoutAnythingToTakeOrWithoutSettingsSaysSo)
{
	// The plain game is used on purpose, since FTabGame would fill in the two settings this test
	// needs at zero.
	FVandrelLocalGame Game;
	FOutputDeviceCapture Capture;
	Game.Tap(EKeys::Tab);
	Game.Tap(EKeys::Tab);
	EXPECT_EQ(
	    Capture.CountLine(ControllerLine(
	        Game.Controller,
	        TEXT(": TabTargetRangeCentimetres 0 and TabCycleResetSeconds 0.0 from "
	             "[/Script/VandrelCore.VandrelPlayerController] in Game.ini; a zero range targets nothing"),
	        TEXT("Warning"))),
	    1);
	// The settings warning comes once for two presses, but this line comes for each press.
	EXPECT_EQ(Capture.CountLine(ControllerLine(
	              Game.Controller, TEXT(": Tab found no creature to target among 0; the selection stays"))),
	          2);
	EXPECT_EQ(Game.Controller->GetSelectedPawn(), nullptr);
}

TEST(VandrelSelection, SelectingChangesOnceAndRefusesWhatCannotBeSelected)
{
	FTabGame Game;
	AVandrelPlayerController* PC = Game.Controller;
	AVandrelCreature* Deer = Game.Place("deer", FVector(600.0, 0.0, 0.0));
	std::vector<APawn*> Changes;
	PC->OnSelectionChanged.AddLambda([&Changes](APawn* Pawn) { Changes.push_back(Pawn); });
	FOutputDeviceCapture Capture;

	PC->SelectPawn(Deer, EVandrelSelectSource::Click);
	// Selecting what is already selected is ignored, whatever the source: no second call to the
	// listeners, and the log keeps only the click.
	PC->SelectPawn(Deer, EVandrelSelectSource::RightClick);
	EXPECT_EQ(Changes, std::vector<APawn*>({Deer}));
	EXPECT_EQ(Capture.CountLine(
	              ControllerLine(PC, TEXT(": selected ") + Deer->GetName() + TEXT(" (deer) by a click"))),
	          1);
	EXPECT_EQ(Capture.CountContaining(TEXT(": selected ")), 1);
	const FVandrelTargetChoice Claim = PC->GetTargetChoice();
	EXPECT_EQ(Claim.Pawn, Deer);
	EXPECT_TRUE(Claim.bChosen);

	// The player's own test pawn is no creature, person or character.
	PC->SelectPawn(Game.Pawn, EVandrelSelectSource::Click);
	// A refused pawn leaves the former selection in place instead of clearing it, and the
	// listeners hear nothing.
	EXPECT_EQ(PC->GetSelectedPawn(), Deer);
	EXPECT_EQ(Changes.size(), 1u);

	PC->ClearSelection();
	EXPECT_EQ(PC->GetSelectedPawn(), nullptr);
	EXPECT_TRUE(Capture.HasLine(ControllerLine(PC, TEXT(": selected nothing by a clear"))));
	// Clearing an empty selection is silent, so the listeners have heard two changes in all: the
	// deer, then null.
	PC->ClearSelection();
	EXPECT_EQ(Changes, std::vector<APawn*>({Deer, nullptr}));

	PC->SelectPawn(Deer, EVandrelSelectSource::HudPreview);
	EXPECT_TRUE(Capture.HasLine(
	    ControllerLine(PC, TEXT(": selected ") + Deer->GetName() +
	                           TEXT(" (deer) by the HUD preview (a capture switch, not a player)"))));
}

TEST(VandrelSelection, ASelectedPawnThatVanishesClearsTheSelectionOnTheNextLook)
{
	FTabGame Game;
	AVandrelPlayerController* PC = Game.Controller;
	Game.Place("near", FVector(600.0, 0.0, 0.0));
	AVandrelCreature* Mid = Game.Place("mid", FVector(1500.0, 0.0, 0.0));
	EXPECT_EQ(Game.TabAt(10.0), "near");
	EXPECT_EQ(Game.TabAt(10.5), "mid");
	std::vector<APawn*> Changes;
	// Bound after the two Tab presses, so that Changes holds only what the loss of the pawn
	// causes.
	PC->OnSelectionChanged.AddLambda([&Changes](APawn* Pawn) { Changes.push_back(Pawn); });
	FOutputDeviceCapture Capture;
	Mid->Destroy();
	// The first look finds the pawn gone, clears the selection and reports it; the second finds
	// nothing left to clear. Hence one change and one log line for two calls.
	EXPECT_EQ(PC->GetSelectedPawn(), nullptr);
	EXPECT_EQ(PC->GetSelectedPawn(), nullptr);
	EXPECT_EQ(Changes, std::vector<APawn*>({nullptr}));
	EXPECT_EQ(Capture.CountLine(ControllerLine(
	              PC, TEXT(": selection cleared -- the selected pawn is gone from this client"))),
	          1);
	EXPECT_TRUE(PC->GetTabCycle().VisitedIds.IsEmpty());
	// The world's time does not go below zero, so -1.0 cannot be mistaken for the time of a real
	// press.
	EXPECT_EQ(PC->GetTabCycle().LastPressSeconds, -1.0);
	// An attack now leaves the target to the zone.
	EXPECT_FALSE(PC->GetTargetChoice().bChosen);
}

TEST(VandrelSelection, OnlyTheFirstAnswerToAnEmptySelectionAdoptsTheZonesPick)
{
	struct FCase
	{
		std::string Name;
		bool bSelectFirst; // a click while the answer was on its way
		bool bSoftTarget;
		bool bWithTarget;
		int Answer; // 0 attack, 1 cast started, 2 cast landed
		bool bAdopted;
	};
	// The first row is adopted, and each later row differs from it in one input only: the answer's
	// kind (twice), the soft flag, the target, or the earlier click. A wrong result therefore
	// points at a single condition.
	const FCase Cases[] = {
	    {"an attack's soft pick", false, true, true, 0, true},
	    {"a cast's start", false, true, true, 1, true},
	    {"a cast's landing", false, true, true, 2, false},
	    {"a claimed target", false, false, true, 0, false},
	    {"no target", false, true, false, 0, false},
	    {"a click while the answer flew", true, true, true, 0, false},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh game for each case, because a selection left over from the last one would itself
		// prevent adoption.
		FTabGame Game;
		AVandrelCreature* Picked = Game.Place("picked", FVector(600.0, 0.0, 0.0));
		AVandrelCreature* Clicked = Game.Place("clicked", FVector(900.0, 0.0, 0.0));
		if (Case.bSelectFirst)
		{
			Game.Controller->SelectPawn(Clicked, EVandrelSelectSource::Click);
		}
		FOutputDeviceCapture Capture;
		APawn* Target = Case.bWithTarget ? Picked : nullptr;
		// The answers are handed straight to the controller's client handlers, so no zone has to
		// make the pick.
		if (Case.Answer == 0)
		{
			FVandrelAttackResult Result;
			Result.Target = Target;
			Result.bSoftTarget = Case.bSoftTarget;
			Game.Controller->ClientAttackAnswered(Result);
		}
		else
		{
			FVandrelCastAnswer Answer;
			Answer.Target = Target;
			Answer.bSoftTarget = Case.bSoftTarget;
			Answer.Verdict = Case.Answer == 1 ? EVandrelCastVerdict::Started : EVandrelCastVerdict::Landed;
			Game.Controller->ClientCastAnswered(Answer);
		}
		// Without adoption the selection must be just what it was before the answer: the clicked
		// creature, or nothing.
		const std::string Expected = Case.bAdopted ? "picked" : Case.bSelectFirst ? "clicked" : "nothing";
		EXPECT_EQ(Game.Selected(), Expected) << Case.Name;
		EXPECT_EQ(Capture.CountContaining(TEXT("by the zone's soft pick")), Case.bAdopted ? 1 : 0)
		    << Case.Name;
	}
}
