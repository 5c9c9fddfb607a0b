/*
 * Builds the two economy-service request bodies through VandrelNet::WriteBody; the settlement
 * lambda copies its claim id, while the draw lambda refers to the caller's arguments and so is
 * only good during the call.
 */
#include "VandrelEconomyService.h"

#include "VandrelZoneBody.h"
#include "VandrelZoneJson.h"

namespace VandrelEconomyService
{
FString WriteSettlementBody(int64 ClaimId)
{
	return VandrelNet::WriteBody([ClaimId](FCondensedJsonStringWriter& Writer)
	                             { Writer.WriteValue(TEXT("mutation_id"), ClaimId); });
}

FString WriteDrawBody(const FString& CharacterId, FName LootTableId, int32 RollNo)
{
	return VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("character_id"), CharacterId);
		    Writer.WriteValue(TEXT("loot_table_id"), VandrelNet::NameText(LootTableId));
		    Writer.WriteValue(TEXT("roll_no"), RollNo);
	    });
}
} // namespace VandrelEconomyService
