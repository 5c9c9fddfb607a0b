#pragma once

// Pictures as textures and files.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Math/Color.h"
#include "Rendering/SlateImage.h"

class UTexture2D;

class FImageUtils
{
public:
	// A transient texture of a PNG or JPEG file's pixels; null (with a warning)
	// when the file does not read or decode.
	static UTexture2D* ImportFileAsTexture2D(const FString& Filename);
	// The same from the file's bytes.
	static UTexture2D* ImportBufferAsTexture2D(const TArray<uint8>& Buffer);
	// Resamples Src (SrcWidth × SrcHeight) to DstWidth × DstHeight (box filter
	// when shrinking, bilinear when growing), on the stored values unless
	// bLinearSpace; bForceOpaque sets every alpha to 255.
	static void ImageResize(int32 SrcWidth, int32 SrcHeight, const TArray<FColor>& SrcData, int32 DstWidth,
	                        int32 DstHeight, TArray<FColor>& DstData, bool bLinearSpace = false,
	                        bool bForceOpaque = true);
	// Decodes a PNG or JPEG file or its bytes into a picture; false (with a warning) when it does not.
	static bool DecodeImage(const TArray<uint8>& Bytes, FSlateImage& OutImage);
	static bool LoadImageFile(const FString& Filename, FSlateImage& OutImage);
	// Writes the picture as a PNG file (folders made); false when it could not.
	static bool SaveImageAsPng(const FSlateImage& Image, const FString& Filename);
	// The picture as JPEG bytes; empty when the encoder refused.
	static TArray<uint8> CompressImageAsJpeg(const FSlateImage& Image, int32 Quality = 85);
};
