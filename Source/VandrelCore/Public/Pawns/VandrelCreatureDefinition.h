#pragma once

// One creature kind of the content bundle, as the content client keeps it. The
// creature pawn stands up from its id, name, stats and AI profile; the zone's
// spawning, kill experience and loot read the rest.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "UObject/SoftObjectPath.h"

enum class EVandrelEcologyRole : uint8
{
	Vegetation = 0,
	Herbivore = 1,
	Predator = 2,
};
VANDREL_ENUM_NAMES(EVandrelEcologyRole, Vegetation, Herbivore, Predator);

struct FVandrelCreatureDefinition
{
	FName Id;
	FText DisplayName;
	FName SpeciesId;
	// The bundle does not carry it.
	EVandrelEcologyRole EcologyRole = EVandrelEcologyRole::Herbivore;
	int32 LevelMin = 1;
	int32 LevelMax = 1;
	// "health", "speed", "aggro_uu", "leash_uu" and whatever else the row carries.
	TMap<FName, float> Stats;
	// "flee" and "pack_hunter" mean something to this build; other words stand still.
	FName AiProfile;
	FSoftObjectPath MeshRef;
	bool bIsElite = false;
	bool bIsWorldBoss = false;
	TArray<FName> LootTableIds;
};
