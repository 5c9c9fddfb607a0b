#pragma once

// The loot window's sentences that the panel-key listener says for it when
// no window shows the body. Pure; game thread only.

#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"

namespace VandrelLootWindow
{
// "expired", "forfeited" and "no_such_corpse": the body is gone or closing.
bool IsBodyEndingReason(FName Reason);
// "{0} x {1} is in your bag." ("... (the zone had that answer already)." when replayed).
FText TakenSentence(const FText& ItemName, int32 Quantity, bool bReplayed);
} // namespace VandrelLootWindow
