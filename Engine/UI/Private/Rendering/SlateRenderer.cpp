/*
 * Turns a window's list of draw elements into a picture with cairo and pango. DrawElements paints
 * the elements in order onto a canvas kept between calls, handing each to the function for its
 * kind, then copies the pixels out and, if set, filters them for colour vision. Boxes take their
 * pictures from one surface cache shared by all renderers, which converts a texture again only
 * when its revision changes. Colours arrive linear and pass through ToDevice before cairo sees
 * them. The drawing functions change cairo's state freely, as DrawElements saves and restores it
 * around each element.
 */
#include "Rendering/SlateRenderer.h"

#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Fonts/TextShaper.h"
#include "GameViewDrawer.h"
#include "Materials/Material.h"
#include "Materials/MaterialInterface.h"
#include "UObject/Casts.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// sRGB-encoded channels and a separate alpha from 0 to 1; the colours are not premultiplied.
struct FRgba
{
	double R = 1.0;
	double G = 1.0;
	double B = 1.0;
	double A = 1.0;
};

// Slate colours are linear; cairo draws sRGB values.
FRgba ToDevice(const FLinearColor& Linear, ESlateDrawEffect Effect)
{
	FLinearColor Colour = Linear;
	if (Effect == ESlateDrawEffect::DisabledEffect)
	{
		// A disabled element moves halfway to its own grey and keeps 60 percent of its alpha. This
		// happens on linear values, before encoding.
		const float Grey = Colour.GetLuminance();
		Colour = FLinearColor((Colour.R + Grey) * 0.5f, (Colour.G + Grey) * 0.5f, (Colour.B + Grey) * 0.5f,
		                      Colour.A * 0.6f);
	}
	// Alpha is held out of the encoding, since it is a coverage and not a light value.
	const FColor Encoded = FLinearColor(Colour.R, Colour.G, Colour.B, 1.0f).ToFColor(true);
	return {Encoded.R / 255.0, Encoded.G / 255.0, Encoded.B / 255.0,
	        std::clamp(static_cast<double>(Colour.A), 0.0, 1.0)};
}

void SetSource(cairo_t* Cr, const FRgba& Colour)
{
	cairo_set_source_rgba(Cr, Colour.R, Colour.G, Colour.B, Colour.A);
}

// Replaces the current matrix instead of adding to it. A point ends at x = M00·x + M10·y plus the
// translation, and y = M01·x + M11·y plus the translation. With a scale of 2 and a translation of
// (10, 20), the point (5, 5) lands on (20, 30).
void SetTransform(cairo_t* Cr, const FSlateRenderTransform& Transform)
{
	cairo_matrix_t Matrix;
	cairo_matrix_init(&Matrix, Transform.GetM00(), Transform.GetM01(), Transform.GetM10(), Transform.GetM11(),
	                  Transform.GetTranslation().X, Transform.GetTranslation().Y);
	cairo_set_matrix(Cr, &Matrix);
}

void RoundedRect(cairo_t* Cr, double Width, double Height, const FSlateBrushOutlineSettings& Outline)
{
	// Clockwise from the top left: R is the top left corner, G the top right, B the bottom right
	// and A the bottom left.
	double Radii[4] = {Outline.CornerRadii.R, Outline.CornerRadii.G, Outline.CornerRadii.B,
	                   Outline.CornerRadii.A};
	if (Outline.RoundingType == ESlateBrushRoundingType::HalfHeightRadius)
	{
		for (double& Radius : Radii)
		{
			Radius = Height * 0.5;
		}
	}
	// No radius may pass half the shorter side, or neighbouring arcs would overlap. A box 10 wide
	// and 40 high with half-height rounding asks for 20 and gets 5.
	const double Limit = std::min(Width, Height) * 0.5;
	for (double& Radius : Radii)
	{
		Radius = std::clamp(Radius, 0.0, Limit);
	}
	// Starts afresh, so that no line is drawn from an earlier current point to the first arc. The
	// arcs then join up by straight edges.
	cairo_new_sub_path(Cr);
	cairo_arc(Cr, Width - Radii[1], Radii[1], Radii[1], -Pi / 2.0, 0.0);
	cairo_arc(Cr, Width - Radii[2], Height - Radii[2], Radii[2], 0.0, Pi / 2.0);
	cairo_arc(Cr, Radii[3], Height - Radii[3], Radii[3], Pi / 2.0, Pi);
	cairo_arc(Cr, Radii[0], Radii[0], Radii[0], Pi, 3.0 * Pi / 2.0);
	cairo_close_path(Cr);
}

