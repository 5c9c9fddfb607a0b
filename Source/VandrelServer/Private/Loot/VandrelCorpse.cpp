/*
 * Reads a corpse's rows for two separate questions, since a corpse can be emptied for players
 * while a taken item's row still owes its link.
 */
#include "VandrelCorpse.h"

bool FVandrelCorpseRow::OwesService() const
{
	// A Drawing row with no draw on the wire does not count.
	return bDrawInFlight || Stage == EVandrelCorpseRowStage::Taking ||
	       (Stage == EVandrelCorpseRowStage::Taken && !bLinked && !bLinkGivenUp) || bLinkInFlight ||
	       bForfeitWanted || bForfeitInFlight || (Stage == EVandrelCorpseRowStage::Ready && bTakeUnanswered);
}

bool FVandrelCorpse::IsEmptied() const
{
	for (const FVandrelCorpseRow& Row : Rows)
	{
		if (Row.Stage == EVandrelCorpseRowStage::Drawing || Row.Stage == EVandrelCorpseRowStage::Ready ||
		    Row.Stage == EVandrelCorpseRowStage::Taking)
		{
			return false;
		}
	}
	return true;
}

int32 FVandrelCorpse::CountRowsOwingService() const
{
	int32 Owing = 0;
	for (const FVandrelCorpseRow& Row : Rows)
	{
		Owing += Row.OwesService() ? 1 : 0;
	}
	return Owing;
}
