/*
 * Collects what a window has to draw as a flat list of elements. The Make functions skip input
 * that would draw nothing, then call AddUninitialized, which records type, layer, geometry and the
 * current clip, and fill in the rest. Clips form a stack that affects only elements added while
 * they are pushed. GetElementsInDrawOrder finally sorts by layer.
 */
#include "Rendering/DrawElements.h"

#include "Engine/GameViewportClient.h"

#include <algorithm>

// The reference points into Elements and may dangle after the next addition, so callers fill it in
// at once.
FSlateDrawElement& FSlateWindowElementList::AddUninitialized(FSlateDrawElement::EElementType Type,
                                                             uint32 Layer,
                                                             const FPaintGeometry& PaintGeometry)
{
	FSlateDrawElement& Element = Elements.Emplace_GetRef();
	Element.ElementType = Type;
	Element.Layer = static_cast<int32>(Layer);
	Element.PaintGeometry = PaintGeometry;
	if (ClipStack.Num() > 0)
	{
		Element.ClipRect = ClipStack.Last();
	}
	return Element;
}

// Stores the overlap with the clip already in force, so a nested clip can only narrow it: 50 to
// 150 inside 0 to 100 leaves 50 to 100. Each push needs a matching PopClip.
void FSlateWindowElementList::PushClip(const FSlateClippingZone& Zone)
{
	ClipStack.Add(ClipStack.Num() > 0 ? ClipStack.Last().IntersectionWith(Zone.Rect) : Zone.Rect);
}

void FSlateWindowElementList::PopClip()
{
	if (ClipStack.Num() > 0)
	{
		ClipStack.Pop();
	}
}

void FSlateWindowElementList::Reset(const FVector2D& InWindowSize)
{
	Elements.Reset();
	ClipStack.Reset();
	WindowSize = InWindowSize;
}

// The pointers refer to the list's own elements and hold only until the list is added to or reset.
TArray<const FSlateDrawElement*> FSlateWindowElementList::GetElementsInDrawOrder() const
{
	TArray<const FSlateDrawElement*> Ordered;
	Ordered.Reserve(Elements.Num());
	for (const FSlateDrawElement& Element : Elements)
	{
		Ordered.Add(&Element);
	}
	// Must be stable: elements on one layer keep the order they were added, so later ones draw on
	// top. A, B, C on layers 2, 0, 2 come out as B, A, C.
	std::stable_sort(Ordered.begin(), Ordered.end(),
	                 [](const FSlateDrawElement* A, const FSlateDrawElement* B)
	                 { return A->GetLayer() < B->GetLayer(); });
	return Ordered;
}

void FSlateDrawElement::MakeBox(FSlateWindowElementList& ElementList, uint32 InLayer,
                                const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
                                ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	if (InBrush == nullptr || InBrush->DrawAs == ESlateBrushDrawType::NoDrawType)
	{
		return;
	}
	FSlateDrawElement& Element = ElementList.AddUninitialized(ET_Box, InLayer, PaintGeometry);
	// The brush is copied, so the caller's may change or go away before drawing.
	Element.Brush = *InBrush;
	Element.DrawEffects = InDrawEffects;
	Element.Tint = InTint;
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, uint32 InLayer,
                                 const FPaintGeometry& PaintGeometry, const FString& InText,
                                 const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects,
                                 const FLinearColor& InTint)
{
	MakeText(ElementList, InLayer, PaintGeometry, InText, InFontInfo, FSlateTextLayoutSettings(),
	         InDrawEffects, InTint);
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, uint32 InLayer,
                                 const FPaintGeometry& PaintGeometry, const FString& InText,
                                 const FSlateFontInfo& InFontInfo, const FSlateTextLayoutSettings& Layout,
                                 ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	if (InText.IsEmpty())
	{
		return;
	}
	FSlateDrawElement& Element = ElementList.AddUninitialized(ET_Text, InLayer, PaintGeometry);
	Element.Text = InText;
	Element.Font = InFontInfo;
	Element.TextLayout = Layout;
	Element.DrawEffects = InDrawEffects;
	Element.Tint = InTint;
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& ElementList, uint32 InLayer,
                                  const FPaintGeometry& PaintGeometry, const TArray<FVector2D>& Points,
                                  ESlateDrawEffect InDrawEffects, const FLinearColor& InTint, bool bAntialias,
                                  float Thickness)
{
	// A line needs two points; fewer add no element.
	if (Points.Num() < 2)
	{
		return;
	}
	FSlateDrawElement& Element = ElementList.AddUninitialized(ET_Lines, InLayer, PaintGeometry);
	Element.Points = Points;
	Element.DrawEffects = InDrawEffects;
	Element.Tint = InTint;
	Element.bAntialias = bAntialias;
	Element.Thickness = Thickness;
}

void FSlateDrawElement::MakeViewport(FSlateWindowElementList& ElementList, uint32 InLayer,
                                     const FPaintGeometry& PaintGeometry, const UGameViewportClient* Viewport)
{
	FSlateDrawElement& Element = ElementList.AddUninitialized(ET_Viewport, InLayer, PaintGeometry);
	// Held weakly, so the element does not keep the client alive. The const_cast is there for the
	// weak pointer's constructor; GetViewportClient hands the client back as const.
	Element.ViewportClient = FWeakObjectPtr(const_cast<UGameViewportClient*>(Viewport));
}

// Null once the client has been destroyed, so check the result before drawing.
const UGameViewportClient* FSlateDrawElement::GetViewportClient() const
{
	return Cast<UGameViewportClient>(ViewportClient.Get());
}
