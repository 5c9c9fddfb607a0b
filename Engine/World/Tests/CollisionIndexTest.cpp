// Queries find shapes through the world's collision index: after every kind of
// change to where a shape is or how big it is, traces, overlaps and sweeps meet
// it where it is now and no longer where it was; a shape wider than the
// index's cells (a map's ground) is met everywhere; and among shapes met at
// once the world's order still decides.

#include "CollisionQueryParams.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "VandrelTestDriver.h"
#include "WorldCollisionIndex.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Far from each other in the index's cells.
const FVector There(20000.0, -15000.0, 0.0);
const FVector Elsewhere(-30000.0, 40000.0, 0.0);

struct FProbe
{
	UWorld* World;

	bool Overlaps(const FVector& At) const
	{
		return World->OverlapAnyTestByChannel(At, FQuat::Identity, ECC_WorldStatic,
		                                      FCollisionShape::MakeSphere(5.0));
	}
	bool Traces(const FVector& At) const
	{
		return World->LineTraceTestByChannel(At - FVector(0.0, 0.0, 300.0), At + FVector(0.0, 0.0, 300.0),
		                                     ECC_Visibility);
	}
	// A small ball swept down to the place from high above stops on the way.
	bool Sweeps(const FVector& At) const
	{
		AActor* Ball = World->SpawnActor<AActor>();
		USphereComponent* Sphere = NewObject<USphereComponent>(Ball, FName("Ball"));
		Sphere->InitSphereRadius(5.0f);
		Sphere->SetCollisionProfileName(FName("BlockAllDynamic"));
		Ball->SetRootComponent(Sphere);
		Sphere->RegisterComponent();
		const FVector Start = At + FVector(0.0, 0.0, 6000.0);
		Sphere->SetWorldLocation(Start);
		FVector End = At;
		const bool bStopped = World->SweepComponent(*Sphere, Start, End, FQuat::Identity, nullptr);
		Ball->Destroy();
		return bStopped;
	}
	bool Meets(const FVector& At) const
	{
		const bool bOverlaps = Overlaps(At);
		EXPECT_EQ(Traces(At), bOverlaps) << "a trace and an overlap agree";
		EXPECT_EQ(Sweeps(At), bOverlaps) << "a sweep and an overlap agree";
		return bOverlaps;
	}
};

AActor* PlaceBall(UWorld* World, const FVector& Location, float Radius)
{
	AActor* Actor = World->SpawnActor<AActor>(Location, FRotator::ZeroRotator);
	USphereComponent* Sphere = NewObject<USphereComponent>(Actor, FName("Sphere"));
	Sphere->InitSphereRadius(Radius);
	Sphere->SetCollisionProfileName(FName("BlockAll"));
	Actor->SetRootComponent(Sphere);
	Sphere->RegisterComponent();
	Sphere->SetWorldLocation(Location);
	return Actor;
}
} // namespace

