// The launcher window's layout and its painted frames, sampled pixel by pixel
// in the pictures the painter draws (no desktop needed).
#include "window/WindowBanner.h"
#include "window/WindowDesktop.h"
#include "window/WindowLayout.h"
#include "window/WindowPainter.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vdl
{
namespace
{

using Rect = PixelRect;

struct SurfaceFree
{
	void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

Surface Banner()
{
	return Surface(DecodeBanner(BannerPng()));
}

// A painted frame and its pixels.
struct Painted
{
	Surface surface;
	PaintedWindow window;

	uint32_t At(int x, int y) const
	{
		cairo_surface_flush(surface.get());
		const unsigned char* data = cairo_image_surface_get_data(surface.get());
		const int stride = cairo_image_surface_get_stride(surface.get());
		return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x] & 0xFFFFFF;
	}
	// The pixels of the rectangle for which `keep` holds.
	template <class Keep> int Count(const Rect& r, Keep keep) const
	{
		int count = 0;
		for (int y = r.top; y < r.bottom; ++y)
		{
			for (int x = r.left; x < r.right; ++x)
			{
				count += keep(At(x, y)) ? 1 : 0;
			}
		}
		return count;
	}
	int CountOf(const Rect& r, uint32_t rgb) const
	{
		return Count(r, [rgb](uint32_t p) { return p == rgb; });
	}
	// The leftmost column of the rectangle holding a pixel for which `keep`
	// holds, or r.right.
	template <class Keep> int Leftmost(const Rect& r, Keep keep) const
	{
		for (int x = r.left; x < r.right; ++x)
		{
			if (Count({x, r.top, x + 1, r.bottom}, keep) > 0)
			{
				return x;
			}
		}
		return r.right;
	}
	// The most pixels of one row of the rectangle for which `keep` holds.
	template <class Keep> int WidestRow(const Rect& r, Keep keep) const
	{
		int most = 0;
		for (int y = r.top; y < r.bottom; ++y)
		{
			most = std::max(most, Count({r.left, y, r.right, y + 1}, keep));
		}
		return most;
	}
};

Painted Paint(const WindowFrame& frame, cairo_surface_t* banner)
{
	Painted p;
	p.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height));
	cairo_t* cr = cairo_create(p.surface.get());
	p.window = PaintWindow(cr, frame, banner);
	cairo_destroy(cr);
	return p;
}

WindowFrame Frame(int dpi = 96)
{
	WindowFrame f;
	f.dpi = dpi;
	f.width = ScaleLength(760, dpi);
	f.height = ScaleLength(460, dpi);
	f.state.release = u"0.1.25";
	f.state.headline = u"Downloading Patch 0.1.25";
	f.state.detail = u"Part 2 of 2, pak_b.pak";
	return f;
}

int Red(uint32_t p)
{
	return static_cast<int>(p >> 16);
}

int Green(uint32_t p)
{
	return static_cast<int>((p >> 8) & 0xFF);
}

// Text pixels of the red of a failure, or the green of a run going on, as the
// letters' edges blend them into the ground.
bool Reddish(uint32_t p)
{
	return Red(p) - Green(p) > 30;
}

bool Greenish(uint32_t p)
{
	return Green(p) - Red(p) > 30;
}

// The background's vertical gradient at a row, from #0E1112 at the top to
// #141618 at the bottom.
uint32_t GroundAt(int y, int height)
{
	const double t = (y + 0.5) / height;
	const auto mix = [t](int a, int b) { return static_cast<uint32_t>(a + (b - a) * t + 0.5); };
	return mix(0x0E, 0x14) << 16 | mix(0x11, 0x16) << 8 | mix(0x12, 0x18);
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
	for (const int shift : {16, 8, 0})
	{
		if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
		    tolerance)
		{
			return false;
		}
	}
	return true;
}

