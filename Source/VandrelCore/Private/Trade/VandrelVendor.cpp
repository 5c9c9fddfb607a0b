/*
 * Bounds purchases and sales alike: subject 1 to MaxSubjectUnits, quantity 1 to MaxTradeQuantity,
 * both ends included.
 */
#include "VandrelVendor.h"

#include "VandrelIds.h"

namespace VandrelVendor
{
bool IsValidSaleRequest(FName VendorId, const FString& Subject, int32 Quantity)
{
	return VandrelIds::IsShortName(VendorId) && Subject.Len() >= 1 && Subject.Len() <= MaxSubjectUnits &&
	       Quantity >= 1 && Quantity <= MaxTradeQuantity;
}
} // namespace VandrelVendor
