#pragma once

// The rules the journal lists and the display's quest tracker are built from:
// the untracked entries this desk keeps for every character played on it, the
// journal's two lists, a quest's level and next-step texts, and the tracker's
// blocks of step lines. Pure functions over the replicated journal; game
// thread only.

#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"

// One step line of a tracker block.
struct FVandrelTrackerLine
{
	FString Text;             // TrackerStepText of the step
	bool bDone = false;       // the step's bSatisfied
	bool bTurnInMark = false; // the first open step of a quest ready to turn in
};

// One quest on the tracker, built fresh for every draw.
struct FVandrelTrackerBlock
{
	FName QuestId;
	FString Title;       // the quest's Name
	FString Line;        // the first open step's line; empty when every step is done
	bool bReady = false; // VandrelQuest::IsReadyToTurnIn
	bool bOpen = false;  // the selected quest, drawn opened out
	TArray<FVandrelTrackerLine> Steps;
};

namespace VandrelQuestLog
{
// "<character>:<quest>", the entry of one untracked quest.
FString UntrackedKey(const FString& CharacterKey, FName QuestId);

// The list after tracking (every entry equal to the key, ignoring case, goes)
// or untracking (the key is appended unless an equal entry is there), then
// pruned for the character. The input is not changed.
TArray<FString> WithTracked(const TArray<FString>& Entries, const FString& CharacterKey, FName QuestId,
                            bool bTracked, const TArray<FVandrelJournalQuest>& Journal);

// Other characters' entries unchanged; this character's only where the quest
// after the prefix is active in the journal.
TArray<FString> Prune(const TArray<FString>& Entries, const FString& CharacterKey,
                      const TArray<FVandrelJournalQuest>& Journal);

// The quest ids of the character's entries: those that begin with the key and
// a colon (case-sensitive) and are longer than that, so "c10:..." is never
// c1's.
TSet<FName> UntrackedIn(const TArray<FString>& Entries, const FString& CharacterKey);

// The journal's named quests in journal order whose state is "completed"
// (bCompleted) or "active"; pointers into Journal, valid while it is unchanged.
TArray<const FVandrelJournalQuest*> QuestsInList(const TArray<FVandrelJournalQuest>& Journal,
                                                 bool bCompleted);

// "Completed" for a completed quest, else the text of its first open step (no
// count), else empty.
FText NextStepText(const FVandrelJournalQuest& Quest);

// "Lv. 8": the level in plain digits.
FText LevelText(int32 Level);

// The step's text with "(shown/required)" when more than one is required, the
// shown count clamped into 0..required; the text alone otherwise; empty for
// an empty text.
FString TrackerStepText(const FVandrelJournalStep& Step);

// At most MostBlocks blocks, in journal order, of the active named quests not
// in Untracked; the selected one opened out.
TArray<FVandrelTrackerBlock> TrackerBlocks(const TArray<FVandrelJournalQuest>& Journal,
                                           const TSet<FName>& Untracked, FName SelectedQuest,
                                           int32 MostBlocks);
} // namespace VandrelQuestLog
