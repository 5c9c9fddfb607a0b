// The look plan's text form and hash, and the resolution of looks through the
// appearance binding rows: what each value adds to a plan, what cannot be
// drawn and says so, and that the creator's look and the stored one agree.

#include "VandrelLookPlan.h"
#include "Misc/CString.h"
#include "Misc/Char.h"
#include "VandrelBodyAssembler.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelLook.h"
#include "VandrelLookDocument.h"
#include "VandrelLookResolver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Serves both as the request's definition and as the value of the body_definition row, so choosing
// the feminine base leads back to the same body. The fallback sentences quote it word for word.
const TCHAR* const DefinitionPath = TEXT("/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F");
const FName Savfolk(TEXT("savfolk"));

// The arguments fill the binding by position, so their order has to follow the struct's. An empty
// option makes a row for a trait whose look value is a number, and a filled one is for that option
// id only.
FVandrelAppearanceBinding Row(const TCHAR* Trait, const TCHAR* Option, const TCHAR* People, const TCHAR* Base,
                              const TCHAR* Effect, const TCHAR* Target, const TCHAR* Value)
{
	return FVandrelAppearanceBinding{Trait, Option, People, Base, Effect, Target, Value};
}

// The sixteen rows the resolver's arithmetic is pinned by, in catalogue order.
TArray<FVandrelAppearanceBinding> ReferenceRows()
{
	// The first twelve rows match savfolk on feminine. The last four each miss by one thing:
	// another people, another base, an empty people, an empty base. The tests count on that split,
	// so a new row has to go with a look at the expected count of 12.
	return {
	    Row(TEXT("height"), TEXT(""), TEXT("savfolk"), TEXT("feminine"), TEXT("scale_band"), TEXT("body"),
	        TEXT("153-187")),
	    Row(TEXT("build"), TEXT(""), TEXT("savfolk"), TEXT("feminine"), TEXT("morph_weight"), TEXT("build"),
	        TEXT("bipolar")),
	    Row(TEXT("face_jaw"), TEXT(""), TEXT("savfolk"), TEXT("feminine"), TEXT("morph_weight"),
	        TEXT("face_jaw"), TEXT("bipolar")),
	    Row(TEXT("face_preset"), TEXT("second"), TEXT("savfolk"), TEXT("feminine"), TEXT("morph_weight"),
	        TEXT("preset_2"), TEXT("1")),
	    Row(TEXT("hair_colour"), TEXT("ash"), TEXT("savfolk"), TEXT("feminine"), TEXT("material_vector"),
	        TEXT("face/HairTint"), TEXT("#ff0000")),
	    Row(TEXT("skin_tone"), TEXT("savfolk_silt"), TEXT("savfolk"), TEXT("feminine"),
	        TEXT("material_scalar"), TEXT("body/Tone"), TEXT("0.25")),
	    Row(TEXT("hair_style"), TEXT("loose"), TEXT("savfolk"), TEXT("feminine"), TEXT("groom"), TEXT("face"),
	        TEXT("/Game/Test/G_Loose.G_Loose")),
	    Row(TEXT("scar"), TEXT("cheek_line"), TEXT("savfolk"), TEXT("feminine"), TEXT("mask_layer"),
	        TEXT("scar_cheek"), TEXT("/Game/Test/T_ScarCheek.T_ScarCheek")),
	    Row(TEXT("complexion"), TEXT(""), TEXT("savfolk"), TEXT("feminine"), TEXT("material_scalar"),
	        TEXT("body/Weathering"), TEXT("0.8")),
	    Row(TEXT("face_preset"), TEXT("third"), TEXT("savfolk"), TEXT("feminine"), TEXT("face_mesh"),
	        TEXT("face"), TEXT("/Game/Test/SKM_FaceThird.SKM_FaceThird")),
	    Row(TEXT("face_preset"), TEXT("fourth"), TEXT("savfolk"), TEXT("feminine"), TEXT("morph_weight"),
	        TEXT("preset_4"), TEXT("-0.5")),
	    Row(TEXT("base_body"), TEXT("feminine"), TEXT("savfolk"), TEXT("feminine"), TEXT("body_definition"),
	        TEXT(""), DefinitionPath),
	    Row(TEXT("hair_colour"), TEXT("ash"), TEXT("askborna"), TEXT("feminine"), TEXT("material_vector"),
	        TEXT("face/HairTint"), TEXT("#000000")),
	    Row(TEXT("face_preset"), TEXT("second"), TEXT("savfolk"), TEXT("masculine"), TEXT("morph_weight"),
	        TEXT("preset_4"), TEXT("1")),
	    Row(TEXT("hair_style"), TEXT("braid"), TEXT(""), TEXT("feminine"), TEXT("groom"), TEXT("face"),
	        TEXT("/Game/Test/G_Braid.G_Braid")),
	    Row(TEXT("hair_style"), TEXT("bun"), TEXT("savfolk"), TEXT(""), TEXT("groom"), TEXT("face"),
	        TEXT("/Game/Test/G_Bun.G_Bun")),
	};
}

FVandrelBodyDefinitionData ReferenceDefinition()
{
	// The height of 170 is what the scale is measured against: the band 153-187 is 170 less and
	// plus a tenth, so a look's height moves the scale between 0.9 and 1.1.
	FVandrelBodyDefinitionData Definition;
	Definition.HeightCentimetres = 170.0f;
	Definition.IdleAnimation = FSoftObjectPath(TEXT("/Game/Test/VN_Idle.VN_Idle"));
	FVandrelBodyPartDefinition Body;
	Body.Role = FName(TEXT("body"));
	Body.Mesh = FSoftObjectPath(TEXT("/Game/Test/SKM_Body.SKM_Body"));
	// The body carries only the build morphs, while the face carries those as well as its own. A
	// build value therefore has to show on both parts, and a jaw value on the face alone.
	Body.MorphNames = {FName(TEXT("build_neg")), FName(TEXT("build_pos"))};
	FVandrelBodyPartDefinition Face;
	Face.Role = FName(TEXT("face"));
	Face.Mesh = FSoftObjectPath(TEXT("/Game/Test/SKM_Face.SKM_Face"));
	Face.MorphNames = {FName(TEXT("face_jaw_neg")), FName(TEXT("face_jaw_pos")), FName(TEXT("preset_2")),
	                   FName(TEXT("preset_4")),     FName(TEXT("build_neg")),    FName(TEXT("build_pos"))};
	Definition.Parts = {Body, Face};
	return Definition;
}

