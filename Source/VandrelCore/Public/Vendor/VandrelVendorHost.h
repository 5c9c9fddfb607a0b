#pragma once

// Purchases and sales at a vendor's counter, as the player controller reaches them.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"
#include "VandrelVendorAnswer.h"

class APlayerController;

class UVandrelVendorHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelVendorHost, UInterface)
};

// Requests take the requesting controller first; the host answers only a
// requester that is the game's player controller, through its client calls, at
// once or when the back-end service has answered. Game thread only.
class IVandrelVendorHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelVendorHost, UVandrelVendorHost)

	// Subject is the item id written as text for Buy and the bag instance id for
	// Sell; the operation alone tells them apart. Answered with ClientVendorAnswered.
	virtual void RequestVendorTrade(APlayerController* Requester, EVandrelVendorOperation Operation,
	                                FName VendorId, const FString& Subject, int32 Quantity) = 0;
};
