#pragma once

// What the game mode keeps of the people it stands up at every content-ready:
// how many stand and how many the bundle names without a point on the map (as
// of the last pass), and what the pass has said once: per marker, a person
// without a point and a point without a person, and a region without people.
//
// Game thread only.

#include "Containers/Set.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

struct FVandrelPeopleState
{
	int32 PeopleStanding = 0;
	int32 PeopleWithoutPoint = 0;
	TSet<FName> MarkersSaidWithoutPoint;
	TSet<FName> PointMarkersSaidWithoutPerson;
	bool bSaidNoPeople = false;
};