// The brush's shape as a path over the box.
void ShapePath(cairo_t* Cr, const FSlateBrush& Brush, double Width, double Height)
{
	if (Brush.DrawAs == ESlateBrushDrawType::RoundedBox)
	{
		RoundedRect(Cr, Width, Height, Brush.OutlineSettings);
	}
	else
	{
		cairo_rectangle(Cr, 0.0, 0.0, Width, Height);
	}
}

// Pixels must hold Width × Height colours without gaps between rows, with straight alpha. The
// caller owns the returned surface.
cairo_surface_t* SurfaceOf(const FColor* Pixels, int32 Width, int32 Height)
{
	cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
	cairo_surface_flush(Surface);
	unsigned char* Data = cairo_image_surface_get_data(Surface);
	const int Stride = cairo_image_surface_get_stride(Surface);
	for (int32 Y = 0; Y < Height; ++Y)
	{
		uint32_t* Row = reinterpret_cast<uint32_t*>(Data + static_cast<ptrdiff_t>(Y) * Stride);
		for (int32 X = 0; X < Width; ++X)
		{
			const FColor& C = Pixels[Y * Width + X];
			// Premultiplied, native-endian ARGB.
			const uint32_t A = C.A;
			// Adding 127 rounds to the nearest value: 200 at alpha 128 becomes 100. A full channel
			// gives exactly A, so no colour exceeds its alpha, as the premultiplied format
			// demands.
			const uint32_t R = (C.R * A + 127) / 255;
			const uint32_t G = (C.G * A + 127) / 255;
			const uint32_t B = (C.B * A + 127) / 255;
			Row[X] = (A << 24) | (R << 16) | (G << 8) | B;
		}
	}
	// Cairo has to be told that the pixels were written behind its back.
	cairo_surface_mark_dirty(Surface);
	return Surface;
}

// One cached picture. Object shows whether the entry still belongs to the same object, and
// Revision which state of its pixels was converted. The cache owns Surface.
struct FCachedSurface
{
	FWeakObjectPtr Object;
	uint64 Revision = 0;
	cairo_surface_t* Surface = nullptr;
};

// Pictures of textures and render targets, made once per revision.
class FSurfaceCache
{
public:
	~FSurfaceCache()
	{
		for (auto& [Key, Entry] : Entries)
		{
			cairo_surface_destroy(Entry.Surface);
		}
	}

	// Returns null for anything without a picture, which callers take as a cue to fill with a flat
	// colour. The surface stays the cache's: callers must not destroy it or hold on to it, since a
	// later call with a new revision frees it.
	cairo_surface_t* Find(const UObject* Resource)
	{
		if (Resource == nullptr)
		{
			return nullptr;
		}
		uint64 Revision = 0;
		const FColor* Pixels = nullptr;
		int32 Width = 0;
		int32 Height = 0;
		if (const UTexture2D* Texture = Cast<UTexture2D>(Resource))
		{
			if (!Texture->HasPixels())
			{
				return nullptr;
			}
			Revision = Texture->GetRevision();
			Width = Texture->GetSizeX();
			Height = Texture->GetSizeY();
			Pixels = static_cast<const FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
		}
		else if (const UTextureRenderTarget2D* Target = Cast<UTextureRenderTarget2D>(Resource))
		{
			const FTextureRenderTargetResource* Picture = Target->GameThread_GetRenderTargetResource();
			if (Picture == nullptr)
			{
				return nullptr;
			}
			Revision = Picture->GetRevision();
			Width = Picture->GetSizeXY().X;
			Height = Picture->GetSizeXY().Y;
			Pixels = Picture->GetPixels().GetData();
		}
		else
		{
			return nullptr;
		}
		// Creates an empty entry on first sight, which the null Surface below marks as not yet
		// filled.
		FCachedSurface& Entry = Entries[Resource->GetUniqueID()];
		// The number alone is not enough: the object is compared as well, in case the entry was
		// made for one that has since gone.
		if (Entry.Surface != nullptr && Entry.Object.Get() == Resource && Entry.Revision == Revision)
		{
			return Entry.Surface;
		}
		if (Entry.Surface != nullptr)
		{
			cairo_surface_destroy(Entry.Surface);
		}
		Entry.Object = FWeakObjectPtr(Resource);
		Entry.Revision = Revision;
		Entry.Surface = SurfaceOf(Pixels, Width, Height);
		return Entry.Surface;
	}

private:
	std::unordered_map<uint32, FCachedSurface> Entries;
};

// Made on first use by Surfaces() and deleted by ReleaseSurfaceCache, so the moment the surfaces
// are freed is chosen explicitly.
FSurfaceCache* GSurfaces = nullptr;

