#pragma once

#include "Components/PrimitiveComponent.h"

// The base of the simple collision shapes. Shapes start with the
// OverlapAllDynamic profile; walls and floors set a blocking one.
class UShapeComponent : public UPrimitiveComponent
{
	DECLARE_VANDREL_CLASS(UShapeComponent, UPrimitiveComponent)

public:
	UShapeComponent();
};
