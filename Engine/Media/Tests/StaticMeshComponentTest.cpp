/*
 * Checks a static mesh component on a spawned figure: setting and clearing its mesh, colliding by
 * the mesh's bounds, and hiding together with its children. The fixture places the figure 500
 * units along X and gives the test mesh known bounds, so a line trace along that axis shows
 * whether the component can be hit.
 */
#include "Engine/HitResult.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "MediaTestAssets.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

namespace
{
struct FStaticMeshComponentTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	AMediaTestFigure* Figure = World->SpawnActor<AMediaTestFigure>(FVector(500, 0, 0), FRotator(0, 0, 0));
	UStaticMeshComponent* Cube = Figure->VisibleBody;
	UStaticMesh* CubeMesh = MakeAsset<UStaticMesh>(TEXT("/Game/Test/SM_Cube"));

	FStaticMeshComponentTest()
	{
		CubeMesh->SetBounds(FBoxSphereBounds(FVector(0, 0, 0), FVector(50, 50, 50), 86.6));
	}

	// Requires the hit component to be the cube, so a trace that strikes something else counts as
	// a miss.
	bool TraceHitsCube() const
	{
		FHitResult Hit;
		return World->LineTraceSingleByChannel(Hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility) &&
		       Hit.GetComponent() == Cube;
	}
};
} // namespace

TEST_F(FStaticMeshComponentTest, SetsAndClearsItsMesh)
{
	EXPECT_EQ(CubeMesh->GetPathName(), TEXT("/Game/Test/SM_Cube.SM_Cube"));
	EXPECT_EQ(Cube->GetStaticMesh(), nullptr);
	EXPECT_TRUE(Cube->SetStaticMesh(CubeMesh));
	EXPECT_EQ(Cube->GetStaticMesh(), CubeMesh);
	EXPECT_FALSE(Cube->SetStaticMesh(CubeMesh)) << "the same mesh again changes nothing";
	// Clearing is a change too, so it returns true; clearing an already empty component below
	// returns false.
	EXPECT_TRUE(Cube->SetStaticMesh(nullptr));
	EXPECT_EQ(Cube->GetStaticMesh(), nullptr);
	EXPECT_FALSE(Cube->SetStaticMesh(nullptr));
}

TEST_F(FStaticMeshComponentTest, ItsCollisionIsTheMeshBoundsUntilTurnedOff)
{
	EXPECT_FALSE(TraceHitsCube()) << "without a mesh there is nothing to hit";
	Cube->SetStaticMesh(CubeMesh);
	Cube->SetRelativeScale3D(FVector(0.84, 0.84, 1.92));
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Cube);
	// The half extent of 50 scaled by 0.84 is 42, so the near face lies at 500 - 42 = 458.
	EXPECT_NEAR(Hit.ImpactPoint.X, 500.0 - 42.0, 1e-3);

	// As the game sets its placeholder bodies: no collision, no overlap events.
	Cube->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Cube->SetGenerateOverlapEvents(false);
	EXPECT_FALSE(TraceHitsCube());
	EXPECT_FALSE(Cube->GetGenerateOverlapEvents());
}

TEST_F(FStaticMeshComponentTest, HidingTheBodyHidesItsChildren)
{
	USceneComponent* Badge = NewObject<USceneComponent>(Figure, FName("Badge"));
	Badge->SetupAttachment(Cube);
	Badge->RegisterComponent();
	Cube->SetStaticMesh(CubeMesh);

	// The mesh is cleared first, so hiding must reach the child even when the body has no mesh to
	// draw.
	Cube->SetStaticMesh(nullptr);
	Cube->SetHiddenInGame(true, true);
	EXPECT_FALSE(Cube->IsVisible());
	EXPECT_FALSE(Badge->IsVisible());
	EXPECT_TRUE(Figure->Mesh->IsVisible()) << "a sibling is not a child";
}
