/*
 * Writes the JSON bodies for accepting, completing and reporting steps of a quest, each through
 * VandrelNet::WriteBody with a lambda that adds the fields. The lambdas capture the arguments by
 * reference, so they must not outlive the call.
 */
#include "VandrelQuestActBodies.h"

#include "VandrelZoneBody.h"
#include "VandrelZoneJson.h"

namespace VandrelCharacterService
{
FString WriteQuestAcceptBody(FName QuestId, FName NpcId)
{
	return VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("quest_id"), VandrelNet::NameText(QuestId));
		    Writer.WriteValue(TEXT("npc_id"), VandrelNet::NameText(NpcId));
	    });
}

FString WriteQuestCompleteBody(FName NpcId)
{
	return VandrelNet::WriteBody([&](FCondensedJsonStringWriter& Writer)
	                             { Writer.WriteValue(TEXT("npc_id"), VandrelNet::NameText(NpcId)); });
}

FString WriteQuestMarkBody(int32 StepNo, FName NpcId)
{
	return VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("step_no"), StepNo);
		    Writer.WriteValue(TEXT("npc_id"), VandrelNet::NameText(NpcId));
	    });
}

// Shares step_no with WriteQuestMarkBody, but names a place under "marker" where that one names a
// person under "npc_id".
FString WriteExploreReportBody(int32 StepNo, FName Marker)
{
	return VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("step_no"), StepNo);
		    Writer.WriteValue(TEXT("marker"), VandrelNet::NameText(Marker));
	    });
}
} // namespace VandrelCharacterService
