#pragma once

#include "Components/PanelWidget.h"
#include "Components/WrapBoxSlot.h"
#include "Templates/Pair.h"
#include "Types/SlateEnums.h"

// Children in lines along its orientation, a new line starting where the next
// child would pass the wrap size (the explicit one, else the allotted width).
class UWrapBox : public UPanelWidget
{
	DECLARE_VANDREL_CLASS(UWrapBox, UPanelWidget)

public:
	// Layout alone: the pointer passes to what lies under it (SelfHitTestInvisible).
	UWrapBox();

	// Space between children, across and along the lines.
	FVector2D InnerSlotPadding = FVector2D::ZeroVector;
	float WrapSize = 500.0f;
	bool bExplicitWrapSize = false;
	EOrientation Orientation = Orient_Horizontal;
	EHorizontalAlignment HorizontalAlignment = HAlign_Left;

	UWrapBoxSlot* AddChildToWrapBox(UWidget* Content) { return Cast<UWrapBoxSlot>(AddChild(Content)); }
	void SetInnerSlotPadding(FVector2D InPadding);
	FName GetSlateTypeName() const override { return FName(TEXT("SWrapBox")); }

protected:
	UClass* GetSlotClass() const override { return UWrapBoxSlot::StaticClass(); }
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void SlateArrangeChildren(const FGeometry& AllottedGeometry,
	                          FArrangedChildren& ArrangedChildren) const override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	// Places the children along lines of Length; OutPlaces gets one box per child.
	FVector2D Flow(float Length, TArray<TPair<FVector2D, FVector2D>>* OutPlaces) const;
	mutable float LastAllottedLength = 0.0f;
};
