/*
 * Checks where a player's camera stands, which way it looks and how world points map to screen
 * pixels, against values worked out by hand. FCameraGame logs in a local player with a camera
 * character; the tests then change the control rotation, boom or lens and ask the
 * PlayerCameraManager for the view, or the controller for a projection. The pixel results also
 * depend on the viewport size, which is held in process-wide objects. Tests that change the size,
 * the configuration or GEngine therefore put them back for the tests that follow.
 */
#include "CharacterTestTypes.h"
#include "FrameworkTestTypes.h"
#include "WorldTestActors.h"

#include "Camera/PlayerCameraManager.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/ConfigCacheIni.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// A standalone game whose local player is logged in with a camera character,
// which stands at PawnLocation.
struct FCameraGame
{
	explicit FCameraGame(const FVector& PawnLocation = FVector(0.0, 0.0, 100.0))
	{
		// Has to be set before the login, which gives the player its pawn.
		Game.GameMode->DefaultPawnClass = ATestCameraCharacter::StaticClass();
		PC = Game.LogInLocalPlayer();
		// The pointers stay null when login fails, and the tests check them with ASSERT_NE. A
		// constructor cannot do that itself, since a fatal assertion needs a function that returns
		// void.
		if (PC != nullptr)
		{
			Pawn = Cast<ATestCameraCharacter>(PC->GetPawn());
		}
		if (Pawn != nullptr)
		{
			Pawn->SetActorLocation(PawnLocation);
		}
	}

	// Owns the world that PC and Pawn point into, so both pointers are good just as long as this
	// struct.
	FFrameworkWorld Game;
	APlayerController* PC = nullptr;
	ATestCameraCharacter* Pawn = nullptr;
};

// Puts the virtual viewport's size back as a test leaves.
struct FViewportSizeGuard
{
	// The class default object is shared by the whole process. Restoring in a destructor also
	// covers a test that a failed ASSERT leaves early.
	~FViewportSizeGuard() { GetMutableDefault<UGameViewportClient>()->SetViewportSize(1280, 720); }
};
} // namespace

TEST(CameraView, TheCameraOnTheBoomSitsBehindThePawnAlongTheControlRotation)
{
	struct FCase
	{
		FRotator Control;
		FVector SocketOffset;
		FVector ExpectedOffset;
	};
	// Used for the case that looks 30 degrees down a 400 long arm: the camera is 400 * cos 30,
	// about 346.4, behind the pawn and 400 * sin 30 = 200 above it.
	const double Cos30 = std::cos(30.0 * Pi / 180.0);
	const std::vector<FCase> Cases = {
	    {FRotator(0.0, 0.0, 0.0), FVector::ZeroVector, FVector(-400.0, 0.0, 0.0)},
	    {FRotator(0.0, 90.0, 0.0), FVector::ZeroVector, FVector(0.0, -400.0, 0.0)},
	    // Looking 30 degrees down: the camera is behind and above.
	    {FRotator(-30.0, 0.0, 0.0), FVector::ZeroVector, FVector(-400.0 * Cos30, 0.0, 200.0)},
	    // The socket offset turns with the arm: right of a pawn looking along +Y is -X.
	    {FRotator(0.0, 90.0, 0.0), FVector(0.0, 50.0, 60.0), FVector(-50.0, -400.0, 60.0)},
	};
	for (const FCase& Case : Cases)
	{
		// A new game for every case, so that boom, lens and pawn changes do not carry over.
		FCameraGame Camera;
		ASSERT_NE(Camera.Pawn, nullptr);
		ASSERT_NE(Camera.PC->PlayerCameraManager, nullptr) << "a local player's controller has a camera";
		EXPECT_EQ(Camera.PC->PlayerCameraManager->GetOwner(), Camera.PC);
		Camera.Pawn->CameraBoom->SocketOffset = Case.SocketOffset;
		Camera.PC->SetControlRotation(Case.Control);
		// Set on the component so that the manager's angle, checked below, can be traced to this
		// camera.
		Camera.Pawn->FollowCamera->FieldOfView = 70.0f;

		const FVector Expected = FVector(0.0, 0.0, 100.0) + Case.ExpectedOffset;
		const FString Where = Case.Control.ToString();
		EXPECT_TRUE(Camera.Pawn->FollowCamera->GetComponentLocation().Equals(Expected, 1e-6))
		    << Where.ToUtf8();
		APlayerCameraManager* Manager = Camera.PC->PlayerCameraManager;
		EXPECT_TRUE(Manager->GetCameraLocation().Equals(Expected, 1e-6)) << Where.ToUtf8();
		EXPECT_TRUE(Manager->GetCameraRotation().Equals(Case.Control, 1e-6)) << Where.ToUtf8();
		EXPECT_FLOAT_EQ(Manager->GetFOVAngle(), 70.0f);

		// The camera follows the pawn as it moves.
		Camera.Pawn->SetActorLocation(FVector(1000.0, 0.0, 100.0));
		// No frame is stepped between the move and this check, so the manager must work out the
		// view when it is asked.
		EXPECT_TRUE(Manager->GetCameraLocation().Equals(Expected + FVector(1000.0, 0.0, 0.0), 1e-6));
	}
}

