#pragma once

// What the content client's tests share: a content-service fake on loopback
// whose answers a test changes between exchanges, a game instance whose
// content client the configuration points at it, and a listener that records
// the client's broadcasts in the order they came.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Engine/GameInstance.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "Misc/EngineFlavour.h"
#include "Misc/OutputDeviceCapture.h"
#include "Templates/Function.h"
#include "UObject/CoreUObject.h"
#include "VandrelContentClient.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// Records "ready <version>", "state <State>" and "catalogue <State>" in
// arrival order; OnReady runs inside the content-ready handler.
class UVandrelContentListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelContentListener, UObject)

public:
	TArray<FString> Events;
	TFunction<void(int32)> OnReady;

	void Listen(UVandrelContentClient* Client);
	void HandleContentReady(int32 ContentVersion);
	void HandleServiceStateChanged(EVandrelServiceState State);
	void HandleCatalogueChanged(EVandrelServiceState State);
};

namespace VandrelContentClientTest
{
// The fixture bundle as served, and a document file's text.
std::string FixtureText(const char* FileName);
// The fixture bundle with its version replaced.
std::string FixtureBundle(int32 Version);

// Answers GET /content/version, /content/bundle and /content/creation with
// what the test last set. Safe to change while no request is out.
class FContentServiceFake
{
public:
	FContentServiceFake();
	void SetVersion(FFakeAnswer Answer);
	void SetVersion(int32 Version, int64 Tick);
	void SetBundle(FFakeAnswer Answer);
	void SetCreation(FFakeAnswer Answer);
	FString BaseUrl() const;
	// The paths requested so far, in order.
	std::vector<std::string> Paths() const;
	size_t Count(const std::string& Path) const;

	FLoopbackServiceFake Fake;
	FLoopbackService* Service = nullptr;

private:
	FFakeAnswer Take(const FFakeAnswer& Slot) const;
	mutable std::mutex Mutex;
	FFakeAnswer Version;
	FFakeAnswer Bundle;
	FFakeAnswer Creation;
};

// A game instance of the chosen flavour whose content client reads BaseUrl
// (and RefreshSeconds, when given) from the game configuration.
class FContentClientHost
{
public:
	FContentClientHost(EProcessFlavour Flavour, const FString& BaseUrl,
	                   const TCHAR* RefreshSeconds = nullptr);
	~FContentClientHost();
	FContentClientHost(const FContentClientHost&) = delete;
	FContentClientHost& operator=(const FContentClientHost&) = delete;

	// Shuts the game instance down now (the client is destroyed with it).
	void Shutdown();

	UGameInstance* GameInstance = nullptr;
	UVandrelContentClient* Client = nullptr;
	UVandrelContentListener* Listener = nullptr;

private:
	bool bHadBaseUrl = false;
	bool bHadRefreshSeconds = false;
	FString OldBaseUrl;
	FString OldRefreshSeconds;
};

// Refresh, then drive the frame until the exchange has ended.
bool RefreshAndWait(UVandrelContentClient& Client);
// RefreshCatalogue, then drive the frame until its answer was handled.
bool RefreshCatalogueAndWait(UVandrelContentClient& Client);
// The messages of LogVandrelNet at Verbosity containing Text.
int32 CountNet(const FOutputDeviceCapture& Capture, ELogVerbosity::Type Verbosity, const FString& Text);
} // namespace VandrelContentClientTest
