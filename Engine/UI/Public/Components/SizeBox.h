#pragma once

#include "Components/PanelWidget.h"
#include "Components/SizeBoxSlot.h"

// One child at a size of the box's choosing: the overrides, when set, are the
// box's desired width and height; otherwise the child's (plus padding) kept
// within the minimum and maximum desired sizes.
class USizeBox : public UContentWidget
{
	DECLARE_VANDREL_CLASS(USizeBox, UContentWidget)

public:
	// Layout alone: the pointer passes to what lies under it (SelfHitTestInvisible).
	USizeBox();

	float WidthOverride = 0.0f;
	float HeightOverride = 0.0f;
	float MinDesiredWidth = 0.0f;
	float MinDesiredHeight = 0.0f;
	float MaxDesiredWidth = 0.0f;
	float MaxDesiredHeight = 0.0f;
	bool bOverride_WidthOverride = false;
	bool bOverride_HeightOverride = false;
	bool bOverride_MinDesiredWidth = false;
	bool bOverride_MinDesiredHeight = false;
	bool bOverride_MaxDesiredWidth = false;
	bool bOverride_MaxDesiredHeight = false;

	void SetWidthOverride(float InWidthOverride);
	void ClearWidthOverride();
	float GetWidthOverride() const { return WidthOverride; }
	void SetHeightOverride(float InHeightOverride);
	void ClearHeightOverride();
	float GetHeightOverride() const { return HeightOverride; }
	void SetMinDesiredWidth(float InMinDesiredWidth);
	void ClearMinDesiredWidth();
	void SetMinDesiredHeight(float InMinDesiredHeight);
	void ClearMinDesiredHeight();
	void SetMaxDesiredWidth(float InMaxDesiredWidth);
	void ClearMaxDesiredWidth();
	void SetMaxDesiredHeight(float InMaxDesiredHeight);
	void ClearMaxDesiredHeight();

	FName GetSlateTypeName() const override { return FName(TEXT("SBox")); }

protected:
	UClass* GetSlotClass() const override { return USizeBoxSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};