TEST(WindowLayout, EveryPartLiesWhereItsLengthsSayAtEachDpi)
{
	const struct
	{
		int dpi;
		bool banner;
		int width, height;
		Rect close, minimise, banner_, label;
		int ruleY;
		Rect headline, bar, detail, footer;
	} cases[] = {
	    {96,
	     false,
	     760,
	     460,
	     {706, 10, 750, 42},
	     {662, 10, 706, 42},
	     {},
	     {0, 80, 760, 106},
	     116,
	     {60, 144, 700, 176},
	     {150, 194, 610, 203},
	     {60, 215, 700, 261},
	     {0, 426, 760, 448}},
	    {96,
	     true,
	     760,
	     460,
	     {706, 10, 750, 42},
	     {662, 10, 706, 42},
	     {180, 34, 580, 219},
	     {0, 229, 760, 255},
	     265,
	     {60, 293, 700, 325},
	     {150, 343, 610, 352},
	     {60, 364, 700, 410},
	     {0, 426, 760, 448}},
	    {144,
	     true,
	     1140,
	     690,
	     {1059, 15, 1125, 63},
	     {993, 15, 1059, 63},
	     {270, 51, 870, 328},
	     {0, 343, 1140, 382},
	     397,
	     {90, 439, 1050, 487},
	     {225, 514, 915, 528},
	     {90, 546, 1050, 615},
	     {0, 639, 1140, 672}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.dpi << " dpi, banner " << c.banner);
		EXPECT_EQ(ScaleLength(760, c.dpi), c.width);
		EXPECT_EQ(ScaleLength(460, c.dpi), c.height);
		const WindowLayout l = LayOutWindow(c.width, c.height, c.dpi, c.banner ? 840 : 0, c.banner ? 388 : 0);
		EXPECT_EQ(l.close, c.close);
		EXPECT_EQ(l.minimise, c.minimise);
		EXPECT_EQ(l.banner, c.banner_);
		EXPECT_EQ(l.label, c.label);
		EXPECT_EQ(l.ruleY, c.ruleY);
		EXPECT_EQ(l.headline, c.headline);
		EXPECT_EQ(l.bar, c.bar);
		EXPECT_EQ(l.detail, c.detail);
		EXPECT_EQ(l.footer, c.footer);
	}
	// At 144 DPI every length is half as long again, to the nearest pixel.
	const WindowLayout small = LayOutWindow(760, 460, 96, 840, 388);
	const WindowLayout large = LayOutWindow(1140, 690, 144, 840, 388);
	for (const auto member :
	     {&WindowLayout::close, &WindowLayout::minimise, &WindowLayout::banner, &WindowLayout::label,
	      &WindowLayout::headline, &WindowLayout::bar, &WindowLayout::detail, &WindowLayout::footer})
	{
		const Rect& a = small.*member;
		const Rect& b = large.*member;
		for (const auto& [p, q] :
		     {std::pair{a.left, b.left}, {a.top, b.top}, {a.right, b.right}, {a.bottom, b.bottom}})
		{
			EXPECT_LE(std::abs(q - p * 3 / 2), 1) << p << " became " << q;
		}
	}
	// Font heights are points at the DPI.
	EXPECT_EQ(FontPixels(14, 96), 19);
	EXPECT_EQ(FontPixels(14, 144), 28);
	EXPECT_EQ(FontPixels(9, 96), 12);
}

TEST(WindowLayout, TheBarAndTheRuleFollowTheirRules)
{
	const Rect bar{150, 343, 610, 352}; // 458 pixels inside
	const struct
	{
		double progress;
		BarSpan fill;
	} fills[] = {{0.0, {151, 151}},  {0.001, {151, 151}}, {0.003, {151, 152}},
	             {0.75, {151, 494}}, {1.0, {151, 609}},   {1.7, {151, 609}}};
	for (const auto& f : fills)
	{
		EXPECT_EQ(ProgressFill(f.progress, bar), f.fill) << f.progress;
	}
	EXPECT_EQ(FillHighlight({151, 494}, 96), (BarSpan{470, 494}));
	EXPECT_EQ(FillHighlight({151, 160}, 96), (BarSpan{151, 160}));
	EXPECT_EQ(FillHighlight({151, 494}, 144), (BarSpan{458, 494}));

	// A block a fifth of the bar wide sweeps to the far end in 60 steps and
	// back in 60 more.
	const struct
	{
		uint32_t counter;
		int left;
	} blocks[] = {{0, 151}, {30, 334}, {60, 517}, {90, 334}, {119, 157}, {120, 151}, {239, 157}};
	for (const auto& b : blocks)
	{
		EXPECT_EQ(MovingBlock(b.counter, bar), (BarSpan{b.left, b.left + 92})) << b.counter;
	}
	EXPECT_EQ(RuleColour(150, 150, 610), 0x3A332Au);
	EXPECT_EQ(RuleColour(380, 150, 610), 0x706F62u);
	EXPECT_EQ(RuleColour(609, 150, 610), 0x3A332Au);
}

