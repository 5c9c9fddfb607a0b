#pragma once

#include "Camera/CameraTypes.h"
#include "Components/SceneComponent.h"

// A camera on an actor: while its actor is a player's view target and the
// camera is active, the player sees through it (APlayerCameraManager).
class UCameraComponent : public USceneComponent
{
	DECLARE_VANDREL_CLASS(UCameraComponent, USceneComponent)

public:
	UCameraComponent();

	// Horizontal, in degrees.
	float FieldOfView = 90.0f;
	float AspectRatio = 16.0f / 9.0f;
	bool bConstrainAspectRatio = false;
	// Looks along the owning pawn's control rotation instead of its own.
	bool bUsePawnControlRotation = false;

	void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
	void SetAspectRatio(float InAspectRatio) { AspectRatio = InAspectRatio; }

	// The view from the camera now.
	virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
};
