/*
 * Turns lengths at 96 DPI into pixel rectangles, and progress or the animation counter into
 * columns of the bar. LayOutWindow stacks the parts downwards with a running y, while the footer
 * hangs from the bottom edge. The functions keep no state, so equal inputs give equal geometry.
 */
#include "window/WindowLayout.h"

#include <algorithm>

namespace vdl
{
namespace
{
// Multiplies in 64 bits before dividing; c must be positive. 54 at 120 DPI is 67.5 and gives 68,
// and -54 gives -68.
int MulDiv(int64_t a, int64_t b, int64_t c)
{
	const int64_t product = a * b;
	const int64_t half = c / 2;
	return static_cast<int>(product >= 0 ? (product + half) / c : -((-product + half) / c));
}
} // namespace

int ScaleLength(int length, int dpi)
{
	return MulDiv(length, dpi, kBaseDpi);
}

int FontPixels(int points, int dpi)
{
	return MulDiv(points, dpi, 72);
}

WindowLayout LayOutWindow(int width, int height, int dpi, int bannerWidth, int bannerHeight)
{
	const auto s = [dpi](int length) { return ScaleLength(length, dpi); };
	WindowLayout l;
	l.width = width;
	l.height = height;
	l.dpi = dpi;
	l.close = {width - s(54), s(10), width - s(10), s(42)};
	l.minimise = {l.close.left - l.close.Width(), l.close.top, l.close.left, l.close.bottom};

	int y = s(70);
	if (bannerWidth > 0 && bannerHeight > 0)
	{
		const int w = s(400);
		// Keeps the picture's proportions: 840 x 388 at 96 DPI becomes 400 x 185, which puts the
		// banner's bottom at 219 and the rule at 265.
		const int h = MulDiv(w, bannerHeight, bannerWidth);
		l.banner = {(width - w) / 2, s(34), (width - w) / 2 + w, s(34) + h};
		y = l.banner.bottom;
	}
	l.label = {0, y + s(10), width, y + s(36)};
	y += s(46);
	l.ruleY = y;
	l.ruleLeft = s(150);
	l.ruleRight = width - s(150);
	l.headline = {s(60), y + s(28), width - s(60), y + s(60)};
	l.bar = {s(150), y + s(78), width - s(150), y + s(78) + s(9)};
	l.detail = {s(60), l.bar.top + s(21), width - s(60), l.bar.top + s(67)};
	l.footer = {0, height - s(34), width, height - s(12)};
	l.footerLeft = {s(24), l.footer.top, width / 2, l.footer.bottom};
	l.footerRight = {width / 2, l.footer.top, width - s(24), l.footer.bottom};
	return l;
}

uint32_t RuleColour(int x, int left, int right)
{
	if (right <= left)
	{
		return 0x3A332A;
	}
	const double e = 2.0 * (x - left) / (right - left) - 1.0;
	// A parabola: 0 at both ends, 1 in the middle, where the colour reaches 0x706F62.
	const double f = 1.0 - e * e;
	const auto channel = [f](int base, int rise) { return static_cast<uint32_t>(base + 0.75 * rise * f); };
	return channel(58, 72) << 16 | channel(51, 80) << 8 | channel(42, 75);
}

BarSpan ProgressFill(double progress, const PixelRect& bar)
{
	const int inside = bar.Width() - 2;
	const int filled = static_cast<int>(std::min(progress, 1.0) * inside);
	if (progress < 0.0 || filled < 1)
	{
		return {bar.left + 1, bar.left + 1};
	}
	return {bar.left + 1, bar.left + 1 + filled};
}

BarSpan FillHighlight(const BarSpan& fill, int dpi)
{
	const int lit = std::min(ScaleLength(24, dpi), fill.Width());
	return {fill.right - lit, fill.right};
}

BarSpan MovingBlock(uint32_t counter, const PixelRect& bar)
{
	const int block = bar.Width() / 5;
	// There and back takes 120 steps, so the counter's wrap after 239 causes no jump. In a
	// 460-pixel bar the 92-pixel block starts 1 pixel in at step 0 and 367 pixels in at step 60,
	// where it touches the right frame.
	double s = static_cast<double>(counter % 120) / 120.0;
	if (s >= 0.5)
	{
		s = 1.0 - s;
	}
	const int left = bar.left + 1 + static_cast<int>(2.0 * s * (bar.Width() - block - 2));
	return {left, left + block};
}

} // namespace vdl
