/*
 * Loads assets in the background and reports through a handle. A request first works out on the
 * calling thread which files it needs, a pool thread reads and parses them, and a game-thread task
 * then makes the objects and calls the delegate. The tasks hold the handle weakly, so a request
 * ends quietly when its handle is gone or no longer active. A managed handle and its manager point
 * at each other until the handle is cancelled or released, or the manager is destroyed.
 */
#include "Engine/StreamableManager.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Async/Async.h"
#include "Dom/JsonObject.h"
#include "Templates/Function.h"
#include "Templates/Pair.h"
#include "UObject/AssetLoading.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <utility>

namespace
{
// Holds the file name worked out in advance, so the pool thread need not ask the registry, whose
// folders may change meanwhile.
struct FPackageRead
{
	FString PackageName;
	FString Filename;
};
using FParsedPackages = TArray<TPair<FString, TSharedPtr<FJsonObject>>>;

// On the game thread: makes the objects of a request whose files were read,
// unless nobody wants them any more.
void CompleteLoad(const TWeakPtr<FStreamableHandle>& WeakHandle, const FParsedPackages& Parsed,
                  const TFunction<void(FStreamableHandle&)>& Finish)
{
	// Pinning also keeps the handle alive through Finish, even if the delegate drops the last
	// outside reference.
	const TSharedPtr<FStreamableHandle> Handle = WeakHandle.Pin();
	if (!Handle.IsValid() || !Handle->IsActive())
	{
		return;
	}
	for (const TPair<FString, TSharedPtr<FJsonObject>>& Each : Parsed)
	{
		// Must come before Finish, whose loads are what these files were read ahead for.
		Vandrel::Assets::AddPreloadedPackageFile(Each.Key, Each.Value);
	}
	Finish(*Handle);
	// What was read ahead for a package something else loaded meanwhile is stale.
	for (const TPair<FString, TSharedPtr<FJsonObject>>& Each : Parsed)
	{
		Vandrel::Assets::DropPreloadedPackageFile(Each.Key);
	}
}
} // namespace

// Refused once the load has completed; ReleaseHandle still works then.
bool FStreamableHandle::CancelHandle()
{
	if (bLoadCompleted || !IsActive())
	{
		return false;
	}
	bCanceled = true;
	CompleteDelegate.Unbind();
	if (Manager != nullptr)
	{
		// Has to be the last use of this object: the manager's list may hold the last reference to
		// it.
		Manager->Forget(this);
	}
	return true;
}

bool FStreamableHandle::ReleaseHandle()
{
	if (!IsActive())
	{
		return false;
	}
	bReleased = true;
	CompleteDelegate.Unbind();
	if (Manager != nullptr)
	{
		Manager->Forget(this);
	}
	return true;
}

bool FStreamableHandle::BindCompleteDelegate(FStreamableDelegate NewDelegate)
{
	if (bLoadCompleted || !IsActive())
	{
		return false;
	}
	CompleteDelegate = NewDelegate;
	return true;
}

// Gives the first asset that still resolves, which need not be the first one requested.
UObject* FStreamableHandle::GetLoadedAsset() const
{
	TArray<UObject*> Loaded;
	GetLoadedAssets(Loaded);
	return Loaded.IsEmpty() ? nullptr : Loaded[0];
}

void FStreamableHandle::GetLoadedAssets(TArray<UObject*>& OutLoadedAssets) const
{
	OutLoadedAssets.Reset();
	for (const TWeakObjectPtr<UObject>& Each : LoadedAssets)
	{
		// Failed or vanished assets are left out, so positions here need not match those of the
		// request.
		if (UObject* Object = Each.Get())
		{
			OutLoadedAssets.Add(Object);
		}
	}
}

FStreamableManager::~FStreamableManager()
{
	for (const TSharedPtr<FStreamableHandle>& Handle : ManagedHandles)
	{
		// Handles may outlive the manager; without this, a later cancel or release would call
		// Forget on a destroyed object.
		Handle->Manager = nullptr;
	}
}

