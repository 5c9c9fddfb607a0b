// The patcher's download: one object at a time into the staging folder, first
// as "<name>.part" (resumed with a range where one is there), verified on the
// thread pool, then moved to its name. Nothing is applied.

#include "Async/Async.h"
#include "HAL/FileManager.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/Paths.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelNetLog.h"
#include "VandrelPatcher.h"
#include "VandrelReleaseDocuments.h"
#include "VandrelSha256.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{
void DeleteQuietly(const FString& Path)
{
	// A missing file is no error, a read-only one is deleted as well, and a failure is not
	// reported.
	IFileManager::Get().Delete(*Path, false, true, true);
}

// The last part of an object key, after its last "/" or "\".
FString LastPartOf(const FString& ObjectKey)
{
	// Both separators count, so "client/chunks/1.4.0/a.pak" gives "a.pak". A key that ends in a
	// separator gives an empty name, which the caller has to judge.
	const int32 Slash =
	    ObjectKey.FindLastCharByPredicate([](TCHAR C) { return C == TEXT('/') || C == TEXT('\\'); });
	return Slash == INDEX_NONE ? ObjectKey : ObjectKey.Mid(Slash + 1);
}
} // namespace

void UVandrelPatcher::StartDownload()
{
	if (bBusy)
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("patcher: already busy (%s), ignoring the download"),
		       VandrelPatch::StateWord(State));
		return;
	}
	// Any other state is refused, including Failed and Downloaded, so after a failed download a
	// new check must come first. Files staged before the failure are kept and are found again by
	// StageCurrent.
	if (State != EVandrelPatchState::UpdateAvailable)
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("patcher: nothing to download -- the last check ended '%s'. Run a check first."),
		       VandrelPatch::StateWord(State));
		return;
	}
	DownloadQueue.Empty();
	QueueIndex = 0;
	BytesStillToFetch = 0;
	for (const FVandrelChunkPlanEntry& Entry : Plan.Chunks)
	{
		if (Entry.Action == EVandrelChunkAction::Added || Entry.Action == EVandrelChunkAction::Changed)
		{
			DownloadQueue.Add(FVandrelQueuedObject{Entry.Name, Entry.ObjectKey, Entry.Bytes, Entry.Sha256});
			// Counts files that are already staged as well; TakeStagedHash takes them off again
			// once their digest is confirmed.
			BytesStillToFetch += Entry.Bytes;
		}
	}
	if (DownloadQueue.Num() == 0)
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("patcher: the plan says an update is available and lists nothing to fetch"));
		return;
	}
	CancelledDownloadState = EVandrelPatchState::UpdateAvailable;
	BeginDownload(FString::Printf(TEXT("%d file(s), %lld bytes"), DownloadQueue.Num(),
	                              static_cast<long long>(BytesStillToFetch)));
}

void UVandrelPatcher::FetchObject(const FString& ObjectKey, int64 ExpectedBytes,
                                  const FString& ExpectedSha256)
{
	if (bBusy)
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("patcher: already busy (%s)"), VandrelPatch::StateWord(State));
		return;
	}
	// Lower-cased before the test, so a digest typed in capitals is accepted and stored in the
	// form the manifest uses.
	const FString Digest = ExpectedSha256.ToLower();
	if (ObjectKey.IsEmpty() || ExpectedBytes < 1 || !VandrelSha256::IsDigestText(Digest))
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("patcher: a fetch needs a key, a positive size and 64 hex characters of digest; got '%s', "
		         "%lld, '%s'"),
		    *ObjectKey, static_cast<long long>(ExpectedBytes), *ExpectedSha256);
		return;
	}
	// The staging name comes from the key: one that is no file name would make
	// the moves and deletions act on the staging folder or beyond it.
	const FString Name = LastPartOf(ObjectKey);
	if (!VandrelPatch::IsBareFileName(Name))
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("patcher: the key '%s' ends in '%s', which is no file name to stage; nothing was fetched"),
		    *ObjectKey, *Name);
		return;
	}
	// Replaces any queue left from the plan. The plan keeps its entries, from which StartDownload
	// builds its queue anew.
	DownloadQueue.Empty();
	DownloadQueue.Add(FVandrelQueuedObject{Name, ObjectKey, ExpectedBytes, Digest});
	QueueIndex = 0;
	BytesStillToFetch = ExpectedBytes;
	// A cancelled fetch goes back to where it began: it changed nothing the
	// last check found.
	CancelledDownloadState = State;
	BeginDownload(FString::Printf(TEXT("1 file, %lld bytes"), static_cast<long long>(ExpectedBytes)));
}

