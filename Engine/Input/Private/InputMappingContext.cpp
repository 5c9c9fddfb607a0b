/*
 * Edits a context's list of action-to-key mappings.
 */
#include "InputMappingContext.h"

IMPLEMENT_VANDREL_CLASS(UInputMappingContext, EnhancedInput) {}

FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, FKey ToKey)
{
	// The returned reference lets the caller add details, but holds only until Mappings changes
	// again. An existing pair is not looked for.
	return Mappings[Mappings.Emplace(Action, ToKey)];
}

void UInputMappingContext::UnmapKey(const UInputAction* Action, FKey Key)
{
	// Removes every entry for the pair, duplicates included.
	Mappings.RemoveAll([&](const FEnhancedActionKeyMapping& Mapping)
	                   { return Mapping.Action == Action && Mapping.Key == Key; });
}

void UInputMappingContext::UnmapAllKeysFromAction(const UInputAction* Action)
{
	Mappings.RemoveAll([&](const FEnhancedActionKeyMapping& Mapping) { return Mapping.Action == Action; });
}

void UInputMappingContext::UnmapAll()
{
	Mappings.Empty();
}
