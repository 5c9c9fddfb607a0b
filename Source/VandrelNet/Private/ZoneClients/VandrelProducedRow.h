#pragma once

// The bag rows an answer says it filled (a craft's, a purchase's, a gather's
// or a take's "produced" array), read one way for every client.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "VandrelCraftProduced.h"

// How one kind of answer reads its rows.
enum class EVandrelProducedRead : uint8
{
	// Crafts and vendor trades: ids also from a number or boolean, as its
	// text, and the quality rank.
	TextsAndQuality,
	// Gathers and loot takes: ids only from JSON strings, and no quality (it
	// stays 0).
	StringsOnly,
};

namespace VandrelNet
{
// One row from instance_id, item_id, quantity and merged (and quality).
FVandrelCraftProduced ReadProducedRow(const FJsonObject& Row, EVandrelProducedRead How);
// Every element of Body's array Key, in order, an element that is not an
// object giving a row of defaults; empty without such an array.
TArray<FVandrelCraftProduced> ReadProducedRows(const FJsonObject& Body, const TCHAR* Key,
                                               EVandrelProducedRead How);
} // namespace VandrelNet
