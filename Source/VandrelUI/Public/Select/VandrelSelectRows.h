#pragma once

// The select screen's row rules: which roster row stands on the stage, and
// the texts of a row (the level line is the front end's play card's too).

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "VandrelCatalogueEntry.h"
#include "VandrelCharacterSummary.h"

namespace VandrelSelect
{
// -1 for an empty roster; the hovered row when it lies inside the roster; else 0.
int32 RowToStand(int32 Count, int32 HoveredRow);
} // namespace VandrelSelect

namespace VandrelUI
{
// "{0}, level {1}" with the calling's catalogue name, else "Level {0}": never
// the calling's id itself.
FText FormatLevelLine(const TArray<FVandrelCatalogueEntry>& Callings, const FString& CallingId, int32 Level);
// "{0}  —  {1}": the character's name and its level line.
FText FormatSelectRowLine(const FVandrelCharacterSummary& Entry,
                          const TArray<FVandrelCatalogueEntry>& Callings);
// "{0}   (Choose your look)" around Label when bLookOwed; Label otherwise.
FText AddChooseYourLook(const FText& Label, bool bLookOwed);
} // namespace VandrelUI
