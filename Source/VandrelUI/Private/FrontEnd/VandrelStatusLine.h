#pragma once

// The cards' two-line status: one line for what is happening (bone-dim), one
// for a refusal (ash). Only one shows at a time, so a refusal never sits under
// a stale "Sending..." and the card's log tells which tint the player saw.

#include "Internationalization/Text.h"

class UObject;
class UTextBlock;

namespace VandrelUI
{
// Shows Text on the refusal line when bRefusal, else on the status line, and
// empties and collapses the other; either line may be missing. A non-empty
// Text is logged under Owner's name.
void SetStatusLine(const UObject& Owner, UTextBlock* StatusText, UTextBlock* RefusalText, const FText& Text,
                   bool bRefusal);
} // namespace VandrelUI
