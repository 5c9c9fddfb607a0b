#pragma once

// A texture's pixels as drawing reads them: mip levels of bytes. Code that
// fills a transient texture locks the first mip's bulk data, writes its pixels
// and calls UTexture2D::UpdateResource.

#include "Containers/Array.h"
#include "CoreTypes.h"

enum EPixelFormat : uint8
{
	PF_Unknown = 0,
	// 8-bit blue, green, red, alpha (the engine's FColor order).
	PF_B8G8R8A8 = 2,
	PF_R8G8B8A8 = 33,
};

enum ELockFlags : uint32
{
	LOCK_READ_ONLY = 1,
	LOCK_READ_WRITE = 2,
};

// Bytes behind a lock; a lock is not a thread guard here (the game thread alone uses it).
class FByteBulkData
{
public:
	void* Lock(uint32 LockFlags) { return Bytes.GetData(); }
	const void* LockReadOnly() const { return Bytes.GetData(); }
	void Unlock() const {}
	// Resizes the bytes (kept as far as they go, new ones zero) and returns them.
	void* Realloc(int64 Count);
	int64 GetBulkDataSize() const { return Bytes.Num(); }
	bool IsLocked() const { return false; }

private:
	TArray<uint8> Bytes;
};

struct FTexture2DMipMap
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	FByteBulkData BulkData;
};

struct FTexturePlatformData
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	EPixelFormat PixelFormat = PF_B8G8R8A8;
	TArray<FTexture2DMipMap> Mips;
};
