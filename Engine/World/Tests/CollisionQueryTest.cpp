/*
 * Checks which shapes line traces and overlap tests find in a small world, by channel and by
 * object type, and what a query can leave out. The fixture builds the same row of shapes along +X
 * for each test, so the expected actors and distances follow from the positions and sizes set in
 * its constructor. A test may freely change an actor's collision settings, because the next test
 * starts with a world of its own.
 */
#include "CollisionQueryParams.h"
#include "Engine/World.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <string>

// A corridor along +X: a body at x=100, a wall at x=300 (10 thick), a second
// wall at x=500, a trigger box at x=200 and a sphere that blocks only the
// Camera channel at x=400.
namespace
{
struct FCollisionQueryTest : testing::Test
{
	// Members are initialised in declaration order, so Driver has to stay above World, whose
	// initialiser calls it.
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	ATestBody* Body = nullptr;
	ATestWall* Near = nullptr;
	ATestWall* Far = nullptr;
	ATestWall* Trigger = nullptr;
	AActor* CameraBlocker = nullptr;

	FCollisionQueryTest()
	{
		Body = World->SpawnActor<ATestBody>(FVector(100, 0, 0), FRotator::ZeroRotator);
		// The size is given as half extents: this wall spans x=290 to x=310, the far one x=490 to
		// x=510 and the trigger x=180 to x=220.
		Near = ATestWall::Place(World, FVector(300, 0, 0), FVector(10, 200, 200));
		Far = ATestWall::Place(World, FVector(500, 0, 0), FVector(10, 200, 200));
		Trigger = ATestWall::Place(World, FVector(200, 0, 0), FVector(20, 50, 50));
		Trigger->Box->SetCollisionProfileName(FName("Trigger"));

		CameraBlocker = World->SpawnActor<AActor>(FVector(400, 0, 0), FRotator::ZeroRotator);
		USphereComponent* Sphere = NewObject<USphereComponent>(CameraBlocker, FName("Sphere"));
		Sphere->InitSphereRadius(30.0f);
		// Ignoring all channels has to come first; after the Camera line it would wipe out the one
		// blocking response.
		Sphere->SetCollisionResponseToAllChannels(ECR_Ignore);
		Sphere->SetCollisionResponseToChannel(ECC_Camera, ECR_Block);
		CameraBlocker->SetRootComponent(Sphere);
		Sphere->RegisterComponent();
		// The sphere became the root only after the actor was spawned, so its position is set
		// again here.
		Sphere->SetWorldLocation(FVector(400, 0, 0));
	}
};
} // namespace

TEST_F(FCollisionQueryTest, ATraceHitsTheNearestBlockingShapeOnItsChannel)
{
	struct FCase
	{
		std::string Name;
		ECollisionChannel Channel;
		FVector Start;
		FVector End;
		// Measured from Start to the surface that is hit, not to the shape's centre. The -1 stands
		// for a miss and is not compared.
		double Distance;
	};
	// The near wall's face gives 290. The sphere's surface is at 400 - 30 = 370, which is 20 from
	// 350. The body's capsule has radius 42, so it is met at 100 - 42 = 58. Coming from x=1000,
	// the far wall's back face at 510 gives 490. The trace that ends at 280 stops 10 short of the
	// near wall.
	const FCase Cases[] = {
	    // Visibility: the Pawn profile ignores it and the trigger only overlaps.
	    {"visibility passes the body", ECC_Visibility, {0, 0, 0}, {1000, 0, 0}, 290},
	    {"camera meets the sphere first", ECC_Camera, {350, 0, 0}, {1000, 0, 0}, 20},
	    {"pawn channel stops at the body", ECC_Pawn, {0, 0, 0}, {1000, 0, 0}, 58},
	    {"reversed trace meets the far wall", ECC_Visibility, {1000, 0, 0}, {0, 0, 0}, 490},
	    {"short of every wall", ECC_Visibility, {0, 0, 0}, {280, 0, 0}, -1},
	};
	// Matched to Cases by index, so a case added, removed or moved there needs the same change
	// here. A null entry means that no hit is expected.
	AActor* const ExpectedActors[] = {Near, CameraBlocker, Body, Far, nullptr};
	for (size_t Index = 0; Index < std::size(Cases); ++Index)
	{
		const FCase& Case = Cases[Index];
		SCOPED_TRACE(Case.Name);
		FHitResult Hit;
		const bool bHit = World->LineTraceSingleByChannel(Hit, Case.Start, Case.End, Case.Channel,
		                                                  FCollisionQueryParams(FName("TestTrace")));
		EXPECT_EQ(bHit, ExpectedActors[Index] != nullptr);
		EXPECT_EQ(Hit.GetActor(), ExpectedActors[Index]);
		EXPECT_EQ(Hit.bBlockingHit, bHit);
		if (bHit)
		{
			EXPECT_NEAR(Hit.Distance, Case.Distance, 1e-3);
			EXPECT_NEAR((Hit.ImpactPoint - Case.Start).Size(), Case.Distance, 1e-3);
		}
		// The yes-or-no form of the trace has to agree with the one that fills in a hit.
		EXPECT_EQ(World->LineTraceTestByChannel(Case.Start, Case.End, Case.Channel), bHit);
	}
}

