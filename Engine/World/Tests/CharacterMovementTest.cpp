/*
 * The tests put walkers in small worlds, run them in frames of a sixtieth of a second and compare
 * place, velocity and mode with figures worked out from the settings. Input mostly goes in through
 * HeldInput, which the walker's own tick passes on, so a change to it shows in the next frame
 * stepped. No world is shared between tests, and several tests build a fresh one for each case.
 * Where cases do share a world, the walkers start 500 apart and move across that line, so they
 * never meet.
 */
#include "CharacterTestTypes.h"
#include "WorldTestActors.h"

#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float Delta = FMovementWorld::Delta;

// Horizontal speed only, so rising or falling does not count.
double Speed2D(const ACharacter* Character)
{
	return Character->GetCharacterMovement()->Velocity.Size2D();
}

// The game's walking settings for a player's character.
void UseGameWalking(UCharacterMovementComponent* Move)
{
	// The expected figures are computed from these values. Changing one means working out again
	// the sums in the tests that call this.
	Move->MaxWalkSpeed = 500.0f;
	Move->MaxAcceleration = 2048.0f;
	Move->BrakingDecelerationWalking = 2000.0f;
	Move->GroundFriction = 8.0f;
	Move->MinAnalogWalkSpeed = 20.0f;
}
} // namespace

TEST(CharacterMovement, WalkingAcceleratesToTheWalkSpeedAndBrakesToAStop)
{
	FMovementWorld Game;
	ATestWalker* Walker = Game.SpawnWalker();
	ASSERT_NE(Walker, nullptr);
	UCharacterMovementComponent* Move = Walker->GetCharacterMovement();
	UseGameWalking(Move);
	// The walker is spawned at Z 88.5, half a unit above its standing height. This frame brings it
	// down to 88 before StandZ is read.
	Game.Driver.StepFrames(1, Delta);
	ASSERT_TRUE(Move->IsMovingOnGround());
	const double StandZ = Walker->GetActorLocation().Z;
	EXPECT_NEAR(StandZ, 88.0, 0.05);

	Walker->HeldInput = FVector(1.0, 0.0, 0.0);
	// One frame is enough only because the walker's tick adds the input before the movement uses
	// it. The other way round the speed would still be 0 here.
	Game.Driver.StepFrames(1, Delta);
	// One frame of full acceleration from rest.
	EXPECT_NEAR(Speed2D(Walker), 2048.0 / 60.0, 1e-3);
	EXPECT_TRUE(Move->GetCurrentAcceleration().Equals(FVector(2048.0, 0.0, 0.0), 1e-6));

	double Last = Speed2D(Walker);
	// At 2048 / 60, about 34.1 a frame, 500 is reached in the fifteenth frame, so most of this
	// loop checks that the speed then holds. The 1e-9 allows for rounding at the limit.
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		Game.Driver.StepFrames(1, Delta);
		EXPECT_GE(Speed2D(Walker), Last - 1e-9) << "frame " << Frame;
		Last = Speed2D(Walker);
	}
	EXPECT_NEAR(Speed2D(Walker), 500.0, 1e-6);
	EXPECT_NEAR(Move->Velocity.Y, 0.0, 1e-9);
	EXPECT_NEAR(Walker->GetVelocity().X, 500.0, 1e-6);
	EXPECT_NEAR(Walker->GetActorLocation().Z, StandZ, 1e-6) << "walking keeps to the floor";
	EXPECT_TRUE(Move->IsMovingOnGround());

	Walker->HeldInput = FVector::ZeroVector;
	Game.Driver.StepFrames(1, Delta);
	EXPECT_TRUE(Move->GetCurrentAcceleration().IsZero());
	// One frame of braking: 2000 plus friction 8 × 2 × 500.
	EXPECT_NEAR(Speed2D(Walker), 500.0 - (2000.0 + 16.0 * 500.0) / 60.0, 1e-4);
	// Counts the braking frame already run above. The speeds go 333.3, 211.1, 121.5, 55.7, and the
	// fifth frame would leave 7.5, which is under 10 and becomes 0.
	int32 FramesToStop = 1;
	Last = Speed2D(Walker);
	// The limit of 120 ends the loop if the walker never stops; the frame count below then fails.
	while (Speed2D(Walker) > 0.0 && FramesToStop < 120)
	{
		Game.Driver.StepFrames(1, Delta);
		EXPECT_LT(Speed2D(Walker), Last) << "braking slows every frame";
		Last = Speed2D(Walker);
		++FramesToStop;
	}
	// Under 10 units a second it comes to rest: from 500 that is the fifth frame.
	EXPECT_EQ(FramesToStop, 5);
	const FVector Stopped = Walker->GetActorLocation();
	// Half a second more without input catches a slow creep that a single frame would hide within
	// rounding.
	Game.Driver.StepFrames(30, Delta);
	EXPECT_TRUE(Walker->GetActorLocation().Equals(Stopped, 1e-9)) << "a stopped character stays put";
	EXPECT_TRUE(Move->Velocity.IsZero());
}

