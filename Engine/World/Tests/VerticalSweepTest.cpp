// A sweep straight down or up (a character's floor check, its rise onto a
// step) stops where the moving shape first meets a face: the top of the
// highest floor under it, the bottom of a ceiling over it, a yawed floor like
// a square one; the rounded foot on a floor's edge and a tilted floor, found by
// the search along the move, agree with the geometry too. What it stops on is
// named, and nothing on the far side of the shape or out of the move's reach
// stops it.

#include "Components/CapsuleComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/World.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
struct FBoxPlace
{
	FVector Center;
	FVector Extent;
	FRotator Rotation = FRotator::ZeroRotator;
};

constexpr double Pi = 3.14159265358979323846;
// The body's capsule: radius 42, half height 96 (its foot's sphere is 54 below
// its centre).
constexpr double Radius = 42.0;
constexpr double HalfHeight = 96.0;
// Within the overlap tolerance and the search's precision of the contact.
constexpr double Exact = 2e-4;
} // namespace

TEST(VerticalSweep, StopsWhereTheShapeFirstMeetsAFaceAndNamesIt)
{
	struct FCase
	{
		std::string Name;
		std::vector<FBoxPlace> Boxes;
		bool bSphere = false;
		FVector Start;
		double EndZ = 0.0;
		// Where the shape's centre stops and the box that stops it; nothing
		// when the whole move is free.
		std::optional<double> StopZ;
		int32 Blocker = -1;
		double Tolerance = Exact;
	};
	const double EdgeRise = std::sqrt(Radius * Radius - 20.0 * 20.0);
	const double Tilt = 10.0 * Pi / 180.0;
	const FBoxPlace Floor{{0, 0, -50}, {1000, 1000, 50}};
	const FCase Cases[] = {
	    {"a capsule down onto a level floor", {Floor}, false, {100, -200, 300}, -100, HalfHeight, 0},
	    {"a capsule down onto a yawed floor",
	     {{{0, 0, -50}, {1000, 1000, 50}, FRotator(0, 30, 0)}},
	     false,
	     {100, -200, 300},
	     -100,
	     HalfHeight,
	     0},
	    {"a capsule up under a ceiling",
	     {{{0, 0, 400}, {500, 500, 10}}},
	     false,
	     {0, 0, 100},
	     500,
	     390 - HalfHeight,
	     0},
	    {"the higher of two floors",
	     {Floor, {{0, 0, 20}, {100, 100, 20}}},
	     false,
	     {0, 0, 300},
	     0,
	     40 + HalfHeight,
	     1},
	    {"a floor out of the move's reach", {Floor}, false, {0, 0, 300}, 200, std::nullopt},
	    {"a ceiling over a capsule moving down",
	     {{{0, 0, 600}, {500, 500, 10}}, Floor},
	     false,
	     {0, 0, 300},
	     0,
	     HalfHeight,
	     1},
	    {"a sphere down onto a level floor", {Floor}, true, {0, 0, 300}, -100, 30, 0},
	    {"the rounded foot on a floor's edge",
	     {Floor},
	     false,
	     {1020, 0, 300},
	     0,
	     EdgeRise + HalfHeight - Radius,
	     0,
	     1e-3},
	    {"a tilted floor",
	     {{{0, 0, -50}, {1000, 1000, 50}, FRotator(10, 0, 0)}},
	     false,
	     {0, 0, 300},
	     0,
	     (50 + Radius) / std::cos(Tilt) - 50 + HalfHeight - Radius,
	     0,
	     1e-3},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVandrelTestDriver Driver;
		UWorld* World = Driver.CreateWorld();
		std::vector<ATestWall*> Walls;
		for (const FBoxPlace& Box : Case.Boxes)
		{
			Walls.push_back(ATestWall::Place(World, Box.Center, Box.Extent, Box.Rotation));
		}
		const UPrimitiveComponent* Moving = nullptr;
		if (Case.bSphere)
		{
			AActor* Ball = World->SpawnActor<AActor>(Case.Start, FRotator::ZeroRotator);
			USphereComponent* Sphere = NewObject<USphereComponent>(Ball, FName("Ball"));
			Sphere->InitSphereRadius(30.0f);
			Sphere->SetCollisionProfileName(FName("BlockAllDynamic"));
			Ball->SetRootComponent(Sphere);
			Sphere->RegisterComponent();
			Sphere->SetWorldLocation(Case.Start);
			Moving = Sphere;
		}
		else
		{
			Moving = World->SpawnActor<ATestBody>(Case.Start, FRotator::ZeroRotator)->Capsule;
		}
		FVector End(Case.Start.X, Case.Start.Y, Case.EndZ);
		FHitResult Hit;
		const bool bStopped = World->SweepComponent(*Moving, Case.Start, End, FQuat::Identity, &Hit);
		ASSERT_EQ(bStopped, Case.StopZ.has_value());
		if (!Case.StopZ)
		{
			EXPECT_EQ(End.Z, Case.EndZ) << "the end is left as asked";
			continue;
		}
		EXPECT_NEAR(End.Z, *Case.StopZ, Case.Tolerance);
		EXPECT_EQ(End.X, Case.Start.X);
		EXPECT_EQ(End.Y, Case.Start.Y);
		EXPECT_TRUE(Hit.bBlockingHit);
		EXPECT_EQ(Hit.GetComponent(), Walls[static_cast<size_t>(Case.Blocker)]->Box);
		EXPECT_NEAR(Hit.Time, (End.Z - Case.Start.Z) / (Case.EndZ - Case.Start.Z), 1e-5);
		EXPECT_EQ(Hit.Location, End);
		// Free where it stopped, and inside the face a little further on.
		const AActor* Owner = Moving->GetOwner();
		const double Onward = Case.EndZ < Case.Start.Z ? -2.0 * Case.Tolerance : 2.0 * Case.Tolerance;
		EXPECT_FALSE(World->EncroachingBlockingGeometry(Owner, End, FRotator::ZeroRotator));
		EXPECT_TRUE(
		    World->EncroachingBlockingGeometry(Owner, End + FVector(0, 0, Onward), FRotator::ZeroRotator));
	}
}

