/*
 * Slot type UButton names for its child, adding no settings.
 */
#pragma once

#include "Components/AlignedSlot.h"

class UButtonSlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(UButtonSlot, UAlignedSlot)

public:
	UButtonSlot();
};
