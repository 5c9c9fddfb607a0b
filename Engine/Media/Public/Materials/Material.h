#pragma once

#include "Containers/Array.h"
#include "Materials/MaterialInterface.h"

// A base material: the parameters it declares, each with its default (scalars
// the number at the same place in ScalarParameterDefaults, else 0; vectors
// the colour at the same place in VectorParameterDefaults, else transparent
// black; textures the one at the same place in TextureParameterDefaults, else
// none). Asset files list the names as ScalarParameterNames,
// VectorParameterNames and TextureParameterNames, the scalars' defaults as
// numbers in ScalarParameterDefaults, the vectors' as linear colours ([R, G,
// B] or [R, G, B, A]) in VectorParameterDefaults and the textures' as object
// paths in TextureParameterDefaults.
class UMaterial : public UMaterialInterface
{
	DECLARE_VANDREL_CLASS(UMaterial, UMaterialInterface)

public:
	UMaterial() = default;

	TArray<FName> ScalarParameterNames;
	TArray<FName> VectorParameterNames;
	TArray<FName> TextureParameterNames;
	TArray<float> ScalarParameterDefaults;
	TArray<FLinearColor> VectorParameterDefaults;
	TArray<UTexture*> TextureParameterDefaults;

	using UMaterialInterface::GetMaterial;
	UMaterial* GetMaterial() override { return this; }
	bool GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue,
	                             bool bOveriddenOnly = false) const override;
	bool GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue,
	                             bool bOveriddenOnly = false) const override;
	bool GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue,
	                              bool bOveriddenOnly = false) const override;
};
