#pragma once

#include "Components/Visual.h"
#include "UObject/Casts.h"

class UPanelWidget;
class UWidget;

// Where a child sits in its panel: each panel has its own slot class with the
// layout settings of that panel (padding, alignment, anchors, ...).
class UPanelSlot : public UVisual
{
	DECLARE_VANDREL_CLASS(UPanelSlot, UVisual)

public:
	UPanelSlot() = default;

	UPanelWidget* Parent = nullptr;
	UWidget* Content = nullptr;

	// The slot's settings changed: its panel lays out again.
	void InvalidateParentLayout() const;
};