TEST(WindowDesktop, TheDesktopsResourceNamesTheDpi)
{
	const struct
	{
		const char* resources;
		int dpi;
	} cases[] = {
	    {"Xft.dpi:\t144\n", 144},
	    {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
	    {"Xft.dpi: 96.4", 96},
	    {"Xft.dpi:\t", 0},
	    {"Xft.dpi:\t144dpi\n", 0},
	    {"Xft.dpi:\t4800\n", 0},
	    {"Xft.dpi:\t-96\n", 0},
	    {"*dpi:\t144\n", 0},
	    {"", 0},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(DpiOfResources(c.resources), c.dpi) << c.resources;
	}
}

TEST(WindowPainter, TheBannerIsBuiltInAndABrokenOneIsLeftOut)
{
	const Surface banner = Banner();
	ASSERT_NE(banner, nullptr);
	EXPECT_EQ(cairo_image_surface_get_width(banner.get()), 840);
	EXPECT_EQ(cairo_image_surface_get_height(banner.get()), 388);
	const std::vector<unsigned char> broken(BannerPng().begin(), BannerPng().begin() + 100);
	EXPECT_EQ(DecodeBanner(broken), nullptr);
	EXPECT_EQ(DecodeBanner({}), nullptr);
	const unsigned char text[] = "not a picture at all";
	EXPECT_EQ(DecodeBanner(text), nullptr);
}

TEST(WindowPainter, TheBannerIsDrawnOverTheGroundWithItsAlpha)
{
	const Surface banner = Banner();
	ASSERT_NE(banner, nullptr);
	cairo_surface_flush(banner.get());
	const auto source = [&](int x, int y)
	{
		const unsigned char* data = cairo_image_surface_get_data(banner.get());
		return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(banner.get()))[x];
	};
	// The picture's ridge below its middle is opaque; its corners are clear.
	const uint32_t ridge = source(420, 330);
	ASSERT_EQ(ridge >> 24, 0xFFu);
	ASSERT_EQ(source(4, 4) >> 24, 0u);

	const Painted p = Paint(Frame(), banner.get());
	EXPECT_EQ(p.window.layout.banner, (Rect{180, 34, 580, 219}));
	// 400 of its 840 pixels wide: the ridge's point lands at 380, 191.
	EXPECT_TRUE(Near(p.At(380, 191), ridge & 0xFFFFFF, 2)) << std::hex << p.At(380, 191);
	EXPECT_TRUE(Near(p.At(182, 36), GroundAt(36, 460), 1)) << std::hex << p.At(182, 36);
	// The label below it, then the rule, lightest in its middle.
	EXPECT_GT(p.Count(p.window.layout.label, [](uint32_t c) { return Near(c, 0xA5A298, 8); }), 40);
	EXPECT_EQ(p.At(380, 265), 0x706F62u);
	EXPECT_EQ(p.At(150, 265), 0x3A332Au);

	// Scaled once ahead for the DPI, it paints the same frames.
	for (const int dpi : {96, 144})
	{
		const Surface ready(BannerAtDpi(banner.get(), dpi));
		ASSERT_NE(ready, nullptr);
		const Painted direct = Paint(Frame(dpi), banner.get());
		const Painted copied = Paint(Frame(dpi), ready.get());
		EXPECT_EQ(copied.window.layout.banner, direct.window.layout.banner);
		const Rect& r = direct.window.layout.banner;
		EXPECT_EQ(cairo_image_surface_get_width(ready.get()), r.Width());
		EXPECT_EQ(cairo_image_surface_get_height(ready.get()), r.Height());
		for (int y = r.top; y < r.bottom; y += 7)
		{
			for (int x = r.left; x < r.right; x += 11)
			{
				ASSERT_TRUE(Near(copied.At(x, y), direct.At(x, y), 1)) << dpi << " dpi at " << x << ", " << y;
			}
		}
	}
	EXPECT_EQ(BannerAtDpi(nullptr, 96), nullptr);

	// Without a banner the label's band starts 70 pixels down.
	const Painted plain = Paint(Frame(), nullptr);
	EXPECT_TRUE(plain.window.layout.banner.Empty());
	EXPECT_EQ(plain.window.layout.label.top, 80);
	EXPECT_GT(plain.Count(plain.window.layout.label, [](uint32_t c) { return Near(c, 0xA5A298, 8); }), 40);
	EXPECT_TRUE(Near(plain.At(380, 191), GroundAt(191, 460), 1));
}

