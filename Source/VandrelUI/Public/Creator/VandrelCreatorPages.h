#pragma once

// The creator's appearance and body pages as a model: planned from the
// appearance catalogue for one people and base and fitted into the choice
// rows and slider rows the screen's widget tree offers. The appearance page
// has one tab per trait group (the body group goes to the body page, the
// voice group is held back) and a last PRESETS tab; what has no place is
// noted, so the screen can say what it could not draw. Also the words a
// slider shows beside its value. Pure; game thread or not.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "VandrelAppearanceCatalogue.h"
#include "VandrelBodyCatalogue.h"

// A choice row's look; the widget word of each is its name ("AppearanceTile0").
VANDREL_ENUM(EVandrelCreatorRowKind, uint8, Toggle = 0, Tile = 1, Swatch = 2, Small = 3);

// What one page can show: its choice rows from top to bottom and how many
// slider rows its widget tree carries.
struct FVandrelCreatorPageLayout
{
	TArray<EVandrelCreatorRowKind> RowKinds;
	int32 SliderRows = 0;
};

struct FVandrelCreatorRow
{
	FString TraitId;
	FString Label; // the trait's name
	EVandrelCreatorRowKind Kind = EVandrelCreatorRowKind::Toggle;
	// The options offered on the page's base, in catalogue order.
	TArray<FVandrelAppearanceOption> Options;
	bool bOptional = false;
};

struct FVandrelCreatorSlider
{
	FString TraitId;
	FString Label;
	// The trait's range, else 0 to 1.
	double Minimum = 0.0;
	double Maximum = 1.0;
	double Default = 0.0;
};

struct FVandrelCreatorTab
{
	FString Group; // empty for PRESETS
	FText Label;
	FText SliderHeader;
	bool bPresets = false;
	TArray<FVandrelCreatorRow> Rows;
	TArray<FVandrelCreatorSlider> Sliders;
};

struct FVandrelCreatorPages
{
	// The appearance page's tabs; when any, the last is PRESETS.
	TArray<FVandrelCreatorTab> Tabs;
	FVandrelCreatorTab Body;
	// Groups that get no tab.
	TArray<FString> Held;
	// One note per trait without a place: "face_chin (face)", or
	// "face_chin (face, nothing offered)" when the people is offered no option.
	TArray<FString> NotDrawn;
};

namespace VandrelCreatorPages
{
// The widget word of a row kind ("Toggle", "Tile", "Swatch", "Small") and the
// header word over such a row ("ToggleHeader", "TilesHeader", ...).
const TCHAR* RowWord(EVandrelCreatorRowKind Kind);
const TCHAR* HeaderWord(EVandrelCreatorRowKind Kind);

// An appearance tab's rows (Tile, Swatch, Small) and the body page's (Toggle,
// Tile, Swatch, Small), each with that many slider rows.
FVandrelCreatorPageLayout AppearanceSlots(int32 SliderRows);
FVandrelCreatorPageLayout BodySlots(int32 SliderRows);

// FACE, HAIR, EYES, SKIN, SCARS (for "marks"), VOICE, BODY; any other group
// shows FallbackName in capitals as plain text.
FText TabLabel(const FString& Group, const FString& FallbackName);
// FACIAL FEATURES for "face", BODY CUSTOMISATION for "body", else the tab
// label without a fallback (empty for an unlisted group).
FText SliderHeaderText(const FString& Group);

// The first trait of Group (letter case ignored), or null.
const FVandrelAppearanceTrait* FirstTraitOfGroup(const TArray<FVandrelAppearanceTrait>& Traits,
                                                 const FString& Group);

// Adds to Section the rows of its group's traits in catalogue order: a choice
// takes the next row kind of Layout while one is left, a morph the next
// slider row; what is left over goes to OutNotDrawn.
void FillSection(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId, const FString& Base,
                 FVandrelCreatorTab& Section, const FVandrelCreatorPageLayout& Layout,
                 TArray<FString>& OutNotDrawn);

// The pages for PeopleId on Base.
FVandrelCreatorPages PlanPages(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId,
                               const FString& Base, const FVandrelCreatorPageLayout& AppearanceLayout,
                               const FVandrelCreatorPageLayout& BodyLayout);

// The options of every choice row and the slider rows, over every tab and
// the body page.
int32 CountControls(const FVandrelCreatorPages& Pages);

// How far Value sits from the middle of its range, -50 to 50 ("0", "-12");
// empty for a range that is not positive or a value that is not finite.
FText SliderNumberText(double Value, double Minimum, double Maximum);
// Centimetres ("167 cm") when a binding row gives the trait a "scale_band"
// of "lo-hi" for this people and base, else SliderNumberText.
FText SliderValueText(double Value, double Minimum, double Maximum, const FVandrelCreatorSlider& Slider,
                      const TArray<FVandrelAppearanceBinding>& Bindings, const FString& PeopleId,
                      const FString& Base);

// The sentence of a look-confirm refusal word (letter case ignored), the word
// in parentheses after it; the empty text for a word without a sentence.
FText LookRefusalText(const FString& Word);
} // namespace VandrelCreatorPages
