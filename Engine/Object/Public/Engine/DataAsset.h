#pragma once

#include "UObject/Object.h"

// The base of the game's data assets: a class of the game's own, whose
// registered properties an asset file fills ("Class" names the game's class;
// see AssetRegistry/AssetRegistry.h). Never made itself.
class UDataAsset : public UObject
{
	DECLARE_VANDREL_CLASS(UDataAsset, UObject)

public:
	UDataAsset() = default;
};

// A data asset that stands on its own (a body definition, an effect set),
// rather than one that only another asset refers to. Never made itself.
class UPrimaryDataAsset : public UDataAsset
{
	DECLARE_VANDREL_CLASS(UPrimaryDataAsset, UDataAsset)

public:
	UPrimaryDataAsset() = default;
};
