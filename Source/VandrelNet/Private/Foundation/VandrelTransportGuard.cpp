/*
 * Stops a pinned process from sending HTTP requests when its certificate checks have been weakened
 * by configuration. DescribeWeakTransport turns the settings into one finding, and both refusals
 * rest on it: one answers for a single receiver, the other swaps the request filter of the HTTP
 * manager for the whole process. GTransportGuarded records that the refusing filter is in place,
 * so that only a guard put up here is lifted again.
 */
#include "VandrelTransportGuard.h"

#include "HttpManager.h"
#include "HttpModule.h"
#include "Misc/ConfigCacheIni.h"
#include "URLRequestFilter.h"
#include "VandrelNetLog.h"
#include "VandrelReleasedClient.h"

namespace
{
// Written only on the game thread, where the HTTP manager's filter is used.
bool GTransportGuarded = false;

// No URL has this scheme, so a filter that allows only it refuses everything.
constexpr const TCHAR* RefusedScheme = TEXT("vandrel-transport-refused");
} // namespace

namespace VandrelServiceUrl
{
FVandrelTransportSettings ReadTransportSettings()
{
	return FHttpTransportSettings::ReadFromConfig();
}

// Callers take an empty answer to mean intact, so each check must return some text. Only the first
// finding is named; with two weak settings, the second shows up once the first is gone.
FString DescribeWeakTransport(const FVandrelTransportSettings& Settings)
{
	if (!Settings.bVerifyPeer)
	{
		return TEXT("[/Script/Engine.NetworkSettings] n.VerifyPeer is false");
	}
	if (!Settings.OverrideCertificateBundlePath.IsEmpty())
	{
		return TEXT("[SSL] OverrideCertificateBundlePath is set");
	}
	if (!Settings.DebuggingCertificatePath.IsEmpty())
	{
		return TEXT("[SSL] DebuggingCertificatePath is set");
	}
	if (!Settings.bValidateRootCertificates)
	{
		return TEXT("[SSL] bValidateRootCertificates is false");
	}
	return FString();
}

bool RefuseWeakTransportWith(bool bPinned, const FVandrelTransportSettings& Settings, const TCHAR* What)
{
	if (!bPinned)
	{
		return false;
	}
	const FString Weakness = DescribeWeakTransport(Settings);
	if (Weakness.IsEmpty())
	{
		return false;
	}
	UE_LOG(LogVandrelNet, Error,
	       TEXT("transport refused: %s, so this client cannot tell Vandrel's server from any other and sends "
	            "nothing "
	            "to %s. Remove it from the Engine.ini that sets it (usually Saved/Config/Windows)."),
	       *Weakness, What != nullptr ? What : TEXT(""));
	return true;
}

// The settings are read afresh on each call, so a changed configuration counts from the next
// request on.
bool RefuseWeakTransport(const TCHAR* What)
{
	return RefuseWeakTransportWith(VandrelNet::IsReleasedClient(), ReadTransportSettings(), What);
}

bool ApplyProcessGuard(bool bPinned, const FVandrelTransportSettings& Settings)
{
	// An unpinned call yields no weakness and so reaches the lifting branch below: it takes down a
	// guard that an earlier pinned call put up.
	const FString Weakness = bPinned ? DescribeWeakTransport(Settings) : FString();
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	if (!Weakness.IsEmpty())
	{
		FURLRequestFilter::FRequestMap Allowed;
		Allowed.Add(RefusedScheme, TArray<FString>());
		// This replaces the manager's filter rather than adding to it, so the configured rules are
		// out of force until the guard is lifted.
		Manager.SetURLRequestFilter(FURLRequestFilter(Allowed));
		GTransportGuarded = true;
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "transport refused: %s, so this client cannot tell Vandrel's server from any other and sends "
		        "nothing to anybody -- every HTTP request in this process is refused before it is sent. "
		        "Remove "
		        "it from the Engine.ini that sets it (usually Saved/Config/Windows)."),
		    *Weakness);
		return true;
	}
	if (GTransportGuarded)
	{
		// The filter is built anew from the engine ini, not restored from a saved copy, so it
		// follows what the ini holds at this moment.
		Manager.SetURLRequestFilter(FURLRequestFilter(TEXT("Online.HttpManager"), GEngineIni));
		GTransportGuarded = false;
		UE_LOG(LogVandrelNet, Log, TEXT("transport guard lifted: the engine's own request filter is back"));
	}
	return false;
}

bool GuardTransportAtStartup()
{
	return ApplyProcessGuard(VandrelNet::IsReleasedClient(), ReadTransportSettings());
}

bool IsTransportGuarded()
{
	return GTransportGuarded;
}
} // namespace VandrelServiceUrl
