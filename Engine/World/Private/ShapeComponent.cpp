/*
 * Starts a shape component out with the OverlapAllDynamic collision profile.
 */
#include "Components/ShapeComponent.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UShapeComponent, Engine) {}

UShapeComponent::UShapeComponent()
{
	SetCollisionProfileName(FName("OverlapAllDynamic"));
}
