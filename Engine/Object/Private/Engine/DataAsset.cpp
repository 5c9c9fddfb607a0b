/*
 * Registers the two data asset base classes, both marked abstract.
 */
#include "Engine/DataAsset.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UDataAsset, Engine)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UPrimaryDataAsset, Engine)
{
	Class.Abstract();
}
