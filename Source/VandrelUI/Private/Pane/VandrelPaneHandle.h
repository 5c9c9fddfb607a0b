#pragma once

// The relay of one worn-item cell or stat row of the character pane. Its
// functions are bound by name to the cell's or row's hover and unhover.

#include "UObject/NameTypes.h"
#include "UObject/Object.h"

class UVandrelCharacterWidget;

class UVandrelPaneHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelPaneHandle, UObject)

public:
	UVandrelPaneHandle() = default;

	UVandrelCharacterWidget* Owner = nullptr;
	// The cell number 0 to 17 of a cell's handle; -1 for a stat row or the item level.
	int32 Index = -1;
	// The stat key of a stat row's handle ("__item_level" for the item level's).
	FName StatName;

	void HandleHovered();
	void HandleUnhovered();
};
