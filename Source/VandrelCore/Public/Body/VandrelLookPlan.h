#pragma once

// What one look comes to on one body: which definition is dressed, which mesh
// each part wears with its morphs and material parameters, the masks, voice,
// scale and idle animation. Every plan has one sorted text form; the SHA-1 of
// that text is the plan hash, which identifies what is worn.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "UObject/NameTypes.h"
#include "VandrelBodyCatalogue.h"

struct FVandrelBodyDefinitionData;
struct FVandrelLook;

struct FVandrelLookPlanPart
{
	FName Role;
	FString Mesh;
	FString Groom; // empty for none
	TMap<FName, float> Morphs;
	TMap<FName, float> Scalars;
	TMap<FName, FLinearColor> Vectors;
	TMap<FName, FString> Textures;
};

struct FVandrelLookPlan
{
	bool bValid = false; // a body definition was dressed
	FString DefinitionPath;
	FName PeopleId;
	FString Base; // the look's base_body option id
	TArray<FVandrelLookPlanPart> Parts;
	float Scale = 1.0f;
	FString IdleAnimation;
	FString AnimClass;
	TMap<FString, float> MaskWeights;
	TMap<FString, FString> MaskAssets;
	FString Voice;
	FString LookText; // the look's document
	int32 Revision = 0;
	int32 ContentVersion = 0;
	// One sentence for each thing drawn otherwise than the look asked; not part
	// of the text form.
	TArray<FString> Fallbacks;
	// 40 lower-case hexadecimal digits, or empty while the plan is being filled.
	FString PlanHash;

	// One line per fact, sorted by UTF-16 code unit, each ended by a line feed.
	FString ToText() const;
	// The SHA-1 of ToText's UTF-8 bytes in 40 lower-case hexadecimal digits.
	FString ComputeHash() const;
};

// What the resolver is given besides the look. Definition is not owned.
struct FVandrelLookPlanRequest
{
	FName PeopleId;
	FString DefinitionPath;
	const FVandrelBodyDefinitionData* Definition = nullptr;
	TArray<FVandrelAppearanceBinding> Bindings;
	EVandrelBindingsLookup BindingsLookup = EVandrelBindingsLookup::NoCatalogue;
	int32 CatalogueVersion = 0;
	TArray<FString> Fallbacks;
};

namespace VandrelAppearance
{
// The plan of Look on the request's definition, hashed last. Binding rows
// choose the definition (ResolveBodyDefinition); their drawing effects on
// morphs, materials, masks and scale are not applied by this resolver, so a
// plan wears each part as its definition stands.
FVandrelLookPlan ResolveLookPlan(const FVandrelLook& Look, const FVandrelLookPlanRequest& Request);

// The definition path the look's base body asks for through a body_definition
// row, else DefaultPath; may append one sentence to Fallbacks.
FString ResolveBodyDefinition(const FVandrelLook& Look, const TArray<FVandrelAppearanceBinding>& Rows,
                              FName PeopleId, const FString& DefaultPath, TArray<FString>& Fallbacks);

// A one-part definition wrapping a bare mesh, role "body".
FVandrelBodyDefinitionData MakeBodyPart(const FSoftObjectPath& Mesh, float HeightCentimetres,
                                        const TArray<FName>& MorphNames, const FString& IdleAnimationPath);
} // namespace VandrelAppearance
