// A walker's step gathers what lies under its path, and the floor check after
// the step uses that gather instead of a query of its own. What the walker
// stands on must be what a fresh look finds however the world changed around
// it: off an edge, on a floor that sank or went away, onto a box that came
// under its path, down a tilted floor; and a sweep after the gather sees what
// another actor placed, moved, removed or made pass-through since (also one
// the step itself carried along), and what lies beyond the gather's reach.

#include "CharacterTestTypes.h"
#include "WorldTestActors.h"

#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr float Delta = FMovementWorld::Delta;
// The walker's capsule half height, and the floor check's reach under the foot.
constexpr double WalkerHalfHeight = 88.0;
constexpr double FloorReach = 45.0 + 0.01;

// What a sweep of Capsule straight down by FloorReach from where it stands
// meets, found by a query of its own.
const UPrimitiveComponent* FreshFloor(UWorld* World, UCapsuleComponent* Capsule)
{
	const FVector Start = Capsule->GetComponentLocation();
	FVector End = Start - FVector(0.0, 0.0, FloorReach);
	FHitResult Hit;
	if (!World->SweepComponent(*Capsule, Start, End, Capsule->GetComponentQuat(), &Hit))
	{
		return nullptr;
	}
	return Hit.GetComponent();
}

ATestWalker* SpawnWalkerAt(FMovementWorld& Game, const FVector& Location)
{
	ATestWalker* Walker = Game.World->SpawnActor<ATestWalker>(Location, FRotator::ZeroRotator);
	Game.World->SpawnActor<AController>()->Possess(Walker);
	return Walker;
}
} // namespace