TEST(CameraView, AWallBehindThePawnShortensTheBoomAndThereIsAnEyeViewWithoutACamera)
{
	// The wall placed below is centred at x = -250 and reaches 50 to either side, so its near face
	// is at -200. Stopping 12 short of it puts the camera at -188 instead of the free arm's -400.
	FCameraGame Camera;
	ASSERT_NE(Camera.Pawn, nullptr);
	// A wall whose face is 200 behind the pawn.
	ATestWall::Place(Camera.Game.World, FVector(-250.0, 0.0, 100.0), FVector(50.0, 500.0, 500.0));
	Camera.PC->SetControlRotation(FRotator::ZeroRotator);
	APlayerCameraManager* Manager = Camera.PC->PlayerCameraManager;
	ASSERT_NE(Manager, nullptr);
	// ProbeSize (12) short of the wall.
	EXPECT_TRUE(Manager->GetCameraLocation().Equals(FVector(-188.0, 0.0, 100.0), 1e-3))
	    << Manager->GetCameraLocation().ToString().ToUtf8();
	// The wall is still there; without the collision test the boom goes back to its full 400.
	Camera.Pawn->CameraBoom->bDoCollisionTest = false;
	EXPECT_TRUE(Manager->GetCameraLocation().Equals(FVector(-400.0, 0.0, 100.0), 1e-6));

	// With its camera off, the view is the pawn's eyes at the default angle.
	Camera.Pawn->FollowCamera->Deactivate();
	// The eye view takes its rotation from the controller, while its position is the pawn's plus
	// BaseEyeHeight and does not swing with the yaw.
	Camera.PC->SetControlRotation(FRotator(-10.0, 45.0, 0.0));
	EXPECT_TRUE(
	    Manager->GetCameraLocation().Equals(FVector(0.0, 0.0, 100.0 + Camera.Pawn->BaseEyeHeight), 1e-6));
	EXPECT_TRUE(Manager->GetCameraRotation().Equals(FRotator(-10.0, 45.0, 0.0), 1e-6));
	EXPECT_FLOAT_EQ(Manager->GetFOVAngle(), Manager->DefaultFOV);
}

