/*
 * Registers the cast, impact and linger systems, their scales and the school as properties of the
 * VFX set.
 */
#include "VandrelAbilityVfxSet.h"

#include "Niagara/NiagaraSystem.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelAbilityVfxSet, VandrelCore)
{
	using ThisClass = UVandrelAbilityVfxSet;
	// The quoted names are independent of the member pointers, so renaming a member does not
	// rename its property.
	Class.Property(TEXT("CastSystem"), &ThisClass::CastSystem, CPF_None)
	    .Property(TEXT("ImpactSystem"), &ThisClass::ImpactSystem, CPF_None)
	    .Property(TEXT("LingerSystem"), &ThisClass::LingerSystem, CPF_None)
	    .Property(TEXT("CastScale"), &ThisClass::CastScale, CPF_None)
	    .Property(TEXT("ImpactScale"), &ThisClass::ImpactScale, CPF_None)
	    .Property(TEXT("LingerScale"), &ThisClass::LingerScale, CPF_None)
	    .Property(TEXT("School"), &ThisClass::School, CPF_None);
}
