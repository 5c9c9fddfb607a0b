/*
 * Creates material instances at run time and offers getters that return a value directly instead
 * of a success flag. The reads themselves go through the parent chain as for any material
 * instance.
 */
#include "Materials/MaterialInstanceDynamic.h"

#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UMaterialInstanceDynamic, Engine) {}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial,
                                                           UObject* InOuter, FName Name)
{
	// The transient flag keeps the instance out of saved packages.
	UMaterialInstanceDynamic* Instance = NewObject<UMaterialInstanceDynamic>(
	    InOuter, UMaterialInstanceDynamic::StaticClass(), Name, RF_Transient);
	// The parent is not checked; with a null one the chain has no base material, so the getters
	// below return zero or null.
	Instance->Parent = ParentMaterial;
	return Instance;
}

// A result of 0 may be a real value or a failed read; use GetScalarParameterValue to tell them
// apart.
float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName ParameterName) const
{
	float Value = 0.0f;
	return GetScalarParameterValue(ParameterName, Value) ? Value : 0.0f;
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName ParameterName) const
{
	FLinearColor Value(0.0f, 0.0f, 0.0f, 0.0f);
	return GetVectorParameterValue(ParameterName, Value) ? Value : FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

UTexture* UMaterialInstanceDynamic::K2_GetTextureParameterValue(FName ParameterName) const
{
	UTexture* Value = nullptr;
	return GetTextureParameterValue(ParameterName, Value) ? Value : nullptr;
}

// Drops this instance's own values but keeps Parent, so reads fall back to the values further up
// the chain.
void UMaterialInstanceDynamic::ClearParameterValues()
{
	ScalarParameterValues.Empty();
	VectorParameterValues.Empty();
	TextureParameterValues.Empty();
}
