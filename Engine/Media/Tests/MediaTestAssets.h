#pragma once

#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/Actor.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

// A figure as the game's pawns build one: a root, a skeletal mesh and a
// placeholder static mesh under it.
class AMediaTestFigure : public AActor
{
	DECLARE_VANDREL_CLASS(AMediaTestFigure, AActor)

public:
	AMediaTestFigure();
	USceneComponent* Root = nullptr;
	USkeletalMeshComponent* Mesh = nullptr;
	UStaticMeshComponent* VisibleBody = nullptr;
};

// An asset at "/Package/Path.Name" as content files make them: the package
// "/Package/Path" holding an object named after its last part. An asset an
// earlier test left at that path is destroyed first, so every test starts
// from fresh assets. Keep these paths apart from the ones tests load from
// data files (a loaded asset stays cached under its path).
template <typename T> T* MakeAsset(const TCHAR* PackagePath)
{
	const FString Package(PackagePath);
	const int32 Slash = Package.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	const FName Name(*Package.Mid(Slash + 1));
	UPackage* Outer = CreatePackage(PackagePath);
	if (UObject* Earlier = StaticFindObjectFast(nullptr, Outer, Name))
	{
		Earlier->ConditionalBeginDestroy();
	}
	return NewObject<T>(Outer, T::StaticClass(), Name);
}
