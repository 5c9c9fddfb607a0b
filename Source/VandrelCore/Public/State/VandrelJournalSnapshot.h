#pragma once

// The character's quest journal, as the zone last read it from character-service.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelJournalStep
{
	int32 StepNo = 0;
	FName Kind; // "talk", "gather", "craft", "kill", "explore"
	FString Text;
	FName TargetRef; // the item, creature, person or explore point the step names
	int32 RequiredCount = 1;
	int32 Current = 0;
	bool bSatisfied = false;

	VANDREL_RECORD(FVandrelJournalStep, StepNo, Kind, Text, TargetRef, RequiredCount, Current, bSatisfied);
};

struct FVandrelJournalQuest
{
	FString CharacterQuestId; // the character's quest record at character-service
	FName QuestId;
	FString Name;
	FName State; // the service's word, such as "active"
	int32 MinLevel = 1;
	TArray<FVandrelJournalStep> Steps; // in the order read, not necessarily by number

	VANDREL_RECORD(FVandrelJournalQuest, CharacterQuestId, QuestId, Name, State, MinLevel, Steps);
};

struct FVandrelJournalSnapshot
{
	TArray<FVandrelJournalQuest> Quests;
	int32 Version = 0;

	VANDREL_RECORD(FVandrelJournalSnapshot, Quests, Version);
};