TEST(CollisionIndex, QueriesMeetAShapeWhereItIsAfterEveryKindOfChange)
{
	struct FCase
	{
		std::string Name;
		// Makes the shape (at Before) and returns what Change acts on.
		std::function<void(UWorld*, std::function<void()>&)> Make;
		FVector Before;
		FVector After;
		// A shape that grew still covers where it was.
		bool bStillThere = false;
	};
	const std::vector<FCase> Cases = {
	    {"the actor moves",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     ATestWall* Wall = ATestWall::Place(World, There, FVector(50.0, 50.0, 50.0));
		     Change = [Wall] { Wall->SetActorLocation(Elsewhere); };
	     },
	     There, Elsewhere},
	    {"the parent of an attached shape moves",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     AActor* Holder = World->SpawnActor<AActor>();
		     USceneComponent* Root = NewObject<USceneComponent>(Holder, FName("Root"));
		     Holder->SetRootComponent(Root);
		     Root->RegisterComponent();
		     Root->SetWorldLocation(There - FVector(100.0, 0.0, 0.0));
		     USphereComponent* Sphere = NewObject<USphereComponent>(Holder, FName("Sphere"));
		     Sphere->InitSphereRadius(40.0f);
		     Sphere->SetCollisionProfileName(FName("BlockAll"));
		     Sphere->SetupAttachment(Root);
		     Sphere->RegisterComponent();
		     Sphere->SetRelativeLocation(FVector(100.0, 0.0, 0.0));
		     Change = [Root] { Root->SetWorldLocation(Elsewhere - FVector(100.0, 0.0, 0.0)); };
	     },
	     There, Elsewhere},
	    {"it is attached to an actor elsewhere",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     AActor* Ball = PlaceBall(World, There, 40.0f);
		     AActor* Post = PlaceBall(World, Elsewhere, 1.0f);
		     static_cast<USphereComponent*>(Post->GetRootComponent())
		         ->SetCollisionProfileName(FName("NoCollision"));
		     Change = [Ball, Post]
		     { Ball->AttachToActor(Post, FAttachmentTransformRules::SnapToTargetNotIncludingScale); };
	     },
	     There, Elsewhere},
	    {"it is detached from an actor elsewhere",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     AActor* Post = PlaceBall(World, There - Elsewhere, 1.0f);
		     static_cast<USphereComponent*>(Post->GetRootComponent())
		         ->SetCollisionProfileName(FName("NoCollision"));
		     AActor* Ball = PlaceBall(World, There, 40.0f);
		     Ball->AttachToActor(Post, FAttachmentTransformRules::KeepWorldTransform);
		     Change = [Ball] { Ball->DetachFromActor(FDetachmentTransformRules::KeepRelativeTransform); };
	     },
	     There, Elsewhere},
	    {"it grows by its scale",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     ATestWall* Wall = ATestWall::Place(World, There, FVector(20.0, 20.0, 20.0));
		     Change = [Wall] { Wall->SetActorScale3D(FVector(300.0, 300.0, 2.0)); };
	     },
	     There, There + FVector(5000.0, 0.0, 0.0), true},
	    {"its box grows",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     ATestWall* Wall = ATestWall::Place(World, There, FVector(20.0, 20.0, 20.0));
		     Change = [Wall] { Wall->Box->SetBoxExtent(FVector(3000.0, 20.0, 20.0)); };
	     },
	     There, There + FVector(2500.0, 0.0, 0.0), true},
	    {"its capsule grows",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     ATestBody* Body = World->SpawnActor<ATestBody>(There, FRotator::ZeroRotator);
		     Body->Capsule->SetCollisionProfileName(FName("BlockAll"));
		     Change = [Body] { Body->Capsule->SetCapsuleSize(2500.0f, 2500.0f); };
	     },
	     There, There + FVector(0.0, 2000.0, 0.0), true},
	    {"it comes from far beyond the map",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     ATestWall* Far = ATestWall::Place(World, FVector(3.0e6, -2.0e6, 0.0), FVector(50.0, 50.0, 50.0));
		     ATestWall::Place(World, Elsewhere + FVector(5000.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
		     Change = [Far] { Far->SetActorLocation(Elsewhere); };
	     },
	     FVector(3.0e6, -2.0e6, 0.0), Elsewhere},
	    {"it goes far beyond the map",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     ATestWall* Wall = ATestWall::Place(World, There, FVector(50.0, 50.0, 50.0));
		     Change = [Wall] { Wall->SetActorLocation(FVector(-4.0e6, 1.0e6, 0.0)); };
	     },
	     There, FVector(-4.0e6, 1.0e6, 0.0)},
	    {"its sphere grows",
	     [](UWorld* World, std::function<void()>& Change)
	     {
		     AActor* Ball = PlaceBall(World, There, 30.0f);
		     Change = [Ball]
		     { static_cast<USphereComponent*>(Ball->GetRootComponent())->SetSphereRadius(2200.0f); };
	     },
	     There, There - FVector(2000.0, 0.0, 0.0), true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVandrelTestDriver Driver;
		UWorld* World = Driver.CreateWorld();
		const FProbe Probe{World};
		std::function<void()> Change;
		Case.Make(World, Change);
		EXPECT_TRUE(Probe.Meets(Case.Before));
		EXPECT_FALSE(Probe.Meets(Case.After));
		Change();
		EXPECT_TRUE(Probe.Meets(Case.After)) << "met where it is now";
		EXPECT_EQ(Probe.Meets(Case.Before), Case.bStillThere)
		    << "gone from where it was (unless it grew over it)";
	}
}

