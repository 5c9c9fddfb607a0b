/*
 * Renders a scene capture by drawing its world into a temporary cairo image with DrawWorldView and
 * copying the pixels into the render target.
 */
#include "Rendering/SceneCaptureDrawer.h"

#include "Camera/CameraTypes.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Rendering/GameViewDrawer.h"
#include "TextureResource.h"

#include <cairo.h>

#include <cstring>

namespace UE::Slate
{
// Returns false for an empty picture, otherwise what WritePixels reports. The camera comes from
// the capture component itself.
bool DrawCaptureView(const USceneCaptureComponent2D& Capture, FTextureRenderTargetResource& Picture)
{
	const FIntPoint Size = Picture.GetSizeXY();
	if (Size.X <= 0 || Size.Y <= 0)
	{
		return false;
	}
	FMinimalViewInfo View;
	View.Location = Capture.GetComponentLocation();
	View.Rotation = Capture.GetComponentRotation();
	View.FOV = Capture.FOVAngle;
	cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size.X, Size.Y);
	cairo_t* Cr = cairo_create(Surface);
	DrawWorldView(Cr, Capture.GetWorld(), View, Size.X, Size.Y);
	cairo_destroy(Cr);
	// Cairo must finish pending drawing before the pixels are read directly.
	cairo_surface_flush(Surface);
	TArray<FColor> Pixels;
	Pixels.SetNumUninitialized(Size.X * Size.Y);
	const unsigned char* Data = cairo_image_surface_get_data(Surface);
	const int Stride = cairo_image_surface_get_stride(Surface);
	// Opaque (the sky is drawn first): cairo's native ARGB is FColor's layout.
	for (int32 Y = 0; Y < Size.Y; ++Y)
	{
		// Copied row by row because cairo's stride may be wider than the row's pixels.
		std::memcpy(static_cast<void*>(Pixels.GetData() + static_cast<ptrdiff_t>(Y) * Size.X),
		            Data + static_cast<ptrdiff_t>(Y) * Stride, static_cast<size_t>(Size.X) * sizeof(FColor));
	}
	cairo_surface_destroy(Surface);
	return Picture.WritePixels(Pixels);
}
} // namespace UE::Slate
