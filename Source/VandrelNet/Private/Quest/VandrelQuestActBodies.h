#pragma once

// The bodies of the four quest acts on character-service: condensed JSON, keys
// in this order, names as their text ("" for none), the step as a whole number.
//   accept    POST /characters/<id>/quests {"quest_id":"q_dezazar_arrival","npc_id":"npc_harbourmaster"}
//   complete  POST /characters/<id>/quests/<quest>/complete {"npc_id":"npc_harbourmaster"}
//   mark      POST /characters/<id>/quests/<quest>/marks    {"step_no":3,"npc_id":"npc_tracker"}
//   explore   POST /characters/<id>/quests/<quest>/marks    {"step_no":1,"marker":"dezazar_north_line"}

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

namespace VandrelCharacterService
{
FString WriteQuestAcceptBody(FName QuestId, FName NpcId);
FString WriteQuestCompleteBody(FName NpcId);
FString WriteQuestMarkBody(int32 StepNo, FName NpcId);
FString WriteExploreReportBody(int32 StepNo, FName Marker);
} // namespace VandrelCharacterService