// Expects the queue, QueueIndex, BytesStillToFetch and CancelledDownloadState to be set already.
// The new Generation covers every request and hash of the whole queue, not just the first object.
void UVandrelPatcher::BeginDownload(const FString& Reason)
{
	++Generation;
	bBusy = true;
	SetState(EVandrelPatchState::Downloading, Reason);
	ContinueDownload();
}

// Runs once at the start and again after each verified object. With two objects QueueIndex goes 0,
// 1, 2, and at 2 the download ends. A failed object never gets here, so the first failure stops
// the rest of the queue.
void UVandrelPatcher::ContinueDownload()
{
	if (QueueIndex < DownloadQueue.Num())
	{
		StageCurrent();
		return;
	}
	bBusy = false;
	SetState(EVandrelPatchState::Downloaded,
	         FString::Printf(TEXT("%d file(s) staged and verified in %s. Nothing has been applied."),
	                         DownloadQueue.Num(), *StagingDirectory));
}

void UVandrelPatcher::StageCurrent()
{
	// A copy, which the later handlers use instead of looking into the queue again.
	CurrentObject = DownloadQueue[QueueIndex];
	StagedPath = FPaths::Combine(StagingDirectory, CurrentObject.Name);
	PartPath = StagedPath + TEXT(".part");
	if (!IFileManager::Get().MakeDirectory(*StagingDirectory, true))
	{
		Fail(FString::Printf(TEXT("could not create the staging directory %s"), *StagingDirectory));
		return;
	}
	// The size is a cheap first test that spares hashing a file that cannot match. FileSize gives
	// -1 for a missing file, which equals no object's size. A match still has to pass the digest.
	if (IFileManager::Get().FileSize(*StagedPath) == CurrentObject.Bytes)
	{
		HashOnPool(StagedPath, &UVandrelPatcher::TakeStagedHash);
		return;
	}
	FetchCurrent();
}

void UVandrelPatcher::TakeStagedHash(bool bHashed, const FString& Digest, const FString& Error)
{
	// A file that could not be read is treated like one with a wrong digest: both are deleted and
	// fetched again, and the download goes on.
	if (bHashed && Digest.Equals(CurrentObject.Sha256, ESearchCase::IgnoreCase))
	{
		UE_LOG(LogVandrelNet, Log, TEXT("patcher: %s is already staged and verified"), *CurrentObject.Name);
		BytesStillToFetch -= CurrentObject.Bytes;
		++QueueIndex;
		ContinueDownload();
		return;
	}
	// The right size and the wrong bytes: fetched again from the bucket.
	DeleteQuietly(StagedPath);
	FetchCurrent();
}

