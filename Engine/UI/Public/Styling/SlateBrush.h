#pragma once

#include "Layout/Margin.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Styling/SlateColor.h"
#include "UObject/Object.h"

// How a brush fills its box.
namespace ESlateBrushDrawType
{
enum Type : uint8
{
	// Draws nothing.
	NoDrawType,
	// The picture (or the tint alone) stretched over the box, its Margin as fixed edges.
	Box,
	// Only the edges given by Margin.
	Border,
	// The picture (or the tint alone) stretched over the box.
	Image,
	// A box with rounded corners and an optional outline (OutlineSettings).
	RoundedBox,
};
}

// How the corners of a rounded box are measured.
namespace ESlateBrushRoundingType
{
enum Type : uint8
{
	FixedRadius,
	HalfHeightRadius,
};
}

struct FSlateBrushOutlineSettings
{
	// Top left, top right, bottom right, bottom left, in layout units.
	FLinearColor CornerRadii = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	FSlateColor Color = FSlateColor(FLinearColor::Transparent);
	float Width = 0.0f;
	ESlateBrushRoundingType::Type RoundingType = ESlateBrushRoundingType::HalfHeightRadius;

	bool operator==(const FSlateBrushOutlineSettings& Other) const
	{
		return CornerRadii == Other.CornerRadii && Color == Other.Color && Width == Other.Width &&
		       RoundingType == Other.RoundingType;
	}
};

// What a box, image or border is painted with: a tint, an optional picture (a
// texture, a render target or a material; the resource object) and a shape.
// Brushes are values: copying one copies its look.
struct FSlateBrush
{
	FSlateBrush() = default;

	// The size a widget showing this brush asks for, in layout units.
	FVector2D ImageSize = FVector2D(32.0, 32.0);
	// Fixed edges of Box and Border brushes, as fractions of the picture.
	FMargin Margin;
	FSlateColor TintColor = FSlateColor(FLinearColor::White);
	ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image;
	FSlateBrushOutlineSettings OutlineSettings;

	UObject* GetResourceObject() const { return ResourceObject; }
	void SetResourceObject(UObject* InResourceObject) { ResourceObject = InResourceObject; }
	const FVector2D& GetImageSize() const { return ImageSize; }
	void SetImageSize(const FVector2D& InImageSize) { ImageSize = InImageSize; }
	// The tint in effect, given the foreground passed down.
	FLinearColor GetTint(const FLinearColor& Foreground = FLinearColor::White) const
	{
		return TintColor.GetColor(Foreground);
	}

	bool operator==(const FSlateBrush& Other) const
	{
		return ImageSize == Other.ImageSize && Margin == Other.Margin && TintColor == Other.TintColor &&
		       DrawAs == Other.DrawAs && OutlineSettings == Other.OutlineSettings &&
		       ResourceObject == Other.ResourceObject;
	}
	bool operator!=(const FSlateBrush& Other) const { return !(*this == Other); }

	UObject* ResourceObject = nullptr;
};

// A brush that paints nothing.
struct FSlateNoResource : FSlateBrush
{
	FSlateNoResource() { DrawAs = ESlateBrushDrawType::NoDrawType; }
};

// A flat box of one colour with rounded corners of Radius (a white one tints freely).
struct FSlateRoundedBoxBrush : FSlateBrush
{
	FSlateRoundedBoxBrush(const FLinearColor& InColor, float Radius,
	                      const FVector2D& InImageSize = FVector2D(32.0, 32.0))
	{
		DrawAs = ESlateBrushDrawType::RoundedBox;
		TintColor = FSlateColor(InColor);
		ImageSize = InImageSize;
		OutlineSettings.CornerRadii = FLinearColor(Radius, Radius, Radius, Radius);
		OutlineSettings.RoundingType = ESlateBrushRoundingType::FixedRadius;
	}
};
