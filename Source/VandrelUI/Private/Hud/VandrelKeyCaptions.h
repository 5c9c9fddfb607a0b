#pragma once

// The one key-caption rule: the keys the mapping contexts of a controller and
// its pawn give each input action, and the short caption of an action's key.
// Game thread only.

#include "Containers/Array.h"
#include "InputCoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"

class APawn;
class APlayerController;
class UObject;

struct FVandrelKeyMapping
{
	FName ActionName;
	FKey Key;
};

namespace VandrelKeyCaptions
{
// Appends {action name, key} for each mapping with an action when Object is
// an input mapping context, in the context's order; other objects add nothing.
void CollectContextMappings(TArray<FVandrelKeyMapping>& Mappings, UObject* Object);
// Hands one object owned by a controller or pawn to the collector.
void ForEachMappingCallback(UObject* Object, TArray<FVandrelKeyMapping>& Mappings);
// Every mapping of the contexts owned (directly or through other objects) by
// the controller, then by its pawn.
TArray<FVandrelKeyMapping> CollectMappings(APlayerController* Controller, APawn* Pawn);
// The short display name of the first valid key mapped to ActionName; empty
// for none, and for the action name none.
FText KeyForAction(FName ActionName, const TArray<FVandrelKeyMapping>& Mappings);
} // namespace VandrelKeyCaptions
