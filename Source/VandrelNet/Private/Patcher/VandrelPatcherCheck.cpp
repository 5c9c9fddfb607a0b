// The patcher's check: channel pointer, release manifest, the hashing of this
// install on the thread pool, and the plan.

#include "Async/Async.h"
#include "HAL/FileManager.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelInstalledRecord.h"
#include "VandrelNetLog.h"
#include "VandrelPatcher.h"
#include "VandrelReleaseDocuments.h"
#include "VandrelSha256.h"

namespace
{
// The installed record's version; read anew at every check.
FString InstalledVersion()
{
	FString Path;
	GConfig->GetString(UVandrelPatcher::ConfigSection, TEXT("InstalledManifestPath"), Path, GGameIni);
	// A path set in the game ini takes the place of the default record location.
	if (Path.IsEmpty())
	{
		Path = VandrelInstalledRecord::DefaultPath();
	}
	bool bNotJson = false;
	const FString Version = VandrelInstalledRecord::ReadVersion(Path, bNotJson);
	// An unreadable record does not stop the check: the files are compared by their bytes, and
	// TakeInstallHashes uses the recorded version only to word its reason.
	if (bNotJson)
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("patcher: %s exists and is not JSON, so this install's recorded version is unreadable"),
		       *Path);
	}
	return Version;
}

// Runs on the pool: hashes every listed file in order, stopping at the first
// that fails. Touches nothing of the patcher.
void HashFiles(const FString& PakFolder, const TArray<FString>& Names, TArray<FVandrelInstalledChunk>& Out,
               FString& OutError)
{
	// A failure leaves Out incomplete. OutError must then be looked at first, since files missing
	// from the list would look as if they were not installed.
	for (const FString& Name : Names)
	{
		FVandrelInstalledChunk File;
		File.Name = Name;
		FString Error;
		if (!VandrelSha256::HashFile(FPaths::Combine(PakFolder, Name), File.Sha256, File.Bytes, Error))
		{
			OutError = TEXT("this install could not be hashed: ") + Error;
			return;
		}
		Out.Add(File);
	}
}
} // namespace

FString UVandrelPatcher::PointerUrl() const
{
	// For the channel "stable" this is client/channels/stable.json under the base URL.
	return FString::Printf(TEXT("%s/client/channels/%s.json"), *BaseUrl, *Channel);
}

void UVandrelPatcher::CheckForUpdate()
{
	if (bBusy)
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("patcher: already busy (%s), ignoring the check"),
		       VandrelPatch::StateWord(State));
		return;
	}
	// Raised before MakeRequest, which stamps the request with the new number; results of an
	// earlier operation now count as stale.
	++Generation;
	bBusy = true;
	ManifestChunks.Empty();
	DownloadQueue.Empty();
	QueueIndex = 0;
	// The whole plan is replaced, not only its entries, so a check that ends early leaves no
	// chunks or counts of the previous one behind.
	Plan = FVandrelPatchPlan();
	Plan.Channel = Channel;
	Plan.InstalledVersion = InstalledVersion();
	SetState(EVandrelPatchState::Checking, FString());
	Send(MakeRequest(PointerUrl(), &UVandrelPatcher::HandlePointerAnswer),
	     &UVandrelPatcher::HandlePointerAnswer);
}

