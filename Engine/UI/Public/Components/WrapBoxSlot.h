#pragma once

#include "Components/AlignedSlot.h"

class UWrapBoxSlot : public UAlignedSlot
{
	DECLARE_VANDREL_CLASS(UWrapBoxSlot, UAlignedSlot)

public:
	UWrapBoxSlot() = default;

	// The child takes what is left of its line.
	bool bFillEmptySpace = false;
	// With a fill, the line's remaining space when it is at most this fraction of the line.
	float FillSpanWhenLessThan = 0.0f;
	// The child starts a new line.
	bool bForceNewLine = false;

	void SetFillEmptySpace(bool InbFillEmptySpace);
	void SetFillSpanWhenLessThan(float InFillSpanWhenLessThan);
	void SetNewLine(bool InForceNewLine);
};
