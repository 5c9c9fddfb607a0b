/*
 * Works out what a look draws on a given body and gives it as a plan, without loading assets or
 * touching components. ResolveBodyDefinition runs first, so the caller can load the definition it
 * names. ResolveLookPlan then copies the definition's parts into the plan, picks the rows for a
 * look value with BindingsForValue and lets ApplyBinding send each row to the code for its effect.
 * A value or row that cannot be drawn adds a sentence to Fallbacks and the rest goes on, so one
 * bad row does not stop the look.
 */
#include "VandrelLookResolver.h"

#include "Math/Color.h"
#include "Misc/CString.h"
#include "VandrelBodyAssembler.h"
#include "VandrelLook.h"
#include "VandrelLookDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace
{
const TCHAR* const NoBaseSentence = TEXT("the look names no base_body, and every appearance_bindings row "
                                         "names one (D-152), so all %d of its values draw as %s stands");

// An unset name becomes empty text rather than "None", so Matches finds no row for it.
FString TextOfPeople(FName PeopleId)
{
	return PeopleId.IsNone() ? FString() : PeopleId.ToString();
}

// A row's number: trimmed, an optional sign, digits and at most one point, no
// exponent; a lone sign or point reads 0. Converted to a finite float.
bool ReadDecimal(const FString& Given, float& Out)
{
	// Empty text fails. '1-2' and '1e5' fail at their second character, since a sign counts only
	// at the start and an exponent not at all. A failure leaves Out as it was.
	const FString Text = Given.TrimStartAndEnd();
	if (Text.IsEmpty())
	{
		return false;
	}
	std::string Ascii;
	bool bPoint = false;
	bool bDigit = false;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Unit = Text[Index];
		if ((Unit == TCHAR('+') || Unit == TCHAR('-')) && Index == 0)
		{
		}
		else if (Unit == TCHAR('.') && !bPoint)
		{
			bPoint = true;
		}
		else if (Unit >= TCHAR('0') && Unit <= TCHAR('9'))
		{
			bDigit = true;
		}
		else
		{
			return false;
		}
		Ascii.push_back(static_cast<char>(Unit));
	}
	if (!bDigit)
	{
		Out = 0.0f;
		return true;
	}
	const float Value = std::strtof(Ascii.c_str(), nullptr);
	if (!std::isfinite(Value))
	{
		return false;
	}
	Out = Value;
	return true;
}

int32 HexDigit(TCHAR Unit)
{
	if (Unit >= TCHAR('0') && Unit <= TCHAR('9'))
	{
		return Unit - TCHAR('0');
	}
	if (Unit >= TCHAR('a') && Unit <= TCHAR('f'))
	{
		return Unit - TCHAR('a') + 10;
	}
	if (Unit >= TCHAR('A') && Unit <= TCHAR('F'))
	{
		return Unit - TCHAR('A') + 10;
	}
	return -1;
}

// "#rrggbb" or "#rrggbbaa" (trimmed), decoded from sRGB; alpha is linear.
bool ReadColour(const FString& Given, FLinearColor& Out)
{
	const FString Text = Given.TrimStartAndEnd();
	if ((Text.Len() != 7 && Text.Len() != 9) || Text[0] != TCHAR('#'))
	{
		return false;
	}
	// Alpha starts at 255, so the short form is opaque.
	uint8 Bytes[4] = {0, 0, 0, 255};
	for (int32 Pair = 0; Pair < (Text.Len() - 1) / 2; ++Pair)
	{
		// Pair 1 reads characters 3 and 4: in #ff8000 that is 80, or 8 * 16 + 0 = 128.
		const int32 High = HexDigit(Text[1 + Pair * 2]);
		const int32 Low = HexDigit(Text[2 + Pair * 2]);
		if (High < 0 || Low < 0)
		{
			return false;
		}
		Bytes[Pair] = static_cast<uint8>(High * 16 + Low);
	}
	Out = FLinearColor(FColor(Bytes[0], Bytes[1], Bytes[2], Bytes[3]));
	return true;
}

