#pragma once

#include "Containers/Array.h"
#include "Materials/MaterialInterface.h"

// An instance over a parent material (a base material or another instance)
// that overrides some of its parameters. The chain of parents is walked at most
// MaxParentChain steps, so a chain that loops reads as having no base material.
class UMaterialInstance : public UMaterialInterface
{
	DECLARE_VANDREL_CLASS(UMaterialInstance, UMaterialInterface)

public:
	static constexpr int32 MaxParentChain = 32;

	UMaterialInstance() = default;

	UMaterialInterface* Parent = nullptr;
	TArray<FScalarParameterValue> ScalarParameterValues;
	TArray<FVectorParameterValue> VectorParameterValues;
	TArray<FTextureParameterValue> TextureParameterValues;

	using UMaterialInterface::GetMaterial;
	UMaterial* GetMaterial() override;
	bool GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue,
	                             bool bOveriddenOnly = false) const override;
	bool GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue,
	                             bool bOveriddenOnly = false) const override;
	bool GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue,
	                              bool bOveriddenOnly = false) const override;

protected:
	// Sets or adds the instance's own value (first entry of that name).
	void SetScalarParameterValueInternal(const FMaterialParameterInfo& ParameterInfo, float Value);
	void SetVectorParameterValueInternal(const FMaterialParameterInfo& ParameterInfo,
	                                     const FLinearColor& Value);
	void SetTextureParameterValueInternal(const FMaterialParameterInfo& ParameterInfo, UTexture* Value);
};
