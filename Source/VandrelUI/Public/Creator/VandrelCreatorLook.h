#pragma once

// The creator's look rules: a look held as a base, a map of choices (trait id
// to option id) and a map of numbers (trait id to a slider value), joined with
// the appearance catalogue so that what the pages show, what the stage wears
// and what is sent are one look. Which options a people is offered on a base,
// a trait's default, completing and splitting a look, carrying the choices
// across a base change and drawing a new character's opening look from the
// people's presets. Every function is pure; the random stream is the caller's.
//
// The maps are keyed by FString, whose hash and equality ignore letter case,
// so a trait id matches whatever its capitals. The base is the choice trait
// "base_body" and is carried beside the choices, never inside them.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/RandomStream.h"
#include "VandrelAppearanceCatalogue.h"
#include "VandrelAppearancePreset.h"
#include "VandrelLook.h"

// The look a new character opens with.
struct FVandrelOpeningLook
{
	FString Base;
	TMap<FString, FString> Choices;
	TMap<FString, float> Sliders;
	// The preset it was drawn from; empty when drawn from the defaults.
	FString PresetId;
};

namespace VandrelCreatorLook
{
// "base_body".
const FString& BaseTraitId();

// A "morph" trait (letter case ignored) is a number shown as a slider; every
// other kind is a choice among options.
bool IsMorph(const FVandrelAppearanceTrait& Trait);

// Default when the trait has one, else the middle of its range, else 0.
double TraitDefault(const FVandrelAppearanceTrait& Trait);

// The people's options of Trait that are offered on every base or on Base
// (letter case ignored), in list order; empty when the catalogue lists none.
TArray<FVandrelAppearanceOption> OptionsOffered(const FVandrelAppearanceCatalogue& Catalogue,
                                                const FString& PeopleId, const FVandrelAppearanceTrait& Trait,
                                                const FString& Base);

// Among the people's base_body options the first marked default, else the
// first, else empty.
FString DefaultBase(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId);

// The look the selections make on Base: each choice the people is offered on
// the base is kept; a required choice without one takes the base's own
// default option, else a default offered on every base, else it is named in
// OutMissing (when given) and has no value; a required morph without a
// finite entry takes the trait default; numbers are held inside the trait's
// range. Base wins over any base_body entry in Choices. Optional traits that
// nobody chose are not stored.
FVandrelLook CompleteLook(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId,
                          const FString& Base, const TMap<FString, FString>& Choices,
                          const TMap<FString, float>& Sliders, TArray<FString>* OutMissing = nullptr);

// A look back into the three selections (each emptied first): base_body is
// the base; a catalogue morph, or a value the catalogue lacks that is a
// number, goes to the numbers; everything else is a choice.
void SplitLook(const FVandrelAppearanceCatalogue& Catalogue, const FVandrelLook& Look, FString& OutBase,
               TMap<FString, FString>& OutChoices, TMap<FString, float>& OutSliders);

// The base changes from OldBase to NewBase: a choice that is the k-th option
// bound to the old base becomes the k-th option bound to the new one (empty
// when the new base has fewer). Choices bound to no base stay.
void RehomeChoices(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId,
                   const FString& OldBase, const FString& NewBase, TMap<FString, FString>& Choices);

// A new character's look: one of the people's presets picked by the stream's
// first draw (else the defaults on the default base), every required morph
// nudged by up to Nudge of its range with one draw each (also for a nudge of
// 0), then completed on the drawn base.
FVandrelOpeningLook DrawOpeningLook(const FVandrelAppearanceCatalogue& Catalogue,
                                    const TArray<FVandrelAppearancePreset>& Presets, const FString& PeopleId,
                                    FRandomStream& Stream, double Nudge);
} // namespace VandrelCreatorLook
