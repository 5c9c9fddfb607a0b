#pragma once

#include "Engine/Texture.h"

// The base of textures that are drawn into rather than loaded.
class UTextureRenderTarget : public UTexture
{
	DECLARE_VANDREL_CLASS(UTextureRenderTarget, UTexture)

public:
	UTextureRenderTarget() = default;
};
