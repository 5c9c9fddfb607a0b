/*
 * Defines the base material, which declares parameters and their default values. Each kind of
 * parameter uses two parallel arrays, names and defaults, where index i in one belongs to index i
 * in the other. A lookup finds the name and reads the default at that index; material instances
 * rely on its result to learn whether a parameter exists.
 */
#include "Materials/Material.h"

#include "Engine/Texture.h"
#include "Materials/MaterialInstanceConstant.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UMaterialInterface, Engine)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UMaterial, Engine)
{
	// Reordering or removing an entry in a name array requires the same change in its defaults
	// array, or later names read the wrong values.
	Class.Property(TEXT("ScalarParameterNames"), &UMaterial::ScalarParameterNames, CPF_None)
	    .Property(TEXT("VectorParameterNames"), &UMaterial::VectorParameterNames, CPF_None)
	    .Property(TEXT("TextureParameterNames"), &UMaterial::TextureParameterNames, CPF_None)
	    .Property(TEXT("ScalarParameterDefaults"), &UMaterial::ScalarParameterDefaults, CPF_None)
	    .Property(TEXT("VectorParameterDefaults"), &UMaterial::VectorParameterDefaults, CPF_None)
	    .Property(TEXT("TextureParameterDefaults"), &UMaterial::TextureParameterDefaults, CPF_None);
}

// A base material holds no values of its own: an "overridden only" read finds nothing.
bool UMaterial::GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue,
                                        bool bOveriddenOnly) const
{
	const int32 Index = bOveriddenOnly ? INDEX_NONE : ScalarParameterNames.Find(ParameterInfo.Name);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// A declared name without a default still counts as found. With names A, B and the single
	// default 0.5, B gives true and 0. For an undeclared name OutValue is left untouched.
	OutValue = ScalarParameterDefaults.IsValidIndex(Index) ? ScalarParameterDefaults[Index] : 0.0f;
	return true;
}

bool UMaterial::GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo,
                                        FLinearColor& OutValue, bool bOveriddenOnly) const
{
	const int32 Index = bOveriddenOnly ? INDEX_NONE : VectorParameterNames.Find(ParameterInfo.Name);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// The fallback has zero alpha too, not opaque black.
	OutValue = VectorParameterDefaults.IsValidIndex(Index) ? VectorParameterDefaults[Index]
	                                                       : FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	return true;
}

bool UMaterial::GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo,
                                         UTexture*& OutValue, bool bOveriddenOnly) const
{
	const int32 Index = bOveriddenOnly ? INDEX_NONE : TextureParameterNames.Find(ParameterInfo.Name);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// True with a null texture means the parameter is declared but has no default texture; false
	// means it is not declared.
	OutValue = TextureParameterDefaults.IsValidIndex(Index) ? TextureParameterDefaults[Index] : nullptr;
	return true;
}
