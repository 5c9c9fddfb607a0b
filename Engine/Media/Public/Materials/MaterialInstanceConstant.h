#pragma once

#include "Materials/MaterialInstance.h"

// A material instance saved as an asset (its Parent named in the asset file).
class UMaterialInstanceConstant : public UMaterialInstance
{
	DECLARE_VANDREL_CLASS(UMaterialInstanceConstant, UMaterialInstance)

public:
	UMaterialInstanceConstant() = default;
};
