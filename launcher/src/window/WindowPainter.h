#pragma once

#include "UiState.h"
#include "window/WindowLayout.h"

#include <cairo.h>

#include <cstdint>
#include <span>
#include <string>

// Paints one frame of the launcher's window with cairo and pango: what the
// window shows for a state, at a DPI, with the caption buttons and the link
// lit or not. Knows nothing of the desktop window it is shown in, so a test
// paints the same frames into a picture.
namespace vdl
{

// One frame: the shown state and what the window adds to it.
struct WindowFrame
{
	UiState state;
	int width = kWindowWidth;
	int height = kWindowHeight;
	int dpi = kBaseDpi;
	uint32_t counter = 0; // the animation counter, 0 to 239
	bool closeLit = false;
	bool minimiseLit = false;
	bool linkLit = false;
	// The state's link is a patch-notes page address; no other is drawn.
	bool linkAllowed = false;
};

// What a paint placed where the player can click.
struct PaintedWindow
{
	WindowLayout layout;
	PixelRect link;             // empty when no link was drawn
	std::u16string linkAddress; // the address of the drawn link, empty when none
};

// The banner picture decoded from PNG bytes into a premultiplied ARGB image,
// or null (the window then draws without it). The caller destroys it.
cairo_surface_t* DecodeBanner(std::span<const unsigned char> png);

// The banner scaled once to the size the window draws it at `dpi`, so that a
// frame only copies it (scaling it takes most of a frame's time). The caller
// destroys it; null when `banner` is.
cairo_surface_t* BannerAtDpi(cairo_surface_t* banner, int dpi);

// Paints the frame onto `cr` (a surface of frame.width x frame.height) with
// the banner, which may be null.
PaintedWindow PaintWindow(cairo_t* cr, const WindowFrame& frame, cairo_surface_t* banner);

// A short description of what a painted frame shows, for the log line of a
// picture: "bar at 0.750, link shown, close lit", "failed", "done, link lit".
std::u16string DescribeFrame(const WindowFrame& frame, const PaintedWindow& painted);

} // namespace vdl
