/*
 * Builds the sentences and button choice of the vendor counter from plain values, keeping no
 * state; refusals are worded by VandrelRefusalWords.
 */
#include "VandrelVendorText.h"

#include "VandrelRefusalWords.h"

namespace VandrelVendorText
{
FText PurseLine(bool bCopperKnown, int64 Copper)
{
	if (!bCopperKnown)
	{
		return NSLOCTEXT("Vandrel", "VendorPurseUnknown", "Purse: --");
	}
	return FText::Format(NSLOCTEXT("Vandrel", "VendorPurse", "Purse: {0} copper"), FText::AsNumber(Copper));
}

FText PriceText(int32 Copper)
{
	return FText::Format(NSLOCTEXT("Vandrel", "VendorPrice", "{0} copper"), FText::AsNumber(Copper));
}

FText AnswerSentence(bool bPurchase, const FText& ItemName, int32 Quantity, int32 UnitPrice, bool bReplayed)
{
	// Both factors are widened before multiplying: 2,000,000 at 2,000 copper is 4,000,000,000,
	// beyond the int32 limit of 2,147,483,647.
	const int64 Total = static_cast<int64>(Quantity) * static_cast<int64>(UnitPrice);
	const FText Sentence =
	    FText::Format(bPurchase ? NSLOCTEXT("Vandrel", "VendorBought", "Bought {0} {1} for {2} copper.")
	                            : NSLOCTEXT("Vandrel", "VendorSold", "Sold {0} {1} for {2} copper."),
	                  FText::AsNumber(Quantity), ItemName, FText::AsNumber(Total));
	if (!bReplayed)
	{
		return Sentence;
	}
	// The finished sentence goes in as {0}, so one wrapper serves both purchases and sales.
	return FText::Format(NSLOCTEXT("Vandrel", "VendorReplayed", "{0} (a replay: nothing traded twice)"),
	                     Sentence);
}

EVandrelVendorAct ActionFor(bool bSelected, bool bShelf, int32 Price)
{
	if (!bSelected)
	{
		return EVandrelVendorAct::None;
	}
	if (bShelf)
	{
		return EVandrelVendorAct::Buy;
	}
	// The price is tested only for a bag stack: at price 0 a shelf still offers Buy, while a stack
	// offers None.
	return Price >= 1 ? EVandrelVendorAct::Sell : EVandrelVendorAct::None;
}

FText RefusalSentence(FName Reason, const FString& Detail)
{
	return VandrelRefusalWords::Vendor(Reason, Detail).Text;
}
} // namespace VandrelVendorText
