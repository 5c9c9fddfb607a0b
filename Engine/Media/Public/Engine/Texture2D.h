#pragma once

#include "CoreTypes.h"
#include "Engine/Texture.h"

// A two-dimensional texture asset: its size in pixels. Asset files set SizeX
// and SizeY; a texture made in code starts at 0 x 0.
class UTexture2D : public UTexture
{
	DECLARE_VANDREL_CLASS(UTexture2D, UTexture)

public:
	UTexture2D() = default;

	int32 GetSizeX() const { return SizeX; }
	int32 GetSizeY() const { return SizeY; }
	float GetSurfaceWidth() const { return static_cast<float>(SizeX); }
	float GetSurfaceHeight() const { return static_cast<float>(SizeY); }
	// Negative sizes are taken as 0.
	void SetSize(int32 InSizeX, int32 InSizeY);

private:
	int32 SizeX = 0;
	int32 SizeY = 0;
};