TEST(CharacterMovement, AnalogInputWalksInProportionButNotBelowTheMinimum)
{
	struct FCase
	{
		double Strength;
		float MinAnalogWalkSpeed;
		double ExpectedSpeed;
	};
	const std::vector<FCase> Cases = {
	    {1.0, 20.0f, 500.0},
	    {0.5, 20.0f, 250.0},
	    // 2 % of 500 is 10, under the minimum.
	    {0.02, 20.0f, 20.0},
	    {0.02, 0.0f, 10.0},
	    // A longer input vector than 1 is no faster.
	    {3.0, 20.0f, 500.0},
	};
	FMovementWorld Game;
	// Each walker gets its own lane along X, so none blocks another.
	double Y = 0.0;
	std::vector<ATestWalker*> Walkers;
	for (const FCase& Case : Cases)
	{
		ATestWalker* Walker = Game.SpawnWalker(0.0, Y);
		UseGameWalking(Walker->GetCharacterMovement());
		Walker->GetCharacterMovement()->MinAnalogWalkSpeed = Case.MinAnalogWalkSpeed;
		Walker->HeldInput = FVector(Case.Strength, 0.0, 0.0);
		Walkers.push_back(Walker);
		Y += 500.0;
	}
	// Three seconds, long enough for the weakest input to settle at its final speed.
	Game.Driver.StepFrames(180, Delta);
	for (size_t Index = 0; Index < Cases.size(); ++Index)
	{
		EXPECT_NEAR(Speed2D(Walkers[Index]), Cases[Index].ExpectedSpeed, 1e-3)
		    << "strength " << Cases[Index].Strength << ", minimum " << Cases[Index].MinAnalogWalkSpeed;
		// The modifier is the input strength capped at 1, and the minimum speed does not raise it:
		// at strength 0.02 with minimum 20 the walker goes at 4 % of 500, yet the modifier stays
		// 0.02.
		EXPECT_NEAR(Walkers[Index]->GetCharacterMovement()->GetAnalogInputModifier(),
		            std::min(Cases[Index].Strength, 1.0), 1e-6);
	}
}

TEST(CharacterMovement, AWallStopsTheMoveIntoItAndTheMoveAlongItGoesOn)
{
	struct FCase
	{
		const char* Name;
		FVector Input;
		bool bKeepsMovingAlongY;
	};
	const std::vector<FCase> Cases = {
	    {"straight at the wall", FVector(1.0, 0.0, 0.0), false},
	    {"slanting into the wall", FVector(1.0, 1.0, 0.0), true},
	};
	for (const FCase& Case : Cases)
	{
		FMovementWorld Game;
		// The wall's face is at X = 300.
		Game.PlaceBox(FVector(350.0, 0.0, 200.0), FVector(50.0, 5000.0, 200.0));
		// The wall stands from Z = 0 to 400, higher than the 176 of the capsule, and reaches 5000
		// to either side, so the walker can neither step onto it nor slide past its end.
		ATestWalker* Walker = Game.SpawnWalker();
		UseGameWalking(Walker->GetCharacterMovement());
		// The slanting input is about 1.41 long but counts as 1, so each axis gets about 0.71 of
		// full strength.
		Walker->HeldInput = Case.Input;
		Game.Driver.StepFrames(120, Delta);
		const FVector At = Walker->GetActorLocation();
		const double Radius = Walker->GetCapsuleComponent()->GetScaledCapsuleRadius();
		// Two bounds on one value: the capsule may not pass the face by more than rounding, while
		// the next check lets it stop up to 0.1 short. With radius 34 the centre rests near X =
		// 266.
		EXPECT_LE(At.X, 300.0 - Radius + 1e-3) << Case.Name << ": never into the wall";
		EXPECT_NEAR(At.X, 300.0 - Radius, 0.1) << Case.Name << ": stopped at the wall";
		// The blocked part of the velocity must be gone too, not just the movement, although the
		// input still pushes at the wall.
		EXPECT_NEAR(Walker->GetCharacterMovement()->Velocity.X, 0.0, 1e-6) << Case.Name;
		EXPECT_NEAR(At.Z, 88.0, 0.05) << Case.Name;
		if (Case.bKeepsMovingAlongY)
		{
			EXPECT_GT(At.Y, 300.0) << Case.Name << ": slides along the wall";
			EXPECT_GT(Walker->GetCharacterMovement()->Velocity.Y, 100.0) << Case.Name;
		}
		else
		{
			EXPECT_NEAR(At.Y, 0.0, 1e-6) << Case.Name;
		}
	}
}

