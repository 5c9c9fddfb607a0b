#pragma once

#include "UObject/Object.h"

// The base of every texture asset. Textures are data here: nothing is
// uploaded or sampled; materials and widgets refer to them by object.
class UTexture : public UObject
{
	DECLARE_VANDREL_CLASS(UTexture, UObject)

public:
	UTexture() = default;
};