// A look from (key, value) pairs; a value that reads as a number is one.
FVandrelLook LookOf(std::initializer_list<std::pair<const TCHAR*, const TCHAR*>> Values)
{
	// The kind is told from the first character, a digit or a minus. An option id that begins with
	// a digit cannot be made this way: base_body "1" becomes the number 1.0000, which one test
	// uses on purpose.
	FVandrelLook Look;
	for (const auto& [Key, Value] : Values)
	{
		const FString Text = Value;
		// The emptiness check comes first because Text[0] must not be read on an empty string.
		if (!Text.IsEmpty() && (FChar::IsDigit(Text[0]) || Text[0] == TCHAR('-')))
		{
			Look.SetNumber(Key, FCString::Atod(*Text));
		}
		else
		{
			Look.SetText(Key, Text);
		}
	}
	return Look;
}

// A request with everything in place for savfolk, which a test then changes one field at a time.
// Request.Definition points at this object's own member, so a copy would still point into the one
// it was copied from: make a new one instead of copying.
struct FResolver
{
	FVandrelBodyDefinitionData Definition = ReferenceDefinition();
	FVandrelLookPlanRequest Request;

	FResolver()
	{
		Request.PeopleId = Savfolk;
		Request.DefinitionPath = DefinitionPath;
		Request.Definition = &Definition;
		Request.BindingsLookup = EVandrelBindingsLookup::Published;
		Request.CatalogueVersion = 92;
		Publish(ReferenceRows());
	}

	// The rows the catalogue answers for the request's people and a base.
	void Publish(const TArray<FVandrelAppearanceBinding>& Rows) { Published = Rows; }

	// Does the catalogue's part and then the resolver's: it filters the published rows by the
	// request's people and the look's base, and resolves with what is left. Request.Bindings is
	// overwritten on every call, so a change of people takes effect at the next one, and rows put
	// there by hand are lost.
	FVandrelLookPlan Resolve(const FVandrelLook& Look)
	{
		const FVandrelLookValue* Base = Look.FindValue(TEXT("base_body"));
		// A look without base_body asks with an empty base, for which BindingsFor answers no rows
		// at all.
		Request.Bindings = VandrelAppearance::BindingsFor(Published, Request.PeopleId,
		                                                  Base != nullptr ? Base->Text : FString());
		return VandrelAppearance::ResolveLookPlan(Look, Request);
	}

	TArray<FVandrelAppearanceBinding> Published;
};

// The plan's lines without its look line.
TArray<FString> LinesOf(const FVandrelLookPlan& Plan)
{
	// The look line repeats the whole document and would differ for every look compared, hiding
	// the lines that matter. It is dropped by its prefix, with the space, and the rest keeps the
	// plan's order.
	TArray<FString> Lines;
	Plan.ToText().ParseIntoArray(Lines, TEXT("\n"), true);
	Lines.RemoveAll([](const FString& Line)
	                { return Line.StartsWith(TEXT("look "), ESearchCase::CaseSensitive); });
	return Lines;
}

// What the first list has and the second lacks, in the first one's order. Called both ways round
// it gives what a value added and what it took away. A line found in Gone is dropped however often
// it occurs.
TArray<FString> Without(const TArray<FString>& Lines, const TArray<FString>& Gone)
{
	TArray<FString> Left;
	for (const FString& Line : Lines)
	{
		if (!Gone.ContainsByPredicate([&](const FString& Other)
		                              { return Other.Equals(Line, ESearchCase::CaseSensitive); }))
		{
			Left.Add(Line);
		}
	}
	return Left;
}

// Turns the text into a std::string, which gtest compares byte by byte and prints readably when a
// check fails.
std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// Lines compared exactly, letter case included, one per line.
std::string Str(const TArray<FString>& Lines)
{
	return FString::Join(Lines, TEXT("\n")).ToUtf8();
}

// Asks for the whole line, not a part of it, so 'scale 1.0' would not be found in 'scale 1.0500'.
bool Holds(const TArray<FString>& Lines, const FString& Wanted)
{
	return Lines.ContainsByPredicate([&](const FString& Line)
	                                 { return Line.Equals(Wanted, ESearchCase::CaseSensitive); });
}
} // namespace

