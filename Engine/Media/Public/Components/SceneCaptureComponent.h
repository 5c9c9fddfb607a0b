#pragma once

#include "Components/SceneComponent.h"
#include "CoreTypes.h"

// What a scene capture writes into its target. Kept for the engine's spelling:
// a capture here writes a plain fill whatever the source.
enum ESceneCaptureSource : uint8
{
	SCS_SceneColorHDR,
	SCS_SceneColorHDRNoAlpha,
	SCS_FinalColorLDR,
	SCS_SceneColorSceneDepth,
	SCS_SceneDepth,
	SCS_DeviceDepth,
	SCS_Normal,
	SCS_BaseColor,
	SCS_FinalColorHDR,
	SCS_FinalToneCurveHDR,
};

// The base of cameras that film the world into a texture.
class USceneCaptureComponent : public USceneComponent
{
	DECLARE_VANDREL_CLASS(USceneCaptureComponent, USceneComponent)

public:
	USceneCaptureComponent();

	// While active, capture once in every frame.
	bool bCaptureEveryFrame = true;
	// Kept for the engine's spelling; moving a capture does not capture here.
	bool bCaptureOnMovement = true;
	ESceneCaptureSource CaptureSource = SCS_SceneColorHDR;
};
