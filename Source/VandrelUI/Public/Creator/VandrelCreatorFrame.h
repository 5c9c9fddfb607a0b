#pragma once

// Small rules of the creation screen's frame: the counter under the name
// field and which side a side-specific widget belongs to.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"

namespace VandrelCreatorFrame
{
// "7 / 24": the typed count (0 when negative) over the limit, plain integers
// without grouping; empty for a limit of 0 or less. Over the limit still
// counts: the service's name rule decides.
FText NameCounterText(int32 Typed, int32 Limit);

// 1 for a name ending in "ForWeavers", 2 for one ending in "ForTearers", else
// 0; letter case counts and only the end of the name does.
int32 SideOfWidgetName(const FString& WidgetName);
} // namespace VandrelCreatorFrame
