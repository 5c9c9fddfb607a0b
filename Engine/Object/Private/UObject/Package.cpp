/*
 * Implements the UPackage class for CoreUObject, with an empty body.
 */
#include "UObject/Package.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UPackage, CoreUObject) {}
