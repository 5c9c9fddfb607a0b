/*
 * Shapes text with pango and keeps the results. A request becomes a key, Find returns the cached
 * layout or builds one, and the size, baseline and hit-test functions all read from it. One lazily
 * created FShaper owns the font map, the context and the cached layouts. It is freed at exit or by
 * ReleaseAll, after which the next call builds a new one.
 */
#include "TextShaper.h"

#include <pango/pangocairo.h>

#include <cstdlib>

#include <cmath>
#include <string>
#include <unordered_map>

namespace UE::Slate
{
void ReleaseAtExit();

void RegisterDrawingCleanupAtExit()
{
	// A static local is initialised once, so repeated calls register the handler a single time.
	static const bool bRegistered = std::atexit(&ReleaseAtExit) == 0;
	(void)bRegistered;
}
} // namespace UE::Slate

namespace UE::Slate::Text
{
namespace
{
// Slate's points are at 96 dots per inch.
constexpr double PixelsPerPoint = 96.0 / 72.0;
// Laid-out texts kept; beyond this the cache starts again.
constexpr size_t MaxCachedLayouts = 8192;

// Holds one reference to the layout, given up by FShaper::Clear and not by a destructor, so
// copying an entry is harmless but erasing one alone would leak.
struct FEntry
{
	PangoLayout* Layout = nullptr;
	FVector2D Size;
};

struct FShaper
{
	PangoFontMap* FontMap = nullptr;
	PangoContext* Context = nullptr;
	std::unordered_map<std::string, FEntry> Cache;

	FShaper()
	{
		FontMap = pango_cairo_font_map_new();
		Context = pango_font_map_create_context(FontMap);
		cairo_font_options_t* Options = cairo_font_options_create();
		cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_OFF);
		cairo_font_options_set_hint_style(Options, CAIRO_HINT_STYLE_NONE);
		cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
		pango_cairo_context_set_font_options(Context, Options);
		cairo_font_options_destroy(Options);
		pango_cairo_context_set_resolution(Context, 96.0);
		// Fractional glyph positions are kept, so text widths grow evenly with the font size.
		pango_context_set_round_glyph_positions(Context, FALSE);
	}
	~FShaper() { Release(); }

