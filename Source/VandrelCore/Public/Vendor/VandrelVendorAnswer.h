#pragma once

// The zone's answer to a purchase or a sale at a vendor.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelCraftProduced.h"

enum class EVandrelVendorOperation : uint8
{
	Sell = 0,
	Buy = 1,
};
VANDREL_ENUM_NAMES(EVandrelVendorOperation, Sell, Buy);

struct FVandrelVendorAnswer
{
	int32 Attempt = 0;
	EVandrelVendorOperation Operation = EVandrelVendorOperation::Sell;
	FName VendorId;
	FName ItemId;
	int32 Quantity = 0;
	int32 UnitPriceSeen = 0; // copper
	int64 SettleCopper = 0;  // negative for a purchase, positive for a sale
	int64 MutationId = 0;
	bool bHasMutationId = false;
	TArray<FVandrelCraftProduced> Produced; // the bag rows that received a purchase
	bool bReplayed = false;
	FName Reason;
	FString Detail;

	// A fresh answer with only these five fields set: no item, no numbers, no
	// mutation, nothing produced.
	static FVandrelVendorAnswer Refusal(EVandrelVendorOperation Operation, FName VendorId, int32 Attempt,
	                                    FName Reason, const FString& Detail);

	VANDREL_RECORD(FVandrelVendorAnswer, Attempt, Operation, VendorId, ItemId, Quantity, UnitPriceSeen,
	               SettleCopper, MutationId, bHasMutationId, Produced, bReplayed, Reason, Detail);
};
