/*
 * Chooses which line a person speaks and finds its text. Quest lines have keys of the form
 * "prefix:quest", such as "offer:wolves", and missing ones fall back to the greeting.
 */
#include "VandrelTalkLines.h"

namespace VandrelTalk
{
FName QuestLineKey(const FString& Prefix, FName QuestId)
{
	return FName(FString::Printf(TEXT("%s:%s"), *Prefix, *QuestId.ToString()));
}

// Standing 1 is in progress, 2 is ready to hand in, and 3 or more gives the greeting. For 0, level
// is tested before prerequisites, so a low player hears "too_low" even when both fail.
FName LineKeyForQuest(FName QuestId, uint8 Standing, bool bUnderLevel, bool bPrerequisitesMet,
                      EVandrelTalkOffer& OutOffer)
{
	OutOffer = EVandrelTalkOffer::None;
	const FName Greeting(TEXT("greeting"));
	if (QuestId.IsNone())
	{
		return Greeting;
	}
	if (Standing == 1)
	{
		return QuestLineKey(TEXT("progress"), QuestId);
	}
	if (Standing == 2)
	{
		OutOffer = EVandrelTalkOffer::TurnIn;
		return QuestLineKey(TEXT("complete"), QuestId);
	}
	if (Standing >= 3)
	{
		return Greeting;
	}
	if (bUnderLevel)
	{
		return QuestLineKey(TEXT("too_low"), QuestId);
	}
	if (bPrerequisitesMet)
	{
		OutOffer = EVandrelTalkOffer::Accept;
		return QuestLineKey(TEXT("offer"), QuestId);
	}
	return Greeting;
}

const FVandrelNpcLine* FindNpcLine(const FVandrelNpcDefinition& Npc, FName Key)
{
	const FVandrelNpcLine* Found = nullptr;
	for (const FVandrelNpcLine& Line : Npc.Lines)
	{
		// The strict comparison keeps the earlier line when two share a SortOrder.
		if (Line.Key == Key && (Found == nullptr || Line.SortOrder < Found->SortOrder))
		{
			Found = &Line;
		}
	}
	return Found;
}

// OutKeyUsed reports the key looked up last; without even a greeting, the display name is spoken.
FString LineOrGreeting(const FVandrelNpcDefinition& Npc, FName Key, FName& OutKeyUsed)
{
	const FName Greeting(TEXT("greeting"));
	OutKeyUsed = Key;
	const FVandrelNpcLine* Line = FindNpcLine(Npc, Key);
	if (Line == nullptr && Key != Greeting)
	{
		OutKeyUsed = Greeting;
		Line = FindNpcLine(Npc, Greeting);
	}
	return Line != nullptr ? Line->Text : Npc.DisplayName;
}

FString FarewellLine(const FVandrelNpcDefinition& Npc)
{
	const FVandrelNpcLine* Line = FindNpcLine(Npc, FName(TEXT("farewell")));
	return Line != nullptr ? Line->Text : FString();
}

FName NpcTag(FName Marker)
{
	return FName(TEXT("npc:") + Marker.ToString());
}
} // namespace VandrelTalk
