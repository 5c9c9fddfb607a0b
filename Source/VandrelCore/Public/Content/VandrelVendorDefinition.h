#pragma once

// One counter of the content bundle and its shelves, in the order they are shown.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelVendorStock
{
	FName ItemId;
	int32 SortOrder = 1;

	VANDREL_RECORD(FVandrelVendorStock, ItemId, SortOrder);
};

struct FVandrelVendorDefinition
{
	FName Id;
	FString DisplayName;
	FName RegionId;
	FName NpcId; // None: a counter without a keeper is still a counter
	FString Description;
	// Ascending SortOrder, equal orders by item id ignoring case.
	TArray<FVandrelVendorStock> Stock;
	int32 ContentVersion = 0;

	VANDREL_RECORD(FVandrelVendorDefinition, Id, DisplayName, RegionId, NpcId, Description, Stock,
	               ContentVersion);
};
