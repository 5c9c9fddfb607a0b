#pragma once

// A camera that draws the game view (the stand-in renderer's boxes and
// capsules) into a render target, which brushes then show like any texture.
// CaptureScene draws now; with bCaptureEveryFrame an active component draws
// again each frame a picture is drawn (a desktop window or a screenshot),
// never in a headless frame.

#include "Components/SceneComponent.h"

class UTextureRenderTarget2D;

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

class USceneCaptureComponent2D : public USceneComponent
{
	DECLARE_VANDREL_CLASS(USceneCaptureComponent2D, USceneComponent)

public:
	USceneCaptureComponent2D() = default;

	UTextureRenderTarget2D* TextureTarget = nullptr;
	// Horizontal, in degrees.
	float FOVAngle = 90.0f;
	ESceneCaptureSource CaptureSource = SCS_SceneColorHDR;
	bool bCaptureEveryFrame = true;
	bool bCaptureOnMovement = true;

	// Draws the view from the component into TextureTarget (nothing without one).
	void CaptureScene();

	void OnRegister() override;
	void OnUnregister() override;

	// Every registered component that captures every frame, for the frame's pictures.
	static void CaptureEveryFrameComponents();
};
