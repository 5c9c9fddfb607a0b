#pragma once

// The character's action bar: the filled slots and the figures the interface
// shows for each. An empty slot has no row.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelBarSlot
{
	int32 SlotNo = 0; // from 0; the heads-up display presses slots 0 to 11
	FName AbilityId;
	FString Name;
	int32 Cost = 0;
	FName CostResource;
	int32 CooldownMs = 0;
	int32 GcdMs = 0;
	int32 CastTimeMs = 0;
	float RangeM = 0.f;
	float MinRangeM = 0.f;

	VANDREL_RECORD(FVandrelBarSlot, SlotNo, AbilityId, Name, Cost, CostResource, CooldownMs, GcdMs,
	               CastTimeMs, RangeM, MinRangeM);
};

struct FVandrelBar
{
	int32 BarSlots = 0;
	TArray<FVandrelBarSlot> Slots; // in the order read
	int32 Version = 0;

	// The first row, in array order, numbered SlotNo; null when none is. The
	// pointer stays valid only while the bar is unchanged.
	const FVandrelBarSlot* FindSlot(int32 SlotNo) const;

	VANDREL_RECORD(FVandrelBar, BarSlots, Slots, Version);
};