TEST(WindowPainter, EachStateShowsItsBarHeadlineAndFooter)
{
	const Surface banner = Banner();
	const Rect bar{150, 343, 610, 352};
	const Rect headline{60, 293, 700, 325};
	const Rect footerRight{380, 426, 736, 448};
	const auto cream = [](uint32_t p) { return Near(p, 0xF5E7CA, 24); };

	// Checking: the block slides inside the bar's frame.
	WindowFrame checking = Frame();
	checking.counter = 30;
	Painted p = Paint(checking, banner.get());
	EXPECT_EQ(p.At(340, 347), 0x29403Eu); // the block, from 334 for 92
	EXPECT_EQ(p.At(430, 347), 0x141618u); // the bar's ground past it
	EXPECT_EQ(p.At(200, 347), 0x141618u);
	EXPECT_EQ(p.At(150, 347), 0x3A332Au); // the frame
	EXPECT_EQ(p.At(300, 343), 0x3A332Au);
	EXPECT_EQ(p.At(300, 351), 0x3A332Au);
	EXPECT_EQ(p.At(300, 344), 0x141618u); // one pixel inside it
	EXPECT_GT(p.Count(headline, cream), 20);
	EXPECT_EQ(p.Count(headline, Reddish), 0);
	const int stableFrom = p.Leftmost(footerRight, Greenish);
	EXPECT_LT(stableFrom, footerRight.right);
	EXPECT_GT(p.Count(footerRight, [](uint32_t c) { return Near(c, 0xA7DE95, 40); }), 5);

	// Downloading: the fill up to three quarters, its last 24 pixels lit.
	WindowFrame downloading = Frame();
	downloading.state.progress = 0.75;
	p = Paint(downloading, banner.get());
	EXPECT_EQ(p.At(160, 347), 0x29403Eu);
	EXPECT_EQ(p.At(469, 347), 0x29403Eu);
	EXPECT_EQ(p.At(470, 347), 0x4B645Eu);
	EXPECT_EQ(p.At(493, 350), 0x4B645Eu);
	EXPECT_EQ(p.At(494, 347), 0x141618u);
	EXPECT_EQ(p.At(600, 347), 0x141618u);
	EXPECT_EQ(p.CountOf({151, 344, 609, 351}, 0x29403E) + p.CountOf({151, 344, 609, 351}, 0x4B645E), 343 * 7);

	// Done: no bar; the footer says "starting", longer than "stable".
	WindowFrame done = Frame();
	done.state.progress = 1.0;
	done.state.done = true;
	done.state.headline = u"Update complete";
	p = Paint(done, banner.get());
	EXPECT_EQ(p.CountOf(bar, 0x3A332A) + p.CountOf(bar, 0x141618) + p.CountOf(bar, 0x29403E), 0);
	EXPECT_LT(p.Leftmost(footerRight, Greenish), stableFrom);
	EXPECT_EQ(p.Count(footerRight, Reddish), 0);

	// Failed: the headline turns red, the bar and the link go, "stopped".
	WindowFrame failed = Frame();
	failed.state.failed = true;
	failed.state.headline = u"A file could not be downloaded.";
	failed.state.detail = u"The game was not started.";
	failed.state.patchNotesLink = u"https://www.vandrel.example/patch-notes/0.1.25";
	failed.linkAllowed = true;
	p = Paint(failed, banner.get());
	EXPECT_GT(p.Count(headline, [](uint32_t c) { return Near(c, 0xC97B6B, 24); }), 20);
	EXPECT_EQ(p.Count(headline, cream), 0);
	EXPECT_EQ(p.CountOf(bar, 0x3A332A) + p.CountOf(bar, 0x141618) + p.CountOf(bar, 0x29403E), 0);
	EXPECT_TRUE(Near(p.At(380, 347), GroundAt(347, 460), 1));
	EXPECT_GT(p.Count(footerRight, [](uint32_t c) { return Near(c, 0xC97B6B, 40); }), 5);
	EXPECT_EQ(p.Count(footerRight, Greenish), 0);
	EXPECT_TRUE(p.window.link.Empty());
	EXPECT_TRUE(p.window.linkAddress.empty());
}

