#pragma once

// Ability rows: the bundle's "abilities" array, and the one-row reader the
// zone's loadout reading shares with it.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelAbility.h"

namespace VandrelContent
{
// Adds every row ParseAbility takes (numbers written as text allowed) under
// its id; a refused row is skipped with a Warning giving its index, its "id"
// and the reason. False, changing nothing, without the array.
bool ParseAbilities(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                    TMap<FName, FVandrelAbility>& OutAbilities);

// Reads one ability row stamped with ContentVersion. bAllowNumericStrings lets
// "3.00" count as the number 3 for the ranges, the pressure multiplier and the
// arc; the loadout reading passes false. True after writing the whole row into
// OutAbility; false with OutReason set ("not an object", "no id", "range_m is
// not a number", "min_range_m is not a number", "pressure_multiplier is not a
// number") and OutAbility untouched. OutReason is emptied first.
bool ParseAbility(const TSharedPtr<FJsonObject>& Row, int32 ContentVersion, bool bAllowNumericStrings,
                  FVandrelAbility& OutAbility, FString& OutReason);

// A JSON number x as floor(x + 0.5) (halves go up), held to the int32 range;
// Default for anything else, a numeric string included.
int32 ReadRoundedInt(const FJsonObject& Row, const FString& Name, int32 Default);

// A JSON number, or with bAllowNumericStrings a string that, trimmed, is a
// plain decimal numeral (a sign, digits, at most one point; no exponent). True
// only when it wrote OutNumber.
bool ReadNumber(const FJsonObject& Row, const FString& Name, bool bAllowNumericStrings, double& OutNumber);
} // namespace VandrelContent
