/*
 * Implements a render target whose picture is an array of colours in memory. The target holds the
 * wanted size and clear colour, while its resource holds the actual pixels;
 * UpdateResourceImmediate brings the second in line with the first. Writes, fills and real size
 * changes end in NoteChanged, which raises the revision and calls one shared hook.
 */
#include "Engine/TextureRenderTarget2D.h"

#include "UObject/ClassBuilder.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UTextureRenderTarget, Engine)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UTextureRenderTarget2D, Engine)
{
	Class.Property(TEXT("SizeX"), &UTextureRenderTarget2D::SizeX, CPF_None)
	    .Property(TEXT("SizeY"), &UTextureRenderTarget2D::SizeY, CPF_None);
}

void (*FTextureRenderTargetResource::OnPictureChanged)() = nullptr;

void FTextureRenderTargetResource::NoteChanged()
{
	// Raised before the hook runs, so the listener already sees the new revision.
	++Revision;
	if (OnPictureChanged != nullptr)
	{
		OnPictureChanged();
	}
}

bool FTextureRenderTargetResource::ReadPixels(TArray<FColor>& OutImageData) const
{
	// The output is overwritten even when the result is false.
	OutImageData = Pixels;
	return Size.X > 0 && Size.Y > 0;
}

bool FTextureRenderTargetResource::WritePixels(const TArray<FColor>& InPixels)
{
	// The count must match exactly: a 4 x 2 target takes 8 pixels. A refused write leaves picture
	// and revision alone.
	if (InPixels.Num() != Size.X * Size.Y)
	{
		return false;
	}
	Pixels = InPixels;
	NoteChanged();
	return true;
}

void FTextureRenderTargetResource::Fill(const FColor& Color)
{
	for (FColor& Pixel : Pixels)
	{
		Pixel = Color;
	}
	NoteChanged();
}

// An unchanged size keeps the pixels and notifies nobody; a new size discards the old picture and
// starts from transparent black.
void FTextureRenderTargetResource::Resize(int32 SizeX, int32 SizeY)
{
	const FIntPoint NewSize(std::max(SizeX, 0), std::max(SizeY, 0));
	if (NewSize.X == Size.X && NewSize.Y == Size.Y)
	{
		return;
	}
	Size = NewSize;
	Pixels.Init(FColor(0, 0, 0, 0), Size.X * Size.Y);
	NoteChanged();
}

void UTextureRenderTarget2D::InitAutoFormat(uint32 InSizeX, uint32 InSizeY)
{
	// Clamped while still unsigned, so a request of 4000000000 becomes 65536 instead of a negative
	// int32.
	SizeX = static_cast<int32>(std::min<uint32>(InSizeX, 1u << 16));
	SizeY = static_cast<int32>(std::min<uint32>(InSizeY, 1u << 16));
	UpdateResourceImmediate(true);
}

void UTextureRenderTarget2D::UpdateResourceImmediate(bool bClearRenderTarget)
{
	// Resizing comes first so that the fill covers the new pixel array.
	Resource.Resize(SizeX, SizeY);
	if (bClearRenderTarget)
	{
		Resource.Fill(ClearColor.ToFColor(true));
	}
}

FTextureRenderTargetResource* UTextureRenderTarget2D::GameThread_GetRenderTargetResource()
{
	// Null until both sides are positive. The pointer refers to a member, so it must not outlive
	// the render target.
	return Resource.GetSizeXY().X > 0 && Resource.GetSizeXY().Y > 0 ? &Resource : nullptr;
}

const FTextureRenderTargetResource* UTextureRenderTarget2D::GameThread_GetRenderTargetResource() const
{
	return Resource.GetSizeXY().X > 0 && Resource.GetSizeXY().Y > 0 ? &Resource : nullptr;
}
