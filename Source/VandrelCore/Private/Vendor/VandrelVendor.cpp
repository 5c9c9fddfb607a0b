/*
 * Rules for trading with a vendor, kept free of state: the facts of a request arrive as arguments
 * and a verdict or word goes back. RequestReason reduces the flags to one reason name, where None
 * means that nothing stands in the way. The reason lists at the end overlap, so a name can belong
 * to more than one.
 */
#include "VandrelVendor.h"

#include "VandrelIds.h"
#include "VandrelReasonWords.h"
#include "VandrelStandingReason.h"

namespace VandrelVendor
{
bool IsValidSaleRequest(FName VendorId, const FString& Subject, int32 Quantity)
{
	// Bounds are inclusive: a quantity of 1 or MaxTradeQuantity passes, 0 does not.
	return VandrelIds::IsShortName(VendorId) && Subject.Len() >= 1 && Subject.Len() <= MaxSubjectUnits &&
	       Quantity >= 1 && Quantity <= MaxTradeQuantity;
}

// The first failing check wins, so order decides the answer: a request both out of reach and busy
// gets OutOfReach, never "settling".
FName RequestReason(EVandrelVendorOperation Operation, bool bAdmitted, bool bHasPawn, bool bDead,
                    bool bVendorExists, bool bPersonInWorld, bool bHasReachRow, bool bWithinReach,
                    bool bGoodsThere, bool bBusy, bool bSettleable)
{
	const bool bBuy = Operation == EVandrelVendorOperation::Buy;
	if (const FName Standing = VandrelTrade::StandingReason(bAdmitted, bHasPawn, bDead); !Standing.IsNone())
	{
		return Standing;
	}
	if (!bVendorExists)
	{
		return FName(TEXT("no_such_vendor"));
	}
	if (!bPersonInWorld)
	{
		return FName(VandrelReasonWords::NoPersonActor);
	}
	if (!bHasReachRow)
	{
		return FName(VandrelReasonWords::NoReachRow);
	}
	if (!bWithinReach)
	{
		return FName(VandrelReasonWords::OutOfReach);
	}
	if (!bGoodsThere)
	{
		return FName(bBuy ? TEXT("not_in_stock") : TEXT("not_in_bag"));
	}
	if (bBusy)
	{
		return FName(TEXT("settling"));
	}
	// Stops purchases only; a sale with bSettleable false still ends in None.
	if (bBuy && !bSettleable)
	{
		return FName(TEXT("not_settleable"));
	}
	return FName();
}

bool IsBusy(bool bActOnWire, bool bAwaitingSettlement)
{
	return bActOnWire || bAwaitingSettlement;
}

const TCHAR* OperationWord(EVandrelVendorOperation Operation)
{
	// Any value other than Buy reads as a sale.
	return Operation == EVandrelVendorOperation::Buy ? TEXT("buy") : TEXT("sell");
}

const TCHAR* OperationMetricWord(EVandrelVendorOperation Operation)
{
	return Operation == EVandrelVendorOperation::Buy ? TEXT("vendor_buy") : TEXT("vendor_sell");
}

// A reason added to RequestReason belongs here too. The last three names come from none of the
// checks written out there.
TArray<FName> ZoneReasons()
{
	return {
	    FName(VandrelReasonWords::NotAdmitted),
	    FName(VandrelReasonWords::NoPawn),
	    FName(VandrelReasonWords::Dead),
	    FName(TEXT("no_such_vendor")),
	    FName(VandrelReasonWords::NoPersonActor),
	    FName(VandrelReasonWords::NoReachRow),
	    FName(VandrelReasonWords::OutOfReach),
	    FName(TEXT("not_in_stock")),
	    FName(TEXT("not_in_bag")),
	    FName(TEXT("settling")),
	    FName(TEXT("not_settleable")),
	    FName(VandrelReasonWords::NotSent),
	    FName(VandrelReasonWords::Unanswered),
	    FName(TEXT("no_vendor_host")),
	};
}

// Shares no_such_vendor, not_in_bag and not_in_stock with ZoneReasons, so those names alone don't
// tell which list applies.
TArray<FName> ServiceReasons()
{
	return {
	    FName(VandrelReasonWords::NoSuchCharacter),
	    FName(TEXT("no_such_vendor")),
	    FName(TEXT("vendor_unpublished")),
	    FName(TEXT("no_such_instance")),
	    FName(TEXT("not_in_bag")),
	    FName(TEXT("quantity_exceeds_stack")),
	    FName(TEXT("unsellable")),
	    FName(TEXT("not_in_stock")),
	    FName(VandrelReasonWords::ItemUnpublished),
	    FName(TEXT("insufficient_funds")),
	    FName(VandrelReasonWords::BagFull),
	    FName(VandrelReasonWords::NoQualityRows),
	};
}

// A subset of ServiceReasons.
TArray<FName> QualityDataReasons()
{
	return {FName(VandrelReasonWords::NoQualityRows)};
}
} // namespace VandrelVendor
