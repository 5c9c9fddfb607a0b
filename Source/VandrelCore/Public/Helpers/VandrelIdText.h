#pragma once

// Content ids written for players: "herb_bench" as "a herb bench" in a sentence
// and as "Herb Bench" in a title.

#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

namespace VandrelText
{
// "a" or "an" (for a first letter a, e, i, o or u in either case), one space,
// and the id with every underscore shown as a space, its own letter case kept:
// "a forge", "a herb bench", "an anvil".
FString WithArticle(FName Id);

// The id's parts between underscores (empty parts dropped), each with its first
// ASCII letter upper-cased and the rest lower-cased, joined by single spaces:
// "herb_bench" and "cOOKING_fIRE" give "Herb Bench" and "Cooking Fire".
FString TitleFromId(FName Id);
} // namespace VandrelText
