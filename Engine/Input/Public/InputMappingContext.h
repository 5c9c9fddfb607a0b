#pragma once

// A set of key mappings that is switched on and off as a whole through the
// local player's input subsystem. Mappings keep the order they were made in.

#include "Containers/Array.h"
#include "EnhancedActionKeyMapping.h"
#include "UObject/CoreUObject.h"

class UInputMappingContext : public UObject
{
	DECLARE_VANDREL_CLASS(UInputMappingContext, UObject)

public:
	FText ContextDescription;

	// Adds a mapping and returns it so modifiers and triggers can be added.
	// The reference stays valid until the next MapKey or unmap.
	FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, FKey ToKey);
	// Removes the mappings of this action to this key.
	void UnmapKey(const UInputAction* Action, FKey Key);
	void UnmapAllKeysFromAction(const UInputAction* Action);
	void UnmapAll();

	const TArray<FEnhancedActionKeyMapping>& GetMappings() const { return Mappings; }
	FEnhancedActionKeyMapping& GetMapping(int32 Index) { return Mappings[Index]; }

private:
	TArray<FEnhancedActionKeyMapping> Mappings;
};
