/*
 * Judges which mark a person shows to a player, from the quest definitions, the journal rows and
 * the player's level. ForQuest settles one quest: an active one is judged at its turn-in person,
 * and one without a row at its giver, by prerequisites first and level second. ForNpc runs
 * ForQuest over the quests in a fixed order and keeps the highest Rank. Word and IsDrawn turn a
 * mark into text and into a draw decision.
 */
#include "VandrelQuestMark.h"

#include "VandrelJournal.h"
#include "VandrelQuestPerson.h"

namespace VandrelQuestMark
{
namespace
{
FVandrelQuestMarkJudgement Judged(EVandrelQuestMark Mark, FName QuestId, bool bRepeatable)
{
	FVandrelQuestMarkJudgement Judgement;
	Judgement.Mark = Mark;
	Judgement.QuestId = QuestId;
	Judgement.bRepeatable = bRepeatable;
	return Judgement;
}

// A prerequisite with no row, or whose found row is in another state, fails the whole check; an
// empty list passes.
bool ArePrerequisitesMet(const FVandrelQuestDefinition& Quest, const TArray<FVandrelJournalQuest>& Journal)
{
	const FName Completed(TEXT("completed"));
	for (const FName& Prerequisite : Quest.PrerequisiteQuestIds)
	{
		const FVandrelJournalQuest* Row = VandrelJournal::FindQuest(Journal, Prerequisite);
		if (Row == nullptr || Row->State != Completed)
		{
			return false;
		}
	}
	return true;
}
} // namespace

FVandrelQuestMarkJudgement ForQuest(FName NpcId, const FVandrelQuestDefinition& Quest,
                                    const TArray<FVandrelJournalQuest>& Journal, int32 Level,
                                    int32 TrivialGap)
{
	if (NpcId.IsNone() || Quest.Id.IsNone())
	{
		return {};
	}
	const FVandrelJournalQuest* Row = VandrelJournal::FindQuest(Journal, Quest.Id);
	if (Row != nullptr && Row->State == TEXT("active"))
	{
		// A quest in hand shows nothing at its giver, unless the giver also takes it.
		if (NpcId != VandrelQuest::TurnInPerson(Quest))
		{
			return {};
		}
		if (VandrelQuest::IsReadyToTurnIn(*Row))
		{
			return Judged(EVandrelQuestMark::ReadyToTurnIn, Quest.Id, Quest.bIsRepeatable);
		}
		return Judged(EVandrelQuestMark::InProgress, Quest.Id, false);
	}
	// A quest ever completed or abandoned is not offered again, repeatable or not.
	if (NpcId != Quest.GiverNpcId || Row != nullptr)
	{
		return {};
	}
	if (!ArePrerequisitesMet(Quest, Journal))
	{
		return {};
	}
	if (Level >= Quest.MinLevel)
	{
		// Widened to int64 so the subtraction cannot overflow. With MinLevel 3 and TrivialGap 5,
		// level 7 is 4 above and Available, while level 8 is 5 above and Trivial. A gap of 0 or
		// less turns Trivial off.
		const int64 Above = static_cast<int64>(Level) - static_cast<int64>(Quest.MinLevel);
		const bool bTrivial = TrivialGap > 0 && Above >= static_cast<int64>(TrivialGap);
		return Judged(bTrivial ? EVandrelQuestMark::Trivial : EVandrelQuestMark::Available, Quest.Id,
		              Quest.bIsRepeatable);
	}
	return Judged(EVandrelQuestMark::Unavailable, Quest.Id, false);
}

FVandrelQuestMarkJudgement ForNpc(FName NpcId, const TMap<FName, FVandrelQuestDefinition>& Quests,
                                  const TArray<FVandrelJournalQuest>& Journal, int32 Level, int32 TrivialGap)
{
	TArray<const FVandrelQuestDefinition*> Ordered;
	for (const auto& Pair : Quests)
	{
		Ordered.Add(&Pair.Value);
	}
	// Sorting by MinLevel and then Id keeps the map's own order from deciding ties below.
	Ordered.Sort([](const FVandrelQuestDefinition& A, const FVandrelQuestDefinition& B)
	             { return A.MinLevel != B.MinLevel ? A.MinLevel < B.MinLevel : A.Id.Compare(B.Id) < 0; });
	FVandrelQuestMarkJudgement Best;
	for (const FVandrelQuestDefinition* Quest : Ordered)
	{
		const FVandrelQuestMarkJudgement Judgement = ForQuest(NpcId, *Quest, Journal, Level, TrivialGap);
		// Strictly greater, so among equal ranks the earliest quest in the order stays.
		if (Rank(Judgement.Mark) > Rank(Best.Mark))
		{
			Best = Judgement;
		}
	}
	return Best;
}

FString Word(EVandrelQuestMark Mark)
{
	switch (Mark)
	{
	case EVandrelQuestMark::Trivial:
		return TEXT("trivial");
	case EVandrelQuestMark::Unavailable:
		return TEXT("unavailable");
	case EVandrelQuestMark::InProgress:
		return TEXT("in_progress");
	case EVandrelQuestMark::Available:
		return TEXT("available");
	case EVandrelQuestMark::ReadyToTurnIn:
		return TEXT("ready_to_turn_in");
	case EVandrelQuestMark::None:
		break;
	}
	return TEXT("none");
}

// The enum's numeric values are the ranking, so reordering its members changes which mark ForNpc
// picks.
int32 Rank(EVandrelQuestMark Mark)
{
	return static_cast<int32>(Mark);
}

// Trivial is judged but not drawn, like None.
bool IsDrawn(EVandrelQuestMark Mark)
{
	return Mark == EVandrelQuestMark::Unavailable || Mark == EVandrelQuestMark::InProgress ||
	       Mark == EVandrelQuestMark::Available || Mark == EVandrelQuestMark::ReadyToTurnIn;
}
} // namespace VandrelQuestMark
