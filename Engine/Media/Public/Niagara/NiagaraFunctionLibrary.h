#pragma once

#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Niagara/NiagaraComponent.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"

class USceneComponent;
class UNiagaraSystem;

namespace EAttachLocation
{
enum Type : uint8
{
	// Location and Rotation are offsets from the attach point.
	KeepRelativeOffset,
	// Location and Rotation are in world space.
	KeepWorldPosition,
	// The component sits at the attach point, offset by Location and Rotation.
	SnapToTarget,
	// As SnapToTarget, and Scale is relative to the attach point's scale too.
	SnapToTargetIncludingScale,
};
}

// Spawning effects.
class UNiagaraFunctionLibrary : public UObject
{
	DECLARE_VANDREL_CLASS(UNiagaraFunctionLibrary, UObject)

public:
	// A new effect component for SystemTemplate in the actor that owns
	// AttachToComponent, attached to it at AttachPointName (a socket or bone, or
	// None), registered and, with bAutoActivate, active. Null for a null system
	// or attach component, or in a world that draws nothing (a dedicated server).
	// bPreCullCheck has nothing to cull here.
	static UNiagaraComponent* SpawnSystemAttached(UNiagaraSystem* SystemTemplate,
	                                              USceneComponent* AttachToComponent, FName AttachPointName,
	                                              FVector Location, FRotator Rotation, FVector Scale,
	                                              EAttachLocation::Type LocationType, bool bAutoDestroy,
	                                              ENCPoolMethod PoolingMethod, bool bAutoActivate = true,
	                                              bool bPreCullCheck = true);
};
