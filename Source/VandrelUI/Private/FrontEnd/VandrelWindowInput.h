#pragma once

// The input a window takes when it opens and gives back when it closes, as
// it found it. Game thread only.

class APlayerController;
class UUserWidget;
class UWidget;

namespace VandrelWindowInput
{
// What the window notes at opening, into its own two flags: whether the
// controller showed the mouse cursor, and whether it is the game's
// controller in its cursor mode.
void Note(const APlayerController& Controller, bool& bOutCursorWasShown, bool& bOutWasInCursorMode);

// Game-and-interface input with Focus keyed (none: no widget takes the
// keys), the mouse free to leave the viewport and the cursor shown; with
// bHideCursorDuringCapture the cursor hides while a button holds the mouse on
// the world.
void Take(APlayerController& Controller, UWidget* Focus, bool bHideCursorDuringCapture);

// As the window found it when it opened: the game's cursor mode if the
// controller was in it, else interface-only with the cursor if the cursor was
// showing, else game-only without it. No controller changes nothing.
void GiveBack(APlayerController* Controller, bool bWasInCursorMode, bool bCursorWasShown);

// The window taken off the screen and, with bGiveBack, its owning
// controller's input given back as noted at opening.
void Close(UUserWidget& Window, bool bWasInCursorMode, bool bCursorWasShown, bool bGiveBack = true);
} // namespace VandrelWindowInput
