#pragma once

// The input a window gives back when it closes. Game thread only.

class APlayerController;

namespace VandrelWindowInput
{
// As the window found it when it opened: the game's cursor mode if the
// controller was in it, else interface-only with the cursor if the cursor was
// showing, else game-only without it. No controller changes nothing.
void GiveBack(APlayerController* Controller, bool bWasInCursorMode, bool bCursorWasShown);
} // namespace VandrelWindowInput
