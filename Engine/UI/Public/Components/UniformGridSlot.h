/*
 * Places a UUniformGridPanel child by row and column, both 0 unless set.
 */
#pragma once

#include "Components/AlignedSlot.h"

class UUniformGridSlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(UUniformGridSlot, UAlignedSlot)

public:
	UUniformGridSlot();

	int32 Row = 0;
	int32 Column = 0;

	void SetRow(int32 InRow);
	void SetColumn(int32 InColumn);
};
