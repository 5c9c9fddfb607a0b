#pragma once

// The shape rules of the identifiers a player's requests carry, so that the
// zone's validation and every other caller apply the same rule. Lengths are
// UTF-16 units (the string's Len).

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelIds
{
// The longest name a request may carry.
constexpr int32 MaxShortNameUnits = 64;
// A GUID written with hyphens.
constexpr int32 MaxInstanceIdUnits = 36;

// Set (not None) and at most 64 units as the name is written, number suffix
// included.
bool IsShortName(FName Name);

// 1 to 36 units.
bool IsPlausibleInstanceId(const FString& InstanceId);
} // namespace VandrelIds