void UVandrelPatcher::FetchCurrent()
{
	IFileManager& Files = IFileManager::Get();
	// A file of the wrong size comes here straight from StageCurrent. It is removed first, so that
	// no unverified file stands under the final name during the fetch.
	if (Files.FileExists(*StagedPath))
	{
		DeleteQuietly(StagedPath);
	}
	const int64 PartBytes = Files.FileSize(*PartPath);
	// For an object of 1000 bytes, a partial file of 400 resumes at 400. A missing one (-1) or an
	// empty one starts at 0, and so does one of 1000 or more, which leaves nothing to ask for and
	// is deleted below.
	ResumeOffset = (PartBytes > 0 && PartBytes < CurrentObject.Bytes) ? PartBytes : 0;
	if (PartBytes >= CurrentObject.Bytes)
	{
		DeleteQuietly(PartPath);
	}
	// Append keeps the bytes already there; without it the file is emptied on opening. The flag
	// has to agree with ResumeOffset, since the Range header below is based on the same number.
	FArchive* Writer = Files.CreateFileWriter(
	    *PartPath, (ResumeOffset > 0 ? FILEWRITE_Append : FILEWRITE_None) | FILEWRITE_AllowRead);
	if (Writer == nullptr)
	{
		Fail(FString::Printf(TEXT("could not open %s for writing"), *PartPath));
		return;
	}
	// Takes ownership of the raw writer, which the stream delegate below then shares.
	CurrentWriter = TSharedPtr<FArchive>(Writer);

	const FString Url = FString::Printf(TEXT("%s/%s"), *BaseUrl, *CurrentObject.ObjectKey);
	const FHttpRequestRef Request = MakeRequest(Url, &UVandrelPatcher::HandleObjectAnswer);
	if (ResumeOffset > 0)
	{
		// An open-ended range: with 400 bytes on disk, "bytes=400-" asks for everything from the
		// 401st byte on.
		Request->SetHeader(TEXT("Range"),
		                   FString::Printf(TEXT("bytes=%lld-"), static_cast<long long>(ResumeOffset)));
		UE_LOG(LogVandrelNet, Log, TEXT("patcher: resuming %s at %lld of %lld bytes"), *CurrentObject.Name,
		       static_cast<long long>(ResumeOffset), static_cast<long long>(CurrentObject.Bytes));
	}
	else
	{
		UE_LOG(LogVandrelNet, Log, TEXT("patcher: fetching %s (%lld bytes) from %s"), *CurrentObject.Name,
		       static_cast<long long>(CurrentObject.Bytes), *Url);
	}
	// However long an answer runs on, no more of its body than the object's
	// own size reaches the disk: a whole object is what a server that
	// ignores the range sends, and anything longer is not the object.
	const TSharedRef<FArchive> Sink = CurrentWriter.ToSharedRef();
	const int64 Limit = CurrentObject.Bytes;
	// Counts what this request has written, without the resumed bytes. It is shared through a
	// pointer so that the count stays one and the same if the delegate is copied.
	const auto Written = std::make_shared<std::atomic<int64>>(0);
	BodyOverran = std::make_shared<std::atomic<bool>>(false);
	const bool bStreams = Request->SetResponseBodyReceiveStreamDelegate(
	    [Sink, Limit, Written, Overran = BodyOverran](const void* Data, int64 Length)
	    {
		    // With a limit of 1000, 900 written and 300 arriving, 100 are written, the overrun is
		    // flagged and the transfer is stopped. With 1000 already written, Taken is 0 and
		    // nothing more reaches the file.
		    const int64 Taken = std::min(Length, Limit - Written->load());
		    if (Taken > 0)
		    {
			    Sink->Serialize(const_cast<void*>(Data), Taken);
			    Written->fetch_add(Taken);
		    }
		    if (Taken < Length)
		    {
			    Overran->store(true);
			    return false;
		    }
		    // A write error, such as a full disk, also stops the transfer instead of letting the
		    // rest arrive for nothing.
		    return !Sink->IsError();
	    });
	// The request has not been sent yet, so no handler will run for it; the file has to be closed
	// and the download ended here.
	if (!bStreams)
	{
		CloseWriter();
		CurrentRequest.Reset();
		Fail(FString::Printf(TEXT("the HTTP implementation refused to stream %s to disk"),
		                     *CurrentObject.Name));
		return;
	}
	const TWeakObjectPtr<UVandrelPatcher> Weak(this);
	const int32 StartedUnder = Generation;
	// MakeRequest guards only the completion, so the progress callback needs its own check of
	// patcher and Generation.
	Request->OnRequestProgress64().BindLambda(
	    [Weak, StartedUnder](FHttpRequestPtr, uint64, uint64 BytesReceived)
	    {
		    UVandrelPatcher* Patcher = Weak.Get();
		    if (Patcher != nullptr && Patcher->Generation == StartedUnder)
		    {
			    Patcher->HandleObjectProgress(BytesReceived);
		    }
	    });
	Send(Request, &UVandrelPatcher::HandleObjectAnswer);
}

void UVandrelPatcher::HandleObjectProgress(uint64 BytesReceived)
{
	const int64 Received = static_cast<int64>(BytesReceived);
	// The transport counts only this request's bytes, so the resumed part is added: 400 on disk
	// and 100 received show as 500 of 1000.
	OnPatchProgress.Broadcast(CurrentObject.Name, ResumeOffset + Received, CurrentObject.Bytes,
	                          std::max<int64>(0, BytesStillToFetch - Received));
}

