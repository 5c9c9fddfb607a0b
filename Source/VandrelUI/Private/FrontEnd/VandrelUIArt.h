#pragma once

// The interface's pictures under /Game/UI/Art: "<Prefix><Name>", found
// quietly (a missing picture is the caller's to report).

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

class UTexture2D;

namespace VandrelUIArt
{
// /Game/UI/Art/<Prefix><Name>.<Prefix><Name> as a 2-D texture; null for an
// empty name or a missing asset, with nothing logged.
UTexture2D* LoadTexture(const FString& Prefix, const FString& Name);

// The picture of an option: Prefix and its id, else Prefix and its display
// name without spaces ("T_People_savfolk", then "T_People_Reedfolk"). Null
// without a prefix.
UTexture2D* FindTexture(const FString& Prefix, FName Id, const FString& DisplayName);
} // namespace VandrelUIArt