TEST(CharacterMovement, ALowStepIsClimbedAndAHighOneIsAWall)
{
	struct FCase
	{
		double StepHeight;
		bool bClimbs;
	};
	// The two heights lie on either side of the step limit. The test does not set that limit, so
	// it relies on the component's own default.
	for (const FCase Case : {FCase{30.0, true}, FCase{60.0, false}})
	{
		// The block's centre is at half its height, so it stands on the floor: for 30 it spans Z 0
		// to 30, and a walker on top has its centre at 118.
		FMovementWorld Game;
		// A block from X = 200 on, Case.StepHeight high.
		Game.PlaceBox(FVector(1200.0, 0.0, Case.StepHeight * 0.5),
		              FVector(1000.0, 1000.0, Case.StepHeight * 0.5));
		ATestWalker* Walker = Game.SpawnWalker();
		UseGameWalking(Walker->GetCharacterMovement());
		Walker->HeldInput = FVector(1.0, 0.0, 0.0);
		Game.Driver.StepFrames(90, Delta);
		const FVector At = Walker->GetActorLocation();
		if (Case.bClimbs)
		{
			EXPECT_GT(At.X, 400.0) << "height " << Case.StepHeight;
			EXPECT_NEAR(At.Z, 88.0 + Case.StepHeight, 0.05) << "height " << Case.StepHeight;
		}
		else
		{
			// 34 is the capsule's radius: its side touches the block's face at X = 200.
			EXPECT_NEAR(At.X, 200.0 - 34.0, 0.1) << "height " << Case.StepHeight;
			EXPECT_NEAR(At.Z, 88.0, 0.05) << "height " << Case.StepHeight;
		}
		EXPECT_TRUE(Walker->GetCharacterMovement()->IsMovingOnGround());
	}
}

