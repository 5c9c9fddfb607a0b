#pragma once

// The vendor counter's words, which other places that word a trade share: the
// bag draws the same purse line and the panel-key listener the same refusal
// sentences. Numbers are written in the player's culture. Pure.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"

// What the counter's act button offers for the selection.
VANDREL_ENUM(EVandrelVendorAct, uint8, None = 0, Buy = 1, Sell = 2);

namespace VandrelVendorText
{
// "Purse: 500 copper" (grouped by the culture) when the purse is known,
// "Purse: --" otherwise, whatever number came with it.
FText PurseLine(bool bCopperKnown, int64 Copper);
// "12 copper".
FText PriceText(int32 Copper);
// "Bought 2 Marsh hide for 60 copper." or "Sold 1 Reed fibre for 3 copper.";
// the total is counted in 64 bits, so no quantity and price of the wire turn
// it negative. A replay is wrapped: "... (a replay: nothing traded twice)".
FText AnswerSentence(bool bPurchase, const FText& ItemName, int32 Quantity, int32 UnitPrice, bool bReplayed);
// Nothing selected: None; a shelf: Buy, whatever its price; a bag stack: Sell
// when the counter pays 1 or more for it, else None.
EVandrelVendorAct ActionFor(bool bSelected, bool bShelf, int32 Price);
// The sentence of a refused trade (the shared vendor refusal words).
FText RefusalSentence(FName Reason, const FString& Detail);
} // namespace VandrelVendorText
