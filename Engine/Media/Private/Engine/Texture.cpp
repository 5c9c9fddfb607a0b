/*
 * Keeps a texture's pixels as a single mip of four bytes per pixel. They are decoded from a
 * picture beside the asset, handed in through SetPixels, or allocated as zeros when the platform
 * data is first requested. The size getters, HasPixels and GetPlatformData try the picture first,
 * so a const read may load a file. Once platform data exists, the picture is no longer consulted.
 * UpdateResource raises a count on the texture and one shared by all textures, by which readers
 * can notice new pixels.
 */
#include "Engine/Texture.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Engine/Texture2D.h"
#include "MediaLog.h"
#include "Misc/Paths.h"
#include "UObject/ClassBuilder.h"
#include "UObject/Package.h"

#include <algorithm>
#include <atomic>
#include <cstring>

IMPLEMENT_VANDREL_CLASS(UTexture, Engine)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UTexture2D, Engine)
{
	Class.Property(TEXT("SizeX"), &UTexture2D::SizeX, CPF_None)
	    .Property(TEXT("SizeY"), &UTexture2D::SizeY, CPF_None)
	    .Property(TEXT("SRGB"), &UTexture2D::SRGB, CPF_None)
	    .Property(TEXT("Source"), &UTexture2D::Source, CPF_None);
}

namespace
{
std::atomic<uint64> GTextureRevision{1};
} // namespace

void* FByteBulkData::Realloc(int64 Count)
{
	// Growing zeroes the added bytes, and a negative count empties the array. The returned pointer
	// holds until the next resize.
	Bytes.SetNumZeroed(static_cast<int32>(Count > 0 ? Count : 0));
	return Bytes.GetData();
}

UTexture2D::FSourceDecoder& UTexture2D::SourceDecoder()
{
	// A function-local static is built on first use, so a decoder can be installed during start-up
	// whatever the order of static initialisation. It stays empty until one is assigned.
	static FSourceDecoder Decoder;
	return Decoder;
}

uint64 UTexture2D::GetGlobalRevision()
{
	return GTextureRevision.load();
}

void UTexture2D::LoadSourceOnce() const
{
	if (bSourceTried || Source.IsEmpty() || PlatformData != nullptr)
	{
		return;
	}
	// Set before anything can fail, so a missing or unreadable picture is logged once and not
	// tried again on each read. An empty Source returns earlier without setting it, so a Source
	// filled in later still loads.
	bSourceTried = true;
	// The picture sits beside the asset's file.
	FString AssetFile;
	const FString PackageName = GetOutermost() != nullptr ? GetOutermost()->GetName() : FString();
	// Source is joined to the folder of the asset's file, so parent steps and a leading slash are
	// refused, as is a package the registry has no file for.
	if (Source.Contains(TEXT("..")) || Source.StartsWith(TEXT("/")) ||
	    !FAssetRegistry::Get().GetFilenameForPackage(PackageName, AssetFile))
	{
		UE_LOG(LogTexture, Warning, TEXT("%s: Source %s is no picture beside the asset; it has no pixels"),
		       *GetPathName(), *Source);
		return;
	}
	const FString Filename = FPaths::GetPath(AssetFile) / Source;
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;
	if (!SourceDecoder() || !SourceDecoder()(Filename, Width, Height, Pixels))
	{
		UE_LOG(LogTexture, Warning, TEXT("%s: its picture %s could not be read; it has no pixels"),
		       *GetPathName(), *Filename);
		return;
	}
	// The load happens inside const getters, hence the cast. SetPixels also replaces the stored
	// size with the decoded one.
	const_cast<UTexture2D*>(this)->SetPixels(Width, Height, Pixels);
}

int32 UTexture2D::GetSizeX() const
{
	LoadSourceOnce();
	return SizeX;
}

int32 UTexture2D::GetSizeY() const
{
	LoadSourceOnce();
	return SizeY;
}

// Negative sizes become 0. Platform data that already exists keeps its old dimensions, so set the
// size before GetPlatformData first allocates.
void UTexture2D::SetSize(int32 InSizeX, int32 InSizeY)
{
	SizeX = InSizeX > 0 ? InSizeX : 0;
	SizeY = InSizeY > 0 ? InSizeY : 0;
}

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat,
                                        const FName InName)
{
	// Other formats are refused because the mip is allocated at four bytes per pixel.
	if (InSizeX <= 0 || InSizeY <= 0 || InFormat != PF_B8G8R8A8)
	{
		UE_LOG(LogTexture, Warning, TEXT("CreateTransient: no texture of %d x %d in pixel format %d"),
		       InSizeX, InSizeY, static_cast<int32>(InFormat));
		return nullptr;
	}
	UTexture2D* Texture = NewObject<UTexture2D>(nullptr, UTexture2D::StaticClass(), InName, RF_Transient);
	Texture->SetSize(InSizeX, InSizeY);
	// Called for its effect: it allocates the zeroed mip now.
	Texture->GetPlatformData();
	return Texture;
}

FTexturePlatformData* UTexture2D::GetPlatformData()
{
	LoadSourceOnce();
	if (PlatformData == nullptr)
	{
		PlatformData = std::make_unique<FTexturePlatformData>();
		PlatformData->SizeX = SizeX;
		PlatformData->SizeY = SizeY;
		FTexture2DMipMap& Mip = PlatformData->Mips.Emplace_GetRef();
		Mip.SizeX = SizeX;
		Mip.SizeY = SizeY;
		Mip.BulkData.Realloc(static_cast<int64>(SizeX) * SizeY * 4);
	}
	return PlatformData.get();
}

void UTexture2D::SetPixels(int32 Width, int32 Height, const TArray<FColor>& Pixels)
{
	SetSize(Width, Height);
	bSourceTried = true;
	PlatformData = std::make_unique<FTexturePlatformData>();
	PlatformData->SizeX = SizeX;
	PlatformData->SizeY = SizeY;
	FTexture2DMipMap& Mip = PlatformData->Mips.Emplace_GetRef();
	Mip.SizeX = SizeX;
	Mip.SizeY = SizeY;
	void* Bytes = Mip.BulkData.Realloc(static_cast<int64>(SizeX) * SizeY * 4);
	// Copies the smaller of the two counts. With a 4 x 4 size and 10 pixels given, 10 are copied
	// and the last 6 stay zero; surplus pixels are ignored.
	const int64 Count = std::min<int64>(Pixels.Num(), static_cast<int64>(SizeX) * SizeY);
	if (Count > 0)
	{
		std::memcpy(Bytes, Pixels.GetData(), static_cast<size_t>(Count) * sizeof(FColor));
	}
	// Comes after the copy, so whoever sees the new revision finds the new pixels.
	UpdateResource();
}

// Code that writes into the mips obtained from GetPlatformData has to call this itself, as handing
// out that pointer raises no revision.
void UTexture2D::UpdateResource()
{
	++Revision;
	++GTextureRevision;
}

bool UTexture2D::HasPixels() const
{
	LoadSourceOnce();
	// The size is tested apart from the bytes because a 0 x 0 texture would pass the byte test
	// with 0 >= 0.
	return PlatformData != nullptr && PlatformData->Mips.Num() > 0 &&
	       PlatformData->Mips[0].BulkData.GetBulkDataSize() >= static_cast<int64>(SizeX) * SizeY * 4 &&
	       SizeX > 0 && SizeY > 0;
}
