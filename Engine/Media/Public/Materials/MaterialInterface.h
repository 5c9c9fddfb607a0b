#pragma once

#include "Materials/MaterialParameters.h"
#include "UObject/Object.h"

class UMaterial;

// Anything a mesh slot can wear: a base material or an instance over one.
// Parameter reads answer what the material would draw with: an instance's own
// value, else its parent's, down to the base material's default. A name the
// base material does not declare reads as false, even when an instance holds
// a value for it.
class UMaterialInterface : public UObject
{
	DECLARE_VANDREL_CLASS(UMaterialInterface, UObject)

public:
	UMaterialInterface() = default;

	// The base material at the end of the parent chain, or null when the chain
	// ends without one (or loops).
	virtual UMaterial* GetMaterial() { return nullptr; }
	const UMaterial* GetMaterial() const { return const_cast<UMaterialInterface*>(this)->GetMaterial(); }
	UMaterial* GetBaseMaterial() { return GetMaterial(); }

	// False, with Out untouched, when the parameter does not exist.
	// bOveriddenOnly answers only values an instance in the chain sets.
	virtual bool GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue,
	                                     bool bOveriddenOnly = false) const
	{
		return false;
	}
	virtual bool GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo,
	                                     FLinearColor& OutValue, bool bOveriddenOnly = false) const
	{
		return false;
	}
	virtual bool GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo,
	                                      UTexture*& OutValue, bool bOveriddenOnly = false) const
	{
		return false;
	}
};
