/*
 * Draws the mark as two polylines whose points are fractions of the largest centred square, so it
 * scales with the box it is given and stays square in an oblong one. Painting only reads the
 * widget's fields; the owner sets them beforehand and then invalidates the widget.
 */
#include "SVandrelTickMark.h"

#include "Math/UnrealMathUtility.h"
#include "Rendering/DrawElements.h"

#include <cmath>

void SVandrelTickMark::Construct(const FArguments& InArgs) {}

FVector2D SVandrelTickMark::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return FVector2D(Size, Size);
}

int32 SVandrelTickMark::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FVector2D Box = AllottedGeometry.GetLocalSize();
	const float W = static_cast<float>(Box.X);
	const float H = static_cast<float>(Box.Y);
	const float F = FMath::Min(W, H);
	const float Ox = (W - F) * 0.5f;
	const float Oy = (H - F) * 0.5f;
	// The outer edge of every stroke touches the square's edge.
	const float T = FMath::Max(F * 0.1f, 1.0f);
	const float I = T * 0.5f;
	const float Alpha = InWidgetStyle.GetColorAndOpacityTint().A;

	TArray<FVector2D> Outline;
	if (Shape == EVandrelTickShape::Circle)
	{
		const float Cx = Ox + F * 0.5f;
		const float Cy = Oy + F * 0.5f;
		const float R = F * 0.5f - I;
		// K runs to 20 inclusive: twenty steps of 18 degrees make the full turn, and the 21st
		// point falls on the first to close the ring.
		for (int32 K = 0; K <= 20; ++K)
		{
			const float Angle = static_cast<float>(K) * 0.31415927f;
			Outline.Add(FVector2D(Cx + R * std::cos(Angle), Cy + R * std::sin(Angle)));
		}
	}
	else
	{
		Outline.Add(FVector2D(Ox + I, Oy + I));
		Outline.Add(FVector2D(Ox + F - I, Oy + I));
		Outline.Add(FVector2D(Ox + F - I, Oy + F - I));
		Outline.Add(FVector2D(Ox + I, Oy + F - I));
		// The first corner again, since the polyline does not close itself and the left side would
		// be missing.
		Outline.Add(FVector2D(Ox + I, Oy + I));
	}
	FLinearColor OutlineInk = Ink;
	OutlineInk.A *= Alpha;
	// No draw effect: a mark inside a disabled row reads the same.
	FSlateDrawElement::MakeLines(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Outline,
	                             ESlateDrawEffect::None, OutlineInk, true, T);
	if (!bTicked)
	{
		return LayerId;
	}
	TArray<FVector2D> Tick;
	Tick.Add(FVector2D(Ox + 0.18f * F, Oy + 0.52f * F));
	Tick.Add(FVector2D(Ox + 0.42f * F, Oy + 0.76f * F));
	Tick.Add(FVector2D(Ox + 0.86f * F, Oy + 0.22f * F));
	FLinearColor TickColour = TickInk;
	TickColour.A *= Alpha;
	// One layer up, so the tick lies over the outline wherever the two strokes meet.
	FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(), Tick,
	                             ESlateDrawEffect::None, TickColour, true, FMath::Max(F * 0.16f, 1.0f));
	return LayerId + 1;
}
