#pragma once

// What a patch would do with each chunk file, as the patcher's check works it
// out from the release manifest and the files of this install: fetch it
// (added or changed), keep it (unchanged) or drop it (removed). A download
// reads the plan and never changes it; the next check replaces it.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "VandrelPatchState.h"

VANDREL_ENUM(EVandrelChunkAction, uint8, Unchanged = 0, Added = 1, Changed = 2, Removed = 3);

// One row of the release manifest, as read (the digest lower-cased).
struct FVandrelManifestChunk
{
	FString Name;
	int64 Bytes = 0;
	// 64 lower-case hex digits.
	FString Sha256;

	VANDREL_RECORD(FVandrelManifestChunk, Name, Bytes, Sha256);
};

// One file of this install's pak folder, as hashed.
struct FVandrelInstalledChunk
{
	FString Name;
	int64 Bytes = 0;
	FString Sha256;

	VANDREL_RECORD(FVandrelInstalledChunk, Name, Bytes, Sha256);
};

struct FVandrelChunkPlanEntry
{
	// As in the manifest, or as found in the pak folder (whose spelling wins).
	FString Name;
	EVandrelChunkAction Action = EVandrelChunkAction::Unchanged;
	// The manifest's size; for Removed the size of the file on disk.
	int64 Bytes = 0;
	// The manifest's digest; empty for Removed.
	FString Sha256;
	// The chunk's key in the release bucket; set for Added and Changed only.
	FString ObjectKey;

	VANDREL_RECORD(FVandrelChunkPlanEntry, Name, Action, Bytes, Sha256, ObjectKey);
};

struct FVandrelPatchPlan
{
	FString Channel;
	// "version" of the installed record; empty when there is none.
	FString InstalledVersion;
	// "version", "release" and "published_utc" of the channel pointer.
	FString AvailableVersion;
	FString AvailableRelease;
	FString PublishedUtc;
	// One entry per file name of the manifest or the install, sorted by name
	// (ASCII letter case ignored).
	TArray<FVandrelChunkPlanEntry> Chunks;
	// Sum of Bytes over Added and Changed.
	int64 BytesToFetch = 0;
	int32 ChunksToFetch = 0;
	int32 ChunksHeld = 0;
	int32 ChunksToDrop = 0;
	// "bytes" of the channel pointer: the whole release archive; 0 when not given.
	int64 WholeDownloadBytes = 0;

	VANDREL_RECORD(FVandrelPatchPlan, Channel, InstalledVersion, AvailableVersion, AvailableRelease,
	               PublishedUtc, Chunks, BytesToFetch, ChunksToFetch, ChunksHeld, ChunksToDrop,
	               WholeDownloadBytes);
};

namespace VandrelPatch
{
// "unchanged", "added", "changed", "removed".
const TCHAR* ChunkActionWord(EVandrelChunkAction Action);

// The chunk's object key: every "{version}" and "{name}" of Format replaced
// (the placeholders match in exact case).
FString ChunkObjectKey(const FString& Format, const FString& Version, const FString& Name);

// Fills Plan's entries and counts from the manifest and the install. Names
// compare ignoring ASCII case; of two manifest rows of one name the later
// counts, and an installed file's spelling wins over the manifest's.
void BuildPlan(FVandrelPatchPlan& Plan, const TArray<FVandrelManifestChunk>& Manifest,
               const TArray<FVandrelInstalledChunk>& Installed, const FString& Version,
               const FString& ChunkKeyFormat);

// BytesToFetch as a percentage of WholeDownloadBytes; 0 when that is below 1.
double FetchPercent(const FVandrelPatchPlan& Plan);

// The plan as one text: "no plan: <state word>" before a pointer was read,
// else its versions, counts and one line per entry that is not unchanged.
FString DescribePlan(const FVandrelPatchPlan& Plan, EVandrelPatchState State);
} // namespace VandrelPatch
