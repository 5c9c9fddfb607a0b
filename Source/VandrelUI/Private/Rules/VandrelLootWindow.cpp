/*
 * Tells the refusal reasons that end a body's looting from the others, and words the sentence for
 * an item taken.
 */
#include "VandrelLootWindow.h"

namespace VandrelLootWindow
{
bool IsBodyEndingReason(FName Reason)
{
	return Reason == FName(TEXT("expired")) || Reason == FName(TEXT("forfeited")) ||
	       Reason == FName(TEXT("no_such_corpse"));
}

FText TakenSentence(const FText& ItemName, int32 Quantity, bool bReplayed)
{
	// Grouping is off, so a quantity of 1200 is written without a thousands separator in every
	// culture.
	const FText Count = FText::AsNumber(Quantity, &FNumberFormattingOptions::DefaultNoGrouping());
	return bReplayed
	           ? FText::Format(NSLOCTEXT("Vandrel", "LootTakenReplayed",
	                                     "{0} x {1} is in your bag (the zone had that answer already)."),
	                           ItemName, Count)
	           : FText::Format(NSLOCTEXT("Vandrel", "LootTaken", "{0} x {1} is in your bag."), ItemName,
	                           Count);
}
} // namespace VandrelLootWindow
