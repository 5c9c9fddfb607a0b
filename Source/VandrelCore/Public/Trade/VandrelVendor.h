#pragma once

// The rule a vendor request must meet before the zone looks at it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelVendor
{
// The most units one purchase or sale may move.
constexpr int32 MaxTradeQuantity = 10000;
// The longest subject: an item id written as text, or a bag instance id.
constexpr int32 MaxSubjectUnits = 64;

// The vendor id is a short name, the subject has 1 to 64 units and the quantity
// lies in 1 to 10000. A purchase passes its item id written as text, so an item
// id of None is an empty subject and fails.
bool IsValidSaleRequest(FName VendorId, const FString& Subject, int32 Quantity);
} // namespace VandrelVendor
