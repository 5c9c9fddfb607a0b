#pragma once

#include "Materials/MaterialInstance.h"

// A material instance made at run time, whose parameters code sets. Setting a
// parameter the base material does not declare keeps the value, but reading
// it back fails, as it would draw nothing.
class UMaterialInstanceDynamic : public UMaterialInstance
{
	DECLARE_VANDREL_CLASS(UMaterialInstanceDynamic, UMaterialInstance)

public:
	UMaterialInstanceDynamic() = default;

	// A new instance over ParentMaterial (which may be null), owned by InOuter
	// (the transient package when null).
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter,
	                                        FName Name = NAME_None);

	void SetScalarParameterValue(FName ParameterName, float Value)
	{
		SetScalarParameterValueInternal(ParameterName, Value);
	}
	void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value)
	{
		SetVectorParameterValueInternal(ParameterName, Value);
	}
	void SetTextureParameterValue(FName ParameterName, UTexture* Value)
	{
		SetTextureParameterValueInternal(ParameterName, Value);
	}
	// The value as drawn; 0 (transparent black, none) when the parameter does not exist.
	float K2_GetScalarParameterValue(FName ParameterName) const;
	FLinearColor K2_GetVectorParameterValue(FName ParameterName) const;
	UTexture* K2_GetTextureParameterValue(FName ParameterName) const;

	// Drops every value the instance sets, so its parent's show again.
	void ClearParameterValues();
};
