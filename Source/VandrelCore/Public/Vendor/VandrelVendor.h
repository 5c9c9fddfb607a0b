#pragma once

// The rules of buying from and selling to a vendor that the zone and the vendor
// window must agree on: the shape a request must have before the zone looks at
// it, how a trade is judged, when a player is busy, the operation's words and
// the words of both sides. Nothing here keeps state.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelVendorAnswer.h"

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

// The first failing word of a trade, in the order of the arguments, or the
// empty name when it may go to the service. Only Buy is a purchase; any other
// value is judged as a sale. bGoodsThere: for a purchase the item is on the
// vendor's shelf, for a sale the instance is in the player's bag (refused
// not_in_stock and not_in_bag). bBusy: see IsBusy. bSettleable (the zone's
// settlement client is ready) is read for a purchase only, after busy.
FName RequestReason(EVandrelVendorOperation Operation, bool bAdmitted, bool bHasPawn, bool bDead,
                    bool bVendorExists, bool bPersonInWorld, bool bHasReachRow, bool bWithinReach,
                    bool bGoodsThere, bool bBusy, bool bSettleable);

// A player is busy while an act of theirs is on its way to the service or
// awaits its settlement; free only when neither.
bool IsBusy(bool bActOnWire, bool bAwaitingSettlement);

// "buy" for Buy and "sell" otherwise: the settlement queue's operation words.
const TCHAR* OperationWord(EVandrelVendorOperation Operation);
// "vendor_buy" for Buy and "vendor_sell" otherwise: the metrics page's words.
const TCHAR* OperationMetricWord(EVandrelVendorOperation Operation);

// What the zone can answer, in order: the judgement's eleven words, then
// not_sent, unanswered and no_vendor_host. A new array on every call.
TArray<FName> ZoneReasons();
// What character-service can refuse a trade with, in order: twelve words.
// Three of them (no_such_vendor, not_in_stock, not_in_bag) are zone words too.
TArray<FName> ServiceReasons();
// The words character-service answers HTTP 503 with when it lacks the quality
// rows it prices with: a 503 is a ruling only when it carries one of them.
TArray<FName> QualityDataReasons();
} // namespace VandrelVendor