TEST_F(FCollisionQueryTest, TheQueryDecidesWhatIsIgnored)
{
	FHitResult Hit;
	FCollisionQueryParams IgnoreNear(FName("IgnoreNear"), false, Near);
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility,
	                                            IgnoreNear));
	EXPECT_EQ(Hit.GetActor(), Far);

	// A query that ignores WorldStatic object types passes both walls.
	FCollisionResponseParams NoStatic;
	// This changes the query's own response and leaves the walls as they are. With both walls
	// passed, the trigger only overlaps and the sphere ignores Visibility, so nothing is left to
	// block.
	NoStatic.CollisionResponse.SetResponse(ECC_WorldStatic, ECR_Ignore);
	EXPECT_FALSE(World->LineTraceTestByChannel(FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility,
	                                           FCollisionQueryParams::DefaultQueryParam, NoStatic));

	// Ignoring the body lets the Pawn channel reach the near wall.
	FCollisionQueryParams IgnoreBody(FName("IgnoreBody"));
	IgnoreBody.AddIgnoredActor(Body);
	// A null actor is accepted and does not disturb the entry added before it, as the next trace
	// shows.
	IgnoreBody.AddIgnoredActor(nullptr);
	ASSERT_TRUE(
	    World->LineTraceSingleByChannel(Hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Pawn, IgnoreBody));
	EXPECT_EQ(Hit.GetActor(), Near);

	// Collision switched off on an actor hides it from every query.
	Near->SetActorEnableCollision(false);
	// The near wall itself is changed here, so a check that still needs it has to stand above this
	// point.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
	EXPECT_EQ(Hit.GetActor(), Far);
}

TEST_F(FCollisionQueryTest, MultiTracesReportOverlapsUpToTheBlock)
{
	TArray<FHitResult> Hits;
	// The answer is true because the trace ends in a block. The body is missing from the hits
	// since it ignores Visibility, and the far wall since it lies behind the block.
	EXPECT_TRUE(World->LineTraceMultiByChannel(Hits, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
	ASSERT_EQ(Hits.Num(), 2);
	EXPECT_EQ(Hits[0].GetActor(), Trigger);
	EXPECT_FALSE(Hits[0].bBlockingHit);
	EXPECT_EQ(Hits[1].GetActor(), Near);
	EXPECT_TRUE(Hits[1].bBlockingHit);
}

TEST_F(FCollisionQueryTest, ObjectTypeTracesIgnoreResponses)
{
	FHitResult Hit;
	// Body ignores Visibility and Trigger blocks nothing there, yet both are found here, because
	// only the object type is compared.
	ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(0, 0, 0), FVector(1000, 0, 0),
	                                               FCollisionObjectQueryParams(ECC_Pawn)));
	EXPECT_EQ(Hit.GetActor(), Body);
	ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(0, 0, 0), FVector(1000, 0, 0),
	                                               FCollisionObjectQueryParams(ECC_WorldDynamic)));
	EXPECT_EQ(Hit.GetActor(), Trigger);
	EXPECT_FALSE(World->LineTraceTestByObjectType(FVector(0, 0, 0), FVector(1000, 0, 0),
	                                              FCollisionObjectQueryParams(ECC_PhysicsBody)));
}

TEST_F(FCollisionQueryTest, ATraceStartingInsideAShapeHitsItAtOnce)
{
	FHitResult Hit;
	// x=300 is the centre of the near wall, so the hit comes at time 0 with no distance travelled.
	ASSERT_TRUE(
	    World->LineTraceSingleByChannel(Hit, FVector(300, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
	EXPECT_EQ(Hit.GetActor(), Near);
	EXPECT_TRUE(Hit.bStartPenetrating);
	EXPECT_EQ(Hit.Time, 0.0f);
}

TEST_F(FCollisionQueryTest, OverlapTestsByChannelAndObjectType)
{
	const FCollisionShape Probe = FCollisionShape::MakeSphere(25.0);
	// Inside the trigger: it overlaps but does not block.
	EXPECT_TRUE(World->OverlapAnyTestByChannel(FVector(200, 0, 0), FQuat::Identity, ECC_Visibility, Probe));
	EXPECT_FALSE(
	    World->OverlapBlockingTestByChannel(FVector(200, 0, 0), FQuat::Identity, ECC_Visibility, Probe));
	// Touching the near wall's face from outside.
	EXPECT_TRUE(
	    World->OverlapBlockingTestByChannel(FVector(270, 0, 0), FQuat::Identity, ECC_Visibility, Probe));
	// The probe's radius is 25. At x=270 it reaches 295, which is 5 past the wall's face at 290;
	// at x=265 it reaches exactly 290, and mere contact does not count as an overlap.
	EXPECT_FALSE(World->OverlapAnyTestByChannel(FVector(265, 0, 0), FQuat::Identity, ECC_Visibility, Probe));

	TArray<FOverlapResult> Overlaps;
	// Half extents again: centred on x=200, the box covers x=0 to x=400. It also reaches the
	// camera sphere, which ignores the Pawn channel, but not the far wall.
	const FCollisionShape Long = FCollisionShape::MakeBox(FVector(200, 10, 10));
	EXPECT_TRUE(World->OverlapMultiByChannel(Overlaps, FVector(200, 0, 0), FQuat::Identity, ECC_Pawn, Long));
	ASSERT_EQ(Overlaps.Num(), 3);
	// The results are not sorted by distance: the near wall comes before the trigger, although the
	// trigger is closer to the origin.
	EXPECT_EQ(Overlaps[0].GetActor(), Body);
	EXPECT_EQ(Overlaps[1].GetActor(), Near);
	EXPECT_EQ(Overlaps[2].GetActor(), Trigger);
	EXPECT_FALSE(Overlaps[2].bBlockingHit);

	EXPECT_TRUE(World->OverlapAnyTestByObjectType(FVector(100, 0, 0), FQuat::Identity,
	                                              FCollisionObjectQueryParams(ECC_Pawn), Probe));
	EXPECT_FALSE(World->OverlapAnyTestByObjectType(
	    FVector(100, 0, 0), FQuat::Identity,
	    FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllStaticObjects), Probe));
}