TEST(VandrelLookPlan, TheTextFormIsSortedAndTheHashFollowsIt)
{
	// Fixes what an unfilled plan prints: a dash for a missing name or path, nothing after 'look
	// ', a scale of 1 and valid 0. There is no voice line, since that one appears only once a
	// voice is set.
	FVandrelLookPlan Empty;
	EXPECT_EQ(Empty.ToText(),
	          TEXT("anim class -\nanim idle -\nbase -\ncontent 0\ndefinition -\nlook \npeople -\n"
	               "revision 0\nscale 1.0000\nvalid 0\n"));

	FVandrelLookPlan Plan;
	Plan.bValid = true;
	Plan.Base = TEXT("feminine");
	Plan.Scale = 1.05f;
	Plan.LookText = TEXT("{\"base_body\":\"feminine\"}");
	// The face is made and listed first and its maps are filled out of order, so the sorted text
	// below cannot come from insertion order.
	FVandrelLookPlanPart Face;
	Face.Role = FName(TEXT("face"));
	Face.Mesh = TEXT("/Game/Test/SKM_FaceThird.SKM_FaceThird");
	Face.Groom = TEXT("/Game/Test/G_Loose.G_Loose");
	Face.Vectors.Add(FName(TEXT("HairTint")), FLinearColor(1.f, 0.f, 0.f, 1.f));
	Face.Morphs.Add(FName(TEXT("face_jaw_neg")), 0.6f);
	// A morph of exactly zero leaves no line. The build_tiny morph of -0.00001 further down is not
	// zero, so it does get one, printed as 0.0000 without its sign. Scalars follow another rule:
	// Tone at 0 is printed.
	Face.Morphs.Add(FName(TEXT("face_flat")), 0.f);
	Face.Textures.Add(FName(TEXT("Detail")), TEXT("/Game/Test/T_ScarCheek.T_ScarCheek"));
	FVandrelLookPlanPart BodyPart;
	BodyPart.Role = FName(TEXT("body"));
	BodyPart.Scalars.Add(FName(TEXT("Tone")), 0.f);
	BodyPart.Scalars.Add(FName(TEXT("Weathering")), 0.4f);
	BodyPart.Morphs.Add(FName(TEXT("build_tiny")), -0.00001f);
	Plan.Parts = {Face, BodyPart};
	// This mask has a weight and no asset, so its line shows a dash where the path would be. Lines
	// come from the weights, and the asset is looked up by the layer's name.
	Plan.MaskWeights.Add(TEXT("scar_cheek"), 1.f);
	Plan.MaskWeights.Add(TEXT("freckles"), 0.5f);
	Plan.MaskAssets.Add(TEXT("freckles"), TEXT("/Game/Test/T_Freckles.T_Freckles"));
	Plan.Voice = TEXT("/Game/Test/V_Low.V_Low");
	const FString Text = Plan.ToText();
	// Compared through Str so that letter case counts. The lines are sorted as whole lines, which
	// puts 'part body mesh' ahead of 'part body morph' and the mask lines before the parts.
	EXPECT_EQ(Str(Text), "anim class -\nanim idle -\nbase feminine\ncontent 0\ndefinition -\n"
	                     "look {\"base_body\":\"feminine\"}\n"
	                     "mask freckles /Game/Test/T_Freckles.T_Freckles 0.5000\nmask scar_cheek - 1.0000\n"
	                     "part body mesh -\npart body morph build_tiny 0.0000\npart body scalar Tone 0.0000\n"
	                     "part body scalar Weathering 0.4000\n"
	                     "part face groom /Game/Test/G_Loose.G_Loose\n"
	                     "part face mesh /Game/Test/SKM_FaceThird.SKM_FaceThird\n"
	                     "part face morph face_jaw_neg 0.6000\n"
	                     "part face texture Detail /Game/Test/T_ScarCheek.T_ScarCheek\n"
	                     "part face vector HairTint 1.0000,0.0000,0.0000,1.0000\n"
	                     "people -\nrevision 0\nscale 1.0500\nvalid 1\nvoice /Game/Test/V_Low.V_Low\n");
	const FString Hash = Plan.ComputeHash();
	EXPECT_EQ(Hash.Len(), 40);

	// The same plan with its maps filled in the other order.
	FVandrelLookPlan Reordered = Plan;
	// The maps are emptied before they are refilled, because adding a key that is already there
	// would keep its old place and test nothing.
	Reordered.MaskWeights.Empty();
	Reordered.MaskWeights.Add(TEXT("freckles"), 0.5f);
	Reordered.MaskWeights.Add(TEXT("scar_cheek"), 1.f);
	Reordered.Parts[1].Scalars.Empty();
	Reordered.Parts[1].Scalars.Add(FName(TEXT("Weathering")), 0.4f);
	Reordered.Parts[1].Scalars.Add(FName(TEXT("Tone")), 0.f);
	Reordered.Parts[0].Morphs.Empty();
	Reordered.Parts[0].Morphs.Add(FName(TEXT("face_flat")), 0.f);
	Reordered.Parts[0].Morphs.Add(FName(TEXT("face_jaw_neg")), 0.6f);
	EXPECT_EQ(Reordered.ToText(), Text);
	EXPECT_EQ(Reordered.ComputeHash(), Hash);

	// The fallbacks are not part of what is worn; one printed character is.
	FVandrelLookPlan Same = Plan;
	// Two plans that dress a body alike must hash alike even if one of them has more to say about
	// how it got there.
	Same.Fallbacks.Add(TEXT("a sentence"));
	EXPECT_EQ(Same.ComputeHash(), Hash);
	// Add on a key that exists replaces its value: 0.6 becomes 0.7, one printed digit changes, and
	// the hash has to follow.
	Same.Parts[0].Morphs.Add(FName(TEXT("face_jaw_neg")), 0.7f);
	EXPECT_NE(Same.ComputeHash(), Hash);
}

TEST(VandrelLookPlan, NamesPrintAsTheContentWritesThemWhateverCameFirst)
{
	// Other spellings of the same names met earlier in the process change
	// nothing the plan prints.
	const FName Earlier[] = {FName(TEXT("BODY")), FName(TEXT("tone")), FName(TEXT("SAVFOLK"))};
	// FName compares without regard to case, so the names made above equal the ones used here. A
	// plan that printed whichever spelling was met first would say BODY or tone, and its text and
	// hash would depend on what ran before.
	FVandrelLookPlan Plan;
	Plan.PeopleId = Savfolk;
	FVandrelLookPlanPart Part;
	Part.Role = FName(TEXT("body"));
	Part.Scalars.Add(FName(TEXT("Tone")), 0.25f);
	Plan.Parts = {Part};
	// The line breaks at both ends make this a match of two whole lines, one directly after the
	// other, and the search minds letter case.
	EXPECT_TRUE(Plan.ToText().Contains(TEXT("\npart body scalar Tone 0.2500\npeople savfolk\n"),
	                                   ESearchCase::CaseSensitive));
	// Confirms the premise of the test: the two spellings really are one name.
	EXPECT_EQ(Earlier[0], Part.Role);
}