TEST(CharacterMovement, WalkingOffALedgeFallsAndLandsOnTheFloorBelow)
{
	// FMovementWorld is not used here because its single wide floor would lie under the ledge and
	// leave nothing to fall from.
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	// An upper floor (top at Z = 0) ending at X = 200, and a lower one (top at
	// Z = -300) beyond it.
	ATestWall::Place(World, FVector(-800.0, 0.0, -50.0), FVector(1000.0, 1000.0, 50.0));
	// Both floors meet X = 200: the upper ends at -800 + 1000 and this one starts at 1200 - 1000.
	ATestWall::Place(World, FVector(1200.0, 0.0, -350.0), FVector(1000.0, 1000.0, 50.0));
	ATestWalker* Walker = World->SpawnActor<ATestWalker>(FVector(0.0, 0.0, 88.5), FRotator::ZeroRotator);
	// Without a controller the walker would not move, as the test of a pawn without one shows.
	World->SpawnActor<AController>()->Possess(Walker);
	UCharacterMovementComponent* Move = Walker->GetCharacterMovement();
	UseGameWalking(Move);
	Walker->HeldInput = FVector(1.0, 0.0, 0.0);

	ASSERT_TRUE(Driver.StepUntil([&] { return Move->IsFalling(); }, 120, Delta));
	// It left the edge: its capsule no longer overhangs the upper floor.
	EXPECT_GT(Walker->GetActorLocation().X, 200.0);
	// The capsule is clear of the edge once its centre passes 200 + 34. One frame at 500 covers
	// about 8.3, so the 10 leaves room for the frame in which the fall is noticed.
	EXPECT_LT(Walker->GetActorLocation().X, 200.0 + 34.0 + 10.0);
	EXPECT_EQ(Walker->Landings, 0);
	const int64 FellAt = Driver.GetFramesRun();
	// Let go in the air, so that nothing drives the walker on once it lands and it can come to
	// rest.
	Walker->HeldInput = FVector::ZeroVector;

	ASSERT_TRUE(Driver.StepUntil([&] { return Move->IsMovingOnGround(); }, 240, Delta));
	EXPECT_EQ(Walker->Landings, 1);
	EXPECT_NEAR(Walker->GetActorLocation().Z, -300.0 + 88.0, 0.05);
	// Exactly zero: landing clears the falling speed instead of leaving a remainder.
	EXPECT_EQ(Move->Velocity.Z, 0.0);
	// A 300 drop under 980 takes about 0.78 s.
	const double FallSeconds = (Driver.GetFramesRun() - FellAt) * static_cast<double>(Delta);
	// The square root of 600 / 980 is about 0.782. The tolerance of 0.05 is three frames, as the
	// fall is counted in whole frames.
	EXPECT_NEAR(FallSeconds, std::sqrt(2.0 * 300.0 / 980.0), 0.05);
	Driver.StepFrames(60, Delta);
	EXPECT_NEAR(Walker->GetActorLocation().Z, -300.0 + 88.0, 0.05);
	EXPECT_TRUE(Move->Velocity.IsZero()) << "landed and braked";
}

TEST(CharacterMovement, AJumpRisesAsItsVelocityAndGravityGiveAndLands)
{
	struct FCase
	{
		float JumpZVelocity;
		float GravityScale;
	};
	// The expected rises are about 127.6, 90 and 63.8: doubling gravity halves the height and the
	// air time.
	for (const FCase Case : {FCase{500.0f, 1.0f}, FCase{420.0f, 1.0f}, FCase{500.0f, 2.0f}})
	{
		FMovementWorld Game;
		ATestWalker* Walker = Game.SpawnWalker();
		UCharacterMovementComponent* Move = Walker->GetCharacterMovement();
		Move->JumpZVelocity = Case.JumpZVelocity;
		Move->GravityScale = Case.GravityScale;
		Game.Driver.StepFrames(2, Delta);
		const double StandZ = Walker->GetActorLocation().Z;
		ASSERT_TRUE(Walker->CanJump());

		// Jump only records the press; the jump itself happens in the next frame, so Jumps is read
		// after the step.
		Walker->Jump();
		Game.Driver.StepFrames(1, Delta);
		EXPECT_TRUE(Move->IsFalling());
		EXPECT_EQ(Walker->Jumps, 1);
		EXPECT_FALSE(Walker->CanJump()) << "one jump until it lands";
		Walker->Jump();
		double Apex = Walker->GetActorLocation().Z;
		int32 Frames = 0;
		while (Move->IsFalling() && Frames < 600)
		{
			Game.Driver.StepFrames(1, Delta);
			// The height is seen once a frame, so the true top can fall between two frames. At
			// most half a frame away from it, that costs about 0.07 at double gravity, inside the
			// 0.1 allowed below.
			Apex = std::max(Apex, Walker->GetActorLocation().Z);
			++Frames;
		}
		EXPECT_EQ(Walker->Jumps, 1) << "a press in the air does not jump";
		const double Gravity = 980.0 * Case.GravityScale;
		const double ExpectedRise = Case.JumpZVelocity * Case.JumpZVelocity / (2.0 * Gravity);
		EXPECT_NEAR(Apex - StandZ, ExpectedRise, 0.1)
		    << "jump " << Case.JumpZVelocity << ", gravity " << Gravity;
		const double ExpectedAirTime = 2.0 * Case.JumpZVelocity / Gravity;
		// Frames leaves out the frame that began the jump, and landing falls on a whole frame,
		// hence the two frames of tolerance.
		EXPECT_NEAR(Frames * static_cast<double>(Delta), ExpectedAirTime, 2.0 * Delta);
		EXPECT_TRUE(Move->IsMovingOnGround());
		// One landing in all, so settling from the spawn height at the start was not counted as
		// one.
		EXPECT_EQ(Walker->Landings, 1);
		EXPECT_NEAR(Walker->GetActorLocation().Z, StandZ, 0.05);

		// Landed, it may jump again.
		EXPECT_TRUE(Walker->CanJump());
		Walker->Jump();
		Game.Driver.StepFrames(1, Delta);
		EXPECT_EQ(Walker->Jumps, 2);
	}
}