void UVandrelPatcher::HandleObjectAnswer(FHttpResponsePtr Response, bool bSucceeded)
{
	const int64 ResumedFrom = ResumeOffset;
	// Closed before anything below asks for the file's size or hashes it, so that buffered bytes
	// are on disk and counted.
	CloseWriter();
	CurrentRequest.Reset();
	const bool bOverran = BodyOverran != nullptr && BodyOverran->load();
	BodyOverran.reset();
	// Looked at before bSucceeded, because stopping the stream can make the request itself count
	// as failed, and the overrun would then be reported as a dropped connection.
	if (bOverran)
	{
		// The partial file then holds the object's size or more, so the next
		// run does not resume it.
		Fail(FString::Printf(TEXT("%s came with more than its %lld bytes; nothing past them was written, and "
		                          "the next run fetches it afresh"),
		                     *CurrentObject.Name, static_cast<long long>(CurrentObject.Bytes)));
		return;
	}
	if (!bSucceeded || !Response.IsValid())
	{
		Fail(FString::Printf(
		    TEXT("the connection dropped fetching %s; %lld bytes are kept at %s and the next run "
		         "resumes from there"),
		    *CurrentObject.Name,
		    static_cast<long long>(std::max<int64>(0, IFileManager::Get().FileSize(*PartPath))), *PartPath));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	if (Status == 200 || Status == 206)
	{
		// With 400 bytes resumed and a full 1000 sent, the file would mix both. It is deleted and
		// FetchCurrent runs again; finding no partial file, it sends no Range header.
		if (Status == 200 && ResumedFrom > 0)
		{
			// The whole object came after the bytes already there.
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("patcher: %s ignored the Range header and answered 200; discarding %lld resumed "
			            "bytes and "
			            "starting over"),
			       *CurrentObject.ObjectKey, static_cast<long long>(ResumedFrom));
			DeleteQuietly(PartPath);
			ResumeOffset = 0;
			FetchCurrent();
			return;
		}
		const int64 OnDisk = IFileManager::Get().FileSize(*PartPath);
		// A wrong size rules the object out without hashing it. The file stays, and if it is
		// shorter than the object the next run resumes it.
		if (OnDisk != CurrentObject.Bytes)
		{
			Fail(FString::Printf(TEXT("%s is %lld bytes on disk and the manifest promises %lld"),
			                     *CurrentObject.Name, static_cast<long long>(OnDisk),
			                     static_cast<long long>(CurrentObject.Bytes)));
			return;
		}
		HashOnPool(PartPath, &UVandrelPatcher::TakePartHash);
		return;
	}
	if (Status == 404)
	{
		Fail(FString::Printf(
		    TEXT("%s/%s answered 404. The release manifest names this chunk and the bucket does "
		         "not hold it: per-chunk objects are not published yet, only the whole archive "
		         "and its manifest. This is a publishing gap, not a download failure."),
		    *BaseUrl, *CurrentObject.ObjectKey));
		return;
	}
	Fail(FString::Printf(TEXT("%s answered HTTP %d"), *CurrentObject.ObjectKey, Status));
}

void UVandrelPatcher::TakePartHash(bool bHashed, const FString& Digest, const FString& Error)
{
	if (!bHashed)
	{
		Fail(Error);
		return;
	}
	// Deleted because bytes with a wrong digest are no base to resume from; the next run begins
	// this object at zero.
	if (!Digest.Equals(CurrentObject.Sha256, ESearchCase::IgnoreCase))
	{
		DeleteQuietly(PartPath);
		Fail(FString::Printf(
		    TEXT("%s hashed to %s... and the manifest promises %s.... The staged file is deleted; "
		         "nothing was mounted."),
		    *CurrentObject.Name, *Digest.Left(16), *CurrentObject.Sha256.Left(16)));
		return;
	}
	// Move takes the destination first and replaces a file already there. This is the one place
	// where an object gets its final name, and it is reached only after size and digest have
	// matched.
	if (!IFileManager::Get().Move(*StagedPath, *PartPath, true))
	{
		Fail(FString::Printf(TEXT("%s verified and could not be renamed to %s"), *CurrentObject.Name,
		                     *StagedPath));
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("patcher: %s verified, %lld bytes, sha256 %s"), *CurrentObject.Name,
	       static_cast<long long>(CurrentObject.Bytes), *Digest);
	// The object leaves the remaining total only now, after the move has succeeded, and the next
	// one starts from ContinueDownload.
	BytesStillToFetch -= CurrentObject.Bytes;
	++QueueIndex;
	ContinueDownload();
}

// Handler runs later on the game thread, and only if Generation is unchanged. No request is in
// flight meanwhile, so a cancel does not stop the hashing: it runs to its end and its result is
// dropped.
void UVandrelPatcher::HashOnPool(const FString& Path,
                                 void (UVandrelPatcher::*Handler)(bool, const FString&, const FString&))
{
	const TWeakObjectPtr<UVandrelPatcher> Weak(this);
	const int32 StartedUnder = Generation;
	Async(EAsyncExecution::ThreadPool,
	      [Weak, StartedUnder, Path, Handler]
	      {
		      FString Digest;
		      FString Error;
		      int64 Size = 0;
		      const bool bHashed = VandrelSha256::HashFile(Path, Digest, Size, Error);
		      AsyncTask(
		          ENamedThreads::GameThread,
		          [Weak, StartedUnder, Handler, bHashed, Digest = std::move(Digest), Error = std::move(Error)]
		          {
			          UVandrelPatcher* Patcher = Weak.Get();
			          if (Patcher != nullptr && Patcher->Generation == StartedUnder)
			          {
				          (Patcher->*Handler)(bHashed, Digest, Error);
			          }
		          });
	      });
}
