#pragma once

// One people, calling or region of the creation catalogue. Ids are texts and
// compare ignoring ASCII case, as the engine's strings do.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "UObject/SoftObjectPath.h"

struct FVandrelCatalogueEntry
{
	FString Id; // never empty in a kept entry
	FString Name;
	FString Description;
	FString Role;
	FString Resource;
	FString FactionId;
	FSoftObjectPath MeshRef; // a people's body; the empty path when none is recorded
	int32 LevelMin = 0;
	int32 LevelMax = 0;
};

namespace VandrelCatalogue
{
// The side (faction id) of a people among the catalogue's peoples, matched by
// id ignoring ASCII case; empty for the none name, for a people the catalogue
// lacks and for one without a side. The zone's judgement of an ally cast and
// the HUD's friend test read a side here alike.
FString SideOfPeople(const TArray<FVandrelCatalogueEntry>& Peoples, FName PeopleId);
} // namespace VandrelCatalogue
