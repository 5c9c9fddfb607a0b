#pragma once

// The named parameters a material instance overrides, as the engine's
// parameter arrays hold them (read in array order).

#include "Math/Color.h"
#include "UObject/NameTypes.h"

class UTexture;

struct FMaterialParameterInfo
{
	FName Name;

	FMaterialParameterInfo() = default;
	FMaterialParameterInfo(FName InName) : Name(InName) {}
	FMaterialParameterInfo(const TCHAR* InName) : Name(InName) {}
	bool operator==(const FMaterialParameterInfo& Other) const { return Name == Other.Name; }
};
using FHashedMaterialParameterInfo = FMaterialParameterInfo;

struct FScalarParameterValue
{
	FMaterialParameterInfo ParameterInfo;
	float ParameterValue = 0.0f;
};

struct FVectorParameterValue
{
	FMaterialParameterInfo ParameterInfo;
	FLinearColor ParameterValue = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
};

struct FTextureParameterValue
{
	FMaterialParameterInfo ParameterInfo;
	UTexture* ParameterValue = nullptr;
};
