/*
 * Registers the ULevel class with the object system, adding no members.
 */
#include "Engine/Level.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(ULevel, Engine) {}
