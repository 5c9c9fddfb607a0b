#include "VandrelZoneChokePoint.h"

#include "Delegates/DelegateHandle.h"
#include "Engine/URL.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreDelegates.h"
#include "VandrelReleasedClient.h"
#include "VandrelZoneAddress.h"

namespace
{
// Game thread only.
FDelegateHandle GPostEngineInitHandle;
} // namespace

namespace VandrelZoneAddress
{
void BindChokePoint()
{
	if (!GPostEngineInitHandle.IsValid())
	{
		GPostEngineInitHandle =
		    FCoreDelegates::OnPostEngineInit.AddStatic(&VandrelZoneAddress::OnPostEngineInit);
	}
}

void UnbindChokePoint()
{
	if (GPostEngineInitHandle.IsValid())
	{
		FCoreDelegates::OnPostEngineInit.Remove(GPostEngineInitHandle);
		GPostEngineInitHandle.Reset();
	}
}

bool IsChokePointBound()
{
	return GPostEngineInitHandle.IsValid();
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
		FURL::UrlConfig.DefaultHost = Host;
		if (Config != nullptr)
		{
			Config->SetString(TEXT("URL"), TEXT("Host"), Host, GEngineIni);
		}
	}
}
} // namespace VandrelZoneAddress
