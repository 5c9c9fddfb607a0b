#pragma once

#include "Engine/Texture.h"
#include "Math/Color.h"
#include "Rendering/SlateImage.h"

// A texture drawn into at run time (a scene capture's picture), shown by
// brushes like any texture. It holds its pixels; UpdateResourceImmediate
// clears them to ClearColor.
class UTextureRenderTarget2D : public UTexture
{
	DECLARE_VANDREL_CLASS(UTextureRenderTarget2D, UTexture)

public:
	UTextureRenderTarget2D() = default;

	int32 SizeX = 0;
	int32 SizeY = 0;
	FLinearColor ClearColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);

	void InitAutoFormat(uint32 InSizeX, uint32 InSizeY);
	void InitCustomFormat(uint32 InSizeX, uint32 InSizeY) { InitAutoFormat(InSizeX, InSizeY); }
	void ResizeTarget(uint32 InSizeX, uint32 InSizeY) { InitAutoFormat(InSizeX, InSizeY); }
	void UpdateResourceImmediate(bool bClearRenderTarget = true);
	float GetSurfaceWidth() const { return static_cast<float>(SizeX); }
	float GetSurfaceHeight() const { return static_cast<float>(SizeY); }

	// The pixels (8-bit sRGB, rows from the top).
	const FSlateImage& GetImage() const { return Image; }
	void SetImage(FSlateImage InImage);
	bool ReadPixels(TArray<FColor>& OutImageData) const;
	uint32 GetRevision() const { return Revision; }

private:
	FSlateImage Image;
	uint32 Revision = 0;
};
