/*
 * Keeps a render target's picture in memory, and each change raises a revision and notes an
 * invalidation so that it gets drawn again.
 */
#include "Engine/TextureRenderTarget2D.h"

#include "Components/SlateWrapperTypes.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

IMPLEMENT_VANDREL_CLASS(UTextureRenderTarget2D, Engine)
{
	Class.Property(TEXT("SizeX"), &UTextureRenderTarget2D::SizeX, CPF_None)
	    .Property(TEXT("SizeY"), &UTextureRenderTarget2D::SizeY, CPF_None);
}

void UTextureRenderTarget2D::InitAutoFormat(uint32 InSizeX, uint32 InSizeY)
{
	SizeX = static_cast<int32>(InSizeX);
	SizeY = static_cast<int32>(InSizeY);
	UpdateResourceImmediate(true);
}

void UTextureRenderTarget2D::UpdateResourceImmediate(bool bClearRenderTarget)
{
	// Without a clear, an image of the right size keeps its pixels, but the revision still goes
	// up.
	if (bClearRenderTarget || Image.Width != SizeX || Image.Height != SizeY)
	{
		// Negative sizes become an empty image.
		Image.Reset(std::max(0, SizeX), std::max(0, SizeY), ClearColor.ToFColor(true));
	}
	++Revision;
	UE::Slate::NoteInvalidation();
}

void UTextureRenderTarget2D::SetImage(FSlateImage InImage)
{
	// The sizes are read before the move, which may leave InImage empty.
	SizeX = InImage.Width;
	SizeY = InImage.Height;
	Image = std::move(InImage);
	++Revision;
	// What shows it must be drawn again.
	UE::Slate::NoteInvalidation();
}

bool UTextureRenderTarget2D::ReadPixels(TArray<FColor>& OutImageData) const
{
	// OutImageData is left untouched when there is no valid image.
	if (!Image.IsValid())
	{
		return false;
	}
	OutImageData = Image.Pixels;
	return true;
}