// The pointer reaches into Plan.Parts and is good only until parts are added; ResolveLookPlan adds
// them all before it applies a row.
FVandrelLookPlanPart* FindPlanPart(FVandrelLookPlan& Plan, FName Role)
{
	for (FVandrelLookPlanPart& Part : Plan.Parts)
	{
		if (Part.Role == Role)
		{
			return &Part;
		}
	}
	return nullptr;
}

bool IsEffect(const FString& Effect, const TCHAR* Word)
{
	return Effect.Equals(Word, ESearchCase::IgnoreCase);
}

// The three material effects: the part and parameter named by "<part>/<parameter>".
void ApplyMaterial(FVandrelLookPlan& Plan, const FVandrelLookValue& Value,
                   const FVandrelAppearanceBinding& Row, const FString& Label)
{
	// Splits at the first slash, so 'body/skin/tint' means part body and parameter skin/tint.
	const int32 Slash = Row.Target.Find(TEXT("/"), ESearchCase::CaseSensitive);
	const FString PartName = Slash == INDEX_NONE ? FString() : Row.Target.Left(Slash);
	const FString Parameter = Slash == INDEX_NONE ? FString() : Row.Target.Mid(Slash + 1);
	if (PartName.IsEmpty() || Parameter.IsEmpty())
	{
		Plan.Fallbacks.Add(
		    FString::Printf(TEXT("%s: the target '%s' is not <part>/<parameter>"), *Label, *Row.Target));
		return;
	}
	FVandrelLookPlanPart* Part = FindPlanPart(Plan, FName(PartName));
	if (Part == nullptr)
	{
		Plan.Fallbacks.Add(
		    FString::Printf(TEXT("%s: %s has no part '%s'"), *Label, *Plan.DefinitionPath, *PartName));
		return;
	}
	if (IsEffect(Row.Effect, TEXT("texture_set")))
	{
		Part->Textures.Add(FName(Parameter), Row.Value);
		return;
	}
	if (IsEffect(Row.Effect, TEXT("material_scalar")))
	{
		float Scalar = 0.0f;
		if (!ReadDecimal(Row.Value, Scalar))
		{
			Plan.Fallbacks.Add(FString::Printf(TEXT("%s: '%s' is not a decimal"), *Label, *Row.Value));
			return;
		}
		// A number scales the row's value: 0.8 with a slider at 0.5 gives 0.4. An option uses the
		// row's value as it stands.
		if (Value.bNumber)
		{
			Scalar *= VandrelAppearance::ClampUnit(Value, Plan.Fallbacks);
		}
		Part->Scalars.Add(FName(Parameter), Scalar);
		return;
	}
	// Only material_vector is left here, since ApplyBinding sends three effects and two have
	// returned. A number cannot choose a colour, so it is noted as a fallback.
	FLinearColor Colour;
	if (Value.bNumber || !ReadColour(Row.Value, Colour))
	{
		Plan.Fallbacks.Add(FString::Printf(TEXT("%s: '%s' is not a colour #rrggbb[aa]"), *Label, *Row.Value));
		return;
	}
	Part->Vectors.Add(FName(Parameter), Colour);
}

