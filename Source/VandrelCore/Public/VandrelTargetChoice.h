#pragma once

// The target an attack or a cast claims. A held selection travels as chosen
// with its pawn; an empty one as nothing chosen, and the zone may then pick a
// target by itself. A chosen pawn the zone does not have arrives null.

#include "CoreTypes.h"

class APawn;

// TODO: add the field list (and so the wire form, equality and dump) once the engine's pawn is
// a complete type this header can include; a field list needs the referenced class.
struct FVandrelTargetChoice
{
	APawn* Pawn = nullptr;
	bool bChosen = false;
};
