#pragma once

#include "Components/AlignedSlot.h"

// The border's content slot: its settings are the border's own (padding and
// content alignment); setting either sets both.
class UBorderSlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(UBorderSlot, UAlignedSlot)

public:
	UBorderSlot() = default;

	void SetPadding(FMargin InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);
};
