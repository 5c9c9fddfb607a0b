#pragma once

#include "UObject/Object.h"

// The base of widgets and their slots.
class UVisual : public UObject
{
	DECLARE_VANDREL_CLASS(UVisual, UObject)

public:
	UVisual() = default;
	// Drops the Slate widgets this object made (and, with bReleaseChildren, its children's).
	virtual void ReleaseSlateResources(bool bReleaseChildren) {}
};
