#pragma once

// A character's loadout: the abilities on its action bar, each slot's row
// carrying the character's own numbers (its own cooldown, say) as
// character-service delivered them, and no calling.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelAbility.h"

struct FVandrelLoadoutSlot
{
	int32 SlotNo = 0; // 0 or more; not checked against the bar's size
	FVandrelAbility Row;
};

struct FVandrelLoadout
{
	FString CharacterId; // as the service spelled it
	FName CallingId;
	int32 BarSlots = 0; // how many slots the bar has
	TArray<FVandrelLoadoutSlot> Slots;
};
