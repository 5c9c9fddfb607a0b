#pragma once

// The vertical and horizontal boxes share one layout, along their own axis.

#include "Components/AlignedSlot.h"
#include "Components/PanelWidget.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/Geometry.h"

namespace UE::Slate::Layout
{
FVector2D BoxDesiredSize(const TArray<UPanelSlot*>& Slots, bool bVertical);
void ArrangeBox(const TArray<UPanelSlot*>& Slots, bool bVertical, const FGeometry& AllottedGeometry,
                FArrangedChildren& ArrangedChildren);
} // namespace UE::Slate::Layout
