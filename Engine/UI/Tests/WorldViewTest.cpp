/*
 * Runs a game view, then compares the drawn picture or a widget's place on screen with perspective
 * worked out by hand or by the player's own projection. The camera stands at (-600, 0, 100)
 * looking along +X, so a point at Y 0 and Z 100 falls on the middle pixel, and one off to the side
 * lands its Y × 400 / distance pixels away in the 800-wide views. Samples sit a few pixels inside
 * and outside each expected edge.
 */
#include "UITestFixture.h"
#include "UITestTypes.h"

#include "Camera/CameraComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// The player looks along +X from (-600, 0, 100).
ATestViewCamera* LookFromTheWest(FUITestGame& Game)
{
	ATestViewCamera* View =
	    Game.World->SpawnActor<ATestViewCamera>(FVector(-600.0, 0.0, 100.0), FRotator::ZeroRotator);
	// The pixel arithmetic below uses 400, half the 800-pixel width, as its scale, which holds for
	// a horizontal view of 90 degrees; another angle on the camera would shift the sampled edges.
	Game.PC->SetViewTarget(View);
	return View;
}

ATestBlock* PlaceBlock(FUITestGame& Game, const FVector& Location, const FLinearColor& Colour)
{
	ATestBlock* Block = Game.World->SpawnActor<ATestBlock>(Location, FRotator::ZeroRotator);
	UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cube.Cube"));
	// An ASSERT cannot be used here, since it returns without a value and this function has to
	// return one. A missing cube is recorded as a failure and the helper goes on.
	EXPECT_NE(Cube, nullptr);
	Block->Mesh->SetStaticMesh(Cube);
	Block->Mesh->SetVectorParameterValueOnMaterials(FName(TEXT("Color")),
	                                                FVector(Colour.R, Colour.G, Colour.B));
	return Block;
}
} // namespace

TEST(WorldView, TheGameViewDrawsEachPrimitiveWhereTheCameraSeesItInItsColour)
{
	FUITestGame Game(FIntPoint(800, 600));
	LookFromTheWest(Game);
	ATestBlock* Block = PlaceBlock(Game, FVector(0.0, 0.0, 100.0), FLinearColor(1.0f, 0.0f, 0.0f));
	Game.Frame();
	FVector2D Centre;
	ASSERT_TRUE(Game.PC->ProjectWorldLocationToScreen(FVector(-50.0, 0.0, 100.0), Centre));
	EXPECT_TRUE(Centre.Equals(FVector2D(400.0, 300.0), 1e-6));
	FSlateImage Picture;
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture, false));
	const FColor Face = Picture.GetPixel(400, 300);
	EXPECT_GT(Face.R, 60);
	EXPECT_LT(Face.G, 20);
	EXPECT_LT(Face.B, 20);
	// The cube's face is 100 wide at 550 ahead: 100 × 400 / 550 pixels across.
	const int32 HalfWidth = static_cast<int32>(50.0 * 400.0 / 550.0);
	// 50 × 400 / 550 is 36.4, cut to 36: pixel 433 is still on the cube and 439 is past its edge.
	EXPECT_EQ(Picture.GetPixel(400 + HalfWidth - 3, 300), Face);
	EXPECT_NE(Picture.GetPixel(400 + HalfWidth + 3, 300), Face);
	// It moves, the picture follows.
	Block->SetActorLocation(FVector(0.0, 200.0, 100.0));
	Game.Frame();
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture, false));
	// The face has moved 200 × 400 / 550, about 145 pixels, to a centre near 545. It reaches 36
	// pixels to either side, well clear of the middle.
	EXPECT_NE(Picture.GetPixel(400, 300), Face);
	FVector2D Moved;
	ASSERT_TRUE(Game.PC->ProjectWorldLocationToScreen(FVector(-50.0, 200.0, 100.0), Moved));
	EXPECT_EQ(Picture.GetPixel(static_cast<int32>(Moved.X), static_cast<int32>(Moved.Y)), Face);
	// Hidden, it is not drawn.
	Block->Mesh->SetHiddenInGame(true);
	// No frame is stepped here: the draw itself has to respect the hidden flag.
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture, false));
	EXPECT_NE(Picture.GetPixel(static_cast<int32>(Moved.X), static_cast<int32>(Moved.Y)), Face);
}

