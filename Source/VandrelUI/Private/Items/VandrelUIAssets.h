#pragma once

// Asset paths as the content bundle writes them. Pure; no loading.

#include "UObject/SoftObjectPath.h"

namespace VandrelUIAssets
{
// The path that names an object: unchanged when it names one already; a bare
// package path ("/Game/UI/Icons/Materials/mat_reed_fibre") names the object of
// the package's own short name inside it; empty for an empty path.
FSoftObjectPath CompleteObjectPath(const FSoftObjectPath& Path);
// Whether a long package name lies inside the game's own content folder with
// no step up out of a folder: the only pictures a bundle may pick.
bool IsGameContentPath(const FString& Package);
} // namespace VandrelUIAssets
