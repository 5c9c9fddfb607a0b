#pragma once

// The news of a journal change, for the errors frame's yellow lines: a quest
// accepted, an objective advanced or completed, a quest completed. Pure
// functions; game thread only.

#include "Containers/Array.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "VandrelJournalSnapshot.h"

VANDREL_ENUM(EVandrelJournalNewsKind, uint8, Accepted = 0, Progress = 1, StepComplete = 2, QuestComplete = 3);

struct FVandrelJournalNews
{
	EVandrelJournalNewsKind Kind = EVandrelJournalNewsKind::Accepted;
	FName QuestId;
	FString QuestName;
	// From the step; empty for Accepted and QuestComplete.
	int32 StepNo = 0;
	FName StepKind;
	FName TargetRef;
	FString StepText;
	int32 RawRequired = 0; // the step's own required count
	int32 Count = 0;       // clamped to 0..Required
	int32 Required = 1;    // at least 1
};

namespace VandrelJournalNews
{
// Nothing when Before has version 0 (the journal that arrives at admission).
TArray<FVandrelJournalNews> Diff(const FVandrelJournalSnapshot& Before, const FVandrelJournalSnapshot& After);
// TargetName is the display name of the step's target (empty when unknown:
// the step's own words stand in).
FText Wording(const FVandrelJournalNews& News, const FString& TargetName);
} // namespace VandrelJournalNews
