/*
 * Keeps one asset manager, made on the first Get. Only a weak pointer to it is held here, so this
 * code does not keep it alive, and Get makes a new one if it has gone.
 */
#include "Engine/AssetManager.h"

#include "UObject/ClassBuilder.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

IMPLEMENT_VANDREL_CLASS(UAssetManager, Engine) {}

namespace
{
TWeakObjectPtr<UAssetManager>& Instance()
{
	static TWeakObjectPtr<UAssetManager> Made;
	return Made;
}
} // namespace

UAssetManager& UAssetManager::Get()
{
	if (!Instance().IsValid())
	{
		Instance() =
		    NewObject<UAssetManager>(GetTransientPackage(), StaticClass(), FName(TEXT("AssetManager")));
	}
	return *Instance().Get();
}

// Only looks, and never makes the manager as Get would.
bool UAssetManager::IsInitialized()
{
	return Instance().IsValid();
}