TEST(VerticalSweep, AShapeAtItsFloorStopsThereOnlyWhenItStartsFree)
{
	// A capsule moving down from (about) its contact with a floor: it stops
	// where it starts, or a little below, when it starts free (touching within
	// the overlap tolerance), and a capsule that starts inside moves on; so do
	// capsules at the far ends of a floor tilted by a hair (its up axis within a
	// millionth of a millionth of the vertical), one of which stands a few
	// millionths of a unit deeper in it than the floor's middle says.
	constexpr double Tolerance = 1e-4;
	constexpr double HairDegrees = 3.2e-11;
	struct FCase
	{
		std::string Name;
		FBoxPlace Floor;
		FVector Start;
	};
	const FBoxPlace Level{{0, 0, -50}, {1000, 1000, 50}};
	const FBoxPlace Hair{{0, 0, -50}, {1e7, 1e7, 50}, FRotator(HairDegrees, 0, 0)};
	const FCase Cases[] = {
	    {"resting a little inside the tolerance", Level, {0, 0, HalfHeight - 0.5 * Tolerance}},
	    {"resting at the tolerance's edge", Level, {0, 0, HalfHeight - Tolerance + 5e-7}},
	    {"sunk deeper than the tolerance", Level, {0, 0, HalfHeight - 2.0 * Tolerance}},
	    {"resting on a floor tilted by a hair, one end", Hair, {9e6, 0, HalfHeight - Tolerance + 1.2e-6}},
	    {"resting on a floor tilted by a hair, the other end",
	     Hair,
	     {-9e6, 0, HalfHeight - Tolerance + 1.2e-6}},
	};
	int32 StartedInside = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVandrelTestDriver Driver;
		UWorld* World = Driver.CreateWorld();
		ATestWall* Floor = ATestWall::Place(World, Case.Floor.Center, Case.Floor.Extent, Case.Floor.Rotation);
		ATestBody* Body = World->SpawnActor<ATestBody>(Case.Start, FRotator::ZeroRotator);
		const bool bInside = World->EncroachingBlockingGeometry(Body, Case.Start, FRotator::ZeroRotator);
		StartedInside += bInside ? 1 : 0;
		FVector End = Case.Start - FVector(0, 0, 100);
		FHitResult Hit;
		const bool bStopped = World->SweepComponent(*Body->Capsule, Case.Start, End, FQuat::Identity, &Hit);
		EXPECT_EQ(bStopped, !bInside) << "a sweep stops only a shape that enters a face";
		if (bStopped)
		{
			EXPECT_EQ(Hit.GetComponent(), Floor->Box);
			EXPECT_LE(Case.Start.Z - End.Z, Tolerance);
			EXPECT_FALSE(World->EncroachingBlockingGeometry(Body, End, FRotator::ZeroRotator));
		}
	}
	EXPECT_EQ(StartedInside, 2) << "the sunk capsule and one end of the tilted floor start inside";
}

TEST(VerticalSweep, StartsFromTheShapeAsItIsNowAndWhereItIsAsked)
{
	// A capsule standing high over a floor (top at 0) is changed, then swept
	// straight down: it stops with its lowest point on the floor, as its size,
	// scale and turn are now and from the place the sweep starts at, whether or
	// not that is where the capsule stands.
	struct FCase
	{
		std::string Name;
		std::function<void(UCapsuleComponent&)> Change;
		// Where the sweep starts, and where the capsule's centre stops.
		FVector Start;
		double StopZ = 0.0;
		double Tolerance = Exact;
	};
	const FVector Standing(100, 50, 300);
	const FCase Cases[] = {
	    {"as it stands", nullptr, Standing, HalfHeight},
	    {"taller", [](UCapsuleComponent& Capsule) { Capsule.SetCapsuleSize(Radius, 150.0f); }, Standing, 150},
	    {"scaled", [](UCapsuleComponent& Capsule) { Capsule.SetWorldScale3D(FVector(2, 2, 2)); }, Standing,
	     2 * HalfHeight},
	    {"from higher than it stands", nullptr, Standing + FVector(0, 0, 200), HalfHeight},
	    {"from beside where it stands", nullptr, Standing + FVector(300, 0, 0), HalfHeight},
	    {"lying on its side",
	     [](UCapsuleComponent& Capsule) { Capsule.SetWorldRotation(FRotator(90, 0, 0)); }, Standing, Radius,
	     1e-3},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVandrelTestDriver Driver;
		UWorld* World = Driver.CreateWorld();
		ATestWall* Floor = ATestWall::Place(World, {0, 0, -50}, {1000, 1000, 50}, FRotator::ZeroRotator);
		ATestBody* Body = World->SpawnActor<ATestBody>(Standing, FRotator::ZeroRotator);
		if (Case.Change)
		{
			Case.Change(*Body->Capsule);
		}
		FVector End(Case.Start.X, Case.Start.Y, -100);
		FHitResult Hit;
		ASSERT_TRUE(
		    World->SweepComponent(*Body->Capsule, Case.Start, End, Body->Capsule->GetComponentQuat(), &Hit));
		EXPECT_NEAR(End.Z, Case.StopZ, Case.Tolerance);
		EXPECT_EQ(End.X, Case.Start.X);
		EXPECT_EQ(End.Y, Case.Start.Y);
		EXPECT_EQ(Hit.GetComponent(), Floor->Box);
	}
}
