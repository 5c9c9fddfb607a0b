#pragma once

// What a read of a character's equipment hands its caller: what the character
// wears, read for that character, or why nothing was read.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Records/Record.h"
#include "VandrelEquipmentSnapshot.h"

struct FVandrelEquipmentRead
{
	int32 HttpStatus = 0; // 0 when nothing answered
	bool bRead = false;   // the body was read for the character asked about
	// The worn rows in the body's order; Version stays 0 (the player state
	// raises it when it stores the snapshot).
	FVandrelEquipmentSnapshot Equipment;
	FString Sentence; // why nothing was read; empty when read

	VANDREL_RECORD(FVandrelEquipmentRead, HttpStatus, bRead, Equipment, Sentence);
};

DECLARE_DELEGATE_OneParam(FVandrelEquipmentReadDelegate, const FVandrelEquipmentRead&);
