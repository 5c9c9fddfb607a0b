#pragma once

// Making a window from its Blueprint class, the first step of every window's
// opening. Game thread only.

#include "Blueprint/UserWidget.h"
#include "CoreTypes.h"

class APlayerController;
class UClass;

namespace VandrelWindowClass
{
// A new widget of the Blueprint class at Path (a Base or a class derived from
// it) owned by Controller, not yet on screen; null with an Error naming the
// window (Noun, such as "bag panel") when the class is missing or not a Base,
// or the widget cannot be made. With Opener (the opening routine, such as
// "OpenBag"), no controller is an Error naming it; without, the caller has
// checked.
UUserWidget* Make(APlayerController* Controller, UClass* Base, const TCHAR* Path, const TCHAR* Noun,
                  const TCHAR* Opener = nullptr);

template <typename T>
T* Make(APlayerController* Controller, const TCHAR* Path, const TCHAR* Noun, const TCHAR* Opener = nullptr)
{
	return Cast<T>(Make(Controller, T::StaticClass(), Path, Noun, Opener));
}
} // namespace VandrelWindowClass
