#pragma once

// Console commands that put a screen up by hand, outside the menu shell, so it
// can be looked at: the first player's controller gets the screen's Blueprint
// at z-order 1000 with the interface taking input and the cursor shown.

#include "CoreTypes.h"

class UClass;
class UUserWidget;
class UWorld;

namespace VandrelConsole
{
// Loads the Blueprint at ClassPath (a subclass of NativeClass) and shows it.
// Each failure is one Error line headed by Command ("Vandrel.Creator: ...",
// naming AssetPath when the Blueprint is missing) and returns null.
UUserWidget* ShowByHand(UWorld* World, const TCHAR* Command, UClass* NativeClass, const TCHAR* ClassPath,
                        const TCHAR* AssetPath);
} // namespace VandrelConsole
