#pragma once

#include "Components/PanelWidget.h"
#include "Components/ScaleBoxSlot.h"
#include "Types/SlateEnums.h"

// One child scaled to the box by its stretch rule: to fit, to fill, along
// one axis, or by a scale the user chose (UserSpecified, which also scales its
// desired size).
class UScaleBox : public UContentWidget
{
	DECLARE_VANDREL_CLASS(UScaleBox, UContentWidget)

public:
	// Layout alone: the pointer passes to what lies under it (SelfHitTestInvisible).
	UScaleBox();

	EStretch::Type Stretch = EStretch::ScaleToFit;
	EStretchDirection::Type StretchDirection = EStretchDirection::Both;
	float UserSpecifiedScale = 1.0f;

	void SetStretch(EStretch::Type InStretch);
	void SetStretchDirection(EStretchDirection::Type InStretchDirection);
	void SetUserSpecifiedScale(float InUserSpecifiedScale);
	// The scale the last arrangement used.
	float GetLastScale() const { return LastScale; }

	FName GetSlateTypeName() const override { return FName(TEXT("SScaleBox")); }

protected:
	UClass* GetSlotClass() const override { return UScaleBoxSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	float ScaleFor(const FVector2D& Allotted, const FVector2D& Desired) const;
	mutable float LastScale = 1.0f;
};
