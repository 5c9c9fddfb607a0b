/*
 * Asks X11 directly for the desktop's scaling, the pointer's place on the screen and the arrival
 * of events, through the handles SDL exposes. The functions that need X11 check for it first;
 * elsewhere the DPI is 96, no screen position is given and SDL does the waiting. DpiOfResources
 * works on text alone, so it needs no display.
 */
#include "window/WindowDesktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace vdl
{

int DpiOfResources(std::string_view resources)
{
	constexpr std::string_view kName = "Xft.dpi:";
	size_t at = 0;
	while (at < resources.size())
	{
		size_t end = resources.find('\n', at);
		if (end == std::string_view::npos)
		{
			end = resources.size();
		}
		const std::string_view line = resources.substr(at, end - at);
		at = end + 1;
		if (line.substr(0, kName.size()) != kName)
		{
			continue;
		}
		// strtod needs a terminated string, hence the copy. It skips the leading tab itself, so
		// "Xft.dpi:\t144" gives 144.
		const std::string value(line.substr(kName.size()));
		char* rest = nullptr;
		const double dpi = std::strtod(value.c_str(), &rest);
		while (rest != nullptr && (*rest == ' ' || *rest == '\t' || *rest == '\r'))
		{
			++rest;
		}
		// The first matching line decides: a bad value ends the search with 0. The range test is
		// negated so that NaN fails it too.
		if (rest == value.c_str() || rest == nullptr || *rest != '\0' || !(dpi >= 48.0 && dpi <= 480.0))
		{
			return 0;
		}
		return static_cast<int>(std::lround(dpi));
	}
	return 0;
}

int DesktopDpi(SDL_Window* window)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
	{
		if (const char* resources = XResourceManagerString(info.info.x11.display))
		{
			if (const int dpi = DpiOfResources(resources); dpi > 0)
			{
				return dpi;
			}
		}
	}
	return 96;
}

bool MouseOnScreenAt(const SDL_Event& event, int& x, int& y)
{
	if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
	    event.syswm.msg->subsystem != SDL_SYSWM_X11)
	{
		return false;
	}
	const XEvent& e = event.syswm.msg->msg.x11.event;
	switch (e.type)
	{
	case ButtonPress:
	case ButtonRelease:
		x = e.xbutton.x_root;
		y = e.xbutton.y_root;
		return true;
	case MotionNotify:
		x = e.xmotion.x_root;
		y = e.xmotion.y_root;
		return true;
	default:
		return false;
	}
}

void WaitForDesktop(SDL_Window* window, int milliseconds)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
	{
		Display* display = info.info.x11.display;
		// Events that Xlib has already read no longer make the socket readable, so poll would
		// sleep past them.
		if (XPending(display) == 0)
		{
			pollfd connection = {ConnectionNumber(display), POLLIN, 0};
			::poll(&connection, 1, milliseconds);
		}
		return;
	}
	SDL_WaitEventTimeout(nullptr, milliseconds);
}

} // namespace vdl
