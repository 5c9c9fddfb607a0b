#pragma once

// The item card's class, /Game/UI/WBP_VandrelItemTooltip, looked up once per
// process for every window that shows a card (their constructors' default).

#include "Templates/SubclassOf.h"

class UVandrelItemTooltipWidget;

namespace VandrelItemTooltipClass
{
// Null when the Blueprint did not load or is not an item card.
TSubclassOf<UVandrelItemTooltipWidget> Get();
} // namespace VandrelItemTooltipClass