FSurfaceCache& Surfaces()
{
	if (GSurfaces == nullptr)
	{
		UE::Slate::RegisterDrawingCleanupAtExit();
		GSurfaces = new FSurfaceCache();
	}
	return *GSurfaces;
}

// Paints Surface over the Width × Height box, tinted (colours multiplied, alpha scaled).
void PaintSurface(cairo_t* Cr, cairo_surface_t* Surface, double Width, double Height, const FRgba& Tint,
                  double U0 = 0.0, double V0 = 0.0, double U1 = 1.0, double V1 = 1.0)
{
	// U and V pick the part of the picture to show. The guard also keeps the scales below from
	// dividing by zero.
	const int SurfaceWidth = cairo_image_surface_get_width(Surface);
	const int SurfaceHeight = cairo_image_surface_get_height(Surface);
	if (SurfaceWidth <= 0 || SurfaceHeight <= 0 || Width <= 0.0 || Height <= 0.0 || U1 <= U0 || V1 <= V0)
	{
		return;
	}
	const bool bTinted = Tint.R < 1.0 || Tint.G < 1.0 || Tint.B < 1.0;
	// The picture is built on a layer of its own. The multiply then touches only the picture, not
	// what lies beneath, and the tint's alpha is applied once, when the layer is put down.
	cairo_push_group(Cr);
	cairo_save(Cr);
	// Stretches the chosen part over the box. With a picture 256 wide, U from 0.25 to 0.75 and a
	// box of 64, the scale is 0.5 and the offset -64, so texel 64 falls on the left edge and texel
	// 192 on the right.
	cairo_scale(Cr, Width / (SurfaceWidth * (U1 - U0)), Height / (SurfaceHeight * (V1 - V0)));
	cairo_set_source_surface(Cr, Surface, -U0 * SurfaceWidth, -V0 * SurfaceHeight);
	cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_BILINEAR);
	// The edge texels are repeated without end, so the paint fills the whole clip and not just the
	// box. Callers clip to their shape first.
	cairo_pattern_set_extend(cairo_get_source(Cr), CAIRO_EXTEND_PAD);
	cairo_paint(Cr);
	cairo_restore(Cr);
	if (bTinted)
	{
		cairo_set_operator(Cr, CAIRO_OPERATOR_MULTIPLY);
		cairo_set_source_rgb(Cr, Tint.R, Tint.G, Tint.B);
		cairo_paint(Cr);
		// Multiplying filled the transparent parts; take the picture's alpha back.
		cairo_set_operator(Cr, CAIRO_OPERATOR_DEST_IN);
		cairo_save(Cr);
		cairo_scale(Cr, Width / (SurfaceWidth * (U1 - U0)), Height / (SurfaceHeight * (V1 - V0)));
		cairo_set_source_surface(Cr, Surface, -U0 * SurfaceWidth, -V0 * SurfaceHeight);
		cairo_pattern_set_extend(cairo_get_source(Cr), CAIRO_EXTEND_PAD);
		cairo_paint(Cr);
		cairo_restore(Cr);
		cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
	}
	cairo_pop_group_to_source(Cr);
	cairo_paint_with_alpha(Cr, Tint.A);
}

// Multiplies the encoded values, not the linear ones, and the alphas as well. Tints below one can
// only darken.
FRgba Multiply(const FRgba& A, const FLinearColor& Linear)
{
	const FRgba B = ToDevice(Linear, ESlateDrawEffect::None);
	return {A.R * B.R, A.G * B.G, A.B * B.B, A.A * B.A};
}

// Tries the usual names first, then each texture parameter the base material lists. The values are
// still asked of Material itself, and a parameter set to null is passed over.
bool TextureParameter(const UMaterialInterface& Material, UTexture*& OutTexture)
{
	for (const TCHAR* Name : {TEXT("Texture"), TEXT("Map"), TEXT("Image")})
	{
		if (Material.GetTextureParameterValue(FHashedMaterialParameterInfo(Name), OutTexture) &&
		    OutTexture != nullptr)
		{
			return true;
		}
	}
	if (const UMaterial* Base = Material.GetMaterial())
	{
		for (const FName& Name : Base->TextureParameterNames)
		{
			if (Material.GetTextureParameterValue(FHashedMaterialParameterInfo(Name), OutTexture) &&
			    OutTexture != nullptr)
			{
				return true;
			}
		}
	}
	return false;
}

