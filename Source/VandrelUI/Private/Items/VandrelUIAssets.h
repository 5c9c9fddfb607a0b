#pragma once

// Asset paths as the content bundle writes them, and the one way a window
// loads a picture a bundle names.

#include "Containers/Set.h"
#include "UObject/SoftObjectPath.h"

class UTexture2D;

namespace VandrelUIAssets
{
// The path that names an object: unchanged when it names one already; a bare
// package path ("/Game/UI/Icons/Materials/mat_reed_fibre") names the object of
// the package's own short name inside it; empty for an empty path.
FSoftObjectPath CompleteObjectPath(const FSoftObjectPath& Path);
// Whether a long package name lies inside the game's own content folder with
// no step up out of a folder: the only pictures a bundle may pick.
bool IsGameContentPath(const FString& Package);
// The 2D texture at a bundle's picture reference, completed, loaded
// synchronously and only from the game's own content. Null, silently, for an
// empty reference. Otherwise null when nothing usable is there, and then true
// in bOutShouldWarn the first time for that path in Warned (lower-cased, so
// letter case is ignored), with the completed path in OutPathText.
UTexture2D* LoadGameTexture(const FSoftObjectPath& Reference, TSet<FString>& Warned, FString& OutPathText,
                            bool& bOutShouldWarn);
} // namespace VandrelUIAssets
