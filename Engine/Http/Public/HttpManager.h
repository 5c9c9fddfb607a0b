#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Ticker.h"
#include "HttpTransportSettings.h"
#include "Interfaces/IHttpRequest.h"
#include "URLRequestFilter.h"

#include <memory>
#include <string>

class FCurlMultiDriver;
class FCurlHttpRequest;
struct FCurlTransfer;

// Keeps the requests that are on the wire and delivers their completions. The
// core ticker ticks it every frame; its tick collects what the transport thread
// finished and calls each request's completion on the game thread.
//
// Thread: game thread only.
class FHttpManager
{
public:
	FHttpManager();
	~FHttpManager();
	FHttpManager(const FHttpManager&) = delete;
	FHttpManager& operator=(const FHttpManager&) = delete;

	// Replaces the filter whole. It is consulted by each ProcessRequest.
	void SetURLRequestFilter(const FURLRequestFilter& Filter);
	const FURLRequestFilter& GetURLRequestFilter() const { return RequestFilter; }

	// Requests processed and not yet completed.
	int32 GetNumRequestsOnTheWire() const;

	// The TLS settings new requests are sent with (read from the engine ini when
	// the module starts).
	void SetTransportSettings(const FHttpTransportSettings& Settings);
	const FHttpTransportSettings& GetTransportSettings() const { return TransportSettings; }

	// Test seams, for reaching a loopback fake with a released client's own URL:
	// connect to 127.0.0.1:LoopbackPort whenever a request names Host:Port, while
	// the URL, the Host header and the certificate check still use Host; and
	// trust RootPem in addition to the system's roots. Nothing in the game calls
	// these; they are not reachable from configuration or the command line.
	void AddLoopbackRouteForTests(const FString& Host, int32 Port, int32 LoopbackPort);
	void AddTrustedRootForTests(const std::string& RootPem);
	void ClearTestTransport();

	// Blocks the calling thread until the transport thread has finished a
	// request or moved bytes, or MaxSeconds pass; delivers nothing itself (the
	// next Tick does). For tests that drive the frame, and for shutdown flushes.
	void WaitForTransportActivity(double MaxSeconds);

	// Delivers finished requests and progress. Answers true (stay registered).
	bool Tick(float DeltaSeconds);

private:
	friend class FCurlHttpRequest;
	bool StartRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request,
	                  const std::shared_ptr<FCurlTransfer>& Transfer);
	void CancelTransfer(const std::shared_ptr<FCurlTransfer>& Transfer);
	// The roots and routes a new transfer is given.
	void ApplyTransport(FCurlTransfer& Transfer) const;

	void RebuildTrustedRoots();

	std::unique_ptr<FCurlMultiDriver> Driver;
	FURLRequestFilter RequestFilter;
	FHttpTransportSettings TransportSettings;
	TArray<TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>> Active;
	TArray<FString> LoopbackRoutes;
	std::string TestRootsPem;
	std::string TrustedRootsPem;
	FTSTicker::FDelegateHandle TickHandle;
};