// What the stand-in renderer makes of a material: its picture (parameter
// "Texture", "Map" or its first texture), tinted by "Color" or "Tint"; a map
// window ("Map" around "MapCentre", "WindowScale" of its width, in a disc); a
// cooldown swipe ("Percent" of a turn from twelve o'clock, darkened, brightened
// by "Flash"). Without any of these, a flat fill of the tint.
void DrawMaterial(cairo_t* Cr, const UMaterialInterface& Material, const FSlateBrush& Brush, double Width,
                  double Height, FRgba Tint)
{
	// The tint is settled before the kind of drawing is chosen, so it applies to all of them. A
	// map window goes before a swipe if a material has the parameters of both.
	FLinearColor Colour;
	if (Material.GetVectorParameterValue(FHashedMaterialParameterInfo(TEXT("Color")), Colour) ||
	    Material.GetVectorParameterValue(FHashedMaterialParameterInfo(TEXT("Tint")), Colour))
	{
		Tint = Multiply(Tint, Colour);
	}
	UTexture* Texture = nullptr;
	const bool bTexture = TextureParameter(Material, Texture);
	// Stays null when the texture has no pixels, and the branches below then fill with the tint.
	cairo_surface_t* Surface = bTexture ? Surfaces().Find(Texture) : nullptr;
	FLinearColor Centre;
	float WindowScale = 0.0f;
	const bool bMap =
	    Material.GetVectorParameterValue(FHashedMaterialParameterInfo(TEXT("MapCentre")), Centre) &&
	    Material.GetScalarParameterValue(FHashedMaterialParameterInfo(TEXT("WindowScale")), WindowScale);
	float Percent = 0.0f;
	const bool bSwipe =
	    Material.GetScalarParameterValue(FHashedMaterialParameterInfo(TEXT("Percent")), Percent);
	float Flash = 0.0f;
	const bool bFlash = Material.GetScalarParameterValue(FHashedMaterialParameterInfo(TEXT("Flash")), Flash);
	cairo_save(Cr);
	if (bMap)
	{
		// The largest disc that fits the box, centred in it.
		cairo_arc(Cr, Width * 0.5, Height * 0.5, std::min(Width, Height) * 0.5, 0.0, 2.0 * Pi);
		cairo_clip(Cr);
		if (Surface != nullptr && WindowScale > 0.0f)
		{
			// The centre and the scale are fractions of the picture: a centre of 0.5 and a scale
			// of 0.2 show the part from 0.4 to 0.6. A window that runs past the picture shows its
			// edge texels repeated.
			const double Half = WindowScale * 0.5;
			PaintSurface(Cr, Surface, Width, Height, Tint, Centre.R - Half, Centre.G - Half, Centre.R + Half,
			             Centre.G + Half);
		}
		else
		{
			SetSource(Cr, Tint);
			cairo_paint(Cr);
		}
	}
	else if (bSwipe)
	{
		ShapePath(Cr, Brush, Width, Height);
		cairo_clip(Cr);
		if (Surface != nullptr)
		{
			PaintSurface(Cr, Surface, Width, Height, Tint);
		}
		else
		{
			SetSource(Cr, Tint);
			cairo_paint(Cr);
		}
		const double Fraction = std::clamp(static_cast<double>(Percent), 0.0, 1.0);
		if (Fraction > 0.0)
		{
			// The whole diagonal, so the sector reaches past the corners; the clip trims it to the
			// brush's shape.
			const double Radius = std::hypot(Width, Height);
			cairo_move_to(Cr, Width * 0.5, Height * 0.5);
			// Cairo's angles grow clockwise on the screen and start at three o'clock, hence the
			// quarter turn back. A Percent of 0.25 darkens from twelve to three o'clock.
			cairo_arc(Cr, Width * 0.5, Height * 0.5, Radius, -Pi / 2.0, -Pi / 2.0 + Fraction * 2.0 * Pi);
			cairo_close_path(Cr);
			cairo_set_source_rgba(Cr, 0.0, 0.0, 0.0, 0.6 * Tint.A);
			cairo_fill(Cr);
		}
		if (bFlash && Flash > 0.0f)
		{
			// The flash lies over the picture and the swipe alike, and is at most 60 percent
			// white.
			cairo_set_source_rgba(Cr, 1.0, 1.0, 1.0,
			                      0.6 * std::clamp(static_cast<double>(Flash), 0.0, 1.0) * Tint.A);
			cairo_paint(Cr);
		}
	}
	else
	{
		ShapePath(Cr, Brush, Width, Height);
		if (Surface != nullptr)
		{
			cairo_clip(Cr);
			PaintSurface(Cr, Surface, Width, Height, Tint);
		}
		else
		{
			SetSource(Cr, Tint);
			cairo_fill(Cr);
		}
	}
	cairo_restore(Cr);
}

