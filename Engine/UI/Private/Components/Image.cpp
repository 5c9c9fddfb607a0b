/*
 * Draws one brush, multiplied by ColorAndOpacity, and sizes itself by the brush or by an override.
 * The brush setters edit a copy and pass it to SetBrush, which compares it with the current brush
 * and picks the cheapest invalidation. Images showing a material are made volatile, so they are
 * painted anew each frame instead of from cached output.
 */
#include "Components/Image.h"

#include "Blueprint/WidgetLook.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Rendering/DrawElements.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(UImage, UMG) {}

VANDREL_WIDGET_LOOK(UImage)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Brush"), &UImage::Brush);
	FWidgetLook::Field(TEXT("ColorAndOpacity"), &UImage::ColorAndOpacity);
	FWidgetLook::Register(
	    UImage::StaticClass(), TEXT("DesiredSizeOverride"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error)
	    {
		    UImage* Image = static_cast<UImage*>(Object);
		    if (!UE::UI::ReadLookValue(Value, Image->DesiredSizeOverride, Error))
		    {
			    return false;
		    }
		    // The size is ignored unless this flag is set, so reading a value sets it, and the
		    // copy function below carries both.
		    Image->bOverride_DesiredSizeOverride = true;
		    return true;
	    },
	    [](UObject* To, const UObject* From)
	    {
		    static_cast<UImage*>(To)->DesiredSizeOverride =
		        static_cast<const UImage*>(From)->DesiredSizeOverride;
		    static_cast<UImage*>(To)->bOverride_DesiredSizeOverride =
		        static_cast<const UImage*>(From)->bOverride_DesiredSizeOverride;
	    });
}

namespace
{
// A material's parameters can change every frame without the image knowing.
bool ShowsMaterial(const FSlateBrush& Brush)
{
	return Cast<UMaterialInterface>(Brush.GetResourceObject()) != nullptr;
}
} // namespace

void UImage::SetBrush(const FSlateBrush& InBrush)
{
	if (Brush != InBrush)
	{
		// Compared before Brush is overwritten. Only a new image size needs layout; other changes
		// just repaint.
		const bool bSizeChanged = Brush.ImageSize != InBrush.ImageSize;
		Brush = InBrush;
		if (MyWidget.IsValid())
		{
			// Swapping a material for a texture drops the forced volatility again, unless
			// bIsVolatile asks for it.
			MyWidget->ForceVolatile(bIsVolatile || ShowsMaterial(Brush));
		}
		InvalidateSlate(bSizeChanged ? EInvalidateWidgetReason::Layout : EInvalidateWidgetReason::Paint);
	}
}

void UImage::SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize)
{
	FSlateBrush NewBrush = Brush;
	NewBrush.SetResourceObject(Texture);
	// A null texture clears the resource but keeps the draw type and size. With bMatchSize, a 256
	// by 128 texture sets ImageSize to 256 by 128, so SetBrush requests layout if that differs.
	if (Texture != nullptr)
	{
		NewBrush.DrawAs = ESlateBrushDrawType::Image;
		if (bMatchSize)
		{
			NewBrush.ImageSize = FVector2D(Texture->GetSizeX(), Texture->GetSizeY());
		}
	}
	SetBrush(NewBrush);
}

void UImage::SetBrushResourceObject(UObject* ResourceObject)
{
	FSlateBrush NewBrush = Brush;
	NewBrush.SetResourceObject(ResourceObject);
	SetBrush(NewBrush);
}

void UImage::SetBrushFromMaterial(UMaterialInterface* Material)
{
	SetBrushResourceObject(Material);
}

void UImage::SetBrushTintColor(FSlateColor TintColor)
{
	FSlateBrush NewBrush = Brush;
	NewBrush.TintColor = TintColor;
	SetBrush(NewBrush);
}

void UImage::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	if (ColorAndOpacity != InColorAndOpacity)
	{
		ColorAndOpacity = InColorAndOpacity;
		InvalidateSlate(EInvalidateWidgetReason::Paint);
	}
}

void UImage::SetOpacity(float InOpacity)
{
	FLinearColor Color = ColorAndOpacity;
	// Replaces the alpha and keeps the colour; the setter skips the repaint if nothing changed.
	Color.A = InOpacity;
	SetColorAndOpacity(Color);
}

void UImage::SetDesiredSizeOverride(FVector2D DesiredSize)
{
	DesiredSizeOverride = DesiredSize;
	bOverride_DesiredSizeOverride = true;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

UMaterialInstanceDynamic* UImage::GetDynamicMaterial()
{
	UMaterialInterface* Material = Cast<UMaterialInterface>(Brush.GetResourceObject());
	if (Material == nullptr)
	{
		return nullptr;
	}
	// A dynamic instance already in the brush is returned as is, so repeated calls share one
	// instance and keep its parameters.
	if (UMaterialInstanceDynamic* Dynamic = Cast<UMaterialInstanceDynamic>(Material))
	{
		return Dynamic;
	}
	UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(Material, this);
	// The new instance must go into the brush, or parameter changes made by the caller would not
	// show in this image.
	SetBrushResourceObject(Dynamic);
	return Dynamic;
}

FVector2D UImage::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return bOverride_DesiredSizeOverride ? DesiredSizeOverride : Brush.ImageSize;
}

int32 UImage::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                         const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                         int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Catches a material brush that was set before the widget existed, when SetBrush had no widget
	// to mark.
	if (MyWidget.IsValid() && ShowsMaterial(Brush) && !MyWidget->IsVolatile())
	{
		MyWidget->ForceVolatile(true);
	}
	const ESlateDrawEffect Effect =
	    bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Brush, Effect,
	                           InWidgetStyle.GetColorAndOpacityTint() * ColorAndOpacity);
	return LayerId;
}

FReply UImage::SlateOnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// A bound handler replaces the default handling, and its reply alone decides whether the click
	// is consumed.
	if (OnMouseButtonDownEvent.IsBound())
	{
		return OnMouseButtonDownEvent.Execute(MyGeometry, MouseEvent).NativeReply;
	}
	return UWidget::SlateOnMouseButtonDown(MyGeometry, MouseEvent);
}
