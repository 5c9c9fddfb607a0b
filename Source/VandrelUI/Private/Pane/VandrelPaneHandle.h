#pragma once

// The relay of one worn-item cell or stat row of the character pane. Its
// functions are bound by name to the cell's or row's hover and unhover.

#include "UObject/Object.h"

class UVandrelCharacterWidget;

class UVandrelPaneHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelPaneHandle, UObject)

public:
	UVandrelPaneHandle() = default;

	UVandrelCharacterWidget* Owner = nullptr;
	// What it relays (a cell or a stat row); -1: nothing. Not reflected.
	int32 Index = -1;

	void HandleHovered();
	void HandleUnhovered();
};
