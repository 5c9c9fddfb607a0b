#pragma once

#include "Camera/CameraTypes.h"
#include "GameFramework/Actor.h"

class APlayerController;
class UCameraComponent;

// The camera of a local player: it looks from its controller's view target.
// The view of a target is that of its first active camera component, else the
// target's eyes (a pawn: its location raised by BaseEyeHeight, looking along its
// view rotation; another actor: its location and rotation) with DefaultFOV.
//
// The view is worked out when asked for, so it always follows the target as it
// stands. Made by APlayerController::SpawnPlayerCameraManager for a local
// player's controller and owned by it.
class APlayerCameraManager : public AActor
{
	DECLARE_VANDREL_CLASS(APlayerCameraManager, AActor)

public:
	APlayerCameraManager();

	APlayerController* PCOwner = nullptr;
	// Horizontal, in degrees.
	float DefaultFOV = 90.0f;
	float DefaultAspectRatio = 16.0f / 9.0f;

	virtual void InitializeFor(APlayerController* PC);
	APlayerController* GetOwningPlayerController() const { return PCOwner; }
	// The controller's view target (null without a controller).
	AActor* GetViewTarget() const;

	// The current view.
	FMinimalViewInfo GetCameraCacheView() const;
	FVector GetCameraLocation() const;
	FRotator GetCameraRotation() const;
	float GetFOVAngle() const;
	void GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const;

	// The view of Target as this camera sees it (see the class comment).
	virtual void CalcViewOfTarget(AActor* Target, FMinimalViewInfo& OutView) const;
	// The first active camera component of Target, or null.
	static UCameraComponent* FindActiveCamera(const AActor* Target);
};
