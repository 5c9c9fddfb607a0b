#pragma once

// One item definition of the content bundle: what it is, where it is worn, how
// it draws and what it costs. Ids are names (case-insensitive; None when the
// bundle gives none) and display fields untranslated text.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"
#include "UObject/SoftObjectPath.h"

struct FVandrelItem
{
	FName Id; // an item the bundle names no id for is kept under None
	FText DisplayName;
	FName ItemType;           // "weapon", "armour", "material", "consumable", ...
	FName SlotId;             // the item slot it is worn in; None for an item that is not worn
	FName RarityId;           // a rarity row's id
	TMap<FName, float> Stats; // "damage", "speed_ms", "armour", "stamina", ...
	FSoftObjectPath MeshRef;
	FSoftObjectPath IconRef;
	int32 RequiredLevel = 1; // character level needed to wear it
	int32 StackMax = 1;      // most items in one bag stack
	FName Binding;           // "on_equip", ...; "none" is None
	FText Description;
	int32 SellPrice = 0;   // copper a vendor pays for one
	int32 VendorPrice = 0; // copper a vendor asks for one
	bool bCraftedOnly = false;
	FName CraftingProfessionId;    // the profession that makes it
	int32 ContentVersion = 0;      // the bundle it was read from
	TMap<int32, int32> ItemLevels; // quality rank to item level
	// The callings that may use it, each once; empty when every calling may.
	TArray<FName> Callings;
};
