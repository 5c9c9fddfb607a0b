/*
 * Works out each axis on its own, so a clamp on one leaves the other alone.
 */
#include "VandrelPopupPlacement.h"

#include <algorithm>

namespace
{
double ClampAxis(double Anchor, double Popup, double Viewport, double Offset)
{
	// Anchor 1900, popup 200, viewport 1920 and offset 16 give min(1720, 1916) = 1720.
	return std::max(0.0, std::min(Viewport - Popup, Anchor + Offset));
}
} // namespace

namespace VandrelUI
{
FVector2D ClampPopupPosition(const FVector2D& Anchor, const FVector2D& PopupSize,
                             const FVector2D& ViewportSize, float Offset)
{
	return FVector2D(ClampAxis(Anchor.X, PopupSize.X, ViewportSize.X, Offset),
	                 ClampAxis(Anchor.Y, PopupSize.Y, ViewportSize.Y, Offset));
}
} // namespace VandrelUI
