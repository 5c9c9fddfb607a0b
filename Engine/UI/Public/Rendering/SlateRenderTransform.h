#pragma once

#include "Math/Vector2D.h"
#include "Rendering/SlateLayoutTransform.h"

#include <cmath>

// A 2-D affine transform: a 2 × 2 matrix M applied to row vectors, then a
// translation: P' = P · M + T. It carries what the layout placed plus the
// render transforms (scale, shear, rotation) of a widget and its ancestors.
class FSlateRenderTransform
{
public:
	FSlateRenderTransform() = default;
	FSlateRenderTransform(double InM00, double InM01, double InM10, double InM11,
	                      const FVector2D& InTranslation = FVector2D::ZeroVector)
	    : M00(InM00), M01(InM01), M10(InM10), M11(InM11), Translation(InTranslation)
	{
	}
	explicit FSlateRenderTransform(const FVector2D& InTranslation) : Translation(InTranslation) {}
	explicit FSlateRenderTransform(float UniformScale, const FVector2D& InTranslation = FVector2D::ZeroVector)
	    : M00(UniformScale), M11(UniformScale), Translation(InTranslation)
	{
	}
	FSlateRenderTransform(const FSlateLayoutTransform& Layout)
	    : M00(Layout.GetScale()), M11(Layout.GetScale()), Translation(Layout.GetTranslation())
	{
	}

	FVector2D TransformPoint(const FVector2D& P) const
	{
		return FVector2D(P.X * M00 + P.Y * M10, P.X * M01 + P.Y * M11) + Translation;
	}
	FVector2D TransformVector(const FVector2D& V) const
	{
		return FVector2D(V.X * M00 + V.Y * M10, V.X * M01 + V.Y * M11);
	}
	// This transform, then Other.
	FSlateRenderTransform Concatenate(const FSlateRenderTransform& Other) const
	{
		return FSlateRenderTransform(M00 * Other.M00 + M01 * Other.M10, M00 * Other.M01 + M01 * Other.M11,
		                             M10 * Other.M00 + M11 * Other.M10, M10 * Other.M01 + M11 * Other.M11,
		                             Other.TransformPoint(Translation));
	}
	// The inverse; the identity for a transform that flattens space (a zero scale).
	FSlateRenderTransform Inverse() const
	{
		const double Det = M00 * M11 - M01 * M10;
		if (std::fabs(Det) < 1e-12)
		{
			return FSlateRenderTransform();
		}
		const double I00 = M11 / Det;
		const double I01 = -M01 / Det;
		const double I10 = -M10 / Det;
		const double I11 = M00 / Det;
		const FVector2D T(-(Translation.X * I00 + Translation.Y * I10),
		                  -(Translation.X * I01 + Translation.Y * I11));
		return FSlateRenderTransform(I00, I01, I10, I11, T);
	}
	bool IsIdentity() const
	{
		return M00 == 1.0 && M01 == 0.0 && M10 == 0.0 && M11 == 1.0 && Translation.IsZero();
	}
	// Whether the matrix only scales (no rotation or shear).
	bool IsAxisAligned() const { return M01 == 0.0 && M10 == 0.0; }

	const FVector2D& GetTranslation() const { return Translation; }
	void SetTranslation(const FVector2D& InTranslation) { Translation = InTranslation; }
	double GetM00() const { return M00; }
	double GetM01() const { return M01; }
	double GetM10() const { return M10; }
	double GetM11() const { return M11; }
	// The length a unit step along X becomes (the transform's horizontal scale).
	double GetScaleX() const { return std::sqrt(M00 * M00 + M01 * M01); }

private:
	double M00 = 1.0;
	double M01 = 0.0;
	double M10 = 0.0;
	double M11 = 1.0;
	FVector2D Translation = FVector2D::ZeroVector;
};