void ApplyMorphWeight(FVandrelLookPlan& Plan, const FVandrelBodyDefinitionData& Definition,
                      const FVandrelLookValue& Value, const FVandrelAppearanceBinding& Row,
                      const FString& Label)
{
	float Weight = 0.0f;
	if (!Value.bNumber)
	{
		if (!ReadDecimal(Row.Value, Weight) || std::fabs(Weight) > 1.0f)
		{
			Plan.Fallbacks.Add(
			    FString::Printf(TEXT("%s: the weight '%s' is not one in [-1, 1]"), *Label, *Row.Value));
			return;
		}
		VandrelAppearance::FindMorphPart(Plan, Definition, FName(Row.Target), Weight, Label);
		return;
	}
	const float Unit = VandrelAppearance::ClampUnit(Value, Plan.Fallbacks);
	const FString Trimmed = Row.Value.TrimStartAndEnd();
	// The row's target becomes two morphs, with _neg and _pos added. At 0.25 the first gets (0.5 -
	// 0.25) * 2 = 0.5, and the second comes to -0.5 and is raised to 0.
	if (Trimmed.Equals(TEXT("bipolar"), ESearchCase::IgnoreCase))
	{
		// 0 draws the whole negative morph, 0.5 neither, 1 the whole positive one.
		VandrelAppearance::FindMorphPart(Plan, Definition, FName(Row.Target + TEXT("_neg")),
		                                 std::max(0.0f, (0.5f - Unit) * 2.0f), Label);
		VandrelAppearance::FindMorphPart(Plan, Definition, FName(Row.Target + TEXT("_pos")),
		                                 std::max(0.0f, 2.0f * Unit - 1.0f), Label);
		return;
	}
	if (!ReadDecimal(Trimmed, Weight) || std::fabs(Weight) > 1.0f)
	{
		Plan.Fallbacks.Add(
		    FString::Printf(TEXT("%s: '%s' is neither bipolar nor a weight in [-1, 1]"), *Label, *Trimmed));
		return;
	}
	// A row weight of 0.6 with a slider at 0.5 gives 0.3.
	VandrelAppearance::FindMorphPart(Plan, Definition, FName(Row.Target), Weight * Unit, Label);
}

void ApplyScaleBand(FVandrelLookPlan& Plan, const FVandrelBodyDefinitionData& Definition,
                    const FVandrelLookValue& Value, const FVandrelAppearanceBinding& Row,
                    const FString& Label)
{
	// The band splits at the first dash, so a leading minus leaves an empty lower end, which fails
	// to read. Low must be above 0 and High no smaller than Low.
	const int32 Dash = Row.Value.Find(TEXT("-"), ESearchCase::CaseSensitive);
	float Low = 0.0f;
	float High = 0.0f;
	if (!Value.bNumber || Dash == INDEX_NONE || !ReadDecimal(Row.Value.Left(Dash), Low) ||
	    !ReadDecimal(Row.Value.Mid(Dash + 1), High) || High < Low || Low <= 0.0f)
	{
		Plan.Fallbacks.Add(
		    FString::Printf(TEXT("%s: a scale band needs a number and a band like 158-176, and got '%s'"),
		                    *Label, *Row.Value));
		return;
	}
	if (Definition.HeightCentimetres <= 0.0f)
	{
		Plan.Fallbacks.Add(
		    FString::Printf(TEXT("%s: %s has no standing height to scale from, so it stands at its own"),
		                    *Label, *Plan.DefinitionPath));
		return;
	}
	const float Unit = VandrelAppearance::ClampUnit(Value, Plan.Fallbacks);
	// For 158-176 and a slider at 0.5 the wanted height is 0.5 * 18 + 158 = 167; on a body 180
	// tall the scale is about 0.928.
	Plan.Scale = (Unit * (High - Low) + Low) / Definition.HeightCentimetres;
}
} // namespace

