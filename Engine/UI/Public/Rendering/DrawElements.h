#pragma once

// What painting produces: a list of draw elements per window, each on a layer,
// that the cairo drawer turns into pixels and tests read directly.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "Math/Color.h"
#include "Misc/Optional.h"
#include "Styling/SlateBrush.h"
#include "Types/SlateEnums.h"
#include "UObject/WeakObjectPtr.h"

class FSlateWindowElementList;
class UGameViewportClient;

// How a text element lays its string out inside its paint geometry's box.
struct FSlateTextLayoutSettings
{
	// Lines break at this width (layout units); 0 or less: only at line breaks.
	float WrapWidth = 0.0f;
	ETextJustify::Type Justification = ETextJustify::Left;
	// A line wider than the box ends in "…".
	bool bEllipsis = false;
	float LineHeightPercentage = 1.0f;
};

// A clipping rectangle in absolute space.
struct FSlateClippingZone
{
	explicit FSlateClippingZone(const FGeometry& Geometry) : Rect(Geometry.GetRenderBoundingRect()) {}
	explicit FSlateClippingZone(const FSlateRect& InRect) : Rect(InRect) {}
	FSlateRect Rect;
};

class FSlateDrawElement
{
public:
	enum EElementType : uint8
	{
		ET_Box,
		ET_Text,
		ET_Lines,
		// The game's view of its world, drawn through the player's camera.
		ET_Viewport,
	};

	static void MakeBox(FSlateWindowElementList& ElementList, uint32 InLayer,
	                    const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
	                    ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None,
	                    const FLinearColor& InTint = FLinearColor::White);
	static void MakeText(FSlateWindowElementList& ElementList, uint32 InLayer,
	                     const FPaintGeometry& PaintGeometry, const FString& InText,
	                     const FSlateFontInfo& InFontInfo,
	                     ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None,
	                     const FLinearColor& InTint = FLinearColor::White);
	// A laid-out text: wrapping, justification and ellipsis inside the box.
	static void MakeText(FSlateWindowElementList& ElementList, uint32 InLayer,
	                     const FPaintGeometry& PaintGeometry, const FString& InText,
	                     const FSlateFontInfo& InFontInfo, const FSlateTextLayoutSettings& Layout,
	                     ESlateDrawEffect InDrawEffects, const FLinearColor& InTint);
	// A polyline through Points (local space of the paint geometry).
	static void MakeLines(FSlateWindowElementList& ElementList, uint32 InLayer,
	                      const FPaintGeometry& PaintGeometry, const TArray<FVector2D>& Points,
	                      ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None,
	                      const FLinearColor& InTint = FLinearColor::White, bool bAntialias = true,
	                      float Thickness = 1.0f);
	// The game view of Viewport's world fills the box.
	static void MakeViewport(FSlateWindowElementList& ElementList, uint32 InLayer,
	                         const FPaintGeometry& PaintGeometry, const UGameViewportClient* Viewport);

	EElementType GetElementType() const { return ElementType; }
	int32 GetLayer() const { return Layer; }
	const FPaintGeometry& GetPaintGeometry() const { return PaintGeometry; }
	ESlateDrawEffect GetDrawEffects() const { return DrawEffects; }
	const FLinearColor& GetTint() const { return Tint; }
	// Box.
	const FSlateBrush& GetBrush() const { return Brush; }
	// Text.
	const FString& GetText() const { return Text; }
	const FSlateFontInfo& GetFontInfo() const { return Font; }
	const FSlateTextLayoutSettings& GetTextLayout() const { return TextLayout; }
	// Lines.
	const TArray<FVector2D>& GetPoints() const { return Points; }
	float GetThickness() const { return Thickness; }
	bool IsAntialiased() const { return bAntialias; }
	// Viewport.
	const UGameViewportClient* GetViewportClient() const;
	// Where the element is cut off, in absolute space; unset when nothing clips it.
	const TOptional<FSlateRect>& GetClipRect() const { return ClipRect; }

private:
	friend class FSlateWindowElementList;

	EElementType ElementType = ET_Box;
	int32 Layer = 0;
	FPaintGeometry PaintGeometry;
	ESlateDrawEffect DrawEffects = ESlateDrawEffect::None;
	FLinearColor Tint = FLinearColor::White;
	FSlateBrush Brush;
	FString Text;
	FSlateFontInfo Font;
	FSlateTextLayoutSettings TextLayout;
	TArray<FVector2D> Points;
	float Thickness = 1.0f;
	bool bAntialias = true;
	FWeakObjectPtr ViewportClient;
	TOptional<FSlateRect> ClipRect;
};

// The elements painted for one window in one frame, in the order they were made.
class FSlateWindowElementList
{
public:
	FSlateWindowElementList() = default;
	explicit FSlateWindowElementList(const FVector2D& InWindowSize) : WindowSize(InWindowSize) {}

	const TArray<FSlateDrawElement>& GetDrawElements() const { return Elements; }
	// Appends a blank element of Type on Layer, clipped by the clips pushed now.
	FSlateDrawElement& AddUninitialized(FSlateDrawElement::EElementType Type, uint32 Layer,
	                                    const FPaintGeometry& PaintGeometry);

	// Everything made until the matching PopClip is cut to the intersection of
	// the clips pushed.
	void PushClip(const FSlateClippingZone& Zone);
	void PopClip();
	int32 GetClipDepth() const { return ClipStack.Num(); }

	const FVector2D& GetWindowSize() const { return WindowSize; }
	void Reset(const FVector2D& InWindowSize);
	// Elements of this layer or higher, in drawing order (by layer, then as made).
	TArray<const FSlateDrawElement*> GetElementsInDrawOrder() const;

private:
	TArray<FSlateDrawElement> Elements;
	TArray<FSlateRect> ClipStack;
	FVector2D WindowSize = FVector2D::ZeroVector;
};
