/*
 * Registers UDamageType with the object system and declares no properties for it.
 */
#include "GameFramework/DamageType.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UDamageType, Engine) {}