namespace VandrelAppearance
{
// Brings a slider number into 0 to 1 and adds a note when that changed it: 1.2500 gives 1 and a
// note. Text values read as 0.
float ClampUnit(const FVandrelLookValue& Value, TArray<FString>& Fallbacks)
{
	const float Given = Value.bNumber ? static_cast<float>(FCString::Strtod(*Value.Text, nullptr)) : 0.0f;
	const float Clamped = std::max(std::min(Given, 1.0f), 0.0f);
	if (std::fabs(Given - Clamped) > 1e-8f)
	{
		Fallbacks.Add(FString::Printf(TEXT("%s %s is outside 0 to 1 and was clamped to %s"), *Value.Key,
		                              *Value.Text, *VandrelLook::PrintNumber(Clamped)));
	}
	return Clamped;
}

// Puts the weight on each part whose definition lists the morph, so parts that share a morph move
// together.
void FindMorphPart(FVandrelLookPlan& Plan, const FVandrelBodyDefinitionData& Definition, FName Morph,
                   float Weight, const FString& Label)
{
	// Zero returns before the search, so a bipolar slider at 0.5 leaves no note about a missing
	// morph.
	if (std::fabs(Weight) <= 1e-8f)
	{
		return;
	}
	bool bCarried = false;
	// Plan parts and definition parts pair up by index, because ResolveLookPlan copies them one
	// for one in order; the morph names are read from the definition.
	const int32 Count = std::min(Plan.Parts.Num(), Definition.Parts.Num());
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Definition.Parts[Index].MorphNames.Contains(Morph))
		{
			Plan.Parts[Index].Morphs.Add(Morph, std::max(-1.0f, std::min(Weight, 1.0f)));
			bCarried = true;
		}
	}
	if (!bCarried)
	{
		Plan.Fallbacks.Add(
		    FString::Printf(TEXT("%s: no part of %s carries the morph '%s', so it is not drawn"), *Label,
		                    *Plan.DefinitionPath, *Morph.ToString()));
	}
}

// Returns pointers into Rows, which must outlive the result and not change meanwhile. A number
// takes rows without an option id; text takes rows whose option id equals it.
TArray<const FVandrelAppearanceBinding*> BindingsForValue(const TArray<FVandrelAppearanceBinding>& Rows,
                                                          const FVandrelLookValue& Value,
                                                          const FString& People, const FString& Base)
{
	TArray<const FVandrelAppearanceBinding*> Selected;
	for (const FVandrelAppearanceBinding& Row : Rows)
	{
		const bool bOption = Value.bNumber ? Row.OptionId.IsEmpty()
		                                   : Row.OptionId.Equals(Value.Text, ESearchCase::CaseSensitive);
		if (bOption && Row.TraitId.Equals(Value.Key, ESearchCase::CaseSensitive) && Row.Matches(People, Base))
		{
			Selected.Add(&Row);
		}
	}
	return Selected;
}

void ApplyBinding(FVandrelLookPlan& Plan, const FVandrelBodyDefinitionData& Definition,
                  const FVandrelLookValue& Value, const FVandrelAppearanceBinding& Row)
{
	const FString Label = FString::Printf(TEXT("%s=%s (%s)"), *Value.Key, *Value.Text, *Row.Effect);
	// ResolveBodyDefinition deals with these rows. They are skipped without a note, yet still
	// count as a binding for the value.
	if (IsEffect(Row.Effect, TEXT("body_definition")))
	{
		return;
	}
	if (IsEffect(Row.Effect, TEXT("morph_weight")))
	{
		ApplyMorphWeight(Plan, Definition, Value, Row, Label);
	}
	else if (IsEffect(Row.Effect, TEXT("scale_band")))
	{
		ApplyScaleBand(Plan, Definition, Value, Row, Label);
	}
	else if (IsEffect(Row.Effect, TEXT("material_scalar")) || IsEffect(Row.Effect, TEXT("material_vector")) ||
	         IsEffect(Row.Effect, TEXT("texture_set")))
	{
		ApplyMaterial(Plan, Value, Row, Label);
	}
	else if (IsEffect(Row.Effect, TEXT("groom")))
	{
		if (FVandrelLookPlanPart* Part = FindPlanPart(Plan, FName(Row.Target)))
		{
			Part->Groom = Row.Value;
		}
		else
		{
			Plan.Fallbacks.Add(FString::Printf(TEXT("%s: %s has no part '%s' to hang a groom on"), *Label,
			                                   *Plan.DefinitionPath, *Row.Target));
		}
	}
	else if (IsEffect(Row.Effect, TEXT("mask_layer")))
	{
		if (Row.Target.IsEmpty() || Row.Value.IsEmpty())
		{
			Plan.Fallbacks.Add(FString::Printf(TEXT("%s: a mask needs a layer and an asset"), *Label));
			return;
		}
		// An option draws the mask in full, a number by its clamped strength. Both maps use the
		// layer as key, and ToText pairs them by it.
		const float Weight = Value.bNumber ? ClampUnit(Value, Plan.Fallbacks) : 1.0f;
		Plan.MaskWeights.Add(Row.Target, Weight);
		Plan.MaskAssets.Add(Row.Target, Row.Value);
	}
	else if (IsEffect(Row.Effect, TEXT("face_mesh")))
	{
		const FString PartName = Row.Target.IsEmpty() ? FString(TEXT("face")) : Row.Target;
		FVandrelLookPlanPart* Part = FindPlanPart(Plan, FName(PartName));
		// An empty mesh value is noted like a missing part, so it does not blank the mesh the
		// definition gave.
		if (Part != nullptr && !Row.Value.IsEmpty())
		{
			Part->Mesh = Row.Value;
		}
		else
		{
			Plan.Fallbacks.Add(FString::Printf(TEXT("%s: %s has no part '%s' to put a face on"), *Label,
			                                   *Plan.DefinitionPath, *PartName));
		}
	}
	else if (IsEffect(Row.Effect, TEXT("audio")))
	{
		Plan.Voice = Row.Value;
	}
	else
	{
		Plan.Fallbacks.Add(
		    FString::Printf(TEXT("%s: the effect '%s' is not one this client knows"), *Label, *Row.Effect));
	}
}

