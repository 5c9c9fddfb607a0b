#pragma once

// The zone's answer to wearing or taking off one item. It carries no sentence:
// the interface words a refusal from the word and the required level.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelEquipResult
{
	bool bUnequip = false; // a take-off; false for wearing
	FString InstanceId;
	FName ItemId;
	FName SlotId; // "main_hand", "chest"
	int32 SlotPosition = 0;
	bool bBound = false;     // wearing it bound the item to this character
	FName Reason;            // None on success
	int32 RequiredLevel = 0; // carried with under_level

	// A fresh result with only these five fields set.
	static FVandrelEquipResult Refusal(bool bUnequip, const FString& InstanceId, FName ItemId, FName Reason,
	                                   int32 RequiredLevel);

	VANDREL_RECORD(FVandrelEquipResult, bUnequip, InstanceId, ItemId, SlotId, SlotPosition, bBound, Reason,
	               RequiredLevel);
};