TEST(WindowPainter, TheCaptionButtonsLightUpUnderTheMouse)
{
	const Surface banner = Banner();
	for (const int dpi : {96, 144})
	{
		SCOPED_TRACE(testing::Message() << dpi << " dpi");
		const auto s = [dpi](int length) { return ScaleLength(length, dpi); };
		WindowFrame frame = Frame(dpi);
		const int w = frame.width;
		// Close from (W - 54, 10) to (W - 10, 42), its cross through the middle;
		// minimise left of it, a dash through its middle.
		const int closeX = (w - s(54) + w - s(10)) / 2;
		const int minimiseX = (w - s(98) + w - s(54)) / 2;
		const int middleY = (s(10) + s(42)) / 2;
		const struct
		{
			bool close, minimise;
		} lit[] = {{false, false}, {true, false}, {false, true}};
		for (const auto& l : lit)
		{
			frame.closeLit = l.close;
			frame.minimiseLit = l.minimise;
			const Painted p = Paint(frame, banner.get());
			EXPECT_EQ(p.window.layout.close, (Rect{w - s(54), s(10), w - s(10), s(42)}));
			const uint32_t closeGround = p.At(w - s(54) + 2, s(10) + 2);
			const uint32_t minimiseGround = p.At(w - s(98) + 2, s(10) + 2);
			EXPECT_EQ(closeGround == 0x141618u, l.close);
			EXPECT_EQ(minimiseGround == 0x141618u, l.minimise);
			EXPECT_TRUE(l.close || Near(closeGround, GroundAt(s(10) + 2, frame.height), 1));
			const uint32_t closeGlyph = l.close ? 0xF9F6E8 : 0xA5A298;
			const uint32_t minimiseGlyph = l.minimise ? 0xF9F6E8 : 0xA5A298;
			for (const int d : {0, s(3), -s(3), s(5)})
			{
				EXPECT_EQ(p.At(closeX + d, middleY + d), closeGlyph) << d;
				EXPECT_EQ(p.At(closeX + d, middleY - d), closeGlyph) << d;
				EXPECT_EQ(p.At(minimiseX + d, middleY), minimiseGlyph) << d;
			}
			// Between the cross's arms, and above the dash, is the button's ground.
			EXPECT_EQ(p.At(closeX + s(4), middleY), closeGround);
			EXPECT_EQ(p.At(minimiseX, middleY - s(4)), minimiseGround);
			EXPECT_EQ(DescribeFrame(frame, p.window), std::u16string(u"bar moving") +
			                                              (l.close ? u", close lit" : u"") +
			                                              (l.minimise ? u", minimise lit" : u""));
		}
	}
}

