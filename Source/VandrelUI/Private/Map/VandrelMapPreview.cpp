/*
 * Supplies the data a staged map panel draws from. The journal, the facts and the people's points
 * are constants, while OffersHandedIn works through the given quests against a growing copy of the
 * journal.
 */
#include "VandrelMapPreview.h"

#include "VandrelQuestMark.h"
#include "VandrelQuestMarkPreview.h"
#include "VandrelTalkPreview.h"

namespace VandrelMapPreview
{
FVandrelJournalSnapshot StubJournal()
{
	FVandrelJournalSnapshot Journal = VandrelTalkPreview::JournalReady();
	FVandrelJournalQuest Deer;
	Deer.CharacterQuestId = TEXT("preview-0000-4000-8000-000000000002");
	Deer.QuestId = FName(TEXT("q_dezazar_wolves"));
	Deer.Name = TEXT("Too Many Deer");
	Deer.State = FName(TEXT("active"));
	Deer.MinLevel = 8;
	Deer.Steps = {VandrelTalkPreview::JournalStep(1, TEXT("explore"), TEXT("Walk the northern grazing line."),
	                                              TEXT("dezazar"), 1, 1, true),
	              VandrelTalkPreview::JournalStep(2, TEXT("kill"),
	                                              TEXT("Thin the herd where it has stripped the reed."),
	                                              TEXT("sumphjort"), 1, 6, false),
	              VandrelTalkPreview::JournalStep(3, TEXT("talk"), TEXT("Report what the ground told you."),
	                                              TEXT("npc_tracker"), 0, 1, false)};
	// Added behind the quests JournalReady brings, because the panel's "soon" staging keeps
	// Quests[0] alone.
	Journal.Quests.Add(Deer);
	Journal.Version = 2;
	return Journal;
}

TArray<FVandrelJournalQuest> OffersHandedIn(const TMap<FName, FVandrelQuestDefinition>& Quests,
                                            const TArray<FVandrelJournalQuest>& Journal, int32 Level,
                                            int32 TrivialGap)
{
	TArray<FName> Ids;
	for (const TPair<FName, FVandrelQuestDefinition>& Each : Quests)
	{
		Ids.Add(Each.Key);
	}
	// Map order is not a stable order, so the ids are sorted by their text to give the same rows
	// on each run.
	Ids.Sort([](const FName& A, const FName& B) { return A.LexicalLess(B); });
	TArray<FVandrelJournalQuest> Held = Journal;
	TArray<FVandrelJournalQuest> Handed;
	// A quest handed in may open another: go round until nothing more is on offer.
	for (bool bMore = true; bMore;)
	{
		// Ends because a round repeats only after adding a quest, and a held quest is never added
		// again. If B sorts before A but needs A done, round one adds A, round two adds B and
		// round three adds nothing.
		bMore = false;
		for (const FName& Id : Ids)
		{
			// Find cannot answer null here: each id was read from this same map.
			const FVandrelQuestDefinition& Quest = *Quests.Find(Id);
			const bool bHeld = Held.ContainsByPredicate([&Id](const FVandrelJournalQuest& Row)
			                                            { return Row.QuestId == Id; });
			if (bHeld || Quest.bIsRepeatable ||
			    VandrelQuestMark::ForQuest(Quest.GiverNpcId, Quest, Held, Level, TrivialGap).Mark !=
			        EVandrelQuestMark::Available)
			{
				continue;
			}
			FVandrelJournalQuest Row =
			    VandrelQuestMarkPreview::MakeJournalQuest(Quest, FName(TEXT("completed")), 0);
			// Numbered by position: the first row ends in 000000000300, the second in
			// 000000000301.
			Row.CharacterQuestId = FString::Printf(TEXT("preview-0000-4000-8000-%012d"), 300 + Handed.Num());
			Held.Add(Row);
			Handed.Add(Row);
			bMore = true;
		}
	}
	return Handed;
}

bool PersonPoint(FName Marker, FVector2D& OutPoint)
{
	static const struct
	{
		const TCHAR* Marker;
		double X;
		double Y;
	} Points[] = {{TEXT("dezazar_harbour"), 6100.0, 2560.0},
	              {TEXT("dezazar_herbalist"), 5500.0, 3250.0},
	              {TEXT("dezazar_smith"), 7150.0, 3050.0},
	              {TEXT("dezazar_north_line"), 6350.0, 3700.0},
	              {TEXT("dezazar_ferry"), -2500.0, 0.0}};
	for (const auto& Point : Points)
	{
		// FName comparison ignores case. OutPoint is left untouched when no marker matches.
		if (Marker == FName(Point.Marker))
		{
			OutPoint = FVector2D(Point.X, Point.Y);
			return true;
		}
	}
	return false;
}

FVandrelZoneFacts StubFacts()
{
	FVandrelZoneFacts Facts;
	Facts.NorthYaw = 90.0f;
	// With the centre at (0, 0) the picture reaches 12000 units each way, so the five points above
	// all fall on it.
	Facts.ExtentUu = 24000.0f;
	Facts.CentreUu = FVector2D(0.0, 0.0);
	return Facts;
}
} // namespace VandrelMapPreview
