// The refusals a request's answer starts from: a fresh record with only the
// named fields set.

#include "VandrelEquipResult.h"
#include "VandrelGatherAnswer.h"
#include "VandrelLootAnswer.h"
#include "VandrelVendorAnswer.h"

// Nothing is checked here. The request's own values are copied back so that the record names what
// was refused, and RequiredLevel is stored whatever the Reason is.
FVandrelEquipResult FVandrelEquipResult::Refusal(bool bUnequip, const FString& InstanceId, FName ItemId,
                                                 FName Reason, int32 RequiredLevel)
{
	FVandrelEquipResult Result;
	Result.bUnequip = bUnequip;
	Result.InstanceId = InstanceId;
	Result.ItemId = ItemId;
	Result.Reason = Reason;
	Result.RequiredLevel = RequiredLevel;
	return Result;
}

// Attempt is handed back unchanged beside the node and item, so the answer carries the same number
// the caller passed in.
FVandrelGatherAnswer FVandrelGatherAnswer::Refusal(int32 Attempt, FName NodeId, FName ItemId, FName Reason,
                                                   const FString& Detail)
{
	FVandrelGatherAnswer Answer;
	Answer.Attempt = Attempt;
	Answer.NodeId = NodeId;
	Answer.ItemId = ItemId;
	Answer.Reason = Reason;
	Answer.Detail = Detail;
	return Answer;
}

FVandrelLootAnswer FVandrelLootAnswer::Refusal(EVandrelLootAct Act, AVandrelCreature* Corpse, int32 Attempt,
                                               int64 RollId, FName Reason, const FString& Detail)
{
	FVandrelLootAnswer Answer;
	Answer.Act = Act;
	Answer.Corpse = Corpse;
	// A null corpse is allowed and gives a creature id of None; otherwise the id is read from the
	// corpse now and stored beside the pointer.
	Answer.CreatureId = Corpse != nullptr ? Corpse->GetCreatureId() : NAME_None;
	Answer.Attempt = Attempt;
	Answer.RollId = RollId;
	Answer.Reason = Reason;
	Answer.Detail = Detail;
	return Answer;
}

// Fields other than these five keep their defaults, so a caller with more to report must set it on
// the returned record.
FVandrelVendorAnswer FVandrelVendorAnswer::Refusal(EVandrelVendorOperation Operation, FName VendorId,
                                                   int32 Attempt, FName Reason, const FString& Detail)
{
	FVandrelVendorAnswer Answer;
	Answer.Operation = Operation;
	Answer.VendorId = VendorId;
	Answer.Attempt = Attempt;
	Answer.Reason = Reason;
	Answer.Detail = Detail;
	return Answer;
}
