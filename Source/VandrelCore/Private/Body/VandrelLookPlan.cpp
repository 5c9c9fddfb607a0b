/*
 * Writes a look plan as sorted lines of text and hashes them, so that two plans can be compared by
 * one value. ComputeHash calls ToText, and ToText leaves out PlanHash and Fallbacks, so storing
 * the hash or adding notes does not change it. DressFromLook compares this hash with the worn
 * plan's to avoid applying the same plan twice.
 */
#include "VandrelLookPlan.h"

#include "Misc/SecureHash.h"
#include "VandrelLookDocument.h"

#include <cmath>
#include <string>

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
	// The content version and the look's revision count too: when either changes, so does the
	// hash, even if the drawn parts are the same.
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
		// Each line names the part's role, since sorting mixes the lines of all parts.
		const FString Prefix = TEXT("part ") + Part.Role.ToString() + TEXT(" ");
		Lines.Add(Prefix + TEXT("mesh ") + OrDash(Part.Mesh));
		if (!Part.Groom.IsEmpty())
		{
			Lines.Add(Prefix + TEXT("groom ") + Part.Groom);
		}
		for (const auto& [Morph, Weight] : Part.Morphs)
		{
			// Weights of practically zero draw nothing and are left out, so they hash like a morph
			// that was not set.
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
	// Sorting removes the order of insertion and of map iteration, which could otherwise give
	// equal plans different hashes.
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
	// SHA-1 over the UTF-8 bytes, written as lower-case hex digits.
	const std::string Utf8 = ToText().ToUtf8();
	return FSHA1::HashBuffer(Utf8.data(), Utf8.size()).ToLowerString();
}