// First answer of the check. Every way out that does not reach the manifest request ends as
// Undetermined, so a network or server problem is never reported as "up to date".
void UVandrelPatcher::HandlePointerAnswer(FHttpResponsePtr Response, bool bSucceeded)
{
	CurrentRequest.Reset();
	const FString Url = PointerUrl();
	if (!bSucceeded || !Response.IsValid())
	{
		EndUndetermined(
		    FString::Printf(TEXT("%s could not be reached, so whether an update exists is unknown -- "
		                         "this is not 'up to date'"),
		                    *Url));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	// Kept apart from other statuses because it has a plain meaning: the channel has no pointer
	// object.
	if (Status == 404)
	{
		EndUndetermined(FString::Printf(TEXT("no release is nominated for channel '%s' (%s answered 404)"),
		                                *Channel, *Url));
		return;
	}
	if (Status != 200)
	{
		EndUndetermined(FString::Printf(TEXT("%s answered HTTP %d"), *Url, Status));
		return;
	}

	FVandrelChannelPointer Pointer;
	bool bFieldsRead = false;
	const FString Failure = VandrelPatch::ReadChannelPointer(Response->GetContentAsString(),
	                                                         UnderstoodPointerSchema, Pointer, bFieldsRead);
	// Stored before Failure is looked at, so when the fields were read but the pointer is refused,
	// the plan can still name the available release.
	if (bFieldsRead)
	{
		PointerVersion = Pointer.Version;
		ManifestKey = Pointer.Manifest;
		ArchiveKey = Pointer.Archive;
		ArchiveSha256 = Pointer.Sha256;
		ArchiveBytes = Pointer.Bytes;
		Plan.AvailableVersion = PointerVersion;
		Plan.WholeDownloadBytes = ArchiveBytes;
		Plan.AvailableRelease = Pointer.Release;
		Plan.PublishedUtc = Pointer.PublishedUtc;
	}
	if (!Failure.IsEmpty())
	{
		EndUndetermined(Failure);
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("patcher: channel '%s' points at %s (release %s, published %s)"),
	       *Channel, *PointerVersion,
	       Plan.AvailableRelease.IsEmpty() ? TEXT("unnamed") : *Plan.AvailableRelease, *Plan.PublishedUtc);
	// Logs a complete console command for the whole archive, with key, size and digest in the
	// order RunFetchCommand expects them.
	UE_LOG(LogVandrelNet, Log, TEXT("patcher: vdl.patch.fetch %s %lld %s"), *ArchiveKey,
	       static_cast<long long>(ArchiveBytes), *ArchiveSha256);
	// Sent under the same Generation as the pointer request, so one Cancel covers both stages of
	// the check.
	Send(MakeRequest(FString::Printf(TEXT("%s/%s"), *BaseUrl, *ManifestKey),
	                 &UVandrelPatcher::HandleManifestAnswer),
	     &UVandrelPatcher::HandleManifestAnswer);
}

void UVandrelPatcher::HandleManifestAnswer(FHttpResponsePtr Response, bool bSucceeded)
{
	CurrentRequest.Reset();
	// Response is read only when this holds; without an answer the message below reports status 0.
	const bool bAnswered = bSucceeded && Response.IsValid();
	if (!bAnswered || Response->GetResponseCode() != 200)
	{
		EndUndetermined(
		    FString::Printf(TEXT("the channel names %s and it answered HTTP %d. The pointer and the "
		                         "release it points at have come apart."),
		                    *FString::Printf(TEXT("%s/%s"), *BaseUrl, *ManifestKey),
		                    bAnswered ? Response->GetResponseCode() : 0));
		return;
	}
	const FString Failure =
	    VandrelPatch::ReadReleaseManifest(Response->GetContentAsString(), PointerVersion, ManifestChunks);
	if (!Failure.IsEmpty())
	{
		EndUndetermined(Failure);
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("patcher: manifest %s carries %d chunk file(s); hashing this install"),
	       *PointerVersion, ManifestChunks.Num());
	HashInstall();
}

void UVandrelPatcher::HashInstall()
{
	const FString PakFolder = PakDirectory();
	// A missing or empty folder ends the check without an answer. Compared as an install with no
	// files, it would make every manifest file count as added and the plan a full download.
	if (!IFileManager::Get().DirectoryExists(*PakFolder))
	{
		EndUndetermined(FString::Printf(
		    TEXT("there is no pak directory at %s, so this build has no chunks to compare against %s"),
		    *PakFolder, *PointerVersion));
		return;
	}
	TArray<FString> Names;
	// Lists the names of files directly in the folder, without subfolders and whatever their
	// extension. A stray file is therefore hashed too, and if the manifest lacks it, it is planned
	// as Removed.
	IFileManager::Get().FindFiles(Names, *FPaths::Combine(PakFolder, TEXT("*")), true, false);
	if (Names.Num() == 0)
	{
		EndUndetermined(FString::Printf(TEXT("%s exists and is empty, which is not an install this can diff"),
		                                *PakFolder));
		return;
	}

	const TWeakObjectPtr<UVandrelPatcher> Weak(this);
	const int32 StartedUnder = Generation;
	// The pool task works on copies of the folder and the names. The weak pointer is only carried
	// through it and is resolved back on the game thread, where the patcher's state may be read
	// and changed.
	Async(EAsyncExecution::ThreadPool,
	      [Weak, StartedUnder, PakFolder, Names]
	      {
		      TArray<FVandrelInstalledChunk> Installed;
		      FString Error;
		      HashFiles(PakFolder, Names, Installed, Error);
		      AsyncTask(ENamedThreads::GameThread,
		                [Weak, StartedUnder, Installed = std::move(Installed), Error = std::move(Error)]
		                {
			                UVandrelPatcher* Patcher = Weak.Get();
			                if (Patcher != nullptr && Patcher->Generation == StartedUnder)
			                {
				                Patcher->TakeInstallHashes(Installed, Error);
			                }
		                });
	      });
}

void UVandrelPatcher::TakeInstallHashes(const TArray<FVandrelInstalledChunk>& Installed, const FString& Error)
{
	// The list is incomplete when Error is set, so no plan is built from it.
	if (!Error.IsEmpty())
	{
		EndUndetermined(Error);
		return;
	}
	VandrelPatch::BuildPlan(Plan, ManifestChunks, Installed, PointerVersion, ChunkKeyFormat);
	bBusy = false;
	const bool bVersionsAgree = Plan.InstalledVersion.Equals(Plan.AvailableVersion, ESearchCase::IgnoreCase);
	// The bytes decide, not the versions: an install recorded as 1.2 whose files all match release
	// 1.3 is up to date. The version comparison only adds a remark to the reason.
	if (Plan.ChunksToFetch == 0)
	{
		FString Reason = FString::Printf(TEXT("all %d chunk file(s) match %s byte for byte"), Plan.ChunksHeld,
		                                 *PointerVersion);
		// Files to remove do not make an update by themselves. With 12 files held and 2 to drop,
		// the state is still UpToDate and the reason mentions the 2.
		if (Plan.ChunksToDrop > 0)
		{
			Reason.Appendf(TEXT("; %d file(s) are present here that %s does not carry, so nothing needs "
			                    "downloading and something needs removing"),
			               Plan.ChunksToDrop, *PointerVersion);
		}
		if (!Plan.InstalledVersion.IsEmpty() && !bVersionsAgree)
		{
			Reason.Appendf(TEXT("; the recorded version moved from %s to %s and cost zero bytes of download"),
			               *Plan.InstalledVersion, *Plan.AvailableVersion);
		}
		SetState(EVandrelPatchState::UpToDate, Reason);
		return;
	}
	// Subtracting the files to drop leaves the number of names in the manifest: 43 entries with 3
	// to drop read as "of 40". If 50 bytes of a 200-byte archive are needed, the share shown is
	// 25.0%.
	FString Reason = FString::Printf(
	    TEXT(
	        "%d of %d chunk file(s) differ: %lld bytes to fetch, %.1f%% of a whole-archive download of %lld"),
	    Plan.ChunksToFetch, Plan.Chunks.Num() - Plan.ChunksToDrop, static_cast<long long>(Plan.BytesToFetch),
	    VandrelPatch::FetchPercent(Plan), static_cast<long long>(Plan.WholeDownloadBytes));
	// Same version but different bytes points to a damaged or altered install, so the reason says
	// so, and the differing files are still offered.
	if (!Plan.InstalledVersion.IsEmpty() && bVersionsAgree)
	{
		Reason.Appendf(
		    TEXT(" -- and this install already claims to BE %s, so its recorded version and its bytes "
		         "disagree. Trust the bytes."),
		    *Plan.AvailableVersion);
	}
	SetState(EVandrelPatchState::UpdateAvailable, Reason);
}