TEST(WindowPainter, OnlyAPatchNotesPageIsOfferedAsTheLink)
{
	const Surface banner = Banner();
	const Rect centre{330, 426, 430, 448};
	const auto bright = [](uint32_t p) { return Red(p) > 150; };
	WindowFrame frame = Frame();
	frame.state.progress = 0.75;
	frame.state.patchNotesLink = u"https://www.vandrel.example/patch-notes/0.1.25";

	// A link the launcher does not take for a patch-notes page: nothing drawn.
	frame.linkAllowed = false;
	Painted p = Paint(frame, banner.get());
	EXPECT_TRUE(p.window.link.Empty());
	EXPECT_EQ(p.Count(centre, bright), 0);
	EXPECT_EQ(DescribeFrame(frame, p.window), u"bar at 0.750");

	frame.linkAllowed = true;
	p = Paint(frame, banner.get());
	const Rect link = p.window.link;
	ASSERT_FALSE(link.Empty());
	EXPECT_EQ(p.window.linkAddress, frame.state.patchNotesLink);
	EXPECT_LE(std::abs((link.left + link.right) / 2 - 380), 1);
	EXPECT_EQ(link.top, 426);
	EXPECT_EQ(link.bottom, 448);
	EXPECT_GT(link.Width(), 12 + 40);
	// The underline is a row lit across the text; no row of the letters alone is.
	const auto lightish = [](uint32_t c) { return Red(c) > 100; };
	const int plainRow = p.WidestRow(link, lightish) >= (link.Width() - 12) * 8 / 10 ? 1 : 0;
	const auto white = [](uint32_t c) { return Near(c, 0xF9F6E8, 12); };
	const auto lit = [](uint32_t c) { return Near(c, 0xF5E7CA, 12); };
	EXPECT_GT(p.Count(link, white), 10);
	EXPECT_EQ(p.Count(link, lit), 0);
	EXPECT_EQ(DescribeFrame(frame, p.window), u"bar at 0.750, link shown");

	// Lit: its own colour, and underlined (a row of it across the text).
	frame.linkLit = true;
	p = Paint(frame, banner.get());
	EXPECT_EQ(p.window.link, link);
	EXPECT_EQ(p.Count(link, white), 0);
	EXPECT_GT(p.Count(link, lit), 10);
	EXPECT_EQ(plainRow, 0);
	EXPECT_GE(p.WidestRow(link, lightish), (link.Width() - 12) * 8 / 10);
	EXPECT_EQ(DescribeFrame(frame, p.window), u"bar at 0.750, link shown, link lit");

	// The link goes with a failure, and with it what the mouse lit.
	frame.state.failed = true;
	p = Paint(frame, banner.get());
	EXPECT_TRUE(p.window.link.Empty());
	EXPECT_EQ(DescribeFrame(frame, p.window), u"failed");
}

TEST(WindowPainter, AtHigherDpiTheWholeFrameIsLarger)
{
	const Surface banner = Banner();
	WindowFrame frame = Frame(144);
	frame.state.progress = 0.75;
	const Painted p = Paint(frame, banner.get());
	EXPECT_EQ(cairo_image_surface_get_width(p.surface.get()), 1140);
	EXPECT_EQ(cairo_image_surface_get_height(p.surface.get()), 690);
	// The bar from 225 to 915, 688 pixels inside: 516 filled, the last 36 lit.
	EXPECT_EQ(p.window.layout.bar, (Rect{225, 514, 915, 528}));
	EXPECT_EQ(p.At(230, 520), 0x29403Eu);
	EXPECT_EQ(p.At(705, 520), 0x29403Eu);
	EXPECT_EQ(p.At(706, 520), 0x4B645Eu);
	EXPECT_EQ(p.At(741, 526), 0x4B645Eu);
	EXPECT_EQ(p.At(742, 520), 0x141618u);
	EXPECT_EQ(p.At(570, 397), 0x706F62u);
	// The ridge of the banner, 600 of its 840 pixels wide.
	const Painted small = Paint(Frame(96), banner.get());
	EXPECT_TRUE(Near(p.At(570, 51 + 330 * 277 / 388), small.At(380, 191), 3));
}

} // namespace
} // namespace vdl