	void Clear()
	{
		for (auto& [Key, Entry] : Cache)
		{
			g_object_unref(Entry.Layout);
		}
		Cache.clear();
	}
	// Lets go of the layouts first, then the context, then the font map they were made from. The
	// pointers are cleared, so a second call does nothing.
	void Release()
	{
		Clear();
		if (Context != nullptr)
		{
			g_object_unref(Context);
			Context = nullptr;
		}
		if (FontMap != nullptr)
		{
			g_object_unref(FontMap);
			FontMap = nullptr;
		}
	}
};

FShaper* GShaper = nullptr;

FShaper& Shaper()
{
	if (GShaper == nullptr)
	{
		RegisterDrawingCleanupAtExit();
		GShaper = new FShaper();
	}
	return *GShaper;
}

// The caller frees the result. Typeface words are matched anywhere in the name and by case, so
// "SemiBold" also counts as bold.
PangoFontDescription* MakeDescription(const FSlateFontInfo& Font)
{
	PangoFontDescription* Description = pango_font_description_new();
	pango_font_description_set_family(Description, Font.GetFamily().ToUtf8().c_str());
	const std::string Typeface = Font.TypefaceFontName.ToString().ToUtf8();
	const auto Has = [&](const char* Word) { return Typeface.find(Word) != std::string::npos; };
	if (Has("Bold"))
	{
		pango_font_description_set_weight(Description, PANGO_WEIGHT_BOLD);
	}
	else if (Has("ExtraLight") || Has("Light"))
	{
		pango_font_description_set_weight(Description, PANGO_WEIGHT_LIGHT);
	}
	if (Has("Italic") || Has("Oblique"))
	{
		pango_font_description_set_style(Description, PANGO_STYLE_OBLIQUE);
	}
	// 12 points become 16 pixels, or 16384 pango units. The lower limit keeps a zero or negative
	// size from reaching pango. As the size is absolute, the context's resolution is not applied a
	// second time.
	const double Pixels = std::max(0.01, static_cast<double>(Font.Size) * PixelsPerPoint);
	pango_font_description_set_absolute_size(Description, Pixels * PANGO_SCALE);
	return Description;
}

// Whatever affects the layout has to be in the key; a request field left out would make different
// requests share one layout. Sizes that agree to four decimals share one on purpose of the format.
std::string MakeKey(const FLayoutRequest& Request)
{
	const FSlateFontInfo& Font = *Request.Font;
	std::string Key = Request.Text->ToUtf8();
	Key += '\x1f';
	Key += Font.GetFamily().ToUtf8();
	Key += '\x1f';
	Key += Font.TypefaceFontName.ToString().ToUtf8();
	char Numbers[160];
	std::snprintf(Numbers, sizeof(Numbers), "\x1f%.4f\x1f%d\x1f%.4f\x1f%.4f\x1f%d\x1f%d\x1f%.4f",
	              static_cast<double>(Font.Size), Font.LetterSpacing, static_cast<double>(Request.WrapWidth),
	              static_cast<double>(Request.BoxWidth), static_cast<int>(Request.Justification),
	              Request.bEllipsis ? 1 : 0, static_cast<double>(Request.LineHeightPercentage));
	Key += Numbers;
	return Key;
}

FEntry& Find(const FLayoutRequest& Request)
{
	FShaper& State = Shaper();
	const std::string Key = MakeKey(Request);
	auto Found = State.Cache.find(Key);
	if (Found != State.Cache.end())
	{
		return Found->second;
	}
	// Emptying the cache frees the layouts handed out earlier, which is why a caller may not hold
	// one across another request.
	if (State.Cache.size() >= MaxCachedLayouts)
	{
		State.Clear();
	}
	const FSlateFontInfo& Font = *Request.Font;
	PangoLayout* Layout = pango_layout_new(State.Context);
	PangoFontDescription* Description = MakeDescription(Font);
	pango_layout_set_font_description(Layout, Description);
	pango_font_description_free(Description);
	const std::string Utf8 = Request.Text->ToUtf8();
	pango_layout_set_text(Layout, Utf8.c_str(), static_cast<int>(Utf8.size()));
	if (Font.LetterSpacing != 0)
	{
		PangoAttrList* Attributes = pango_attr_list_new();
		// Letter spacing is in thousandths of the font size: 100 at 12 points is 0.1 * 16 = 1.6
		// pixels.
		const double Spacing = Font.LetterSpacing / 1000.0 * Font.Size * PixelsPerPoint;
		pango_attr_list_insert(
		    Attributes, pango_attr_letter_spacing_new(static_cast<int>(std::lround(Spacing * PANGO_SCALE))));
		pango_layout_set_attributes(Layout, Attributes);
		// The layout took its own reference, so only the local one is dropped here.
		pango_attr_list_unref(Attributes);
	}
	if (Request.LineHeightPercentage > 0.0f && Request.LineHeightPercentage != 1.0f)
	{
		pango_layout_set_line_spacing(Layout, Request.LineHeightPercentage);
	}
	// Wrapping wins over the box: with both widths set, BoxWidth plays no part in the width and
	// nothing is ellipsized.
	if (Request.WrapWidth > 0.0f)
	{
		// Breaks between words, and inside a word only if it does not fit on a line by itself.
		pango_layout_set_wrap(Layout, PANGO_WRAP_WORD_CHAR);
		pango_layout_set_width(Layout, static_cast<int>(std::lround(Request.WrapWidth * PANGO_SCALE)));
	}
	else if (Request.BoxWidth > 0.0f)
	{
		pango_layout_set_width(Layout, static_cast<int>(std::lround(Request.BoxWidth * PANGO_SCALE)));
		if (Request.bEllipsis)
		{
			// Pango shortens a line only when the layout has a width, so the one set above must
			// stay.
			pango_layout_set_ellipsize(Layout, PANGO_ELLIPSIZE_END);
		}
		else
		{
			// Justification only: a line wider than the box runs on and is clipped.
			pango_layout_set_wrap(Layout, PANGO_WRAP_WORD_CHAR);
			pango_layout_set_width(Layout, -1);
		}
	}
	if (Request.BoxWidth > 0.0f || Request.WrapWidth > 0.0f)
	{
		switch (Request.Justification)
		{
		case ETextJustify::Center:
			pango_layout_set_alignment(Layout, PANGO_ALIGN_CENTER);
			break;
		case ETextJustify::Right:
			pango_layout_set_alignment(Layout, PANGO_ALIGN_RIGHT);
			break;
		default:
			pango_layout_set_alignment(Layout, PANGO_ALIGN_LEFT);
			break;
		}
	}
	PangoRectangle Logical;
	pango_layout_get_extents(Layout, nullptr, &Logical);
	FEntry Entry;
	Entry.Layout = Layout;
	Entry.Size = FVector2D(static_cast<double>(Logical.width) / PANGO_SCALE,
	                       static_cast<double>(Logical.height) / PANGO_SCALE);
	// The height stays that of one line, which callers measuring empty text rely on.
	if (Request.Text->IsEmpty())
	{
		Entry.Size.X = 0.0;
	}
	// The cache now owns the layout. References to map entries survive later insertions, but not a
	// Clear.
	return State.Cache.emplace(Key, Entry).first->second;
}
} // namespace