TEST(CollisionIndex, AShapeThatLeavesTheWorldIsMetNoMore)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	const FProbe Probe{World};
	ATestWall* Unregistered = ATestWall::Place(World, There, FVector(50.0, 50.0, 50.0));
	ATestWall* Destroyed = ATestWall::Place(World, Elsewhere, FVector(50.0, 50.0, 50.0));
	ASSERT_TRUE(Probe.Meets(There));
	ASSERT_TRUE(Probe.Meets(Elsewhere));
	Unregistered->Box->UnregisterComponent();
	Destroyed->Destroy();
	EXPECT_FALSE(Probe.Meets(There));
	EXPECT_FALSE(Probe.Meets(Elsewhere));
	Unregistered->Box->RegisterComponent();
	EXPECT_TRUE(Probe.Meets(There)) << "registered again";
}

TEST(CollisionIndex, TheWideGroundIsMetEverywhereAndTheWorldsOrderDecidesAmongOverlaps)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	const FProbe Probe{World};
	ATestWall* Ground = ATestWall::Place(World, FVector(0.0, 0.0, -50.0), FVector(100000.0, 100000.0, 50.0));
	for (const FVector& At : {There, Elsewhere, FVector::ZeroVector})
	{
		EXPECT_TRUE(Probe.Overlaps(At - FVector(0.0, 0.0, 50.0)));
	}
	// Two shapes at one place, the later spawned first into the index's cells:
	// the one spawned first is the one an overlap names first.
	const FVector Above = There + FVector(0.0, 0.0, 500.0);
	ATestWall* First = ATestWall::Place(World, Above, FVector(50.0, 50.0, 50.0));
	ATestWall* Second = ATestWall::Place(World, Above + FVector(3000.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
	Second->SetActorLocation(Above);
	TArray<FOverlapResult> Overlaps;
	ASSERT_TRUE(World->OverlapMultiByChannel(Overlaps, Above, FQuat::Identity, ECC_WorldStatic,
	                                         FCollisionShape::MakeSphere(5.0)));
	ASSERT_EQ(Overlaps.Num(), 2);
	EXPECT_EQ(Overlaps[0].Component, First->Box);
	EXPECT_EQ(Overlaps[1].Component, Second->Box);
	EXPECT_NE(Ground, nullptr);
}

TEST(CollisionIndex, ShapesSharingCellsAreEachMetWhereTheyAreAsOthersComeMoveAndGo)
{
	// A score of small balls in one cell and walls across four cells and
	// across the wide list's bounds: removing, moving and growing some in turn
	// leaves every other one met where it is and nowhere else.
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	const FProbe Probe{World};
	struct FPlaced
	{
		AActor* Actor;
		FVector At;
		bool bGone = false;
	};
	std::vector<FPlaced> Placed;
	for (int32 Index = 0; Index < 20; ++Index)
	{
		const FVector At = There + FVector(20.0 * (Index % 5), 20.0 * (Index / 5), 0.0);
		Placed.push_back({PlaceBall(World, At, 6.0f), At});
	}
	// Walls over the corner where four cells meet (cells are 500 across).
	const FVector Corner(20000.0, -15000.0, 1000.0);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		const FVector At = Corner + FVector(0.0, 0.0, 100.0 * Index);
		Placed.push_back({ATestWall::Place(World, At, FVector(40.0, 40.0, 20.0)), At});
	}
	ATestWall::Place(World, FVector(0.0, 0.0, -5000.0), FVector(200000.0, 200000.0, 50.0));
	const FVector Away(0.0, 0.0, 3000.0);
	auto CheckAll = [&](const std::string& Step)
	{
		SCOPED_TRACE(Step);
		for (size_t Index = 0; Index < Placed.size(); ++Index)
		{
			EXPECT_EQ(Probe.Overlaps(Placed[Index].At), !Placed[Index].bGone) << "shape " << Index;
		}
	};
	CheckAll("placed");
	// Taken out of the middle of their lists, then the last of each moved a
	// little within its cells, then out of them, then back.
	Placed[3].Actor->Destroy();
	Placed[3].bGone = true;
	Placed[20].Actor->Destroy();
	Placed[20].bGone = true;
	CheckAll("two gone");
	for (const size_t Index : {size_t(19), size_t(22)})
	{
		Placed[Index].At += FVector(0.0, 0.0, 30.0);
		Placed[Index].Actor->SetActorLocation(Placed[Index].At);
		CheckAll("moved within its cells");
		EXPECT_FALSE(Probe.Overlaps(Placed[Index].At - FVector(0.0, 0.0, 30.0))) << "not where it was";
		Placed[Index].At += FVector(4000.0, 0.0, 0.0);
		Placed[Index].Actor->SetActorLocation(Placed[Index].At);
		CheckAll("moved out of its cells");
		Placed[Index].At -= FVector(4000.0, 0.0, 0.0);
		Placed[Index].Actor->SetActorLocation(Placed[Index].At);
		CheckAll("moved back");
	}
	// One grows over all the others' cells and wider than the cells, and back.
	ATestWall* Grower = static_cast<ATestWall*>(Placed[21].Actor);
	Grower->Box->SetBoxExtent(FVector(90000.0, 90000.0, 20.0));
	Placed[0].Actor->Destroy();
	Placed[0].bGone = true;
	CheckAll("one grown wide");
	EXPECT_TRUE(Probe.Overlaps(Corner + FVector(60000.0, 0.0, 100.0)));
	Grower->Box->SetBoxExtent(FVector(40.0, 40.0, 20.0));
	CheckAll("grown back");
	EXPECT_FALSE(Probe.Overlaps(Corner + FVector(60000.0, 0.0, 100.0)));
	EXPECT_TRUE(Probe.Overlaps(FVector(5000.0, 5000.0, -5000.0))) << "the ground";
}

TEST(CollisionIndex, APlaceFallsInTheCellUnderIt)
{
	// Cells are 500 units a side, counted from the origin; far beyond any map a
	// place is in the edge cell, and what is not a place at all in the first.
	struct FCase
	{
		double Value;
		int64 Cell;
	};
	const double NotANumber = std::numeric_limits<double>::quiet_NaN();
	const double Infinity = std::numeric_limits<double>::infinity();
	const FCase Cases[] = {
	    {0.0, 0},
	    {-0.0, 0},
	    {499.999, 0},
	    {500.0, 1},
	    {1250.0, 2},
	    {-1e-300, -1},
	    {-1e-9, -1},
	    {-500.0, -1},
	    {-500.0001, -2},
	    {-1250.0, -3},
	    {999999999999.0, 1999999999},
	    {-999999999999.0, -2000000000},
	    {1e12, 2000000000},
	    {-1e12, -2000000000},
	    {1e300, 2000000000},
	    {-1e300, -2000000000},
	    {Infinity, 0},
	    {-Infinity, 0},
	    {NotANumber, 0},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FWorldCollisionIndex::Cell(Case.Value), Case.Cell) << Case.Value;
	}
}
