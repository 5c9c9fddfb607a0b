/*
 * Checks how a capsule component's sizes follow the actor's scale, how actors report their
 * collision cylinder and bounds, and how a named collision profile changes a box's channels. Each
 * test gets its own driver and world from the fixture, spawns or places an actor there, and reads
 * the results straight back without stepping a frame.
 */
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/World.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

namespace
{
struct FShapeComponentTest : testing::Test
{
	// World's initialiser calls Driver, and members are built in the order they are declared, so
	// Driver has to stay above World.
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
};
} // namespace

TEST_F(FShapeComponentTest, ScaledSizesFollowTheGamesRules)
{
	struct FCase
	{
		FVector Scale;
		float Radius;
		float HalfHeight;
	};
	// Radius by the smaller of X and Y, half height by Z alone.
	const FCase Cases[] = {
	    {{1, 1, 1}, 42, 96},
	    {{2, 3, 0.5}, 84, 48},
	    {{1, 0.5, 2}, 21, 192},
	};
	ATestBody* Body = World->SpawnActor<ATestBody>();
	for (const FCase& Case : Cases)
	{
		// One body is rescaled each round, so the sizes must come from the unscaled 42 and 96 and
		// not from the last round: after 84 and 48, {1, 0.5, 2} gives 42 * 0.5 = 21 and 96 * 2 =
		// 192.
		Body->SetActorScale3D(Case.Scale);
		EXPECT_FLOAT_EQ(Body->Capsule->GetScaledCapsuleRadius(), Case.Radius);
		EXPECT_FLOAT_EQ(Body->Capsule->GetScaledCapsuleHalfHeight(), Case.HalfHeight);
		EXPECT_FLOAT_EQ(Body->Capsule->GetUnscaledCapsuleHalfHeight(), 96.0f);
	}
	// A half height below the radius is raised to it.
	Body->Capsule->InitCapsuleSize(50.0f, 10.0f);
	EXPECT_FLOAT_EQ(Body->Capsule->GetUnscaledCapsuleHalfHeight(), 50.0f);
}

TEST_F(FShapeComponentTest, BoundsAndCollisionCylinderOfActors)
{
	ATestBody* Body = World->SpawnActor<ATestBody>(FVector(10, 20, 96), FRotator::ZeroRotator);
	float Radius = 0.0f;
	float HalfHeight = 0.0f;
	Body->GetSimpleCollisionCylinder(Radius, HalfHeight);
	EXPECT_FLOAT_EQ(Radius, 42.0f);
	EXPECT_FLOAT_EQ(HalfHeight, 96.0f);

	// A quarter turn about Z swaps the half sizes in X and Y, so {10, 20, 30} is reported as {20,
	// 10, 30}.
	ATestWall* Wall = ATestWall::Place(World, FVector(0, 0, 0), FVector(10, 20, 30), FRotator(0, 90, 0));
	FVector Origin;
	FVector Extent;
	Wall->GetActorBounds(false, Origin, Extent);
	EXPECT_NEAR(Extent.X, 20.0, 1e-9);
	EXPECT_NEAR(Extent.Y, 10.0, 1e-9);
	EXPECT_NEAR(Extent.Z, 30.0, 1e-9);
	Wall->Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// With true, only colliding components count; the wall's box no longer does, which leaves a
	// zero extent.
	Wall->GetActorBounds(true, Origin, Extent);
	EXPECT_EQ(Extent, FVector::ZeroVector);

	// Profiles set object type and responses together; an unknown name changes nothing.
	Wall->Box->SetCollisionProfileName(FName("Pawn"));
	EXPECT_EQ(Wall->Box->GetCollisionObjectType(), ECC_Pawn);
	EXPECT_EQ(Wall->Box->GetCollisionResponseToChannel(ECC_Visibility), ECR_Ignore);
	EXPECT_EQ(Wall->Box->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Block);
	Wall->Box->SetCollisionProfileName(FName("NoSuchProfile"));
	EXPECT_EQ(Wall->Box->GetCollisionProfileName(), FName("Pawn"));
	EXPECT_EQ(Wall->Box->GetCollisionObjectType(), ECC_Pawn);
}
