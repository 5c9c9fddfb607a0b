#include "VandrelLookPlan.h"

#include "Misc/SecureHash.h"
#include "VandrelBodyAssembler.h"
#include "VandrelLook.h"
#include "VandrelLookDocument.h"

#include <cmath>
#include <string>
#include <utility>

namespace
{
FString OrDash(const FString& Text)
{
	return Text.IsEmpty() ? FString(TEXT("-")) : Text;
}

FString Number(float Value)
{
	return VandrelLook::PrintNumber(static_cast<double>(Value));
}

// Ordinal order of UTF-16 code units, case-sensitive; a prefix sorts first.
bool OrdinalLess(const FString& A, const FString& B)
{
	const int32 Shared = A.Len() < B.Len() ? A.Len() : B.Len();
	for (int32 Index = 0; Index < Shared; ++Index)
	{
		if (A[Index] != B[Index])
		{
			return static_cast<uint16>(A[Index]) < static_cast<uint16>(B[Index]);
		}
	}
	return A.Len() < B.Len();
}
} // namespace

FString FVandrelLookPlan::ToText() const
{
	TArray<FString> Lines;
	Lines.Add(TEXT("anim class ") + OrDash(AnimClass));
	Lines.Add(TEXT("anim idle ") + OrDash(IdleAnimation));
	Lines.Add(TEXT("base ") + OrDash(Base));
	Lines.Add(FString::Printf(TEXT("content %d"), ContentVersion));
	Lines.Add(TEXT("definition ") + OrDash(DefinitionPath));
	Lines.Add(TEXT("look ") + LookText);
	Lines.Add(TEXT("people ") + (PeopleId.IsNone() ? FString(TEXT("-")) : PeopleId.ToString()));
	Lines.Add(FString::Printf(TEXT("revision %d"), Revision));
	Lines.Add(TEXT("scale ") + Number(Scale));
	Lines.Add(FString::Printf(TEXT("valid %d"), bValid ? 1 : 0));
	for (const auto& [Layer, Weight] : MaskWeights)
	{
		const FString* Asset = MaskAssets.Find(Layer);
		Lines.Add(FString::Printf(TEXT("mask %s %s %s"), *Layer, Asset != nullptr ? **Asset : TEXT("-"),
		                          *Number(Weight)));
	}
	if (!Voice.IsEmpty())
	{
		Lines.Add(TEXT("voice ") + Voice);
	}
	for (const FVandrelLookPlanPart& Part : Parts)
	{
		const FString Prefix = TEXT("part ") + Part.Role.ToString() + TEXT(" ");
		Lines.Add(Prefix + TEXT("mesh ") + OrDash(Part.Mesh));
		if (!Part.Groom.IsEmpty())
		{
			Lines.Add(Prefix + TEXT("groom ") + Part.Groom);
		}
		for (const auto& [Morph, Weight] : Part.Morphs)
		{
			if (std::fabs(Weight) > 1e-8f)
			{
				Lines.Add(Prefix + TEXT("morph ") + Morph.ToString() + TEXT(" ") + Number(Weight));
			}
		}
		for (const auto& [Parameter, Value] : Part.Scalars)
		{
			Lines.Add(Prefix + TEXT("scalar ") + Parameter.ToString() + TEXT(" ") + Number(Value));
		}
		for (const auto& [Parameter, Colour] : Part.Vectors)
		{
			Lines.Add(Prefix + TEXT("vector ") + Parameter.ToString() + TEXT(" ") +
			          FString::Printf(TEXT("%s,%s,%s,%s"), *Number(Colour.R), *Number(Colour.G),
			                          *Number(Colour.B), *Number(Colour.A)));
		}
		for (const auto& [Parameter, Texture] : Part.Textures)
		{
			Lines.Add(Prefix + TEXT("texture ") + Parameter.ToString() + TEXT(" ") + Texture);
		}
	}
	Lines.StableSort(OrdinalLess);
	FString Text;
	for (const FString& Line : Lines)
	{
		Text += Line;
		Text += TEXT("\n");
	}
	return Text;
}

