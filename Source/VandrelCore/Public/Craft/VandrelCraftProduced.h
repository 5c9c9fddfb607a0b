#pragma once

// One bag row that received items from a craft, a take from a body or a purchase.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelCraftProduced
{
	FString InstanceId; // the bag instance that received the units
	FName ItemId;
	int32 Quantity = 0;
	bool bMerged = false; // joined an existing stack rather than starting one
	int32 Quality = 0;    // the quality rank, 0 when none

	VANDREL_RECORD(FVandrelCraftProduced, InstanceId, ItemId, Quantity, bMerged, Quality);
};
