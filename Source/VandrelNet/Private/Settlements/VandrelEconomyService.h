#pragma once

// The bodies the zone writes to economy-service: condensed JSON, keys in the
// order shown. Pure: no state, no network.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelEconomyService
{
// {"mutation_id":42}: the body of a settlement and of a loot link. The claim
// id is written as its exact decimal digits, so a claim beyond 2^53 reaches
// economy-service as the claim character-service made.
FString WriteSettlementBody(int64 ClaimId);

// {"character_id":...,"loot_table_id":...,"roll_no":2}: the body of a loot
// draw; a table of None is written as "".
FString WriteDrawBody(const FString& CharacterId, FName LootTableId, int32 RollNo);
} // namespace VandrelEconomyService
