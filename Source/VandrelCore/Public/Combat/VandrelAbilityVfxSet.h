#pragma once

// The effects of one ability, named by its content row's vfx_ref: a system
// drawn on the caster as it casts, one where the ability lands and one that
// lingers while its effect lasts, each with its scale, and the school the set
// belongs to. Any system may be missing; that piece then draws nothing.

#include "CoreTypes.h"
#include "Engine/DataAsset.h"
#include "UObject/NameTypes.h"

class UNiagaraSystem;

class UVandrelAbilityVfxSet : public UPrimaryDataAsset
{
	DECLARE_VANDREL_CLASS(UVandrelAbilityVfxSet, UPrimaryDataAsset)

public:
	UVandrelAbilityVfxSet() = default;

	UNiagaraSystem* CastSystem = nullptr;
	UNiagaraSystem* ImpactSystem = nullptr;
	UNiagaraSystem* LingerSystem = nullptr;
	float CastScale = 1.0f;
	float ImpactScale = 1.0f;
	float LingerScale = 1.0f;
	FName School;
};
