#pragma once

// The framed item picture every item window draws (a bag cell, a worn cell, a
// loot row, a counter row, a recipe row, a reward tile): a frame border tinted
// in the item's tier colour around a ground border that holds the picture or
// the item's initials. Each window copies the look from its own bound
// templates, any of which may be missing; the widgets are new ones made in the
// window's tree, never the templates. Game thread only.

#include "Math/Color.h"

class UBorder;
class UImage;
class USizeBox;
class UTextBlock;
class UTexture2D;
class UWidget;
class UWidgetTree;
class FText;

// The two borders of a cell; the caller puts its content in Ground.
struct FVandrelIconFrame
{
	UBorder* Frame = nullptr;
	UBorder* Ground = nullptr;
};

// The bound templates a picture cell copies, in the windows' order: the size
// box (its width is the cell's side), the frame, the ground, the image and the
// initials.
struct FVandrelIconCellTemplates
{
	const USizeBox* Icon = nullptr;
	const UBorder* Frame = nullptr;
	const UBorder* Ground = nullptr;
	const UImage* Image = nullptr;
	const UTextBlock* Initial = nullptr;
};

namespace VandrelIconCell
{
// Frame holding Ground. The frame takes FrameTemplate's brush and padding with
// the brush tinted Tier; without the template Tier becomes the frame's colour.
// The ground takes GroundTemplate's brush and padding. No Tier leaves the
// frame as designed.
FVandrelIconFrame MakeFrame(UWidgetTree& Tree, const UBorder* FrameTemplate, const UBorder* GroundTemplate,
                            const FLinearColor* Tier);

// An image with Template's brush (when there is one), then drawing Picture.
UImage* MakeImage(UWidgetTree& Tree, const UImage* Template, UTexture2D* Picture);

// A new text block showing Text in Template's font and colour (when there is one).
UTextBlock* CloneText(UWidgetTree& Tree, const UTextBlock* Template, const FText& Text);

// A size box of Side by Side holding Content.
USizeBox* MakeSquare(UWidgetTree& Tree, float Side, UWidget* Content);

// A loot row's and a reward tile's cell: the frame and ground, the ground
// filled by Picture (not hit-testable) or centring Initials, in a square whose
// side is the Icon template's width, else DefaultSide.
USizeBox* MakePictureCell(UWidgetTree& Tree, const FVandrelIconCellTemplates& Templates, float DefaultSide,
                          UTexture2D* Picture, const FText& Initials, const FLinearColor* Tier);
} // namespace VandrelIconCell
