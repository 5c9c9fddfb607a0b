// The creator's pure rules over the savfolk appearance catalogue (fourteen
// traits, read by the appearance client's own reader): the page plan, the
// slider words, completing, splitting and rehoming a look, the opening look
// and the frame's name counter and side names.

#include "Containers/Set.h"
#include "Misc/FileHelper.h"
#include "VandrelAppearanceClient.h"
#include "VandrelCreatorFrame.h"
#include "VandrelCreatorLook.h"
#include "VandrelCreatorPages.h"
#include "VandrelLookDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// FString's == ignores case, so the expectations below that compare FStrings check spelling and
// order but not upper or lower case.
const FString People(TEXT("savfolk"));
const FString Feminine(TEXT("feminine"));
const FString Masculine(TEXT("masculine"));

// Reads and parses the fixture afresh on each call, so a test may change the catalogue it gets
// without touching another's. The checks are EXPECT and not ASSERT because gtest's ASSERT macros
// need a function that returns void.
FVandrelAppearanceCatalogue Savfolk()
{
	FString Text;
	EXPECT_TRUE(FFileHelper::LoadFileToString(
	    Text, *FString(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/savfolk_appearance.json")));
	FVandrelAppearanceCatalogue Catalogue;
	FString Error;
	EXPECT_TRUE(UVandrelAppearanceClient::ParseTraits(Text, Catalogue, Error)) << Error.ToUtf8();
	// Nine choices and five morphs. Later counts rest on this split: 13 values in a plain look, 5
	// sliders, 8 choices beside the base.
	EXPECT_EQ(Catalogue.Traits.Num(), 14);
	return Catalogue;
}

// The reference points into Catalogue.Traits, so it holds only until that array grows or shifts.
// Id must name a trait that is there, since the result is dereferenced.
FVandrelAppearanceTrait& TraitOf(FVandrelAppearanceCatalogue& Catalogue, const TCHAR* Id)
{
	FVandrelAppearanceTrait* Trait =
	    Catalogue.Traits.FindByPredicate([&](const FVandrelAppearanceTrait& Each) { return Each.Id == Id; });
	EXPECT_NE(Trait, nullptr) << FString(Id).ToUtf8();
	return *Trait;
}

// FindOrAdd gives a trait id without rows an empty list, which lets a test offer options for a
// trait it has just made up. It also means that asking for an unknown id adds an entry to the
// catalogue.
TArray<FVandrelAppearanceOption>& OptionsOf(FVandrelAppearanceCatalogue& Catalogue, const TCHAR* TraitId)
{
	return Catalogue.ByPeople.FindOrAdd(People).ByTrait.FindOrAdd(TraitId).Options;
}

// Only the appearance slider count and the base vary between tests; the body page is planned with
// three slots, one more than its two morphs need.
FVandrelCreatorPages Plan(const FVandrelAppearanceCatalogue& Catalogue, int32 AppearanceSliders = 7,
                          const FString& Base = Feminine)
{
	return VandrelCreatorPages::PlanPages(Catalogue, People, Base,
	                                      VandrelCreatorPages::AppearanceSlots(AppearanceSliders),
	                                      VandrelCreatorPages::BodySlots(3));
}

// Walks the tabs only. The body page is a separate member of the plan and never shows up in this
// string.
FString Labels(const FVandrelCreatorPages& Pages)
{
	FString Joined;
	for (const FVandrelCreatorTab& Tab : Pages.Tabs)
	{
		Joined += (Joined.IsEmpty() ? TEXT("") : TEXT(" ")) + Tab.Label.ToString();
	}
	return Joined;
}

FString Ids(const TArray<FVandrelAppearanceOption>& Options)
{
	FString Joined;
	for (const FVandrelAppearanceOption& Option : Options)
	{
		Joined += (Joined.IsEmpty() ? TEXT("") : TEXT(" ")) + Option.Id;
	}
	return Joined;
}

FString SliderIds(const FVandrelCreatorTab& Tab)
{
	FString Joined;
	for (const FVandrelCreatorSlider& Slider : Tab.Sliders)
	{
		Joined += (Joined.IsEmpty() ? TEXT("") : TEXT(" ")) + Slider.TraitId;
	}
	return Joined;
}

// Joins with a comma, unlike the helpers above, because an entry can hold spaces itself, as in
// "face_chin (face)".
FString Joined(const TArray<FString>& Words)
{
	return FString::Join(Words, TEXT(", "));
}

FString Printed(const FVandrelLook& Look)
{
	return VandrelLook::Print(Look);
}

FString ValueOf(const FVandrelLook& Look, const TCHAR* Key)
{
	const FVandrelLookValue* Value = Look.FindValue(Key);
	return Value != nullptr ? Value->Text : FString(TEXT("<none>"));
}

// Base goes to the preset's own field and is not copied into the look, so a test can give the base
// in either place or in both. Choices are stored as text and Numbers as numbers, since splitting a
// look can depend on which kind a value is.
FVandrelAppearancePreset Preset(const TCHAR* Id, const TCHAR* PeopleId, const TCHAR* Base,
                                std::initializer_list<std::pair<const TCHAR*, const TCHAR*>> Choices,
                                std::initializer_list<std::pair<const TCHAR*, double>> Numbers)
{
	FVandrelAppearancePreset Made;
	Made.Id = Id;
	Made.PeopleId = PeopleId;
	Made.BaseBody = Base;
	for (const auto& [Key, Text] : Choices)
	{
		Made.Look.SetText(Key, Text);
	}
	for (const auto& [Key, Number] : Numbers)
	{
		Made.Look.SetNumber(Key, Number);
	}
	return Made;
}
} // namespace

TEST(VandrelCreatorPagePlan, TheSavfolkCatalogueFillsTheFaceHairAndScarsTabsAndTheBodyPage)
{
	const FVandrelCreatorPages Pages = Plan(Savfolk());
	EXPECT_EQ(Labels(Pages), TEXT("FACE HAIR SCARS PRESETS"));
	// A held trait sits on no tab and is not reported as left over either: voice is listed here
	// while NotDrawn stays empty.
	EXPECT_EQ(Joined(Pages.Held), TEXT("voice"));
	EXPECT_EQ(Joined(Pages.NotDrawn), TEXT(""));
	// The asserts on counts stop the test before the indexing below could run past the end of an
	// array.
	ASSERT_EQ(Pages.Tabs.Num(), 4);
	EXPECT_TRUE(Pages.Tabs.Last().bPresets);
	EXPECT_TRUE(Pages.Tabs.Last().Rows.IsEmpty());
	EXPECT_FALSE(Pages.Tabs[0].bPresets);

	const FVandrelCreatorTab& Face = Pages.Tabs[0];
	ASSERT_EQ(Face.Rows.Num(), 2);
	// The kind of a row follows its place on the tab: the first choice gets tiles and the second
	// swatches.
	EXPECT_EQ(Face.Rows[0].TraitId, TEXT("face_preset"));
	EXPECT_EQ(Face.Rows[0].Kind, EVandrelCreatorRowKind::Tile);
	EXPECT_EQ(Ids(Face.Rows[0].Options), TEXT("savfolk_feminine_face_1 savfolk_feminine_face_2"))
	    << "only the feminine base's faces, in catalogue order";
	EXPECT_EQ(Face.Rows[1].TraitId, TEXT("eye_colour"));
	EXPECT_EQ(Face.Rows[1].Kind, EVandrelCreatorRowKind::Swatch);
	EXPECT_EQ(SliderIds(Face), TEXT("face_brow face_shape face_jaw"));
	EXPECT_EQ(Face.Sliders[2].Label, TEXT("Jawline"));
	EXPECT_EQ(Face.SliderHeader.ToString(), TEXT("FACIAL FEATURES"));
	// Later expectations lean on this 0 to 1 range and its default of 0.5, where an untouched
	// slider reads "0".
	EXPECT_EQ(Face.Sliders[0].Minimum, 0.0);
	EXPECT_EQ(Face.Sliders[0].Maximum, 1.0);
	EXPECT_EQ(Face.Sliders[0].Default, 0.5);

	ASSERT_EQ(Pages.Tabs[2].Rows.Num(), 1);
	EXPECT_EQ(Pages.Tabs[2].Rows[0].TraitId, TEXT("scar"));
	// The scar is the optional trait. This flag is why a look may go without a scar, and why
	// completion does not report one as missing.
	EXPECT_TRUE(Pages.Tabs[2].Rows[0].bOptional);
	EXPECT_FALSE(Face.Rows[0].bOptional);
	EXPECT_EQ(Pages.Tabs[1].SliderHeader.ToString(), TEXT("HAIR"));

	const FVandrelCreatorTab& Body = Pages.Body;
	EXPECT_EQ(Body.Label.ToString(), TEXT("BODY"));
	EXPECT_EQ(Body.SliderHeader.ToString(), TEXT("BODY CUSTOMISATION"));
	ASSERT_EQ(Body.Rows.Num(), 4);
	// The body page opens with a toggle for the base, so its tiles start at the second row, its
	// swatches at the third and its small buttons at the fourth.
	const EVandrelCreatorRowKind Kinds[] = {EVandrelCreatorRowKind::Toggle, EVandrelCreatorRowKind::Tile,
	                                        EVandrelCreatorRowKind::Swatch, EVandrelCreatorRowKind::Small};
	const TCHAR* const Traits[] = {TEXT("base_body"), TEXT("body_type"), TEXT("skin_tone"), TEXT("freckles")};
	for (int32 Row = 0; Row < 4; ++Row)
	{
		EXPECT_EQ(Body.Rows[Row].TraitId, Traits[Row]);
		EXPECT_EQ(Body.Rows[Row].Kind, Kinds[Row]);
	}
	EXPECT_EQ(Ids(Body.Rows[3].Options), TEXT("savfolk_feminine_heavy savfolk_feminine_light"));
	EXPECT_EQ(SliderIds(Body), TEXT("complexion height"));
	// 2 faces, 2 eye colours, 3 face sliders, 2 hair styles, 1 scar; the body's 8 options and 2 sliders.
	EXPECT_EQ(VandrelCreatorPages::CountControls(Pages), 20);
}

TEST(VandrelCreatorPagePlan, WhatTheSlotsCannotHoldIsNotedAndNewGroupsGetTabsInCatalogueOrder)
{
	FVandrelAppearanceCatalogue WithChin = Savfolk();
	// Taken by value on purpose: the insert below shifts the array, and a reference into it would
	// no longer point at the jaw.
	FVandrelAppearanceTrait Chin = TraitOf(WithChin, TEXT("face_jaw"));
	Chin.Id = TEXT("face_chin");
	Chin.Name = TEXT("Chin");
	// At this place the chin still follows the jaw in catalogue order, so with three slider slots
	// it is the chin that is left over, and with seven it is drawn last.
	WithChin.Traits.Insert(Chin, 4);

	FVandrelAppearanceCatalogue Eyes = Savfolk();
	// The two spellings, "eyes" and "Eyes", must end up as one tab. Taking these traits away also
	// leaves the face tab with two sliders.
	TraitOf(Eyes, TEXT("face_brow")).Group = TEXT("eyes");
	TraitOf(Eyes, TEXT("eye_colour")).Group = TEXT("Eyes");

	// A fourth choice on the face tab has no row left; a choice with no option is offered nothing.
	FVandrelAppearanceCatalogue Crowded = Savfolk();
	// FacePreset and Grey are copies because the loop grows the trait array and the options map,
	// which may move the elements they came from.
	const FVandrelAppearanceTrait FacePreset = TraitOf(Crowded, TEXT("face_preset"));
	const FVandrelAppearanceOption Grey = OptionsOf(Crowded, TEXT("eye_colour"))[0];
	for (const TCHAR* Id : {TEXT("face_paint"), TEXT("face_ink"), TEXT("face_mole")})
	{
		// The copy keeps the face group and gets one option, so each new trait asks for a row
		// there. The tab already has two choices: face_paint takes the third and last row, and
		// face_ink and face_mole are noted as not drawn.
		Crowded.Traits.Add_GetRef(FacePreset).Id = Id;
		OptionsOf(Crowded, Id).Add(Grey);
	}
	// No options are added for the bead, so it is noted with "nothing offered", the wording that
	// sets it apart from a trait that merely found no room.
	FVandrelAppearanceTrait Bead = TraitOf(Crowded, TEXT("hair_style"));
	Bead.Id = TEXT("hair_bead");
	Crowded.Traits.Add(Bead);

	FVandrelAppearanceCatalogue Empty;

	struct FCase
	{
		const char* Name;
		// Borrowed pointers to the catalogues above, which outlive the loop.
		const FVandrelAppearanceCatalogue* Catalogue;
		int32 Sliders;
		const TCHAR* Tabs;
		const TCHAR* FaceSliders;
		const TCHAR* NotDrawn;
	};
	for (const FCase& Case :
	     {FCase{"chin, 3 rows", &WithChin, 3, TEXT("FACE HAIR SCARS PRESETS"),
	            TEXT("face_brow face_shape face_jaw"), TEXT("face_chin (face)")},
	      FCase{"chin, 7 rows", &WithChin, 7, TEXT("FACE HAIR SCARS PRESETS"),
	            TEXT("face_brow face_shape face_jaw face_chin"), TEXT("")},
	      FCase{"eyes", &Eyes, 7, TEXT("FACE EYES HAIR SCARS PRESETS"), TEXT("face_shape face_jaw"),
	            TEXT("")},
	      FCase{"crowded", &Crowded, 7, TEXT("FACE HAIR SCARS PRESETS"),
	            TEXT("face_brow face_shape face_jaw"),
	            TEXT("face_ink (face), face_mole (face), hair_bead (hair, nothing offered)")},
	      FCase{"no traits", &Empty, 7, TEXT("PRESETS"), TEXT(""), TEXT("")}})
	{
		const FVandrelCreatorPages Pages = Plan(*Case.Catalogue, Case.Sliders);
		EXPECT_EQ(Labels(Pages), Case.Tabs) << Case.Name;
		// With no traits the only tab is the presets tab, so the first tab is read as a face tab
		// only when there is more than one.
		EXPECT_EQ(Pages.Tabs.Num() > 1 ? SliderIds(Pages.Tabs[0]) : FString(), Case.FaceSliders) << Case.Name;
		EXPECT_EQ(Joined(Pages.NotDrawn), Case.NotDrawn) << Case.Name;
		EXPECT_TRUE(Pages.Tabs.Last().bPresets) << Case.Name;
	}
	const FVandrelCreatorPages EyesPages = Plan(Eyes);
	EXPECT_EQ(EyesPages.Tabs[1].SliderHeader.ToString(), TEXT("EYES"));
	// As the second choice on the face tab, eye_colour was drawn as swatches. Here it is the
	// first, and the brow, being a slider, does not count as a choice before it.
	EXPECT_EQ(EyesPages.Tabs[1].Rows[0].Kind, EVandrelCreatorRowKind::Tile)
	    << "a tab's first choice takes the tiles";
	// A group without a label of its own takes the name passed in, in capitals, and gets an empty
	// slider header. A known group, matched without regard to case, ignores the name: "MARKS"
	// gives SCARS and not "x".
	EXPECT_EQ(VandrelCreatorPages::TabLabel(TEXT("war_paint"), TEXT("War paint")).ToString(),
	          TEXT("WAR PAINT"));
	EXPECT_EQ(VandrelCreatorPages::SliderHeaderText(TEXT("war_paint")).ToString(), TEXT(""));
	EXPECT_EQ(VandrelCreatorPages::TabLabel(TEXT("MARKS"), TEXT("x")).ToString(), TEXT("SCARS"));
}

TEST(VandrelCreatorSliderText, ASliderSaysHowFarFromTheMiddleItIsOrItsCentimetresFromItsBand)
{
	struct FCase
	{
		double Value, Minimum, Maximum;
		const TCHAR* Want;
	};
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	// The number is the place in the range as a percentage, less 50: 15 on 10..30 is a quarter of
	// the way, so 25 - 50 = -25. A value beyond the range is held at its end, so 3 reads 50. The
	// float 0.65f lies slightly below 0.65 and must round to 15, where cutting off would give 14.
	// A range that is empty or reversed, or a NaN, gives no text.
	for (const FCase& Case :
	     {FCase{0.5, 0, 1, TEXT("0")}, FCase{0.38, 0, 1, TEXT("-12")}, FCase{0.38f, 0, 1, TEXT("-12")},
	      FCase{0.65, 0, 1, TEXT("15")}, FCase{0.65f, 0, 1, TEXT("15")}, FCase{0, 0, 1, TEXT("-50")},
	      FCase{1, 0, 1, TEXT("50")}, FCase{3, 0, 1, TEXT("50")}, FCase{15, 10, 30, TEXT("-25")},
	      FCase{0.505, 0, 1, TEXT("1")}, FCase{1, 1, 1, TEXT("")}, FCase{1, 2, 1, TEXT("")},
	      FCase{NaN, 0, 1, TEXT("")}})
	{
		EXPECT_EQ(VandrelCreatorPages::SliderNumberText(Case.Value, Case.Minimum, Case.Maximum).ToString(),
		          Case.Want)
		    << Case.Value << " on " << Case.Minimum << ".." << Case.Maximum;
	}

	// Only the trait id is filled in, since the value and its range are passed to SliderValueText
	// separately.
	FVandrelCreatorSlider Height;
	Height.TraitId = TEXT("height");
	const auto Band = [](const TCHAR* Trait, const TCHAR* PeopleId, const TCHAR* Base, const TCHAR* Effect,
	                     const TCHAR* Value)
	{
		FVandrelAppearanceBinding Row;
		Row.TraitId = Trait;
		Row.PeopleId = PeopleId;
		Row.BaseBody = Base;
		Row.Effect = Effect;
		Row.Value = Value;
		return Row;
	};
	// The capitals in the trait and people ids are deliberate: the row must still match "height"
	// and "savfolk".
	const FVandrelAppearanceBinding Ours =
	    Band(TEXT("HEIGHT"), TEXT("Savfolk"), TEXT("feminine"), TEXT("scale_band"), TEXT("158-176"));
	struct FBandCase
	{
		const char* Name;
		TArray<FVandrelAppearanceBinding> Rows;
		double Value;
		const TCHAR* Want;
	};
	// The value is laid along the band: 158 + 0.5 * 18 = 167, while 1.4 is held at the top and
	// gives 176. A row counts only if trait, people, base and effect all match, and an empty base
	// does not stand for every base. Without a usable row the text falls back to the plain number,
	// so 0.5 reads "0". A band that is a word, runs backwards or has a space inside a number is
	// skipped, and the search goes on to the next row.
	const TArray<FBandCase> Cases = {
	    {"middle", {Ours}, 0.5, TEXT("167 cm")},
	    {"bottom", {Ours}, 0.0, TEXT("158 cm")},
	    {"past the top", {Ours}, 1.4, TEXT("176 cm")},
	    {"a half rounds up",
	     {Band(TEXT("height"), TEXT("savfolk"), TEXT("feminine"), TEXT("scale_band"), TEXT("158-159"))},
	     0.5,
	     TEXT("159 cm")},
	    {"another people",
	     {Band(TEXT("height"), TEXT("rotfolk"), TEXT("feminine"), TEXT("scale_band"), TEXT("158-176"))},
	     0.5,
	     TEXT("0")},
	    {"another base",
	     {Band(TEXT("height"), TEXT("savfolk"), TEXT("masculine"), TEXT("scale_band"), TEXT("158-176"))},
	     0.5,
	     TEXT("0")},
	    {"no base",
	     {Band(TEXT("height"), TEXT("savfolk"), TEXT(""), TEXT("scale_band"), TEXT("158-176"))},
	     0.5,
	     TEXT("0")},
	    {"another effect",
	     {Band(TEXT("height"), TEXT("savfolk"), TEXT("feminine"), TEXT("morph"), TEXT("158-176"))},
	     0.5,
	     TEXT("0")},
	    {"unreadable bands are passed over",
	     {Band(TEXT("height"), TEXT("savfolk"), TEXT("feminine"), TEXT("scale_band"), TEXT("tall")),
	      Band(TEXT("height"), TEXT("savfolk"), TEXT("feminine"), TEXT("scale_band"), TEXT("176-158")),
	      Band(TEXT("height"), TEXT("savfolk"), TEXT("feminine"), TEXT("scale_band"), TEXT("1 0-20")), Ours},
	     0.5,
	     TEXT("167 cm")},
	    {"no rows", {}, 0.38, TEXT("-12")},
	};
	for (const FBandCase& Case : Cases)
	{
		EXPECT_EQ(VandrelCreatorPages::SliderValueText(Case.Value, 0, 1, Height, Case.Rows, People, Feminine)
		              .ToString(),
		          Case.Want)
		    << Case.Name;
	}
}

TEST(VandrelCreatorLookRules, CompletingKeepsWhatIsOfferedAndFallsBackToTheBasesDefaults)
{
	const FVandrelAppearanceCatalogue Catalogue = Savfolk();
	TArray<FString> Missing;
	const FVandrelLook Plain =
	    VandrelCreatorLook::CompleteLook(Catalogue, People, Feminine, {}, {}, &Missing);
	// All fourteen traits but the scar: it is optional, so with nothing chosen it is left out and
	// does not count as missing.
	EXPECT_EQ(Plain.Values.Num(), 13) << Printed(Plain).ToUtf8();
	EXPECT_TRUE(Missing.IsEmpty()) << Joined(Missing).ToUtf8();
	// Keys print in alphabetical order and numbers with four decimals, so looks can be compared as
	// text. The voice is part of the look although the page plan only holds it.
	EXPECT_EQ(Printed(Plain),
	          TEXT(R"({"base_body":"feminine","body_type":"lean","complexion":0.5000,"eye_colour":"grey",)"
	               R"("face_brow":0.5000,"face_jaw":0.5000,"face_preset":"savfolk_feminine_face_1",)"
	               R"("face_shape":0.5000,"freckles":"savfolk_feminine_heavy","hair_style":"cropped",)"
	               R"("height":0.5000,"skin_tone":"fair","voice":"savfolk_low"})"));

	struct FCase
	{
		const TCHAR* Trait;
		const TCHAR* Chosen;
		const TCHAR* Want;
	};
	// A choice stands only if it is offered for this people and base; otherwise a required trait
	// takes its default and an optional one drops out. So the masculine face gives way to the
	// first feminine one, and cheek_cut leaves no scar. The base comes from the argument, and a
	// base_body among the choices cannot override it.
	for (const FCase& Case :
	     {FCase{TEXT("face_preset"), TEXT("savfolk_masculine_face_2"), TEXT("savfolk_feminine_face_1")},
	      FCase{TEXT("face_preset"), TEXT("savfolk_feminine_face_2"), TEXT("savfolk_feminine_face_2")},
	      FCase{TEXT("eye_colour"), TEXT("violet"), TEXT("grey")},
	      FCase{TEXT("hair_style"), TEXT("loose"), TEXT("loose")},
	      FCase{TEXT("HAIR_STYLE"), TEXT("LOOSE"), TEXT("loose")},
	      FCase{TEXT("scar"), TEXT("brow_split"), TEXT("brow_split")},
	      FCase{TEXT("scar"), TEXT("cheek_cut"), TEXT("<none>")},
	      FCase{TEXT("scar"), TEXT(""), TEXT("<none>")},
	      FCase{TEXT("base_body"), TEXT("masculine"), TEXT("feminine")}})
	{
		TMap<FString, FString> Choices;
		Choices.Add(Case.Trait, Case.Chosen);
		const FVandrelLook Look = VandrelCreatorLook::CompleteLook(Catalogue, People, Feminine, Choices, {});
		// Looked up by the lower-case id, under which a choice made as HAIR_STYLE must be found
		// too.
		EXPECT_EQ(ValueOf(Look, *FString(Case.Trait).ToLower()), Case.Want) << FString(Case.Chosen).ToUtf8();
	}

	struct FNumber
	{
		const TCHAR* Trait;
		float Value;
		const TCHAR* Want;
	};
	// Numbers are clamped to the trait's range, so 1.7 becomes 1 and -3 becomes 0. NaN has no
	// nearest end and takes the trait's default.
	for (const FNumber& Case :
	     {FNumber{TEXT("face_jaw"), 1.7f, TEXT("1.0000")}, FNumber{TEXT("complexion"), 0.25f, TEXT("0.2500")},
	      FNumber{TEXT("face_brow"), -3.0f, TEXT("0.0000")},
	      FNumber{TEXT("height"), std::numeric_limits<float>::quiet_NaN(), TEXT("0.5000")}})
	{
		TMap<FString, float> Sliders;
		Sliders.Add(Case.Trait, Case.Value);
		EXPECT_EQ(
		    ValueOf(VandrelCreatorLook::CompleteLook(Catalogue, People, Feminine, {}, Sliders), Case.Trait),
		    Case.Want)
		    << FString(Case.Trait).ToUtf8();
	}

	// A default on every base loses to the base's own and stands in where the base has none.
	FVandrelAppearanceCatalogue Everywhere = Catalogue;
	// This option names no base, so it is offered on each of them. It goes in at the front so that
	// taking the first default found would pick it and fail the check below.
	FVandrelAppearanceOption Bare;
	Bare.Id = TEXT("savfolk_freckles_none");
	Bare.bIsDefault = true;
	OptionsOf(Everywhere, TEXT("freckles")).Insert(Bare, 0);
	EXPECT_EQ(
	    ValueOf(VandrelCreatorLook::CompleteLook(Everywhere, People, Feminine, {}, {}), TEXT("freckles")),
	    TEXT("savfolk_feminine_heavy"));
	EXPECT_EQ(ValueOf(VandrelCreatorLook::CompleteLook(Everywhere, People, TEXT("other"), {}, {}),
	                  TEXT("freckles")),
	          TEXT("savfolk_freckles_none"));

	// A people without rows completes to its numbers alone and names every choice it lacks.
	Missing.Empty();
	const FVandrelLook Nothing =
	    VandrelCreatorLook::CompleteLook(Catalogue, TEXT("rotfolk"), Feminine, {}, {}, &Missing);
	// Even base_body is reported, although a base was passed in, because this people has no
	// options for it. The scar is absent from the list since it is optional.
	EXPECT_EQ(Joined(Missing),
	          TEXT("face_preset, eye_colour, hair_style, voice, base_body, body_type, skin_tone, freckles"));
	EXPECT_EQ(ValueOf(Nothing, TEXT("skin_tone")), TEXT("<none>"));
	// The five morphs still complete, because their defaults come from the traits and not from the
	// people's rows.
	EXPECT_EQ(Nothing.Values.Num(), 5);

	// Split and completed again, a look prints the same.
	TMap<FString, FString> Choices;
	Choices.Add(TEXT("scar"), TEXT("brow_split"));
	Choices.Add(TEXT("hair_style"), TEXT("loose"));
	TMap<FString, float> Sliders;
	// 0.3125 is exact both as a float and in four decimals, so the trip through text and back
	// cannot change it.
	Sliders.Add(TEXT("face_jaw"), 0.3125f);
	const FVandrelLook Chosen =
	    VandrelCreatorLook::CompleteLook(Catalogue, People, Feminine, Choices, Sliders);
	FString Base;
	TMap<FString, FString> SplitChoices;
	TMap<FString, float> SplitSliders;
	VandrelCreatorLook::SplitLook(Catalogue, Chosen, Base, SplitChoices, SplitSliders);
	EXPECT_EQ(Base, Feminine);
	// The look has 14 values now that a scar is chosen: the base, 8 other choices and 5 numbers.
	EXPECT_EQ(SplitChoices.Num(), 8) << "the base is carried beside the choices";
	EXPECT_EQ(SplitSliders.Num(), 5);
	EXPECT_EQ(Printed(VandrelCreatorLook::CompleteLook(Catalogue, People, Base, SplitChoices, SplitSliders)),
	          Printed(Chosen));

	// Values the catalogue does not know split by what they hold.
	FVandrelLook Strange;
	Strange.SetNumber(TEXT("tail_length"), 0.75);
	Strange.SetText(TEXT("tail_tuft"), TEXT("0.75"));
	Strange.SetText(TEXT("face_jaw"), TEXT("0.25"));
	// The output variables still hold the last split. Strange has no base_body, so Base must come
	// back empty and not keep "feminine".
	VandrelCreatorLook::SplitLook(Catalogue, Strange, Base, SplitChoices, SplitSliders);
	EXPECT_EQ(Base, TEXT(""));
	EXPECT_EQ(SplitSliders.FindRef(TEXT("tail_length")), 0.75f);
	// The text "0.75" looks like a number, but with no trait to say so it stays a choice because
	// it was stored as text. For face_jaw the catalogue decides instead, and its text "0.25"
	// becomes a slider value.
	EXPECT_EQ(SplitChoices.FindRef(TEXT("tail_tuft")), TEXT("0.75"));
	EXPECT_EQ(SplitSliders.FindRef(TEXT("face_jaw")), 0.25f) << "a catalogue morph is a number";
}

TEST(VandrelCreatorLookRules, TheBaseDefaultsAndABaseChangeCarriesEachChoiceToItsPlaceOnTheNewBase)
{
	FVandrelAppearanceCatalogue Catalogue = Savfolk();
	EXPECT_EQ(VandrelCreatorLook::DefaultBase(Catalogue, People), Masculine);
	EXPECT_EQ(VandrelCreatorLook::DefaultBase(Catalogue, TEXT("SAVFOLK")), Masculine);
	EXPECT_EQ(VandrelCreatorLook::DefaultBase(Catalogue, TEXT("rotfolk")), TEXT(""));
	FVandrelAppearanceCatalogue NoDefault = Catalogue;
	// Option 1 is the masculine base, which carries the default flag. With no flag left, the first
	// option listed is taken, which is feminine.
	OptionsOf(NoDefault, TEXT("base_body"))[1].bIsDefault = false;
	EXPECT_EQ(VandrelCreatorLook::DefaultBase(NoDefault, People), Feminine);
	EXPECT_EQ(VandrelCreatorLook::BaseTraitId(), TEXT("base_body"));

	struct FTraitCase
	{
		bool bHasDefault, bHasRange;
		double Default, Minimum, Maximum, Want;
	};
	// A trait's own default comes first, then the middle of its range, (10 + 30) / 2 = 20, and
	// with neither the result is 0.
	for (const FTraitCase& Case :
	     {FTraitCase{true, true, 0.2, 0, 1, 0.2}, FTraitCase{false, true, 0, 10, 30, 20},
	      FTraitCase{false, false, 0, 0, 0, 0}})
	{
		FVandrelAppearanceTrait Trait;
		Trait.bHasDefault = Case.bHasDefault;
		Trait.Default = Case.Default;
		Trait.bHasRange = Case.bHasRange;
		Trait.Minimum = Case.Minimum;
		Trait.Maximum = Case.Maximum;
		EXPECT_EQ(VandrelCreatorLook::TraitDefault(Trait), Case.Want);
	}

	TMap<FString, FString> Choices;
	Choices.Add(TEXT("face_preset"), TEXT("savfolk_feminine_face_2"));
	Choices.Add(TEXT("freckles"), TEXT("savfolk_feminine_heavy"));
	Choices.Add(TEXT("hair_style"), TEXT("loose"));
	Choices.Add(TEXT("tail_tuft"), TEXT("long"));
	// A copy, because RehomeChoices changes the map in place and the untouched choices are needed
	// again for the real change of base. The bases differ only in case here and must count as the
	// same.
	TMap<FString, FString> Same = Choices;
	VandrelCreatorLook::RehomeChoices(Catalogue, People, TEXT("FEMININE"), Feminine, Same);
	EXPECT_EQ(Same.FindRef(TEXT("face_preset")), TEXT("savfolk_feminine_face_2"))
	    << "the same base moves nothing";

	// A choice tied to the old base moves to the option at the same place among the new base's
	// own: the second feminine face becomes the second masculine one. A key the catalogue does not
	// know, like tail_tuft, is left as it is.
	VandrelCreatorLook::RehomeChoices(Catalogue, People, Feminine, Masculine, Choices);
	EXPECT_EQ(Choices.FindRef(TEXT("face_preset")), TEXT("savfolk_masculine_face_2"));
	EXPECT_EQ(Choices.FindRef(TEXT("freckles")), TEXT("savfolk_masculine_heavy"));
	EXPECT_EQ(Choices.FindRef(TEXT("hair_style")), TEXT("loose")) << "a choice of every base stays";
	EXPECT_EQ(Choices.FindRef(TEXT("tail_tuft")), TEXT("long"));

	// A base with one face has no second: the choice empties and completion takes that base's default.
	TArray<FVandrelAppearanceOption>& Faces = OptionsOf(Catalogue, TEXT("face_preset"));
	// Faces refers into Catalogue, so this takes the second masculine face out of the catalogue
	// used by the calls below.
	Faces.RemoveAt(3);
	TMap<FString, FString> Second;
	Second.Add(TEXT("face_preset"), TEXT("savfolk_feminine_face_2"));
	VandrelCreatorLook::RehomeChoices(Catalogue, People, Feminine, Masculine, Second);
	// FindRef also returns an empty string for a key that is not there, so this holds whether the
	// entry is blanked or removed.
	EXPECT_EQ(Second.FindRef(TEXT("face_preset")), TEXT(""));
	EXPECT_EQ(ValueOf(VandrelCreatorLook::CompleteLook(Catalogue, People, Masculine, Second, {}),
	                  TEXT("face_preset")),
	          TEXT("savfolk_masculine_face_1"));
}

TEST(VandrelCreatorLookRules, TheOpeningLookIsOneOfThePeoplesPresetsNudgedWithinRangeAndOneSeedGivesOneLook)
{
	const FVandrelAppearanceCatalogue Catalogue = Savfolk();
	// Each preset tests one rule. The first belongs to another people and must not be drawn. The
	// second spells its people with a capital, names an eye colour that is not offered and has a
	// jaw so high that a nudge can pass 1. The third has no base of its own, so its look's
	// base_body must supply one.
	const TArray<FVandrelAppearancePreset> Presets = {
	    Preset(TEXT("rot_1"), TEXT("rotfolk"), TEXT("feminine"), {{TEXT("hair_style"), TEXT("loose")}}, {}),
	    Preset(TEXT("sav_fair"), TEXT("Savfolk"), TEXT("feminine"),
	           {{TEXT("base_body"), TEXT("feminine")},
	            {TEXT("face_preset"), TEXT("savfolk_feminine_face_2")},
	            {TEXT("hair_style"), TEXT("loose")},
	            {TEXT("eye_colour"), TEXT("violet")}},
	           {{TEXT("face_jaw"), 0.95}, {TEXT("height"), 0.3}}),
	    Preset(
	        TEXT("sav_broad"), TEXT("savfolk"), TEXT(""),
	        {{TEXT("base_body"), TEXT("masculine")}, {TEXT("face_preset"), TEXT("savfolk_masculine_face_2")}},
	        {{TEXT("face_jaw"), 0.1}}),
	};
	TSet<FString> Drawn;
	bool bNudged = false;
	for (int32 Seed = 0; Seed < 200; ++Seed)
	{
		FRandomStream Stream(Seed);
		const FVandrelOpeningLook Look =
		    VandrelCreatorLook::DrawOpeningLook(Catalogue, Presets, People, Stream, 0.15);
		// An assert, because the lines after it take any id other than sav_fair to mean sav_broad.
		ASSERT_TRUE(Look.PresetId == TEXT("sav_fair") || Look.PresetId == TEXT("sav_broad")) << Seed;
		Drawn.Add(Look.PresetId);
		// These indexes follow the order of the Presets array above and must change with it.
		const FVandrelAppearancePreset& From = Presets[Look.PresetId == TEXT("sav_fair") ? 1 : 2];
		EXPECT_EQ(Look.Base, Look.PresetId == TEXT("sav_fair") ? Feminine : Masculine)
		    << Seed << ": the preset's base, else its look's";
		// The base travels in Look.Base alone, as it does after SplitLook.
		EXPECT_FALSE(Look.Choices.Contains(TEXT("base_body"))) << Seed;
		for (const TPair<FString, FString>& Choice : Look.Choices)
		{
			const FVandrelAppearanceTrait* Trait = Catalogue.FindTrait(Choice.Key);
			ASSERT_NE(Trait, nullptr);
			// Each choice is checked against what is offered on the drawn base, so a preset cannot
			// bring in an option the page would not show.
			EXPECT_TRUE(VandrelCreatorLook::OptionsOffered(Catalogue, People, *Trait, Look.Base)
			                .ContainsByPredicate([&](const FVandrelAppearanceOption& Option)
			                                     { return Option.Id == Choice.Value; }))
			    << Seed << " " << Choice.Key.ToUtf8() << "=" << Choice.Value.ToUtf8();
		}
		// The presets give two numbers and one, yet all five morphs must be there. Those the
		// preset leaves out start from 0.5.
		EXPECT_EQ(Look.Sliders.Num(), 5) << Seed;
		for (const TPair<FString, float>& Slider : Look.Sliders)
		{
			const FVandrelLookValue* Given = From.Look.FindValue(Slider.Key);
			const double Start = Given != nullptr ? Given->GetNumber() : 0.5;
			EXPECT_GE(Slider.Value, 0.0f);
			EXPECT_LE(Slider.Value, 1.0f);
			// Clamping to the range can only bring a value nearer its start, so the nudge limit
			// holds at the ends too. The small allowance covers rounding to float.
			EXPECT_LE(std::abs(Slider.Value - Start), 0.15 + 1e-4) << Seed << " " << Slider.Key.ToUtf8();
			// Collected over all the seeds, since a single draw may happen to be close to zero.
			// The threshold is well above float rounding.
			bNudged = bNudged || std::abs(Slider.Value - Start) > 1e-3;
		}
		EXPECT_EQ(Look.Choices.FindRef(TEXT("eye_colour")), TEXT("grey"))
		    << "a colour not offered falls back";
		// A fresh stream from the same seed, because the first one has moved on with its draws.
		FRandomStream Again(Seed);
		const FVandrelOpeningLook Twice =
		    VandrelCreatorLook::DrawOpeningLook(Catalogue, Presets, People, Again, 0.15);
		EXPECT_EQ(Printed(VandrelCreatorLook::CompleteLook(Catalogue, People, Twice.Base, Twice.Choices,
		                                                   Twice.Sliders)),
		          Printed(VandrelCreatorLook::CompleteLook(Catalogue, People, Look.Base, Look.Choices,
		                                                   Look.Sliders)))
		    << Seed;
	}
	EXPECT_EQ(Drawn.Num(), 2) << "two hundred seeds draw both presets";
	EXPECT_TRUE(bNudged) << "the numbers are nudged, not copied";

	// Without a preset: the default base, and with no nudge every required morph at its default.
	FRandomStream Stream(7);
	const FVandrelOpeningLook Plain = VandrelCreatorLook::DrawOpeningLook(Catalogue, {}, People, Stream, 0.0);
	EXPECT_EQ(Plain.PresetId, TEXT(""));
	EXPECT_EQ(Plain.Base, Masculine);
	EXPECT_EQ(Plain.Choices.FindRef(TEXT("face_preset")), TEXT("savfolk_masculine_face_1"));
	for (const TPair<FString, float>& Slider : Plain.Sliders)
	{
		EXPECT_EQ(Slider.Value, 0.5f) << Slider.Key.ToUtf8();
	}
	FRandomStream Counted(7);
	for (int32 Draw = 0; Draw < 5; ++Draw)
	{
		Counted.GetFraction();
	}
	// The seeds agree only if both streams have moved on equally. So a draw is made for each morph
	// even when the nudge is zero, and none is spent on picking a preset when there are none.
	EXPECT_EQ(Stream.GetCurrentSeed(), Counted.GetCurrentSeed()) << "one draw for each required morph";
	FRandomStream Negative(7);
	const FVandrelOpeningLook Held =
	    VandrelCreatorLook::DrawOpeningLook(Catalogue, {}, People, Negative, -0.4);
	EXPECT_EQ(Held.Sliders.FindRef(TEXT("height")), 0.5f) << "a negative nudge acts as none";
}

TEST(VandrelCreatorFrameRules, TheNameCounterAndTheSideOfAWidgetName)
{
	struct FCounter
	{
		int32 Typed, Limit;
		const TCHAR* Want;
	};
	// A negative count shows as 0, but one over the limit is shown as it is, "30 / 24". Large
	// limits print without a thousands separator, and a limit of zero or less gives no counter at
	// all.
	for (const FCounter& Case :
	     {FCounter{0, 24, TEXT("0 / 24")}, FCounter{7, 24, TEXT("7 / 24")}, FCounter{3, 32, TEXT("3 / 32")},
	      FCounter{12, 1000, TEXT("12 / 1000")}, FCounter{30, 24, TEXT("30 / 24")},
	      FCounter{-2, 24, TEXT("0 / 24")}, FCounter{5, 0, TEXT("")}, FCounter{5, -1, TEXT("")}})
	{
		EXPECT_EQ(VandrelCreatorFrame::NameCounterText(Case.Typed, Case.Limit).ToString(), Case.Want)
		    << Case.Typed << " " << Case.Limit;
	}
	struct FSide
	{
		const TCHAR* Name;
		int32 Side;
	};
	// The side is read from the end of the name, and the "For" is part of what must match:
	// "ForWeavers" gives 1, "ForTearers" gives 2 and anything else 0. So SideTileWeavers belongs
	// to neither side, nor does a name that starts with ForWeavers or one that writes it in lower
	// case.
	for (const FSide& Case : {FSide{TEXT("SubtitleForWeavers"), 1}, FSide{TEXT("PeopleHeaderForWeavers"), 1},
	                          FSide{TEXT("SubtitleForTearers"), 2}, FSide{TEXT("CaptionLeftForTearers"), 2},
	                          FSide{TEXT("CaptionLeft1ForTearers"), 2}, FSide{TEXT("SideTileWeavers"), 0},
	                          FSide{TEXT("SideTileTearers"), 0}, FSide{TEXT("ChosenCarrierWeavers"), 0},
	                          FSide{TEXT("ChosenCarrierTearers"), 0}, FSide{TEXT("CreateCarrierTearers"), 0},
	                          FSide{TEXT("NameField"), 0}, FSide{TEXT(""), 0},
	                          FSide{TEXT("Subtitleforweavers"), 0}, FSide{TEXT("ForWeaversSubtitle"), 0}})
	{
		EXPECT_EQ(VandrelCreatorFrame::SideOfWidgetName(Case.Name), Case.Side) << FString(Case.Name).ToUtf8();
	}
}
