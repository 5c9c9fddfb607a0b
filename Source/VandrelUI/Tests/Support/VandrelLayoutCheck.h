#pragma once

// The layout check: what a player would see wrong in a picture, judged from
// what the frame arranged and painted. It reads the draw elements of the game
// window's last paint and names each painted text by the widget it came from,
// then finds texts that overlap, texts cut off by their box, a parent or the
// screen, text under the contrast floor, and cards not where they belong.
// Every fault is one sentence naming the screen, the widgets and their boxes.

#include "Layout/SlateRect.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "VandrelPictureTestSupport.h"

#include <functional>
#include <string>
#include <vector>

class UWorld;

namespace VandrelLayoutCheck
{
// WCAG AA's floor for body text.
inline constexpr double ContrastFloor = 4.5;

// One painted text.
struct FPaintedText
{
	// "<owner class>.<widget>", or "painted by <widget>" for a text a widget paints itself.
	std::string Widget;
	std::string Words;
	// The box layout gave it, and where its words are drawn (the ink may run past the box).
	FSlateRect Box;
	FSlateRect Ink;
	// What cuts it off: the element's clip, else the screen.
	FSlateRect Clip;
	FLinearColor Tint = FLinearColor::White;
	FLinearColor Outline = FLinearColor::Transparent;
	float OutlineSize = 0.0f;
	float LineHeight = 0.0f;
	bool bDisabled = false;
	bool bEllipsis = false;
	// Inside a scroll box, whose rows are cut at its edges by design.
	bool bScrolled = false;
	// Its place in the drawing order.
	int32 Order = 0;
};

// One painted flat box that hides what is drawn before it.
struct FOpaque
{
	FSlateRect Box;
	int32 Order = 0;
};

// A widget that is not a text, by name, as arranged.
struct FPlaced
{
	std::string Widget;
	FSlateRect Box;
};

struct FLayout
{
	FIntPoint Screen = FIntPoint(0, 0);
	std::vector<FPaintedText> Texts;
	std::vector<FOpaque> Opaque;
	std::vector<FPlaced> Widgets;
};

// Where a card belongs, given the screen and the card's own box.
struct FCardRule
{
	// The widget's name in its Blueprint (the card's outermost visible box).
	std::string Widget;
	// What a player expects of it ("centred on the screen").
	std::string Where;
	std::function<FSlateRect(const FIntPoint& Screen, const FSlateRect& Card)> Expected;
	// The least and the most share of the screen's width the card takes.
	double MinWidthShare = 0.0;
	double MaxWidthShare = 0.9;
};

// A card centred on the screen, at its own size.
FCardRule Centred(const std::string& Widget, double MinWidthShare = 0.0);

// Reads the game window's last paint and the widgets on World's screen.
FLayout Collect(UWorld* World);

// Every fault of Layout over Picture, each a sentence beginning with Screen.
std::vector<std::string> Faults(const std::string& Screen, const FLayout& Layout,
                                const VandrelPictureTest::FPicture& Picture,
                                const std::vector<FCardRule>& Cards = {});

// WCAG's contrast ratio of two sRGB colours (1 to 21).
double ContrastRatio(const FColor& A, const FColor& B);

std::string DescribeBox(const FSlateRect& Box);
} // namespace VandrelLayoutCheck
