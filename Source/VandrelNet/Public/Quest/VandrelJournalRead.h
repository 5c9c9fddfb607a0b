#pragma once

// What a journal read hands its caller (GET /characters/<id>/quests on
// character-service): the character's quests with their steps, and the
// choices the same answer carried.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "VandrelChoiceRecords.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelServiceGlue.h"

struct FVandrelJournalRead
{
	// The answer's write verdict; RetryLater when nothing answered. A 200 whose
	// body could not be read is still Done.
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	// 0 when nothing answered.
	int32 HttpStatus = 0;
	// A journal was read.
	bool bRead = false;
	// Version 0: the player state numbers what it stores.
	FVandrelJournalSnapshot Journal;
	// Empty when read, else why not.
	FString Sentence;
	// Read only with the journal, and then only when the answer carried a
	// "choices" array (bRead tells an absent list from an empty one).
	FVandrelChoiceRecords Choices;
};
