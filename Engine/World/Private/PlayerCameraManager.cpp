/*
 * Works out what the player sees from the controller's current view target. The view is computed
 * afresh at each call, so location, rotation and field of view follow the target without an update
 * step. An active camera on the target comes first, then a pawn's eyes, then a controller's
 * control rotation, and last the actor's own transform.
 */
#include "Camera/PlayerCameraManager.h"

#include "Camera/CameraComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(APlayerCameraManager, Engine) {}

APlayerCameraManager::APlayerCameraManager() = default;

void APlayerCameraManager::InitializeFor(APlayerController* PC)
{
	PCOwner = PC;
	SetOwner(PC);
}

AActor* APlayerCameraManager::GetViewTarget() const
{
	return PCOwner != nullptr ? PCOwner->GetViewTarget() : nullptr;
}

// The first active camera in the component list wins; with several active, the list order decides.
UCameraComponent* APlayerCameraManager::FindActiveCamera(const AActor* Target)
{
	if (Target == nullptr)
	{
		return nullptr;
	}
	for (UActorComponent* Component : Target->GetComponents())
	{
		if (auto* Camera = Cast<UCameraComponent>(Component); Camera != nullptr && Camera->IsActive())
		{
			return Camera;
		}
	}
	return nullptr;
}

void APlayerCameraManager::CalcViewOfTarget(AActor* Target, FMinimalViewInfo& OutView) const
{
	OutView = FMinimalViewInfo();
	// Defaults go in first, so the branches without a camera need to fill only location and
	// rotation.
	OutView.FOV = DefaultFOV;
	OutView.AspectRatio = DefaultAspectRatio;
	if (Target == nullptr)
	{
		return;
	}
	if (UCameraComponent* Camera = FindActiveCamera(Target))
	{
		Camera->GetCameraView(0.0f, OutView);
		return;
	}
	if (const APawn* Pawn = Cast<APawn>(Target))
	{
		Pawn->GetActorEyesViewPoint(OutView.Location, OutView.Rotation);
		return;
	}
	// A controller is its own view target when it has no pawn; its aim is the control rotation,
	// not the actor's rotation.
	if (const AController* Controller = Cast<AController>(Target))
	{
		OutView.Location = Controller->GetActorLocation();
		OutView.Rotation = Controller->GetControlRotation();
		return;
	}
	OutView.Location = Target->GetActorLocation();
	OutView.Rotation = Target->GetActorRotation();
}

FMinimalViewInfo APlayerCameraManager::GetCameraCacheView() const
{
	FMinimalViewInfo View;
	CalcViewOfTarget(GetViewTarget(), View);
	return View;
}

FVector APlayerCameraManager::GetCameraLocation() const
{
	return GetCameraCacheView().Location;
}

FRotator APlayerCameraManager::GetCameraRotation() const
{
	return GetCameraCacheView().Rotation;
}

float APlayerCameraManager::GetFOVAngle() const
{
	return GetCameraCacheView().FOV;
}

void APlayerCameraManager::GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const
{
	// Computed once, so both values come from the same view.
	const FMinimalViewInfo View = GetCameraCacheView();
	OutCamLoc = View.Location;
	OutCamRot = View.Rotation;
}