void FStreamableManager::Forget(FStreamableHandle* Handle)
{
	// Cleared before the removal, which may destroy the handle.
	Handle->Manager = nullptr;
	ManagedHandles.RemoveAll([Handle](const TSharedPtr<FStreamableHandle>& Kept)
	                         { return Kept.Get() == Handle; });
}

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const FSoftObjectPath& TargetToStream,
                                                                   FStreamableDelegate DelegateToCall,
                                                                   TAsyncLoadPriority Priority,
                                                                   bool bManageActiveHandle,
                                                                   FString DebugName)
{
	TArray<FSoftObjectPath> Targets;
	Targets.Add(TargetToStream);
	return RequestAsyncLoad(std::move(Targets), DelegateToCall, Priority, bManageActiveHandle, DebugName);
}

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(TArray<FSoftObjectPath> TargetsToStream,
                                                                   FStreamableDelegate DelegateToCall,
                                                                   TAsyncLoadPriority /*Priority*/,
                                                                   bool bManageActiveHandle,
                                                                   FString DebugName)
{
	TArray<FSoftObjectPath> Targets;
	for (const FSoftObjectPath& Path : TargetsToStream)
	{
		// Drops invalid and repeated paths. If none is left, the request returns null and the
		// delegate is never called.
		if (Path.IsValid() && !Targets.Contains(Path))
		{
			Targets.Add(Path);
		}
	}
	if (Targets.IsEmpty())
	{
		return nullptr;
	}
	TSharedPtr<FStreamableHandle> Handle = MakeShared<FStreamableHandle>();
	Handle->RequestedAssets = Targets;
	Handle->CompleteDelegate = DelegateToCall;
	Handle->DebugName = DebugName;
	// A managed handle stays in the list even after its load completes, until it is cancelled or
	// released. With an unmanaged one the caller must keep the returned pointer, or the load is
	// dropped and the delegate not called.
	if (bManageActiveHandle)
	{
		Handle->Manager = this;
		ManagedHandles.Add(Handle);
	}

	// The files of what is not in memory yet; the game thread names them, the
	// pool reads them.
	TArray<FPackageRead> Reads;
	for (const FSoftObjectPath& Path : Targets)
	{
		FPackageRead Read{Path.GetLongPackageName(), FString()};
		// Two assets of one package need only one read. Paths skipped here remain in
		// RequestedAssets, so Finish still tries to load them.
		if (Path.ResolveObject() == nullptr &&
		    !Reads.ContainsByPredicate([&](const FPackageRead& Each)
		                               { return Each.PackageName == Read.PackageName; }) &&
		    FAssetRegistry::Get().GetFilenameForPackage(Read.PackageName, Read.Filename))
		{
			Reads.Add(Read);
		}
	}

	const TWeakPtr<FStreamableHandle> WeakHandle = Handle;
	const auto Finish = [](FStreamableHandle& Done)
	{
		for (const FSoftObjectPath& Path : Done.RequestedAssets)
		{
			Done.LoadedAssets.Add(StaticLoadObject(UObject::StaticClass(), nullptr, *Path.ToString()));
		}
		// Set before the delegate runs, so a cancel or a new binding made from inside it is
		// refused.
		Done.bLoadCompleted = true;
		// Works on a copy, so the handle's own delegate is already unbound when the call is made
		// and releasing the handle inside it does no harm to the running call.
		const FStreamableDelegate Callback = Done.CompleteDelegate;
		Done.CompleteDelegate.Unbind();
		Callback.ExecuteIfBound();
	};
	if (Reads.IsEmpty())
	{
		// With nothing to read, completion still goes through a game-thread task, so it takes the
		// same path as a request that reads files.
		AsyncTask(ENamedThreads::GameThread,
		          [WeakHandle, Finish] { CompleteLoad(WeakHandle, FParsedPackages(), Finish); });
		return Handle;
	}
	Async(EAsyncExecution::ThreadPool,
	      [WeakHandle, Reads = std::move(Reads), Finish]
	      {
		      FParsedPackages Parsed;
		      for (const FPackageRead& Read : Reads)
		      {
			      TSharedPtr<FJsonObject> File;
			      FString Ignored;
			      // A file that does not read is left to the load, which reports it.
			      if (Vandrel::Assets::ParsePackageFile(Read.Filename, File, Ignored))
			      {
				      Parsed.Add(TPair<FString, TSharedPtr<FJsonObject>>(Read.PackageName, File));
			      }
		      }
		      AsyncTask(ENamedThreads::GameThread, [WeakHandle, Parsed = std::move(Parsed), Finish]
		                { CompleteLoad(WeakHandle, Parsed, Finish); });
	      });
	return Handle;
}
