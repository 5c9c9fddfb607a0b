#pragma once

// An ability's picture for its action-bar tile: the texture its content row
// names, or null, when the tile draws the ability's initials. Game thread only.

#include "Containers/Set.h"
#include "Containers/UnrealString.h"

class UTexture2D;
struct FVandrelAbility;

namespace VandrelUI
{
// Null, silently, for an empty IconRef; null with one warning per path for the
// life of the process (letter case ignored) when nothing usable is there or the
// path reaches outside the game's content.
UTexture2D* LoadAbilityIcon(const FVandrelAbility& Ability);
// The ability icon paths warned about so far, lower-cased.
TSet<FString>& WarnedAbilityIconPaths();
} // namespace VandrelUI
