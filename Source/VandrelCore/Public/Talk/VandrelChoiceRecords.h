#pragma once

// The choices a character has made, as the zone last read them from
// character-service with the character's journal. Until a journal answer
// carried them (bRead false) nothing is known: a choice never made cannot be
// told from one already made.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelChoiceRecord
{
	FName ChoiceId;
	FName OptionId;   // the option chosen
	FString ChosenAt; // the service's time of the choice, carried for log lines

	VANDREL_RECORD(FVandrelChoiceRecord, ChoiceId, OptionId, ChosenAt);
};

struct FVandrelChoiceRecords
{
	bool bRead = false;
	TArray<FVandrelChoiceRecord> Records; // at most one per choice

	// The record of ChoiceId; null when that choice is not on record.
	const FVandrelChoiceRecord* Find(FName ChoiceId) const;
	// Marks the set read and adds Record, or replaces the record of the same choice.
	void Upsert(const FVandrelChoiceRecord& Record);

	VANDREL_RECORD(FVandrelChoiceRecords, bRead, Records);
};
