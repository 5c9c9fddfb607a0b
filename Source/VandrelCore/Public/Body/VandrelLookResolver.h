#pragma once

// The resolution of a look into a look plan for one body: the published
// appearance binding rows translate each trait value into drawing instructions
// (morph weights, material parameters, grooms, masks, a face mesh, a voice, a
// scale) on the people's body definition. It holds no state, logs nothing and
// never fails: whatever cannot be drawn as asked is drawn as the definition
// stands, and one sentence saying so joins the plan's fallbacks. The creator's
// stage and the world resolve through the same functions, so one look draws
// alike everywhere. Game thread only.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelLookPlan.h"

struct FSoftObjectPath;
struct FVandrelBodyDefinitionData;
struct FVandrelLook;
struct FVandrelLookValue;

// What the resolver is given besides the look. Definition is not owned and
// must stay alive for the call.
struct FVandrelLookPlanRequest
{
	FName PeopleId;
	FString DefinitionPath;
	const FVandrelBodyDefinitionData* Definition = nullptr;
	TArray<FVandrelAppearanceBinding> Bindings;
	EVandrelBindingsLookup BindingsLookup = EVandrelBindingsLookup::NoCatalogue;
	int32 CatalogueVersion = 0;
	// Notes recorded before resolution; the plan's first fallbacks.
	TArray<FString> Fallbacks;
};

namespace VandrelAppearance
{
// The plan of Look on the request's definition, hashed last.
FVandrelLookPlan ResolveLookPlan(const FVandrelLook& Look, const FVandrelLookPlanRequest& Request);

// The definition path the look's base body asks for through a body_definition
// row, else DefaultPath; may append one sentence to Fallbacks.
FString ResolveBodyDefinition(const FVandrelLook& Look, const TArray<FVandrelAppearanceBinding>& Rows,
                              FName PeopleId, const FString& DefaultPath, TArray<FString>& Fallbacks);

// The rows, in order, that apply to one look value for the people and base: an
// option selects the rows naming it, a number the rows naming no option.
TArray<const FVandrelAppearanceBinding*> BindingsForValue(const TArray<FVandrelAppearanceBinding>& Rows,
                                                          const FVandrelLookValue& Value,
                                                          const FString& People, const FString& Base);

// Applies one row's effect to the plan, or records why it could not.
void ApplyBinding(FVandrelLookPlan& Plan, const FVandrelBodyDefinitionData& Definition,
                  const FVandrelLookValue& Value, const FVandrelAppearanceBinding& Row);

// Writes the weight (clamped to [-1, 1]) into every part whose definition part
// carries the morph; a weight within 1e-8 of zero writes and records nothing.
void FindMorphPart(FVandrelLookPlan& Plan, const FVandrelBodyDefinitionData& Definition, FName Morph,
                   float Weight, const FString& Label);

// The look value as a number in [0, 1] (an option reads 0); a clamped value
// records a sentence.
float ClampUnit(const FVandrelLookValue& Value, TArray<FString>& Fallbacks);

// A one-part definition wrapping a bare mesh, role "body".
FVandrelBodyDefinitionData MakeBodyPart(const FSoftObjectPath& Mesh, float HeightCentimetres,
                                        const TArray<FName>& MorphNames, const FString& IdleAnimationPath);
} // namespace VandrelAppearance
