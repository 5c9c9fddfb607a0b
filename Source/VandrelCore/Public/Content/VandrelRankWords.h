#pragma once

// How a quality rank is named: its numeral and its word ("III", "Superior").

#include "Containers/UnrealString.h"
#include "Records/Record.h"

struct FVandrelRankWords
{
	FString Numeral;
	FString Name;

	VANDREL_RECORD(FVandrelRankWords, Numeral, Name);
};
