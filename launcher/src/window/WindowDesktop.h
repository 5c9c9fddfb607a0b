#pragma once

#include <string_view>

struct SDL_Window;
union SDL_Event;

// What the window asks of the desktop beyond SDL: the scaling the player chose
// for it, and where the mouse is on the screen.
namespace vdl
{

// The desktop's DPI setting for the window (96 is 100 %): on X11 the "Xft.dpi" resource that
// desktops set for their scaling, when it reads as 48 to 480; otherwise 96.
// The screen's physical size is not used: it tells the monitor's density, not
// the scaling the player picked.
int DesktopDpi(SDL_Window* window);

// The DPI a resource text of the X server names ("Xft.dpi:\t144\n..."), or 0
// when it names none that reads as 48 to 480.
int DpiOfResources(std::string_view resources);

// Where the mouse was on the screen when the desktop sent the event, for the
// desktop's own pointer events (SDL hands them on as SDL_SYSWMEVENT); false
// for any other event. SDL's mouse events give only the place in the window,
// which moves under a drag, and SDL's screen position is the pointer's now,
// which may be past where a click happened.
bool MouseOnScreenAt(const SDL_Event& event, int& x, int& y);

// Waits up to `milliseconds` for the desktop to send the window something,
// without asking SDL to wait: SDL wakes a waiting loop by sending an event to
// the window over a second connection, which the X server may take after the
// window is gone, and the X library ends the process on that error.
void WaitForDesktop(SDL_Window* window, int milliseconds);

} // namespace vdl
