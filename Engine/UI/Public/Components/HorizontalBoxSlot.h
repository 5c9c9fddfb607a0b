/*
 * Gives horizontal box children their own slot type, adding no settings.
 */
#pragma once

#include "Components/AlignedSlot.h"

class UHorizontalBoxSlot : public UBoxSlot
{
	DECLARE_VANDREL_CLASS(UHorizontalBoxSlot, UBoxSlot)

public:
	UHorizontalBoxSlot() = default;
};
