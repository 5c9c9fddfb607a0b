#pragma once

// The people, quests and journals the quest, talk and choice rule tests judge:
// the harbourmaster and the tracker of Dezazar with the arrival and wolves
// quests, and small builders for the copies the cases need.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelNpcDefinition.h"
#include "VandrelQuestDefinition.h"

#include <initializer_list>

namespace VandrelQuestTest
{
inline FName N(const TCHAR* Text)
{
	return FName(Text);
}

inline FVandrelQuestStep Step(int32 StepNo, const TCHAR* Kind, const TCHAR* Target, int32 Count = 1)
{
	return {StepNo, FName(Kind), FString(), FName(Target), Count};
}

inline FVandrelQuestDefinition Quest(const TCHAR* Id, const TCHAR* Giver, int32 MinLevel,
                                     TArray<FVandrelQuestStep> Steps, TArray<FName> Prerequisites = {})
{
	FVandrelQuestDefinition Quest;
	Quest.Id = FName(Id);
	Quest.Name = FString(Id) + TEXT(" name");
	Quest.GiverNpcId = FName(Giver);
	Quest.MinLevel = MinLevel;
	Quest.Steps = Steps;
	Quest.PrerequisiteQuestIds = Prerequisites;
	return Quest;
}

// Talk to the harbourmaster, gather five reed fibre, deliver to her.
inline FVandrelQuestDefinition Arrival()
{
	FVandrelQuestDefinition Quest = VandrelQuestTest::Quest(
	    TEXT("q_dezazar_arrival"), TEXT("npc_harbourmaster"), 1,
	    {Step(1, TEXT("talk"), TEXT("npc_harbourmaster")), Step(2, TEXT("gather"), TEXT("mat_reed_fibre"), 5),
	     Step(3, TEXT("deliver"), TEXT("npc_harbourmaster"))});
	Quest.Name = TEXT("What the Tide Left");
	return Quest;
}

// Given by the tracker from level 8 after the arrival: explore the north line,
// kill six deer, talk to the tracker.
inline FVandrelQuestDefinition Wolves()
{
	return Quest(TEXT("q_dezazar_wolves"), TEXT("npc_tracker"), 8,
	             {Step(1, TEXT("explore"), TEXT("dezazar_north_line")),
	              Step(2, TEXT("kill"), TEXT("sumphjort"), 6), Step(3, TEXT("talk"), TEXT("npc_tracker"))},
	             {FName(TEXT("q_dezazar_arrival"))});
}

inline TMap<FName, FVandrelQuestDefinition> Quests(std::initializer_list<FVandrelQuestDefinition> Rows)
{
	TMap<FName, FVandrelQuestDefinition> Map;
	for (const FVandrelQuestDefinition& Row : Rows)
	{
		Map.Add(Row.Id, Row);
	}
	return Map;
}

inline FVandrelJournalStep JournalStep(int32 StepNo, const TCHAR* Kind, const TCHAR* Target, bool bSatisfied,
                                       int32 Required = 1, int32 Current = 0)
{
	return {StepNo, FName(Kind), FString(), FName(Target), Required, Current, bSatisfied};
}

inline FVandrelJournalQuest JournalQuest(const TCHAR* QuestId, const TCHAR* State,
                                         TArray<FVandrelJournalStep> Steps,
                                         const TCHAR* CharacterQuestId = TEXT(""))
{
	FVandrelJournalQuest Quest;
	Quest.CharacterQuestId = CharacterQuestId;
	Quest.QuestId = FName(QuestId);
	Quest.Name = QuestId;
	Quest.State = FName(State);
	Quest.Steps = Steps;
	return Quest;
}

// The arrival quest's journal row with the talk and gather steps satisfied as asked.
inline FVandrelJournalQuest ArrivalRow(const TCHAR* State, bool bTalked, bool bGathered)
{
	return JournalQuest(
	    TEXT("q_dezazar_arrival"), State,
	    {JournalStep(1, TEXT("talk"), TEXT("npc_harbourmaster"), bTalked),
	     JournalStep(2, TEXT("gather"), TEXT("mat_reed_fibre"), bGathered, 5, bGathered ? 5 : 2),
	     JournalStep(3, TEXT("deliver"), TEXT("npc_harbourmaster"), false)},
	    TEXT("41"));
}

// The wolves quest's journal row (acceptance 42) with its explore and kill steps as asked.
inline FVandrelJournalQuest WolvesRow(const TCHAR* State, bool bExplored, bool bKilled)
{
	return JournalQuest(TEXT("q_dezazar_wolves"), State,
	                    {JournalStep(1, TEXT("explore"), TEXT("dezazar_north_line"), bExplored),
	                     JournalStep(2, TEXT("kill"), TEXT("sumphjort"), bKilled, 6, bKilled ? 6 : 2),
	                     JournalStep(3, TEXT("talk"), TEXT("npc_tracker"), false)},
	                    TEXT("42"));
}

struct FLine
{
	const TCHAR* Key;
	const TCHAR* Text;
	int32 SortOrder = 1;
};

inline FVandrelNpcDefinition Person(const TCHAR* Id, const TCHAR* DisplayName,
                                    std::initializer_list<FLine> Lines)
{
	FVandrelNpcDefinition Person;
	Person.Id = FName(Id);
	Person.DisplayName = DisplayName;
	for (const FLine& Line : Lines)
	{
		Person.Lines.Add({FName(Line.Key), Line.Text, Line.SortOrder});
	}
	return Person;
}

// Halla Tideward, the harbourmaster, as the arrival quest meets her.
inline FVandrelNpcDefinition Harbourmaster()
{
	return Person(TEXT("npc_harbourmaster"), TEXT("Halla Tideward"),
	              {{TEXT("greeting"), TEXT("The tide brings us what it likes.")},
	               {TEXT("offer:q_dezazar_arrival"), TEXT("Cut me five lengths of reed.")},
	               {TEXT("progress:q_dezazar_arrival"), TEXT("Five. Not four.")},
	               {TEXT("farewell"), TEXT("Mind the north flats after dark.")}});
}
} // namespace VandrelQuestTest
