#pragma once

// Classes the asset tests load from data files.

#include "Engine/DataAsset.h"
#include "Math/Color.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "ObjectTestClasses.h"
#include "Records/Record.h"
#include "UObject/CoreUObject.h"
#include "UObject/SoftObjectPath.h"

class UTestAsset : public UObject
{
	DECLARE_VANDREL_CLASS(UTestAsset, UObject)

public:
	int32 Health = 1;
	float Speed = 0.0f;
	bool bHostile = false;
	FString Title = TEXT("untitled");
	FName PeopleId;
	ETestMood Mood = ETestMood::Calm;
	FVector Offset = FVector::ZeroVector;
	FRotator Facing = FRotator::ZeroRotator;
	TArray<FLinearColor> Tints;
	TArray<FName> Labels;
	TArray<FVector> Points;
	UTestAsset* Next = nullptr;
	TArray<UTestAsset*> Friends;
	FSoftObjectPath Icon;
};

class UTestOtherAsset : public UObject
{
	DECLARE_VANDREL_CLASS(UTestOtherAsset, UObject)
};

// A data asset of a game's own class, as an effect set is one.
class UTestEffectSet : public UPrimaryDataAsset
{
	DECLARE_VANDREL_CLASS(UTestEffectSet, UPrimaryDataAsset)

public:
	FName School;
	UTestAsset* CastSystem = nullptr;
	float CastScale = 1.0f;
};

// Records a data asset holds, field by field from the file.
struct FTestLimb
{
	FName Role;
	FSoftObjectPath Mesh;
	TArray<FName> Morphs;

	VANDREL_RECORD(FTestLimb, Role, Mesh, Morphs);
};
struct FTestFigure
{
	TArray<FTestLimb> Limbs;
	FSoftClassPath AnimClass;
	float Height = 0.0f;
	int32 Version = 7;

	VANDREL_RECORD(FTestFigure, Limbs, AnimClass, Height, Version);
};

class UTestFigureAsset : public UPrimaryDataAsset
{
	DECLARE_VANDREL_CLASS(UTestFigureAsset, UPrimaryDataAsset)

public:
	FTestFigure Data;
	TArray<FTestLimb> Spares;
};

// Finds its assets in the constructor, once per process.
class UTestFinderUser : public UObject
{
	DECLARE_VANDREL_CLASS(UTestFinderUser, UObject)

public:
	UTestFinderUser();
	UTestAsset* Found = nullptr;
	UTestAsset* Missing = nullptr;
	UClass* FoundClass = nullptr;
};
