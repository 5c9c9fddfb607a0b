#pragma once

// The character's bag as the zone last read it from character-service. A bag the
// service answered always has at least one cell, so a bag with Version 0 (or
// below) or with no cells has not been read yet, whatever stacks it lists.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelBagStack
{
	FString InstanceId; // the item instance at character-service
	FName ItemId;
	int32 Quantity = 0;
	int32 SlotIndex = 0; // the bag cell that holds the stack
	bool bBoundToMe = false;
	int32 Quality = 0;

	VANDREL_RECORD(FVandrelBagStack, InstanceId, ItemId, Quantity, SlotIndex, bBoundToMe, Quality);
};

struct FVandrelBagSnapshot
{
	int32 Slots = 0; // the number of cells
	TArray<FVandrelBagStack> Stacks;
	int32 Version = 0;
	int64 Copper = 0;
	bool bCopperKnown = false; // Copper means nothing when false

	VANDREL_RECORD(FVandrelBagSnapshot, Slots, Stacks, Version, Copper, bCopperKnown);
};
