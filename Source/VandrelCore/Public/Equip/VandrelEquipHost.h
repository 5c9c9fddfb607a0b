#pragma once

// Wearing and taking off items, as the player controller reaches it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"

class APlayerController;

class UVandrelEquipHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelEquipHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelEquipHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelEquipHost, UVandrelEquipHost)

	// Answered with ClientEquipAnswered.
	virtual void RequestWear(APlayerController* Requester, const FString& InstanceId, int32 SlotPosition) = 0;
	// Answered with ClientEquipAnswered.
	virtual void RequestTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo,
	                            int32 Cell) = 0;
};
