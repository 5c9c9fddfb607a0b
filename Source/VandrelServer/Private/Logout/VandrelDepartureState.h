#pragma once

// The departures the zone reported to character-service, by whether they
// carried where the character stood, and those that could not be sent; at
// Logout and at the zone's stop alike. They only grow.
//
// Game thread only.

#include "CoreTypes.h"

struct FVandrelDepartureState
{
	int64 DeparturesWithPosition = 0;
	int64 DeparturesWithoutPosition = 0;
	int64 DeparturesNotSent = 0;
};
