// The character's own keys: its mapping context beside the controller's, the
// keys moving and turning the pawn or reaching the controller's events, and
// the unattended attack.

#include "Engine/DamageEvents.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "InputModifiers.h"
#include "InputTriggers.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelCharacter.h"
#include "VandrelInput.h"
#include "VandrelInputTestTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A standalone local game whose pawn is an AVandrelCharacter, brought to a known state: facing yaw
// zero and settled on the ground. The direction and angle checks in the tests below count from
// that state.
struct FCharacterGame : FVandrelLocalGame
{
	FCharacterGame() : FVandrelLocalGame(NM_Standalone, true, AVandrelCharacter::StaticClass())
	{
		Character = Cast<AVandrelCharacter>(Pawn);
		Controller->SetControlRotation(FRotator::ZeroRotator);
		// Standing on the ground before anything is pressed.
		Driver.StepFrames(30);
	}

	// A mouse movement from the local player's device for the next frame.
	void MoveMouse(double X, double Y)
	{
		// Both axes are queued before the single step, so they arrive in the same frame as one
		// movement.
		Controller->InputKey(
		    FInputKeyParams(EKeys::MouseX, X, 1.0f / 60.0f, 1, false, Player->GetPrimaryInputDevice()));
		Controller->InputKey(
		    FInputKeyParams(EKeys::MouseY, Y, 1.0f / 60.0f, 1, false, Player->GetPrimaryInputDevice()));
		Driver.StepFrames(1);
	}

	// Where the pawn went while Key was held for Frames frames.
	FVector Hold(FKey Key, int32 Frames = 20)
	{
		const FVector Before = Character->GetActorLocation();
		Press(Key);
		Driver.StepFrames(Frames);
		Release(Key);
		// One more frame lets the release be processed. The pawn may still be slowing down when
		// this returns, so a caller that needs it at rest must step further.
		Driver.StepFrames(1);
		return Character->GetActorLocation() - Before;
	}

	AVandrelCharacter* Character = nullptr;
};

// Turns a mapping into one comparable line, such as "S->MoveAction negate swizzle". Modifiers and
// triggers are written in their stored order, so a reordering shows up as a difference.
std::string Describe(const FEnhancedActionKeyMapping& Mapping)
{
	std::string Text = Mapping.Key.ToString().ToUtf8() + "->" + Mapping.Action->GetName().ToUtf8();
	for (const auto& Modifier : Mapping.Modifiers)
	{
		Text += Modifier->IsA<UInputModifierNegate>()        ? " negate"
		        : Modifier->IsA<UInputModifierSwizzleAxis>() ? " swizzle"
		                                                     : " other";
	}
	for (const auto& Trigger : Mapping.Triggers)
	{
		// A trigger that is not a chord, or a chord without an action, reads "other" and so cannot
		// pass for the expected chord.
		const auto* Chord = Cast<UInputTriggerChordAction>(Trigger.Get());
		Text += Chord != nullptr && Chord->ChordAction != nullptr
		            ? " chord " + Chord->ChordAction->GetName().ToUtf8()
		            : std::string(" other");
	}
	return Text;
}
} // namespace

// Slots count from 0, so the One key is slot 0, the Zero key is slot 9 and Equals is slot 11.
TEST(VandrelCharacterInput, TheSlotKeysAreTheNumberRowThenHyphenAndEquals)
{
	const FKey Expected[] = {EKeys::One,  EKeys::Two,  EKeys::Three,  EKeys::Four,
	                         EKeys::Five, EKeys::Six,  EKeys::Seven,  EKeys::Eight,
	                         EKeys::Nine, EKeys::Zero, EKeys::Hyphen, EKeys::Equals};
	for (int32 Slot = 0; Slot < 12; ++Slot)
	{
		EXPECT_EQ(VandrelInput::SlotKey(Slot), Expected[Slot]) << Slot;
	}
	// One past either end gives an invalid key, so callers can test the result instead of the
	// index.
	EXPECT_FALSE(VandrelInput::SlotKey(12).IsValid());
	EXPECT_FALSE(VandrelInput::SlotKey(-1).IsValid());
}

