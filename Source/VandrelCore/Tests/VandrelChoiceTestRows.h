#pragma once

// The person who asks the fixture choice: "npc_fixture", who offers the quest
// "q_fixture" and asks "choice_fixture" with two options, and has lines for
// each option once chosen.

#include "Containers/Map.h"
#include "VandrelChoiceDefinition.h"
#include "VandrelChoiceRecords.h"
#include "VandrelQuestTestRows.h"

namespace VandrelQuestTest
{
inline FVandrelNpcDefinition FixturePerson()
{
	return Person(TEXT("npc_fixture"), TEXT("Fixture Person"),
	              {{TEXT("greeting"), TEXT("Greeting words.")},
	               {TEXT("offer:q_fixture"), TEXT("Offer words.")},
	               {TEXT("too_low:q_fixture"), TEXT("Too low words.")},
	               {TEXT("choice:opt_first"), TEXT("First, second sentence."), 2},
	               {TEXT("choice:opt_first"), TEXT("First, first sentence."), 1},
	               {TEXT("choice:opt_second"), TEXT("Second words.")},
	               {TEXT("farewell"), TEXT("Until the next tide.")}});
}

// Listed with the higher sort order first, as a bundle may list them.
inline FVandrelChoiceDefinition FixtureChoice()
{
	FVandrelChoiceDefinition Choice;
	Choice.Id = FName(TEXT("choice_fixture"));
	Choice.NpcId = FName(TEXT("npc_fixture"));
	Choice.RegionId = FName(TEXT("dezazar"));
	Choice.Prompt = TEXT("Prompt words?");
	Choice.Options = {{FName(TEXT("opt_second")), TEXT("Second label"), 2},
	                  {FName(TEXT("opt_first")), TEXT("First label"), 1}};
	return Choice;
}

inline TMap<FName, FVandrelChoiceDefinition> Choices(std::initializer_list<FVandrelChoiceDefinition> Rows)
{
	TMap<FName, FVandrelChoiceDefinition> Map;
	for (const FVandrelChoiceDefinition& Row : Rows)
	{
		Map.Add(Row.Id, Row);
	}
	return Map;
}

inline FVandrelChoiceRecords Records(bool bRead,
                                     std::initializer_list<std::pair<const TCHAR*, const TCHAR*>> Held)
{
	FVandrelChoiceRecords Records;
	Records.bRead = bRead;
	for (const auto& [Choice, Option] : Held)
	{
		Records.Records.Add({FName(Choice), FName(Option), TEXT("2026-09-26T22:00:00+00:00")});
	}
	return Records;
}
} // namespace VandrelQuestTest
