#pragma once

// What the patcher's tests share: a release bucket on loopback that serves a
// published release (channel pointer, manifest, chunk objects, ranges), a game
// instance whose project folder is a scratch folder and whose patcher the
// configuration points at the bucket, a listener that records the patcher's
// broadcasts, and a gate that holds the thread pool.
//
// The release documents are written in the launcher's layout
// (client/channels/<channel>.json, client/manifests/<version>.json,
// client/chunks/<version>/<name>), with an integer pointer_schema, lower-case
// digests, sizes of one byte or more and bare file names, so that a release
// these tests publish is one the launcher's stricter reading installs too.

#include "Containers/Array.h"
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "Engine/GameInstance.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/CoreUObject.h"
#include "VandrelPatcher.h"
#include "VandrelScratchFolder.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Records every state change (with whether the patcher was busy as it was
// heard) and every progress report.
class UVandrelPatchListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelPatchListener, UObject)

public:
	struct FChange
	{
		EVandrelPatchState State = EVandrelPatchState::NotChecked;
		FString Reason;
		bool bBusyWhenHeard = false;
	};
	struct FProgress
	{
		FString Name;
		int64 Received = 0;
		int64 Total = 0;
		int64 PlanRemaining = 0;
	};

	UVandrelPatcher* Patcher = nullptr;
	TArray<FChange> Changes;
	TArray<FProgress> Progress;

	void Listen(UVandrelPatcher* InPatcher);
	void HandleStateChanged(EVandrelPatchState State, const FString& Reason);
	void HandleProgress(const FString& ObjectName, int64 ObjectBytesReceived, int64 ObjectBytesTotal,
	                    int64 PlanBytesRemaining);
};

namespace VandrelPatcherTest
{
inline constexpr const char* Version = "2026.03.1";

struct FChunk
{
	std::string Name;
	std::string Bytes;
};

std::string HexSha256(const std::string& Bytes);

// A release bucket on loopback. Every path is answered from what the test
// published; anything else is a 404. Chunk objects honour "Range: bytes=N-"
// with a 206 unless told to ignore it.
class FReleaseBucket
{
public:
	FReleaseBucket();
	// An HTTPS listener presenting Authority's certificate instead.
	explicit FReleaseBucket(const class FFakeCertificateAuthority& Authority);

	FString BaseUrl() const;

	// Publishes the channel pointer of Channel, the manifest of Version and
	// every chunk under client/chunks/<Version>/<name>. WholeArchiveBytes
	// above 0 adds archive, sha256 and bytes to the pointer.
	void Publish(const std::vector<FChunk>& Chunks, const std::string& Release = "spring",
	             int64 WholeArchiveBytes = 0, const std::string& Channel = "stable");
	// Serves Bytes at Path (no leading slash), honouring ranges unless told.
	void SetObject(const std::string& Path, const std::string& Bytes, bool bHonoursRange = true);
	// Answers Path with Answer, whatever it asks.
	void SetAnswer(const std::string& Path, const FFakeAnswer& Answer);
	void Remove(const std::string& Path);

	static std::string ManifestJson(const std::string& ManifestVersion, const std::vector<FChunk>& Chunks);
	static std::string ChunkKey(const std::string& Name)
	{
		return std::string("client/chunks/") + Version + "/" + Name;
	}

	// Requests received, in order.
	std::vector<FFakeRequest> Requests() const;
	std::vector<std::string> Paths() const;
	size_t Count(const std::string& Path) const;
	void ClearRequests() { Fake.ClearRequests(); }

	FLoopbackServiceFake Fake;
	FLoopbackService* Service = nullptr;

private:
	struct FObject
	{
		std::string Bytes;
		bool bHonoursRange = true;
		std::optional<FFakeAnswer> Answer;
	};
	void Route();
	FFakeAnswer Serve(const FFakeRequest& Request);

	mutable std::mutex Mutex;
	std::map<std::string, FObject> Objects;
};

// A game instance of the development flavour whose project folder is a
// scratch folder (so its pak folder is <scratch>/Content/Paks and its staging
// folder <scratch>/Saved/PersistentDownloadDir/PatchChunks) and whose
// patcher reads BaseUrl (and the other keys, when given) from the
// configuration. Puts the configuration and the project folder back.
class FPatcherHost
{
public:
	explicit FPatcherHost(const FString& BaseUrl, const FString& Channel = FString(),
	                      const FString& ChunkKeyFormat = FString());
	~FPatcherHost();
	FPatcherHost(const FPatcherHost&) = delete;
	FPatcherHost& operator=(const FPatcherHost&) = delete;

	// Shuts the game instance down now.
	void Shutdown();

	std::filesystem::path PakFolder() const { return Folder / "Content/Paks"; }
	std::filesystem::path StagingFolder() const { return Folder / "Saved/PersistentDownloadDir/PatchChunks"; }
	// Writes the chunks into the pak folder.
	void Install(const std::vector<FChunk>& Chunks) const;
	// Writes the installed record naming Version (its chunk rows as the launcher writes them).
	void Record(const std::string& RecordVersion, const std::vector<FChunk>& Chunks) const;

	// Runs a console line, as the development client's console does.
	static void Console(const TCHAR* Line);
	// Drives the frame until the patcher is not busy (or a bounded deadline).
	bool WaitUntilIdle() const;
	// Drives the frame until the patcher's state is State.
	bool WaitForState(EVandrelPatchState State) const;

	FVandrelScratchFolder Folder;
	UGameInstance* GameInstance = nullptr;
	UVandrelPatcher* Patcher = nullptr;
	UVandrelPatchListener* Listener = nullptr;

private:
	TMap<FString, TOptional<FString>> OldSettings;
};

// Holds every worker of the thread pool (it has 2 to 8) until Open, so work
// handed to the pool waits while the game thread goes on.
class FPoolGate
{
public:
	FPoolGate();
	~FPoolGate() { Open(); }
	void Open();

private:
	std::promise<void> Release;
	std::shared_future<void> Released;
	bool bOpen = false;
};

// Counts the core ticker's ticks while it lives.
class FFrameCounter
{
public:
	FFrameCounter();
	~FFrameCounter();
	int64 Frames() const { return Count; }

private:
	int64 Count = 0;
	FTSTicker::FDelegateHandle Handle;
};

// "LogVandrelNet: <Verbosity>: <Text>" (no verbosity word for Log).
FString NetLine(const TCHAR* Verbosity, const FString& Text);
inline FString Utf(const std::string& Text)
{
	return FString(std::string_view(Text));
}
} // namespace VandrelPatcherTest