TEST(VandrelLookResolver, EachAddedValueAddsExactlyItsLines)
{
	FResolver Resolver;
	// A look with no values is valid and raises no sentence. It draws the definition as it is and
	// serves as the floor that the next plans are compared with.
	const FVandrelLookPlan Empty = Resolver.Resolve(FVandrelLook());
	EXPECT_TRUE(Empty.bValid);
	EXPECT_TRUE(Empty.Fallbacks.IsEmpty());
	EXPECT_EQ(Empty.PlanHash.Len(), 40);
	// The stored hash must be that of the finished plan. If a field were filled after the hash was
	// taken, the two would part here.
	EXPECT_EQ(Empty.PlanHash, Empty.ComputeHash());
	EXPECT_TRUE(Holds(LinesOf(Empty), TEXT("valid 1")));
	EXPECT_TRUE(Holds(LinesOf(Empty), TEXT("content 92")));
	EXPECT_TRUE(Holds(LinesOf(Empty), TEXT("anim idle /Game/Test/VN_Idle.VN_Idle")));

	const FVandrelLookPlan Base = Resolver.Resolve(LookOf({{TEXT("base_body"), TEXT("feminine")}}));
	EXPECT_TRUE(Base.Fallbacks.IsEmpty());
	const TArray<FString> BaseLines = LinesOf(Base);
	// Choosing the base swaps one line and nothing else. The body_definition row it matches leaves
	// no trace in the plan and no sentence in the fallbacks.
	EXPECT_EQ(Str(Without(BaseLines, LinesOf(Empty))), "base feminine");
	EXPECT_EQ(Str(Without(LinesOf(Empty), BaseLines)), "base -");

	// One value laid over the plain feminine plan. Added and Removed list the lines that may
	// differ, in the plan's order, so any side effect on another line fails the case.
	struct FAdded
	{
		const TCHAR* Key;
		const TCHAR* Value;
		TArray<FString> Added;
		TArray<FString> Removed;
	};
	// Numbers by hand: height 0.75 gives 153 + 0.75 * 34 = 178.5, and 178.5 / 170 is 1.05. A
	// bipolar value counts twice its distance from one half: build 0.9 gives 0.8 on the _pos
	// morph, face_jaw 0.2 gives 0.6 on the _neg one. Complexion multiplies the row's 0.8 by 0.5 to
	// get 0.4. An option takes the row's weight as it stands, so fourth gives -0.5.
	const FAdded Cases[] = {
	    {TEXT("height"), TEXT("0.75"), {TEXT("scale 1.0500")}, {TEXT("scale 1.0000")}},
	    {TEXT("build"),
	     TEXT("0.9"),
	     {TEXT("part body morph build_pos 0.8000"), TEXT("part face morph build_pos 0.8000")},
	     {}},
	    {TEXT("face_jaw"), TEXT("0.2"), {TEXT("part face morph face_jaw_neg 0.6000")}, {}},
	    {TEXT("hair_colour"),
	     TEXT("ash"),
	     {TEXT("part face vector HairTint 1.0000,0.0000,0.0000,1.0000")},
	     {}},
	    {TEXT("skin_tone"), TEXT("savfolk_silt"), {TEXT("part body scalar Tone 0.2500")}, {}},
	    {TEXT("hair_style"), TEXT("loose"), {TEXT("part face groom /Game/Test/G_Loose.G_Loose")}, {}},
	    {TEXT("scar"),
	     TEXT("cheek_line"),
	     {TEXT("mask scar_cheek /Game/Test/T_ScarCheek.T_ScarCheek 1.0000")},
	     {}},
	    {TEXT("complexion"), TEXT("0.5"), {TEXT("part body scalar Weathering 0.4000")}, {}},
	    {TEXT("face_preset"), TEXT("second"), {TEXT("part face morph preset_2 1.0000")}, {}},
	    {TEXT("face_preset"), TEXT("fourth"), {TEXT("part face morph preset_4 -0.5000")}, {}},
	    {TEXT("face_preset"),
	     TEXT("third"),
	     {TEXT("part face mesh /Game/Test/SKM_FaceThird.SKM_FaceThird")},
	     {TEXT("part face mesh /Game/Test/SKM_Face.SKM_Face")}},
	};
	for (const FAdded& Case : Cases)
	{
		// The base goes along with each value, because without it no row would match and the value
		// could not be drawn.
		const FVandrelLookPlan Plan =
		    Resolver.Resolve(LookOf({{TEXT("base_body"), TEXT("feminine")}, {Case.Key, Case.Value}}));
		const TArray<FString> Lines = LinesOf(Plan);
		EXPECT_EQ(Str(Without(Lines, BaseLines)), Str(Case.Added)) << Str(Case.Key);
		EXPECT_EQ(Str(Without(BaseLines, Lines)), Str(Case.Removed)) << Str(Case.Key);
		EXPECT_TRUE(Plan.Fallbacks.IsEmpty())
		    << Str(Case.Key) << ": " << Str(FString::Join(Plan.Fallbacks, TEXT("; ")));
	}

	// The same look resolves alike; another look hashes otherwise.
	const FVandrelLook Look = LookOf({{TEXT("base_body"), TEXT("feminine")}, {TEXT("height"), TEXT("0.75")}});
	// Resolved twice from one resolver, so anything a call left behind in the request would show
	// as a difference.
	EXPECT_EQ(Resolver.Resolve(Look).ToText(), Resolver.Resolve(Look).ToText());
	EXPECT_EQ(Resolver.Resolve(Look).PlanHash, Resolver.Resolve(Look).PlanHash);
	EXPECT_NE(Resolver.Resolve(Look).PlanHash, Base.PlanHash);

	// Another people's row, another base's row.
	Resolver.Request.PeopleId = FName(TEXT("askborna"));
	// The look is the same as for savfolk, and only the people differs. Its row gives #000000, and
	// a colour of six digits is opaque, hence the alpha of 1.
	const TArray<FString> Askborna = LinesOf(Resolver.Resolve(
	    LookOf({{TEXT("base_body"), TEXT("feminine")}, {TEXT("hair_colour"), TEXT("ash")}})));
	EXPECT_TRUE(Holds(Askborna, TEXT("part face vector HairTint 0.0000,0.0000,0.0000,1.0000")));
	EXPECT_FALSE(Holds(Askborna, TEXT("part face vector HairTint 1.0000,0.0000,0.0000,1.0000")));
	// The people is put back before the next check, since the resolver is shared and the masculine
	// row belongs to savfolk.
	Resolver.Request.PeopleId = Savfolk;
	const TArray<FString> Masculine = LinesOf(Resolver.Resolve(
	    LookOf({{TEXT("base_body"), TEXT("masculine")}, {TEXT("face_preset"), TEXT("second")}})));
	// The same option id means another morph on another base: second is preset_2 on feminine and
	// preset_4 on masculine, so a row taken from the wrong base shows at once.
	EXPECT_TRUE(Holds(Masculine, TEXT("part face morph preset_4 1.0000")));
	EXPECT_FALSE(Holds(Masculine, TEXT("part face morph preset_2 1.0000")));
}