// Returns a hashed plan on both paths; bValid stays false when there is no definition or it has no
// part. Request.Definition is only read during the call.
FVandrelLookPlan ResolveLookPlan(const FVandrelLook& Look, const FVandrelLookPlanRequest& Request)
{
	FVandrelLookPlan Plan;
	Plan.PeopleId = Request.PeopleId;
	Plan.DefinitionPath = Request.DefinitionPath;
	Plan.ContentVersion = Request.CatalogueVersion;
	Plan.LookText = VandrelLook::Print(Look);
	Plan.Revision = Look.Revision;
	Plan.Fallbacks = Request.Fallbacks;
	if (const FVandrelLookValue* BaseValue = Look.FindValue(TEXT("base_body")))
	{
		Plan.Base = BaseValue->Text;
	}

	const FVandrelBodyDefinitionData* Definition = Request.Definition;
	if (Definition == nullptr || Definition->Parts.IsEmpty())
	{
		Plan.Fallbacks.Add(TEXT("there is no definition to dress, so nothing is"));
		Plan.PlanHash = Plan.ComputeHash();
		return Plan;
	}
	Plan.bValid = true;
	Plan.IdleAnimation = Definition->IdleAnimation.ToString();
	Plan.AnimClass = Definition->AnimClass.ToString();
	for (const FVandrelBodyPartDefinition& DefinitionPart : Definition->Parts)
	{
		FVandrelLookPlanPart Part;
		Part.Role = DefinitionPart.Role;
		Part.Mesh = DefinitionPart.Mesh.ToString();
		Plan.Parts.Add(std::move(Part));
	}

	const FString People = TextOfPeople(Request.PeopleId);
	const int32 Count = Look.Values.Num();
	const TArray<FVandrelAppearanceBinding>& Rows = Request.Bindings;
	// Looks for one row for this people and base first; without this test each value would add its
	// own sentence for the same reason.
	const bool bAnyRow = Rows.ContainsByPredicate([&](const FVandrelAppearanceBinding& Row)
	                                              { return Row.Matches(People, Plan.Base); });
	// One sentence stands for the whole look when nothing of it can be drawn.
	if (Request.BindingsLookup != EVandrelBindingsLookup::Published)
	{
		// An empty look has nothing that could fail to draw, so it adds no sentence.
		if (Count > 0)
		{
			Plan.Fallbacks.Add(FString::Printf(TEXT("no appearance_bindings are published%s, so all %d of "
			                                        "the look's values draw as %s stands"),
			                                   Request.BindingsLookup == EVandrelBindingsLookup::NoCatalogue
			                                       ? TEXT(" (no catalogue)")
			                                       : TEXT(""),
			                                   Count, *Request.DefinitionPath));
		}
	}
	else if (Plan.Base.IsEmpty())
	{
		if (Count > 0)
		{
			Plan.Fallbacks.Add(FString::Printf(NoBaseSentence, Count, *Request.DefinitionPath));
		}
	}
	else if (!bAnyRow)
	{
		if (Count > 0)
		{
			Plan.Fallbacks.Add(
			    FString::Printf(TEXT("no appearance_bindings row is published for people '%s' on "
			                         "base '%s', so all %d of the look's values draw as %s stands"),
			                    *People, *Plan.Base, Count, *Request.DefinitionPath));
		}
	}
	else
	{
		// Values run in key order and rows in their given order, so when two set the same
		// parameter the later one stays.
		for (const FVandrelLookValue& Value : Look.Values)
		{
			const TArray<const FVandrelAppearanceBinding*> Selected =
			    BindingsForValue(Rows, Value, People, Plan.Base);
			if (Selected.IsEmpty())
			{
				Plan.Fallbacks.Add(FString::Printf(
				    TEXT("%s=%s has no binding for people '%s'%s; drawn as %s stands"), *Value.Key,
				    *Value.Text, *People, *FString::Printf(TEXT(" on base '%s'"), *Plan.Base),
				    *Request.DefinitionPath));
				continue;
			}
			for (const FVandrelAppearanceBinding* Row : Selected)
			{
				ApplyBinding(Plan, *Definition, Value, *Row);
			}
		}
	}
	// Hashed last, since the bindings change the text that the hash covers.
	Plan.PlanHash = Plan.ComputeHash();
	return Plan;
}

