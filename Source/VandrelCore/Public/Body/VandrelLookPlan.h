#pragma once

// What one look comes to on one body: which definition is dressed, which mesh
// each part wears with its morphs and material parameters, the masks, voice,
// scale and idle animation. Every plan has one sorted text form; the SHA-1 of
// that text is the plan hash, which identifies what is worn. Names print as
// they were written (see FName), so the text depends on the content alone and
// compares between machines.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "UObject/NameTypes.h"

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
