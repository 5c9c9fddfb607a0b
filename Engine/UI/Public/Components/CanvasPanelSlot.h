#pragma once

#include "Components/PanelSlot.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/Anchors.h"

// Where a child of a canvas sits: anchors in the canvas, offsets from them (the
// position and size for a point anchor, the margins for a stretch), the
// child's own point that the position names (alignment), and its z-order.
struct FAnchorData
{
	FMargin Offsets = FMargin(0.0f, 0.0f, 100.0f, 30.0f);
	FAnchors Anchors;
	FVector2D Alignment = FVector2D::ZeroVector;
};

class UCanvasPanelSlot : public UPanelSlot
{
	DECLARE_VANDREL_CLASS(UCanvasPanelSlot, UPanelSlot)

public:
	UCanvasPanelSlot() = default;

	FAnchorData LayoutData;
	// The child's desired size instead of the offsets' size.
	bool bAutoSize = false;
	int32 ZOrder = 0;

	void SetLayout(const FAnchorData& InLayoutData);
	const FAnchorData& GetLayout() const { return LayoutData; }
	void SetPosition(FVector2D InPosition);
	FVector2D GetPosition() const { return FVector2D(LayoutData.Offsets.Left, LayoutData.Offsets.Top); }
	void SetSize(FVector2D InSize);
	FVector2D GetSize() const { return FVector2D(LayoutData.Offsets.Right, LayoutData.Offsets.Bottom); }
	void SetOffsets(FMargin InOffset);
	FMargin GetOffsets() const { return LayoutData.Offsets; }
	void SetAnchors(FAnchors InAnchors);
	FAnchors GetAnchors() const { return LayoutData.Anchors; }
	void SetAlignment(FVector2D InAlignment);
	FVector2D GetAlignment() const { return LayoutData.Alignment; }
	void SetAutoSize(bool InbAutoSize);
	bool GetAutoSize() const { return bAutoSize; }
	void SetZOrder(int32 InZOrder);
	int32 GetZOrder() const { return ZOrder; }
};
