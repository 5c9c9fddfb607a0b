#pragma once

#include <cstdint>

// Where each part of the launcher's window lies, and the colour rules that
// change across it. Every length is given at 96 DPI and scaled to the
// window's DPI here, so the painter, the hit tests and the tests all read the
// same numbers.
namespace vdl
{

// A rectangle of whole pixels; `right` and `bottom` are the first pixel past it.
struct PixelRect
{
	int left = 0;
	int top = 0;
	int right = 0;
	int bottom = 0;

	int Width() const { return right - left; }
	int Height() const { return bottom - top; }
	bool Empty() const { return right <= left || bottom <= top; }
	bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
	bool operator==(const PixelRect&) const = default;
};

// The window's size at 96 DPI.
inline constexpr int kWindowWidth = 760;
inline constexpr int kWindowHeight = 460;
inline constexpr int kBaseDpi = 96;

// A length at 96 DPI scaled to `dpi`, rounded to the nearest pixel (half away
// from zero), as the desktop's own scaling of window metrics rounds.
int ScaleLength(int length, int dpi);

// The character height in pixels of a font of `points` at `dpi`.
int FontPixels(int points, int dpi);

struct WindowLayout
{
	int width = 0;
	int height = 0;
	int dpi = kBaseDpi;
	PixelRect close;
	PixelRect minimise;
	PixelRect banner; // empty without a banner picture
	PixelRect label;  // the band "L A U N C H E R" is centred in
	int ruleY = 0;    // the ornamental rule's row, from ruleLeft up to ruleRight
	int ruleLeft = 0;
	int ruleRight = 0;
	PixelRect headline;
	PixelRect bar; // the progress bar, frame included
	PixelRect detail;
	PixelRect footer;      // the footer's band across the whole width
	PixelRect footerLeft;  // "Vandrel Launcher" and the release
	PixelRect footerRight; // the channel, "starting" or "stopped"
};

// The layout of a client area of `width` x `height` at `dpi`, with a banner
// picture of `bannerWidth` x `bannerHeight` pixels (0 x 0: none).
WindowLayout LayOutWindow(int width, int height, int dpi, int bannerWidth, int bannerHeight);

// The colour (0xRRGGBB) of the ornamental rule at column x of the span from
// `left` up to `right`: dark at both ends, lightest in the middle.
uint32_t RuleColour(int x, int left, int right);

// Columns of the bar's inside that are lit, from `left` up to `right`; empty
// when right <= left.
struct BarSpan
{
	int left = 0;
	int right = 0;
	int Width() const { return right - left; }
	bool operator==(const BarSpan&) const = default;
};

// The filled part of the bar for a known progress (0 or more; above 1 counts
// as 1).
BarSpan ProgressFill(double progress, const PixelRect& bar);

// The last part of a fill that carries the highlight.
BarSpan FillHighlight(const BarSpan& fill, int dpi);

// The block that slides back and forth while the progress is unknown, for the
// animation counter (0 to 239, one step every 33 ms).
BarSpan MovingBlock(uint32_t counter, const PixelRect& bar);

} // namespace vdl
