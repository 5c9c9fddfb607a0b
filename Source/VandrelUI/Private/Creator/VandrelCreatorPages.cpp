/*
 * Turns an appearance catalogue into a plan of creator pages: which traits become option rows or
 * sliders, under which tab, and which have no place. PlanPages gathers the trait groups and hands
 * each drawable one to FillSection, which spends the slots of a page layout in catalogue order.
 * What does not fit is noted in NotDrawn instead of vanishing. The remaining functions turn
 * groups, slider positions and server refusal words into player-facing text. Nothing here keeps
 * state between calls apart from one constant table of sentences.
 */
#include "VandrelCreatorPages.h"

#include "VandrelCreatorLook.h"

#include <algorithm>
#include <cmath>

namespace
{
bool SameWord(const FString& A, const FString& B)
{
	return A.Equals(B, ESearchCase::IgnoreCase);
}

// Goes through "%lld" and not a locale-aware number format, so 1234 reads "1234" with no grouping
// mark.
FText PlainInteger(int64 Number)
{
	return FText::FromString(FString::Printf(TEXT("%lld"), static_cast<long long>(Number)));
}

// Halves go towards positive infinity, not away from zero: 2.5 gives 3, while -2.5 gives -2.
int64 RoundHalfUp(double Number)
{
	return static_cast<int64>(std::floor(Number + 0.5));
}

// "lo-hi" split at the first "-" into two whole numbers, lo below hi.
bool ReadBand(const FString& Value, int64& OutLow, int64& OutHigh)
{
	int32 Dash = INDEX_NONE;
	if (!Value.FindChar(TEXT('-'), Dash))
	{
		return false;
	}
	const auto ReadWhole = [](const FString& Text, int64& Out)
	{
		// Twelve digits stay far below the int64 limit, so the sum built up below cannot overflow.
		if (Text.IsEmpty() || Text.Len() > 12)
		{
			return false;
		}
		Out = 0;
		for (const TCHAR Unit : Text)
		{
			if (Unit < TEXT('0') || Unit > TEXT('9'))
			{
				return false;
			}
			Out = Out * 10 + (Unit - TEXT('0'));
		}
		return true;
	};
	return ReadWhole(Value.Left(Dash), OutLow) && ReadWhole(Value.Mid(Dash + 1), OutHigh) && OutLow < OutHigh;
}
} // namespace

