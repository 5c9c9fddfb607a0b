/*
 * Holds at most one record per ChoiceId as long as Upsert does the adding. Find's pointer aims
 * into Records, so a later Upsert can invalidate it.
 */
#include "VandrelChoiceRecords.h"

const FVandrelChoiceRecord* FVandrelChoiceRecords::Find(FName ChoiceId) const
{
	for (const FVandrelChoiceRecord& Record : Records)
	{
		if (Record.ChoiceId == ChoiceId)
		{
			return &Record;
		}
	}
	return nullptr;
}

void FVandrelChoiceRecords::Upsert(const FVandrelChoiceRecord& Record)
{
	bRead = true;
	for (FVandrelChoiceRecord& Held : Records)
	{
		if (Held.ChoiceId == Record.ChoiceId)
		{
			Held = Record;
			return;
		}
	}
	Records.Add(Record);
}
