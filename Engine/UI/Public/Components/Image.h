#pragma once

#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Styling/SlateBrush.h"

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UTexture;
class UTexture2D;

// A brush at its image size (or the desired size override), tinted by ColorAndOpacity.
class UImage : public UWidget
{
	DECLARE_VANDREL_CLASS(UImage, UWidget)

public:
	UImage() = default;

	FSlateBrush Brush;
	FLinearColor ColorAndOpacity = FLinearColor::White;
	FVector2D DesiredSizeOverride = FVector2D::ZeroVector;
	bool bOverride_DesiredSizeOverride = false;

	void SetBrush(const FSlateBrush& InBrush);
	const FSlateBrush& GetBrush() const { return Brush; }
	// The texture as the brush's picture; with bMatchSize the brush takes its size.
	void SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize = false);
	void SetBrushResourceObject(UObject* ResourceObject);
	void SetBrushFromMaterial(UMaterialInterface* Material);
	void SetBrushTintColor(FSlateColor TintColor);
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	FLinearColor GetColorAndOpacity() const { return ColorAndOpacity; }
	void SetOpacity(float InOpacity);
	void SetDesiredSizeOverride(FVector2D DesiredSize);
	// A dynamic instance of the brush's material (made once and put in the
	// brush); null when the brush holds no material.
	UMaterialInstanceDynamic* GetDynamicMaterial();

	// A mouse press on the image, bound by name (BindUFunction); its reply is
	// the image's. Unbound, the press goes on as if the image were not there.
	FOnPointerEvent OnMouseButtonDownEvent;

	FName GetSlateTypeName() const override { return FName(TEXT("SImage")); }

protected:
	FVector2D SlateComputeDesiredSize(float LayoutScaleMultiplier) const override;
	FReply SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	int32 SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
	                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
	                 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
};
