/*
 * AddChildToVerticalBox casts to this class, so UVerticalBox's GetSlotClass must keep returning
 * it.
 */
#pragma once

#include "Components/AlignedSlot.h"

class UVerticalBoxSlot : public UBoxSlot
{
	DECLARE_VANDREL_CLASS(UVerticalBoxSlot, UBoxSlot)

public:
	UVerticalBoxSlot() = default;
};
