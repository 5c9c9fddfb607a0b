#pragma once

// Asynchronous loading of assets by path. A request reads and parses the
// assets' files on the thread pool and makes the objects on the game thread,
// in a later frame than the one that asked (never inside the request), when
// the core ticker drains the game-thread queue. The caller polls the handle or
// gives a completion delegate, which runs on the game thread then.
//
//   TSharedPtr<FStreamableHandle> Handle = UAssetManager::GetStreamableManager()
//       .RequestAsyncLoad(Paths, FStreamableDelegate::CreateUObject(this, &UMine::SetsArrived));
//   ...later: Handle->HasLoadCompleted(), Handle->GetLoadedAssets(Objects)
//
// A path that does not load gives no object (its failure is reported once, as
// synchronous loads report it); a handle completes all the same. Assets only:
// classes made from data load with LoadClass. The caller
// keeps the handle: a handle cancelled, released or dropped by every holder
// before its load completed calls nothing and makes nothing. Game thread only.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Templates/SharedPointer.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"

class UObject;
class FStreamableManager;

DECLARE_DELEGATE(FStreamableDelegate);

using TAsyncLoadPriority = int32;
inline constexpr TAsyncLoadPriority DefaultAsyncLoadPriority = 0;

struct FStreamableHandle
{
	FStreamableHandle() = default;
	FStreamableHandle(const FStreamableHandle&) = delete;
	FStreamableHandle& operator=(const FStreamableHandle&) = delete;

	// The load has finished (each path loaded or not) and the handle was
	// neither cancelled nor released before.
	bool HasLoadCompleted() const { return bLoadCompleted; }
	bool WasCanceled() const { return bCanceled; }
	// Neither cancelled nor released.
	bool IsActive() const { return !bCanceled && !bReleased; }
	bool IsLoadingInProgress() const { return IsActive() && !bLoadCompleted; }

	// Stops the request: nothing is called or made for it from now on. False
	// when it had completed or was cancelled or released already.
	bool CancelHandle();
	// Says the caller needs the assets no more. Before completion it stops the
	// request as CancelHandle does, without marking it cancelled. False when it
	// was released or cancelled already.
	bool ReleaseHandle();
	// Replaces the completion delegate; false once the load completed or the
	// handle stopped.
	bool BindCompleteDelegate(FStreamableDelegate NewDelegate);

	// The first path's object, or null (not loaded, or not completed yet).
	UObject* GetLoadedAsset() const;
	// The objects that loaded, in the order of the requested paths (paths that
	// did not load are left out).
	void GetLoadedAssets(TArray<UObject*>& LoadedAssets) const;
	void GetRequestedAssets(TArray<FSoftObjectPath>& AssetList) const { AssetList = RequestedAssets; }
	const FString& GetDebugName() const { return DebugName; }

private:
	friend class FStreamableManager;

	TArray<FSoftObjectPath> RequestedAssets;
	TArray<TWeakObjectPtr<UObject>> LoadedAssets;
	FStreamableDelegate CompleteDelegate;
	FString DebugName;
	FStreamableManager* Manager = nullptr;
	bool bLoadCompleted = false;
	bool bCanceled = false;
	bool bReleased = false;
};

class FStreamableManager
{
public:
	FStreamableManager() = default;
	~FStreamableManager();
	FStreamableManager(const FStreamableManager&) = delete;
	FStreamableManager& operator=(const FStreamableManager&) = delete;

	// Starts loading Targets (empty and repeated paths are dropped). Null when
	// no path is left. Priority is taken for the engine's spelling; requests
	// complete in the order their files were read. With bManageActiveHandle
	// the manager keeps the handle alive until it is released or cancelled.
	TSharedPtr<FStreamableHandle>
	RequestAsyncLoad(TArray<FSoftObjectPath> TargetsToStream,
	                 FStreamableDelegate DelegateToCall = FStreamableDelegate(),
	                 TAsyncLoadPriority Priority = DefaultAsyncLoadPriority, bool bManageActiveHandle = false,
	                 FString DebugName = TEXT("RequestAsyncLoad ArrayDelegate"));
	TSharedPtr<FStreamableHandle>
	RequestAsyncLoad(const FSoftObjectPath& TargetToStream,
	                 FStreamableDelegate DelegateToCall = FStreamableDelegate(),
	                 TAsyncLoadPriority Priority = DefaultAsyncLoadPriority, bool bManageActiveHandle = false,
	                 FString DebugName = TEXT("RequestAsyncLoad SingleDelegate"));

	// Loads at once, on the game thread; null when it does not load.
	UObject* LoadSynchronous(const FSoftObjectPath& Target) { return Target.TryLoad(); }

private:
	friend struct FStreamableHandle;
	void Forget(FStreamableHandle* Handle);

	// Handles kept for bManageActiveHandle.
	TArray<TSharedPtr<FStreamableHandle>> ManagedHandles;
};
