#pragma once

// Asset paths as the content bundle writes them. Pure; no loading.

#include "UObject/SoftObjectPath.h"

namespace VandrelUIAssets
{
// The path that names an object: unchanged when it names one already; a bare
// package path ("/Game/UI/Icons/Materials/mat_reed_fibre") names the object of
// the package's own short name inside it; empty for an empty path.
FSoftObjectPath CompleteObjectPath(const FSoftObjectPath& Path);
} // namespace VandrelUIAssets