TEST(CharacterMovement, TheCharactersJumpRuleCanRefuseAJumpAndStopJumpingTakesBackAPress)
{
	FMovementWorld Game;
	ATestWalker* Walker = Game.SpawnWalker();
	Game.Driver.StepFrames(1, Delta);
	Walker->bMayJump = false;
	EXPECT_FALSE(Walker->CanJump());
	Walker->Jump();
	Game.Driver.StepFrames(5, Delta);
	EXPECT_EQ(Walker->Jumps, 0);
	EXPECT_TRUE(Walker->GetCharacterMovement()->IsMovingOnGround());

	// Allowed again only after the refused press has had its frames. Had the press been kept, it
	// would now turn into a jump.
	Walker->bMayJump = true;
	EXPECT_FALSE(Walker->bPressedJump) << "the refused press is not kept for later";
	Walker->Jump();
	// No frame runs between the press and its withdrawal, so the jump never gets a chance to
	// start.
	Walker->StopJumping();
	Game.Driver.StepFrames(5, Delta);
	EXPECT_EQ(Walker->Jumps, 0);
	EXPECT_TRUE(Walker->GetCharacterMovement()->IsMovingOnGround());
}

TEST(CharacterMovement, AirControlSteersAFallByItsShareOfTheAcceleration)
{
	struct FCase
	{
		float AirControl;
		double ExpectedSideSpeed;
	};
	// Half a second of full input: AirControl × 2048 × 0.5, up to the walk speed of 500.
	const std::vector<FCase> Cases = {{0.0f, 0.0}, {0.35f, 0.35 * 2048.0 * 0.5}, {1.0f, 500.0}};
	// The middle case expects 358.4, under the cap. Full control would give 1024 and is held at
	// 500.
	FMovementWorld Game;
	std::vector<ATestWalker*> Walkers;
	double X = 0.0;
	for (const FCase& Case : Cases)
	{
		// High above the floor: it falls all the time the test looks.
		ATestWalker* Walker =
		    Game.World->SpawnActor<ATestWalker>(FVector(X, 0.0, 5000.0), FRotator::ZeroRotator);
		Game.World->SpawnActor<AController>()->Possess(Walker);
		UseGameWalking(Walker->GetCharacterMovement());
		Walker->GetCharacterMovement()->AirControl = Case.AirControl;
		// Set before the first frame so that all 30 frames are spent falling; the vertical speed
		// of -490 checked below depends on it.
		Walker->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
		Walker->HeldInput = FVector(0.0, 1.0, 0.0);
		Walkers.push_back(Walker);
		X += 500.0;
	}
	Game.Driver.StepFrames(30, Delta);
	for (size_t Index = 0; Index < Cases.size(); ++Index)
	{
		const UCharacterMovementComponent* Move = Walkers[Index]->GetCharacterMovement();
		EXPECT_TRUE(Move->IsFalling());
		EXPECT_NEAR(Move->Velocity.Y, Cases[Index].ExpectedSideSpeed, 1e-3)
		    << "air control " << Cases[Index].AirControl;
		// The same for every case: steering sideways leaves the fall unchanged.
		EXPECT_NEAR(Move->Velocity.Z, -980.0 * 0.5, 1e-3);
	}
}

