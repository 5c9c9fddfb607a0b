/*
 * Draws the world as seen from the component into a texture, using a cairo image surface as the
 * canvas. CaptureScene does one capture on request, while CaptureEveryFrameComponents goes through
 * the registered components and captures the active ones that ask for it. The list is filled by
 * OnRegister and trimmed by OnUnregister, and its weak pointers do not keep a component alive.
 */
#include "Components/SceneCaptureComponent2D.h"

#include "Camera/CameraTypes.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Rendering/GameViewDrawer.h"
#include "UObject/ClassBuilder.h"

#include <cairo.h>

#include <cstring>

IMPLEMENT_VANDREL_CLASS(USceneCaptureComponent2D, Engine) {}

namespace
{
TArray<TWeakObjectPtr<USceneCaptureComponent2D>>& Registered()
{
	// A local static is created on first use, so the list exists however early a component
	// registers.
	static TArray<TWeakObjectPtr<USceneCaptureComponent2D>> List;
	return List;
}
} // namespace

void USceneCaptureComponent2D::OnRegister()
{
	USceneComponent::OnRegister();
	Registered().Add(this);
}

void USceneCaptureComponent2D::OnUnregister()
{
	// Also sweeps out entries whose component has already gone.
	Registered().RemoveAll([this](const TWeakObjectPtr<USceneCaptureComponent2D>& Each)
	                       { return !Each.IsValid() || Each.Get() == this; });
	USceneComponent::OnUnregister();
}

void USceneCaptureComponent2D::CaptureScene()
{
	// Without a target of positive size there is nothing to draw into.
	if (TextureTarget == nullptr || TextureTarget->SizeX <= 0 || TextureTarget->SizeY <= 0)
	{
		return;
	}
	const int32 Width = TextureTarget->SizeX;
	const int32 Height = TextureTarget->SizeY;
	FMinimalViewInfo View;
	View.Location = GetComponentLocation();
	View.Rotation = GetComponentRotation();
	View.FOV = FOVAngle;
	cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
	cairo_t* Cr = cairo_create(Surface);
	UE::Slate::DrawWorldView(Cr, GetWorld(), View, Width, Height);
	cairo_destroy(Cr);
	// Cairo may still hold pending drawing, so it must be flushed before the pixels are read
	// directly.
	cairo_surface_flush(Surface);
	FSlateImage Picture;
	Picture.Width = Width;
	Picture.Height = Height;
	Picture.Pixels.SetNumUninitialized(Width * Height);
	const unsigned char* Data = cairo_image_surface_get_data(Surface);
	const int Stride = cairo_image_surface_get_stride(Surface);
	// Opaque (the sky is drawn first): cairo's native ARGB is FColor's layout.
	for (int32 Y = 0; Y < Height; ++Y)
	{
		// Copied row by row because cairo's stride is in bytes and may be longer than a row of
		// pixels.
		std::memcpy(static_cast<void*>(Picture.Pixels.GetData() + static_cast<ptrdiff_t>(Y) * Width),
		            Data + static_cast<ptrdiff_t>(Y) * Stride, static_cast<size_t>(Width) * sizeof(FColor));
	}
	// Data points into the surface, so it can be destroyed only after the copy.
	cairo_surface_destroy(Surface);
	TextureTarget->SetImage(std::move(Picture));
}

void USceneCaptureComponent2D::CaptureEveryFrameComponents()
{
	// Loops over a copy, so a capture that registers or unregisters a component cannot upset the
	// iteration. An entry that dies meanwhile gives null below.
	const TArray<TWeakObjectPtr<USceneCaptureComponent2D>> Current = Registered();
	for (const TWeakObjectPtr<USceneCaptureComponent2D>& Each : Current)
	{
		USceneCaptureComponent2D* Component = Each.Get();
		if (Component != nullptr && Component->bCaptureEveryFrame && Component->IsActive())
		{
			Component->CaptureScene();
		}
	}
}
