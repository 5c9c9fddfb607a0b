#pragma once

// The in-game patcher. On request it reads which release the release channel
// nominates, reads that release's manifest from the release bucket, hashes
// this install's pak files and works out, file by file, what a patch would
// fetch, keep and drop (the check). On a further request it fetches the
// differing files into a staging folder of its own, resuming partial files
// with a range and verifying each against the manifest's digest before it
// gets its final name (the download). It never applies anything: it writes
// nothing into the install's content folder and mounts nothing; installing a
// release is the launcher's job.
//
// A game-instance subsystem in every game instance; it does nothing until a
// script or one of its console commands (vdl.patch.check, .download,
// .cancel, .state, .fetch) asks. Its requests are plain GETs without
// credentials. One check or download at a time: a start while busy is
// refused with a warning.
//
// Game thread only, but for file hashing, which runs on the thread pool one
// task at a time with its own copies of paths and digests. Every asynchronous
// answer (HTTP completion, progress, hashing result) carries the Generation it
// was started under and holds the patcher weakly; a start, a cancel or the
// teardown raises Generation, so a stale answer does nothing at all. Every
// state change goes through SetState, and every ending clears the busy flag
// before its broadcast, so a listener may start the next check at once.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Interfaces/IHttpRequest.h"
#include "Serialization/Archive.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SharedPointer.h"
#include "VandrelPatchPlan.h"
#include "VandrelPatchState.h"
#include "VandrelQueuedObject.h"

#include <atomic>
#include <memory>

class IConsoleObject;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVandrelPatchStateChanged, EVandrelPatchState, State,
                                             const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FVandrelPatchProgress, const FString&, ObjectName, int64,
                                              ObjectBytesReceived, int64, ObjectBytesTotal, int64,
                                              PlanBytesRemaining);

class UVandrelPatcher : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelPatcher, UGameInstanceSubsystem)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelNet.VandrelPatcher");

	UVandrelPatcher();

	// Every state change, with the sentence that came with it.
	FVandrelPatchStateChanged OnPatchStateChanged;
	// Every progress report of an object request.
	FVandrelPatchProgress OnPatchProgress;

	// Reads the configuration, fixes the staging folder (not created here),
	// runs the SHA-256 known-answer test and registers the console commands
	// that no other game instance holds.
	void Initialize(FSubsystemCollectionBase& Collection) override;
	// Drops whatever is in flight without a state change or broadcast, and
	// unregisters this instance's commands.
	void Deinitialize() override;

	// Starts a check (vdl.patch.check).
	void CheckForUpdate();
	// Fetches the plan's added and changed files (vdl.patch.download); only
	// after a check that found an update.
	void StartDownload();
	// Fetches and verifies one object by its key (vdl.patch.fetch), staged
	// under the key's last part; needs no check and leaves the plan alone.
	void FetchObject(const FString& ObjectKey, int64 ExpectedBytes, const FString& ExpectedSha256);
	// Abandons the check or download in flight, keeping staged and partial
	// files (vdl.patch.cancel). Nothing when idle.
	void Cancel();
	// Ends the operation in flight as Failed with Reason: clears the busy flag,
	// then SetState.
	void Fail(const FString& Reason);

	EVandrelPatchState GetState() const { return State; }
	FString GetStateReason() const { return StateReason; }
	FVandrelPatchPlan GetPlan() const { return Plan; }
	FString GetStagingDirectory() const { return StagingDirectory; }
	FString DescribePlan() const;

	bool IsBusy() const { return bBusy; }
	const FString& GetBaseUrl() const { return BaseUrl; }
	const FString& GetChannel() const { return Channel; }
	const FString& GetChunkKeyFormat() const { return ChunkKeyFormat; }
	// Project content folder joined with "Paks", absolute.
	static FString PakDirectory();

private:
	// The one way the state changes: store, log, warn on a failed ending,
	// broadcast.
	void SetState(EVandrelPatchState NewState, const FString& Reason);
	// Ends a check without an answer: clears the busy flag, then SetState.
	void EndUndetermined(const FString& Reason);
	void RegisterCommands();
	void UnregisterCommands();
	void LogStateAndPlan() const;
	void RunFetchCommand(const TArray<FString>& Args);
	// Closes the staging file and lets go of the request in flight (told to
	// cancel first when bCancelRequest).
	void DropRequestAndWriter(bool bCancelRequest);
	// A GET of BaseUrl/Key whose completion reaches Handler while this
	// patcher and Generation hold.
	FHttpRequestRef MakeRequest(const FString& Url, void (UVandrelPatcher::*Handler)(FHttpResponsePtr, bool));
	// Sends Request as CurrentRequest. One the HTTP module will not start
	// never completes, so it is answered at once as a request that got no
	// answer.
	void Send(const FHttpRequestRef& Request, void (UVandrelPatcher::*Handler)(FHttpResponsePtr, bool));

	// The check.
	void HandlePointerAnswer(FHttpResponsePtr Response, bool bSucceeded);
	void HandleManifestAnswer(FHttpResponsePtr Response, bool bSucceeded);
	void HashInstall();
	void TakeInstallHashes(const TArray<FVandrelInstalledChunk>& Installed, const FString& Error);
	FString PointerUrl() const;

	// The download.
	void BeginDownload(const FString& Reason);
	void ContinueDownload();
	void StageCurrent();
	void FetchCurrent();
	void HashOnPool(const FString& Path,
	                void (UVandrelPatcher::*Handler)(bool, const FString&, const FString&));
	void TakeStagedHash(bool bHashed, const FString& Digest, const FString& Error);
	void TakePartHash(bool bHashed, const FString& Digest, const FString& Error);
	void HandleObjectProgress(uint64 BytesReceived);
	void HandleObjectAnswer(FHttpResponsePtr Response, bool bSucceeded);
	void CloseWriter();

	// Configuration, fixed by Initialize.
	FString BaseUrl;
	FString Channel;
	FString ChunkKeyFormat;
	FString StagingDirectory;

	EVandrelPatchState State = EVandrelPatchState::NotChecked;
	FString StateReason;
	FHttpRequestPtr CurrentRequest;
	int32 Generation = 0;
	bool bBusy = false;
	TArray<IConsoleObject*> RegisteredCommands;

	// What the check read and worked out.
	int32 UnderstoodPointerSchema = 1;
	FVandrelPatchPlan Plan;
	FString PointerVersion;
	FString ManifestKey;
	FString ArchiveKey;
	FString ArchiveSha256;
	int64 ArchiveBytes = 0;
	TArray<FVandrelManifestChunk> ManifestChunks;

	// What the download is doing.
	TArray<FVandrelQueuedObject> DownloadQueue;
	int32 QueueIndex = 0;
	int64 BytesStillToFetch = 0;
	FVandrelQueuedObject CurrentObject;
	FString PartPath;
	FString StagedPath;
	int64 ResumeOffset = 0;
	TSharedPtr<FArchive> CurrentWriter;
	// Set on the transport thread when the answer ran on past what the
	// object may bring (and was cut there); read once the request completed.
	std::shared_ptr<std::atomic<bool>> BodyOverran;
	// The state a cancelled download goes back to: UpdateAvailable for the
	// plan's download, the state it began in for a single fetch.
	EVandrelPatchState CancelledDownloadState = EVandrelPatchState::UpdateAvailable;
};
