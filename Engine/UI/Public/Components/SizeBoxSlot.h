/*
 * Gives USizeBox a slot class of its own; all behaviour is inherited from UAlignedSlot.
 */
#pragma once

#include "Components/AlignedSlot.h"

class USizeBoxSlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(USizeBoxSlot, UAlignedSlot)

public:
	USizeBoxSlot() = default;
};
