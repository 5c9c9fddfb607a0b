// The player controller's camera and screen: its camera manager, the size of
// the viewport it draws to, and projection between the world and that viewport.

#include "Camera/PlayerCameraManager.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"

#include <cmath>

namespace
{
// The view the controller's player sees; the pawn's eyes (or the controller's
// own place) at the default field of view without a camera manager.
FMinimalViewInfo PlayerView(const APlayerController& PC)
{
	// The cached view is taken whole, so the manager's own FOV and place always come together from
	// one moment.
	if (PC.PlayerCameraManager != nullptr)
	{
		return PC.PlayerCameraManager->GetCameraCacheView();
	}
	FMinimalViewInfo View;
	// This call cannot reach a manager, since there is none on this path, so the place comes from
	// the pawn or the controller. FOV is not touched here.
	PC.GetPlayerViewPoint(View.Location, View.Rotation);
	return View;
}

// Gives half the width of the view at distance 1 ahead of the eye: 90 degrees gives tan(45) = 1,
// so a point 100 ahead is in view up to 100 to either side.
double HalfFOVTangent(float FOVDegrees)
{
	return std::tan(static_cast<double>(FOVDegrees) * 0.5 * UE_DOUBLE_PI / 180.0);
}
} // namespace

// Safe to call again: an existing manager is kept, and without a world nothing is spawned, so
// PlayerCameraManager may still be null afterwards.
void APlayerController::SpawnPlayerCameraManager()
{
	if (PlayerCameraManager != nullptr)
	{
		return;
	}
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.Instigator = GetInstigator();
	UClass* CameraClass = PlayerCameraManagerClass.Get() != nullptr ? PlayerCameraManagerClass.Get()
	                                                                : APlayerCameraManager::StaticClass();
	// The pointer is stored before InitializeFor runs, so whatever that calls already finds the
	// manager on this controller.
	PlayerCameraManager = World->SpawnActor<APlayerCameraManager>(CameraClass, Params);
	if (PlayerCameraManager != nullptr)
	{
		PlayerCameraManager->InitializeFor(this);
	}
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	if (PlayerCameraManager != nullptr)
	{
		PlayerCameraManager->GetCameraViewPoint(OutLocation, OutRotation);
		return;
	}
	if (const APawn* P = GetPawn())
	{
		P->GetActorEyesViewPoint(OutLocation, OutRotation);
		return;
	}
	// With no pawn either, the direction is the control rotation, not the actor's own rotation.
	OutLocation = GetActorLocation();
	OutRotation = GetControlRotation();
}

// A size of 0 by 0 is the answer for a controller that is not local; both projection methods below
// take it as failure.
void APlayerController::GetViewportSize(int32& SizeX, int32& SizeY) const
{
	SizeX = 0;
	SizeY = 0;
	if (!IsLocalController())
	{
		return;
	}
	const UWorld* World = GetWorld();
	const UGameViewportClient* Viewport = World != nullptr ? World->GetGameViewport() : nullptr;
	if (Viewport == nullptr)
	{
		// Headless and before the engine made a viewport: the configured virtual size.
		Viewport = GetDefault<UGameViewportClient>();
	}
	const FIntPoint Size = Viewport->GetViewportSizeXY();
	SizeX = Size.X > 0 ? Size.X : 0;
	SizeY = Size.Y > 0 ? Size.Y : 0;
}