TEST(CharacterMovement, OrientationToMovementTurnsAtTheRotationRateTheShortWay)
{
	struct FCase
	{
		double StartYaw;
		FVector Input;
		double YawRate;
		int32 Frames;
		double ExpectedYaw;
	};
	// The 20 frame case could turn about 167 degrees but must stop at 90. The inputs starting from
	// 170 point to yaw -170, as 0.17632698 is the tangent of 10 degrees; at 10 degrees a frame
	// they get there in two frames and the third must not overshoot.
	const std::vector<FCase> Cases = {
	    // 500 degrees a second is 8⅓ a frame.
	    {0.0, FVector(0.0, 1.0, 0.0), 500.0, 6, 50.0},
	    {0.0, FVector(0.0, 1.0, 0.0), 500.0, 20, 90.0},
	    {0.0, FVector(0.0, -1.0, 0.0), 360.0, 10, -60.0},
	    // From 170 to -170 is 20 degrees through 180, not 340 back through 0.
	    {170.0, FVector(-1.0, -0.17632698, 0.0), 600.0, 1, 180.0},
	    {170.0, FVector(-1.0, -0.17632698, 0.0), 600.0, 3, -170.0},
	    // A negative rate turns at once.
	    {0.0, FVector(-1.0, 0.0, 0.0), -1.0, 1, 180.0},
	};
	for (const FCase& Case : Cases)
	{
		FMovementWorld Game;
		ATestWalker* Walker = Game.SpawnWalker();
		// Otherwise the yaw would follow the controller and hide the turn towards the movement.
		Walker->bUseControllerRotationYaw = false;
		UCharacterMovementComponent* Move = Walker->GetCharacterMovement();
		Move->bOrientRotationToMovement = true;
		Move->RotationRate = FRotator(0.0, Case.YawRate, 0.0);
		Walker->SetActorRotation(FRotator(0.0, Case.StartYaw, 0.0));
		Walker->HeldInput = Case.Input;
		Game.Driver.StepFrames(Case.Frames, Delta);
		const FRotator Now = Walker->GetActorRotation();
		// The difference is normalized because 180 and -180 are the same facing; comparing the
		// yaws directly could be 360 off.
		EXPECT_NEAR(FRotator::NormalizeAxis(Now.Yaw - Case.ExpectedYaw), 0.0, 1e-3)
		    << "from " << Case.StartYaw << " at " << Case.YawRate << " for " << Case.Frames << " frames";
		EXPECT_NEAR(Now.Pitch, 0.0, 1e-9);
		EXPECT_NEAR(Now.Roll, 0.0, 1e-9);
	}

	// The same input without bOrientRotationToMovement: moving along Y must not turn the walker.
	FMovementWorld Game;
	ATestWalker* Walker = Game.SpawnWalker();
	Walker->bUseControllerRotationYaw = false;
	Walker->HeldInput = FVector(0.0, 1.0, 0.0);
	Game.Driver.StepFrames(30, Delta);
	EXPECT_NEAR(Walker->GetActorRotation().Yaw, 0.0, 1e-9) << "without the setting it keeps its facing";
}

TEST(CharacterMovement, APawnWithoutAControllerMovesOnlyWhenAllowed)
{
	for (const bool bRunPhysicsWithNoController : {false, true})
	{
		FMovementWorld Game;
		ATestWalker* Walker = Game.SpawnWalker(0.0, 0.0, true);
		// Makes sure the walker is really without a controller, or both cases would move and show
		// nothing about the setting.
		ASSERT_EQ(Walker->GetController(), nullptr);
		Walker->GetCharacterMovement()->bRunPhysicsWithNoController = bRunPhysicsWithNoController;
		Walker->HeldInput = FVector(1.0, 0.0, 0.0);
		Game.Driver.StepFrames(30, Delta);
		if (bRunPhysicsWithNoController)
		{
			EXPECT_GT(Walker->GetActorLocation().X, 50.0);
		}
		else
		{
			// Compared exactly, since not even a tiny move is allowed.
			EXPECT_EQ(Walker->GetActorLocation().X, 0.0);
			EXPECT_TRUE(Walker->GetCharacterMovement()->Velocity.IsZero());
			EXPECT_TRUE(Walker->GetPendingMovementInputVector().IsZero()) << "input is dropped, not saved up";
		}
	}
}

