/*
 * The slot class UScaleBox names for its one child, an aligned slot with its own constructor.
 */
#pragma once

#include "Components/AlignedSlot.h"

class UScaleBoxSlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(UScaleBoxSlot, UAlignedSlot)

public:
	UScaleBoxSlot();
};
