/*
 * Slots of a UScrollBox, adding nothing to the aligned slot but their own class.
 */
#pragma once

#include "Components/AlignedSlot.h"

class UScrollBoxSlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(UScrollBoxSlot, UAlignedSlot)

public:
	UScrollBoxSlot() = default;
};