TEST(CharacterMovement, ModeNoneStandsStillWithInputJumpsAndNoFloor)
{
	FMovementWorld Game;
	// In the air, where any other mode would fall.
	ATestWalker* Walker =
	    Game.World->SpawnActor<ATestWalker>(FVector(0.0, 0.0, 1000.0), FRotator::ZeroRotator);
	// With a controller and held input, only the mode can be the reason that it stands still.
	Game.World->SpawnActor<AController>()->Possess(Walker);
	UCharacterMovementComponent* Move = Walker->GetCharacterMovement();
	Move->SetMovementMode(MOVE_None);
	// Turned on so that the rotation check below means something: the input at 45 degrees would
	// otherwise turn the walker.
	Move->bOrientRotationToMovement = true;
	Walker->HeldInput = FVector(1.0, 1.0, 0.0);
	Walker->Jump();
	EXPECT_FALSE(Walker->CanJump());
	Game.Driver.StepFrames(60, Delta);
	EXPECT_TRUE(Walker->GetActorLocation().Equals(FVector(0.0, 0.0, 1000.0), 1e-9));
	EXPECT_TRUE(Walker->GetActorRotation().Equals(FRotator::ZeroRotator, 1e-9));
	EXPECT_TRUE(Move->Velocity.IsZero());
	EXPECT_TRUE(Move->GetCurrentAcceleration().IsZero());
	EXPECT_EQ(Move->MovementMode, MOVE_None);
	EXPECT_FALSE(Move->IsFalling());
	EXPECT_FALSE(Move->IsMovingOnGround());
	EXPECT_EQ(Walker->Jumps, 0);

	// Walking again, it finds no floor and falls.
	Move->SetMovementMode(MOVE_Walking);
	Game.Driver.StepFrames(2, Delta);
	EXPECT_TRUE(Move->IsFalling());
	EXPECT_LT(Walker->GetActorLocation().Z, 1000.0);
}

TEST(CharacterMovement, AMoveStepFromOutsideIsDeterministicAndOnlyTheAuthoritySimulates)
{
	FMovementWorld Game;
	// A second world, the same as the first.
	UWorld* Twin = Game.Driver.CreateWorld(NM_Standalone);
	// Floor, spawn point and controller repeat what FMovementWorld and SpawnWalker set up. Any
	// difference here would break the exact comparison below.
	ATestWall::Place(Twin, FVector(0.0, 0.0, -50.0), FVector(20000.0, 20000.0, 50.0));
	ATestWalker* A = Game.SpawnWalker();
	ATestWalker* B = Twin->SpawnActor<ATestWalker>(FVector(0.0, 0.0, 88.5), FRotator::ZeroRotator);
	Twin->SpawnActor<AController>()->Possess(B);
	for (ATestWalker* Walker : {A, B})
	{
		// With the component's tick off, only the PerformMovement calls below move the two, one
		// step each per round.
		Walker->GetCharacterMovement()->SetComponentTickEnabled(false);
		Walker->GetCharacterMovement()->bOrientRotationToMovement = true;
		Walker->bUseControllerRotationYaw = false;
	}
	// Both get the same input and steps, driven from outside the tick.
	for (int32 Step = 0; Step < 90; ++Step)
	{
		// The change of direction at step 40 and the jump at step 50 bring turning and air
		// movement into the comparison as well as straight walking.
		const FVector Input = Step < 40 ? FVector(1.0, 0.5, 0.0) : FVector(-0.3, 1.0, 0.0);
		for (ATestWalker* Walker : {A, B})
		{
			Walker->AddMovementInput(Input.GetSafeNormal(), static_cast<float>(std::min(1.0, Input.Size())));
			if (Step == 50)
			{
				Walker->Jump();
			}
			Walker->GetCharacterMovement()->PerformMovement(Delta);
		}
	}
	// Exact equality, with no tolerance: the same inputs and steps must give the very same
	// numbers.
	EXPECT_EQ(A->GetActorLocation(), B->GetActorLocation());
	EXPECT_EQ(A->GetCharacterMovement()->Velocity, B->GetCharacterMovement()->Velocity);
	EXPECT_EQ(A->GetActorRotation(), B->GetActorRotation());
	// Two walkers that never moved would be equal as well, so this makes sure that they went
	// somewhere.
	EXPECT_GT(A->GetActorLocation().X, 100.0);
	EXPECT_GT(A->GetActorLocation().Y, 100.0);
	EXPECT_EQ(A->Jumps, 1);

	// A copy without authority shows what it is sent and does not move itself.
	ATestWalker* Copy = Game.SpawnWalker(0.0, -1000.0);
	Copy->SetRole(ROLE_SimulatedProxy);
	Copy->HeldInput = FVector(1.0, 0.0, 0.0);
	Game.Driver.StepFrames(30, Delta);
	// Even the height is still the spawn height of 88.5. Any simulated step would have settled it
	// to about 88.
	EXPECT_EQ(Copy->GetActorLocation(), FVector(0.0, -1000.0, 88.5));
}
