#pragma once

// Compressed pictures (PNG, JPEG) to pixels and back: libpng and
// libjpeg-turbo behind the engine's image wrapper. A wrapper holds either
// compressed bytes (SetCompressed, then GetRaw) or pixels (SetRaw, then
// GetCompressed). Failures are false or an empty array, with a warning.
// Pictures larger than MaxImageSide on a side are refused before any pixel
// memory is taken, whatever their header claims.

#include "Containers/Array.h"
#include "CoreTypes.h"

enum class EImageFormat : int8
{
	Invalid = -1,
	PNG = 0,
	JPEG,
	GrayscaleJPEG,
	BMP,
};

enum class ERGBFormat : int8
{
	Invalid = -1,
	RGBA = 0,
	BGRA = 1,
	Gray = 2,
};

class IImageWrapper
{
public:
	static constexpr int32 MaxImageSide = 16384;

	virtual ~IImageWrapper() = default;
	// Reads the header; false when the bytes are no picture of this wrapper's format.
	virtual bool SetCompressed(const void* InCompressedData, int64 InCompressedSize) = 0;
	// Pixels of 8 bits per channel (BGRA, RGBA or Gray), rows of InBytesPerRow (0: packed).
	virtual bool SetRaw(const void* InRawData, int64 InRawSize, const int32 InWidth, const int32 InHeight,
	                    const ERGBFormat InFormat, const int32 InBitDepth, const int32 InBytesPerRow = 0) = 0;
	// The pixels of what SetCompressed (or SetRaw) held, in InFormat at 8 bits.
	virtual bool GetRaw(const ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData) = 0;
	// The picture compressed; Quality 1..100 for JPEG (0: 85). Empty on failure.
	virtual TArray<uint8> GetCompressed(int32 Quality = 0) = 0;

	virtual int32 GetWidth() const = 0;
	virtual int32 GetHeight() const = 0;
	virtual int32 GetBitDepth() const { return 8; }
	virtual ERGBFormat GetFormat() const = 0;
};
