#pragma once

// The relay of one drawn bag cell: its window and the slot it stands for.
// Its functions are bound by name to the cell's hover and unhover.

#include "UObject/Object.h"

class UVandrelBagWidget;

class UVandrelBagHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelBagHandle, UObject)

public:
	UVandrelBagHandle() = default;

	UVandrelBagWidget* Owner = nullptr;
	int32 SlotIndex = -1; // -1: no slot

	void HandleHovered();
	void HandleUnhovered();
};
