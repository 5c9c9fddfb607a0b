#pragma once

// One copper claim of a recorded act that the zone's settlement queue asks
// economy-service to settle, under a key of its own that every re-send of
// the claim carries.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/PlayerController.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"

struct FVandrelPendingSettlement
{
	// The character whose purse the claim touches.
	FString CharacterId;
	// The player to read the bag again for once the claim is settled; empty or
	// stale once the player left, which settles the claim all the same.
	TWeakObjectPtr<APlayerController> Controller;
	// vendor_sell, vendor_buy, craft or quest_complete.
	FName Operation;
	int64 MutationId = 0;
	// Copper the claim moves, positive to the player; for log lines only.
	int64 Amount = 0;
	FString Key;
	// Sends that left this process.
	int32 Sends = 0;
	bool bInFlight = false;
	// The process's monotonic seconds when it was queued.
	double QueuedAt = 0.0;
};