PangoLayout* GetLayout(const FLayoutRequest& Request)
{
	return Find(Request).Layout;
}

FVector2D GetLayoutSize(const FLayoutRequest& Request)
{
	return Find(Request).Size;
}

double GetLayoutLeft(PangoLayout* Layout)
{
	PangoRectangle Logical;
	pango_layout_get_extents(Layout, nullptr, &Logical);
	return static_cast<double>(Logical.x) / PANGO_SCALE;
}

// Finds the caret position nearest to an offset in pixels. The request has no wrap width and y is
// 0, so only the first line is searched.
int32 GetCharacterIndexAtOffset(const FString& Text, const FSlateFontInfo& Font, float Offset)
{
	FLayoutRequest Request;
	Request.Text = &Text;
	Request.Font = &Font;
	PangoLayout* Layout = GetLayout(Request);
	int Index = 0;
	int Trailing = 0;
	pango_layout_xy_to_index(Layout, static_cast<int>(std::lround(Offset * PANGO_SCALE)), 0, &Index,
	                         &Trailing);
	const std::string Utf8 = Text.ToUtf8();
	// Byte index to UTF-16 units.
	const FString Before(std::string_view(Utf8).substr(0, static_cast<size_t>(std::max(0, Index))));
	int32 Result = Before.Len();
	// Trailing is above zero when the offset falls in the later half of a character, and the caret
	// then goes after it, but not past the end of the text.
	if (Trailing > 0 && Result < Text.Len())
	{
		Result += 1;
	}
	return Result;
}

// Distance from the top of the layout to the baseline, rounded to whole pixels.
int32 GetBaseline(const FSlateFontInfo& Font)
{
	const FString Probe(TEXT("Hg"));
	FLayoutRequest Request;
	Request.Text = &Probe;
	Request.Font = &Font;
	return static_cast<int32>(
	    std::lround(static_cast<double>(pango_layout_get_baseline(GetLayout(Request))) / PANGO_SCALE));
}

void ReleaseAll()
{
	delete GShaper;
	// Cleared so that Shaper creates a new one instead of using freed memory.
	GShaper = nullptr;
}
} // namespace UE::Slate::Text

namespace UE::Slate
{
void ReleaseAtExit()
{
	// Only the toolkit's own objects: the font libraries' process-wide caches
	// stay (resetting them at exit asserts while another thread of theirs
	// still holds a font, which happens under load).
	ReleaseSurfaceCache();
	Text::ReleaseAll();
}
} // namespace UE::Slate
