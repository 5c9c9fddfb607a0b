/*
 * Writes the small JSON bodies for accepting, completing, marking and exploring quests. Each
 * public function supplies only its members as a lambda, and one template wraps them in an object,
 * so opening, closing and flushing are the same for all.
 */
#include "VandrelQuestActBodies.h"

#include "Serialization/JsonWriter.h"
#include "VandrelZoneJson.h"

namespace
{
using FCondensedWriter = FCondensedJsonStringWriter;

// Members runs before this returns, which is why the callers' lambdas can capture their parameters
// by reference. They must write complete members only and leave the object open.
template <typename WriteMembers> FString WriteObject(WriteMembers&& Members)
{
	FString Body;
	const TSharedRef<FCondensedWriter> Writer = FCondensedJsonStringWriterFactory::Create(&Body);
	Writer->WriteObjectStart();
	Members(*Writer);
	Writer->WriteObjectEnd();
	// The string writer fills Body on Close, so returning earlier would lose the text.
	Writer->Close();
	return Body;
}
} // namespace

namespace VandrelCharacterService
{
FString WriteQuestAcceptBody(FName QuestId, FName NpcId)
{
	return WriteObject(
	    [&](FCondensedWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("quest_id"), VandrelNet::NameText(QuestId));
		    Writer.WriteValue(TEXT("npc_id"), VandrelNet::NameText(NpcId));
	    });
}

FString WriteQuestCompleteBody(FName NpcId)
{
	return WriteObject([&](FCondensedWriter& Writer)
	                   { Writer.WriteValue(TEXT("npc_id"), VandrelNet::NameText(NpcId)); });
}

FString WriteQuestMarkBody(int32 StepNo, FName NpcId)
{
	return WriteObject(
	    [&](FCondensedWriter& Writer)
	    {
		    // The step goes out as a JSON number, not as text: step 2 gives "step_no":2.
		    Writer.WriteValue(TEXT("step_no"), StepNo);
		    Writer.WriteValue(TEXT("npc_id"), VandrelNet::NameText(NpcId));
	    });
}

FString WriteExploreReportBody(int32 StepNo, FName Marker)
{
	return WriteObject(
	    [&](FCondensedWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("step_no"), StepNo);
		    Writer.WriteValue(TEXT("marker"), VandrelNet::NameText(Marker));
	    });
}
} // namespace VandrelCharacterService