FString FVandrelLookPlan::ComputeHash() const
{
	const std::string Utf8 = ToText().ToUtf8();
	return FSHA1::HashBuffer(Utf8.data(), Utf8.size()).ToLowerString();
}

namespace VandrelAppearance
{
FVandrelLookPlan ResolveLookPlan(const FVandrelLook& Look, const FVandrelLookPlanRequest& Request)
{
	FVandrelLookPlan Plan;
	Plan.DefinitionPath = Request.DefinitionPath;
	Plan.PeopleId = Request.PeopleId;
	if (const FVandrelLookValue* BaseValue = Look.FindValue(TEXT("base_body"));
	    BaseValue != nullptr && !BaseValue->bNumber)
	{
		Plan.Base = BaseValue->Text;
	}
	Plan.LookText = VandrelLook::Print(Look);
	Plan.Revision = Look.Revision;
	Plan.ContentVersion = Request.CatalogueVersion;
	Plan.Fallbacks = Request.Fallbacks;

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

	if (!Look.Values.IsEmpty())
	{
		const int32 Count = Look.Values.Num();
		if (Request.BindingsLookup != EVandrelBindingsLookup::Published)
		{
			Plan.Fallbacks.Add(FString::Printf(TEXT("no appearance_bindings are published%s, so all %d of "
			                                        "the look's values draw as %s stands"),
			                                   Request.BindingsLookup == EVandrelBindingsLookup::NoCatalogue
			                                       ? TEXT(" (no catalogue)")
			                                       : TEXT(""),
			                                   Count, *Request.DefinitionPath));
		}
		else if (Plan.Base.IsEmpty())
		{
			Plan.Fallbacks.Add(
			    FString::Printf(TEXT("the look names no base_body, and every appearance_bindings "
			                         "row names one (D-152), so all %d of its values draw as %s "
			                         "stands"),
			                    Count, *Request.DefinitionPath));
		}
		else if (Request.Bindings.IsEmpty())
		{
			Plan.Fallbacks.Add(
			    FString::Printf(TEXT("no appearance_bindings row is published for people '%s' on "
			                         "base '%s', so all %d of the look's values draw as %s stands"),
			                    Request.PeopleId.IsNone() ? TEXT("") : *Request.PeopleId.ToString(),
			                    *Plan.Base, Count, *Request.DefinitionPath));
		}
	}
	Plan.PlanHash = Plan.ComputeHash();
	return Plan;
}

FString ResolveBodyDefinition(const FVandrelLook& Look, const TArray<FVandrelAppearanceBinding>& Rows,
                              FName PeopleId, const FString& DefaultPath, TArray<FString>& Fallbacks)
{
	const FVandrelLookValue* BaseValue = Look.FindValue(TEXT("base_body"));
	if (BaseValue == nullptr || BaseValue->bNumber)
	{
		return DefaultPath;
	}
	const FString People = PeopleId.IsNone() ? FString() : PeopleId.ToString();
	const FString& Base = BaseValue->Text;
	for (const FVandrelAppearanceBinding& Row : Rows)
	{
		const bool bForBase = Row.TraitId.Equals(TEXT("base_body"), ESearchCase::CaseSensitive) &&
		                      Row.OptionId.Equals(Base, ESearchCase::CaseSensitive) &&
		                      Row.Matches(People, Base);
		if (!bForBase || !Row.Effect.Equals(TEXT("body_definition"), ESearchCase::IgnoreCase))
		{
			continue;
		}
		if (!Row.Value.IsEmpty())
		{
			return Row.Value;
		}
		Fallbacks.Add(FString::Printf(TEXT("base_body=%s: the body_definition row for '%s' names nothing, so "
		                                   "the people's default stands"),
		                              *Base, *People));
		return DefaultPath;
	}
	return DefaultPath;
}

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
