/*
 * Builds the one module instance on first use, which at once loads its timeout and TLS settings
 * from the engine ini, and gives each new request a reference to the one shared manager.
 */
#include "HttpModule.h"

#include "CurlHttpRequest.h"
#include "HttpLog.h"
#include "Misc/ConfigCacheIni.h"

#include <cmath>

FHttpModule& FHttpModule::Get()
{
	static FHttpModule Module;
	return Module;
}

FHttpModule::FHttpModule() : Manager(std::make_unique<FHttpManager>())
{
	ReloadConfiguration();
}

FHttpRequestRef FHttpModule::CreateRequest()
{
	return FHttpRequestRef(std::make_shared<FCurlHttpRequest>(*Manager));
}

void FHttpModule::SetHttpTotalTimeout(float Seconds)
{
	// The comparison is already false for NaN, so isfinite is there to turn away infinity.
	if (Seconds > 0.0f && std::isfinite(Seconds))
	{
		HttpTotalTimeout = Seconds;
	}
	else
	{
		UE_LOG(LogHttp, Warning, TEXT("http: a default timeout of %f seconds is not positive; it stays %f."),
		       static_cast<double>(Seconds), static_cast<double>(HttpTotalTimeout));
	}
}

void FHttpModule::ReloadConfiguration()
{
	float Seconds = 0.0f;
	if (GConfig && GConfig->GetFloat(TEXT("HTTP"), TEXT("HttpTotalTimeout"), Seconds, GEngineIni))
	{
		SetHttpTotalTimeout(Seconds);
	}
	Manager->SetTransportSettings(FHttpTransportSettings::ReadFromConfig());
}
