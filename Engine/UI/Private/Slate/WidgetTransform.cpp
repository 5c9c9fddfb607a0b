#include "Slate/WidgetTransform.h"

#include <cmath>

FSlateRenderTransform FWidgetTransform::ToSlateRenderTransform() const
{
	constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;
	const FSlateRenderTransform ScaleStep(Scale.X, 0.0, 0.0, Scale.Y);
	// A shear of (X, Y) degrees leans vertical lines by X and horizontal ones by Y.
	const FSlateRenderTransform ShearStep(1.0, std::tan(Shear.Y * DegreesToRadians),
	                                      std::tan(Shear.X * DegreesToRadians), 1.0);
	const double Radians = Angle * DegreesToRadians;
	const double Cos = std::cos(Radians);
	const double Sin = std::sin(Radians);
	// Row vectors with y down: positive angles turn clockwise on the screen.
	const FSlateRenderTransform RotateStep(Cos, Sin, -Sin, Cos);
	return ScaleStep.Concatenate(ShearStep)
	    .Concatenate(RotateStep)
	    .Concatenate(FSlateRenderTransform(Translation));
}
