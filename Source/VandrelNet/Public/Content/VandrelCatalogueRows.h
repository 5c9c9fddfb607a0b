#pragma once

// The lists of the creation catalogue that the content client reads itself:
// its peoples, callings and regions, and its appearance binding rows.
//
// Both answer false, leaving Out exactly as it was, when the document is null
// or holds no array under their key (a value that is not an array counts as
// none); otherwise they replace Out with the list built from the array, also
// when it is empty, and answer true. An element's index counts every element.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelCatalogueEntry.h"

namespace VandrelContent
{
// An element that is not an object is passed over silently; an entry without
// an id is dropped with a Warning naming Key.
bool ParseCatalogueEntries(const TSharedPtr<FJsonObject>& Document, const FString& Key,
                           TArray<FVandrelCatalogueEntry>& Out);
// A row needs a trait, an effect, a people and a base body; each skipped
// element draws one Warning, for the first test it fails.
bool ParseAppearanceBindings(const TSharedPtr<FJsonObject>& Document, TArray<FVandrelAppearanceBinding>& Out);
// The Name of the first entry whose Id equals Id ignoring ASCII case; empty
// for an empty Id or when none matches.
FString FindEntryName(const TArray<FVandrelCatalogueEntry>& Entries, const FString& Id);
} // namespace VandrelContent
