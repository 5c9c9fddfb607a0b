#pragma once

// The seam between the look model and the code that draws bodies. The body
// assembler dresses a body component from a look plan; its implementation
// lives in a client-only module that this one never names, and is found at run
// time among the loaded classes. A dedicated zone server loads none and draws
// no bodies. A body definition describes one body: its parts, idle animation,
// animation class and standing height. Game thread only.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/DataAsset.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"

class UClass;
class UVandrelBodyComponent;
struct FVandrelLookPlan;

struct FVandrelBodyPartDefinition
{
	FName Role;               // such as "body" or "face"
	FSoftObjectPath Mesh;     // the part's skeletal mesh
	TArray<FName> MorphNames; // the morph targets the part's mesh carries

	VANDREL_RECORD(FVandrelBodyPartDefinition, Role, Mesh, MorphNames);
};

struct FVandrelBodyDefinitionData
{
	// In order; a definition without parts dresses nothing.
	TArray<FVandrelBodyPartDefinition> Parts;
	FSoftObjectPath IdleAnimation;
	FSoftClassPath AnimClass;
	// The standing height the scale bands scale from.
	float HeightCentimetres = 0.f;
	// Kept with the definition; not read while dressing.
	int32 CustomDataLayoutVersion = 0;

	VANDREL_RECORD(FVandrelBodyDefinitionData, Parts, IdleAnimation, AnimClass, HeightCentimetres,
	               CustomDataLayoutVersion);
};

// A body definition asset: its file fills Data field by field.
class UVandrelBodyDefinition : public UPrimaryDataAsset
{
	DECLARE_VANDREL_CLASS(UVandrelBodyDefinition, UPrimaryDataAsset)

public:
	FVandrelBodyDefinitionData Data;
};

class UVandrelBodyAssembler : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelBodyAssembler, UObject)

public:
	// Wears the plan on the body; true when it is worn.
	virtual bool Apply(const FVandrelLookPlan& Plan, UVandrelBodyComponent* Body);
	// Strips the body back to nothing.
	virtual void Clear(UVandrelBodyComponent* Body);
	// Several lines describing what the body wears, with no actor transform in
	// them, so that two bodies wearing the same thing read alike anywhere.
	virtual FString ReadFingerprint(const UVandrelBodyComponent* Body);

	// The default object of the loaded assembler class (the first by name when
	// several are loaded, with an Error line); null when none is loaded. Chosen
	// afresh at every call.
	static UVandrelBodyAssembler* GetLoaded();
};

namespace VandrelBody
{
// Sorts assembler classes by name, ignoring ASCII letter case.
void SortAssemblerClasses(TArray<UClass*>& Classes);
} // namespace VandrelBody
