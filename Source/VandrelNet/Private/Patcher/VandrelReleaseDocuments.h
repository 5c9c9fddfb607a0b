#pragma once

// The patcher's reading of the two documents of the release bucket it checks
// against: the channel pointer (which release a channel nominates) and the
// release manifest (that release's chunk files with their sizes and digests).
// The launcher reads the same documents under rules of its own; a release
// both accept is one whose every row has a bare file name, a size of at least
// one byte and a 64-digit digest, and whose manifest names the pointer's
// version.
//
// Stateless; any thread; logs nothing. A failure is the sentence the check
// ends with.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "VandrelPatchPlan.h"

// What a channel pointer says; strings absent or not JSON strings read empty.
struct FVandrelChannelPointer
{
	FString Version;
	FString Manifest;
	FString Release;
	FString PublishedUtc;
	FString Archive;
	// Lower case.
	FString Sha256;
	// The whole archive's size, integer part; 0 when absent.
	int64 Bytes = 0;
};

namespace VandrelPatch
{
// Reads a channel pointer. Empty when it can be used; otherwise the sentence
// of the first rule it breaks. bOutFieldsRead tells whether Out was filled:
// a pointer of an understood schema fills it even when it then lacks a
// version or a manifest key.
FString ReadChannelPointer(const FString& Text, int32 UnderstoodSchema, FVandrelChannelPointer& Out,
                           bool& bOutFieldsRead);

// Reads a release manifest of the release PointerVersion into OutChunks (in
// manifest order, digests lower-cased; elements that are not objects are
// skipped). Empty when every row can be used, else the sentence of the first
// rule broken; OutChunks then holds the rows before it.
FString ReadReleaseManifest(const FString& Text, const FString& PointerVersion,
                            TArray<FVandrelManifestChunk>& OutChunks);

// A name that can only name a file directly in one folder: not empty, not "."
// or "..", and without "/", "\" or ":" (a drive or a stream where those mean
// something).
bool IsBareFileName(const FString& Name);
} // namespace VandrelPatch
