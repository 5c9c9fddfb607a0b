#pragma once

// The relay of one clickable clone of the crafting window: a recipe row or
// known-recipe tile, a profession tab or a filter chip. Its functions are
// bound by name to the clone's click, hover and unhover.

#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"

class UVandrelCraftingWidget;

// What a crafting handle selects.
VANDREL_ENUM(EVandrelCraftingHandleKind, uint8, Recipe = 0, Profession = 1, Filter = 2);

class UVandrelCraftingHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelCraftingHandle, UObject)

public:
	UVandrelCraftingHandle() = default;

	UVandrelCraftingWidget* Owner = nullptr;
	FName Id;        // a recipe id or a profession id
	int32 Index = 0; // a filter chip
	EVandrelCraftingHandleKind Kind = EVandrelCraftingHandleKind::Recipe;

	// Nothing once the owner is gone; else a filter is chosen by its index,
	// a recipe or a profession by its id.
	void HandleClicked();
	void HandleHovered();
	void HandleUnhovered();
};
