#pragma once

// The counters of the bundle's "vendors" array and their shelves, keyed by id.
//
// It answers false, leaving its map untouched, when the bundle is null or
// carries no array under its key; a row without an id is skipped with a
// Warning, and a later row of one id replaces the earlier.

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelItem.h"
#include "VandrelVendorDefinition.h"

namespace VandrelContent
{
// Items are the same bundle's item rows: a shelf naming an item they do not
// hold is dropped with a Warning, unless Items is empty, when every shelf that
// names an item is kept. Shelves come in ascending sort order, then by item id.
bool ParseVendors(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                  const TMap<FName, FVandrelItem>& Items, TMap<FName, FVandrelVendorDefinition>& OutVendors);
} // namespace VandrelContent
