#pragma once

// One key mapped to one action, with the modifiers and triggers that shape it.
// The objects in Modifiers and Triggers are not owned: whoever made them (the
// context, the controller) keeps them alive as long as the mapping is used.

#include "Containers/Array.h"
#include "InputCoreTypes.h"
#include "UObject/ObjectPtr.h"

class UInputAction;
class UInputModifier;
class UInputTrigger;

struct FEnhancedActionKeyMapping
{
	FEnhancedActionKeyMapping() = default;
	FEnhancedActionKeyMapping(const UInputAction* InAction, const FKey& InKey) : Action(InAction), Key(InKey)
	{
	}

	TObjectPtr<const UInputAction> Action = nullptr;
	// May be changed in place to remap; the next rebuild takes the new key.
	FKey Key;
	TArray<TObjectPtr<UInputModifier>> Modifiers;
	TArray<TObjectPtr<UInputTrigger>> Triggers;
};
