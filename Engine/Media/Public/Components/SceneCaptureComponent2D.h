#pragma once

#include "Components/SceneCaptureComponent.h"
#include "Engine/TextureRenderTarget2D.h"
#include "UObject/ObjectPtr.h"

// A camera that films the world into a render target. There is no 3-D
// renderer here: a capture writes a plain fill, the target's ClearColor, into
// the whole target, unless a drawer of the view is installed (the widget
// toolkit installs its stand-in view of boxes and capsules). It captures
// when CaptureScene is called and, while active with bCaptureEveryFrame, once
// in every frame of its world's tick; a world that draws nothing (a dedicated
// server) never captures. The view it would film is its own place and
// rotation with the horizontal field of view FOVAngle.
class USceneCaptureComponent2D : public USceneCaptureComponent
{
	DECLARE_VANDREL_CLASS(USceneCaptureComponent2D, USceneCaptureComponent)

public:
	USceneCaptureComponent2D();

	// Horizontal, in degrees.
	float FOVAngle = 90.0f;
	TObjectPtr<UTextureRenderTarget2D> TextureTarget = nullptr;

	// Captures now; nothing without a sized target.
	void CaptureScene();

	// Draws the view from Capture into Picture (sized as its target); false
	// leaves the plain fill to the capture. Null until a drawer is installed.
	static bool (*ViewDrawer)(const USceneCaptureComponent2D& Capture, FTextureRenderTargetResource& Picture);

	void TickComponent(float DeltaTime, ELevelTick TickType,
	                   FActorComponentTickFunction* ThisTickFunction) override;
};
