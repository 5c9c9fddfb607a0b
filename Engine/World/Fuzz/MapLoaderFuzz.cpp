// libFuzzer target for maps from data: the first byte chooses the world's net
// mode and whether it begins play; the rest is a map file. The loader must read
// it or refuse it with a reason, without a crash, a hang or a leak; a map that
// reads is spawned into a fresh world, which begins play, runs a frame and is
// torn down, leaving nothing behind; a map that does not spawn leaves no actor
// of its own in the world.

#include "AssetRegistry/AssetRegistry.h"
#include "Engine/MapLoader.h"
#include "Engine/World.h"
#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "GameFramework/Actor.h"
#include "Logging/LogCategory.h"
#include "StringHelpers.h"
#include "UObject/UObjectGlobals.h"

#include <cstdint>

namespace
{
int32 LiveActors(const UWorld* World)
{
	int32 Count = 0;
	for (AActor* Actor : World->GetActors())
	{
		Count += Actor != nullptr && IsValid(Actor) && !Actor->IsActorBeingDestroyed() ? 1 : 0;
	}
	return Count;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	FAssetRegistry::Get().SetContentDir(
	    TEXT("/Game/"), Vandrel::Strings::FromUtf8((FFuzzScratch::Folder() / "Content").string()));
	// Every refused value is a warning; nobody reads them here.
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
	if (Size < 1)
	{
		return 0;
	}
	const uint8 Mode = Data[0];
	FUZZ_CHECK(FFuzzScratch::Write("Content/Maps/Fuzzed.json", Data + 1, Size - 1));

	FMapData Map;
	FString Error;
	if (!FMapLoader::LoadMapData(TEXT("/Game/Maps/Fuzzed"), Map, Error))
	{
		FUZZ_CHECK(!Error.IsEmpty());
		return 0;
	}
	FUZZ_CHECK(Map.PackageName == TEXT("/Game/Maps/Fuzzed") && Map.MapName == TEXT("Fuzzed"));

	const ENetMode NetModes[] = {NM_Standalone, NM_DedicatedServer, NM_ListenServer, NM_Client};
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("Fuzzed")), NetModes[Mode % 4]);
	const int32 Before = LiveActors(World);
	TArray<AActor*> Spawned;
	if (FMapLoader::SpawnActors(World, Map, Error, Spawned))
	{
		FUZZ_CHECK(Spawned.Num() == Map.Actors.Num());
		if ((Mode & 4) != 0)
		{
			World->BeginPlay();
			World->Tick(LEVELTICK_All, 1.0f / 30.0f);
		}
	}
	else
	{
		FUZZ_CHECK(!Error.IsEmpty() && LiveActors(World) == Before);
	}
	World->DestroyWorld(false);
	CollectGarbage();
	return 0;
}
