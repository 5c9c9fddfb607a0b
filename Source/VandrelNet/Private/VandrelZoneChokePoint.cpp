#include "VandrelZoneChokePoint.h"

#include "Delegates/DelegateHandle.h"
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
	FConfigCacheIni* Config = GConfig;
	FString Host;
	if (Config == nullptr || !Config->GetString(TEXT("URL"), TEXT("Host"), Host, GEngineIni))
	{
		return;
	}
	if (EmptyDefaultHost(VandrelNet::IsReleasedClient(), Host))
	{
		Config->SetString(TEXT("URL"), TEXT("Host"), Host, GEngineIni);
	}
}
} // namespace VandrelZoneAddress
