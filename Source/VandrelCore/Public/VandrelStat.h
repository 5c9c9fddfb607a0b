#pragma once

// One named number of the character's sheet, as the character pawn replicates it.

#include "CoreTypes.h"
#include "UObject/NameTypes.h"

struct FVandrelStat
{
	FName Name;
	float Value = 0.f;
};
