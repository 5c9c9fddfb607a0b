#pragma once

// One drawn loot row's click and hover relay: its owner and the row's place
// in the window's rows (not its drawing position).

#include "UObject/Object.h"

class UVandrelLootWidget;

class UVandrelLootHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelLootHandle, UObject)

public:
	UVandrelLootHandle() = default;

	UVandrelLootWidget* Owner = nullptr;
	int32 Index = -1;

	// A click takes the row; with either Shift key held it takes everything.
	void HandleClicked();
	void HandleHovered();
	void HandleUnhovered();
};
