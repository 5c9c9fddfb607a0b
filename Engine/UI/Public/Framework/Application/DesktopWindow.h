#pragma once

#include "Containers/UnrealString.h"

namespace UE::UI
{
// Opens a desktop window (SDL2) that shows the application's game window and
// feeds it keys, pointer and size, when this process may show one: the
// application exists, the process is no dedicated server, the command line
// holds neither -nullrhi nor -unattended, and a display is there (DISPLAY or
// WAYLAND_DISPLAY). Otherwise nothing opens and the reason is logged; the
// game then runs headless and draws pictures only when asked. Closing the
// window asks the engine to exit.
bool OpenDesktopWindowIfPossible(const FString& Title);
} // namespace UE::UI