// The brush's resource decides first: a material, then a picture, and only without either does the
// kind of brush matter. Coordinates are local, as DrawElements has already set the element's
// transform.
void DrawBox(cairo_t* Cr, const FSlateDrawElement& Element)
{
	const FSlateBrush& Brush = Element.GetBrush();
	const FVector2D Size = Element.GetPaintGeometry().GetLocalSize();
	const double Width = Size.X;
	const double Height = Size.Y;
	if (Width <= 0.0 || Height <= 0.0)
	{
		return;
	}
	const FRgba Tint = ToDevice(Element.GetTint() * Brush.GetTint(), Element.GetDrawEffects());
	const UObject* Resource = Brush.GetResourceObject();
	if (const UMaterialInterface* Material = Cast<UMaterialInterface>(Resource))
	{
		DrawMaterial(Cr, *Material, Brush, Width, Height, Tint);
		return;
	}
	if (cairo_surface_t* Surface = Surfaces().Find(Resource))
	{
		cairo_save(Cr);
		ShapePath(Cr, Brush, Width, Height);
		cairo_clip(Cr);
		PaintSurface(Cr, Surface, Width, Height, Tint);
		cairo_restore(Cr);
		return;
	}
	if (Brush.DrawAs == ESlateBrushDrawType::Border)
	{
		// The edges only, as thick as the margins of the image size.
		const double Left = Brush.Margin.Left * Brush.ImageSize.X;
		// Margins are fractions of the image size: 0.25 of a width of 32 is an edge 8 thick.
		const double Right = Brush.Margin.Right * Brush.ImageSize.X;
		const double Top = Brush.Margin.Top * Brush.ImageSize.Y;
		const double Bottom = Brush.Margin.Bottom * Brush.ImageSize.Y;
		cairo_rectangle(Cr, 0.0, 0.0, Width, Height);
		cairo_rectangle(Cr, Left, Top, std::max(0.0, Width - Left - Right),
		                std::max(0.0, Height - Top - Bottom));
		// With this rule the inner rectangle becomes a hole. If the margins use up the box, the
		// inner one has no area and the whole box is filled.
		cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_EVEN_ODD);
		SetSource(Cr, Tint);
		cairo_fill(Cr);
		cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_WINDING);
		return;
	}
	ShapePath(Cr, Brush, Width, Height);
	SetSource(Cr, Tint);
	if (Brush.DrawAs == ESlateBrushDrawType::RoundedBox && Brush.OutlineSettings.Width > 0.0f)
	{
		// The path is kept for the outline, whose stroke is centred on it: half of its width falls
		// outside the box. The outline takes the element's tint but not the brush's.
		cairo_fill_preserve(Cr);
		const FRgba Outline = ToDevice(Brush.OutlineSettings.Color.GetSpecifiedColor() * Element.GetTint(),
		                               Element.GetDrawEffects());
		SetSource(Cr, Outline);
		cairo_set_line_width(Cr, Brush.OutlineSettings.Width);
		cairo_stroke(Cr);
	}
	else
	{
		cairo_fill(Cr);
	}
}

