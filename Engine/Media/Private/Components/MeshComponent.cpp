/*
 * Decides which material each slot of a mesh shows: an override held here wins over the mesh's own
 * material. The parameter setters go through CreateDynamicMaterialInstance, which gives a slot an
 * instance with this component as its outer and stores it as an override. EmptyOverrideMaterials
 * removes the overrides and marks the component's own instances as garbage.
 */
#include "Components/MeshComponent.h"

#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"

#include <algorithm>
#include <utility>

IMPLEMENT_VANDREL_CLASS(UMeshComponent, Engine)
{
	Class.Abstract();
}

int32 UMeshComponent::GetNumMaterials() const
{
	// Overrides may reach past the mesh's own slots, and those slots count too.
	return std::max(GetMeshMaterialCount(), OverrideMaterials.Num());
}

UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
	if (OverrideMaterials.IsValidIndex(ElementIndex) && OverrideMaterials[ElementIndex] != nullptr)
	{
		return OverrideMaterials[ElementIndex];
	}
	return ElementIndex >= 0 && ElementIndex < GetMeshMaterialCount() ? GetMeshMaterial(ElementIndex)
	                                                                  : nullptr;
}

void UMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
	if (ElementIndex < 0)
	{
		return;
	}
	// Pads with null, which GetMaterial reads as no override: setting slot 2 on an empty list
	// leaves slots 0 and 1 to the mesh.
	while (OverrideMaterials.Num() <= ElementIndex)
	{
		OverrideMaterials.Add(nullptr);
	}
	OverrideMaterials[ElementIndex] = Material;
}

void UMeshComponent::ReleaseDroppedInstance(UMaterialInterface* Dropped)
{
	// Dropping every override is how a body is dressed anew; the dynamic
	// instances the component made for the old dress would otherwise stay
	// behind as its inner objects, one set per dress. A single slot swapped
	// (a flash that paints a body and puts its materials back) keeps them.
	UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Dropped);
	// An instance with another outer, or one still worn in some slot, is kept.
	if (Instance == nullptr || Instance->GetOuter() != this || OverrideMaterials.Contains(Dropped))
	{
		return;
	}
	Instance->MarkAsGarbage();
}

TArray<UMaterialInterface*> UMeshComponent::GetMaterials() const
{
	TArray<UMaterialInterface*> Materials;
	for (int32 Index = 0; Index < GetNumMaterials(); ++Index)
	{
		Materials.Add(GetMaterial(Index));
	}
	return Materials;
}

void UMeshComponent::EmptyOverrideMaterials()
{
	// The member must be empty before the loop, because ReleaseDroppedInstance keeps whatever
	// OverrideMaterials still contains.
	const TArray<UMaterialInterface*> Dropped = std::move(OverrideMaterials);
	OverrideMaterials.Empty();
	for (UMaterialInterface* Material : Dropped)
	{
		ReleaseDroppedInstance(Material);
	}
}

UMaterialInstanceDynamic* UMeshComponent::CreateDynamicMaterialInstance(int32 ElementIndex,
                                                                        UMaterialInterface* SourceMaterial,
                                                                        FName OptionalName)
{
	if (ElementIndex < 0)
	{
		return nullptr;
	}
	UMaterialInterface* Worn = GetMaterial(ElementIndex);
	if (SourceMaterial == nullptr)
	{
		// With no source given, a dynamic instance already in the slot is reused, so repeated
		// parameter calls keep earlier values and do not pile up instances.
		if (UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Worn))
		{
			return Existing;
		}
		SourceMaterial = Worn;
	}
	if (SourceMaterial == nullptr)
	{
		return nullptr;
	}
	// The outer given here is what ReleaseDroppedInstance later checks to tell the component's own
	// instances from others.
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(SourceMaterial, this, OptionalName);
	SetMaterial(ElementIndex, Instance);
	return Instance;
}

void UMeshComponent::SetScalarParameterValueOnMaterials(FName ParameterName, float ParameterValue)
{
	for (int32 Index = 0; Index < GetNumMaterials(); ++Index)
	{
		// Null for a slot that shows no material, which is skipped.
		if (UMaterialInstanceDynamic* Instance = CreateDynamicMaterialInstance(Index))
		{
			Instance->SetScalarParameterValue(ParameterName, ParameterValue);
		}
	}
}

void UMeshComponent::SetVectorParameterValueOnMaterials(FName ParameterName, const FVector& ParameterValue)
{
	// A vector has no alpha, so it is set to 1.
	const FLinearColor Colour(static_cast<float>(ParameterValue.X), static_cast<float>(ParameterValue.Y),
	                          static_cast<float>(ParameterValue.Z), 1.0f);
	for (int32 Index = 0; Index < GetNumMaterials(); ++Index)
	{
		if (UMaterialInstanceDynamic* Instance = CreateDynamicMaterialInstance(Index))
		{
			Instance->SetVectorParameterValue(ParameterName, Colour);
		}
	}
}

void UMeshComponent::SetCustomPrimitiveDataFloat(int32 DataIndex, float Value)
{
	if (DataIndex < 0)
	{
		return;
	}
	// Gaps are filled with zero: index 3 on an empty list makes four entries.
	while (CustomPrimitiveData.Data.Num() <= DataIndex)
	{
		CustomPrimitiveData.Data.Add(0.0f);
	}
	CustomPrimitiveData.Data[DataIndex] = Value;
}
