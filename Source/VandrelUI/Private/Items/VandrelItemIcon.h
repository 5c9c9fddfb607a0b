#pragma once

// An item's picture: the texture its content row names, or null, when the
// window draws the item's initials instead (VandrelUI::MakeInitials). The
// bundle names every icon; the client never makes up a path. Game thread only.

#include "Containers/Set.h"
#include "Containers/UnrealString.h"

class UTexture2D;
struct FVandrelItem;

namespace VandrelItemIcon
{
// The texture at the row's completed IconRef, loaded synchronously (a texture
// already in memory is found without reading the disk). Null, silently, for
// an empty path. Null with one warning per path for the life of the process
// (letter case ignored) when nothing is imported there, when what is there is
// not a 2D texture, and when the path reaches outside /Game/ or has a ".."
// segment: the bundle comes from a service, so it only ever picks among the
// game's own assets.
UTexture2D* LoadIconTexture(const FVandrelItem& Item);

// The paths warned about so far, lower-cased; never emptied while the process runs.
TSet<FString>& WarnedIconPaths();
} // namespace VandrelItemIcon
