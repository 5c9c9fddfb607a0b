// libFuzzer target for assets loaded by path: the input is an asset file
// ({"Class": ..., "Properties": {...}}, any class a program has). Loading it
// must make the object with the properties that read, or refuse it, without a
// crash, a hang or a leak; loading it again finds the same object; and the
// same properties set on objects of the engine's own classes (an actor and its
// components, a world's settings) apply or are refused one by one.

#include "AssetRegistry/AssetRegistry.h"
#include "Components/SceneComponent.h"
#include "Dom/JsonObject.h"
#include "Engine/World.h"
#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "GameFramework/Actor.h"
#include "Logging/LogCategory.h"
#include "StringHelpers.h"
#include "UObject/ObjectJson.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	FAssetRegistry::Get().SetContentDir(
	    TEXT("/Game/"), Vandrel::Strings::FromUtf8((FFuzzScratch::Folder() / "Content").string()));
	for (const TCHAR* Category : {TEXT("LogUObjectGlobals"), TEXT("LogWorld"), TEXT("LogActor")})
	{
		if (FLogCategoryBase* Found = FLogCategoryBase::Find(FName(Category)))
		{
			Found->SetVerbosity(ELogVerbosity::Error);
		}
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FUZZ_CHECK(FFuzzScratch::Write("Content/Fuzz/Asset.json", Data, Size));

	// The loader's own way: a fresh load, then the same object again.
	UObject* Loaded = LoadObject<UObject>(nullptr, TEXT("/Game/Fuzz/Asset.Asset"), nullptr, LOAD_Quiet);
	FUZZ_CHECK(LoadObject<UObject>(nullptr, TEXT("/Game/Fuzz/Asset.Asset"), nullptr, LOAD_Quiet) == Loaded);
	if (Loaded != nullptr)
	{
		FUZZ_CHECK(Loaded->GetFName() == FName(TEXT("Asset")));
	}

	// The same properties on live objects of the engine's classes.
	TSharedPtr<FJsonObject> File;
	FString Error;
	if (FAssetRegistry::Get().ReadPackageFile(TEXT("/Game/Fuzz/Asset"), File, Error))
	{
		const TSharedPtr<FJsonObject>* Properties = nullptr;
		if (File->TryGetObjectField(TEXT("Properties"), Properties) && Properties->IsValid())
		{
			UWorld* World =
			    UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("Fuzzed")), NM_Standalone);
			AActor* Actor = World->SpawnActor<AActor>();
			USceneComponent* Root = NewObject<USceneComponent>(Actor, FName(TEXT("Root")));
			Actor->SetRootComponent(Root);
			for (UObject* Target :
			     {static_cast<UObject*>(Actor), static_cast<UObject*>(Root), static_cast<UObject*>(World)})
			{
				FString Reasons;
				if (!FObjectJson::SetProperties(Target, **Properties, Reasons))
				{
					FUZZ_CHECK(!Reasons.IsEmpty());
				}
			}
			World->DestroyWorld(false);
		}
	}

	// Unloaded, so that the next input is read afresh.
	if (UPackage* Package = FindPackage(TEXT("/Game/Fuzz/Asset")))
	{
		Package->ConditionalBeginDestroy();
	}
	CollectGarbage();
	FUZZ_CHECK(FindPackage(TEXT("/Game/Fuzz/Asset")) == nullptr);
	return 0;
}
