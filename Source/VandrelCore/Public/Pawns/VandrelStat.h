#pragma once

// One named number of the character's sheet, as the character pawn replicates it.

#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelStat
{
	FName Name;
	float Value = 0.f;

	VANDREL_RECORD(FVandrelStat, Name, Value);
};