TEST(VandrelLookResolver, WhatCannotBeDrawnAddsOneSentenceAndNoLine)
{
	FResolver Resolver;
	const TArray<FString> EmptyLines = LinesOf(Resolver.Resolve(FVandrelLook()));
	const TArray<FString> BaseLines =
	    LinesOf(Resolver.Resolve(LookOf({{TEXT("base_body"), TEXT("feminine")}})));

	struct FUnbound
	{
		const TCHAR* Key;
		const TCHAR* Value;
		const TCHAR* Sentence;
	};
	// The three are unbound for different reasons: eye_colour has no row at all, the row for braid
	// names no people, and the row for bun names no base. An empty people or base in a row matches
	// nobody, it does not mean everybody.
	const FUnbound Unbound[] = {
	    {TEXT("eye_colour"), TEXT("amber"),
	     TEXT("eye_colour=amber has no binding for people 'savfolk' on base 'feminine'; drawn as "
	          "/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F stands")},
	    {TEXT("hair_style"), TEXT("braid"),
	     TEXT("hair_style=braid has no binding for people 'savfolk' on base 'feminine'; drawn as "
	          "/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F stands")},
	    {TEXT("hair_style"), TEXT("bun"),
	     TEXT("hair_style=bun has no binding for people 'savfolk' on base 'feminine'; drawn as "
	          "/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F stands")},
	};
	for (const FUnbound& Case : Unbound)
	{
		const FVandrelLookPlan Plan =
		    Resolver.Resolve(LookOf({{TEXT("base_body"), TEXT("feminine")}, {Case.Key, Case.Value}}));
		// The plan must equal the base plan line for line: a value that cannot be drawn leaves the
		// rest of the look as it was.
		EXPECT_EQ(Str(LinesOf(Plan)), Str(BaseLines)) << Str(Case.Value);
		EXPECT_EQ(Plan.Fallbacks, TArray<FString>({Case.Sentence})) << Str(Case.Value);
	}

	// A look without a base draws as the empty look, with one sentence.
	const FVandrelLookPlan NoBase =
	    Resolver.Resolve(LookOf({{TEXT("face_preset"), TEXT("second")}, {TEXT("height"), TEXT("0.75")}}));
	// Neither the preset nor the height is drawn, although rows for both exist under savfolk on
	// feminine. Without a base there is nothing to choose those rows by, and one sentence speaks
	// for both values.
	EXPECT_EQ(Str(LinesOf(NoBase)), Str(EmptyLines));
	ASSERT_EQ(NoBase.Fallbacks.Num(), 1);
	EXPECT_TRUE(NoBase.Fallbacks[0].Contains(TEXT("base_body")));
	// The row for bun has savfolk and an empty base, and it is still not returned: an empty base
	// asked for does not match an empty base in a row.
	EXPECT_TRUE(VandrelAppearance::BindingsFor(ReferenceRows(), Savfolk, TEXT("")).IsEmpty());
	// Twelve of the sixteen rows, the others having another people or base, or an empty one.
	EXPECT_EQ(VandrelAppearance::BindingsFor(ReferenceRows(), Savfolk, TEXT("feminine")).Num(), 12);

	// A number outside 0 to 1 is clamped, drawn, and said once.
	const FVandrelLookPlan Clamped =
	    Resolver.Resolve(LookOf({{TEXT("base_body"), TEXT("feminine")}, {TEXT("face_jaw"), TEXT("1.4")}}));
	// 1.4 is brought to 1 before the bipolar sum, so the weight is (1 - 0.5) * 2 = 1. Without the
	// clamp it would be 1.8.
	EXPECT_TRUE(Holds(LinesOf(Clamped), TEXT("part face morph face_jaw_pos 1.0000")));
	EXPECT_EQ(Clamped.Fallbacks,
	          TArray<FString>({TEXT("face_jaw 1.4000 is outside 0 to 1 and was clamped to 1.0000")}));

	// Nothing drawable for the whole look: one sentence for all of it.
	const FVandrelLook Four = LookOf({{TEXT("base_body"), TEXT("feminine")},
	                                  {TEXT("height"), TEXT("0.75")},
	                                  {TEXT("hair_colour"), TEXT("ash")},
	                                  {TEXT("face_jaw"), TEXT("0.2")}});
	// Looks for which no row can be used at all. The single sentence counts every value, base_body
	// included, hence 'all 4' for the look above.
	struct FWhole
	{
		const char* Name;
		EVandrelBindingsLookup Lookup;
		TArray<FVandrelAppearanceBinding> Rows;
		const TCHAR* Sentence;
	};
	// The rows of others show that the resolver checks people and base itself and does not rely on
	// a filtered list. The last two cases hand over rows that would match, and the lookup's answer
	// still decides: what is not published is not drawn.
	const FWhole Wholes[] = {
	    {"published, no rows",
	     EVandrelBindingsLookup::Published,
	     {},
	     TEXT("no appearance_bindings row is published for people 'savfolk' on base 'feminine', so all 4 of "
	          "the "
	          "look's values draw as /Game/Test/DA_Reedfolk_F.DA_Reedfolk_F stands")},
	    {"published, rows of others",
	     EVandrelBindingsLookup::Published,
	     {Row(TEXT("height"), TEXT(""), TEXT("askborna"), TEXT("feminine"), TEXT("scale_band"), TEXT("body"),
	          TEXT("153-187")),
	      Row(TEXT("height"), TEXT(""), TEXT("savfolk"), TEXT("masculine"), TEXT("scale_band"), TEXT("body"),
	          TEXT("153-187"))},
	     TEXT("no appearance_bindings row is published for people 'savfolk' on base 'feminine', so all 4 of "
	          "the "
	          "look's values draw as /Game/Test/DA_Reedfolk_F.DA_Reedfolk_F stands")},
	    {"not published", EVandrelBindingsLookup::NotPublished, ReferenceRows(),
	     TEXT("no appearance_bindings are published, so all 4 of the look's values draw as "
	          "/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F stands")},
	    {"no catalogue", EVandrelBindingsLookup::NoCatalogue, ReferenceRows(),
	     TEXT("no appearance_bindings are published (no catalogue), so all 4 of the look's values draw as "
	          "/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F stands")},
	};
	for (const FWhole& Case : Wholes)
	{
		FResolver Whole;
		Whole.Request.BindingsLookup = Case.Lookup;
		// The rows are handed over as they stand, matching or not.
		Whole.Publish({});
		// Set straight on the request, and the resolver function is called directly, because
		// Resolve would replace these rows with its own filtered ones.
		Whole.Request.Bindings = Case.Rows;
		const FVandrelLookPlan Plan = VandrelAppearance::ResolveLookPlan(Four, Whole.Request);
		EXPECT_EQ(Str(LinesOf(Plan)), Str(BaseLines)) << Case.Name;
		EXPECT_EQ(Plan.Fallbacks, TArray<FString>({Case.Sentence})) << Case.Name;
		// The empty look has no value that could fail to be drawn, so even with no rows it must
		// raise no sentence.
		EXPECT_TRUE(VandrelAppearance::ResolveLookPlan(FVandrelLook(), Whole.Request).Fallbacks.IsEmpty())
		    << Case.Name;
	}

	// Nothing to dress: not valid, one sentence, carried notes first.
	Resolver.Request.Definition = nullptr;
	// A note carried in with the request has to come out first, ahead of what the resolver adds,
	// so that the list reads in the order things happened.
	Resolver.Request.Fallbacks = {TEXT("a note")};
	const FVandrelLookPlan Nothing = Resolver.Resolve(Four);
	// With no definition there are no parts and the plan is not valid, and the four values raise
	// no sentences of their own. The base is still reported, so the plan's text says which look
	// was asked for.
	EXPECT_FALSE(Nothing.bValid);
	EXPECT_TRUE(Nothing.Parts.IsEmpty());
	EXPECT_EQ(Nothing.Fallbacks,
	          TArray<FString>({TEXT("a note"), TEXT("there is no definition to dress, so nothing is")}));
	EXPECT_TRUE(Holds(LinesOf(Nothing), TEXT("base feminine")));
	EXPECT_TRUE(Holds(LinesOf(Nothing), TEXT("valid 0")));
}