TEST(FloorAfterStep, AWalkerStandsOnWhatAFreshLookFindsAsTheWorldChangesUnderIt)
{
	// The world's floor's top is at 0; a platform's at 30, its edge at X = 400.
	struct FScene
	{
		FMovementWorld* Game;
		ATestWall* Platform;
		ATestWalker* Walker;
	};
	struct FCase
	{
		std::string Name;
		FVector Start;
		FVector Input;
		// What happens to the world after the fifth frame.
		std::function<void(FScene&)> Change;
		// What the walker stands on at the end ("platform", "ground", "box", "tilted"),
		// and where its capsule's centre is then; for a tilted floor, the change
		// of height against the distance walked.
		std::string Floor;
		double EndZ = 0.0;
	};
	ATestWall* Placed = nullptr;
	const FCase Cases[] = {
	    {"walking across the platform",
	     {-300, 0, 118.5},
	     {1, 0, 0},
	     nullptr,
	     "platform",
	     30.0 + WalkerHalfHeight},
	    {"walking off the platform's edge down onto the floor",
	     {150, 0, 118.5},
	     {1, 0, 0},
	     nullptr,
	     "ground",
	     WalkerHalfHeight},
	    {"standing on the platform as it sinks",
	     {0, 0, 118.5},
	     {},
	     [](FScene& Scene)
	     { Scene.Platform->SetActorLocation(Scene.Platform->GetActorLocation() - FVector(0, 0, 20)); },
	     "platform",
	     10.0 + WalkerHalfHeight},
	    {"walking on the platform as it sinks",
	     {-300, 0, 118.5},
	     {1, 0, 0},
	     [](FScene& Scene)
	     { Scene.Platform->SetActorLocation(Scene.Platform->GetActorLocation() - FVector(0, 0, 20)); },
	     "platform",
	     10.0 + WalkerHalfHeight},
	    {"standing on the platform as it goes",
	     {0, 0, 118.5},
	     {},
	     [](FScene& Scene) { Scene.Platform->Destroy(); },
	     "ground",
	     WalkerHalfHeight},
	    {"walking on the platform as it slides away",
	     {-300, 0, 118.5},
	     {1, 0, 0},
	     [](FScene& Scene)
	     { Scene.Platform->SetActorLocation(Scene.Platform->GetActorLocation() + FVector(0, 5000, 0)); },
	     "ground",
	     WalkerHalfHeight},
	    {"walking off the edge onto a box placed beyond it",
	     {150, 0, 118.5},
	     {1, 0, 0},
	     [&Placed](FScene& Scene)
	     { Placed = ATestWall::Place(Scene.Game->World, FVector(800, 0, 7.5), FVector(350, 300, 7.5)); },
	     "box",
	     15.0 + WalkerHalfHeight},
	    {"standing as a box is placed under the foot",
	     {-100, 0, 118.5 + 20},
	     {},
	     [&Placed](FScene& Scene)
	     {
		     Placed = ATestWall::Place(Scene.Game->World, FVector(-100, 0, 40), FVector(100, 100, 10));
		     // The walker stood on the platform, 20 over it now: lifted onto the new top.
		     Scene.Walker->SetActorLocation(FVector(-100, 0, 50.0 + WalkerHalfHeight + 5.0));
	     },
	     "box",
	     50.0 + WalkerHalfHeight},
	    {"walking down a tilted floor", {1000, 3000, 300}, {1, 0, 0}, nullptr, "tilted", 0.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FMovementWorld Game;
		Placed = nullptr;
		ATestWall* Platform = ATestWall::Place(Game.World, FVector(0, 0, 15), FVector(400, 300, 15));
		// Kept by address: a case destroys the platform.
		const UPrimitiveComponent* const PlatformBox = Platform->Box;
		// Pitched down towards +X, clear of the platform.
		ATestWall* Tilted = ATestWall::Place(Game.World, FVector(1000, 3000, 150), FVector(800, 400, 50),
		                                     FRotator(-10, 0, 0));
		ATestWalker* Walker = SpawnWalkerAt(Game, Case.Start);
		UCharacterMovementComponent* Move = Walker->GetCharacterMovement();
		UCapsuleComponent* Capsule = Walker->GetCapsuleComponent();
		// Down onto the floor, then the walk.
		Game.Driver.StepFrames(40, Delta);
		ASSERT_TRUE(Move->IsMovingOnGround());
		Walker->HeldInput = Case.Input;
		FScene Scene{&Game, Platform, Walker};
		const FVector WalkStart = Walker->GetActorLocation();
		for (int32 Frame = 0; Frame < 60; ++Frame)
		{
			if (Frame == 5 && Case.Change)
			{
				Case.Change(Scene);
			}
			Game.Driver.StepFrames(1, Delta);
			ASSERT_TRUE(Move->IsMovingOnGround()) << "frame " << Frame;
			ASSERT_TRUE(Move->HasFloor()) << "frame " << Frame;
			EXPECT_EQ(Move->GetFloorHit().GetComponent(), FreshFloor(Game.World, Capsule))
			    << "frame " << Frame;
		}
		const UPrimitiveComponent* Floor = Move->GetFloorHit().GetComponent();
		const FVector End = Walker->GetActorLocation();
		if (Case.Floor == "tilted")
		{
			EXPECT_EQ(Floor, Tilted->Box);
			// The capsule's centre stays the same height over the plane of the top face.
			const FVector Up = Tilted->Box->GetUpVector();
			const FVector Walked = End - WalkStart;
			EXPECT_GT(Walked.X, 300.0);
			EXPECT_NEAR(Walked.Z, -(Up.X * Walked.X + Up.Y * Walked.Y) / Up.Z, 0.05);
			continue;
		}
		const UPrimitiveComponent* Expected = Case.Floor == "platform" ? PlatformBox
		                                      : Case.Floor == "box"
		                                          ? (Placed != nullptr ? Placed->Box : nullptr)
		                                          : nullptr;
		if (Case.Floor == "ground")
		{
			EXPECT_NE(Floor, nullptr);
			EXPECT_NE(Floor, PlatformBox);
			EXPECT_TRUE(Placed == nullptr || Floor != Placed->Box);
		}
		else
		{
			EXPECT_EQ(Floor, Expected);
		}
		// Within the gap the walker keeps over its floor.
		EXPECT_NEAR(End.Z, Case.EndZ, 0.02);
		if (!Case.Input.IsZero())
		{
			EXPECT_GT(End.X - WalkStart.X, 300.0) << "it walked";
		}
	}
}

TEST(FloorAfterStep, ASweepAfterTheGatherSeesWhatAnotherActorChangedAndWhatLiesBeyondIt)
{
	// A body (radius 42, half height 96) whose foot is Height over a floor
	// whose top is at 0; its step sideways gathers Reach under its path, then a
	// change, then a sweep straight down by Depth from where the step ended.
	struct FWorldScene
	{
		UWorld* World;
		ATestWall* Floor;
	};
	struct FCase
	{
		std::string Name;
		double Height;
		double Reach;
		double Depth;
		std::function<void(FWorldScene&)> Change;
		// How far down the foot goes, and what stops it ("floor", "box"); nothing
		// when the whole sweep is free.
		std::optional<double> Drop;
		std::string Blocker;
		// A small box attached to the body 8 under its foot, carried along by
		// the step (another actor's shape that the body's own move moves).
		bool bCarried = false;
	};
	ATestWall* Box = nullptr;
	const FCase Cases[] = {
	    {"nothing changes", 20, 45, 45, nullptr, 20, "floor"},
	    {"a box placed under the foot", 20, 45, 45,
	     [&Box](FWorldScene& Scene)
	     { Box = ATestWall::Place(Scene.World, FVector(60, 0, 5), FVector(30, 30, 5)); },
	     10, "box"},
	    {"the floor sinks within reach", 20, 45, 45,
	     [](FWorldScene& Scene)
	     { Scene.Floor->SetActorLocation(Scene.Floor->GetActorLocation() - FVector(0, 0, 10)); },
	     30, "floor"},
	    {"the floor sinks out of reach", 20, 45, 45,
	     [](FWorldScene& Scene)
	     { Scene.Floor->SetActorLocation(Scene.Floor->GetActorLocation() - FVector(0, 0, 40)); },
	     std::nullopt, ""},
	    {"the floor slides away", 20, 45, 45,
	     [](FWorldScene& Scene)
	     { Scene.Floor->SetActorLocation(Scene.Floor->GetActorLocation() + FVector(0, 3000, 0)); },
	     std::nullopt, ""},
	    {"the floor is destroyed", 20, 45, 45, [](FWorldScene& Scene) { Scene.Floor->Destroy(); },
	     std::nullopt, ""},
	    {"the floor's actor stops colliding", 20, 45, 45,
	     [](FWorldScene& Scene) { Scene.Floor->SetActorEnableCollision(false); }, std::nullopt, ""},
	    {"the floor lies deeper than the gather reached", 60, 10, 70, nullptr, 60, "floor"},
	    {"a box the body carries under its foot", 20, 45, 45, nullptr, 8, "box", true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVandrelTestDriver Driver;
		UWorld* World = Driver.CreateWorld(NM_Standalone);
		Box = nullptr;
		ATestWall* Floor = ATestWall::Place(World, FVector(0, 0, -50), FVector(1000, 1000, 50));
		ATestBody* Body =
		    World->SpawnActor<ATestBody>(FVector(0, 0, 96 + Case.Height), FRotator::ZeroRotator);
		UCapsuleComponent* Capsule = Body->Capsule;
		const FQuat Rotation = Capsule->GetComponentQuat();
		FWorldScene Scene{World, Floor};
		if (Case.bCarried)
		{
			Box = ATestWall::Place(World, FVector(0, 0, Case.Height - 10), FVector(10, 10, 2));
			Box->AttachToActor(Body, FAttachmentTransformRules::KeepWorldTransform);
		}

		World->BeginMoveGather(*Capsule, Case.Reach);
		const FVector Start = Capsule->GetComponentLocation();
		FVector StepEnd = Start + FVector(60, 0, 0);
		EXPECT_FALSE(World->SweepComponent(*Capsule, Start, StepEnd, Rotation, nullptr));
		Capsule->SetWorldLocation(StepEnd);
		if (Case.Change)
		{
			Case.Change(Scene);
		}
		FVector Down = StepEnd - FVector(0, 0, Case.Depth);
		FHitResult Hit;
		const bool bStopped = World->SweepComponent(*Capsule, StepEnd, Down, Rotation, &Hit);
		World->EndMoveGather(*Capsule);

		// The same sweep with a query of its own.
		FVector FreshDown = StepEnd - FVector(0, 0, Case.Depth);
		FHitResult FreshHit;
		const bool bFreshStopped = World->SweepComponent(*Capsule, StepEnd, FreshDown, Rotation, &FreshHit);
		EXPECT_EQ(bStopped, bFreshStopped);
		EXPECT_EQ(Down, FreshDown);
		EXPECT_EQ(Hit.GetComponent(), FreshHit.GetComponent());

		ASSERT_EQ(bStopped, Case.Drop.has_value());
		if (!bStopped)
		{
			continue;
		}
		EXPECT_NEAR(StepEnd.Z - Down.Z, *Case.Drop, 2e-4);
		const UPrimitiveComponent* Expected = Case.Blocker == "box" ? Box->Box : Floor->Box;
		EXPECT_EQ(Hit.GetComponent(), Expected);
	}
}