TEST(VandrelCharacterInput, TheRestartMapsTwentyThreeKeysBesideTheControllersEight)
{
	// Declared before the game, because the mapping contexts are added and logged while the game
	// is being constructed.
	FOutputDeviceCapture Capture;
	FCharacterGame Game;
	const FString PawnAdded = VandrelLine(
	    nullptr, Game.Character->GetName() + TEXT(": input mapping context added with 23 key mappings"));
	const FString ControllerAdded =
	    ControllerLine(Game.Controller, TEXT(": controller mapping context added with 8 key mapping(s)"));
	EXPECT_EQ(Capture.CountLine(PawnAdded), 1);
	EXPECT_EQ(Capture.CountLine(ControllerAdded), 1);

	const TArray<FEnhancedActionKeyMapping>& Mappings =
	    Game.Character->GetDefaultMappingContext()->GetMappings();
	std::vector<std::string> Described;
	for (const FEnhancedActionKeyMapping& Mapping : Mappings)
	{
		Described.push_back(Describe(Mapping));
	}
	// Eleven fixed mappings here and twelve slot keys below make the 23 in the log line. The
	// swizzle puts a key's value on the other axis, so W and S drive forward while D and A drive
	// sideways; S is negated first and then swizzled. The mouse mapping is chorded to the turn
	// action, which ties looking to the right button.
	std::vector<std::string> Expected = {
	    "D->MoveAction",
	    "A->MoveAction negate",
	    "W->MoveAction swizzle",
	    "S->MoveAction negate swizzle",
	    "RightMouseButton->TurnCameraAction",
	    "Mouse2D->LookAction chord TurnCameraAction",
	    "SpaceBar->JumpAction",
	    "P->CraftingAction",
	    "F->AttackAction",
	    "I->BagAction",
	    "C->CharacterAction",
	};
	const char* SlotKeys[] = {"One",   "Two",   "Three", "Four", "Five",   "Six",
	                          "Seven", "Eight", "Nine",  "Zero", "Hyphen", "Equals"};
	for (int32 Slot = 0; Slot < 12; ++Slot)
	{
		Expected.push_back(std::string(SlotKeys[Slot]) + "->SlotAction" + std::to_string(Slot));
	}
	// The whole list is compared, so order counts as well as content.
	EXPECT_EQ(Described, Expected);
	// The modifiers and the chord belong to the context.
	EXPECT_EQ(Mappings[1].Modifiers[0]->GetOuter(), Game.Character->GetDefaultMappingContext());

	// The pawn restarting again builds the same context, and the controller's stays as it was.
	Game.Character->PawnClientRestart();
	// Possessing the pawn again restarts it once more: with the first restart and the explicit
	// call, that makes three log lines. The count below stays at 23 because each restart rebuilds
	// the context instead of appending to it.
	Game.Controller->Possess(Game.Character);
	EXPECT_EQ(Game.Character->GetDefaultMappingContext()->GetMappings().Num(), 23);
	EXPECT_EQ(Capture.CountLine(PawnAdded), 3);
	EXPECT_EQ(Game.Controller->ControllerMappingContext->GetMappings().Num(), 8);
	// Each key still fires once.
	FKeyEventLog Heard;
	Game.Driver.StepFrames(1);
	Game.Tap(EKeys::I);
	// A context left over from an earlier restart would show up here as a second "panel Bag".
	EXPECT_EQ(Heard.Events, std::vector<std::string>({"panel Bag"}));
}

TEST(VandrelCharacterInput, ThePawnsKeysReachTheControllersEventsAndTheZone)
{
	FCharacterGame Game;
	FKeyEventLog Heard;
	struct FCase
	{
		FKey Key;
		std::string Event;
	};
	// The ability number is the slot index, not the digit on the key: Three sends 2 and Zero sends
	// 9. Escape is not among the pawn's own mappings, so it also shows that the controller's
	// context stays active beside the pawn's.
	const FCase Cases[] = {
	    {EKeys::I, "panel Bag"},       {EKeys::C, "panel Character"}, {EKeys::P, "crafting"},
	    {EKeys::One, "ability 0"},     {EKeys::Three, "ability 2"},   {EKeys::Zero, "ability 9"},
	    {EKeys::Hyphen, "ability 10"}, {EKeys::Equals, "ability 11"}, {EKeys::Escape, "panel Pause"},
	};
	for (const FCase& Case : Cases)
	{
		Heard.Events.clear();
		Game.Tap(Case.Key);
		EXPECT_EQ(Heard.Events, std::vector<std::string>({Case.Event})) << Case.Key.ToString().ToUtf8();
	}
	// Holding the ability key fires it once.
	Heard.Events.clear();
	// Twelve frames is long enough for an action that fired on each held frame to log repeatedly.
	Game.Press(EKeys::Two);
	Game.Driver.StepFrames(12);
	Game.Release(EKeys::Two);
	Game.Driver.StepFrames(1);
	EXPECT_EQ(Heard.Events, std::vector<std::string>({"ability 1"}));

	// F swings at the selection, which is empty here.
	Game.Tap(EKeys::F);
	// The exact match also shows that none of the keys pressed earlier called the zone.
	EXPECT_EQ(Game.ZoneMode()->Calls, std::vector<std::string>({"RequestAttack open"}));
}

