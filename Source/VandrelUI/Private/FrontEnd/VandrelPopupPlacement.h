#pragma once

// Where a popup card goes: beside its anchor, pulled back inside the viewport.
// Every pointer card of the windows is placed by this one rule. Pure.

#include "Math/Vector2D.h"

namespace VandrelUI
{
// Per axis: max(0, min(ViewportSize - PopupSize, Anchor + Offset)). The
// minimum comes first, so a popup larger than the viewport starts at 0.
// Everything in the same (viewport) pixels.
FVector2D ClampPopupPosition(const FVector2D& Anchor, const FVector2D& PopupSize,
                             const FVector2D& ViewportSize, float Offset);
} // namespace VandrelUI