TEST(WorldView, AScreenSpaceWidgetComponentSitsOnItsProjectedPlaceByItsPivot)
{
	FUITestGame Game(FIntPoint(1920, 1080));
	LookFromTheWest(Game);
	ATestPlated* Plated =
	    Game.World->SpawnActor<ATestPlated>(FVector(0.0, 100.0, 200.0), FRotator::ZeroRotator);
	UWidgetComponent* Plate = Plated->Plate;
	Plate->SetWidgetSpace(EWidgetSpace::Screen);
	Plate->SetDrawAtDesiredSize(true);
	Plate->SetPivot(FVector2D(0.5, 1.0));
	Plate->SetWidgetClass(
	    StaticLoadClass(UUserWidget::StaticClass(), nullptr, TEXT("/Game/UI/WBP_TestRow.WBP_TestRow_C")));
	// Cleared after the class is set, so the single line counted below stems from InitWidget,
	// before any frame has run.
	UTestRowWidget::Log().clear();
	Plate->InitWidget();
	UUserWidget* Widget = Plate->GetUserWidgetObject();
	ASSERT_NE(Widget, nullptr);
	EXPECT_EQ(Widget->GetOwningPlayer(), Game.PC);
	EXPECT_EQ(UTestRowWidget::Log().size(), 1u) << "on screen from the start";
	Game.Frame(2);
	FVector2D Anchor;
	ASSERT_TRUE(Game.PC->ProjectWorldLocationToScreen(Plate->GetComponentLocation(), Anchor));
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	const FVector2D Size = Geometry.GetAbsoluteSize();
	EXPECT_TRUE(Size.Equals(Plate->GetCurrentDrawSize(), 1e-6)) << "at scale 1, its desired size in pixels";
	// The geometry's position is the top left corner, so half the width and the full height lead
	// to the point the pivot (0.5, 1.0) names: a 40 × 20 plate at (100, 50) is anchored at (120,
	// 70).
	const FVector2D BottomCentre = Geometry.GetAbsolutePosition() + FVector2D(Size.X * 0.5, Size.Y);
	EXPECT_TRUE(BottomCentre.Equals(Anchor, 1e-3)) << BottomCentre.X << ", " << BottomCentre.Y;

	// Behind the camera there is nothing to show; in front again, it follows.
	Plated->SetActorLocation(FVector(-1000.0, 0.0, 200.0));
	Game.Frame();
	// The camera is at X -600, so the actor at -1000 is 400 behind it. The plate must leave the
	// screen layer altogether instead of being mirrored to a point in view.
	EXPECT_EQ(Game.ViewportWidget()->GetScreenLayer().Num(), 0);
	Plated->SetActorLocation(FVector(400.0, -100.0, 150.0));
	Game.Frame();
	ASSERT_EQ(Game.ViewportWidget()->GetScreenLayer().Num(), 1);
	ASSERT_TRUE(Game.PC->ProjectWorldLocationToScreen(Plate->GetComponentLocation(), Anchor));
	EXPECT_TRUE((Widget->GetCachedGeometry().GetAbsolutePosition() + FVector2D(Size.X * 0.5, Size.Y))
	                .Equals(Anchor, 1e-3));
	Plated->Destroy();
	Game.Frame();
	EXPECT_EQ(UTestRowWidget::Log().back(), "Destruct " + Widget->GetName().ToUtf8());
	EXPECT_EQ(Game.ViewportWidget()->GetScreenLayer().Num(), 0);
}

TEST(WorldView, CapsulesAreDrawnAsRoundedBodiesAndNothingBehindTheEye)
{
	FUITestGame Game(FIntPoint(800, 600));
	LookFromTheWest(Game);
	ATestStanding* Standing =
	    Game.World->SpawnActor<ATestStanding>(FVector(0.0, 0.0, 100.0), FRotator::ZeroRotator);
	Game.Frame();
	FSlateImage Picture;
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture, false));
	const FColor Body = Picture.GetPixel(400, 300);
	EXPECT_GT(Body.B, Body.R + 40) << "a capsule of no material is drawn blue";
	// 34 across at 600 ahead: about 23 pixels either side of the middle.
	EXPECT_EQ(Picture.GetPixel(400 + 18, 300), Body);
	EXPECT_NE(Picture.GetPixel(400 + 30, 300), Body);
	// Its rounded top: the corner of its box is not body.
	const int32 Top = static_cast<int32>(300 - 88.0 * 400.0 / 600.0);
	// Top is 300 - 58.7, cut to 241. Two rows below it the cap reaches only about 8 pixels to each
	// side, so 20 to the side is inside the bounding box, which reaches 22, but outside the
	// rounding. Four rows down on the axis is body.
	EXPECT_NE(Picture.GetPixel(400 + 20, Top + 2), Body);
	EXPECT_EQ(Picture.GetPixel(400, Top + 4), Body);
	Standing->SetActorLocation(FVector(-800.0, 0.0, 100.0));
	// X -800 is 200 behind the camera, and no frame comes between the move and the draw.
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture, false));
	EXPECT_NE(Picture.GetPixel(400, 300), Body);
}

TEST(WorldView, ASkinnedMeshIsDrawnAsTheBoxOfItsMeshsBoundsOnceItWearsOne)
{
	FUITestGame Game(FIntPoint(800, 600));
	LookFromTheWest(Game);
	AActor* Figure = Game.World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Figure, nullptr);
	USkeletalMeshComponent* Body = NewObject<USkeletalMeshComponent>(Figure, FName(TEXT("Body")));
	// NewObject alone neither makes the component the actor's root nor registers it with the
	// world, so both are done by hand before it is placed.
	Figure->SetRootComponent(Body);
	Body->RegisterComponent();
	Body->SetWorldLocation(FVector(0.0, 0.0, 100.0));
	Game.Frame();
	FSlateImage Picture;
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture, false));
	const FColor Sky = Picture.GetPixel(400, 300);

	// A body has no collision of its own: what it wears is drawn by its mesh's bounds.
	USkeletalMesh* Mesh = NewObject<USkeletalMesh>();
	// The extents are half sizes: a box 100 wide whose front face is at X -50, 550 ahead like the
	// cube's. Its half-diagonal is 50 × √3, about 86.6, so the radius 87 just encloses it.
	Mesh->SetImportedBounds(FBoxSphereBounds(FVector::ZeroVector, FVector(50.0, 50.0, 50.0), 87.0));
	Body->SetSkeletalMeshAsset(Mesh);
	Game.Frame();
	ASSERT_TRUE(Game.App().DrawGameWindow(Picture, false));
	const FColor Face = Picture.GetPixel(400, 300);
	EXPECT_NE(Face, Sky);
	EXPECT_NEAR(Face.R, Face.G, 2) << "grey without a material";
	const int32 HalfWidth = static_cast<int32>(50.0 * 400.0 / 550.0);
	EXPECT_EQ(Picture.GetPixel(400 + HalfWidth - 3, 300), Face);
	EXPECT_NE(Picture.GetPixel(400 + HalfWidth + 3, 300), Face);
}