TEST(VandrelCharacterInput, WasdMovesAlongTheControlYawAndADeadPawnStays)
{
	FCharacterGame Game;
	struct FCase
	{
		FKey Key;
		double Yaw;
		FVector Direction;
	};
	// At yaw 90 the forward axis (1, 0, 0) turns to (0, 1, 0) and the right axis (0, 1, 0) to (-1,
	// 0, 0), which is why D then moves the pawn along negative X.
	const FCase Cases[] = {
	    {EKeys::W, 0.0, FVector(1.0, 0.0, 0.0)},  {EKeys::S, 0.0, FVector(-1.0, 0.0, 0.0)},
	    {EKeys::D, 0.0, FVector(0.0, 1.0, 0.0)},  {EKeys::A, 0.0, FVector(0.0, -1.0, 0.0)},
	    {EKeys::W, 90.0, FVector(0.0, 1.0, 0.0)}, {EKeys::D, 90.0, FVector(-1.0, 0.0, 0.0)},
	};
	for (const FCase& Case : Cases)
	{
		Game.Controller->SetControlRotation(FRotator(0.0, Case.Yaw, 0.0));
		const FVector Moved = Game.Hold(Case.Key);
		EXPECT_GT(Moved.Size2D(), 10.0) << Case.Key.ToString().ToUtf8();
		// Both vectors have unit length, so a dot product above 0.99 means the pawn went within
		// about 8 degrees of the expected direction.
		EXPECT_GT(FVector::DotProduct(Moved.GetSafeNormal2D(), Case.Direction), 0.99)
		    << Case.Key.ToString().ToUtf8() << " at yaw " << Case.Yaw;
		// Come to rest before the next key.
		Game.Driver.StepFrames(60);
	}

	TMap<FName, float> Stats;
	// 50 health against 500 damage leaves the pawn dead, which the ASSERT confirms before movement
	// is tried.
	Stats.Add(FName(TEXT("health")), 50.0f);
	Game.Character->SetStats(Stats);
	Game.Character->TakeDamage(500.0f, FDamageEvent(), nullptr, nullptr);
	ASSERT_TRUE(Game.Character->IsDead());
	Game.Controller->SetControlRotation(FRotator::ZeroRotator);
	EXPECT_LT(Game.Hold(EKeys::W).Size2D(), 0.01);
	// It can still look around.
	Game.Press(EKeys::RightMouseButton);
	// The button gets a frame of its own, so the chord is already held when the mouse movement
	// arrives.
	Game.Driver.StepFrames(1);
	Game.MoveMouse(4.0, 0.0);
	EXPECT_NEAR(Game.Controller->GetControlRotation().Yaw, 10.0, 1e-3);
}

TEST(VandrelCharacterInput, TheMouseTurnsTheCameraOnlyWhileTheRightButtonIsHeld)
{
	FCharacterGame Game;
	AVandrelPlayerController* PC = Game.Controller;
	// With the button up, the same movement that turns the camera further down must change
	// nothing.
	Game.MoveMouse(4.0, 2.0);
	EXPECT_NEAR(PC->GetControlRotation().Yaw, 0.0, 1e-6);
	EXPECT_NEAR(PC->GetControlRotation().Pitch, 0.0, 1e-6);

	Game.Press(EKeys::RightMouseButton);
	Game.Driver.StepFrames(1);
	// Up (positive Y) is a negative pitch input; the controller's pitch scale of
	// -1.75 then raises the view.
	Game.MoveMouse(4.0, 2.0);
	// The view starts at zero, so 4 units of X giving 10 degrees means 2.5 degrees a unit, and 2
	// units of Y give 2 x 1.75 = 3.5.
	EXPECT_NEAR(PC->GetControlRotation().Yaw, 10.0, 1e-3);
	EXPECT_NEAR(PC->GetControlRotation().Pitch, 3.5, 1e-3);

	// Inverted, the same movement lowers it again.
	PC->bInvertLookPitch = true;
	Game.MoveMouse(0.0, 2.0);
	// The inverted movement takes 3.5 from the 3.5 already there, so zero here means an equal and
	// opposite turn, not a lack of one.
	EXPECT_NEAR(PC->GetControlRotation().Pitch, 0.0, 1e-3);

	Game.Release(EKeys::RightMouseButton);
	Game.Driver.StepFrames(1);
	Game.MoveMouse(4.0, 2.0);
	// Still the 10 degrees from before: after the release, another 4 units of X add nothing.
	EXPECT_NEAR(PC->GetControlRotation().Yaw, 10.0, 1e-3);
}

