/*
 * Ties the zone-connection rules to two engine events, with two delegate handles as its state. A
 * new pending join goes from OnPendingJoinCreated to RefuseJoin, which turns a refusal by
 * RefuseJoinTo into a connection error on the join. OnPostEngineInit deals with the engine's
 * default host instead, so BindChokePoint must run before the engine finishes starting or that
 * check misses its event.
 */
#include "VandrelZoneChokePoint.h"

#include "Delegates/DelegateHandle.h"
#include "Engine/PendingNetGame.h"
#include "Engine/URL.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreDelegates.h"
#include "Net/NetDelegates.h"
#include "VandrelReleasedClient.h"
#include "VandrelZoneAddress.h"

namespace
{
// Game thread only.
FDelegateHandle GJoinCreatedHandle;
FDelegateHandle GPostEngineInitHandle;
} // namespace

namespace VandrelZoneAddress
{
void BindChokePoint()
{
	if (!GJoinCreatedHandle.IsValid())
	{
		GJoinCreatedHandle = FNetDelegates::OnPendingNetGameConnectionCreated.AddStatic(
		    &VandrelZoneAddress::OnPendingJoinCreated);
	}
	if (!GPostEngineInitHandle.IsValid())
	{
		GPostEngineInitHandle =
		    FCoreDelegates::OnPostEngineInit.AddStatic(&VandrelZoneAddress::OnPostEngineInit);
	}
}

void UnbindChokePoint()
{
	if (GJoinCreatedHandle.IsValid())
	{
		FNetDelegates::OnPendingNetGameConnectionCreated.Remove(GJoinCreatedHandle);
		// Without the reset the handle would stay valid, and a later BindChokePoint would skip the
		// hook as already bound.
		GJoinCreatedHandle.Reset();
	}
	if (GPostEngineInitHandle.IsValid())
	{
		FCoreDelegates::OnPostEngineInit.Remove(GPostEngineInitHandle);
		GPostEngineInitHandle.Reset();
	}
}

bool IsChokePointBound()
{
	// Speaks for the join hook alone, not for the post-engine-init binding.
	return GJoinCreatedHandle.IsValid();
}

void OnPostEngineInit()
{
	// The engine read [URL] Host into its default join host when it started; the
	// file's value stands in where it did not.
	FConfigCacheIni* Config = GConfig;
	FString Host = FURL::UrlConfig.DefaultHost;
	if (Host.IsEmpty() && Config != nullptr)
	{
		Config->GetString(TEXT("URL"), TEXT("Host"), Host, GEngineIni);
	}
	if (EmptyDefaultHost(VandrelNet::IsReleasedClient(), Host))
	{
		// Both copies are written, so that the live URL defaults and later reads of the config
		// agree.
		FURL::UrlConfig.DefaultHost = Host;
		if (Config != nullptr)
		{
			Config->SetString(TEXT("URL"), TEXT("Host"), Host, GEngineIni);
		}
	}
}

bool RefuseJoin(bool bPinned, UPendingNetGame* Join, const TArray<FString>& Trusted)
{
	if (Join == nullptr)
	{
		return false;
	}
	const FVandrelJoinVerdict Verdict = RefuseJoinTo(bPinned, Join->URL.Host, Join->URL.Port, Trusted);
	if (!Verdict.bRefused)
	{
		return false;
	}
	// The refusal works through this field, which is why OnPendingJoinCreated can drop the return
	// value.
	Join->ConnectionError = FText::FromString(Verdict.ConnectionError);
	return true;
}

void OnPendingJoinCreated(UPendingNetGame* Join)
{
	RefuseJoin(VandrelNet::IsReleasedClient(), Join, TrustedSet());
}

bool MayCarryTicket(bool bPinned, const UPendingNetGame* Join, const TArray<FString>& Trusted)
{
	if (Join == nullptr)
	{
		// The false says there is no join; the blank host and port 0 only fill the places.
		return MayCarryTicketTo(bPinned, false, FString(), 0, Trusted);
	}
	return MayCarryTicketTo(bPinned, true, Join->URL.Host, Join->URL.Port, Trusted);
}

bool HasConnectionError(const UPendingNetGame* Join)
{
	return Join != nullptr && !Join->ConnectionError.IsEmpty();
}
} // namespace VandrelZoneAddress
