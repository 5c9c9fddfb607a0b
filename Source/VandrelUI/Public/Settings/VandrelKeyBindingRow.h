#pragma once

// One listed mapping of the Controls page: the mapping's action and context,
// the action's name (the key of overrides), the key the game maps by default
// (the override's when one moved this mapping), the key now and a copy of the
// mapping's modifiers for its caption.

#include "Containers/Array.h"
#include "InputCoreTypes.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectPtr.h"

class UInputAction;
class UInputMappingContext;
class UInputModifier;

struct FVandrelKeyBindingRow
{
	TObjectPtr<const UInputAction> Action = nullptr;
	TObjectPtr<UInputMappingContext> Context = nullptr;
	FName ActionName;
	FKey DefaultKey;
	FKey CurrentKey;
	TArray<TObjectPtr<UInputModifier>> Modifiers;
};
