#pragma once

// What a staged map panel stands on instead of a zone: the two-quest journal,
// the people's fixed points by their marker, the facts of the staged picture
// and the quest-log stubs of -VandrelQuestLogPreview=. Pure; game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector2D.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelQuestDefinition.h"
#include "VandrelZoneFacts.h"

namespace VandrelMapPreview
{
// The arrival quest ready to hand in (its deliver step to the harbourmaster
// next), then "Too Many Deer" at level 8 in progress; version 2.
FVandrelJournalSnapshot StubJournal();

// The stub point of a person's marker (the bundle's Marker): the
// harbourmaster's dezazar_harbour (6100, 2560), dezazar_herbalist
// (5500, 3250), dezazar_smith (7150, 3050), the tracker's dezazar_north_line
// (6350, 3700) and dezazar_ferry (-2500, 0); false for any other marker.
bool PersonPoint(FName Marker, FVector2D& OutPoint);

// The quests a character of Level holding Journal could take now (judged at
// each giver with the shared mark rule, TrivialGap as the content rounds it),
// as completed journal rows in id order, each opening the next ones up; a
// repeatable quest stays on offer however often it is done and is left out.
// The staging of a character whose every offer waits for a higher level adds
// these to its journal, whatever quests the bundle brings.
TArray<FVandrelJournalQuest> OffersHandedIn(const TMap<FName, FVandrelQuestDefinition>& Quests,
                                            const TArray<FVandrelJournalQuest>& Journal, int32 Level,
                                            int32 TrivialGap);

// North at yaw 90, 24000 world units across, centred on (0, 0), no picture.
FVandrelZoneFacts StubFacts();
} // namespace VandrelMapPreview