namespace VandrelCreatorPages
{
const TCHAR* RowWord(EVandrelCreatorRowKind Kind)
{
	switch (Kind)
	{
	case EVandrelCreatorRowKind::Toggle:
		return TEXT("Toggle");
	case EVandrelCreatorRowKind::Tile:
		return TEXT("Tile");
	case EVandrelCreatorRowKind::Swatch:
		return TEXT("Swatch");
	case EVandrelCreatorRowKind::Small:
	default:
		return TEXT("Small");
	}
}

// These words cannot be built by adding "Header" to RowWord, since Tile and Swatch take a plural
// here: "Tile" goes with "TilesHeader". A new row kind needs a case in both functions, or it falls
// through to Small.
const TCHAR* HeaderWord(EVandrelCreatorRowKind Kind)
{
	switch (Kind)
	{
	case EVandrelCreatorRowKind::Toggle:
		return TEXT("ToggleHeader");
	case EVandrelCreatorRowKind::Tile:
		return TEXT("TilesHeader");
	case EVandrelCreatorRowKind::Swatch:
		return TEXT("SwatchesHeader");
	case EVandrelCreatorRowKind::Small:
	default:
		return TEXT("SmallHeader");
	}
}

// The order of RowKinds is the order in which slots are spent: the first drawn row is a Tile, the
// second a Swatch, the third a Small. A negative slider count becomes zero, which sends each morph
// trait of the group to the not-drawn list.
FVandrelCreatorPageLayout AppearanceSlots(int32 SliderRows)
{
	FVandrelCreatorPageLayout Layout;
	Layout.RowKinds = {EVandrelCreatorRowKind::Tile, EVandrelCreatorRowKind::Swatch,
	                   EVandrelCreatorRowKind::Small};
	Layout.SliderRows = std::max(SliderRows, 0);
	return Layout;
}

FVandrelCreatorPageLayout BodySlots(int32 SliderRows)
{
	FVandrelCreatorPageLayout Layout;
	Layout.RowKinds = {EVandrelCreatorRowKind::Toggle, EVandrelCreatorRowKind::Tile,
	                   EVandrelCreatorRowKind::Swatch, EVandrelCreatorRowKind::Small};
	Layout.SliderRows = std::max(SliderRows, 0);
	return Layout;
}

// Known groups get a localised label, matched without regard to case. Others show the fallback in
// capitals, so an empty fallback gives an empty label.
FText TabLabel(const FString& Group, const FString& FallbackName)
{
	if (SameWord(Group, TEXT("face")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "TabFace", "FACE");
	}
	if (SameWord(Group, TEXT("hair")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "TabHair", "HAIR");
	}
	if (SameWord(Group, TEXT("eyes")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "TabEyes", "EYES");
	}
	if (SameWord(Group, TEXT("skin")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "TabSkin", "SKIN");
	}
	if (SameWord(Group, TEXT("marks")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "TabScars", "SCARS");
	}
	if (SameWord(Group, TEXT("voice")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "TabVoice", "VOICE");
	}
	if (SameWord(Group, TEXT("body")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "TabBody", "BODY");
	}
	return FText::FromString(FallbackName.ToUpper());
}

// Only face and body have a header that differs from their tab label. The empty fallback means an
// unknown group gets an empty slider header.
FText SliderHeaderText(const FString& Group)
{
	if (SameWord(Group, TEXT("face")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "FeaturesFace", "FACIAL FEATURES");
	}
	if (SameWord(Group, TEXT("body")))
	{
		return NSLOCTEXT("VandrelCreatorPages", "FeaturesBody", "BODY CUSTOMISATION");
	}
	return TabLabel(Group, FString());
}

// The pointer leads into the Traits array itself, so it lasts only while that array is left
// unchanged. Null means no trait has the group.
const FVandrelAppearanceTrait* FirstTraitOfGroup(const TArray<FVandrelAppearanceTrait>& Traits,
                                                 const FString& Group)
{
	return Traits.FindByPredicate([&](const FVandrelAppearanceTrait& Trait)
	                              { return SameWord(Trait.Group, Group); });
}

// Appends to Section, whose Group must be set beforehand because it selects the traits. Morph
// traits use slider slots and other traits use row slots, so running out of one does not block the
// other. Catalogue order decides who gets the last slot.
void FillSection(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId, const FString& Base,
                 FVandrelCreatorTab& Section, const FVandrelCreatorPageLayout& Layout,
                 TArray<FString>& OutNotDrawn)
{
	for (const FVandrelAppearanceTrait& Trait : Catalogue.Traits)
	{
		if (!SameWord(Trait.Group, Section.Group))
		{
			continue;
		}
		// The bracket stays open so that a reason can follow: "brow (face)" for a trait without a
		// free slot, "brow (face, nothing offered)" for one without options.
		const FString Note = Trait.Id + TEXT(" (") + Trait.Group;
		if (VandrelCreatorLook::IsMorph(Trait))
		{
			if (Section.Sliders.Num() >= Layout.SliderRows)
			{
				OutNotDrawn.Add(Note + TEXT(")"));
				continue;
			}
			FVandrelCreatorSlider& Slider = Section.Sliders.Emplace_GetRef();
			Slider.TraitId = Trait.Id;
			Slider.Label = Trait.Name;
			Slider.Minimum = Trait.bHasRange ? Trait.Minimum : 0.0;
			Slider.Maximum = Trait.bHasRange ? Trait.Maximum : 1.0;
			Slider.Default = VandrelCreatorLook::TraitDefault(Trait);
			continue;
		}
		TArray<FVandrelAppearanceOption> Offered =
		    VandrelCreatorLook::OptionsOffered(Catalogue, PeopleId, Trait, Base);
		// Tested before the slot count, so a trait with no options for this people and base uses
		// up no slot and is noted with its real reason.
		if (Offered.IsEmpty())
		{
			OutNotDrawn.Add(Note + TEXT(", nothing offered)"));
			continue;
		}
		if (Section.Rows.Num() >= Layout.RowKinds.Num())
		{
			OutNotDrawn.Add(Note + TEXT(")"));
			continue;
		}
		FVandrelCreatorRow& Row = Section.Rows.Emplace_GetRef();
		Row.TraitId = Trait.Id;
		Row.Label = Trait.Name;
		// The new row is already counted, hence the minus one: the first row reads RowKinds[0].
		// The check above keeps this index in range.
		Row.Kind = Layout.RowKinds[Section.Rows.Num() - 1];
		Row.Options = std::move(Offered);
		Row.bOptional = !Trait.bRequired;
	}
}

// Tabs come out in the order their groups first appear in the catalogue, with presets last. The
// body section has its own place in the result and stays there even when empty, unlike a tab.
FVandrelCreatorPages PlanPages(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId,
                               const FString& Base, const FVandrelCreatorPageLayout& AppearanceLayout,
                               const FVandrelCreatorPageLayout& BodyLayout)
{
	FVandrelCreatorPages Pages;
	Pages.Body.Group = TEXT("body");
	Pages.Body.Label = TabLabel(Pages.Body.Group, FString());
	Pages.Body.SliderHeader = SliderHeaderText(Pages.Body.Group);

	TArray<FString> Groups;
	for (const FVandrelAppearanceTrait& Trait : Catalogue.Traits)
	{
		// Compared without case, as FillSection does. Otherwise "Face" and "face" would make two
		// tabs, each holding the traits of both.
		if (!Groups.ContainsByPredicate([&](const FString& Seen) { return SameWord(Seen, Trait.Group); }))
		{
			Groups.Add(Trait.Group);
		}
	}
	for (const FString& Group : Groups)
	{
		if (SameWord(Group, TEXT("body")))
		{
			FillSection(Catalogue, PeopleId, Base, Pages.Body, BodyLayout, Pages.NotDrawn);
			continue;
		}
		if (SameWord(Group, TEXT("voice")))
		{
			// Voice is listed as held and gets no tab, and its traits do not enter NotDrawn.
			Pages.Held.Add(Group);
			continue;
		}
		FVandrelCreatorTab Tab;
		Tab.Group = Group;
		const FVandrelAppearanceTrait* First = FirstTraitOfGroup(Catalogue.Traits, Group);
		Tab.Label = TabLabel(Group, First != nullptr ? First->Name : FString());
		Tab.SliderHeader = SliderHeaderText(Group);
		FillSection(Catalogue, PeopleId, Base, Tab, AppearanceLayout, Pages.NotDrawn);
		// A tab without rows or sliders is dropped, but the notes FillSection made for it remain
		// in NotDrawn.
		if (!Tab.Rows.IsEmpty() || !Tab.Sliders.IsEmpty())
		{
			Pages.Tabs.Add(std::move(Tab));
		}
	}
	// Added after the loop, so the plan has at least this tab even for an empty catalogue. It is
	// told apart by bPresets, as its Group is never set.
	FVandrelCreatorTab& Presets = Pages.Tabs.Emplace_GetRef();
	Presets.Label = NSLOCTEXT("VandrelCreatorPages", "TabPresets", "PRESETS");
	Presets.SliderHeader = Presets.Label;
	Presets.bPresets = true;
	return Pages;
}

// Counts what can be picked or dragged, not rows: one row of four options plus two sliders makes
// 6. Tabs and body both count; the presets tab adds nothing as planned, having neither rows nor
// sliders.
int32 CountControls(const FVandrelCreatorPages& Pages)
{
	int32 Count = 0;
	const auto CountTab = [&Count](const FVandrelCreatorTab& Tab)
	{
		for (const FVandrelCreatorRow& Row : Tab.Rows)
		{
			Count += Row.Options.Num();
		}
		Count += Tab.Sliders.Num();
	};
	for (const FVandrelCreatorTab& Tab : Pages.Tabs)
	{
		CountTab(Tab);
	}
	CountTab(Pages.Body);
	return Count;
}

// Shows the position as -50 to 50 around the middle of the range. With a range of 0 to 2, a value
// of 1.5 lies 0.5 past the middle, a quarter of the width, and reads 25.
FText SliderNumberText(double Value, double Minimum, double Maximum)
{
	const double Width = Maximum - Minimum;
	// Written as a negation so that a NaN width is refused together with a zero or reversed range.
	if (!(Width > 0.0) || !std::isfinite(Value) || !std::isfinite(Width))
	{
		return FText::GetEmpty();
	}
	const double FromMiddle = (Value - (Minimum + Maximum) / 2.0) / Width * 100.0;
	return PlainInteger(std::clamp<int64>(RoundHalfUp(FromMiddle), -50, 50));
}

// Shows centimetres when a scale_band binding matches this trait, people and base, otherwise the
// -50 to 50 number. The first matching row with a readable band wins; a malformed band is passed
// over and the search goes on.
FText SliderValueText(double Value, double Minimum, double Maximum, const FVandrelCreatorSlider& Slider,
                      const TArray<FVandrelAppearanceBinding>& Bindings, const FString& PeopleId,
                      const FString& Base)
{
	const double Width = Maximum - Minimum;
	if (Width > 0.0 && std::isfinite(Value))
	{
		for (const FVandrelAppearanceBinding& Row : Bindings)
		{
			int64 Low = 0;
			int64 High = 0;
			if (!SameWord(Row.TraitId, Slider.TraitId) || !SameWord(Row.Effect, TEXT("scale_band")) ||
			    !SameWord(Row.PeopleId, PeopleId) || !SameWord(Row.BaseBody, Base) ||
			    !ReadBand(Row.Value, Low, High))
			{
				continue;
			}
			// Clamped so the text never leaves the band. Halfway along "150-195" is 172.5, which
			// rounds to "173 cm".
			const double Along = std::clamp((Value - Minimum) / Width, 0.0, 1.0);
			const int64 Centimetres =
			    RoundHalfUp(static_cast<double>(Low) + static_cast<double>(High - Low) * Along);
			return FText::Format(NSLOCTEXT("VandrelCreatorPages", "MorphCentimetres", "{0} cm"),
			                     PlainInteger(Centimetres));
		}
	}
	return SliderNumberText(Value, Minimum, Maximum);
}

// Keeps the server's word in brackets behind the sentence, so a player's report still names the
// exact refusal. An unlisted word gives empty text, which leaves the caller to decide what to
// show.
FText LookRefusalText(const FString& Word)
{
	struct FLine
	{
		const TCHAR* Word;
		FText Sentence;
	};
	static const FLine Lines[] = {
	    {TEXT("appearance_unknown_trait"),
	     NSLOCTEXT("VandrelCreatorPages", "LookUnknownTrait",
	               "The server does not know one of the traits this look names.")},
	    {TEXT("appearance_value_is_not_a_number"),
	     NSLOCTEXT("VandrelCreatorPages", "LookNotANumber", "A slider sent something that is not a number.")},
	    {TEXT("appearance_out_of_range"), NSLOCTEXT("VandrelCreatorPages", "LookOutOfRange",
	                                                "A slider is outside the range the server allows.")},
	    {TEXT("appearance_value_is_not_a_choice"),
	     NSLOCTEXT("VandrelCreatorPages", "LookNotAChoice",
	               "A choice sent something that is not one of its options.")},
	    {TEXT("appearance_option_not_offered"),
	     NSLOCTEXT("VandrelCreatorPages", "LookNotOffered",
	               "One of these choices is not offered to this people.")},
	    {TEXT("appearance_option_not_on_base"),
	     NSLOCTEXT("VandrelCreatorPages", "LookNotOnBase",
	               "One of these choices is not offered on this base.")},
	    {TEXT("appearance_trait_has_no_default"),
	     NSLOCTEXT("VandrelCreatorPages", "LookNoDefault",
	               "A trait this look needs has no default for this people.")},
	    {TEXT("appearance_trait_has_no_range"),
	     NSLOCTEXT("VandrelCreatorPages", "LookNoRange", "A slider has no range on the server.")},
	    {TEXT("appearance_catalogue_is_empty"),
	     NSLOCTEXT("VandrelCreatorPages", "LookNoCatalogue",
	               "The server has no appearance catalogue to check this look against.")},
	    {TEXT("appearance_already_confirmed"),
	     NSLOCTEXT("VandrelCreatorPages", "LookAlreadyChosen",
	               "This character has already chosen its look once, and a change now is the barber's, which "
	               "is not open yet.")},
	    {TEXT("stale_revision"),
	     NSLOCTEXT("VandrelCreatorPages", "LookStale",
	               "This character's look changed since this screen opened. Go back and open it again.")},
	};
	for (const FLine& Line : Lines)
	{
		if (SameWord(Word, Line.Word))
		{
			return FText::Format(NSLOCTEXT("VandrelCreatorPages", "LookRefusedWithWord", "{0} ({1})"),
			                     Line.Sentence, FText::FromString(Word));
		}
	}
	return FText::GetEmpty();
}
} // namespace VandrelCreatorPages