TEST(VandrelCharacterInput, TheUnattendedSwingPressesFEveryThreeSeconds)
{
	// The switch has to be in place before the game is built, since the pawn arms itself during
	// its first restart. Being declared first, it also outlasts the game.
	FScopedCommandLine CommandLine(TEXT("-VandrelAutoSwing"));
	FOutputDeviceCapture Capture;
	FCharacterGame Game;
	const FString Armed = VandrelLine(
	    nullptr, Game.Character->GetName() +
	                 TEXT(": auto-swing armed, F pressed every 3.00s and released between -- input is "
	                      "being injected, this is NOT a human at a keyboard"));
	EXPECT_EQ(Capture.CountLine(Armed), 1);
	// A later restart does not arm it twice.
	Game.Character->PawnClientRestart();
	// A second arming would press F on two overlapping schedules and upset the swing counts below.
	EXPECT_EQ(Capture.CountLine(Armed), 1);
	EXPECT_TRUE(Game.Character->IsAutoSwingArmed());

	// The driver stepped half a second already while the pawn settled.
	struct FSample
	{
		double At;
		bool bDown;
		size_t Swings;
	};
	// The samples lie 0.1 seconds either side of the changes: F goes down near 1.5, up near 3.0,
	// down near 4.5 and up near 6.0. Swings rise with each press and not with a release, so the
	// count is still 1 at 3.1 and becomes 2 by 4.6.
	const FSample Samples[] = {{1.4, false, 0}, {1.6, true, 1}, {2.9, true, 1},
	                           {3.1, false, 1}, {4.6, true, 2}, {6.1, false, 2}};
	// The 30 settling frames at 60 a second are the half second taken off, which puts Start at the
	// moment of arming.
	const double Start = Game.World->GetTimeSeconds() - 0.5;
	for (const FSample& Sample : Samples)
	{
		// Each step covers what is left until the sample's absolute time, so rounding to whole
		// frames does not add up from one sample to the next.
		Game.Driver.StepSeconds(Start + Sample.At - Game.World->GetTimeSeconds());
		EXPECT_EQ(Game.Controller->IsInputKeyDown(EKeys::F), Sample.bDown) << Sample.At;
		EXPECT_EQ(Game.ZoneMode()->Calls.size(), Sample.Swings) << Sample.At;
	}
}

// Five seconds reaches past the times at which the armed pawn would have pressed F twice, so
// silence here means no schedule is running.
TEST(VandrelCharacterInput, WithoutTheSwitchNothingSwingsByItself)
{
	FCharacterGame Game;
	EXPECT_FALSE(Game.Character->IsAutoSwingArmed());
	Game.Driver.StepSeconds(5.0);
	EXPECT_TRUE(Game.ZoneMode()->Calls.empty());
}

// Ten movements of 1.0 at 1.75 degrees each make the 17.50 in the line. The full text is matched,
// so the starting pitch, the sign and the invert setting are checked along with the change.
TEST(VandrelCharacterInput, TheUnattendedLookTurnsTheCameraAndReportsTheSign)
{
	FScopedCommandLine CommandLine(TEXT("-VandrelAutoLook"));
	FOutputDeviceCapture Capture;
	FCharacterGame Game;
	Game.Driver.StepSeconds(1.5);
	EXPECT_EQ(
	    Capture.CountLine(ControllerLine(
	        Game.Controller, TEXT(": auto-look: 10 x MouseY +1.0 took control pitch 0.00 -> 17.50, change "
	                              "+17.50 degrees, look pitch sign -1 (invert=off)"))),
	    1)
	    << Capture.GetLines().Num();
	// The look needs the right button held, and it must let go afterwards, or later mouse movement
	// would go on turning the camera.
	EXPECT_FALSE(Game.Controller->IsInputKeyDown(EKeys::RightMouseButton));
}
