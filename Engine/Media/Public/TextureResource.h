#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"

// The picture a render target holds: SizeX × SizeY 8-bit sRGB pixels, row by
// row from the top left. There is no GPU; what draws into a target writes
// these pixels: a scene capture writes a plain fill (there is no 3-D
// renderer), and a painter of pictures (such as the widget toolkit's) writes
// what it drew with WritePixels. Game thread only.
class FTextureRenderTargetResource
{
public:
	FIntPoint GetSizeXY() const { return Size; }
	// Copies the picture into OutImageData; false when the target has no size.
	bool ReadPixels(TArray<FColor>& OutImageData) const;
	// Replaces the picture; false, with nothing changed, when Pixels does not
	// hold exactly SizeX × SizeY pixels.
	bool WritePixels(const TArray<FColor>& Pixels);
	// Every pixel becomes Color.
	void Fill(const FColor& Color);
	// The picture itself, SizeX × SizeY pixels, for a reader that draws it.
	const TArray<FColor>& GetPixels() const { return Pixels; }
	// Counts every change of the picture, so a reader can tell a new one.
	uint64 GetRevision() const { return Revision; }

	// Called after every change of any target's picture (the widget toolkit
	// redraws what shows it); null when nothing listens.
	static void (*OnPictureChanged)();

	// Resizes to SizeX × SizeY; a new size starts as transparent black.
	void Resize(int32 SizeX, int32 SizeY);

private:
	void NoteChanged();

	FIntPoint Size;
	TArray<FColor> Pixels;
	uint64 Revision = 0;
};