TEST(VandrelLookResolver, RowsRefusedOrDrawnAtTheirEdges)
{
	const TCHAR* const F = TEXT("feminine");
	const TCHAR* const S = TEXT("savfolk");
	// One case per rule at the border between drawing and refusing. The lines are compared with a
	// base plan resolved from the same rows, and the sentences are checked word for word.
	struct FEdge
	{
		const char* Name;
		TArray<FVandrelAppearanceBinding> Rows;
		// The one value the case lays over the base. LookOf decides its kind, so "0.5" tests a row
		// against a number and "big" tests it against an option.
		const TCHAR* Key;
		const TCHAR* Value;
		TArray<FString> Added;
		TArray<FString> Removed;
		// What is expected after the sentence about base_body has been taken off, so an empty list
		// means that the value itself raised nothing.
		TArray<FString> Fallbacks;
	};
	// Held as an FString so that the sentences below can be joined with +, which two literal
	// pointers do not allow.
	const FString Def = DefinitionPath;
	// Some edges by number: an alpha of 80 is 128 / 255, or 0.5020. A band of 187 - 187 gives 187
	// / 170 = 1.1 whatever the height. A scalar row of -3 at 0.5 gives -1.5, with no limit
	// applied. A zero weight is settled before the parts are searched, so lips_full, which no part
	// has, raises a sentence at 0.7 but not at 0. A mask clamped to 0 still keeps its line, unlike
	// a morph.
	const FEdge Edges[] = {
	    {"bipolar at one half draws neither side",
	     {Row(TEXT("build"), TEXT(""), S, F, TEXT("morph_weight"), TEXT("build"), TEXT("bipolar"))},
	     TEXT("build"),
	     TEXT("0.5"),
	     {},
	     {},
	     {}},
	    {"a zero row weight draws nothing, on no part either",
	     {Row(TEXT("lips"), TEXT("full"), S, F, TEXT("morph_weight"), TEXT("lips_full"), TEXT("0"))},
	     TEXT("lips"),
	     TEXT("full"),
	     {},
	     {},
	     {}},
	    {"a zero look number with a decimal weight draws nothing",
	     {Row(TEXT("lips"), TEXT(""), S, F, TEXT("morph_weight"), TEXT("lips_full"), TEXT("0.7"))},
	     TEXT("lips"),
	     TEXT("0"),
	     {},
	     {},
	     {}},
	    {"a morph on no part",
	     {Row(TEXT("lips"), TEXT(""), S, F, TEXT("morph_weight"), TEXT("lips_full"), TEXT("0.7"))},
	     TEXT("lips"),
	     TEXT("1"),
	     {},
	     {},
	     {TEXT("lips=1.0000 (morph_weight): no part of ") + Def +
	      TEXT(" carries the morph 'lips_full', so it is not drawn")}},
	    {"bipolar on an option",
	     {Row(TEXT("build"), TEXT("big"), S, F, TEXT("morph_weight"), TEXT("build"), TEXT("bipolar"))},
	     TEXT("build"),
	     TEXT("big"),
	     {},
	     {},
	     {TEXT("build=big (morph_weight): the weight 'bipolar' is not one in [-1, 1]")}},
	    {"a number weight beyond one",
	     {Row(TEXT("build"), TEXT(""), S, F, TEXT("Morph_Weight"), TEXT("build_pos"), TEXT(" 1.5 "))},
	     TEXT("build"),
	     TEXT("0.5"),
	     {},
	     {},
	     {TEXT("build=0.5000 (Morph_Weight): '1.5' is neither bipolar nor a weight in [-1, 1]")}},
	    {"a colour on a number",
	     {Row(TEXT("tint"), TEXT(""), S, F, TEXT("material_vector"), TEXT("face/HairTint"), TEXT("#ff0000"))},
	     TEXT("tint"),
	     TEXT("0.5"),
	     {},
	     {},
	     {TEXT("tint=0.5000 (material_vector): '#ff0000' is not a colour #rrggbb[aa]")}},
	    {"eight digits carry the alpha",
	     {Row(TEXT("tint"), TEXT("half"), S, F, TEXT("material_vector"), TEXT("face/HairTint"),
	          TEXT("#FF000080"))},
	     TEXT("tint"),
	     TEXT("half"),
	     {TEXT("part face vector HairTint 1.0000,0.0000,0.0000,0.5020")},
	     {},
	     {}},
	    {"a colour of five digits",
	     {Row(TEXT("tint"), TEXT("odd"), S, F, TEXT("material_vector"), TEXT("face/HairTint"),
	          TEXT("#ff000"))},
	     TEXT("tint"),
	     TEXT("odd"),
	     {},
	     {},
	     {TEXT("tint=odd (material_vector): '#ff000' is not a colour #rrggbb[aa]")}},
	    {"a band of equal ends",
	     {Row(TEXT("height"), TEXT(""), S, F, TEXT("scale_band"), TEXT(""), TEXT("187 - 187"))},
	     TEXT("height"),
	     TEXT("0.1"),
	     {TEXT("scale 1.1000")},
	     {TEXT("scale 1.0000")},
	     {}},
	    {"a band whose second end is smaller",
	     {Row(TEXT("height"), TEXT(""), S, F, TEXT("scale_band"), TEXT(""), TEXT("187-153"))},
	     TEXT("height"),
	     TEXT("0.5"),
	     {},
	     {},
	     {TEXT("height=0.5000 (scale_band): a scale band needs a number and a band like 158-176, and got "
	           "'187-153'")}},
	    {"a band from zero",
	     {Row(TEXT("height"), TEXT(""), S, F, TEXT("scale_band"), TEXT(""), TEXT("0-187"))},
	     TEXT("height"),
	     TEXT("0.5"),
	     {},
	     {},
	     {TEXT("height=0.5000 (scale_band): a scale band needs a number and a band like 158-176, and got "
	           "'0-187'")}},
	    {"a band on an option",
	     {Row(TEXT("height"), TEXT("tall"), S, F, TEXT("scale_band"), TEXT(""), TEXT("153-187"))},
	     TEXT("height"),
	     TEXT("tall"),
	     {},
	     {},
	     {TEXT("height=tall (scale_band): a scale band needs a number and a band like 158-176, and got "
	           "'153-187'")}},
	    {"nothing after the slash",
	     {Row(TEXT("skin"), TEXT("pale"), S, F, TEXT("material_scalar"), TEXT("body/"), TEXT("0.5"))},
	     TEXT("skin"),
	     TEXT("pale"),
	     {},
	     {},
	     {TEXT("skin=pale (material_scalar): the target 'body/' is not <part>/<parameter>")}},
	    {"two slashes keep the rest as the parameter",
	     {Row(TEXT("skin"), TEXT("pale"), S, F, TEXT("texture_set"), TEXT("body/Detail/Low"),
	          TEXT("/Game/Test/T_Pale.T_Pale"))},
	     TEXT("skin"),
	     TEXT("pale"),
	     {TEXT("part body texture Detail/Low /Game/Test/T_Pale.T_Pale")},
	     {},
	     {}},
	    {"a part the definition lacks",
	     {Row(TEXT("skin"), TEXT("pale"), S, F, TEXT("material_scalar"), TEXT("hands/Tone"), TEXT("0.5"))},
	     TEXT("skin"),
	     TEXT("pale"),
	     {},
	     {},
	     {TEXT("skin=pale (material_scalar): ") + Def + TEXT(" has no part 'hands'")}},
	    {"a scalar that is no decimal",
	     {Row(TEXT("skin"), TEXT("pale"), S, F, TEXT("material_scalar"), TEXT("body/Tone"), TEXT("1e2"))},
	     TEXT("skin"),
	     TEXT("pale"),
	     {},
	     {},
	     {TEXT("skin=pale (material_scalar): '1e2' is not a decimal")}},
	    {"a scalar on a number is scaled by it, without a limit",
	     {Row(TEXT("skin"), TEXT(""), S, F, TEXT("material_scalar"), TEXT("body/Tone"), TEXT("-3"))},
	     TEXT("skin"),
	     TEXT("0.5"),
	     {TEXT("part body scalar Tone -1.5000")},
	     {},
	     {}},
	    {"a groom on no part",
	     {Row(TEXT("hair"), TEXT("long"), S, F, TEXT("groom"), TEXT("scalp"),
	          TEXT("/Game/Test/G_Long.G_Long"))},
	     TEXT("hair"),
	     TEXT("long"),
	     {},
	     {},
	     {TEXT("hair=long (groom): ") + Def + TEXT(" has no part 'scalp' to hang a groom on")}},
	    {"a mask without an asset",
	     {Row(TEXT("scar"), TEXT("none"), S, F, TEXT("mask_layer"), TEXT("scar_cheek"), TEXT(""))},
	     TEXT("scar"),
	     TEXT("none"),
	     {},
	     {},
	     {TEXT("scar=none (mask_layer): a mask needs a layer and an asset")}},
	    {"a mask weighed by a clamped number",
	     {Row(TEXT("scar"), TEXT(""), S, F, TEXT("mask_layer"), TEXT("scar_cheek"),
	          TEXT("/Game/Test/T_ScarCheek.T_ScarCheek"))},
	     TEXT("scar"),
	     TEXT("-2"),
	     {TEXT("mask scar_cheek /Game/Test/T_ScarCheek.T_ScarCheek 0.0000")},
	     {},
	     {TEXT("scar -2.0000 is outside 0 to 1 and was clamped to 0.0000")}},
	    {"a face on a part the definition lacks",
	     {Row(TEXT("face_preset"), TEXT("fifth"), S, F, TEXT("face_mesh"), TEXT("head"),
	          TEXT("/Game/Test/SKM_Head.SKM_Head"))},
	     TEXT("face_preset"),
	     TEXT("fifth"),
	     {},
	     {},
	     {TEXT("face_preset=fifth (face_mesh): ") + Def + TEXT(" has no part 'head' to put a face on")}},
	    {"an empty face mesh",
	     {Row(TEXT("face_preset"), TEXT("sixth"), S, F, TEXT("face_mesh"), TEXT(""), TEXT(""))},
	     TEXT("face_preset"),
	     TEXT("sixth"),
	     {},
	     {},
	     {TEXT("face_preset=sixth (face_mesh): ") + Def + TEXT(" has no part 'face' to put a face on")}},
	    {"a voice",
	     {Row(TEXT("voice"), TEXT("low"), S, F, TEXT("audio"), TEXT("ignored"),
	          TEXT("/Game/Test/V_Low.V_Low"))},
	     TEXT("voice"),
	     TEXT("low"),
	     {TEXT("voice /Game/Test/V_Low.V_Low")},
	     {},
	     {}},
	    {"an effect this client does not know",
	     {Row(TEXT("voice"), TEXT("low"), S, F, TEXT("whistle"), TEXT(""), TEXT(""))},
	     TEXT("voice"),
	     TEXT("low"),
	     {},
	     {},
	     {TEXT("voice=low (whistle): the effect 'whistle' is not one this client knows")}},
	    {"two values on one morph: the later in the look's order stands",
	     {Row(TEXT("jaw_a"), TEXT(""), S, F, TEXT("morph_weight"), TEXT("face_jaw_pos"), TEXT("1")),
	      Row(TEXT("jaw_b"), TEXT(""), S, F, TEXT("morph_weight"), TEXT("face_jaw_pos"), TEXT("1"))},
	     TEXT("jaw_b"),
	     TEXT("0.3"),
	     {TEXT("part face morph face_jaw_pos 0.3000")},
	     {},
	     {}},
	};
	for (const FEdge& Edge : Edges)
	{
		// A resolver per case, since the published rows would otherwise carry over.
		FResolver Resolver;
		Resolver.Publish(Edge.Rows);
		// The base plan is resolved with this case's rows, not the reference ones, so the
		// difference below is down to the one added value.
		const TArray<FString> BaseLines = LinesOf(Resolver.Resolve(LookOf({{TEXT("base_body"), F}})));
		FVandrelLook Look = LookOf({{TEXT("base_body"), F}, {Edge.Key, Edge.Value}});
		// A case holds one key and value, and this one needs two that write the same morph. jaw_a
		// is set last and still comes first in the look's order, so jaw_b is applied after it and
		// its 0.3 stands over 0.9.
		if (FString(Edge.Key) == TEXT("jaw_b"))
		{
			Look.SetNumber(TEXT("jaw_a"), 0.9);
		}
		const FVandrelLookPlan Plan = Resolver.Resolve(Look);
		const TArray<FString> Lines = LinesOf(Plan);
		EXPECT_EQ(Str(Without(Lines, BaseLines)), Str(Edge.Added)) << Edge.Name;
		EXPECT_EQ(Str(Without(BaseLines, Lines)), Str(Edge.Removed)) << Edge.Name;
		// The base_body value has no row here, and says so first.
		TArray<FString> Fallbacks = Plan.Fallbacks;
		// An ASSERT, because the next lines read the first element and remove it.
		ASSERT_FALSE(Fallbacks.IsEmpty()) << Edge.Name;
		// base_body sorts ahead of every other key used in these cases, so its sentence is always
		// the first.
		EXPECT_TRUE(Fallbacks[0].StartsWith(TEXT("base_body=feminine has no binding"))) << Edge.Name;
		Fallbacks.RemoveAt(0);
		EXPECT_EQ(Fallbacks, Edge.Fallbacks)
		    << Edge.Name << ": " << Str(FString::Join(Fallbacks, TEXT("; ")));
	}
}

