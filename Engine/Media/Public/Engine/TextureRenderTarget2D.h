#pragma once

#include "CoreTypes.h"
#include "Engine/TextureRenderTarget.h"
#include "Math/Color.h"
#include "TextureResource.h"

// The pixel formats a render target can be asked for. Every target holds its
// picture as 8-bit sRGB here (see FTextureRenderTargetResource); the format
// is kept for the engine's spelling.
enum ETextureRenderTargetFormat : uint8
{
	RTF_R8,
	RTF_RG8,
	RTF_RGBA8,
	RTF_RGBA8_SRGB,
	RTF_R16f,
	RTF_RG16f,
	RTF_RGBA16f,
	RTF_R32f,
	RTF_RG32f,
	RTF_RGBA32f,
	RTF_RGB10A2,
};

// A two-dimensional picture that code, a scene capture or a painter draws
// into and an image shows:
//   UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(Owner, TEXT("FaceView"));
//   Target->ClearColor = FLinearColor(0, 0, 0, 1);
//   Target->InitAutoFormat(436, 550);
//   Target->UpdateResourceImmediate(true);
// Game thread only.
class UTextureRenderTarget2D : public UTextureRenderTarget
{
	DECLARE_VANDREL_CLASS(UTextureRenderTarget2D, UTextureRenderTarget)

public:
	UTextureRenderTarget2D() = default;

	int32 SizeX = 0;
	int32 SizeY = 0;
	// What a clear fills the picture with (opaque green until set, as the engine has it).
	FLinearColor ClearColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
	ETextureRenderTargetFormat RenderTargetFormat = RTF_RGBA16f;

	// Sizes the target (negative sizes are taken as 0) in the automatic
	// format and clears it.
	void InitAutoFormat(uint32 InSizeX, uint32 InSizeY);
	void InitCustomFormat(uint32 InSizeX, uint32 InSizeY) { InitAutoFormat(InSizeX, InSizeY); }
	void ResizeTarget(uint32 InSizeX, uint32 InSizeY) { InitAutoFormat(InSizeX, InSizeY); }
	// Makes the picture match SizeX × SizeY; with bClearRenderTarget every
	// pixel becomes ClearColor.
	void UpdateResourceImmediate(bool bClearRenderTarget = true);
	// The picture; null until the target has a size.
	FTextureRenderTargetResource* GameThread_GetRenderTargetResource();
	const FTextureRenderTargetResource* GameThread_GetRenderTargetResource() const;

	float GetSurfaceWidth() const { return static_cast<float>(SizeX); }
	float GetSurfaceHeight() const { return static_cast<float>(SizeY); }

private:
	FTextureRenderTargetResource Resource;
};
