#include "Engine/World.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <string>

// A floor whose top is at z=0 and a wall 20 thick at x=300; bodies are 42 × 96
// capsules, so one standing on the floor has its centre at z=96.
namespace
{
struct FEncroachmentTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	ATestWall* Floor = ATestWall::Place(World, FVector(0, 0, -50), FVector(1000, 1000, 50));
	ATestWall* Wall = ATestWall::Place(World, FVector(300, 0, 200), FVector(10, 500, 200));
	ATestBody* Body = World->SpawnActor<ATestBody>(FVector(0, 0, 96), FRotator::ZeroRotator);
};
} // namespace

TEST_F(FEncroachmentTest, ATeleportIntoAWallFailsItsEncroachmentCheck)
{
	struct FCase
	{
		std::string Name;
		FVector Destination;
		bool bMoves;
		FVector Landing;
	};
	const FCase Cases[] = {
	    {"open floor", {100, 100, 96}, true, {100, 100, 96}},
	    {"inside the wall", {300, 0, 150}, false, {}},
	    {"half into the wall", {280, 0, 150}, false, {}},
	    {"touching the wall", {248, 0, 150}, true, {248, 0, 150}},
	    // Sunk a little into the floor: nudged up by half the radius.
	    {"slightly sunk", {-100, 0, 90}, true, {-100, 0, 111}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const FVector Before = Body->GetActorLocation();
		EXPECT_EQ(Body->TeleportTo(Case.Destination, FRotator::ZeroRotator, true), Case.bMoves);
		EXPECT_EQ(Body->GetActorLocation(), Before);
		EXPECT_EQ(Body->TeleportTo(Case.Destination, FRotator::ZeroRotator), Case.bMoves);
		EXPECT_EQ(Body->GetActorLocation(), Case.bMoves ? Case.Landing : Before);
	}
	// Without the check the body goes anywhere.
	EXPECT_TRUE(Body->TeleportTo(FVector(300, 0, 150), FRotator::ZeroRotator, false, true));
	EXPECT_EQ(Body->GetActorLocation(), FVector(300, 0, 150));
}

TEST_F(FEncroachmentTest, OnlyMutualBlockingEncroaches)
{
	const FVector InWall(300, 0, 150);
	EXPECT_TRUE(World->EncroachingBlockingGeometry(Body, InWall, FRotator::ZeroRotator));
	// A wall that only overlaps pawns is no obstacle.
	Wall->Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Overlap);
	EXPECT_FALSE(World->EncroachingBlockingGeometry(Body, InWall, FRotator::ZeroRotator));
	// Nor is one when the body ignores WorldStatic.
	Wall->Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Block);
	Body->Capsule->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Ignore);
	EXPECT_FALSE(World->EncroachingBlockingGeometry(Body, InWall, FRotator::ZeroRotator));
	// An actor without a colliding root encroaches on nothing.
	AActor* Bare = World->SpawnActor<AActor>();
	EXPECT_FALSE(World->EncroachingBlockingGeometry(Bare, InWall, FRotator::ZeroRotator));
}

TEST_F(FEncroachmentTest, SpawnCollisionHandling)
{
	struct FCase
	{
		std::string Name;
		ESpawnActorCollisionHandlingMethod Method;
		FVector Where;
		bool bSpawns;
		FVector Landing;
	};
	using E = ESpawnActorCollisionHandlingMethod;
	const FCase Cases[] = {
	    {"always, in the wall", E::AlwaysSpawn, {300, 0, 150}, true, {300, 0, 150}},
	    {"don't, in the wall", E::DontSpawnIfColliding, {300, 0, 150}, false, {}},
	    {"don't, in the open", E::DontSpawnIfColliding, {100, 0, 96}, true, {100, 0, 96}},
	    {"adjust, slightly sunk",
	     E::AdjustIfPossibleButDontSpawnIfColliding,
	     {100, 0, 90},
	     true,
	     {100, 0, 111}},
	    {"adjust, in the wall", E::AdjustIfPossibleButDontSpawnIfColliding, {300, 0, 150}, false, {}},
	    {"adjust or always, in the wall",
	     E::AdjustIfPossibleButAlwaysSpawn,
	     {300, 0, 150},
	     true,
	     {300, 0, 150}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FActorSpawnParameters Params;
		Params.SpawnCollisionHandlingOverride = Case.Method;
		ATestBody* Spawned = World->SpawnActor<ATestBody>(Case.Where, FRotator::ZeroRotator, Params);
		ASSERT_EQ(Spawned != nullptr, Case.bSpawns);
		if (Spawned != nullptr)
		{
			EXPECT_EQ(Spawned->GetActorLocation(), Case.Landing);
			EXPECT_TRUE(Spawned->HasActorBegunPlay());
			Spawned->Destroy();
		}
	}
	// A refused spawn leaves nothing behind.
	Driver.StepFrames(1);
	EXPECT_EQ(World->GetActors().Num(), 3);
}

TEST_F(FEncroachmentTest, ASweptMoveStopsShortOfTheWall)
{
	FHitResult Hit;
	EXPECT_TRUE(Body->SetActorLocation(FVector(600, 0, 96), true, &Hit));
	EXPECT_TRUE(Hit.bBlockingHit);
	EXPECT_EQ(Hit.GetActor(), Wall);
	// The capsule's radius is 42 and the wall's face is at x=290.
	EXPECT_NEAR(Body->GetActorLocation().X, 248.0, 0.01);

	// Without a sweep the body goes through.
	EXPECT_TRUE(Body->SetActorLocation(FVector(600, 0, 96)));
	EXPECT_EQ(Body->GetActorLocation(), FVector(600, 0, 96));
}