TEST(CameraView, PointsInFrontProjectToPixelsAndPointsBehindDoNot)
{
	// Declared before the game, so the size is put back after the game is gone.
	FViewportSizeGuard Guard;
	FCameraGame Camera;
	ASSERT_NE(Camera.Pawn, nullptr);
	Camera.PC->SetControlRotation(FRotator::ZeroRotator);
	// The camera is at (-400, 0, 100) looking along +X with a 90 degree view.
	int32 SizeX = 0;
	int32 SizeY = 0;
	Camera.PC->GetViewportSize(SizeX, SizeY);
	EXPECT_EQ(SizeX, 1280);
	EXPECT_EQ(SizeY, 720);

	struct FCase
	{
		const char* Name;
		FVector World;
		bool bOnScreen;
		FVector2D Expected;
	};
	// With a 90 degree horizontal view the screen's half width equals the depth, so X = 640 * (1 +
	// right / depth) and Y = 360 * (1 - up * Aspect / depth). The point (400, -200, 0) is 800
	// deep, 200 left and 100 down, which gives X = 480 and Y = 440. A point can count as on screen
	// and still lie outside the 1280 pixels: 2000 right at depth 400 gives 3840. Only points at or
	// behind the camera's plane are refused.
	const double Aspect = 1280.0 / 720.0;
	const std::vector<FCase> Cases = {
	    {"straight ahead", FVector(0.0, 0.0, 100.0), true, FVector2D(640.0, 360.0)},
	    {"ahead and right at 45 degrees", FVector(0.0, 400.0, 100.0), true, FVector2D(1280.0, 360.0)},
	    {"ahead and up", FVector(0.0, 0.0, 200.0), true,
	     FVector2D(640.0, 360.0 * (1.0 - 100.0 * Aspect / 400.0))},
	    {"ahead and left, down", FVector(400.0, -200.0, 0.0), true,
	     FVector2D(640.0 * (1.0 - 200.0 / 800.0), 360.0 * (1.0 + 100.0 * Aspect / 800.0))},
	    {"in front but far off to the side", FVector(0.0, 2000.0, 100.0), true,
	     FVector2D(640.0 * 6.0, 360.0)},
	    {"behind", FVector(-800.0, 0.0, 100.0), false, FVector2D()},
	    {"behind and to the side", FVector(-1000.0, 300.0, 100.0), false, FVector2D()},
	    {"in the camera's own plane", FVector(-400.0, 300.0, 100.0), false, FVector2D()},
	};
	FVector2D Unused;
	// Without a player there is no view to project through, so the call answers false.
	EXPECT_FALSE(UGameplayStatics::ProjectWorldToScreen(nullptr, FVector::ZeroVector, Unused));
	for (const FCase& Case : Cases)
	{
		FVector2D Screen(-1.0, -1.0);
		EXPECT_EQ(Camera.PC->ProjectWorldLocationToScreen(Case.World, Screen, true), Case.bOnScreen)
		    << Case.Name;
		if (Case.bOnScreen)
		{
			EXPECT_NEAR(Screen.X, Case.Expected.X, 1e-6) << Case.Name;
			EXPECT_NEAR(Screen.Y, Case.Expected.Y, 1e-6) << Case.Name;
			FVector2D Absolute;
			// For this single local player, false as the last argument must give the same pixel as
			// true.
			Camera.PC->ProjectWorldLocationToScreen(Case.World, Absolute, false);
			EXPECT_NEAR(Absolute.X, Screen.X, 1e-9) << Case.Name;
			FVector2D ByStatics;
			EXPECT_TRUE(UGameplayStatics::ProjectWorldToScreen(Camera.PC, Case.World, ByStatics))
			    << Case.Name;
			EXPECT_NEAR(ByStatics.Y, Screen.Y, 1e-9) << Case.Name;

			// Back from the pixel: the ray from the camera passes through the point.
			FVector Origin;
			FVector Direction;
			// The pixel goes in as floats, which is why the direction is compared more loosely
			// than the pixels were.
			ASSERT_TRUE(Camera.PC->DeprojectScreenPositionToWorld(
			    static_cast<float>(Screen.X), static_cast<float>(Screen.Y), Origin, Direction));
			// The expected ray has length one, so Direction must come back normalized too.
			const FVector ToPoint = (Case.World - Origin).GetSafeNormal();
			EXPECT_TRUE(Direction.Equals(ToPoint, 1e-4)) << Case.Name;
		}
	}

	// A narrower field of view spreads the same point further from the centre.
	Camera.Pawn->FollowCamera->FieldOfView = 60.0f;
	FVector2D Narrow;
	ASSERT_TRUE(Camera.PC->ProjectWorldLocationToScreen(FVector(0.0, 200.0, 100.0), Narrow));
	// The point is 200 right at depth 400, a ratio of 0.5. Divided by tan 30 that is about 0.866,
	// so X is about 1194.3, where the 90 degree view would give 960.
	EXPECT_NEAR(Narrow.X, 640.0 * (1.0 + 0.5 / std::tan(30.0 * Pi / 180.0)), 1e-6);

	// The viewport's size decides the pixels.
	GetMutableDefault<UGameViewportClient>()->SetViewportSize(800, 600);
	Camera.Pawn->FollowCamera->FieldOfView = 90.0f;
	Camera.PC->GetViewportSize(SizeX, SizeY);
	EXPECT_EQ(SizeX, 800);
	EXPECT_EQ(SizeY, 600);
	FVector2D Centre;
	ASSERT_TRUE(Camera.PC->ProjectWorldLocationToScreen(FVector(0.0, 0.0, 100.0), Centre));
	EXPECT_NEAR(Centre.X, 400.0, 1e-6);
	EXPECT_NEAR(Centre.Y, 300.0, 1e-6);
	// One zero dimension is enough for the projection to be refused. The guard restores the usual
	// size afterwards.
	GetMutableDefault<UGameViewportClient>()->SetViewportSize(0, 600);
	EXPECT_FALSE(Camera.PC->ProjectWorldLocationToScreen(FVector(0.0, 0.0, 100.0), Centre))
	    << "no viewport, no screen";
}

