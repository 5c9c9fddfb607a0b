#include "VandrelQuestActBodies.h"

#include "Serialization/JsonWriter.h"
#include "VandrelAnswerJson.h"

namespace
{
using FCondensedWriter = FCondensedJsonStringWriter;

template <typename WriteMembers> FString WriteObject(WriteMembers&& Members)
{
	FString Body;
	const TSharedRef<FCondensedWriter> Writer = FCondensedJsonStringWriterFactory::Create(&Body);
	Writer->WriteObjectStart();
	Members(*Writer);
	Writer->WriteObjectEnd();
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
		    Writer.WriteValue(TEXT("quest_id"), VandrelAnswerJson::NameText(QuestId));
		    Writer.WriteValue(TEXT("npc_id"), VandrelAnswerJson::NameText(NpcId));
	    });
}

FString WriteQuestCompleteBody(FName NpcId)
{
	return WriteObject([&](FCondensedWriter& Writer)
	                   { Writer.WriteValue(TEXT("npc_id"), VandrelAnswerJson::NameText(NpcId)); });
}

FString WriteQuestMarkBody(int32 StepNo, FName NpcId)
{
	return WriteObject(
	    [&](FCondensedWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("step_no"), StepNo);
		    Writer.WriteValue(TEXT("npc_id"), VandrelAnswerJson::NameText(NpcId));
	    });
}

FString WriteExploreReportBody(int32 StepNo, FName Marker)
{
	return WriteObject(
	    [&](FCondensedWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("step_no"), StepNo);
		    Writer.WriteValue(TEXT("marker"), VandrelAnswerJson::NameText(Marker));
	    });
}
} // namespace VandrelCharacterService
