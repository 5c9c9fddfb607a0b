#pragma once

#include "Math/Color.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"

struct FFontOutlineSettings
{
	// The outline's width in layout units; 0 draws none.
	int32 OutlineSize = 0;
	FLinearColor OutlineColor = FLinearColor::Black;

	bool operator==(const FFontOutlineSettings& Other) const
	{
		return OutlineSize == Other.OutlineSize && OutlineColor == Other.OutlineColor;
	}
};

// A font as text widgets and draw elements use it. The face is one of the
// DejaVu families (the font object names one by its name: "DejaVuSans",
// "DejaVuSerif", "DejaVuSansMono"; none is DejaVu Sans), the typeface picks the
// weight and slant ("Regular", "Bold", "Italic", "BoldItalic", "Light"), and
// Size is in points at 96 dots per inch: a line of size 24 is 32 layout units.
struct FSlateFontInfo
{
	FSlateFontInfo() = default;
	FSlateFontInfo(UObject* InFontObject, float InSize, FName InTypefaceFontName = FName(TEXT("Regular")))
	    : FontObject(InFontObject), TypefaceFontName(InTypefaceFontName), Size(InSize)
	{
	}

	UObject* FontObject = nullptr;
	FName TypefaceFontName = FName(TEXT("Regular"));
	float Size = 24.0f;
	// Extra space between letters, in thousandths of the font's size.
	int32 LetterSpacing = 0;
	FFontOutlineSettings OutlineSettings;
	// A family by name when no font object says otherwise ("DejaVu Sans").
	FString FamilyName;

	bool operator==(const FSlateFontInfo& Other) const
	{
		return FontObject == Other.FontObject && TypefaceFontName == Other.TypefaceFontName &&
		       Size == Other.Size && LetterSpacing == Other.LetterSpacing &&
		       OutlineSettings == Other.OutlineSettings && FamilyName == Other.FamilyName;
	}
	bool operator!=(const FSlateFontInfo& Other) const { return !(*this == Other); }

	// The pango family this font draws with.
	FString GetFamily() const;
};
