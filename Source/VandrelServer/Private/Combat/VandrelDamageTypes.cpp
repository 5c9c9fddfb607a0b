/*
 * Defines the three damage classes, which differ by class alone.
 */
#include "VandrelDamageTypes.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelBasicAttackDamage, VandrelServer) {}
IMPLEMENT_VANDREL_CLASS(UVandrelAbilityDamage, VandrelServer) {}
IMPLEMENT_VANDREL_CLASS(UVandrelCreatureAttackDamage, VandrelServer) {}
