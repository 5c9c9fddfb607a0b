#pragma once

// What the character wears, as the zone last read it from character-service.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelWornItem
{
	FString InstanceId;
	FName ItemId;
	FName SlotId; // "main_hand", "chest"
	int32 SlotPosition = 0;
	bool bBoundToMe = false;
	int32 Quality = 0;
	int32 Durability = -1; // -1: unknown
	int32 DurabilityMax = -1;

	VANDREL_RECORD(FVandrelWornItem, InstanceId, ItemId, SlotId, SlotPosition, bBoundToMe, Quality,
	               Durability, DurabilityMax);
};

struct FVandrelEquipmentSnapshot
{
	TArray<FVandrelWornItem> Worn; // in the order read
	int64 StatsVersion = 0;        // the sheet's stats version this equipment produced
	int32 ItemLevelTenths = 0;     // the average item level in tenths, shown "%d.%d"
	int32 Version = 0;

	VANDREL_RECORD(FVandrelEquipmentSnapshot, Worn, StatsVersion, ItemLevelTenths, Version);
};