TEST(VandrelLookResolver, TheBodyDefinitionAndTheBareMesh)
{
	const TArray<FVandrelAppearanceBinding> Rows = ReferenceRows();
	// The definition to use is picked before a plan is made, from the look's base, the people and
	// the people's default.
	struct FChoice
	{
		FVandrelLook Look;
		FName People;
		const TCHAR* Default;
		const TCHAR* Chosen;
	};
	// Only the first case finds a row. The default stands for a look without a base, for a people
	// that has no row, and for a base_body that is a number, which "1" becomes in LookOf.
	const FChoice Choices[] = {
	    {LookOf({{TEXT("base_body"), TEXT("feminine")}}), Savfolk, TEXT("/Game/Rigged/savfolk.savfolk"),
	     DefinitionPath},
	    {FVandrelLook(), Savfolk, TEXT("/Game/Rigged/savfolk.savfolk"), TEXT("/Game/Rigged/savfolk.savfolk")},
	    {LookOf({{TEXT("base_body"), TEXT("feminine")}}), FName(TEXT("vandrare")),
	     TEXT("/Game/Rigged/vandrare.vandrare"), TEXT("/Game/Rigged/vandrare.vandrare")},
	    {LookOf({{TEXT("base_body"), TEXT("1")}}), Savfolk, TEXT("/Game/Rigged/savfolk.savfolk"),
	     TEXT("/Game/Rigged/savfolk.savfolk")},
	};
	for (const FChoice& Choice : Choices)
	{
		TArray<FString> Notes;
		EXPECT_EQ(
		    VandrelAppearance::ResolveBodyDefinition(Choice.Look, Rows, Choice.People, Choice.Default, Notes),
		    Choice.Chosen);
		// Falling back to the default because no row matches is quiet here: a note is kept for a
		// row that matches and names nothing.
		EXPECT_TRUE(Notes.IsEmpty());
	}
	// The effect is in capitals and the row is still recognised, which the note proves: an
	// unrecognised row would have left the list empty, as in the cases above.
	TArray<FVandrelAppearanceBinding> Empty = {Row(TEXT("base_body"), TEXT("feminine"), TEXT("savfolk"),
	                                               TEXT("feminine"), TEXT("BODY_DEFINITION"), TEXT(""),
	                                               TEXT(""))};
	TArray<FString> Notes;
	EXPECT_EQ(VandrelAppearance::ResolveBodyDefinition(LookOf({{TEXT("base_body"), TEXT("feminine")}}), Empty,
	                                                   Savfolk, TEXT("/Game/Default.Default"), Notes),
	          TEXT("/Game/Default.Default"));
	EXPECT_EQ(Notes, TArray<FString>(
	                     {TEXT("base_body=feminine: the body_definition row for 'savfolk' names nothing, "
	                           "so the people's default stands")}));

	// A bare mesh is wrapped as a definition with a single part whose role is body, so that it can
	// take the same path as an authored one. The height and the idle animation are passed through.
	const FVandrelBodyDefinitionData Bare = VandrelAppearance::MakeBodyPart(
	    FSoftObjectPath(TEXT("/Game/Characters/Rigged/Reedfolk/savfolk_rigged.savfolk_rigged")), 170.0f, {},
	    TEXT("/Game/Characters/Rigged/Anims/Reedfolk/VN_MM_Idle.VN_MM_Idle"));
	ASSERT_EQ(Bare.Parts.Num(), 1);
	EXPECT_EQ(Bare.Parts[0].Role, FName(TEXT("body")));
	EXPECT_EQ(Bare.HeightCentimetres, 170.0f);
	EXPECT_EQ(Bare.IdleAnimation.ToString(),
	          TEXT("/Game/Characters/Rigged/Anims/Reedfolk/VN_MM_Idle.VN_MM_Idle"));
	// No animation class is given for a bare mesh and its layout version stays at 0. Only the idle
	// animation is set.
	EXPECT_TRUE(Bare.AnimClass.IsNull());
	EXPECT_EQ(Bare.CustomDataLayoutVersion, 0);
}