// The first body_definition row for the look's base_body decides. Without a base, with a numeric
// one or with no such row, the default path stands and no note is added; a row with an empty value
// gives the default and a note.
FString ResolveBodyDefinition(const FVandrelLook& Look, const TArray<FVandrelAppearanceBinding>& Rows,
                              FName PeopleId, const FString& DefaultPath, TArray<FString>& Fallbacks)
{
	const FVandrelLookValue* BaseValue = Look.FindValue(TEXT("base_body"));
	if (BaseValue == nullptr || BaseValue->bNumber)
	{
		return DefaultPath;
	}
	const FString People = TextOfPeople(PeopleId);
	for (const FVandrelAppearanceBinding* Row : BindingsForValue(Rows, *BaseValue, People, BaseValue->Text))
	{
		if (!IsEffect(Row->Effect, TEXT("body_definition")))
		{
			continue;
		}
		if (!Row->Value.IsEmpty())
		{
			return Row->Value;
		}
		Fallbacks.Add(FString::Printf(TEXT("base_body=%s: the body_definition row for '%s' names nothing, so "
		                                   "the people's default stands"),
		                              *BaseValue->Text, *People));
		return DefaultPath;
	}
	return DefaultPath;
}

// Wraps a lone mesh as a definition with a single part named body, so LoadDefinition can give the
// same kind of result for a mesh as for a definition asset.
FVandrelBodyDefinitionData MakeBodyPart(const FSoftObjectPath& Mesh, float HeightCentimetres,
                                        const TArray<FName>& MorphNames, const FString& IdleAnimationPath)
{
	FVandrelBodyDefinitionData Definition;
	FVandrelBodyPartDefinition Part;
	Part.Role = FName(TEXT("body"));
	Part.Mesh = Mesh;
	Part.MorphNames = MorphNames;
	Definition.Parts.Add(Part);
	Definition.IdleAnimation = FSoftObjectPath(IdleAnimationPath);
	Definition.HeightCentimetres = HeightCentimetres;
	return Definition;
}
} // namespace VandrelAppearance
