#pragma once

#include "HttpManager.h"
#include "Interfaces/IHttpRequest.h"

// The engine's HTTP module: makes requests and owns the manager that delivers
// them. Started on first use; libcurl's multi interface does the transfers on a
// thread of the module's own.
//
// Thread: game thread only.
class FHttpModule
{
public:
	static FHttpModule& Get();

	// A new request, verb GET, no URL. Nothing happens until ProcessRequest.
	FHttpRequestRef CreateRequest();
	FHttpManager& GetHttpManager() { return *Manager; }

	// The time limit of a request that sets none: [HTTP] HttpTotalTimeout in the
	// engine ini, 30 seconds when absent. Always finite and positive.
	float GetHttpTotalTimeout() const { return HttpTotalTimeout; }
	void SetHttpTotalTimeout(float Seconds);

	// Reads the timeout and the TLS settings from the configuration again.
	void ReloadConfiguration();

private:
	FHttpModule();
	std::unique_ptr<FHttpManager> Manager;
	float HttpTotalTimeout = 30.0f;
};
