/*
 * Draws a whole frame from back to front: ground, outer frame, caption buttons, banner, texts, bar
 * and footer, with the link last. PaintWindow takes the geometry from LayOutWindow and hands it
 * back with the link's rectangle and address, so clicks can be tested against what was really
 * drawn. Nothing is kept between frames; the banner belongs to the caller, who decodes it with
 * DecodeBanner and can shrink it once with BannerAtDpi before painting. DescribeFrame puts a
 * painted frame into words and needs the PaintedWindow that came from painting it.
 */
#include "window/WindowPainter.h"

#include "FormatText.h"
#include "os/OsText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

namespace vdl
{
namespace
{

// Colours are 0xRRGGBB, split into channels by SetColour and AddStop. kFrame equals the colour
// RuleColour gives at the rule's ends.
constexpr uint32_t kGroundTop = 0x0E1112;
constexpr uint32_t kGroundBottom = 0x141618;
constexpr uint32_t kFrame = 0x3A332A;
constexpr uint32_t kButtonLit = 0x141618;
constexpr uint32_t kGlyphLit = 0xF9F6E8;
constexpr uint32_t kGlyph = 0xA5A298;
constexpr uint32_t kLabel = 0xA5A298;
constexpr uint32_t kHeadline = 0xF5E7CA;
constexpr uint32_t kHeadlineFailed = 0xC97B6B;
constexpr uint32_t kBarGround = 0x141618;
constexpr uint32_t kBarFill = 0x29403E;
constexpr uint32_t kBarHighlight = 0x4B645E;
constexpr uint32_t kDetail = 0xA5A298;
constexpr uint32_t kFooter = 0x878681;
constexpr uint32_t kStopped = 0xC97B6B;
constexpr uint32_t kGoing = 0xA7DE95;
constexpr uint32_t kLink = 0xF9F6E8;
constexpr uint32_t kLinkLit = 0xF5E7CA;

// The face the window was drawn for, and what stands in for it where it is
// not installed.
constexpr const char* kFamily = "Georgia,serif";

void SetColour(cairo_t* cr, uint32_t rgb)
{
	cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void AddStop(cairo_pattern_t* pattern, double offset, uint32_t rgb)
{
	cairo_pattern_add_color_stop_rgb(pattern, offset, ((rgb >> 16) & 0xFF) / 255.0,
	                                 ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Leaves `rgb` as the context's source colour, so a caller that draws something else afterwards
// must set its own.
void Fill(cairo_t* cr, const PixelRect& r, uint32_t rgb)
{
	SetColour(cr, rgb);
	cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
	cairo_fill(cr);
}

// A frame one pixel wide just inside the rectangle.
void Frame(cairo_t* cr, const PixelRect& r, uint32_t rgb)
{
	SetColour(cr, rgb);
	cairo_set_line_width(cr, 1.0);
	// A stroke lies half on each side of its path. With the path on pixel centres, a one-pixel
	// line covers exactly one row or column instead of blurring over two.
	cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.Width() - 1.0, r.Height() - 1.0);
	cairo_stroke(cr);
}

// Callers fill this by position, as in {13, kLabel, s(2)}, so the order of the fields matters.
struct TextStyle
{
	int points = 10;
	uint32_t colour = kDetail;
	int letterSpacing = 0; // extra pixels after each character
	bool underline = false;
};

enum class Align
{
	Left,
	Centre,
	Right,
};

// Texts laid out for one paint, in one pango context.
class TextPainter
{
public:
	TextPainter(cairo_t* cr, int dpi) : cr_(cr), dpi_(dpi)
	{
		context_ = pango_cairo_create_context(cr);
		cairo_font_options_t* options = cairo_font_options_create();
		// Grey smoothing keeps the coloured fringes of subpixel smoothing off the letters.
		cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
		cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
		pango_cairo_context_set_font_options(context_, options);
		cairo_font_options_destroy(options);
	}
	~TextPainter() { g_object_unref(context_); }
	// A copy would release the same pango context a second time.
	TextPainter(const TextPainter&) = delete;
	TextPainter& operator=(const TextPainter&) = delete;

	// The logical width of a line in pixels.
	int Measure(const std::u16string& text, const TextStyle& style)
	{
		// No width is set on this layout, so the result is the text's natural width, without
		// wrapping or ellipsis. It is not passed to Show, so it must be released here.
		PangoLayout* layout = Make(text, style);
		PangoRectangle logical;
		pango_layout_get_pixel_extents(layout, nullptr, &logical);
		g_object_unref(layout);
		return logical.width;
	}

	// One line, centred between the band's top and bottom. A line wider than
	// the band ends in an ellipsis rather than losing both its ends.
	void Line(const std::u16string& text, const PixelRect& band, Align align, const TextStyle& style)
	{
		PangoLayout* layout = Make(text, style);
		// Pango counts in units of 1/PANGO_SCALE pixel. The alignment and the ellipsis both work
		// against this width, so without it neither would take effect.
		pango_layout_set_width(layout, band.Width() * PANGO_SCALE);
		pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
		pango_layout_set_single_paragraph_mode(layout, TRUE);
		pango_layout_set_alignment(layout, align == Align::Centre  ? PANGO_ALIGN_CENTER
		                                   : align == Align::Right ? PANGO_ALIGN_RIGHT
		                                                           : PANGO_ALIGN_LEFT);
		PangoRectangle logical;
		pango_layout_get_pixel_extents(layout, nullptr, &logical);
		Show(layout, band, band.left, band.top + (band.Height() - logical.height) / 2 - logical.y, style);
	}

	// One line as it stands, its left end at x, centred between the band's top
	// and bottom.
	void LineAt(const std::u16string& text, int x, const PixelRect& band, const TextStyle& style)
	{
		PangoLayout* layout = Make(text, style);
		PangoRectangle logical;
		pango_layout_get_pixel_extents(layout, nullptr, &logical);
		// No layout width is set, so x itself places the text. The band still clips it, so it has
		// to be wide enough for the whole line.
		Show(layout, band, x - logical.x, band.top + (band.Height() - logical.height) / 2 - logical.y, style);
	}

	// Lines broken at words to fit the band's width, each centred, from the
	// band's top; what does not fit below is cut off.
	void Wrapped(const std::u16string& text, const PixelRect& band, const TextStyle& style)
	{
		PangoLayout* layout = Make(text, style);
		pango_layout_set_width(layout, band.Width() * PANGO_SCALE);
		pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
		pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
		Show(layout, band, band.left, band.top, style);
	}

private:
	// Builds a layout that the caller owns: Show releases it after drawing, Measure releases it
	// itself.
	PangoLayout* Make(const std::u16string& text, const TextStyle& style)
	{
		PangoLayout* layout = pango_layout_new(context_);
		PangoFontDescription* font = pango_font_description_from_string(kFamily);
		pango_font_description_set_weight(font, PANGO_WEIGHT_NORMAL);
		// An absolute size is in device units, so pango does not apply a DPI of its own on top of
		// the scaling in FontPixels. 10 points at 96 DPI is 13.3 and gives 13 pixels.
		pango_font_description_set_absolute_size(font, FontPixels(style.points, dpi_) * PANGO_SCALE);
		pango_layout_set_font_description(layout, font);
		pango_font_description_free(font);
		const std::string utf8 = os::ToUtf8ForDisplay(text);
		pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
		PangoAttrList* attributes = pango_attr_list_new();
		if (style.letterSpacing != 0)
		{
			// The list takes over the attribute, which covers the whole text because no start or
			// end index is set.
			pango_attr_list_insert(attributes,
			                       pango_attr_letter_spacing_new(style.letterSpacing * PANGO_SCALE));
		}
		if (style.underline)
		{
			pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
		}
		pango_layout_set_attributes(layout, attributes);
		// The layout holds its own reference to the list, so this drops just the local one.
		pango_attr_list_unref(attributes);
		return layout;
	}

	// Draws the layout and releases it, so `layout` must not be used after this call. The clip and
	// the colour are undone by the restore and do not reach later drawing.
	void Show(PangoLayout* layout, const PixelRect& clip, int x, int y, const TextStyle& style)
	{
		cairo_save(cr_);
		cairo_rectangle(cr_, clip.left, clip.top, clip.Width(), clip.Height());
		cairo_clip(cr_);
		SetColour(cr_, style.colour);
		cairo_move_to(cr_, x, y);
		pango_cairo_show_layout(cr_, layout);
		cairo_restore(cr_);
		g_object_unref(layout);
	}

	cairo_t* cr_;
	int dpi_;
	PangoContext* context_ = nullptr;
};

// A glyph line of whole pixels, `width` wide, between two pixel centres.
void GlyphLine(cairo_t* cr, int x0, int y0, int x1, int y1, int width)
{
	// An odd pen is centred on a pixel and an even one on the edge between two, so both cover
	// whole pixels. This adds to the path without drawing; the caller strokes it.
	const double half = width % 2 == 1 ? 0.5 : 0.0;
	cairo_move_to(cr, x0 + half, y0 + half);
	cairo_line_to(cr, x1 + half, y1 + half);
}

void PaintCaptionButtons(cairo_t* cr, const WindowLayout& l, const WindowFrame& frame)
{
	// The pen grows with the DPI, 1 pixel at 96 and 2 at 144, and never falls to 0, which would
	// make the glyphs vanish.
	const int pen = std::max(1, ScaleLength(1, frame.dpi));
	const int reach = ScaleLength(5, frame.dpi);
	cairo_save(cr);
	// Without smoothing the strokes stay crisp, and square caps carry them half a pen beyond their
	// end points.
	cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
	cairo_set_line_width(cr, pen);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
	for (const bool close : {true, false})
	{
		const PixelRect& r = close ? l.close : l.minimise;
		const bool lit = close ? frame.closeLit : frame.minimiseLit;
		if (lit)
		{
			Fill(cr, r, kButtonLit);
		}
		const int cx = (r.left + r.right) / 2;
		const int cy = (r.top + r.bottom) / 2;
		// Must follow the Fill above, which leaves the button's ground as the source colour.
		SetColour(cr, lit ? kGlyphLit : kGlyph);
		if (close)
		{
			GlyphLine(cr, cx - reach, cy - reach, cx + reach, cy + reach, pen);
			GlyphLine(cr, cx - reach, cy + reach, cx + reach, cy - reach, pen);
		}
		else
		{
			GlyphLine(cr, cx - reach, cy, cx + reach, cy, pen);
		}
		cairo_stroke(cr);
	}
	cairo_restore(cr);
}

void PaintBar(cairo_t* cr, const WindowLayout& l, const WindowFrame& frame)
{
	const PixelRect& bar = l.bar;
	Fill(cr, bar, kBarGround);
	Frame(cr, bar, kFrame);
	// The fill stays one pixel inside the bar at top and bottom, as the spans do at the sides, so
	// the frame remains visible.
	const int top = bar.top + 1;
	const int bottom = bar.bottom - 1;
	// A negative progress means unknown and shows the sliding block. A progress of 0 is known and
	// leaves the bar empty.
	if (frame.state.progress >= 0.0)
	{
		const BarSpan fill = ProgressFill(frame.state.progress, bar);
		if (fill.Width() >= 1)
		{
			Fill(cr, {fill.left, top, fill.right, bottom}, kBarFill);
			const BarSpan lit = FillHighlight(fill, frame.dpi);
			// Painted over the end of the fill. A fill narrower than the highlight is covered by
			// it completely.
			Fill(cr, {lit.left, top, lit.right, bottom}, kBarHighlight);
		}
	}
	else
	{
		const BarSpan block = MovingBlock(frame.counter, bar);
		Fill(cr, {block.left, top, block.right, bottom}, kBarFill);
	}
}

void PaintRule(cairo_t* cr, const WindowLayout& l)
{
	for (int x = l.ruleLeft; x < l.ruleRight; ++x)
	{
		// Column by column, since the colour follows a curve. The rule stays one pixel high at any
		// DPI.
		Fill(cr, {x, l.ruleY, x + 1, l.ruleY + 1}, RuleColour(x, l.ruleLeft, l.ruleRight));
	}
}

// Reads the PNG's bytes in turn.
struct PngReader
{
	std::span<const unsigned char> bytes;
	size_t at = 0;
};

// Cairo expects exactly `length` bytes or an error, so a truncated picture fails here instead of
// being read past its end. `at` never passes the size, so the unsigned subtraction cannot wrap.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length)
{
	PngReader& reader = *static_cast<PngReader*>(closure);
	if (reader.bytes.size() - reader.at < length)
	{
		return CAIRO_STATUS_READ_ERROR;
	}
	std::memcpy(data, reader.bytes.data() + reader.at, length);
	reader.at += length;
	return CAIRO_STATUS_SUCCESS;
}

} // namespace

cairo_surface_t* DecodeBanner(std::span<const unsigned char> png)
{
	if (png.empty())
	{
		return nullptr;
	}
	PngReader reader{png};
	cairo_surface_t* image = cairo_image_surface_create_from_png_stream(&ReadPng, &reader);
	// On failure cairo returns a surface in an error state rather than null, so the status has to
	// be asked and that surface still destroyed. The size test keeps DrawBanner from dividing by
	// zero.
	if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(image) < 1 ||
	    cairo_image_surface_get_height(image) < 1)
	{
		cairo_surface_destroy(image);
		return nullptr;
	}
	return image;
}

namespace
{
// The banner scaled into the rectangle `r` of what `cr` draws on.
void DrawBanner(cairo_t* cr, cairo_surface_t* banner, const PixelRect& r)
{
	cairo_save(cr);
	cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
	// Clipped before the scaling below, so the rectangle is still in the target's own pixels.
	cairo_clip(cr);
	cairo_translate(cr, r.left, r.top);
	cairo_scale(cr, static_cast<double>(r.Width()) / cairo_image_surface_get_width(banner),
	            static_cast<double>(r.Height()) / cairo_image_surface_get_height(banner));
	cairo_set_source_surface(cr, banner, 0.0, 0.0);
	cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
	// Filtering at the border samples beyond the picture. Padding repeats the edge pixels there;
	// otherwise transparent ones would mix in and fade the rim.
	cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
	cairo_paint(cr);
	cairo_restore(cr);
}
} // namespace

cairo_surface_t* BannerAtDpi(cairo_surface_t* banner, int dpi)
{
	if (banner == nullptr)
	{
		return nullptr;
	}
	// Takes the size from the real layout so that it agrees with PaintWindow. Laying out the
	// scaled picture at the same DPI gives the same size again, 400 x 185 at 96 DPI, so DrawBanner
	// then scales by 1.
	const PixelRect r =
	    LayOutWindow(ScaleLength(kWindowWidth, dpi), ScaleLength(kWindowHeight, dpi), dpi,
	                 cairo_image_surface_get_width(banner), cairo_image_surface_get_height(banner))
	        .banner;
	cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.Width(), r.Height());
	cairo_t* cr = cairo_create(scaled);
	DrawBanner(cr, banner, {0, 0, r.Width(), r.Height()});
	cairo_destroy(cr);
	return scaled;
}

PaintedWindow PaintWindow(cairo_t* cr, const WindowFrame& frame, cairo_surface_t* banner)
{
	// A null banner counts as 0 x 0, and LayOutWindow then moves the parts below it up.
	const int bannerWidth = banner != nullptr ? cairo_image_surface_get_width(banner) : 0;
	const int bannerHeight = banner != nullptr ? cairo_image_surface_get_height(banner) : 0;
	PaintedWindow painted;
	painted.layout = LayOutWindow(frame.width, frame.height, frame.dpi, bannerWidth, bannerHeight);
	const WindowLayout& l = painted.layout;
	const UiState& state = frame.state;
	const auto s = [&frame](int length) { return ScaleLength(length, frame.dpi); };

	cairo_save(cr);
	// Replaces the old pixels, alpha included, instead of blending with them, so nothing of an
	// earlier frame shows through. The restore brings back normal blending for the rest.
	cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
	cairo_pattern_t* ground = cairo_pattern_create_linear(0.0, 0.0, 0.0, frame.height);
	AddStop(ground, 0.0, kGroundTop);
	AddStop(ground, 1.0, kGroundBottom);
	cairo_set_source(cr, ground);
	cairo_paint(cr);
	cairo_pattern_destroy(ground);
	cairo_restore(cr);
	Frame(cr, {0, 0, frame.width, frame.height}, kFrame);

	PaintCaptionButtons(cr, l, frame);

	if (banner != nullptr)
	{
		DrawBanner(cr, banner, l.banner);
	}

	TextPainter text(cr, frame.dpi);
	text.Line(u"L A U N C H E R", l.label, Align::Centre, {13, kLabel, s(2)});
	PaintRule(cr, l);
	text.Line(state.headline, l.headline, Align::Centre, {14, state.failed ? kHeadlineFailed : kHeadline});
	// A failed or finished run shows no bar; its place stays empty and the detail below does not
	// move.
	if (!state.failed && !state.done)
	{
		PaintBar(cr, l, frame);
	}
	text.Wrapped(state.detail, l.detail, {10, kDetail});

	const std::u16string name =
	    state.release.empty() ? std::u16string(u"Vandrel Launcher") : u"Vandrel Launcher " + state.release;
	text.Line(name, l.footerLeft, Align::Left, {9, kFooter});
	// Failure is tested first, so a state that is both failed and done reads "stopped".
	if (state.failed)
	{
		text.Line(u"stopped", l.footerRight, Align::Right, {9, kStopped});
	}
	else
	{
		text.Line(state.done ? u"starting" : u"stable", l.footerRight, Align::Right, {9, kGoing});
	}
	if (!state.patchNotesLink.empty() && !state.failed && frame.linkAllowed)
	{
		const std::u16string label = u"Patch notes";
		const TextStyle style{9, frame.linkLit ? kLinkLit : kLink, 0, frame.linkLit};
		// Measured in the style it is drawn in, since the clickable rectangle comes from the
		// width. With a text 70 pixels wide in a 760-pixel window at 96 DPI, the text starts at
		// 345 and the link spans 339 to 421.
		const int width = text.Measure(label, style);
		const int left = frame.width / 2 - width / 2;
		painted.link = {left - s(6), l.footer.top, left + width + s(6), l.footer.bottom};
		text.LineAt(label, left, painted.link, style);
		// Set together with the rectangle and just when the link is drawn, so an empty address
		// tells callers that there is none.
		painted.linkAddress = state.patchNotesLink;
	}
	// Finishes pending drawing, so the caller may read the surface's pixels directly.
	cairo_surface_flush(cairo_get_target(cr));
	return painted;
}

std::u16string DescribeFrame(const WindowFrame& frame, const PaintedWindow& painted)
{
	const UiState& state = frame.state;
	std::u16string words;
	if (state.failed)
	{
		words = u"failed";
	}
	else if (state.done)
	{
		words = u"done";
	}
	else if (state.progress < 0.0)
	{
		words = u"bar moving";
	}
	else
	{
		// Capped at 1 as in ProgressFill, so the words match the drawn bar: 1.2 reads "bar at
		// 1.000".
		words = FormatText(u"bar at %.3f", std::min(state.progress, 1.0));
	}
	if (!painted.linkAddress.empty())
	{
		words += u", link shown";
	}
	// linkLit may be set in a frame whose link was not drawn, so the address is checked as well.
	const std::pair<bool, const char16_t*> lit[] = {
	    {frame.closeLit, u", close lit"},
	    {frame.minimiseLit, u", minimise lit"},
	    {frame.linkLit && !painted.linkAddress.empty(), u", link lit"}};
	for (const auto& [on, word] : lit)
	{
		if (on)
		{
			words += word;
		}
	}
	return words;
}

} // namespace vdl
