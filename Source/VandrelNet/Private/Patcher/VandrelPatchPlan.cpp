/*
 * Works out what a patch has to download by comparing the published chunks with the installed
 * ones, and describes the result as text. BuildPlan fills the chunk list and totals, but leaves
 * the plan's versions, release and whole download size to its caller. DescribePlan and
 * FetchPercent read all of these, so they need a plan with both halves filled in.
 */
#include "VandrelPatchPlan.h"

#include "Containers/Map.h"

namespace VandrelPatch
{
const TCHAR* ChunkActionWord(EVandrelChunkAction Action)
{
	switch (Action)
	{
	case EVandrelChunkAction::Unchanged:
		return TEXT("unchanged");
	case EVandrelChunkAction::Added:
		return TEXT("added");
	case EVandrelChunkAction::Changed:
		return TEXT("changed");
	// Removed shares the default, so an action added to the enum would be printed as removed until
	// it gets a case of its own.
	default:
		return TEXT("removed");
	}
}

FString ChunkObjectKey(const FString& Format, const FString& Version, const FString& Name)
{
	// Placeholders must be written in lower case. The format "{version}/{name}" with version 7 and
	// name a.pak gives "7/a.pak"; a format lacking a placeholder simply omits that part.
	return Format.Replace(TEXT("{version}"), *Version, ESearchCase::CaseSensitive)
	    .Replace(TEXT("{name}"), *Name, ESearchCase::CaseSensitive);
}

void BuildPlan(FVandrelPatchPlan& Plan, const TArray<FVandrelManifestChunk>& Manifest,
               const TArray<FVandrelInstalledChunk>& Installed, const FString& Version,
               const FString& ChunkKeyFormat)
{
	// Keys of these maps compare ignoring ASCII case; a later Add replaces the
	// value, so the later manifest row and the installed spelling win.
	TMap<FString, FString> Spelling;
	// Both maps point into the caller's arrays, which must not change while the plan is built. The
	// plan itself receives copies, so it does not depend on them afterwards.
	TMap<FString, const FVandrelManifestChunk*> ManifestByName;
	TMap<FString, const FVandrelInstalledChunk*> InstalledByName;
	for (const FVandrelManifestChunk& Row : Manifest)
	{
		Spelling.Add(Row.Name, Row.Name);
		ManifestByName.Add(Row.Name, &Row);
	}
	for (const FVandrelInstalledChunk& File : Installed)
	{
		Spelling.Add(File.Name, File.Name);
		InstalledByName.Add(File.Name, &File);
	}
	TArray<FString> Names;
	for (const TPair<FString, FString>& Pair : Spelling)
	{
		Names.Add(Pair.Value);
	}
	// Sorting makes the plan's order independent of how the map iterates, so the same input lists
	// its chunks in the same order.
	Names.Sort([](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; });

	// Clears earlier results, so a plan can be built again without its totals adding up twice.
	Plan.Chunks.Empty();
	Plan.BytesToFetch = 0;
	Plan.ChunksToFetch = 0;
	Plan.ChunksHeld = 0;
	Plan.ChunksToDrop = 0;
	for (const FString& Name : Names)
	{
		const FVandrelManifestChunk* const* Row = ManifestByName.Find(Name);
		const FVandrelInstalledChunk* const* File = InstalledByName.Find(Name);
		FVandrelChunkPlanEntry Entry;
		Entry.Name = Name;
		// Suppose the manifest has A (10 bytes), B (20) and C (30), and the install has A with the
		// same hash, B with another, and D. Then A is held, B changed, C added and D removed,
		// giving 50 bytes in 2 files to fetch, 1 held and 1 to drop.
		if (Row != nullptr)
		{
			Entry.Bytes = (*Row)->Bytes;
			Entry.Sha256 = (*Row)->Sha256;
			// The hash alone decides, not the size. Case is ignored because the same hex digest
			// may be written in either case.
			if (File != nullptr && (*File)->Sha256.Equals((*Row)->Sha256, ESearchCase::IgnoreCase))
			{
				Entry.Action = EVandrelChunkAction::Unchanged;
				++Plan.ChunksHeld;
			}
			else
			{
				Entry.Action = File != nullptr ? EVandrelChunkAction::Changed : EVandrelChunkAction::Added;
				Entry.ObjectKey = ChunkObjectKey(ChunkKeyFormat, Version, Name);
				Plan.BytesToFetch += Entry.Bytes;
				++Plan.ChunksToFetch;
			}
		}
		else
		{
			Entry.Action = EVandrelChunkAction::Removed;
			// A name outside the manifest must have come from the installed list, so File is not
			// null here. The size is that of the installed file and is not added to BytesToFetch.
			Entry.Bytes = (*File)->Bytes;
			++Plan.ChunksToDrop;
		}
		Plan.Chunks.Add(Entry);
	}
}

double FetchPercent(const FVandrelPatchPlan& Plan)
{
	// Avoids a division by zero when the whole size is unknown. Otherwise 50 bytes to fetch out of
	// 200 give 25.0.
	if (Plan.WholeDownloadBytes < 1)
	{
		return 0.0;
	}
	return static_cast<double>(Plan.BytesToFetch) * 100.0 / static_cast<double>(Plan.WholeDownloadBytes);
}

FString DescribePlan(const FVandrelPatchPlan& Plan, EVandrelPatchState State)
{
	// Without an available version there is nothing to compare, so the patch state is reported in
	// place of a plan.
	if (Plan.AvailableVersion.IsEmpty())
	{
		return FString::Printf(TEXT("no plan: %s"), StateWord(State));
	}
	FString Text =
	    FString::Printf(TEXT("%s -> %s"),
	                    Plan.InstalledVersion.IsEmpty() ? FString(TEXT("(this install records no version)"))
	                                                    : Plan.InstalledVersion,
	                    Plan.AvailableVersion);
	if (!Plan.AvailableRelease.IsEmpty())
	{
		Text.Appendf(TEXT(" (%s)"), Plan.AvailableRelease);
	}
	Text.Appendf(TEXT(": %lld bytes in %d file(s), %d already held, %d to drop"),
	             static_cast<long long>(Plan.BytesToFetch), Plan.ChunksToFetch, Plan.ChunksHeld,
	             Plan.ChunksToDrop);
	// With no whole size known, the share is left out, as FetchPercent's 0.0 would read like a
	// real figure.
	if (Plan.WholeDownloadBytes > 0)
	{
		Text.Appendf(TEXT(", %.1f%% of a whole-archive download"), FetchPercent(Plan));
	}
	for (const FVandrelChunkPlanEntry& Entry : Plan.Chunks)
	{
		// Held files appear only in the summary count, so the list shows just what the patch would
		// change.
		if (Entry.Action != EVandrelChunkAction::Unchanged)
		{
			Text.Appendf(TEXT("\n    %-9s %-28s %12lld bytes"), ChunkActionWord(Entry.Action), Entry.Name,
			             static_cast<long long>(Entry.Bytes));
		}
	}
	return Text;
}
} // namespace VandrelPatch