// Works in the element's local space, with the text's top at zero. The layout comes from the text
// shaper; this function finds its left edge and paints the outline and the letters.
void DrawText(cairo_t* Cr, const FSlateDrawElement& Element)
{
	const FSlateTextLayoutSettings& Settings = Element.GetTextLayout();
	UE::Slate::Text::FLayoutRequest Request;
	Request.Text = &Element.GetText();
	Request.Font = &Element.GetFontInfo();
	Request.WrapWidth = Settings.WrapWidth;
	Request.Justification = Settings.Justification;
	Request.bEllipsis = Settings.bEllipsis;
	Request.LineHeightPercentage = Settings.LineHeightPercentage;
	// Plain left-aligned text has no use for the box's width, so it is left unset in the request.
	if (Settings.Justification != ETextJustify::Left || Settings.bEllipsis)
	{
		Request.BoxWidth = static_cast<float>(Element.GetPaintGeometry().GetLocalSize().X);
	}
	PangoLayout* Layout = UE::Slate::Text::GetLayout(Request);
	// Lines that never wrap are laid out without a width, and pango aligns
	// those only against their own widest line: the block is placed in the
	// box here. One wider than the box starts at its left edge.
	double Left = 0.0;
	if (Request.BoxWidth > 0.0f && Request.WrapWidth <= 0.0f && !Request.bEllipsis &&
	    Request.Justification != ETextJustify::Left)
	{
		PangoRectangle Logical;
		pango_layout_get_extents(Layout, nullptr, &Logical);
		// Pango measures in its own units, hence the division. In a box of 200, a text 120 wide
		// leaves 80: centred it starts at 40, right-aligned at 80. A text of 240 leaves -40 and
		// starts at 0.
		const double Spare = Request.BoxWidth - static_cast<double>(Logical.width) / PANGO_SCALE;
		Left = std::max(0.0, Request.Justification == ETextJustify::Center ? Spare / 2.0 : Spare) -
		       static_cast<double>(Logical.x) / PANGO_SCALE;
	}
	const FRgba Tint = ToDevice(Element.GetTint(), Element.GetDrawEffects());
	const FFontOutlineSettings& Outline = Element.GetFontInfo().OutlineSettings;
	if (Outline.OutlineSize > 0)
	{
		FRgba OutlineColour = ToDevice(Outline.OutlineColor, Element.GetDrawEffects());
		// The outline fades along with the text.
		OutlineColour.A *= Tint.A;
		cairo_move_to(Cr, Left, 0.0);
		pango_cairo_layout_path(Cr, Layout);
		SetSource(Cr, OutlineColour);
		// Twice the size, because the stroke is centred on the letters' edges. The inner half is
		// covered by the letters, which must therefore be drawn afterwards.
		cairo_set_line_width(Cr, Outline.OutlineSize * 2.0);
		cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
		cairo_stroke(Cr);
	}
	SetSource(Cr, Tint);
	// Pango draws from the current point, and the stroke above has used up the earlier one.
	cairo_move_to(Cr, Left, 0.0);
	pango_cairo_show_layout(Cr, Layout);
}

void DrawLines(cairo_t* Cr, const FSlateDrawElement& Element)
{
	const TArray<FVector2D>& Points = Element.GetPoints();
	SetSource(Cr, ToDevice(Element.GetTint(), Element.GetDrawEffects()));
	// The setting lasts until DrawElements restores the context after this element.
	cairo_set_antialias(Cr, Element.IsAntialiased() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
	cairo_set_line_width(Cr, Element.GetThickness());
	cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
	cairo_move_to(Cr, Points[0].X, Points[0].Y);
	for (int32 Index = 1; Index < Points.Num(); ++Index)
	{
		cairo_line_to(Cr, Points[Index].X, Points[Index].Y);
	}
	cairo_stroke(Cr);
}

// Draws in canvas pixels: it moves to the element's draw position and leaves out the render
// transform that the other kinds get.
void DrawViewport(cairo_t* Cr, const FSlateDrawElement& Element)
{
	FMinimalViewInfo View;
	const UWorld* World = nullptr;
	const FPaintGeometry& Geometry = Element.GetPaintGeometry();
	const int32 Width = static_cast<int32>(std::lround(Geometry.DrawSize.X));
	const int32 Height = static_cast<int32>(std::lround(Geometry.DrawSize.Y));
	cairo_translate(Cr, Geometry.DrawPosition.X, Geometry.DrawPosition.Y);
	if (!UE::Slate::GetViewportView(Element.GetViewportClient(), View, World))
	{
		World = nullptr;
	}
	// A null World, when no local player has a view, gives just the sky.
	UE::Slate::DrawWorldView(Cr, World, View, Width, Height);
}
} // namespace

// Also works when no cache was made. The pointer is cleared so that a later Surfaces() call builds
// a new cache instead of using the freed one; surfaces handed out before are gone.
void UE::Slate::ReleaseSurfaceCache()
{
	delete GSurfaces;
	GSurfaces = nullptr;
}

FSlateRenderer::FSlateRenderer() : FontMeasure(FSlateFontMeasure::Create())
{
	UE::Slate::RegisterDrawingCleanupAtExit();
}

FSlateRenderer::~FSlateRenderer()
{
	if (Canvas != nullptr)
	{
		cairo_surface_destroy(Canvas);
	}
}