TEST(VandrelLookResolver, TheCreatorsLookAndTheStoredOneResolveAlike)
{
	// What a creator holds: options and floats in two maps, one option still unchosen. The empty
	// eye_colour is dropped, which is why the stored text below has no such key.
	const FVandrelLook Chosen = VandrelLook::FromChoices(
	    {{TEXT("hair_colour"), TEXT("ash")},
	     {TEXT("base_body"), TEXT("feminine")},
	     {TEXT("face_preset"), TEXT("second")},
	     {TEXT("eye_colour"), TEXT("")}},
	    {{TEXT("face_jaw"), 0.7349f}, {TEXT("height"), 0.25f}, {TEXT("build"), 0.9f}});
	// The same choices as they come back from text: another member order, and doubles where the
	// creator had floats. 0.7349f and 0.7349 differ as numbers and meet again at four decimals.
	FVandrelLook Stored;
	FString Reason;
	ASSERT_TRUE(
	    VandrelLook::Parse(TEXT("{\"height\": 0.25, \"hair_colour\": \"ash\", \"face_preset\": \"second\", "
	                            "\"face_jaw\": 0.7349, \"build\": 0.9, \"base_body\": \"feminine\"}"),
	                       Stored, Reason));
	// Checked ahead of the plans because the plan's text includes the look's: if the documents
	// differed by one character, the hashes could not agree.
	EXPECT_EQ(VandrelLook::Print(Chosen), VandrelLook::Print(Stored));
	// One resolver serves both looks, so people, definition and rows are the same and only the
	// looks could make a difference.
	FResolver Resolver;
	const FVandrelLookPlan FromCreator = Resolver.Resolve(Chosen);
	const FVandrelLookPlan FromStore = Resolver.Resolve(Stored);
	EXPECT_EQ(FromCreator.PlanHash, FromStore.PlanHash);
	// (0.7349 - 0.5) * 2 = 0.4698. A jaw value rounded to two decimals on the way, 0.73, would
	// give 0.4600 instead.
	EXPECT_TRUE(Holds(LinesOf(FromStore), TEXT("part face morph face_jaw_pos 0.4698")));
	// All six values find a row, base_body among them, so agreement is not reached by both looks
	// failing alike.
	EXPECT_TRUE(FromStore.Fallbacks.IsEmpty());
}
