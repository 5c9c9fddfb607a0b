#pragma once

#include "Components/PrimitiveComponent.h"
#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "Math/Vector.h"

class UMaterialInterface;
class UMaterialInstanceDynamic;

// Per-primitive floats a material can read (index for index).
struct FCustomPrimitiveData
{
	TArray<float> Data;
};

// A primitive that wears a mesh and its materials. Each slot shows its
// override material when one is set, else the mesh's own. Nothing is drawn:
// the component keeps what each slot wears and the parameters set on it.
class UMeshComponent : public UPrimitiveComponent
{
	DECLARE_VANDREL_CLASS(UMeshComponent, UPrimitiveComponent)

public:
	UMeshComponent() = default;

	// Materials set on the component, slot for slot (null: the mesh's own).
	TArray<UMaterialInterface*> OverrideMaterials;
	// The component asks for every texture mip to stay resident.
	bool bForceMipStreaming = false;
	FCustomPrimitiveData CustomPrimitiveData;

	// The number of slots: the mesh's, or more when overrides go further.
	virtual int32 GetNumMaterials() const;
	// What the slot wears; null for an empty slot or an index out of range.
	virtual UMaterialInterface* GetMaterial(int32 ElementIndex) const;
	// A negative index is ignored. The material taken off stays as it is.
	virtual void SetMaterial(int32 ElementIndex, UMaterialInterface* Material);
	TArray<UMaterialInterface*> GetMaterials() const;
	// Drops every override, so each slot wears the mesh's material again.
	// Dynamic instances the component made and no slot wears any more are
	// marked as garbage (gone at the next collection).
	void EmptyOverrideMaterials();

	// The slot's dynamic instance: the one it wears, or a new one over
	// SourceMaterial (the slot's material when null) that the slot then wears.
	// Null when there is nothing to make an instance of.
	UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 ElementIndex,
	                                                        UMaterialInterface* SourceMaterial = nullptr,
	                                                        FName OptionalName = NAME_None);
	UMaterialInstanceDynamic* CreateAndSetMaterialInstanceDynamic(int32 ElementIndex)
	{
		return CreateDynamicMaterialInstance(ElementIndex);
	}
	// Sets the parameter on a dynamic instance in every slot that wears a
	// material (made as above where the slot wears none yet); empty slots stay
	// empty. A vector becomes a colour with alpha 1.
	void SetScalarParameterValueOnMaterials(FName ParameterName, float ParameterValue);
	void SetVectorParameterValueOnMaterials(FName ParameterName, const FVector& ParameterValue);

	// Grows the data with zeros up to DataIndex; a negative index is ignored.
	void SetCustomPrimitiveDataFloat(int32 DataIndex, float Value);
	const FCustomPrimitiveData& GetCustomPrimitiveData() const { return CustomPrimitiveData; }

protected:
	void ReleaseDroppedInstance(UMaterialInterface* Dropped);
	// The mesh's own slots.
	virtual int32 GetMeshMaterialCount() const { return 0; }
	virtual UMaterialInterface* GetMeshMaterial(int32 ElementIndex) const { return nullptr; }
};
