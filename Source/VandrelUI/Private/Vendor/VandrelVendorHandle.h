#pragma once

// One drawn counter row's click relay: a shelf or a bag stack, by index.

#include "UObject/Object.h"

class UVandrelVendorWidget;

class UVandrelVendorHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelVendorHandle, UObject)

public:
	UVandrelVendorHandle() = default;

	UVandrelVendorWidget* Owner = nullptr;
	bool bShelf = true; // else a bag stack
	int32 Index = -1;

	// Selects (bShelf, Index) on the owner; nothing without one.
	void HandleClicked();
};
