#pragma once

// One quality rank row of the content bundle, as the rank lookups answer it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Records/Record.h"

struct FVandrelQualityRank
{
	int32 Rank = 0;  // at least 1 in every stored row, equal to its key
	FText Name;      // the rank's word ("Fine"); empty when the row gives none
	FString Numeral; // "II"; empty when the row gives none

	VANDREL_RECORD(FVandrelQualityRank, Rank, Name, Numeral);
};
