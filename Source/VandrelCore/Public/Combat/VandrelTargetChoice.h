#pragma once

// The target an attack or a cast claims. A held selection travels as chosen
// with its pawn; an empty one as nothing chosen, and the zone may then pick a
// target by itself. A chosen pawn the zone does not have arrives null.

#include "CoreTypes.h"
#include "GameFramework/Pawn.h"
#include "Records/Record.h"

struct FVandrelTargetChoice
{
	APawn* Pawn = nullptr;
	bool bChosen = false;

	VANDREL_RECORD(FVandrelTargetChoice, Pawn, bChosen);
};
