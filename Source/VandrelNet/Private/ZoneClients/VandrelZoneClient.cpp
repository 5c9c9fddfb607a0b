#include "VandrelZoneClient.h"

#include "Engine/GameInstance.h"
#include "Misc/EngineFlavour.h"
#include "UObject/ClassBuilder.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneLookups.h"

IMPLEMENT_VANDREL_CLASS(UVandrelZoneClient, VandrelNet)
{
	Class.Abstract();
}

bool UVandrelZoneClient::ShouldCreateSubsystem(UObject* Outer) const
{
	return IsRunningDedicatedServer();
}

UVandrelSheetClient* UVandrelZoneClient::FindSheetClient() const
{
	return UGameInstance::GetSubsystem<UVandrelSheetClient>(VandrelNet::FindGameInstance(this));
}