// With bShowUI off only the viewport elements are drawn. An empty size gives an empty image. The
// canvas is changed although the method is const, so two calls on one renderer must not overlap.
void FSlateRenderer::DrawElements(const FSlateWindowElementList& Elements, const FIntPoint& Size,
                                  bool bShowUI, FSlateImage& OutImage) const
{
	if (Size.X <= 0 || Size.Y <= 0)
	{
		OutImage = FSlateImage();
		return;
	}
	// The back buffer is kept from frame to frame: a new one of this size costs more than the drawing.
	if (Canvas == nullptr || cairo_image_surface_get_width(Canvas) != Size.X ||
	    cairo_image_surface_get_height(Canvas) != Size.Y)
	{
		if (Canvas != nullptr)
		{
			cairo_surface_destroy(Canvas);
		}
		Canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size.X, Size.Y);
	}
	cairo_t* Cr = cairo_create(Canvas);
	// The kept canvas still holds the last frame, so it is covered with black first.
	cairo_set_source_rgb(Cr, 0.0, 0.0, 0.0);
	cairo_paint(Cr);
	for (const FSlateDrawElement* Element : Elements.GetElementsInDrawOrder())
	{
		const bool bViewport = Element->GetElementType() == FSlateDrawElement::ET_Viewport;
		if (!bViewport && !bShowUI)
		{
			continue;
		}
		cairo_save(Cr);
		if (Element->GetClipRect().IsSet())
		{
			const FSlateRect& Clip = Element->GetClipRect().GetValue();
			// Set before the element's transform, as the rectangle is in canvas pixels. Cairo
			// holds the clip in device space, so the new matrix does not move it.
			cairo_rectangle(Cr, Clip.Left, Clip.Top, Clip.Right - Clip.Left, Clip.Bottom - Clip.Top);
			cairo_clip(Cr);
		}
		if (bViewport)
		{
			DrawViewport(Cr, *Element);
		}
		else
		{
			SetTransform(Cr, Element->GetPaintGeometry().GetAccumulatedRenderTransform());
			switch (Element->GetElementType())
			{
			case FSlateDrawElement::ET_Box:
				DrawBox(Cr, *Element);
				break;
			case FSlateDrawElement::ET_Text:
				DrawText(Cr, *Element);
				break;
			case FSlateDrawElement::ET_Lines:
				DrawLines(Cr, *Element);
				break;
			default:
				break;
			}
		}
		cairo_restore(Cr);
	}
	cairo_destroy(Cr);
	cairo_surface_flush(Canvas);
	const unsigned char* Data = cairo_image_surface_get_data(Canvas);
	const int Stride = cairo_image_surface_get_stride(Canvas);
	// The caller's buffer is reused while its size fits. Its old contents need no clearing, since
	// every row is overwritten below.
	if (OutImage.Width != Size.X || OutImage.Height != Size.Y || OutImage.Pixels.Num() != Size.X * Size.Y)
	{
		OutImage.Width = Size.X;
		OutImage.Height = Size.Y;
		OutImage.Pixels.SetNumUninitialized(Size.X * Size.Y);
	}
	// Everything is drawn over black with the over operator, so the picture is
	// opaque and cairo's premultiplied native ARGB is FColor's B, G, R, A in memory.
	static_assert(sizeof(FColor) == sizeof(uint32_t));
	for (int32 Y = 0; Y < Size.Y; ++Y)
	{
		std::memcpy(static_cast<void*>(OutImage.Pixels.GetData() + static_cast<ptrdiff_t>(Y) * Size.X),
		            Data + static_cast<ptrdiff_t>(Y) * Stride, static_cast<size_t>(Size.X) * sizeof(FColor));
	}
	// Runs over the finished image, so the game view is filtered along with the widgets.
	if (VisionType != EColorVisionDeficiency::NormalVision && VisionSeverity > 0)
	{
		// Pictures hold few distinct colours: each is filtered once.
		std::unordered_map<uint32_t, FColor> Filtered;
		for (FColor& Pixel : OutImage.Pixels)
		{
			uint32_t Key = 0;
			std::memcpy(&Key, &Pixel, sizeof(Key));
			auto Found = Filtered.find(Key);
			if (Found == Filtered.end())
			{
				// The table lives for this call alone, so changed settings cannot meet old
				// results.
				Found = Filtered
				            .emplace(Key, FilterColourVision(Pixel, VisionType, VisionSeverity,
				                                             bVisionCorrect, bVisionShowCorrection))
				            .first;
			}
			Pixel = Found->second;
		}
	}
}

