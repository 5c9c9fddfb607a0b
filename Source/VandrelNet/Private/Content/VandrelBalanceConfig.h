#pragma once

// The bundle's "balance_config" tuning numbers, read by name.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

namespace VandrelContent
{
// Adds key to number for every row with a non-empty "key" and a "value" that
// is a JSON number; a string, a boolean or an object is no number (not 0
// either) and is dropped without a line. False, changing nothing, without the
// array.
bool ParseBalanceConfig(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, double>& OutNumbers);
} // namespace VandrelContent
