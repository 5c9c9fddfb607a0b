#pragma once

#include "Engine/StreamableManager.h"
#include "UObject/Object.h"

// The process's asset manager: the owner of the streamable manager that loads
// assets asynchronously. Made on first use and kept for the process.
class UAssetManager : public UObject
{
	DECLARE_VANDREL_CLASS(UAssetManager, UObject)

public:
	UAssetManager() = default;

	static UAssetManager& Get();
	static bool IsInitialized();
	static FStreamableManager& GetStreamableManager() { return Get().StreamableManager; }

private:
	FStreamableManager StreamableManager;
};