namespace
{
// Full-severity simulations in linear RGB, rows giving R, G and B.
constexpr float Protanope[3][3] = {{0.152286f, 1.052583f, -0.204868f},
                                   {0.114503f, 0.786281f, 0.099216f},
                                   {-0.003882f, -0.048116f, 1.051998f}};
// The rows of all three tables add up to one, apart from rounding (here 0.367322 + 0.860646 -
// 0.227968), so greys and white come through unchanged.
constexpr float Deuteranope[3][3] = {{0.367322f, 0.860646f, -0.227968f},
                                     {0.280085f, 0.672501f, 0.047413f},
                                     {-0.011820f, 0.042940f, 0.968881f}};
constexpr float Tritanope[3][3] = {{1.255528f, -0.076749f, -0.178779f},
                                   {-0.078411f, 0.930809f, 0.147602f},
                                   {0.004733f, 0.691367f, 0.303900f}};

// The sRGB decoding curve, with its straight piece near black. A stored 128 becomes about 0.216.
float ToLinear(uint8 Value)
{
	const float V = Value / 255.0f;
	return V <= 0.04045f ? V / 12.92f : std::pow((V + 0.055f) / 1.055f, 2.4f);
}

uint8 ToStored(float Linear)
{
	// The matrices have negative entries and entries above one, so results can leave the range:
	// full green gives a red of 1.05 under Protanope. They are cut off here.
	const float V = std::clamp(Linear, 0.0f, 1.0f);
	const float Encoded = V <= 0.0031308f ? V * 12.92f : 1.055f * std::pow(V, 1.0f / 2.4f) - 0.055f;
	return static_cast<uint8>(std::lround(std::clamp(Encoded, 0.0f, 1.0f) * 255.0f));
}

// Blends from no change at 0 to the full matrix at 1: at 0.5 the first entry of Protanope becomes
// 0.576. In and Out must be different arrays, since each row reads all of In after earlier rows
// have been written.
void Simulate(const float (&Matrix)[3][3], float Blend, const float (&In)[3], float (&Out)[3])
{
	for (int Row = 0; Row < 3; ++Row)
	{
		float Sum = 0.0f;
		for (int Column = 0; Column < 3; ++Column)
		{
			const float Identity = Row == Column ? 1.0f : 0.0f;
			Sum += (Identity + (Matrix[Row][Column] - Identity) * Blend) * In[Column];
		}
		Out[Row] = Sum;
	}
}
} // namespace

FColor FSlateRenderer::FilterColourVision(const FColor& Colour, EColorVisionDeficiency Type, int32 Severity,
                                          bool bCorrect, bool bShowCorrection)
{
	// Any other type, normal vision included, leaves the colour as it is.
	const float(*Matrix)[3][3] = Type == EColorVisionDeficiency::Protanope     ? &Protanope
	                             : Type == EColorVisionDeficiency::Deuteranope ? &Deuteranope
	                             : Type == EColorVisionDeficiency::Tritanope   ? &Tritanope
	                                                                           : nullptr;
	if (Matrix == nullptr || Severity <= 0)
	{
		return Colour;
	}
	// Severity counts in tenths, and values above 10 are treated as 10.
	const float Blend = static_cast<float>(std::min(Severity, 10)) / 10.0f;
	const float In[3] = {ToLinear(Colour.R), ToLinear(Colour.G), ToLinear(Colour.B)};
	float Seen[3];
	Simulate(*Matrix, Blend, In, Seen);
	// Without correction the result is simply what the affected eye sees; bShowCorrection then has
	// no effect.
	float Out[3] = {Seen[0], Seen[1], Seen[2]};
	if (bCorrect)
	{
		// What the eye misses is moved onto green and blue, which it still tells apart.
		const float Error[3] = {In[0] - Seen[0], In[1] - Seen[1], In[2] - Seen[2]};
		// Pure red under full Protanope is seen as about (0.152, 0.115, -0.004). The error in red
		// is 0.848, so green rises to 0.479 and blue to 0.597 while red stays at 1.
		const float Corrected[3] = {In[0], In[1] + 0.7f * Error[0] + Error[1],
		                            In[2] + 0.7f * Error[0] + Error[2]};
		if (bShowCorrection)
		{
			// Shows the corrected colour as the affected eye would see it, instead of the colour
			// meant for that eye.
			Simulate(*Matrix, Blend, Corrected, Out);
		}
		else
		{
			Out[0] = Corrected[0];
			Out[1] = Corrected[1];
			Out[2] = Corrected[2];
		}
	}
	return FColor(ToStored(Out[0]), ToStored(Out[1]), ToStored(Out[2]), Colour.A);
}

// Only stores the settings; the next DrawElements applies them. Severity is kept from 0 to 10, so
// -3 becomes 0, which turns the filter off, and 14 becomes 10.
void FSlateRenderer::SetColorVisionDeficiencyType(EColorVisionDeficiency Type, int32 Severity,
                                                  bool bCorrectDeficiency, bool bShowCorrectionWithDeficiency)
{
	VisionType = Type;
	VisionSeverity = Severity < 0 ? 0 : (Severity > 10 ? 10 : Severity);
	bVisionCorrect = bCorrectDeficiency;
	bVisionShowCorrection = bShowCorrectionWithDeficiency;
}
