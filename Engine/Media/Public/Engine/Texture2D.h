#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/Texture.h"
#include "Engine/TexturePlatformData.h"
#include "Math/Color.h"
#include "Templates/Function.h"

#include <memory>

// A two-dimensional texture asset: its size in pixels and, when it has them,
// its pixels (8-bit BGRA, sRGB, rows from the top). Asset files set SizeX and
// SizeY, and may name a picture beside them (Source, a PNG or JPEG file name
// relative to the asset's folder) whose pixels and size are read on first
// use. A texture made in code starts at 0 x 0 without pixels.
class UTexture2D : public UTexture
{
	DECLARE_VANDREL_CLASS(UTexture2D, UTexture)

public:
	UTexture2D() = default;

	int32 GetSizeX() const;
	int32 GetSizeY() const;
	float GetSurfaceWidth() const { return static_cast<float>(GetSizeX()); }
	float GetSurfaceHeight() const { return static_cast<float>(GetSizeY()); }
	// Negative sizes are taken as 0.
	void SetSize(int32 InSizeX, int32 InSizeY);

	// A texture of that size with zeroed pixels; null for a size that is not
	// positive or a format other than 8-bit BGRA (logged).
	static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8,
	                                   const FName InName = NAME_None);
	// The pixels, made for the texture's size on first use.
	FTexturePlatformData* GetPlatformData();
	const FTexturePlatformData* GetPlatformData() const
	{
		return const_cast<UTexture2D*>(this)->GetPlatformData();
	}
	// Sets size and pixels at once (BGRA8, Width × Height of them).
	void SetPixels(int32 Width, int32 Height, const TArray<FColor>& Pixels);
	// Tells drawing that the pixels changed.
	void UpdateResource();
	// Changes with every UpdateResource or SetPixels, for caches of what was drawn.
	uint32 GetRevision() const { return Revision; }
	// Whether it holds pixels (set, filled, or read from its Source).
	bool HasPixels() const;

	bool SRGB = true;
	FString Source;

	// Reads a picture file into pixels; the interface layer provides it.
	using FSourceDecoder = TFunction<bool(const FString& Filename, int32& OutWidth, int32& OutHeight,
	                                      TArray<FColor>& OutPixels)>;
	static FSourceDecoder& SourceDecoder();
	// Textures' pixels changed somewhere (UpdateResource) since a caller last looked.
	static uint64 GetGlobalRevision();

private:
	void LoadSourceOnce() const;

	int32 SizeX = 0;
	int32 SizeY = 0;
	uint32 Revision = 0;
	mutable bool bSourceTried = false;
	mutable std::unique_ptr<FTexturePlatformData> PlatformData;
};
