/*
 * Slot type of overlay children, with no fields beyond UAlignedSlot's.
 */
#pragma once

#include "Components/AlignedSlot.h"

class UOverlaySlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(UOverlaySlot, UAlignedSlot)

public:
	UOverlaySlot();
};