TEST(CameraView, TheEnginesViewportAndItsConfiguredSizeServeTheControllers)
{
	FViewportSizeGuard Guard;
	// Both sizes must be in the configuration before CreateGameViewport runs, as the new viewport
	// takes its size from there.
	GConfig->SetInt(TEXT("/Script/Engine.GameViewportClient"), TEXT("ViewportSizeX"), 1920, GEngineIni);
	GConfig->SetInt(TEXT("/Script/Engine.GameViewportClient"), TEXT("ViewportSizeY"), 1080, GEngineIni);
	UEngine* Engine = NewObject<UEngine>();
	// Kept so that the global engine pointer can be put back at the end of the test.
	UEngine* PreviousEngine = GEngine;
	GEngine = Engine;
	int32 Created = 0;
	// The lambda counts into a local variable, so its handle is removed before the test returns.
	const FDelegateHandle Handle = UGameViewportClient::OnViewportCreated().AddLambda([&] { ++Created; });

	{
		// The inner scope ends the game while the engine its viewport was created for still
		// exists.
		FCameraGame Camera;
		ASSERT_NE(Camera.PC, nullptr);
		UGameViewportClient* Viewport =
		    UGameViewportClient::CreateGameViewport(Engine, Camera.Game.GameInstance);
		EXPECT_EQ(Created, 1);
		EXPECT_EQ(Engine->GameViewport, Viewport);
		EXPECT_EQ(Camera.Game.World->GetGameViewport(), Viewport);
		EXPECT_EQ(Viewport->GetViewportSizeXY(), FIntPoint(1920, 1080))
		    << "read from the engine configuration";
		int32 SizeX = 0;
		int32 SizeY = 0;
		Camera.PC->GetViewportSize(SizeX, SizeY);
		EXPECT_EQ(SizeX, 1920);
		EXPECT_EQ(SizeY, 1080);
		// A size set on the viewport replaces the configured one, and the controller reports it at
		// once.
		Viewport->SetViewportSize(640, 480);
		Camera.PC->GetViewportSize(SizeX, SizeY);
		EXPECT_EQ(SizeX, 640);
		Viewport->SetMouseCaptureMode(EMouseCaptureMode::CaptureDuringRightMouseDown);
		EXPECT_EQ(Viewport->GetMouseCaptureMode(), EMouseCaptureMode::CaptureDuringRightMouseDown);
	}

	// A dedicated server has no viewport and its remote players' controllers no screen.
	{
		FFrameworkWorld Server(NM_DedicatedServer);
		EXPECT_EQ(Server.World->GetGameViewport(), nullptr);
		APlayerController* Remote = Server.World->SpawnActor<APlayerController>();
		// Starting from -1 shows that GetViewportSize really writes the zeros.
		int32 SizeX = -1;
		int32 SizeY = -1;
		Remote->GetViewportSize(SizeX, SizeY);
		EXPECT_EQ(SizeX, 0);
		EXPECT_EQ(SizeY, 0);
		FVector2D Screen;
		EXPECT_FALSE(Remote->ProjectWorldLocationToScreen(FVector(100.0, 0.0, 0.0), Screen));
		EXPECT_EQ(Remote->PlayerCameraManager, nullptr);
	}

	UGameViewportClient::OnViewportCreated().Remove(Handle);
	// GEngine is put back before the test's engine is destroyed, so the global does not point at a
	// dead object.
	GEngine = PreviousEngine;
	Engine->ConditionalBeginDestroy();
	// The configuration is shared too; a viewport created by a later test would otherwise start at
	// 1920 by 1080.
	GConfig->SetInt(TEXT("/Script/Engine.GameViewportClient"), TEXT("ViewportSizeX"), 1280, GEngineIni);
	GConfig->SetInt(TEXT("/Script/Engine.GameViewportClient"), TEXT("ViewportSizeY"), 720, GEngineIni);
}
