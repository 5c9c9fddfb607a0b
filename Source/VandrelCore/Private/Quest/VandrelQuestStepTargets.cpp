/*
 * Tells whether an active quest has a step of the given family aimed at one of the given ids, with
 * gather and craft steps matching for items and kill steps for creatures.
 */
#include "VandrelQuestStepTargets.h"

namespace VandrelQuest
{
namespace
{
bool IsOfFamily(FName Kind, EVandrelStepFamily Family)
{
	switch (Family)
	{
	case EVandrelStepFamily::Items:
		return Kind == TEXT("gather") || Kind == TEXT("craft");
	case EVandrelStepFamily::Creatures:
		return Kind == TEXT("kill");
	}
	return false;
}
} // namespace

bool ActiveStepTargetsAny(const TArray<FVandrelJournalQuest>& Quests, EVandrelStepFamily Family,
                          const TSet<FName>& Ids)
{
	if (Ids.Num() == 0)
	{
		return false;
	}
	const FName Active(TEXT("active"));
	for (const FVandrelJournalQuest& Quest : Quests)
	{
		if (Quest.State != Active)
		{
			continue;
		}
		for (const FVandrelJournalStep& Step : Quest.Steps)
		{
			// A step counts here whether or not it is already satisfied.
			if (IsOfFamily(Step.Kind, Family) && !Step.TargetRef.IsNone() && Ids.Contains(Step.TargetRef))
			{
				return true;
			}
		}
	}
	return false;
}
} // namespace VandrelQuest
