#pragma once

// The zone's answer to one gather press.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelGatherAnswer
{
	int32 Attempt = 0;
	FName NodeId;
	FName ItemId;
	int32 Quantity = 0;
	bool bReplayed = false;
	FName Reason;
	FString Detail;

	// A fresh answer with only these five fields set: nothing gathered.
	static FVandrelGatherAnswer Refusal(int32 Attempt, FName NodeId, FName ItemId, FName Reason,
	                                    const FString& Detail);

	VANDREL_RECORD(FVandrelGatherAnswer, Attempt, NodeId, ItemId, Quantity, bReplayed, Reason, Detail);
};