// ScreenLocation is written only on success, so a caller must test the result before using it. A
// point ahead of the eye but outside the view still returns true, with coordinates below 0 or
// beyond the viewport size.
bool APlayerController::ProjectWorldLocationToScreen(FVector WorldLocation, FVector2D& ScreenLocation,
                                                     bool bPlayerViewportRelative) const
{
	// One player fills the viewport, so its own area and the whole viewport are
	// the same: bPlayerViewportRelative changes nothing.
	int32 SizeX = 0;
	int32 SizeY = 0;
	GetViewportSize(SizeX, SizeY);
	if (SizeX <= 0 || SizeY <= 0)
	{
		return false;
	}
	const FMinimalViewInfo View = PlayerView(*this);
	const double Tangent = HalfFOVTangent(View.FOV);
	// Written as a negated test so that NaN fails too. The tangent is a divisor below and must be
	// positive and finite.
	if (!(Tangent > 0.0) || !std::isfinite(Tangent))
	{
		return false;
	}
	// View space: X ahead, Y right, Z up.
	const FVector Local = View.Rotation.UnrotateVector(WorldLocation - View.Location);
	if (Local.X <= UE_DOUBLE_KINDA_SMALL_NUMBER)
	{
		// Behind the eye (or in its plane): nowhere on the screen.
		return false;
	}
	// The field of view is horizontal, so height is scaled by the aspect ratio. At 1920x1080 and
	// 90 degrees, Local (1600, 800, 450) gives NormalX 0.5 and NormalY 0.5, hence pixel (1440,
	// 270). Screen Y grows downwards, which is why NormalY is subtracted.
	const double Aspect = static_cast<double>(SizeX) / SizeY;
	const double NormalX = Local.Y / (Local.X * Tangent);
	const double NormalY = Local.Z * Aspect / (Local.X * Tangent);
	ScreenLocation.X = 0.5 * SizeX * (1.0 + NormalX);
	ScreenLocation.Y = 0.5 * SizeY * (1.0 - NormalY);
	return true;
}

// The inverse of ProjectWorldLocationToScreen: a pixel becomes a ray from the eye. Both outputs
// are zeroed first, so a failed call leaves zero vectors rather than old values.
bool APlayerController::DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation,
                                                       FVector& WorldDirection) const
{
	WorldLocation = FVector::ZeroVector;
	WorldDirection = FVector::ZeroVector;
	int32 SizeX = 0;
	int32 SizeY = 0;
	GetViewportSize(SizeX, SizeY);
	if (SizeX <= 0 || SizeY <= 0)
	{
		return false;
	}
	const FMinimalViewInfo View = PlayerView(*this);
	const double Tangent = HalfFOVTangent(View.FOV);
	if (!(Tangent > 0.0) || !std::isfinite(Tangent))
	{
		return false;
	}
	const double Aspect = static_cast<double>(SizeX) / SizeY;
	// Pixel (1440, 270) of 1920x1080 gives 0.5 and 0.5; at 90 degrees Local is then (1, 0.5,
	// 0.28125), the same direction as (1600, 800, 450).
	const double NormalX = 2.0 * ScreenX / SizeX - 1.0;
	const double NormalY = 1.0 - 2.0 * ScreenY / SizeY;
	const FVector Local(1.0, NormalX * Tangent, NormalY * Tangent / Aspect);
	WorldLocation = View.Location;
	WorldDirection = View.Rotation.RotateVector(Local).GetSafeNormal();
	return true;
}

// A null Player gives false and leaves ScreenPosition as it was.
bool UGameplayStatics::ProjectWorldToScreen(const APlayerController* Player, const FVector& WorldPosition,
                                            FVector2D& ScreenPosition, bool bPlayerViewportRelative)
{
	return Player != nullptr &&
	       Player->ProjectWorldLocationToScreen(WorldPosition, ScreenPosition, bPlayerViewportRelative);
}

bool UGameplayStatics::DeprojectScreenToWorld(const APlayerController* Player,
                                              const FVector2D& ScreenPosition, FVector& WorldPosition,
                                              FVector& WorldDirection)
{
	// Zeroes the outputs as the controller's method does, so failure looks the same to the caller
	// with or without a player.
	if (Player == nullptr)
	{
		WorldPosition = FVector::ZeroVector;
		WorldDirection = FVector::ZeroVector;
		return false;
	}
	return Player->DeprojectScreenPositionToWorld(static_cast<float>(ScreenPosition.X),
	                                              static_cast<float>(ScreenPosition.Y), WorldPosition,
	                                              WorldDirection);
}

// The outputs keep their old values on failure. There is no fallback to the default viewport
// object here, unlike GetViewportSize: without a real viewport there is no mouse position.
bool APlayerController::GetMousePosition(float& LocationX, float& LocationY) const
{
	const UWorld* World = GetWorld();
	const UGameViewportClient* Viewport =
	    IsLocalController() && World != nullptr ? World->GetGameViewport() : nullptr;
	FVector2D Position;
	if (Viewport == nullptr || !Viewport->GetMousePosition(Position))
	{
		return false;
	}
	LocationX = static_cast<float>(Position.X);
	LocationY = static_cast<float>(Position.Y);
	return true;
}
